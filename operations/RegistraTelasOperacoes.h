#pragma once
// Puts the operation screens into the screen registry (core/Telas.h): "TfrmControleFactoring"
// (Operações › Factoring, F4, and its tool button). Called once at start-up.
void RegistraTelasOperacoes();
