/*
 * Collects the movement filters and runs the movement report with them. FiltrosDeItens builds the
 * whole set of boxes, and the print slot checks the period before it reads them.
 */
#include "reports/untRelatorioMovimentacao.h"

#include "reports/MontaFiltro.h"
#include "reports/untReportMovimento.h"

#include <QComboBox>
#include <QLineEdit>

TfrmRelatorioMovimentacao *frmRelatorioMovimentacao = nullptr;

TfrmRelatorioMovimentacao::TfrmRelatorioMovimentacao(QWidget *owner) : TfrmRelatorio(owner)
{
    setObjectName(QStringLiteral("frmRelatorioMovimentacao"));
    MontaFiltro::Titulo(this, QStringLiteral("Relatório de Movimentações"));
    MontaFiltro::FiltrosDeItens(this);
    MontaFiltro::Botoes(this);
    PreparaControles();
    // Set after the controls are ready: on a QComboBox that is not editable, setCurrentText
    // selects only a text already in the list.
    cmbbxTipo->setCurrentText(QStringLiteral("CHEQUE"));
}

void TfrmRelatorioMovimentacao::btbtnImprimirClick()
{
    if (!VerificaPeriodo())
        return;
    MontaFiltro::Executa(mskedtDataIni, [&] {
        ExecutaLayout(this, frmReportMovimento, [&](TfrmReportMovimento &r) {
            // The arguments go by position, with the branch before the bank. The situation is
            // passed twice, once as text and once as the value of Situacao().
            r.GeraRelatorio(DataIni(), DataFim(), CodigoTipo(), TipoDocumento(), TextoSituacao(), Agencia(), NumeroBanco(),
                            CodigoEmpresa(), Situacao());
        });
    });
    mskedtDataIni->setFocus();
}
