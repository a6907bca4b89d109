/*
 * Shows the movements of a bank account in a grid and keeps the debit, credit and balance boxes in
 * step with the rows listed. GeraMovimento reads the input boxes, queries through a FiltroExtrato
 * and remembers that filter once the query succeeds. Recarrega repeats the remembered filter after
 * the entry form closes, and printing uses it too, so neither depends on what the boxes hold by
 * then. The D/C filter and the sort column live in members that the buttons and title clicks set
 * before they call GeraMovimento. Database work runs inside dlg::Protegido, with a flag where the
 * next step depends on success.
 */
#include "operations/untControleMovimentoBancario.h"

#include "ui_untControleMovimentoBancario.h"

#include "kernel/Locale.h"
#include "core/Telas.h"
#include "core/untDados.h"
#include "operations/untLancamentoCheque.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/sql/Sql.h"
#include "platform/widgets/EnterAsTabFilter.h"
#include "platform/widgets/TMaskEdit.h"
#include "reports/untReportExtratoBancario.h"
#include "platform/widgets/LarguraColunas.h"

#include <QKeyEvent>
#include <QAbstractTableModel>
#include <QAction>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>

TfrmControleMovimentoBancario *frmControleMovimentoBancario = nullptr;

namespace {
const QString kDadosIncorretos = QStringLiteral("Informe os dados corretamente! Tecle <ENTER>.");
} // namespace

// The list of movements: the six columns of the statement, odd rows on light blue.
class MovimentoModelo : public QAbstractTableModel {
public:
    using QAbstractTableModel::QAbstractTableModel;

    QList<LinhaMovimento> linhas;

    // Replaces the whole list inside a model reset, which makes the view drop its current index.
    // Callers that want a row selected must set it again afterwards.
    void troca(QList<LinhaMovimento> novas)
    {
        beginResetModel();
        linhas = std::move(novas);
        endResetModel();
    }
    // r must be an existing row: neither beginRemoveRows nor removeAt checks it here, so the
    // caller does. The begin/end pair lets the view keep its state for the remaining rows.
    void remove(int r)
    {
        beginRemoveRows({}, r, r);
        linhas.removeAt(r);
        endRemoveRows();
    }

    // A valid parent means a child of a cell, and a flat table has none, so both counts answer 0
    // for it.
    int rowCount(const QModelIndex &p = {}) const override { return p.isValid() ? 0 : int(linhas.size()); }
    int columnCount(const QModelIndex &p = {}) const override { return p.isValid() ? 0 : 6; }

    QVariant headerData(int s, Qt::Orientation o, int role) const override
    {
        // The titles, the switch in data() and the count of six must keep the same column order.
        // Title clicks also use this column number to index ColunasOrdemExtrato().
        static const char *const titulos[] = {"Data Emissão", "Documento", "Histórico", "Data Compensado", "D/C", "Valor"};
        if (o == Qt::Horizontal && role == Qt::DisplayRole && s >= 0 && s < 6)
            return QString::fromUtf8(titulos[s]);
        return QAbstractTableModel::headerData(s, o, role);
    }

