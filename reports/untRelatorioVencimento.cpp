/*
 * Collects the item filters, a net-value option and a layout choice, and runs the due-date report
 * with them. The print slot checks the period first, then reads every filter inside the callback,
 * so each click uses what the form shows at that moment.
 */
#include "reports/untRelatorioVencimento.h"

#include "reports/MontaFiltro.h"
#include "reports/untReportVencimento.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>

TfrmRelatorioVencimento *frmRelatorioVencimento = nullptr;

TfrmRelatorioVencimento::TfrmRelatorioVencimento(QWidget *owner) : TfrmRelatorio(owner)
{
    setObjectName(QStringLiteral("frmRelatorioVencimento"));
    MontaFiltro::Titulo(this, QStringLiteral("Relatório de Vencimentos"));
    MontaFiltro::FiltrosDeItens(this);
    chckbxExibeValorLiquido = MontaFiltro::Marca(this, QStringLiteral("Exibir valor liquido"), QStringLiteral("chckbxExibeValorLiquido"),
                                                 QStringLiteral("Outras opções"));
    rdgrpTipoRelatorio = MontaFiltro::Radios(this, QStringLiteral("Exibir relatório..."), QStringLiteral("rdgrpTipoRelatorio"),
                                             {QStringLiteral("Agrupado"), QStringLiteral("Agrupado por Dia"), QStringLiteral("Normal")});
    MontaFiltro::Botoes(this);
    PreparaControles();
    // Comes after the setup, because a QComboBox that is not editable selects only a text it
    // already holds.
    cmbbxTipo->setCurrentText(QStringLiteral("CHEQUE"));
}

void TfrmRelatorioVencimento::btbtnImprimirClick()
{
    if (!VerificaPeriodo())
        return;
    MontaFiltro::Executa(mskedtDataIni, [&] {
        ExecutaLayout(this, frmReportVencimento, [&](TfrmReportVencimento &r) {
            // The layout goes by position: 0 "Agrupado", 1 "Agrupado por Dia", 2 "Normal". qMax
            // turns a negative index into 0, so the report gets the grouped layout in that case.
            // As in the movement form, the branch goes before the bank.
            r.GeraRelatorio(DataIni(), DataFim(), CodigoTipo(), chckbxExibeValorLiquido->isChecked(), TipoDocumento(), Agencia(),
                            NumeroBanco(), CodigoEmpresa(), Situacao(), qMax(0, IndiceRadio(rdgrpTipoRelatorio)));
        });
    });
}
