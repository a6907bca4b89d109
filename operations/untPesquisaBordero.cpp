/*
 * Shows a list of borderos of one kind above the documents of its current row. The constructor
 * builds a channel and a model for each grid and hands the list side to the base class through
 * Configura. Tipo reaches the query as P1 in Parametros, so it must be set before the search runs.
 * A change of row arrives through LinhaMudou and reruns the document query, and the preview button
 * reads the same current row to choose its report. An installed answerer replaces the user's
 * choice through Resposta.
 */
#include "operations/untPesquisaBordero.h"

#include "ui_untPesquisaBordero.h"

#include "core/untDados.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/sql/Channel.h"
#include "platform/widgets/TMaskEdit.h"

#include "reports/untReportBorderoPrevia.h"
#include "reports/untReportFinanciamentoPrevia.h"

#include <QHeaderView>

namespace {

// A function-local static is created on first use and shared by all instances of the search. It
// starts empty, which Resposta reads as no answerer installed.
TfrmPesquisaBordero::Respondedor &respondedor()
{
    static TfrmPesquisaBordero::Respondedor r;
    return r;
}

// TIPO_FACTORING, TIPO and TIPO_FINANCIAMENTO are not grid columns but must stay in the select:
// the first drives the row colours, the other two choose the preview. The join leaves out a
// bordero whose client code has no row in CLIENTES.
const QString kSelect = QStringLiteral(
    "Select B.NUM_BORDERO,B.DATA_BORDERO, B.TIPO_FACTORING, B.TOTAL_BORDERO, B.PAGO_BORDERO, B.TIPO, "
    "B.TIPO_FINANCIAMENTO, C.NOM_CLI from BORDERO B,CLIENTES C where B.COD_CLIENTE = C.CODIGO AND TIPO =:P1 ");

// The list with its rows coloured by kind: instalments red, bank slips green.
class ModeloBorderos : public sql::ChannelModel {
public:
    using sql::ChannelModel::ChannelModel;
    // Only the text colour is decided here; other roles go to the base model. The kind is trimmed,
    // so a padded "P " still turns red, and a missing field gives an empty kind. An empty QVariant
    // leaves the view's normal colour.
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (role == Qt::ForegroundRole && index.isValid()) {
            const int f = channel()->fieldIndex(QStringLiteral("TIPO_FACTORING"));
            const QString t = f >= 0 ? channel()->valueAt(index.row(), f).toString().trimmed() : QString();
            if (t == QLatin1String("P"))
                return QColor(Qt::red);
            if (t == QLatin1String("B"))
                return QColor(0, 128, 0);
            return {};
        }
        return sql::ChannelModel::data(index, role);
    }
};

} // namespace

// Handing back the previous answerer lets a test put it back when it ends.
TfrmPesquisaBordero::Respondedor TfrmPesquisaBordero::InstalaRespondedor(Respondedor r)
{
    return TrocaRespondedor(respondedor(), std::move(r));
}

QString TfrmPesquisaBordero::Pesquisa(QWidget *owner, const QString &tipo)
{
    TfrmPesquisaBordero f(owner);
    // Must precede exec(), because the list query takes its P1 from this member.
    f.Tipo = tipo;
    f.exec();
    return f.Retorno;
}

TfrmPesquisaBordero::TfrmPesquisaBordero(QWidget *owner)
    : PesquisaDocumentos(owner), ui(std::make_unique<Ui::TfrmPesquisaBordero>())
{
    ui->setupUi(this);
    auto *lista = new sql::Channel(Dados->Conexao, QStringLiteral("ClienteBorderos"), this);
    m_detalhes = new sql::Channel(Dados->Conexao, QStringLiteral("ClienteDetalhes"), this);
    auto *modeloLista = new ModeloBorderos(lista, this);
    // The three lists run in parallel as field, heading and display format, so a new column needs
    // an entry at the same position in each.
    modeloLista->setColumns({QStringLiteral("NUM_BORDERO"), QStringLiteral("NOM_CLI"), QStringLiteral("DATA_BORDERO"),
                             QStringLiteral("TOTAL_BORDERO"), QStringLiteral("PAGO_BORDERO")},
                            {QStringLiteral("Numero"), QStringLiteral("Nome do Cliente"), QStringLiteral("Data Emissão"),
                             QStringLiteral("Total Bordero"), QStringLiteral("Total Líquido")},
                            {QString(), QString(), QString(), QStringLiteral("#,0.00"), QStringLiteral("#,0.00")});
    m_modeloDetalhes = new sql::ChannelModel(m_detalhes, this);
    m_modeloDetalhes->setColumns(
        {QStringLiteral("DATA_VENCIMENTO"), QStringLiteral("NUM_BANCO"), QStringLiteral("NUM_AGENCIA"),
         QStringLiteral("NUM_CONTA"), QStringLiteral("NUM_DOCUMENTO"), QStringLiteral("VALOR_CHEQUE"),
         QStringLiteral("NOM_CLIENTE")},
        {QStringLiteral("Vencimento"), QStringLiteral("Banco"), QStringLiteral("Agência"), QStringLiteral("Conta"),
         QStringLiteral("N.º Cheque"), QStringLiteral("Valor Cheque"), QStringLiteral("Nome do Sacado")},
        {QString(), QString(), QString(), QString(), QString(), QStringLiteral("#,0.00"), QString()});
    // The model is set before the widths below, since a header ignores a width for a section it
    // does not have yet.
    ui->dbgrdDetalhes->setModel(m_modeloDetalhes);
    ui->dbgrdDetalhes->verticalHeader()->setVisible(false);
    ui->dbgrdDetalhes->horizontalHeader()->setStretchLastSection(true);
    ui->dbgrdDetalhes->setWordWrap(false);
    ui->dbgrdDetalhes->verticalHeader()->setDefaultSectionSize(22);
    // Six widths serve seven columns: the last one, NOM_CLIENTE, takes the remaining space through
    // the stretched last section.
    const int detalhes[] = {90, 60, 70, 100, 110, 100};
    for (int c = 0; c < 6; ++c)
        ui->dbgrdDetalhes->setColumnWidth(c, detalhes[c]);

    Configura({ui->cmbbxCampo, ui->edtTextoPesquisa, ui->btbtnPesquisar, ui->dbgrdBorderos, ui->btbtnSelecionar,
               ui->btbtnFechar},
              lista, modeloLista, kSelect, {80, 320, 100, 120});
    connect(ui->btbtnBorderoPrevio, &QPushButton::clicked, this, &TfrmPesquisaBordero::btbtnBorderoPrevioClick);
    connect(ui->dbgrdBorderos->horizontalHeader(), &QHeaderView::sectionClicked, this,
            &TfrmPesquisaBordero::dbgrdBorderosTitleClick);
}