    QVariant data(const QModelIndex &i, int role) const override
    {
        // The row is checked against the list because an index may outlive the rows it was made
        // for.
        if (!i.isValid() || i.row() >= linhas.size())
            return {};
        const LinhaMovimento &l = linhas.at(i.row());
        switch (role) {
        case Qt::BackgroundRole:
            // Rows count from 0 here, so the first line shown is row 0 and blue, the second is row
            // 1 and white.
            return i.row() % 2 == 0 ? QColor(166, 202, 240) : QColor(Qt::white);
        case Qt::ForegroundRole:
            // The text colour is fixed along with the background, so a dark palette cannot put
            // light text on these light rows.
            return QColor(Qt::black);
        case Qt::TextAlignmentRole:
            if (i.column() == 4)
                return int(Qt::AlignCenter);
            return int((i.column() == 5 ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
        case Qt::DisplayRole:
            switch (i.column()) {
            case 0: return Locale::DateToStr(l.DATA_EMISSAO);
            case 1: return l.NUM_DOC;
            case 2: return l.HISTORICO;
            case 3: return Locale::DateToStr(l.DATA_COMPENSADO);
            case 4: return l.DC;
            case 5: return Locale::FormatCurrency(l.VALOR.toDouble());
            }
            return {};
        default:
            return {};
        }
    }
};

TfrmControleMovimentoBancario::TfrmControleMovimentoBancario(QWidget *owner)
    : QDialog(owner), ui(new Ui::TfrmControleMovimentoBancario)
{
    ui->setupUi(this);
    setObjectName(QStringLiteral("frmControleMovimentoBancario"));
    m_modelo = new MovimentoModelo(this);
    ui->dbgrdDados->setModel(m_modelo);
    ui->dbgrdDados->horizontalHeader()->setSectionsClickable(true);
    ui->dbgrdDados->horizontalHeader()->setStretchLastSection(true);
    ui->dbgrdDados->setColumnWidth(2, 240);
    ui->dbgrdDados->setColumnWidth(3, 130);
    ui->dbgrdDados->setColumnWidth(4, 50);
    LarguraColunas::Acompanha(ui->dbgrdDados);
    ui->dbgrdDados->verticalHeader()->hide();

    auto *contaTexto = new TMaskEdit(ui->cmbbxConta);
    contaTexto->setUpperCase(true);
    // The combo box takes ownership of the line edit, so it is not deleted by hand.
    ui->cmbbxConta->setLineEdit(contaTexto);

    m_menu = new QMenu(this);
    QAction *excluir = m_menu->addAction(QStringLiteral("Excluir Lançamento"));
    excluir->setObjectName(QStringLiteral("ExcluirLanamento1"));
    connect(excluir, &QAction::triggered, this, &TfrmControleMovimentoBancario::ExcluirLanamento1Click);
    // The signal carries a point in viewport coordinates, hence the mapping through viewport() and
    // not through the grid itself, whose origin includes the header.
    connect(ui->dbgrdDados, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &p) { m_menu->popup(ui->dbgrdDados->viewport()->mapToGlobal(p)); });

    connect(ui->btbtnGerar, &QPushButton::clicked, this, &TfrmControleMovimentoBancario::btbtnGerarClick);
    connect(ui->btbtnDevolvido, &QPushButton::clicked, this, &TfrmControleMovimentoBancario::btbtnDevolvidoClick);
    connect(ui->btbtnRecebido, &QPushButton::clicked, this, &TfrmControleMovimentoBancario::btbtnRecebidoClick);
    connect(ui->btbtnTodos, &QPushButton::clicked, this, &TfrmControleMovimentoBancario::btbtnTodosClick);
    connect(ui->btbtnImprimir, &QPushButton::clicked, this, &TfrmControleMovimentoBancario::btbtnImprimirClick);
    connect(ui->btbtnLancamento, &QPushButton::clicked, this, &TfrmControleMovimentoBancario::btbtnLancamentoClick);
    connect(ui->btbtnFechar, &QPushButton::clicked, this, &TfrmControleMovimentoBancario::btbtnFecharClick);
    connect(ui->dbgrdDados->horizontalHeader(), &QHeaderView::sectionClicked, this,
            &TfrmControleMovimentoBancario::dbgrdDadosTitleClick);
    connect(ui->dbgrdDados, &QAbstractItemView::doubleClicked, this,
            [this](const QModelIndex &) { dbgrdDadosDblClick(); });

    EnterAsTabFilter::install(this);
}

TfrmControleMovimentoBancario::~TfrmControleMovimentoBancario()
{
    // The global pointer is cleared only if it still refers to this form, so destroying one
    // instance does not wipe out the pointer to another.
    if (frmControleMovimentoBancario == this)
        frmControleMovimentoBancario = nullptr;
}

const QList<LinhaMovimento> &TfrmControleMovimentoBancario::Linhas() const
{
    return m_modelo->linhas;
}

void TfrmControleMovimentoBancario::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    // showEvent comes again each time the form is hidden and shown. The flag limits FormShow to
    // the first time, so the chosen account, filter and order survive a later show.
    if (!m_mostrado) {
        m_mostrado = true;
        FormShow();
    }
}

