/*
 * Searches the cheque history and shows the documents found in a grid, with their totals by state
 * and a printed list. A search fills the dialog's own channel, m_historico, which then feeds the
 * grid model, the totals, the bordero look-up and the report. The bordero boxes are filled only by
 * a click on a row; a new search that finishes leaves them empty. The report takes its layout from
 * the template file or from LayoutPadrao, and binds its data under the two dataset names declared
 * at the top.
 */
#include "registers/untCadastroHistoricoCheque.h"
#include "ui_untCadastroHistoricoCheque.h"

#include "core/Acessos.h"
#include "core/untBiblioteca.h"
#include "core/untDados.h"
#include "kernel/Locale.h"
#include "kernel/Paths.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/report/Report.h"
#include "platform/report/TemplateEditor.h"
#include "platform/widgets/EnterAsTabFilter.h"
#include "reports/RegistraTelasDocumentos.h"
#include "reports/untReport.h"
#include "platform/widgets/LarguraColunas.h"

#include <QHeaderView>

namespace {
// These names tie the layout to its data: LayoutPadrao declares the datasets under them, and
// MontaRelatorio and the template editor bind data to the same names. A change must also reach the
// expressions saved in an existing template file.
const QString Linhas = QStringLiteral("frxDBDataset1");
const QString Empresa = QStringLiteral("frxDBDataset2");
// The order is that of the grid columns and must match Titulos entry by entry. The same names are
// the fields declared to the report and the columns of the empty dataset used when the template is
// edited before a search.
const QStringList Campos = {QStringLiteral("DATA_VENCIMENTO"), QStringLiteral("NOM_CLIENTE"), QStringLiteral("NUM_BANCO"),
                            QStringLiteral("NUM_AGENCIA"),     QStringLiteral("NUM_DOCUMENTO"), QStringLiteral("VALOR_CHEQUE"),
                            QStringLiteral("DATA_BAIXA"),      QStringLiteral("BAIXADO"),     QStringLiteral("DOC_CLIENTE")};
const QStringList Titulos = {QStringLiteral("Vencto"),     QStringLiteral("Sacado"),      QStringLiteral("Banco"),
                             QStringLiteral("Agência"),    QStringLiteral("Nr. Cheque"),  QStringLiteral("Valor"),
                             QStringLiteral("Dt. Deposito"), QStringLiteral("Baixado"),   QStringLiteral("Doc. Cliente")};
}

// The channel is created before the model, which keeps a plain pointer to it. The members are
// declared in the same order, so on destruction the model goes first and never outlives its
// channel.
TfrmCadastroHistoricoCheque::TfrmCadastroHistoricoCheque(QWidget *parent)
    : QDialog(parent), ui(std::make_unique<Ui::TfrmCadastroHistoricoCheque>()),
      m_historico(std::make_unique<sql::Channel>(Dados->Conexao, QStringLiteral("sqlclntdtstHistorico")))
{
    ui->setupUi(this);
    // No title-bar buttons: the form closes through "&Fechar".
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    acesso::MaiusculasAoDigitar(ui->edtPesquisa);
    m_modelo = std::make_unique<sql::ChannelModel>(m_historico.get());
    // Formats go by position: the five empty entries skip the text columns, and the sixth falls on
    // VALOR_CHEQUE. Moving that field in Campos means moving its format too.
    m_modelo->setColumns(Campos, Titulos,
                         {QString(), QString(), QString(), QString(), QString(), QStringLiteral("R$ #,0.00")});
    ui->dbgrdDados->setModel(m_modelo.get());
    ui->dbgrdDados->horizontalHeader()->setStretchLastSection(true);
    LarguraColunas::Acompanha(ui->dbgrdDados);
    ui->dbgrdDados->verticalHeader()->hide();
    for (TMoneyEdit *e : {ui->crrncedtTotalBaixado, ui->crrncedtTotalDevolvido, ui->crrncedtTotalAberto,
                          ui->crrncedtTotalCancelado, ui->crrncedtTotal})
        e->setDisplayFormat(QStringLiteral("R$ ,0.00"));
    if (acesso::UsuarioAdministrador()) {
        ui->btbtnImprime->setContextMenuPolicy(Qt::ActionsContextMenu);
        ui->btbtnImprime->addAction(ui->EditarRelatrio1);
    }
    connect(ui->btbtnPesquisa, &QPushButton::clicked, this, &TfrmCadastroHistoricoCheque::btbtnPesquisaClick);
    connect(ui->btbtnImprime, &QPushButton::clicked, this, &TfrmCadastroHistoricoCheque::btbtnImprimeClick);
    connect(ui->btbtnFechar, &QPushButton::clicked, this, &TfrmCadastroHistoricoCheque::btbtnFecharClick);
    connect(ui->EditarRelatrio1, &QAction::triggered, this, &TfrmCadastroHistoricoCheque::EditarRelatrio1Click);
    // The clicked row must become the channel's current record first, because dbgrdDadosCellClick
    // reads NUM_BORDERO from the channel and not from the grid.
    connect(ui->dbgrdDados, &QTableView::clicked, this, [this](const QModelIndex &i) {
        m_modelo->setCurrentRowFromView(i);
        dbgrdDadosCellClick();
    });
    EnterAsTabFilter::install(this);
}

