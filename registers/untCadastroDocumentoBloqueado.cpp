/*
 * Shows and saves one row of CPFBLOQUEADOS. The document, name, date and user are left to
 * TfrmCadastroDocumentoPadrao, which is told the column names in the constructor; this form adds
 * the reason and the client. Its load, check and save steps run the common part first and then
 * their own fields.
 */
#include "registers/untCadastroDocumentoBloqueado.h"

#include "ui_untCadastroDocumentoBloqueado.h"

#include "platform/sql/Channel.h"

TfrmCadastroDocumentoBloqueado *frmCadastroDocumentoBloqueado = nullptr;

namespace {
TfrmCadastroPadrao::Definicao definicao()
{
    TfrmCadastroPadrao::Definicao d;
    d.Caption = QStringLiteral("Cadastro de Documentos Bloqueados");
    d.SqlVazio = QStringLiteral("select * from CPFBLOQUEADOS where CPF_BLOQ is null");
    d.SqlRegistro = QStringLiteral("select * from CPFBLOQUEADOS where CPF_BLOQ = :P1");
    d.FechaPrincipal = true;
    d.FechaAuxiliar = true;
    return d;
}
} // namespace

TfrmCadastroDocumentoBloqueado::TfrmCadastroDocumentoBloqueado(QWidget *parent)
    : TfrmCadastroDocumentoPadrao(parent, definicao(),
                                  {QStringLiteral("CPF_BLOQ"), QStringLiteral("NOM_BLOQ"), QStringLiteral("DAT_BLOQ")}),
      ui(new Ui::TfrmCadastroDocumentoBloqueado)
{
    ui->setupUi(this);
    // PreparaDocumento finds the common controls by object name, so it has to come after setupUi
    // has created them.
    Prepara();
    SoDigitos(ui->cmbbxCodigoEmpresa);
    PreparaDocumento();
    connect(ui->cmbbxCodigoEmpresa, &TComboEdit::buttonClick, this,
            &TfrmCadastroDocumentoBloqueado::cmbbxCodigoEmpresaButtonClick);
    AoSair(ui->cmbbxCodigoEmpresa, [this] { cmbbxCodigoEmpresaExit(); });
    Pinta(ui->edtNomeEmpresa, CorInfo);
}

// Defined in this file because unique_ptr needs the complete Ui class to delete it. The global
// pointer is cleared just when it points to this form, so destroying another instance leaves it
// alone.
TfrmCadastroDocumentoBloqueado::~TfrmCadastroDocumentoBloqueado()
{
    if (frmCadastroDocumentoBloqueado == this)
        frmCadastroDocumentoBloqueado = nullptr;
}

void TfrmCadastroDocumentoBloqueado::CarregaCampos()
{
    CarregaComuns();
    ui->edtMotivo->setText(Texto(QStringLiteral("MOT_BLOQ")));
    ui->cmbbxCodigoEmpresa->setText(Texto(QStringLiteral("COD_CLIENTE")));
    // The row keeps the client's code alone; the name is read from CLIENTES for display and is not
    // saved back.
    if (!ui->cmbbxCodigoEmpresa->text().isEmpty())
        ui->edtNomeEmpresa->setText(LeNome(QStringLiteral("Select NOM_CLI from CLIENTES where CODIGO = :P1"),
                                           ChaveInteira(ui->cmbbxCodigoEmpresa->text())));
}

bool TfrmCadastroDocumentoBloqueado::CamposPreenchidos()
{
    if (!ComunsPreenchidos())
        return false;
    // The client is required here on top of the common fields, while the reason may stay empty.
    if (ui->cmbbxCodigoEmpresa->text().isEmpty()) {
        ui->mskedtDocumento->setFocus(Qt::OtherFocusReason);
        return false;
    }
    return true;
}

bool TfrmCadastroDocumentoBloqueado::GravaRegistro()
{
    GravaComuns();
    Grava(QStringLiteral("MOT_BLOQ"), ui->edtMotivo->text());
    Grava(QStringLiteral("COD_CLIENTE"), ui->cmbbxCodigoEmpresa->text());
    return PostaEAplica();
}

void TfrmCadastroDocumentoBloqueado::cmbbxCodigoEmpresaButtonClick()
{
    PesquisaCliente(ui->cmbbxCodigoEmpresa);
}

void TfrmCadastroDocumentoBloqueado::cmbbxCodigoEmpresaExit()
{
    ConfereCliente(ui->cmbbxCodigoEmpresa, ui->edtNomeEmpresa);
}
