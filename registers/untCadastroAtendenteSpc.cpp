/*
 * Edits one attendant, a number and a name. The number is not typed: for a new attendant it
 * arrives through MostraCodigo, for a stored one through CarregaCampos, and GravaRegistro takes it
 * from the disabled edtCodigo in both cases. That field therefore carries the key from opening to
 * saving.
 */
#include "registers/untCadastroAtendenteSpc.h"

#include "ui_untCadastroAtendenteSpc.h"

TfrmCadastroAtendenteSpc *frmCadastroAtendenteSpc = nullptr;

namespace {
TfrmCadastroPadrao::Definicao definicao()
{
    TfrmCadastroPadrao::Definicao d;
    d.Caption = QStringLiteral("Cadastro de Atendentes do SPC");
    d.SqlVazio = QStringLiteral("select * from ATENDENTES where NUM_ATE is null");
    d.SqlRegistro = QStringLiteral("select * from ATENDENTES where NUM_ATE = :P1");
    // Names the counter that numbers new attendants; the bank and branch registers, whose keys are
    // typed, leave this unset.
    d.ColunaContador = QStringLiteral("COD_ATENDENTE");
    d.FechaPrincipal = true;
    return d;
}
} // namespace

TfrmCadastroAtendenteSpc::TfrmCadastroAtendenteSpc(QWidget *parent)
    : TfrmCadastroPadrao(parent, definicao()), ui(new Ui::TfrmCadastroAtendenteSpc)
{
    ui->setupUi(this);
    Prepara();
}

TfrmCadastroAtendenteSpc::~TfrmCadastroAtendenteSpc()
{
    if (frmCadastroAtendenteSpc == this)
        frmCadastroAtendenteSpc = nullptr;
}

bool TfrmCadastroAtendenteSpc::ExibeRegistro(const QString &Modo, const QString &Chave)
{
    return AbreRegistro(Modo, {{QStringLiteral("P1"), ChaveInteira(Chave)}});
}

void TfrmCadastroAtendenteSpc::PreparaModo()
{
    // Locked because GravaRegistro writes this text to NUM_ATE on each save, so an edit here would
    // change the key.
    ui->edtCodigo->setEnabled(false);
    Pinta(ui->edtCodigo, CorInfo);
}

void TfrmCadastroAtendenteSpc::MostraCodigo(int Codigo)
{
    ui->edtCodigo->setText(QString::number(Codigo));
}

void TfrmCadastroAtendenteSpc::CarregaCampos()
{
    ui->edtCodigo->setText(Texto(QStringLiteral("NUM_ATE")));
    ui->edtNomeAtendente->setText(Texto(QStringLiteral("NOM_ATE")));
}

bool TfrmCadastroAtendenteSpc::CamposPreenchidos()
{
    if (ui->edtNomeAtendente->text().isEmpty()) {
        ui->edtNomeAtendente->setFocus(Qt::OtherFocusReason);
        return false;
    }
    return true;
}

bool TfrmCadastroAtendenteSpc::GravaRegistro()
{
    Grava(QStringLiteral("NUM_ATE"), ui->edtCodigo->text());
    Grava(QStringLiteral("NOM_ATE"), ui->edtNomeAtendente->text());
    return PostaEAplica();
}