TfrmCadastroHistoricoCheque::~TfrmCadastroHistoricoCheque() = default;

QLineEdit *TfrmCadastroHistoricoCheque::edtPesquisa() const { return ui->edtPesquisa; }
QTableView *TfrmCadastroHistoricoCheque::dbgrdDados() const { return ui->dbgrdDados; }
TMoneyEdit *TfrmCadastroHistoricoCheque::crrncedtTotal() const { return ui->crrncedtTotal; }

void TfrmCadastroHistoricoCheque::MostraTotais(const TotaisHistorico &t)
{
    ui->crrncedtTotalBaixado->setValue(t.Baixado.toDouble());
    ui->crrncedtTotalDevolvido->setValue(t.Devolvido.toDouble());
    ui->crrncedtTotalAberto->setValue(t.Aberto.toDouble());
    ui->crrncedtTotalCancelado->setValue(t.Cancelado.toDouble());
    ui->crrncedtTotal->setValue(t.Total.toDouble());
}

void TfrmCadastroHistoricoCheque::LimpaBordero()
{
    for (QLineEdit *e : {ui->edtNumeroBordero, ui->mskedtDataBordero, ui->edtNomeCliente, ui->edtCidade,
                         ui->mskedtTelefone})
        e->clear();
}

void TfrmCadastroHistoricoCheque::btbtnPesquisaClick()
{
    const QString texto = ui->edtPesquisa->text().trimmed();
    if (!texto.isEmpty()) {
        // A refused text ends the search before the channel is touched, so the previous rows,
        // totals and bordero stay on screen.
        if (!ConfereTextosGravaveis({ui->edtPesquisa}))
            return;
        // The search refills the channel, so the model is reloaded straight after it and before a
        // grid index is asked for.
        const auto criterio = HistoricoCheque::Pesquisa(*m_historico, texto);
        m_modelo->reload();
        // An empty result shows empty totals, not those of the previous search.
        MostraTotais(criterio == HistoricoCheque::Criterio::Nenhum ? TotaisHistorico{}
                                                                  : HistoricoCheque::Totais(*m_historico));
        // Puts the channel back on its first record, to agree with the grid row selected below.
        m_historico->first();
        if (criterio == HistoricoCheque::Criterio::Nenhum)
            dlg::ShowMessage(QStringLiteral("Nada encontrado! Tecle <ENTER>."));
        else
            ui->dbgrdDados->setCurrentIndex(m_modelo->index(0, 0));
        // Selecting a row from code does not emit clicked, so no bordero is looked up for the
        // first row; clearing the boxes keeps the previous search's bordero from standing beside
        // the new rows.
        LimpaBordero();
    }
    ui->edtPesquisa->setFocus();
    ui->edtPesquisa->selectAll();
}

void TfrmCadastroHistoricoCheque::dbgrdDadosCellClick()
{
    if (!m_historico->isActive() || m_historico->isEmpty())
        return;
    // The look-up goes through the data module's auxiliary channel, so m_historico keeps its rows
    // and its position. An empty map means no bordero, and the boxes are cleared.
    const QVariantMap b = HistoricoCheque::Bordero(*Dados->ClienteAuxiliar, m_historico->value(QStringLiteral("NUM_BORDERO")));
    if (b.isEmpty()) {
        LimpaBordero();
        return;
    }
    ui->edtNomeCliente->setText(b.value(QStringLiteral("NOM_CLI")).toString());
    ui->edtCidade->setText(b.value(QStringLiteral("CIDADE")).toString());
    ui->edtNumeroBordero->setText(b.value(QStringLiteral("NUM_BORDERO")).toString());
    ui->mskedtTelefone->setText(b.value(QStringLiteral("TELEFONE1")).toString());
    ui->mskedtDataBordero->setText(Locale::DateToStr(b.value(QStringLiteral("DATA_BORDERO")).toDate()));
}

QString TfrmCadastroHistoricoCheque::ArquivoModelo() { return Paths::homeFile(QStringLiteral("Historico.fr3")); }

