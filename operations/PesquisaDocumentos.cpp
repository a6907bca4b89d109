/*
 * Runs a search dialog over a list of documents and leaves the chosen NUM_BORDERO in Retorno,
 * empty when none was chosen. Configura must come first, since it stores the boxes, list and model
 * that the other methods use. Showing the dialog runs FormShow, which resets the search and calls
 * Consulta to load the list; searches and clicks then move the current row. The grid's current row
 * and the list's record position are separate, and IrPara sets both, followed by LinhaMudou.
 */
#include "operations/PesquisaDocumentos.h"

#include "kernel/Locale.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/sql/Channel.h"
#include "platform/widgets/TMaskEdit.h"

#include <QComboBox>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QPushButton>
#include <QTableView>

namespace {

// By the list's first three columns: number, client's name, date (newest first).
const QString kOrdens[3] = {QStringLiteral(" ORDER BY NUM_BORDERO"), QStringLiteral(" ORDER BY Nom_Cli"),
                            QStringLiteral(" ORDER BY DATA_BORDERO DESC")};
const QString kMascaraData = QStringLiteral("99\\/99\\/9999;1;");

} // namespace

PesquisaDocumentos::PesquisaDocumentos(QWidget *owner) : QDialog(owner) {}

// Call it once per dialog, because a second call would connect the signals again and run each
// handler twice.
void PesquisaDocumentos::Configura(const Caixas &caixas, sql::Channel *lista, sql::ChannelModel *modelo,
                                   const QString &select, const QList<int> &larguras)
{
    m_caixas = caixas;
    m_lista = lista;
    m_modelo = modelo;
    m_select = select;
    QTableView *grade = caixas.lista;
    // Comes before the column widths, which need the model's columns, and before the
    // selectionModel connection below, since setModel gives the view a new selection model.
    grade->setModel(modelo);
    grade->verticalHeader()->setVisible(false);
    grade->verticalHeader()->setDefaultSectionSize(22);
    grade->horizontalHeader()->setStretchLastSection(true);
    grade->horizontalHeader()->setSectionsClickable(true);
    grade->setWordWrap(false);
    for (int c = 0; c < larguras.size(); ++c)
        grade->setColumnWidth(c, larguras[c]);

    connect(caixas.pesquisar, &QPushButton::clicked, this, &PesquisaDocumentos::btbtnPesquisarClick);
    connect(caixas.selecionar, &QPushButton::clicked, this, &PesquisaDocumentos::btbtnSelecionarClick);
    connect(caixas.fechar, &QPushButton::clicked, this, &PesquisaDocumentos::btbtnFecharClick);
    // The activated signal comes only from a choice by the user, so the setCurrentIndex calls in
    // FormShow and TituloClick do not run this handler; they set the edit mask themselves.
    connect(caixas.campo, &QComboBox::activated, this, &PesquisaDocumentos::cmbbxCampoChange);
    connect(caixas.texto, &QLineEdit::textEdited, this, &PesquisaDocumentos::edtTextoPesquisaChange);
    connect(grade, &QAbstractItemView::doubleClicked, this, &PesquisaDocumentos::btbtnSelecionarClick);
    connect(grade->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex &atual) {
        m_modelo->setCurrentRowFromView(atual);
        LinhaMudou();
    });
    caixas.texto->installEventFilter(this);
}

// When Resposta already has an answer, the dialog is not shown and no query runs. An empty answer
// counts as Rejected.
int PesquisaDocumentos::exec()
{
    if (const std::optional<QString> r = Resposta()) {
        Retorno = *r;
        return Retorno.isEmpty() ? QDialog::Rejected : QDialog::Accepted;
    }
    return QDialog::exec();
}

void PesquisaDocumentos::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    // A spontaneous show event comes from the window system, for example on restoring a minimized
    // window; skipping it keeps the user's search and row. The error is caught here because an
    // exception must not leave a Qt event handler.
    if (!e->spontaneous()) {
        try {
            FormShow();
        } catch (const sql::Error &err) {
            dlg::Stop(err.text(), dlg::defaultCaption());
        }
    }
}

// Retorno is cleared first so that an earlier choice cannot survive into this showing. The field
// box is filled from the model's headers, so its positions match the columns and the cases in
// btbtnPesquisarClick.
void PesquisaDocumentos::FormShow()
{
    Retorno.clear();
    m_caixas.campo->clear();
    for (int c = 0; c < m_modelo->columnCount(); ++c)
        m_caixas.campo->addItem(m_modelo->headerData(c, Qt::Horizontal).toString());
    m_caixas.campo->setCurrentIndex(2);
    m_caixas.texto->setEditMask(QString());
    m_caixas.texto->setFocus();
    m_ordem = kOrdens[2];
    Consulta();
}