void TfrmControleMovimentoBancario::FormShow()
{
    dlg::Protegido([this] {
        ui->cmbbxConta->clear();
        for (const ContaDeposito &c : ContasDeposito(Dados->Conexao))
            ui->cmbbxConta->addItem(c.Item());
        // Index -1 leaves the combo without a selection when no account was read. GeraMovimento
        // then refuses to run if ContaDoItem finds no account in the text.
        ui->cmbbxConta->setCurrentIndex(ui->cmbbxConta->count() > 0 ? 0 : -1);
    });
    m_dc.clear();
    m_ordem = QStringLiteral("DATA_EMISSAO");
    ui->dtedtDataInicial->setFocus(Qt::OtherFocusReason);
    ui->dtedtDataInicial->setCursorPosition(0);
}

void TfrmControleMovimentoBancario::mostraTotais()
{
    ui->crrncedtDebito->setValue(m_totais.Debito.toDouble());
    ui->crrncedtCredito->setValue(m_totais.Credito.toDouble());
    ui->crrncedtSaldoAtual->setValue(m_totais.Saldo().toDouble());
}

bool TfrmControleMovimentoBancario::GeraMovimento()
{
    // Totals go to zero before the checks, so a refused request does not leave the sums of an
    // earlier reading on display.
    m_totais = {};
    mostraTotais();
    const QDate ini = ui->dtedtDataInicial->date();
    const QDate fim = ui->dtedtDataFinal->date();
    const QString conta = ContaDoItem(ui->cmbbxConta->currentText());
    if (!ini.isValid() || !fim.isValid() || conta.isEmpty()) {
        dlg::ShowMessage(kDadosIncorretos);
        ui->dtedtDataInicial->setFocus(Qt::OtherFocusReason);
        ui->dtedtDataInicial->setCursorPosition(0);
        return false;
    }
    FiltroExtrato f;
    f.DataInicial = ini;
    f.DataFinal = fim;
    f.PorCompensado = ui->rdbtnCompensado->isChecked();
    f.Conta = conta;
    f.DC = m_dc;
    f.Ordem = m_ordem;
    // ok turns true only after the query has returned and its rows are in the model. It is how the
    // code after Protegido tells success from a failure dealt with inside it.
    bool ok = false;
    dlg::Protegido([&] {
        m_modelo->troca(ConsultaMovimento(Dados->Conexao, f));
        ok = true;
    });
    if (!ok)
        return false;
    m_gerado = true;
    // The filter and the two date texts are kept only after a successful reading, so they describe
    // the list on screen. Recarrega and the printed statement rely on that.
    m_filtro = f;
    m_textoInicial = ui->dtedtDataInicial->text();
    m_textoFinal = ui->dtedtDataFinal->text();
    // The sums come from the rows just listed, not from a separate query, so they follow the D/C
    // filter too.
    m_totais = SomaMovimento(m_modelo->linhas);
    mostraTotais();
    if (!m_modelo->linhas.isEmpty())
        ui->dbgrdDados->setCurrentIndex(m_modelo->index(0, 0));
    return true;
}

void TfrmControleMovimentoBancario::Recarrega()
{
    // Until a first reading succeeds there is no filter to repeat, so a new entry made before that
    // leaves the list empty.
    if (!m_gerado)
        return;
    dlg::Protegido([this] {
        // The current row is taken before troca, because the model reset clears it.
        const int atual = linhaAtual();
        m_modelo->troca(ConsultaMovimento(Dados->Conexao, m_filtro));
        m_totais = SomaMovimento(m_modelo->linhas);
        mostraTotais();
        if (!m_modelo->linhas.isEmpty())
            ui->dbgrdDados->setCurrentIndex(m_modelo->index(qBound(0, atual, int(m_modelo->linhas.size()) - 1), 0));
    });
}

int TfrmControleMovimentoBancario::linhaAtual() const
{
    const QModelIndex i = ui->dbgrdDados->currentIndex();
    return i.isValid() ? i.row() : -1;
}

void TfrmControleMovimentoBancario::btbtnGerarClick()
{
    GeraMovimento();
}

void TfrmControleMovimentoBancario::btbtnDevolvidoClick()
{
    // The letter stays in m_dc after this reading, so Gerar and the title clicks keep filtering by
    // it until another filter button changes it.
    m_dc = QStringLiteral("D");
    GeraMovimento();
}

