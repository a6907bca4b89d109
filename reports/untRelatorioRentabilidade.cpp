/*
 * Asks for a period and a client and runs the profit report. Only the period is checked in the
 * print slot.
 */
#include "reports/untRelatorioRentabilidade.h"

#include "reports/MontaFiltro.h"
#include "reports/untReportRentabilidade.h"

#include <QLineEdit>

TfrmRelatorioRentabilidade *frmRelatorioRentabilidade = nullptr;

TfrmRelatorioRentabilidade::TfrmRelatorioRentabilidade(QWidget *owner) : TfrmRelatorio(owner)
{
    setObjectName(QStringLiteral("frmRelatorioRentabilidade"));
    MontaFiltro::Titulo(this, QStringLiteral("Relatório de Rentabilidade"));
    MontaFiltro::Periodo(this, QString());
    MontaFiltro::Cliente(this);
    MontaFiltro::Botoes(this);
    PreparaControles();
}

void TfrmRelatorioRentabilidade::btbtnImprimirClick()
{
    if (!VerificaPeriodo())
        return;
    MontaFiltro::Executa(mskedtDataIni, [&] {
        ExecutaLayout(this, frmReportRentabilidade, [&](TfrmReportRentabilidade &r) {
            // CodigoEmpresa is read when the callback runs and is passed on even if empty; this
            // slot sets no condition on the client. All the filters stay filled, so the next run
            // can change just one.
            r.GeraRelatorio(DataIni(), DataFim(), CodigoEmpresa());
        });
    });
    mskedtDataIni->setFocus();
}
