/*
 * Asks for a period, a client, a situation and a document type, and runs the due-date report per
 * client as totals or in detail. The period boxes have names of their own here, so the constructor
 * points the inherited date members at them before the print slot can use them.
 */
#include "reports/untRelatorioVencimentoPorCliente.h"

#include "reports/MontaFiltro.h"
#include "reports/untReportVencimentoPorCliente.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>

TfrmRelatorioVencimentoPorCliente *frmRelatorioVencimentoPorCliente = nullptr;

TfrmRelatorioVencimentoPorCliente::TfrmRelatorioVencimentoPorCliente(QWidget *owner) : TfrmRelatorio(owner)
{
    setObjectName(QStringLiteral("frmRelatorioVencimentoPorCliente"));
    MontaFiltro::Titulo(this, QStringLiteral("Relatório de Vencimentos por Cliente"));
    // These two names are repeated in the findChild calls below and must stay equal to them; a
    // name not found gives a null pointer.
    MontaFiltro::Periodo(this, QStringLiteral("Período Desejado"), QString(), QStringLiteral("dtedtDataInicial"),
                         QStringLiteral("dtedtDataFinal"));
    MontaFiltro::Cliente(this, QString(), QStringLiteral("Selecione o Cliente"));
    MontaFiltro::Lista(this, QStringLiteral("Situação :"), QStringLiteral("cmbbxSituacao"));
    MontaFiltro::Lista(this, QStringLiteral("Tipo Doc. :"), QStringLiteral("cmbbxTipo"));
    rdgrpTipoRelatorio = MontaFiltro::Radios(this, QStringLiteral("Exibir relatório..."), QStringLiteral("rdgrpTipoRelatorio"),
                                             {QStringLiteral("Total por Cliente"), QStringLiteral("Detalhado")});
    MontaFiltro::Botoes(this);
    PreparaControles();
    // The period boxes of this form carry other names; the period check reads them.
    mskedtDataIni = findChild<QLineEdit *>(QStringLiteral("dtedtDataInicial"));
    // Both pointers are set after PreparaControles, so the setup cannot replace them. From here on
    // the inherited period code works on these boxes.
    mskedtDataFim = findChild<QLineEdit *>(QStringLiteral("dtedtDataFinal"));
    cmbbxTipo->setCurrentText(QStringLiteral("CHEQUE"));
}

void TfrmRelatorioVencimentoPorCliente::btbtnImprimirClick()
{
    if (!VerificaPeriodo())
        return;
    MontaFiltro::Executa(mskedtDataIni, [&] {
        ExecutaLayout(this, frmReportVencimentoPorCliente, [&](TfrmReportVencimentoPorCliente &r) {
            // Position 0 asks for "Total por Cliente" and 1 for "Detalhado"; a negative index
            // becomes 0, the totals. The filters are not cleared after the run.
            r.GeraRelatorio(DataIni(), DataFim(), TipoDocumento(), CodigoEmpresa(), Situacao(),
                            qMax(0, IndiceRadio(rdgrpTipoRelatorio)));
        });
    });
}
