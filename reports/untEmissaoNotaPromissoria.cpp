/*
 * Fills a dialog from one bordero and its client's guarantors and passes the boxes' current text
 * to the note layout. The caller sets NumBordero and Tipo, showing the dialog triggers FormShow(),
 * and a print or edit click then takes its arguments from the boxes. Corrections thus live in the
 * widgets alone and are lost when the data is loaded again. The query goes through a channel of
 * Dados, which is closed once the fields are copied.
 */
#include "reports/untEmissaoNotaPromissoria.h"

#include "ui_untEmissaoNotaPromissoria.h"

#include "core/Acessos.h"
#include "kernel/Locale.h"
#include "core/untDados.h"
#include "platform/widgets/EnterAsTabFilter.h"
#include "platform/widgets/TMaskEdit.h"
#include "reports/RegistraTelasDocumentos.h"
#include "reports/untReportDuplicataBordero.h"

#include <QShowEvent>

TfrmEmissaoNotaPromissoria *frmEmissaoNotaPromissoria = nullptr;

namespace {
// Inner join: a bordero whose COD_CLIENTE matches no client gives no row, and FormShow() then
// leaves the boxes untouched.
const QString SqlBordero = QStringLiteral(
    "Select B.NUM_BORDERO, B.DATA_BORDERO, C.NOM_CLI, C.NOME_AVALISTA1, C.DOC_AVALISTA1, C.TEL_AVALISTA1, "
    "C.NOME_AVALISTA2, C.DOC_AVALISTA2, C.TEL_AVALISTA2 FROM BORDERO B, CLIENTES C "
    "where B.COD_CLIENTE = C.CODIGO  AND B.NUM_BORDERO = :NUM_BORDERO");
}

TfrmEmissaoNotaPromissoria::TfrmEmissaoNotaPromissoria(QWidget *owner)
    : QDialog(owner), ui(std::make_unique<Ui::TfrmEmissaoNotaPromissoria>())
{
    ui->setupUi(this);
    setObjectName(QStringLiteral("frmEmissaoNotaPromissoria"));
    // No title-bar buttons: the dialog closes through "&Fechar".
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);

    for (QLineEdit *e : {ui->edtNomeCliente, ui->edtNumBordero, ui->edtDataEmissao, ui->edtAvalista1,
                         ui->edtDocAvalista1, ui->edtAvalista2, ui->edtDocAvalista2})
        acesso::MaiusculasAoDigitar(e);
    // The masked boxes have their own upper-case switch, so they stay out of the loop above.
    ui->mskedtTelAvalista1->setUpperCase(true);
    ui->mskedtTelAvalista2->setUpperCase(true);

    // The note's template is shared by every workstation: only an administrator edits it.
    if (acesso::UsuarioAdministrador()) {
        // With this policy a right click lists the button's own actions, so the entry shows there
        // only if it was added. The triggered connection below is made for all users.
        ui->btbtnImprimir->setContextMenuPolicy(Qt::ActionsContextMenu);
        ui->btbtnImprimir->addAction(ui->mnitmEditarRelatorio);
    }
    connect(ui->btbtnImprimir, &QPushButton::clicked, this, &TfrmEmissaoNotaPromissoria::btbtnImprimirClick);
    connect(ui->btbtnFechar, &QPushButton::clicked, this, &TfrmEmissaoNotaPromissoria::btbtnFecharClick);
    connect(ui->mnitmEditarRelatorio, &QAction::triggered, this, &TfrmEmissaoNotaPromissoria::mnitmEditarRelatorioClick);
    EnterAsTabFilter::install(this);
}

// Defined here, where the Ui class is complete: the header only forward-declares it, and
// unique_ptr needs the full type to delete it.
TfrmEmissaoNotaPromissoria::~TfrmEmissaoNotaPromissoria() = default;

