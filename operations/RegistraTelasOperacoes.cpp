#include "operations/RegistraTelasOperacoes.h"

#include "core/Telas.h"
#include "operations/untControleFactoring.h"

void RegistraTelasOperacoes()
{
    Telas::Registra(QStringLiteral("TfrmControleFactoring"), [](QWidget *owner) {
        ExecutaModal<TfrmControleFactoring>(owner, &frmControleFactoring);
    });
}
