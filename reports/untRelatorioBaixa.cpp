/*
 * Builds the filter window for a report on settled items and, on print, checks the period and
 * passes the typed values to a TfrmReportBaixa layout. The MontaFiltro calls create the controls
 * first, because PreparaControles() then looks them up by name.
 */
#include "reports/untRelatorioBaixa.h"

#include "reports/MontaFiltro.h"
#include "reports/untReportBaixa.h"

#include <QComboBox>
#include <QLineEdit>

TfrmRelatorioBaixa *frmRelatorioBaixa = nullptr;

TfrmRelatorioBaixa::TfrmRelatorioBaixa(QWidget *owner) : TfrmRelatorio(owner)
{
    setObjectName(QStringLiteral("frmRelatorioBaixa"));
    MontaFiltro::Titulo(this, QStringLiteral("Relatório de Baixas"));
    MontaFiltro::Periodo(this, QString());
    MontaFiltro::Banco(this);
    MontaFiltro::Lista(this, QStringLiteral("Tipo :"), QStringLiteral("cmbbxTipo"));
    MontaFiltro::Botoes(this);
    PreparaControles();
    // cmbbxTipo stays null until PreparaControles() has found the list, so this choice has to come
    // after it.
    cmbbxTipo->setCurrentText(QStringLiteral("TODOS"));
}

void TfrmRelatorioBaixa::btbtnImprimirClick()
{
    if (!VerificaPeriodo())
        return;
    MontaFiltro::Executa(mskedtDataIni, [&] {
        ExecutaLayout(this, frmReportBaixa, [&](TfrmReportBaixa &r) {
            r.GeraRelatorio(DataIni(), DataFim(), TipoDocumento(), Agencia(), NumeroBanco());
        });
    });
    mskedtDataIni->setFocus();
}
