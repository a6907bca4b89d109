#include "reports/RegistraTelasListagens.h"

#include "core/Telas.h"
#include "reports/untRelatorioContabil.h"

void RegistraTelasListagens()
{
    Telas::Registra(QStringLiteral("TfrmRelatorioContabil"), [](QWidget *owner) {
        ExecutaModal<TfrmRelatorioContabil>(owner, &frmRelatorioContabil);
    });
}