void TfrmControleMovimentoBancario::btbtnRecebidoClick()
{
    m_dc = QStringLiteral("C");
    GeraMovimento();
}

void TfrmControleMovimentoBancario::btbtnTodosClick()
{
    m_dc.clear();
    GeraMovimento();
}

void TfrmControleMovimentoBancario::dbgrdDadosTitleClick(int coluna)
{
    const QStringList &colunas = ColunasOrdemExtrato();
    if (coluna < 0 || coluna >= colunas.size())
        return;
    // The order is stored as a column name for the query, so sorting is a new reading and not a
    // rearrangement of the rows in memory. It also applies to later readings.
    m_ordem = colunas.at(coluna);
    GeraMovimento();
}

void TfrmControleMovimentoBancario::dbgrdDadosDblClick()
{
    const int r = linhaAtual();
    if (r < 0 || r >= m_modelo->linhas.size())
        return;
    // The ID is copied out because the row it came from can be replaced by the time it is used.
    const int id = m_modelo->linhas.at(r).ID;
    dlg::Protegido([&] {
        ExecutaModal<TfrmLancamentoCheque>(
            this, [id](TfrmLancamentoCheque &f) { return f.ExibeRegistroId(QStringLiteral("Alterar"), id); },
            &frmLancamentoCheque);
    });
    // Runs whatever the outcome of the form, since the list is cheap to repeat and the form's
    // result is not looked at here.
    Recarrega();
}

void TfrmControleMovimentoBancario::btbtnLancamentoClick()
{
    dlg::Protegido([this] {
        ExecutaModal<TfrmLancamentoCheque>(
            this,
            [](TfrmLancamentoCheque &f) {
                return f.ExibeRegistro(QStringLiteral("Incluir"), QStringLiteral("-"), QStringLiteral("-"));
            },
            &frmLancamentoCheque);
    });
    Recarrega();
}

void TfrmControleMovimentoBancario::ExcluirLanamento1Click()
{
    const int r = linhaAtual();
    if (r < 0 || r >= m_modelo->linhas.size())
        return;
    // No is the button passed to the question, and nothing is deleted unless Confirm returns true.
    if (!dlg::Confirm(QStringLiteral("Tem certeza que deseja excluir o lançamento selecionado?"), dlg::Button::No))
        return;
    const int id = m_modelo->linhas.at(r).ID;
    bool ok = false;
    // A movement another workstation removed first is gone all the same.
    dlg::Protegido([&] {
        ExcluiMovimento(Dados->Conexao, id);
        ok = true;
    });
    if (!ok)
        return;
    // The row leaves the grid only after the database deletion went through. The list is not read
    // again: the totals are summed from the rows left.
    m_modelo->remove(r);
    m_totais = SomaMovimento(m_modelo->linhas);
    mostraTotais();
    if (!m_modelo->linhas.isEmpty())
        ui->dbgrdDados->setCurrentIndex(m_modelo->index(qMin(r, int(m_modelo->linhas.size()) - 1), 0));
}

void TfrmControleMovimentoBancario::btbtnImprimirClick()
{
    if (m_modelo->linhas.isEmpty())
        return;
    dlg::Protegido([this] {
        ExecutaLayout(this, frmReportExtratoBancario, [this](TfrmReportExtratoBancario &r) {
            // The texts and filter come from the last reading, so editing the date boxes
            // afterwards does not change the heading of the list being printed.
            r.GeraRelatorio(m_textoInicial, m_textoFinal, m_filtro, m_totais.Credito.toDouble(), m_totais.Debito.toDouble());
        });
    });
}

void TfrmControleMovimentoBancario::btbtnFecharClick()
{
    reject();
}

void TfrmControleMovimentoBancario::keyPressEvent(QKeyEvent *e)
{
    // Esc would throw away what is typed or marked: the screen closes by Fechar only.
    if (e->key() == Qt::Key_Escape) {
        // QDialog would answer Esc with reject(), so the key must not reach it. Accepting the
        // event also stops it from travelling to a parent widget.
        e->accept();
        return;
    }
    QDialog::keyPressEvent(e);
}
