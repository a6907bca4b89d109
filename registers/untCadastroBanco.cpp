/*
 * Edits one bank, a number and a name that the user types and that are both required.
 * ExibeRegistro opens the row by number, CarregaCampos fills the fields from it, and GravaRegistro
 * writes both back and posts them.
 */
#include "registers/untCadastroBanco.h"

#include "ui_untCadastroBanco.h"

#include "core/untDados.h"

TfrmCadastroBanco *frmCadastroBanco = nullptr;

namespace {
TfrmCadastroPadrao::Definicao definicao()
{
    TfrmCadastroPadrao::Definicao d;
    d.Caption = QStringLiteral("Cadastro de Bancos");
    // NUM_BAN is the key, so this matches no numbered bank and brings the columns alone.
    d.SqlVazio = QStringLiteral("select * from BANCOS where Num_Ban is null");
    d.SqlRegistro = QStringLiteral("select * from BANCOS where NUM_BAN = :P1");
    d.EscFecha = true;
    return d;
}
} // namespace

TfrmCadastroBanco::TfrmCadastroBanco(QWidget *parent)
    : TfrmCadastroPadrao(parent, definicao()), ui(new Ui::TfrmCadastroBanco)
{
    ui->setupUi(this);
    Prepara();
    SoDigitos(ui->edtCodigo);
}

TfrmCadastroBanco::~TfrmCadastroBanco()
{
    // Another instance may be the one the global points to; in that case it is left as it is.
    if (frmCadastroBanco == this)
        frmCadastroBanco = nullptr;
}

TMaskEdit *TfrmCadastroBanco::edtCodigo() const { return ui->edtCodigo; }
TMaskEdit *TfrmCadastroBanco::edtNomeBanco() const { return ui->edtNomeBanco; }

sql::Channel *TfrmCadastroBanco::Canal() const
{
    // The channel belongs to Dados and not to this form, so other code can reach it too.
    return Dados->ClienteSecundario;
}

bool TfrmCadastroBanco::ExibeRegistro(const QString &Modo, const QString &Chave)
{
    return AbreRegistro(Modo, {{QStringLiteral("P1"), ChaveInteira(Chave)}});
}

void TfrmCadastroBanco::CarregaCampos()
{
    ui->edtCodigo->setText(Texto(QStringLiteral("NUM_BAN")));
    ui->edtNomeBanco->setText(Texto(QStringLiteral("NOM_BAN")));
}

bool TfrmCadastroBanco::CamposPreenchidos()
{
    if (ui->edtCodigo->text().isEmpty() || ui->edtNomeBanco->text().isEmpty()) {
        ui->edtCodigo->setFocus(Qt::OtherFocusReason);
        return false;
    }
    return true;
}

bool TfrmCadastroBanco::GravaRegistro()
{
    // The number is written on each save, because it comes from the user and no counter supplies
    // it.
    Grava(QStringLiteral("NUM_BAN"), ui->edtCodigo->text());
    Grava(QStringLiteral("NOM_BAN"), ui->edtNomeBanco->text());
    return PostaEAplica();
}
