/*
 * Edits one row of VENDEDORES through the base class's cycle of preparing the form, loading the
 * row and writing it back. The seller's number lives in a disabled box: CarregaCampos or
 * MostraCodigo fills it and GravaRegistro reads the key from it, so one of them must have run
 * before a save. Apart from the name, fields may stay empty, and the CPF is checked only when
 * something was typed.
 */
#include "registers/untCadastroVendedor.h"
#include "platform/widgets/Telefone.h"

#include "ui_untCadastroVendedor.h"

#include "kernel/Clock.h"
#include "kernel/Currency.h"
#include "core/untBiblioteca.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/sql/Channel.h"

TfrmCadastroVendedor *frmCadastroVendedor = nullptr;

const QString TfrmCadastroVendedor::MsgCpfInvalido =
    QStringLiteral("Cpf inválido, verifique! Tecle <ENTER>. Deixe em branco para continuar.");

namespace {
// The 1 in the middle part, by the VCL mask convention, keeps dots and dash in the box's text, so
// an accepted CPF is read as 14 characters and stored that way. The last part is the blank shown
// for an untyped position.
const QString MascaraCpf = QStringLiteral("999\\.999\\.999\\-99;1;_");

TfrmCadastroPadrao::Definicao definicao()
{
    TfrmCadastroPadrao::Definicao d;
    d.Caption = QStringLiteral("Cadastro de Vendedores");
    d.SqlVazio = QStringLiteral("select * from VENDEDORES where Cod_Ven is null");
    d.SqlRegistro = QStringLiteral("select * from VENDEDORES where COD_VEN = :P1");
    // The counter column is named COD_VENDEDOR while the key column of the table is COD_VEN; the
    // two names are not interchangeable.
    d.ColunaContador = QStringLiteral("COD_VENDEDOR");
    return d;
}
} // namespace

TfrmCadastroVendedor::TfrmCadastroVendedor(QWidget *parent)
    : TfrmCadastroPadrao(parent, definicao()), ui(new Ui::TfrmCadastroVendedor)
{
    ui->setupUi(this);
    // Telephones of 10 or 11 digits, in their usual form.
    for (QLineEdit *t : {ui->mskedtTelefone1, ui->mskedtTelefone2})
        CaixaTelefone(t);
    // Comes after setupUi, because it searches the created controls for the two buttons.
    Prepara();
    AoSair(ui->mskedtCpf, [this] { mskedtCpfExit(); });
}

TfrmCadastroVendedor::~TfrmCadastroVendedor()
{
    // Only the form the global points to clears it, so another instance can be destroyed without
    // losing that pointer.
    if (frmCadastroVendedor == this)
        frmCadastroVendedor = nullptr;
}

bool TfrmCadastroVendedor::ExibeRegistro(const QString &Modo, const QString &Chave)
{
    // A key that is no number is bound as null and matches no row, so the form is reported as not
    // to be shown, just as for a deleted seller.
    return AbreRegistro(Modo, {{QStringLiteral("P1"), ChaveInteira(Chave)}});
}

void TfrmCadastroVendedor::PreparaModo()
{
    // Runs before the row is opened: a new seller keeps today's date, while a loaded row brings
    // its own from DAT_CAD_VEN.
    ui->mskedtDataCadastro->setDate(Clock::today());
    ui->edtCodigo->setEnabled(false);
    Pinta(ui->edtCodigo, QColor(0x80, 0x80, 0x80), Qt::white);
}

// GravaRegistro stores this box as COD_VEN, so the counter's number reaches the new row by way of
// the control.
void TfrmCadastroVendedor::MostraCodigo(int Codigo)
{
    ui->edtCodigo->setText(QString::number(Codigo));
}

