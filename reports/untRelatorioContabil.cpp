/*
 * Lists the operations of a period in a grid where just the invoice number can be typed, stores
 * the typed numbers and prints the list. The form owns the rows in m_linhas; the grid's model
 * works on that same list through a pointer, so a change to the list itself must be followed by
 * recarrega(). Typed numbers stay in memory until GravaNotas() writes them. Showing another
 * period, printing and leaving each first take the number still in its cell through
 * TerminaEdicao() and then deal with unsaved ones, in that order, or the last number would be
 * missed.
 */
#include "reports/untRelatorioContabil.h"

#include "core/untBiblioteca.h"
#include "core/untDados.h"
#include "kernel/Locale.h"
#include "kernel/Paths.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/report/TemplateEditor.h"
#include "platform/widgets/EnterAsTabFilter.h"
#include "platform/widgets/TDateEdit.h"
#include "platform/widgets/TMoneyEdit.h"
#include "reports/RegistraTelasDocumentos.h"
#include "reports/untReport.h"

#include <QAction>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>

TfrmRelatorioContabil *frmRelatorioContabil = nullptr;

namespace {

// The layout, the setData() calls and the period memo in LayoutPadrao(), which spells the name
// out, must agree on this dataset name.
const QString Conjunto = QStringLiteral("frxDBDataset2");
const QString Mascara = QStringLiteral("#,##0.00");

// The invoice-number cell takes what its column holds, as typed.
class DelegadoNota : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // The limit stops extra characters at the keyboard; setData() checks the length again for
    // values that arrive another way.
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &o, const QModelIndex &i) const override
    {
        QWidget *w = QStyledItemDelegate::createEditor(parent, o, i);
        if (auto *e = qobject_cast<QLineEdit *>(w))
            e->setMaxLength(RelatorioContabil::TamanhoNota);
        return w;
    }
    // Esc in the cell goes on to the screen, whose way out takes the number typed.
    bool eventFilter(QObject *o, QEvent *e) override
    {
        // The base filter would answer Esc by closing the editor without committing it, and the
        // number would be gone before reject() could take it.
        if (e->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(e)->key() == Qt::Key_Escape)
            return false;
        return QStyledItemDelegate::eventFilter(o, e);
    }
};

} // namespace

// ---------------------------------------------------------------- grid

