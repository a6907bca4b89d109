/*
 * Shows and saves one row of CPFENDERECOS. TfrmCadastroDocumentoPadrao handles the document, name,
 * date and user through the three column names given in the constructor, and this form copies the
 * address, the observation and its flag between controls and columns. CarregaCampos and
 * GravaRegistro must name the same columns, or a value would be shown from one place and saved to
 * another.
 */
#include "registers/untCadastroDocumentoEndereco.h"

#include "ui_untCadastroDocumentoEndereco.h"

TfrmCadastroDocumentoEndereco *frmCadastroDocumentoEndereco = nullptr;

namespace {
TfrmCadastroPadrao::Definicao definicao()
{
    TfrmCadastroPadrao::Definicao d;
    d.Caption = QStringLiteral("Cadastro de Documentos com Endereço");
    d.SqlVazio = QStringLiteral("select * from CPFENDERECOS where CPF_END is null");
    d.SqlRegistro = QStringLiteral("select * from CPFENDERECOS where CPF_END = :P1");
    d.FechaPrincipal = true;
    d.FechaAuxiliar = true;
    return d;
}
} // namespace

// The order of the three names matters: they fill Documento, Nome and Data of Colunas by position.
TfrmCadastroDocumentoEndereco::TfrmCadastroDocumentoEndereco(QWidget *parent)
    : TfrmCadastroDocumentoPadrao(parent, definicao(),
                                  {QStringLiteral("CPF_END"), QStringLiteral("NOM_CLI_END"), QStringLiteral("DAT_CAD")}),
      ui(new Ui::TfrmCadastroDocumentoEndereco)
{
    ui->setupUi(this);
    Prepara();
    PreparaDocumento();
    Maiusculas(ui->cmbbxEstado);
}

TfrmCadastroDocumentoEndereco::~TfrmCadastroDocumentoEndereco()
{
    if (frmCadastroDocumentoEndereco == this)
        frmCadastroDocumentoEndereco = nullptr;
}

void TfrmCadastroDocumentoEndereco::CarregaCampos()
{
    CarregaComuns();
    ui->edtEndereco->setText(Texto(QStringLiteral("RUA_CLI_END")));
    ui->edtNumero->setText(Texto(QStringLiteral("NUM_CLI_END")));
    ui->edtComplemento->setText(Texto(QStringLiteral("COM_CLI_END")));
    ui->edtBairro->setText(Texto(QStringLiteral("BAI_CLI_END")));
    ui->mskedtCep->setText(Texto(QStringLiteral("CEP_CLI_END")));
    ui->edtCidade->setText(Texto(QStringLiteral("CID_CLI_END")));
    ui->cmbbxEstado->setCurrentText(Texto(QStringLiteral("UF_CLI_END")));
    // The flag is kept as text. Just "1" ticks the box, so a column that is empty or holds
    // something else shows as unticked and is saved as "0" at the next save.
    ui->chckbxMostraObs->setChecked(Texto(QStringLiteral("MOST_OBS_END")) == QLatin1String("1"));
    ui->mmObservacao->setPlainText(Texto(QStringLiteral("OBS_END")));
}

bool TfrmCadastroDocumentoEndereco::CamposPreenchidos()
{
    // The address is optional: a row with the document, name and date and no street passes.
    if (!ComunsPreenchidos())
        return false;
    return true;
}

bool TfrmCadastroDocumentoEndereco::GravaRegistro()
{
    GravaComuns();
    Grava(QStringLiteral("RUA_CLI_END"), ui->edtEndereco->text());
    Grava(QStringLiteral("NUM_CLI_END"), ui->edtNumero->text());
    Grava(QStringLiteral("COM_CLI_END"), ui->edtComplemento->text());
    Grava(QStringLiteral("BAI_CLI_END"), ui->edtBairro->text());
    Grava(QStringLiteral("CEP_CLI_END"), ui->mskedtCep->text());
    Grava(QStringLiteral("CID_CLI_END"), ui->edtCidade->text());
    Grava(QStringLiteral("UF_CLI_END"), ui->cmbbxEstado->currentText());
    Grava(QStringLiteral("MOST_OBS_END"), ui->chckbxMostraObs->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
    Grava(QStringLiteral("OBS_END"), ui->mmObservacao->toPlainText());
    // Posting comes last, after the common columns and the address have been given their values.
    return PostaEAplica();
}