void TfrmCadastroVendedor::CarregaCampos()
{
    ui->edtCodigo->setText(Texto(QStringLiteral("COD_VEN")));
    ui->edtNome->setText(Texto(QStringLiteral("NOM_VEN")));
    ui->edtEndereco->setText(Texto(QStringLiteral("END_VEN")));
    ui->edtNumero->setText(Texto(QStringLiteral("NUM_END_VEN")));
    ui->edtComplemento->setText(Texto(QStringLiteral("COM_END_VEN")));
    ui->edtBairro->setText(Texto(QStringLiteral("BAI_VEN")));
    ui->edtCidade->setText(Texto(QStringLiteral("CID_VEN")));
    ui->cmbbxEstado->setCurrentText(Texto(QStringLiteral("UF_VEN")));
    ui->mskedtCep->setText(Texto(QStringLiteral("CEP_VEN")));
    ui->mskedtTelefone1->setText(Texto(QStringLiteral("TEL_VEN_1")));
    ui->mskedtTelefone2->setText(Texto(QStringLiteral("TEL_VEN_2")));
    ui->mskedtCpf->setText(Texto(QStringLiteral("CPF_VEN")));
    ui->mskedtDataCadastro->setDate(Campo(QStringLiteral("DAT_CAD_VEN")).asDate());
    ui->crrncedtComissao1->setValue(Campo(QStringLiteral("COMIS_VEN1")).asCurrency().toDouble());
    ui->crrncedtComissao2->setValue(Campo(QStringLiteral("COMIS_VEN2")).asCurrency().toDouble());
    // Read as a floating-point number and written back as one, unlike the two commissions, which
    // pass through the currency type in both directions.
    ui->crrncedtLimiteComissao->setValue(Campo(QStringLiteral("PERIODO_COMISSAO")).asFloat());
}

bool TfrmCadastroVendedor::CamposPreenchidos()
{
    // The name is the one required field; the CPF is left to its own check on leaving the box.
    if (ui->edtNome->text().isEmpty()) {
        ui->edtNome->setFocus(Qt::OtherFocusReason);
        return false;
    }
    return true;
}

// Expects the record to be in insert or edit state already. Each field is written whether or not
// it was changed, so a box that was emptied overwrites the stored value.
bool TfrmCadastroVendedor::GravaRegistro()
{
    Grava(QStringLiteral("COD_VEN"), ui->edtCodigo->text());
    Grava(QStringLiteral("NOM_VEN"), ui->edtNome->text());
    Grava(QStringLiteral("END_VEN"), ui->edtEndereco->text());
    Grava(QStringLiteral("NUM_END_VEN"), ui->edtNumero->text());
    Grava(QStringLiteral("COM_END_VEN"), ui->edtComplemento->text());
    Grava(QStringLiteral("BAI_VEN"), ui->edtBairro->text());
    Grava(QStringLiteral("CID_VEN"), ui->edtCidade->text());
    Grava(QStringLiteral("UF_VEN"), ui->cmbbxEstado->currentText());
    Grava(QStringLiteral("CEP_VEN"), ui->mskedtCep->text());
    Grava(QStringLiteral("TEL_VEN_1"), ui->mskedtTelefone1->text());
    Grava(QStringLiteral("TEL_VEN_2"), ui->mskedtTelefone2->text());
    Grava(QStringLiteral("CPF_VEN"), ui->mskedtCpf->text());
    // An empty registration date is stored as empty; a date that is no date stops the save.
    Grava(QStringLiteral("DAT_CAD_VEN"), ValorData(ui->mskedtDataCadastro->text()));
    Grava(QStringLiteral("COMIS_VEN1"), ToCurrency(ui->crrncedtComissao1->value()));
    Grava(QStringLiteral("COMIS_VEN2"), ToCurrency(ui->crrncedtComissao2->value()));
    Grava(QStringLiteral("PERIODO_COMISSAO"), ui->crrncedtLimiteComissao->value());
    // Nothing is sent until here: the record is posted and the channel applied, and false tells
    // the caller that the save was refused.
    return PostaEAplica();
}

// With the punctuation kept in the text, an empty box reads as three blanks, dot, three blanks,
// dot, three blanks, dash, two blanks. AllTrim removes the outer blanks and leaves exactly the
// compared text. isBlank covers a box that is empty in any other form.
void TfrmCadastroVendedor::mskedtCpfExit()
{
    // The CPF is optional: the empty mask passes.
    if (AllTrim(ui->mskedtCpf->text()) == QLatin1String(".   .   -") || ui->mskedtCpf->isBlank())
        return;
    // The message, the return of the focus and the final mask are all handled inside the check, so
    // its result is not needed here.
    ConfereCpf(ui->mskedtCpf, MsgCpfInvalido, MascaraCpf);
}
