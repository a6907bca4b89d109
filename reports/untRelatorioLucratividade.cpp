/*
 * Asks for a period of bordero dates and runs the earnings report on it. The constructor builds
 * the form, and the print slot checks the period, then passes both dates to GeraRelatorio through
 * Executa and ExecutaLayout.
 */
#include "reports/untRelatorioLucratividade.h"

#include "reports/MontaFiltro.h"
#include "reports/untReportLucratividade.h"

#include <QLineEdit>

TfrmRelatorioLucratividade *frmRelatorioLucratividade = nullptr;

TfrmRelatorioLucratividade::TfrmRelatorioLucratividade(QWidget *owner) : TfrmRelatorio(owner)
{
    setObjectName(QStringLiteral("frmRelatorioLucratividade"));
    MontaFiltro::Titulo(this, QStringLiteral("Relatório de Lucratividade Factoring"));
    MontaFiltro::Periodo(this, QStringLiteral("Informe o período desejado (data do bordero)"));
    MontaFiltro::Botoes(this);
    PreparaControles();
}

void TfrmRelatorioLucratividade::btbtnImprimirClick()
{
    if (!VerificaPeriodo(QStringLiteral("Informe os dados corretamente.")))
        return;
    // The start date box is given to Executa as the control tied to this run. The dates are not
    // cleared, and the focus returns to that box whenever Executa returns, so another period can
    // be typed at once.
    MontaFiltro::Executa(mskedtDataIni, [&] {
        ExecutaLayout(this, frmReportLucratividade, [&](TfrmReportLucratividade &r) { r.GeraRelatorio(DataIni(), DataFim()); });
    });
    mskedtDataIni->setFocus();
}