// The order clause is appended to m_select, which therefore must not end with an ORDER BY of its
// own. Parametros runs after the command text is set and before the list is opened.
void PesquisaDocumentos::Consulta()
{
    m_lista->close();
    m_lista->setCommandText(m_select + m_ordem);
    Parametros(*m_lista);
    m_lista->open();
    m_modelo->reload();
    if (m_lista->recordCount() > 0)
        IrPara(0);
    else
        LinhaMudou();
}

int PesquisaDocumentos::LinhaAtual() const
{
    const QModelIndex i = m_caixas.lista->currentIndex();
    return i.isValid() ? i.row() : -1;
}

// Changing the current index already runs the slot connected in Configura, so LinhaMudou can run
// twice for one move. The direct call covers the case where the row was already current and no
// signal comes.
void PesquisaDocumentos::IrPara(int linha)
{
    const QModelIndex i = m_modelo->index(linha, 0);
    m_caixas.lista->setCurrentIndex(i);
    m_caixas.lista->scrollTo(i);
    m_lista->setRecNo(linha);
    LinhaMudou();
}

// Searches the field chosen in the box, and text that does not fit it, such as letters for a
// number, counts as not found. The record position is saved beforehand and put back on failure, so
// the list stays in step with the grid's row.
void PesquisaDocumentos::btbtnPesquisarClick()
{
    const QString texto = m_caixas.texto->text().trimmed();
    const int antes = m_lista->recNo();
    bool achou = false;
    switch (m_caixas.campo->currentIndex()) {
    case 0: {
        bool ok = false;
        const int n = texto.toInt(&ok);
        achou = ok && m_lista->locate(QStringLiteral("NUM_BORDERO"), n);
        break;
    }
    case 1:
        achou = !texto.isEmpty() && m_lista->locate(QStringLiteral("NOM_CLI"), texto, true, true);
        break;
    case 2: {
        const QDate d = Locale::StrToDate(texto);
        achou = d.isValid() && m_lista->locate(QStringLiteral("DATA_BORDERO"), d);
        break;
    }
    default:
        break;
    }
    if (achou)
        IrPara(m_lista->recNo());
    else if (antes >= 0)
        m_lista->setRecNo(antes);
    m_caixas.texto->setFocus();
}

// Only the name field searches at each keystroke; a number or date typed halfway would not be a
// useful value to look for.
void PesquisaDocumentos::edtTextoPesquisaChange()
{
    if (m_caixas.campo->currentIndex() == 1)
        btbtnPesquisarClick();
}

void PesquisaDocumentos::cmbbxCampoChange()
{
    m_caixas.texto->setEditMask(m_caixas.campo->currentIndex() == 2 ? kMascaraData : QString());
    m_caixas.texto->setFocus();
}

// A column outside 0 to 2 keeps the present order and only runs the query again. For the first
// three, the search field follows the column, so clicking column 1 sorts by name and searches
// names.
void PesquisaDocumentos::TituloClick(int coluna)
{
    if (coluna >= 0 && coluna < 3) {
        m_ordem = kOrdens[coluna];
        m_caixas.campo->setCurrentIndex(coluna);
        m_caixas.texto->setEditMask(coluna == 2 ? kMascaraData : QString());
    }
    Consulta();
    m_caixas.texto->setFocus();
}

// Also runs on a double click in the grid. The dialog is accepted even without a row, so the
// caller must check Retorno for an empty value and not rely on the result code alone.
void PesquisaDocumentos::btbtnSelecionarClick()
{
    const int linha = LinhaAtual();
    if (linha >= 0 && linha < m_lista->recordCount())
        Retorno = m_lista->valueAt(linha, m_lista->fieldIndex(QStringLiteral("NUM_BORDERO"))).toString();
    else
        Retorno.clear();
    accept();
}

void PesquisaDocumentos::btbtnFecharClick()
{
    Retorno.clear();
    reject();
}

void PesquisaDocumentos::keyPressEvent(QKeyEvent *e)
{
    // Escape moves the focus back one box. Passing it on to QDialog would close the dialog.
    if (e->key() == Qt::Key_Escape) {
        focusPreviousChild();
        e->accept();
        return;
    }
    QDialog::keyPressEvent(e);
}

bool PesquisaDocumentos::eventFilter(QObject *obj, QEvent *e)
{
    // Enter in the text box searches (and does not press the default button).
    if (obj == m_caixas.texto && e->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(e);
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            btbtnPesquisarClick();
            return true;
        }
    }
    return QDialog::eventFilter(obj, e);
}
