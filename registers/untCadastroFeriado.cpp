/*
 * Shows and saves one row of FERIADOS, whose key is a day and month without a year. The date
 * therefore goes between the control and the column as plain text, with no date conversion. The
 * fields are checked for being filled in before the day and month are checked for existing.
 */
#include "registers/untCadastroFeriado.h"

#include "ui_untCadastroFeriado.h"

#include "core/untBiblioteca.h"
#include "platform/dialogs/Dialogs.h"

TfrmCadastroFeriado *frmCadastroFeriado = nullptr;

namespace {
TfrmCadastroPadrao::Definicao definicao()
{
    TfrmCadastroPadrao::Definicao d;
    d.Caption = QStringLiteral("Cadastro de Feriados");
    d.SqlVazio = QStringLiteral("select * from FERIADOS where DATA is null");
    d.SqlRegistro = QStringLiteral("select * from FERIADOS where DATA = :P1");
    d.FechaPrincipal = true;
    return d;
}
} // namespace

TfrmCadastroFeriado::TfrmCadastroFeriado(QWidget *parent)
    : TfrmCadastroPadrao(parent, definicao()), ui(new Ui::TfrmCadastroFeriado)
{
    ui->setupUi(this);
    Prepara();
}

TfrmCadastroFeriado::~TfrmCadastroFeriado()
{
    if (frmCadastroFeriado == this)
        frmCadastroFeriado = nullptr;
}

void TfrmCadastroFeriado::CarregaCampos()
{
    ui->mskedtData->setText(Texto(QStringLiteral("DATA")));
    ui->edtDescricao->setText(Texto(QStringLiteral("DES_FER")));
}

bool TfrmCadastroFeriado::CamposPreenchidos()
{
    // A date box left blank still holds the separator of its mask, so a lone "/" counts as empty.
    if (ui->edtDescricao->text().isEmpty() || AllTrim(ui->mskedtData->text()) == QLatin1String("/")) {
        ui->edtDescricao->setFocus(Qt::OtherFocusReason);
        return false;
    }
    // Comes after the test for a blank date, so this message is kept for a day and month that were
    // typed, such as "31/02".
    if (!ValidaDiaMes(ui->mskedtData->text())) {
        dlg::Stop(QStringLiteral("Data inválida! Informe um dia e um mês existentes."));
        ui->mskedtData->setFocus(Qt::OtherFocusReason);
        return false;
    }
    return true;
}

bool TfrmCadastroFeriado::GravaRegistro()
{
    Grava(QStringLiteral("DATA"), ui->mskedtData->text());
    Grava(QStringLiteral("DES_FER"), ui->edtDescricao->text());
    return PostaEAplica();
}
