/*
 * Shows and saves one row of DOCRECUSADOS, adding just the reason to what
 * TfrmCadastroDocumentoPadrao handles. The constructor gives the base the queries and the column
 * names, and PreparaDocumento then connects the document checks to the controls made by setupUi.
 */
#include "registers/untCadastroDocumentoInaceitavel.h"

#include "ui_untCadastroDocumentoInaceitavel.h"

TfrmCadastroDocumentoInaceitavel *frmCadastroDocumentoInaceitavel = nullptr;

namespace {
// The key column named in both queries is also the first name given to the base as the document
// column; the two have to stay the same.
TfrmCadastroPadrao::Definicao definicao()
{
    TfrmCadastroPadrao::Definicao d;
    d.Caption = QStringLiteral("Cadastro de Documentos Inaceitáveis");
    d.SqlVazio = QStringLiteral("select * from DOCRECUSADOS where CPFCGC_REC is null");
    d.SqlRegistro = QStringLiteral("select * from DOCRECUSADOS where CPFCGC_REC = :P1");
    d.FechaPrincipal = true;
    d.FechaAuxiliar = true;
    return d;
}
} // namespace

TfrmCadastroDocumentoInaceitavel::TfrmCadastroDocumentoInaceitavel(QWidget *parent)
    : TfrmCadastroDocumentoPadrao(parent, definicao(),
                                  {QStringLiteral("CPFCGC_REC"), QStringLiteral("NOM_REC"), QStringLiteral("DATA_REC")}),
      ui(new Ui::TfrmCadastroDocumentoInaceitavel)
{
    ui->setupUi(this);
    Prepara();
    PreparaDocumento();
}

TfrmCadastroDocumentoInaceitavel::~TfrmCadastroDocumentoInaceitavel()
{
    if (frmCadastroDocumentoInaceitavel == this)
        frmCadastroDocumentoInaceitavel = nullptr;
}

void TfrmCadastroDocumentoInaceitavel::CarregaCampos()
{
    CarregaComuns();
    ui->edtMotivo->setText(Texto(QStringLiteral("MOT_REC")));
}

bool TfrmCadastroDocumentoInaceitavel::CamposPreenchidos()
{
    // The reason may stay empty; the document, name and date are enough to save.
    if (!ComunsPreenchidos())
        return false;
    return true;
}

bool TfrmCadastroDocumentoInaceitavel::GravaRegistro()
{
    GravaComuns();
    Grava(QStringLiteral("MOT_REC"), ui->edtMotivo->text());
    return PostaEAplica();
}
