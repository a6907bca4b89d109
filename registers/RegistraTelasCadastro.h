#pragma once
// Puts the registers into the standard search's dispatch table by table key word and makes
// TfrmPesquisaPadrao the screen that the Tabelas menu opens. Called once at start-up.
void RegistraTelasCadastro();