TfrmPesquisaBordero::~TfrmPesquisaBordero() = default;

QComboBox *TfrmPesquisaBordero::cmbbxCampo() const { return ui->cmbbxCampo; }
TMaskEdit *TfrmPesquisaBordero::edtTextoPesquisa() const { return ui->edtTextoPesquisa; }
QTableView *TfrmPesquisaBordero::dbgrdBorderos() const { return ui->dbgrdBorderos; }
QTableView *TfrmPesquisaBordero::dbgrdDetalhes() const { return ui->dbgrdDetalhes; }
QPushButton *TfrmPesquisaBordero::btbtnSelecionar() const { return ui->btbtnSelecionar; }
QPushButton *TfrmPesquisaBordero::btbtnFechar() const { return ui->btbtnFechar; }
QPushButton *TfrmPesquisaBordero::btbtnBorderoPrevio() const { return ui->btbtnBorderoPrevio; }

// No value means that no answerer is installed. An answerer that returns an empty text still
// counts as an answer, namely that nothing was chosen.
std::optional<QString> TfrmPesquisaBordero::Resposta()
{
    if (!respondedor())
        return std::nullopt;
    return respondedor()(Tipo);
}

void TfrmPesquisaBordero::Parametros(sql::Channel &lista)
{
    lista.setParam(QStringLiteral("P1"), Tipo);
}

// The document channel is closed first, so with an empty list or no current row it stays closed
// and the old documents do not linger. The model is reloaded on both paths, because the grid must
// follow the channel when it closes as well as when it opens.
void TfrmPesquisaBordero::AtualizaDetalhes()
{
    m_detalhes->close();
    sql::Channel *lista = Lista();
    const int linha = LinhaAtual();
    if (linha >= 0 && linha < lista->recordCount()) {
        m_detalhes->setCommandText(QStringLiteral("Select * from ITEM_BORDERO where NUM_BORDERO = :N order by ITEM_BORDERO"));
        // The number comes from the list's channel at the current row, so the row index has to be
        // checked against recordCount() beforehand.
        m_detalhes->setParam(QStringLiteral("N"), lista->valueAt(linha, lista->fieldIndex(QStringLiteral("NUM_BORDERO"))));
        m_detalhes->open();
    }
    m_modeloDetalhes->reload();
}

void TfrmPesquisaBordero::dbgrdBorderosTitleClick(int coluna)
{
    TituloClick(coluna);
}

void TfrmPesquisaBordero::btbtnBorderoPrevioClick()
{
    const int linha = LinhaAtual();
    if (linha < 0 || linha >= Lista()->recordCount())
        return;
    // Trimming keeps padded column values from failing the comparisons below: "F " is read as "F".
    auto valor = [&](const char *campo) {
        return Lista()->valueAt(linha, Lista()->fieldIndex(QLatin1String(campo))).toString().trimmed();
    };
    const QString numero = valor("NUM_BORDERO");
    try {
        // A row with TIPO "B" gets the bordero sheet. A row with TIPO "F" goes to the financing
        // report, where TIPO_FINANCIAMENTO "3" selects the instalment version and any other value
        // the plain one.
        if (valor("TIPO") != QLatin1String("F")) {
            TfrmReportBorderoPrevia f(this);
            f.GeraRelatorio(numero, 0);
        } else {
            // A SAC contract previews its amortisation schedule, the other plans their list.
            TfrmReportFinanciamentoPrevia f(this);
            if (valor("TIPO_FINANCIAMENTO") == QLatin1String("3"))
                f.GeraRelatorioParcelas(numero);
            else
                f.GeraRelatorio(numero);
        }
    } catch (const sql::Error &e) {
        // A database error raised by the report ends only the preview; the search stays open with
        // its current row.
        dlg::Stop(e.text(), dlg::defaultCaption());
    }
}
