/*
 * Registers the accounting report's form in the screen registry, after first having the register
 * listings add their own entries.
 */
#include "reports/RegistraTelasListagens.h"

#include "core/Telas.h"
#include "reports/untRelatorioContabil.h"
#include "reports/untRelatorioListagens.h"

void RegistraTelasListagens()
{
    RegistraTelasListagensCadastro();
    Telas::Registra(QStringLiteral("TfrmRelatorioContabil"), [](QWidget *owner) {
        ExecutaModal<TfrmRelatorioContabil>(owner, &frmRelatorioContabil);
    });
}
