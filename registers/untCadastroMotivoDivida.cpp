/*
 * Edits a debt reason made of a code and a description. The base class drives the form: it opens
 * the record, calls the overrides to load or check the boxes, and on an insertion passes the new
 * number to MostraCodigo before GravaRegistro reads it back from the code box.
 */
#include "registers/untCadastroMotivoDivida.h"

#include "ui_untCadastroMotivoDivida.h"

TfrmCadastroMotivoDivida *frmCadastroMotivoDivida = nullptr;

namespace {
TfrmCadastroPadrao::Definicao definicao()
{
    TfrmCadastroPadrao::Definicao d;
    d.Caption = QStringLiteral("Cadastro de Motivo de Dívidas");
    d.SqlVazio = QStringLiteral("select * from MOTIVODIVIDAS where COD_MOT is null");
    d.SqlRegistro = QStringLiteral("select * from MOTIVODIVIDAS where COD_MOT = :P1");
    // Naming a counter column makes the base class take a number from it on each insertion.
    d.ColunaContador = QStringLiteral("COD_MOTIVODIVIDA");
    return d;
}
} // namespace

TfrmCadastroMotivoDivida::TfrmCadastroMotivoDivida(QWidget *parent)
    : TfrmCadastroPadrao(parent, definicao()), ui(new Ui::TfrmCadastroMotivoDivida)
{
    ui->setupUi(this);
    Prepara();
}

TfrmCadastroMotivoDivida::~TfrmCadastroMotivoDivida()
{
    if (frmCadastroMotivoDivida == this)
        frmCadastroMotivoDivida = nullptr;
}

bool TfrmCadastroMotivoDivida::ExibeRegistro(const QString &Modo, const QString &Chave)
{
    // The key column is numeric, so "12" is bound as 12. Text that is not an integer becomes null,
    // matches no row and ends in the deleted-record message.
    return AbreRegistro(Modo, {{QStringLiteral("P1"), ChaveInteira(Chave)}});
}

void TfrmCadastroMotivoDivida::PreparaModo()
{
    ui->edtCodigo->setEnabled(false);
    Pinta(ui->edtCodigo, CorInfo);
}

void TfrmCadastroMotivoDivida::MostraCodigo(int Codigo)
{
    ui->edtCodigo->setText(QString::number(Codigo));
}

void TfrmCadastroMotivoDivida::CarregaCampos()
{
    ui->edtCodigo->setText(Texto(QStringLiteral("COD_MOT")));
    ui->edtDescricao->setText(Texto(QStringLiteral("DES_MOT")));
}

bool TfrmCadastroMotivoDivida::CamposPreenchidos()
{
    if (ui->edtDescricao->text().isEmpty()) {
        ui->edtDescricao->setFocus(Qt::OtherFocusReason);
        return false;
    }
    return true;
}

bool TfrmCadastroMotivoDivida::GravaRegistro()
{
    Grava(QStringLiteral("COD_MOT"), ui->edtCodigo->text());
    Grava(QStringLiteral("DES_MOT"), ui->edtDescricao->text());
    return PostaEAplica();
}
