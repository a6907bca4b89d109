/*
 * Shows and saves one rate of TAXAS, leaving the opening of the row and the modes entirely to the
 * base class. The key is typed by the user, so no counter column is named and the code box
 * supplies CODIGO on each save.
 */
#include "registers/untCadastroTaxa.h"

#include "ui_untCadastroTaxa.h"

#include "kernel/Currency.h"
#include "platform/sql/Channel.h"

TfrmCadastroTaxa *frmCadastroTaxa = nullptr;

namespace {
TfrmCadastroPadrao::Definicao definicao()
{
    TfrmCadastroPadrao::Definicao d;
    d.Caption = QStringLiteral("Cadastro de Taxas");
    d.SqlVazio = QStringLiteral("select * from TAXAS where CODIGO is null");
    d.SqlRegistro = QStringLiteral("select * from TAXAS where CODIGO = :P1");
    return d;
}
} // namespace

TfrmCadastroTaxa::TfrmCadastroTaxa(QWidget *parent)
    : TfrmCadastroPadrao(parent, definicao()), ui(new Ui::TfrmCadastroTaxa)
{
    ui->setupUi(this);
    Prepara();
}

TfrmCadastroTaxa::~TfrmCadastroTaxa()
{
    if (frmCadastroTaxa == this)
        frmCadastroTaxa = nullptr;
}

void TfrmCadastroTaxa::CarregaCampos()
{
    ui->mskedtCodigo->setText(Texto(QStringLiteral("CODIGO")));
    ui->crrncedtValorTaxa->setValue(Campo(QStringLiteral("VALOR")).asCurrency().toDouble());
}

bool TfrmCadastroTaxa::CamposPreenchidos()
{
    // Written as a negated comparison so that zero, negative values and NaN all fail: 0 is
    // refused, 0.5 passes. The focus goes to the code even when the rate is what is missing.
    if (!(ui->crrncedtValorTaxa->value() > 0) || ui->mskedtCodigo->text().isEmpty()) {
        ui->mskedtCodigo->setFocus(Qt::OtherFocusReason);
        return false;
    }
    return true;
}

bool TfrmCadastroTaxa::GravaRegistro()
{
    Grava(QStringLiteral("CODIGO"), ui->mskedtCodigo->text());
    Grava(QStringLiteral("VALOR"), ToCurrency(ui->crrncedtValorTaxa->value()));
    return PostaEAplica();
}