QLineEdit *TfrmEmissaoNotaPromissoria::edtNomeCliente() const { return ui->edtNomeCliente; }
QLineEdit *TfrmEmissaoNotaPromissoria::edtNumBordero() const { return ui->edtNumBordero; }
QLineEdit *TfrmEmissaoNotaPromissoria::edtDataEmissao() const { return ui->edtDataEmissao; }
QLineEdit *TfrmEmissaoNotaPromissoria::edtAvalista1() const { return ui->edtAvalista1; }
QLineEdit *TfrmEmissaoNotaPromissoria::edtDocAvalista1() const { return ui->edtDocAvalista1; }
TMaskEdit *TfrmEmissaoNotaPromissoria::mskedtTelAvalista1() const { return ui->mskedtTelAvalista1; }
QLineEdit *TfrmEmissaoNotaPromissoria::edtAvalista2() const { return ui->edtAvalista2; }
QLineEdit *TfrmEmissaoNotaPromissoria::edtDocAvalista2() const { return ui->edtDocAvalista2; }
TMaskEdit *TfrmEmissaoNotaPromissoria::mskedtTelAvalista2() const { return ui->mskedtTelAvalista2; }
QPushButton *TfrmEmissaoNotaPromissoria::btbtnImprimir() const { return ui->btbtnImprimir; }
QPushButton *TfrmEmissaoNotaPromissoria::btbtnFechar() const { return ui->btbtnFechar; }

void TfrmEmissaoNotaPromissoria::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, for example on restoring a minimised
    // window. Loading again then would overwrite guarantors already typed.
    if (!event->spontaneous())
        FormShow();
}

void TfrmEmissaoNotaPromissoria::FormShow()
{
    // A number text that gives no valid value ends the load before the query, with the boxes and
    // the focus as they were.
    const QVariant numero = Documentos::NumeroInteiro(NumBordero);
    if (!numero.isValid())
        return;
    sql::Channel *ch = Dados->ClienteAuxiliar;
    Abre(ch, SqlBordero, {{QStringLiteral("NUM_BORDERO"), numero}});
    if (!ch->isEmpty()) {
        ui->edtNomeCliente->setText(ch->field(QStringLiteral("NOM_CLI")).asString());
        ui->edtNumBordero->setText(ch->field(QStringLiteral("NUM_BORDERO")).asString());
        ui->edtDataEmissao->setText(Locale::DateToStr(ch->field(QStringLiteral("DATA_BORDERO")).asDate()));
        ui->edtAvalista1->setText(ch->field(QStringLiteral("NOME_AVALISTA1")).asString());
        ui->edtDocAvalista1->setText(ch->field(QStringLiteral("DOC_AVALISTA1")).asString());
        ui->mskedtTelAvalista1->setText(ch->field(QStringLiteral("TEL_AVALISTA1")).asString());
        ui->edtAvalista2->setText(ch->field(QStringLiteral("NOME_AVALISTA2")).asString());
        ui->edtDocAvalista2->setText(ch->field(QStringLiteral("DOC_AVALISTA2")).asString());
        ui->mskedtTelAvalista2->setText(ch->field(QStringLiteral("TEL_AVALISTA2")).asString());
    }
    ch->close();
    // The guarantors are what the user corrects here, so typing starts at the first one, even when
    // no bordero was found.
    ui->edtAvalista1->setFocus();
}

void TfrmEmissaoNotaPromissoria::btbtnImprimirClick()
{
    // The typed guarantors travel as arguments and nothing is saved here. The bordero number comes
    // from the box filled by the load, not from NumBordero.
    ExecutaLayout(this, frmReportDuplicataBordero, [this](TfrmReportDuplicataBordero &layout) {
        layout.GeraRelatorio(ui->edtAvalista1->text(), ui->edtDocAvalista1->text(), ui->mskedtTelAvalista1->text(),
                             ui->edtAvalista2->text(), ui->edtDocAvalista2->text(), ui->mskedtTelAvalista2->text(),
                             ui->edtNumBordero->text(), Tipo);
    });
}

void TfrmEmissaoNotaPromissoria::mnitmEditarRelatorioClick()
{
    // Unlike printing, the editor gets neither the phones nor Tipo, but takes this dialog as its
    // last argument.
    ExecutaLayout(this, frmReportDuplicataBordero, [this](TfrmReportDuplicataBordero &layout) {
        layout.EditarRelatorio(ui->edtAvalista1->text(), ui->edtDocAvalista1->text(), ui->edtAvalista2->text(),
                               ui->edtDocAvalista2->text(), ui->edtNumBordero->text(), this);
    });
}

void TfrmEmissaoNotaPromissoria::btbtnFecharClick()
{
    close();
}
