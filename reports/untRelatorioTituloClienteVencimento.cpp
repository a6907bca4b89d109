/*
 * Asks for one client and a due-date period and runs the report of that client's titles. The print
 * slot makes its own check in place of VerificaPeriodo, because the client is required too, and it
 * empties the form only after a run that reached its end.
 */
#include "reports/untRelatorioTituloClienteVencimento.h"

#include "core/untBiblioteca.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/widgets/TDateEdit.h"
#include "reports/MontaFiltro.h"
#include "reports/untReportTituloClienteVencimento.h"

#include <QLineEdit>

TfrmRelatorioTituloClienteVencimento *frmRelatorioTituloClienteVencimento = nullptr;

TfrmRelatorioTituloClienteVencimento::TfrmRelatorioTituloClienteVencimento(QWidget *owner) : TfrmRelatorio(owner)
{
    setObjectName(QStringLiteral("frmRelatorioTituloClienteVencimento"));
    MontaFiltro::Titulo(this, QStringLiteral("Relatório de títulos por Cliente e Vencimento"));
    MontaFiltro::Cliente(this, QStringLiteral("Empresa :"));
    MontaFiltro::Periodo(this, QString(), QStringLiteral("Vencimento :"));
    MontaFiltro::Botoes(this);
    PreparaControles();
}

void TfrmRelatorioTituloClienteVencimento::btbtnImprimirClick()
{
    // A date box with nothing typed still holds the slashes of its mask, so its trimmed text is "/
    // /" and not an empty string. A partly typed date such as "05/  /" differs from that and
    // passes on to the run below.
    if (AllTrim(DataIni()) == QLatin1String("/  /") || AllTrim(DataFim()) == QLatin1String("/  /") || CodigoEmpresa().isEmpty()) {
        dlg::ShowMessage(QStringLiteral("Informe o período corretamente."));
        cmbbxCodigoEmpresa->setFocus();
        return;
    }
    bool feito = false;
    MontaFiltro::Executa(mskedtDataIni, [&] {
        ExecutaLayout(this, frmReportTituloClienteVencimento, [&](TfrmReportTituloClienteVencimento &r) {
            r.GeraRelatorio(DataIni(), DataFim(), CodigoEmpresa());
        });
        feito = true;
    });
    if (!feito)
        return;
    // QLineEdit::clear is not virtual, so the cast makes the call resolve on TDateEdit. The cast
    // is unchecked: both period boxes must really be TDateEdit objects.
    static_cast<TDateEdit *>(mskedtDataIni)->clear();
    static_cast<TDateEdit *>(mskedtDataFim)->clear();
    edtNomeEmpresa->clear();
    cmbbxCodigoEmpresa->clear();
    cmbbxCodigoEmpresa->setFocus();
}
