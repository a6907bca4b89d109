#include "reports/untRelatorioMovimentacao.h"

#include "reports/MontaFiltro.h"
#include "reports/RelatorioConsulta.h"
#include "reports/untReportMovimento.h"

#include <QComboBox>
#include <QLineEdit>

TfrmRelatorioMovimentacao *frmRelatorioMovimentacao = nullptr;

TfrmRelatorioMovimentacao::TfrmRelatorioMovimentacao(QWidget *owner) : TfrmRelatorio(owner)
{
    setObjectName(QStringLiteral("frmRelatorioMovimentacao"));
    MontaFiltro::Titulo(this, QStringLiteral("Relatório de Movimentações"));
    MontaFiltro::Periodo(this, QString());
    MontaFiltro::Cliente(this);
    MontaFiltro::Banco(this);
    MontaFiltro::Lista(this, QStringLiteral("Situação :"), QStringLiteral("cmbbxSituacao"));
    MontaFiltro::Lista(this, QStringLiteral("Tipo Doc. :"), QStringLiteral("cmbbxTipo"));
    MontaFiltro::Radios(this, QStringLiteral("Tipo"), QStringLiteral("rdgrpTipo"), RelatorioConsulta::ItensTipo(), 3);
    MontaFiltro::Botoes(this);
    PreparaControles();
    cmbbxTipo->setCurrentText(QStringLiteral("CHEQUE"));
}

void TfrmRelatorioMovimentacao::btbtnImprimirClick()
{
    if (!VerificaPeriodo())
        return;
    MontaFiltro::Executa(mskedtDataIni, [&] {
        ExecutaLayout(this, frmReportMovimento, [&](TfrmReportMovimento &r) {
            r.GeraRelatorio(DataIni(), DataFim(), CodigoTipo(), TipoDocumento(), TextoSituacao(), Agencia(), NumeroBanco(),
                            CodigoEmpresa(), Situacao());
        });
    });
    mskedtDataIni->setFocus();
}