QVariant ModeloContabil::data(const QModelIndex &i, int role) const
{
    if (!i.isValid() || i.row() >= rowCount())
        return {};
    const LinhaContabil &l = m_linhas->at(i.row());
    // The bordero number and the amounts, columns 4 to 6, go to the right; date, client and
    // invoice number go to the left.
    if (role == Qt::TextAlignmentRole)
        return int((i.column() >= 4 || i.column() == 0 ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    // EditRole gives the same value as DisplayRole, so the cell's editor opens with the current
    // invoice number in it.
    if (role != Qt::DisplayRole && role != Qt::EditRole)
        return {};
    switch (i.column()) {
    case 0: return l.NUM_BORDERO;
    case 1: return Locale::DateToStr(l.DATA_BORDERO);
    case 2: return l.NOM_CLI;
    case 3: return l.NOTA_FISCAL;
    case 4: return Locale::FormatFloat(QStringLiteral("#,0.00"), l.IOF.toDouble());
    case 5: return Locale::FormatFloat(QStringLiteral("#,0.00"), l.LIQUIDO.toDouble());
    default: return Locale::FormatFloat(QStringLiteral("#,0.00"), l.PREJUIZO.toDouble());
    }
}

QVariant ModeloContabil::headerData(int s, Qt::Orientation o, int role) const
{
    static const char *const titulos[] = {"Nº Bordero", "Data Emissão", "Nome do Cliente", "Nº Nota Fiscal",
                                          "Valor IOF", "Valor Líquido", "Valor Prejuizo"};
    if (o == Qt::Horizontal && role == Qt::DisplayRole && s >= 0 && s < 7)
        return QString::fromUtf8(titulos[s]);
    return QAbstractTableModel::headerData(s, o, role);
}

Qt::ItemFlags ModeloContabil::flags(const QModelIndex &i) const
{
    Qt::ItemFlags f = QAbstractTableModel::flags(i);
    if (i.column() == ColunaNota)
        f |= Qt::ItemIsEditable;
    return f;
}

bool ModeloContabil::setData(const QModelIndex &i, const QVariant &v, int role)
{
    if (role != Qt::EditRole || i.column() != ColunaNota || i.row() >= rowCount())
        return false;
    // The length is measured after the trim: " 123 " is kept as "123", and blanks alone become an
    // empty number, which is accepted. When a check below refuses the text, the row keeps its
    // former number.
    const QString nota = v.toString().trimmed();
    if (nota.size() > RelatorioContabil::TamanhoNota) {
        dlg::ShowMessage(QStringLiteral("O número da nota fiscal tem no máximo %1 caracteres. Tecle <ENTER>.")
                             .arg(RelatorioContabil::TamanhoNota));
        return false;
    }
    const QString invalido = CaractereNaoGravavel(nota);
    if (!invalido.isEmpty()) {
        dlg::ShowMessage(MsgCaractereNaoGravavel.arg(invalido, headerData(ColunaNota, Qt::Horizontal, Qt::DisplayRole).toString()));
        return false;
    }
    (*m_linhas)[i.row()].NOTA_FISCAL = nota;
    // Tells the grid to repaint the cell. Only the row in memory has changed so far; the database
    // is written by GravaNotas().
    emit dataChanged(i, i);
    return true;
}

// ---------------------------------------------------------------- form

TfrmRelatorioContabil::TfrmRelatorioContabil(QWidget *owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("frmRelatorioContabil"));
    setWindowTitle(QStringLiteral("Relatório Contábil"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    resize(860, 560);
    auto *v = new QVBoxLayout(this);

    auto *periodo = new QGroupBox(QStringLiteral("Informe o período desejado (Data Emissão)"), this);
    auto *hp = new QHBoxLayout(periodo);
    mskedtDataIni = new TDateEdit(periodo);
    mskedtDataIni->setObjectName(QStringLiteral("mskedtDataIni"));
    mskedtDataFim = new TDateEdit(periodo);
    mskedtDataFim->setObjectName(QStringLiteral("mskedtDataFim"));
    hp->addWidget(mskedtDataIni);
    hp->addWidget(new QLabel(QStringLiteral("até"), periodo));
    hp->addWidget(mskedtDataFim);
    btbtnExibir = new QPushButton(QStringLiteral("Exibir"), periodo);
    btbtnExibir->setObjectName(QStringLiteral("btbtnExibir"));
    hp->addWidget(btbtnExibir);
    hp->addStretch();
    v->addWidget(periodo);

    dbgrdDados = new QTableView(this);
    dbgrdDados->setObjectName(QStringLiteral("dbgrdDados"));
    m_modelo = new ModeloContabil(&m_linhas, this);
    dbgrdDados->setModel(m_modelo);
    // The view does not take ownership of a delegate, so the grid is made its parent to have it
    // freed.
    dbgrdDados->setItemDelegateForColumn(ModeloContabil::ColunaNota, new DelegadoNota(dbgrdDados));
    // With all triggers on, merely moving to an invoice cell opens its editor; the other columns
    // stay closed because flags() does not mark them editable.
    dbgrdDados->setEditTriggers(QAbstractItemView::AllEditTriggers);
    dbgrdDados->horizontalHeader()->setSectionResizeMode(2, QHeaderView::Stretch);
    dbgrdDados->verticalHeader()->hide();
    // Enter must stay with the cell being typed, so the grid is left out of the Enter handling
    // installed on the form below.
    EnterAsTabFilter::exclude(dbgrdDados);
    v->addWidget(dbgrdDados, 1);

    auto *totais = new QGridLayout;
    // Adds one total: the label in row 0 and its box under it in row 1. The boxes are read-only
    // and take no focus, so Tab passes them by; their values come from MostraTotais().
    auto total = [&](const char *nome, const QString &rotulo, int col) {
        auto *e = new TMoneyEdit(this);
        e->setObjectName(QLatin1String(nome));
        e->setReadOnly(true);
        e->setFocusPolicy(Qt::NoFocus);
        totais->addWidget(new QLabel(rotulo, this), 0, col);
        totais->addWidget(e, 1, col);
        return e;
    };
    crrncedtTotalIof = total("crrncedtTotalIof", QStringLiteral("Total IOF"), 0);
    crrncedtTotalLiquido = total("crrncedtTotalLiquido", QStringLiteral("Total Líquido"), 1);
    crrncedtTotalPrejuizo = total("crrncedtTotalPrejuizo", QStringLiteral("Prejuizo"), 2);
    v->addLayout(totais);

    auto *hb = new QHBoxLayout;
    btbtnImprimir = new QPushButton(QStringLiteral("&Imprimir"), this);
    btbtnImprimir->setObjectName(QStringLiteral("btbtnImprimir"));
    btbtnFechar = new QPushButton(QStringLiteral("&Fechar"), this);
    btbtnFechar->setObjectName(QStringLiteral("btbtnFechar"));
    hb->addWidget(btbtnImprimir);
    hb->addStretch();
    hb->addWidget(btbtnFechar);
    v->addLayout(hb);
    auto *editar = new QAction(QStringLiteral("Editar Relatório"), btbtnImprimir);
    editar->setObjectName(QStringLiteral("EditarRelatorio1"));
    // A right click on the print button offers the button's actions as a menu, which is how the
    // template editor is reached.
    btbtnImprimir->setContextMenuPolicy(Qt::ActionsContextMenu);
    btbtnImprimir->addAction(editar);
    connect(editar, &QAction::triggered, this, &TfrmRelatorioContabil::EditarRelatorioClick);
    connect(btbtnExibir, &QPushButton::clicked, this, &TfrmRelatorioContabil::btbtnExibirClick);
    connect(btbtnImprimir, &QPushButton::clicked, this, &TfrmRelatorioContabil::btbtnImprimirClick);
    connect(btbtnFechar, &QPushButton::clicked, this, &TfrmRelatorioContabil::btbtnFecharClick);
    EnterAsTabFilter::install(this);
    setTabOrder(mskedtDataIni, mskedtDataFim);
    setTabOrder(mskedtDataFim, btbtnExibir);
}

bool TfrmRelatorioContabil::Pendentes() const
{
    for (const LinhaContabil &l : m_linhas)
        if (l.alterada())
            return true;
    return false;
}

void TfrmRelatorioContabil::MostraTotais()
{
    const TotaisContabil t = RelatorioContabil::Totais(m_linhas);
    crrncedtTotalIof->setValue(t.Iof.toDouble());
    crrncedtTotalLiquido->setValue(t.Liquido.toDouble());
    crrncedtTotalPrejuizo->setValue(t.Prejuizo.toDouble());
}

bool TfrmRelatorioContabil::GravaNotas()
{
    // A database error is shown here and turned into false, and the callers then stop before they
    // clear the rows, print them or close the screen.
    try {
        RelatorioContabil::GravaNotas(Dados->Conexao, m_linhas);
        return true;
    } catch (const sql::Error &e) {
        dlg::Stop(QStringLiteral("Os números de nota fiscal não foram gravados.\n\n") + e.text());
        return false;
    }
}

bool TfrmRelatorioContabil::ResolvePendentes(const QString &pergunta)
{
    if (!Pendentes())
        return true;
    // Any answer but Yes gives the typed numbers up. With "100" as NotaOriginal and "105" typed,
    // Yes stores "105" and another answer puts "100" back; the caller goes on in both cases unless
    // storing fails.
    if (dlg::Question(pergunta, dlg::Button::Yes) == dlg::Button::Yes)
        return GravaNotas();
    for (LinhaContabil &l : m_linhas)
        l.NOTA_FISCAL = l.NotaOriginal;
    m_modelo->recarrega();
    return true;
}

// Ends an open cell edit as if the user had left the cell: committing makes the view pass the text
// to ModeloContabil::setData(), and closing then removes the editor. The commit has to come first,
// while the editor still exists, and NoHint keeps the next cell from opening. Without an open
// editor nothing happens. A number that setData() refuses is dropped with its message.
void TfrmRelatorioContabil::TerminaEdicao()
{
    // A number still being typed in its cell goes into the row first.
    QWidget *editor = dbgrdDados->indexWidget(dbgrdDados->currentIndex());
    if (!editor)
        return;
    QAbstractItemDelegate *d = dbgrdDados->itemDelegateForIndex(dbgrdDados->currentIndex());
    emit d->commitData(editor);
    emit d->closeEditor(editor, QAbstractItemDelegate::NoHint);
}

void TfrmRelatorioContabil::btbtnExibirClick()
{
    TerminaEdicao();
    if (!ResolvePendentes(QStringLiteral("Há números de nota fiscal não gravados. Deseja gravá-los antes de exibir "
                                         "o período?")))
        return;
    const QString ini = mskedtDataIni->text(), fim = mskedtDataFim->text();
    // The old rows go before the new dates are checked, so a refused period leaves an empty grid
    // and zeroed-out rows cannot be printed under other dates.
    m_linhas.clear();
    m_modelo->recarrega();
    MostraTotais();
    // The mask characters are removed first, since an empty date box still holds its slashes.
    if (RetiraMascara(ini).trimmed().isEmpty() || RetiraMascara(fim).trimmed().isEmpty()) {
        dlg::ShowMessage(QStringLiteral("Informe o período corretamente! Tecle <ENTER>."));
        mskedtDataIni->setFocus();
        return;
    }
    const QDate di = Locale::StrToDate(ini), df = Locale::StrToDate(fim);
    // The focus goes to the date that failed, and to the start date when both did.
    if (!di.isValid() || !df.isValid()) {
        dlg::ShowMessage(QStringLiteral("Data inválida! Tecle <ENTER>."));
        (di.isValid() ? mskedtDataFim : mskedtDataIni)->setFocus();
        return;
    }
    // The printed heading uses these copies and not the boxes, so dates typed later without
    // pressing Exibir do not end up above the rows of this period.
    m_dataIni = ini;
    m_dataFim = fim;
    m_linhas = RelatorioContabil::Le(Dados->Conexao, di, df);
    m_modelo->recarrega();
    MostraTotais();
    if (!m_linhas.isEmpty()) {
        // Starts on the first invoice cell, which the edit triggers open for typing at once.
        dbgrdDados->setCurrentIndex(m_modelo->index(0, ModeloContabil::ColunaNota));
        dbgrdDados->setFocus();
    }
}

// Printing and the template editor both take the path from here, so they work on the same file.
QString TfrmRelatorioContabil::ArquivoModelo() { return Paths::homeFile(QStringLiteral("Contabil.fr3")); }

rpt::ReportDef TfrmRelatorioContabil::LayoutPadrao()
{
    rpt::ReportDef d;
    d.name = QStringLiteral("Contabil");
    d.caption = QStringLiteral("Relatório Contábil");
    d.page.margins(10, 10, 10, 10);
    // Every field named in the columns, header and footer below must be declared in this list;
    // RAZAO, DATAINI and DATAFIM serve the page header.
    d.datasets << rpt::DatasetDecl{Conjunto,
                                   {QStringLiteral("NUM_BORDERO"), QStringLiteral("DATA_BORDERO"), QStringLiteral("NOTA_FISCAL"),
                                    QStringLiteral("NOM_CLI"), QStringLiteral("LIQUIDO"), QStringLiteral("IOF"),
                                    QStringLiteral("PREJUIZO"), QStringLiteral("RAZAO"), QStringLiteral("DATAINI"),
                                    QStringLiteral("DATAFIM")}};
    const double w = d.page.printableWidth();   // 190
    struct Col { const char *titulo; const char *expr; double x, largura; rpt::Align a; };
    // The amounts take the room of their widest value; the name gives up what is left.
    const double valor = PadraoRelatorio::LarguraValor(QStringLiteral("#,##0.00"), 8, true);
    // The columns are placed from the right edge with gaps of 1. If valor were 25, with w at 190,
    // IOF would start at 113, the net value at 139 and the loss at 165, ending exactly at 190. The
    // invoice number would then run from 91 to 112 and the name from 38 to 90, so wider amounts
    // narrow the name alone.
    const double iof = w - 3 * valor - 2;
    const double liquido = iof + valor + 1;
    const double prejuizo = liquido + valor + 1;
    const Col cols[] = {
        {"Nº Bordero", "NUM_BORDERO", 0, 16, rpt::Align::Right},
        {"Data Emissão", "DATA_BORDERO", 17, 20, rpt::Align::Left},
        {"Nome do Cliente", "NOM_CLI", 38, iof - 22 - 39, rpt::Align::Left},
        {"Nº Nota Fiscal", "NOTA_FISCAL", iof - 22, 21, rpt::Align::Left},
        {"Valor IOF", "FORMATFLOAT('#,##0.00', IOF)", iof, valor, rpt::Align::Right},
        {"Valor Líquido", "FORMATFLOAT('#,##0.00', LIQUIDO)", liquido, valor, rpt::Align::Right},
        {"Prejuizo", "FORMATFLOAT('#,##0.00', PREJUIZO)", prejuizo, valor, rpt::Align::Right},
    };
    rpt::Band &cab = d.addPageHeader(QStringLiteral("Cabecalho"), 24);
    cab.addText(QStringLiteral("Relatório Contábil"), 45, 0, w - 90, 7).bold().size(14).center();
    cab.addField(Conjunto + QStringLiteral(".RAZAO"), 0, 8, 140, 5).bold();
    cab.addMemo(QStringLiteral("Data : [DATE]"), w - 45, 0, 45, 5).right();
    cab.addMemo(QStringLiteral("Pagina : [PAGE]"), w - 45, 5, 45, 5).right();
    cab.addMemo(QStringLiteral("Período : [frxDBDataset2.DATAINI] até [frxDBDataset2.DATAFIM]"), 0, 13, 140, 5);
    // Titles and detail fields are both drawn from cols, so a column moved or added there stays
    // aligned in the two bands.
    for (const Col &c : cols)
        cab.addText(QString::fromUtf8(c.titulo), c.x, 18.5, c.largura, 5).bold().aligned(c.a).size(8);
    cab.addLine(0, 23.5, w, 0);
    rpt::Block &b = d.addBlock(QStringLiteral("Operacoes"), Conjunto);
    rpt::Band &det = b.addDetail(QStringLiteral("Detalhe"), 5);
    for (const Col &c : cols)
        det.addField(QLatin1String(c.expr), c.x, 0, c.largura, 5).aligned(c.a).size(8);
    rpt::Band &rod = b.addFooter(QStringLiteral("Rodape"), 8);
    rod.addLine(0, 0.5, w, 0);
    rod.addMemo(QStringLiteral("Quant.: [COUNT()]"), 0, 2, 40, 5).bold();
    // The label ends 1 before the IOF column, and the three sums reuse the columns' positions to
    // stand under their amounts.
    rod.addText(QStringLiteral("Total Geral :"), iof - 35, 2, 34, 5).bold().right();
    rod.addField(QStringLiteral("FORMATFLOAT('#,##0.00', SUM(IOF))"), iof, 2, valor, 5).bold().right().size(8);
    rod.addField(QStringLiteral("FORMATFLOAT('#,##0.00', SUM(LIQUIDO))"), liquido, 2, valor, 5).bold().right().size(8);
    rod.addField(QStringLiteral("FORMATFLOAT('#,##0.00', SUM(PREJUIZO))"), prejuizo, 2, valor, 5).bold().right().size(8);
    return d;
}

void TfrmRelatorioContabil::btbtnImprimirClick()
{
    // Without rows there is nothing to print and no cell to finish, so the button does nothing.
    if (m_linhas.isEmpty())
        return;
    TerminaEdicao();
    // Numbers are stored without a question before printing, and a failed store cancels it, so the
    // paper does not show numbers the table lacks.
    if (Pendentes() && !GravaNotas())
        return;
    try {
        rpt::Report r(Documentos::CarregaModelo(ArquivoModelo(), LayoutPadrao()));
        r.setData(Conjunto, RelatorioContabil::Conjunto(m_linhas, m_dataIni, m_dataFim));
        r.preview();
    } catch (const std::exception &e) {
        dlg::Stop(QString::fromUtf8(e.what()));
    }
}

void TfrmRelatorioContabil::EditarRelatorioClick()
{
    // Comes before editTemplate(), which opens the same path.
    Documentos::InstalaModelo(ArquivoModelo());
    // The lambda holds its own copy of the data, built from the rows in memory, so the editor's
    // previews do not depend on m_linhas. Numbers not yet stored are included.
    const rpt::DataSet dados = RelatorioContabil::Conjunto(m_linhas, m_dataIni, m_dataFim);
    rpt::editTemplate(ArquivoModelo(), LayoutPadrao(), [dados](rpt::Report &r) { r.setData(Conjunto, dados); }, this);
}

// close() on a visible QDialog ends in reject(), where unsaved numbers are handled.
void TfrmRelatorioContabil::btbtnFecharClick() { close(); }

// Every way out (Fechar, Alt+F, Esc, the close box) comes here: the number being typed is taken,
// then the unsaved numbers are stored or given up after the question.
void TfrmRelatorioContabil::reject()
{
    TerminaEdicao();
    if (!ResolvePendentes(QStringLiteral("Há números de nota fiscal não gravados. Deseja gravá-los antes de sair?")))
        return;
    // Only this call closes the screen. When it is skipped after a failed store, the window stays
    // open, even if the close box was used.
    QDialog::reject();
}
