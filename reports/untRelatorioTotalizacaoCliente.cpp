/*
 * Asks for a period of due dates and whether debtors are shown too, then runs the totals per
 * client. The print slot goes on only if VerificaPeriodo accepts the dates.
 */
#include "reports/untRelatorioTotalizacaoCliente.h"

#include "reports/MontaFiltro.h"
#include "reports/untReportTotalizacaoporCliente.h"

#include <QCheckBox>
#include <QLineEdit>

TfrmRelatorioTotalizacaoCliente *frmRelatorioTotalizacaoCliente = nullptr;

TfrmRelatorioTotalizacaoCliente::TfrmRelatorioTotalizacaoCliente(QWidget *owner) : TfrmRelatorio(owner)
{
    setObjectName(QStringLiteral("frmRelatorioTotalizacaoCliente"));
    MontaFiltro::Titulo(this, QStringLiteral("Relatório de Totalização por Cliente"));
    MontaFiltro::Periodo(this, QStringLiteral("Informe o período desejado (data de vencimento)"));
    // The pointer is kept because the print slot reads the box directly.
    chckbxExibirDevedores = MontaFiltro::Marca(this, QStringLiteral("Exibir também os devedores ?"), QStringLiteral("chckbxExibirDevedores"));
    MontaFiltro::Botoes(this);
    PreparaControles();
}

void TfrmRelatorioTotalizacaoCliente::btbtnImprimirClick()
{
    if (!VerificaPeriodo())
        return;
    MontaFiltro::Executa(mskedtDataIni, [&] {
        ExecutaLayout(this, frmReportTotalizacaoporCliente, [&](TfrmReportTotalizacaoporCliente &r) {
            // The box is read at the moment of the run, so each click uses its present state.
            // Neither it nor the dates are reset afterwards, which lets the user print the same
            // period with and without the debtors.
            r.GeraRelatorio(DataIni(), DataFim(), chckbxExibirDevedores->isChecked());
        });
    });
    mskedtDataIni->setFocus();
}
