/*
 * Offers the stored calculations in a modal list and returns the chosen number. The constructor
 * supplies the channel, the model and the select, and the base class runs the search; an answerer,
 * when installed, supplies the result through Resposta instead.
 */
#include "operations/untPesquisaCalculoBordero.h"

#include "ui_untPesquisaCalculoBordero.h"

#include "core/untDados.h"
#include "platform/sql/Channel.h"
#include "platform/widgets/TMaskEdit.h"

#include <QHeaderView>

namespace {

TfrmPesquisaCalculoBordero::Respondedor &respondedor()
{
    static TfrmPesquisaCalculoBordero::Respondedor r;
    return r;
}

// Calculations whose client code is not found in CLIENTES do not appear, because the join needs
// both rows.
const QString kSelect = QStringLiteral(
    "Select B.NUM_BORDERO,B.DATA_BORDERO,C.NOM_CLI from CALCBORDERO B,CLIENTES C where B.COD_CLIENTE = C.CODIGO ");

} // namespace

TfrmPesquisaCalculoBordero::Respondedor TfrmPesquisaCalculoBordero::InstalaRespondedor(Respondedor r)
{
    return TrocaRespondedor(respondedor(), std::move(r));
}

QString TfrmPesquisaCalculoBordero::Pesquisa(QWidget *owner)
{
    TfrmPesquisaCalculoBordero f(owner);
    f.exec();
    // The form lives on the stack, so the result is copied out before it is destroyed.
    return f.Retorno;
}

TfrmPesquisaCalculoBordero::TfrmPesquisaCalculoBordero(QWidget *owner)
    : PesquisaDocumentos(owner), ui(std::make_unique<Ui::TfrmPesquisaCalculoBordero>())
{
    ui->setupUi(this);
    auto *lista = new sql::Channel(Dados->Conexao, QStringLiteral("ClienteCalculos"), this);
    auto *modelo = new sql::ChannelModel(lista, this);
    modelo->setColumns({QStringLiteral("NUM_BORDERO"), QStringLiteral("NOM_CLI"), QStringLiteral("DATA_BORDERO")},
                       {QStringLiteral("Numero"), QStringLiteral("Nome do Cliente"), QStringLiteral("Data Emissão")},
                       {QString(), QString(), QString()});
    // The select has no parameter to fill, so Parametros is not overridden here. The widths cover
    // the first two of the three columns.
    Configura({ui->cmbbxCampo, ui->edtTextoPesquisa, ui->btbtnPesquisar, ui->dbgrdCalculos, ui->btbtnSelecionar,
               ui->btbtnFechar},
              lista, modelo, kSelect, {80, 360});
    connect(ui->dbgrdCalculos->horizontalHeader(), &QHeaderView::sectionClicked, this,
            &TfrmPesquisaCalculoBordero::dbgrdCalculosTitleClick);
}

TfrmPesquisaCalculoBordero::~TfrmPesquisaCalculoBordero() = default;

// An empty text from the answerer is still an answer; only a missing answerer gives no value.
std::optional<QString> TfrmPesquisaCalculoBordero::Resposta()
{
    if (!respondedor())
        return std::nullopt;
    return respondedor()();
}

void TfrmPesquisaCalculoBordero::dbgrdCalculosTitleClick(int coluna)
{
    TituloClick(coluna);
}
