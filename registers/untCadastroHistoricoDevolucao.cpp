/*
 * Edits one record of the returned documents history, found by the document in CPFCGC_HIST. The
 * document base class handles the fields named in the constructor, and this form adds only the
 * free text of DES_HIST, loading and saving it beside the common ones.
 */
#include "registers/untCadastroHistoricoDevolucao.h"

#include "ui_untCadastroHistoricoDevolucao.h"

TfrmCadastroHistoricoDevolucao *frmCadastroHistoricoDevolucao = nullptr;

namespace {
TfrmCadastroPadrao::Definicao definicao()
{
    TfrmCadastroPadrao::Definicao d;
    d.Caption = QStringLiteral("Cadastro de Histórico de Devoluções");
    d.SqlVazio = QStringLiteral("select * from HISTDEVOLUCOES where CPFCGC_HIST is null");
    d.SqlRegistro = QStringLiteral("select * from HISTDEVOLUCOES where CPFCGC_HIST = :P1");
    // With both flags off, done() leaves the data module's two shared channels open when this form
    // closes.
    d.FechaPrincipal = false;
    d.FechaAuxiliar = false;
    return d;
}
} // namespace

TfrmCadastroHistoricoDevolucao::TfrmCadastroHistoricoDevolucao(QWidget *parent)
    : TfrmCadastroDocumentoPadrao(parent, definicao(),
                                  {QStringLiteral("CPFCGC_HIST"), QStringLiteral("NOM_CLI_HIST"), QStringLiteral("DAT_HIST")}),
      ui(new Ui::TfrmCadastroHistoricoDevolucao)
{
    // The widgets must exist before Prepara, which finds the buttons by name and installs the
    // event filters.
    ui->setupUi(this);
    Prepara();
    PreparaDocumento();
}

TfrmCadastroHistoricoDevolucao::~TfrmCadastroHistoricoDevolucao()
{
    if (frmCadastroHistoricoDevolucao == this)
        frmCadastroHistoricoDevolucao = nullptr;
}

void TfrmCadastroHistoricoDevolucao::CarregaCampos()
{
    CarregaComuns();
    ui->mmObservacao->setPlainText(Texto(QStringLiteral("DES_HIST")));
}

bool TfrmCadastroHistoricoDevolucao::CamposPreenchidos()
{
    if (!ComunsPreenchidos())
        return false;
    return true;
}

bool TfrmCadastroHistoricoDevolucao::GravaRegistro()
{
    GravaComuns();
    Grava(QStringLiteral("DES_HIST"), ui->mmObservacao->toPlainText());
    return PostaEAplica();
}