rpt::ReportDef TfrmCadastroHistoricoCheque::LayoutPadrao()
{
    rpt::ReportDef d;
    d.name = QStringLiteral("Historico");
    d.caption = QStringLiteral("Histórico de Cheques");
    d.page.orientation = rpt::Orientation::Landscape;
    d.page.margins(10, 10, 10, 10);
    d.datasets << rpt::DatasetDecl{Linhas, Campos} << rpt::DatasetDecl{Empresa, {QStringLiteral("FANTASIA")}};
    const double w = d.page.printableWidth();   // 277
    // One table places both the titles and the detail fields, so they stay aligned. Each x leaves
    // a gap after the column before it, and the last column ends at 225 + 52 = 277, the full
    // printable width.
    struct Col { const char *titulo; const char *expr; double x, largura; rpt::Align a; };
    const Col cols[] = {
        {"Vencto", "DATA_VENCIMENTO", 0, 20, rpt::Align::Left},
        {"Sacado", "NOM_CLIENTE", 21, 70, rpt::Align::Left},
        {"Banco", "NUM_BANCO", 92, 13, rpt::Align::Center},
        {"Agência", "NUM_AGENCIA", 106, 16, rpt::Align::Left},
        {"Nr. Cheque", "NUM_DOCUMENTO", 123, 24, rpt::Align::Left},
        // as wide as the widest amount, 99.999.999.999.999,00
        {"Valor", "FORMATFLOAT('#,##0.00', VALOR_CHEQUE)", 148, 34, rpt::Align::Right},
        {"Dt. Deposito", "DATA_BAIXA", 186, 22, rpt::Align::Left},
        {"Baixado", "BAIXADO", 209, 15, rpt::Align::Center},
        {"Doc. Cliente", "DOC_CLIENTE", 225, 52, rpt::Align::Left},
    };
    rpt::Band &cab = d.addPageHeader(QStringLiteral("Cabecalho"), 22);
    cab.addText(QStringLiteral("Histórico de Cheques"), 50, 0, w - 100, 7).bold().size(14).center();
    cab.addField(Empresa + QStringLiteral(".FANTASIA"), 0, 8, 180, 5).bold();
    cab.addMemo(QStringLiteral("Data : [DATE]"), w - 50, 0, 50, 5).right();
    cab.addMemo(QStringLiteral("Pagina : [PAGE]"), w - 50, 5, 50, 5).right();
    for (const Col &c : cols)
        cab.addText(QString::fromUtf8(c.titulo), c.x, 16, c.largura, 5).bold().aligned(c.a);
    cab.addLine(0, 21.5, w, 0);
    rpt::Block &b = d.addBlock(QStringLiteral("Historico"), Linhas);
    rpt::Band &det = b.addDetail(QStringLiteral("Detalhe"), 5);
    // Expressions are plain ASCII, so Latin-1 is enough here; the titles hold accents and go
    // through fromUtf8.
    for (const Col &c : cols)
        det.addField(QLatin1String(c.expr), c.x, 0, c.largura, 5).aligned(c.a).size(9);
    rpt::Band &rod = b.addFooter(QStringLiteral("Rodape"), 8);
    rod.addLine(0, 0.5, w, 0);
    rod.addMemo(QStringLiteral("Quant.: [COUNT()]"), 0, 2, 60, 5).bold();
    rod.addText(QStringLiteral("Total Geral :"), 108, 2, 36, 5).bold().right();
    // The total ends at 145 + 37 = 182, the same right edge as the Valor column (148 + 34), so the
    // sum lines up under the amounts.
    rod.addField(QStringLiteral("FORMATFLOAT('#,##0.00', SUM(VALOR_CHEQUE))"), 145, 2, 37, 5).bold().right();
    return d;
}

rpt::Report TfrmCadastroHistoricoCheque::MontaRelatorio()
{
    rpt::Report r(Documentos::CarregaModelo(ArquivoModelo(), LayoutPadrao()));
    r.setData(Linhas, rpt::DataSet::fromChannel(*m_historico));
    r.setData(Empresa, rpt::DataSet::fromQuery(Dados->Conexao, QStringLiteral("Select FANTASIA from EMPRESA")));
    return r;
}

void TfrmCadastroHistoricoCheque::btbtnImprimeClick()
{
    if (!m_historico->isActive() || m_historico->isEmpty())
        return;
    // Building the report reads the template and queries EMPRESA, so it sits inside the try with
    // the preview; a failure in either ends in a message and the dialog stays open.
    try {
        rpt::Report r = MontaRelatorio();
        r.preview();
    } catch (const std::exception &e) {
        dlg::Stop(QString::fromUtf8(e.what()));
    }
}

void TfrmCadastroHistoricoCheque::EditarRelatrio1Click()
{
    // The menu action is added for administrators only, but this slot is public, so the right is
    // checked again here.
    if (!acesso::UsuarioAdministrador())
        return;
    Documentos::InstalaModelo(ArquivoModelo());
    // Before the first search the channel is not active, so an empty dataset carrying the names in
    // Campos stands in for the rows.
    const rpt::DataSet linhas = m_historico->isActive() ? rpt::DataSet::fromChannel(*m_historico) : rpt::DataSet(Campos);
    const rpt::DataSet empresa = rpt::DataSet::fromQuery(Dados->Conexao, QStringLiteral("Select FANTASIA from EMPRESA"));
    // Both datasets are captured by value, so the callback works on its own copies and not on the
    // locals of this method.
    rpt::editTemplate(ArquivoModelo(), LayoutPadrao(), [linhas, empresa](rpt::Report &r) {
        r.setData(Linhas, linhas);
        r.setData(Empresa, empresa);
    }, this);
}

void TfrmCadastroHistoricoCheque::btbtnFecharClick() { close(); }
