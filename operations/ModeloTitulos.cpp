/*
 * Keeps a list of titles and a parallel list of marks, and serves both to a grid as cells, headers
 * and check states. A screen fills the model through define, then changes it row by row, and each
 * change signals the attached views so that they stay in step. Free functions around it configure
 * the grid, locate a title from typed text, fill and read the account box, read the period and
 * format batch failures. Refusals and failures come back as return values or text.
 */
#include "operations/ModeloTitulos.h"

#include "kernel/Locale.h"
#include "core/untDados.h"
#include "operations/MovimentoBancario.h"
#include "platform/widgets/TDateEdit.h"
#include "platform/widgets/LarguraColunas.h"

#include <QComboBox>
#include <QHeaderView>
#include <QTableView>
#include <limits>

// The columns are fixed from here on; only the rows and marks change later, so no column signals
// are needed.
ModeloTitulos::ModeloTitulos(QList<Coluna> colunas, QObject *parent)
    : QAbstractTableModel(parent), m_colunas(std::move(colunas))
{
}

// Replaces titles and marks together, because every row must have a mark at the same index. The
// assignments sit between the begin and end of a model reset, so a view forgets its current row
// and selection; the caller has to set them again.
void ModeloTitulos::define(const QList<Titulo> &titulos, bool marcados)
{
    beginResetModel();
    m_titulos = titulos;
    m_marcas = QList<bool>(titulos.size(), marcados);
    endResetModel();
}

// Takes the row out of both lists so that later rows keep their own marks. Later rows move up by
// one: after removing row 1 of three, the old row 2 is row 1, so a caller removing several rows
// should go from the last to the first. An index out of range is ignored.
void ModeloTitulos::remove(int linha)
{
    if (linha < 0 || linha >= m_titulos.size())
        return;
    beginRemoveRows({}, linha, linha);
    m_titulos.removeAt(linha);
    m_marcas.removeAt(linha);
    endRemoveRows();
}

// The row stays in place, so the view keeps its selection; the signal spans all columns because
// any field may have changed.
void ModeloTitulos::substitui(int linha, const Titulo &t)
{
    if (linha < 0 || linha >= m_titulos.size())
        return;
    m_titulos[linha] = t;
    emit dataChanged(index(linha, 0), index(linha, columnCount() - 1));
}

// The mark is stored even when the model has no mark column; in that case there is no cell to
// repaint and no signal is sent.
void ModeloTitulos::marca(int linha, bool sim)
{
    if (linha < 0 || linha >= m_marcas.size())
        return;
    m_marcas[linha] = sim;
    const int c = colunaMarca();
    if (c >= 0)
        emit dataChanged(index(linha, c), index(linha, c));
}

// Returns copies in list order, so the result stays usable while rows are being removed from the
// model.
QList<Titulo> ModeloTitulos::marcados() const
{
    QList<Titulo> r;
    for (int i = 0; i < m_titulos.size(); ++i)
        if (m_marcas.at(i))
            r.append(m_titulos.at(i));
    return r;
}

int ModeloTitulos::colunaMarca() const
{
    for (int i = 0; i < m_colunas.size(); ++i)
        if (m_colunas.at(i).campo == QLatin1String("BAIXAR"))
            return i;
    return -1;
}

namespace { bool aDireita(const QString &campo); }

// Scales the laid-out widths to the grid's font but never shrinks them. With an average character
// of 11 pixels the scale is 2, so a width of 80 becomes 160; with 5 pixels the scale stays 1.
// Money columns also get at least the room of a sample amount plus 10 pixels. Columns with width 0
// are skipped, money columns included.
void ModeloTitulos::ajustaLarguras(QTableView *grade) const
{
    // the widths were laid out for a font of about 5.5 pixels a character
    const double escala = qMax(1.0, grade->fontMetrics().averageCharWidth() / 5.5);
    const int moeda = grade->fontMetrics().horizontalAdvance(QStringLiteral("R$ 00.000,00")) + 10;
    for (int i = 0; i < m_colunas.size(); ++i) {
        const Coluna &c = m_colunas.at(i);
        if (c.largura > 0)
            grade->setColumnWidth(i, qMax(int(c.largura * escala), aDireita(c.campo) ? moeda : 0));
    }
}

int ModeloTitulos::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_titulos.size());
}

int ModeloTitulos::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_colunas.size());
}

namespace {

QString moeda(Currency c) { return Locale::FormatFloat(QStringLiteral("R$ #,0.00"), c.toDouble()); }

// Maps a column's field name to the cell's value. Dates and amounts come back as formatted text,
// so sorting on them would compare characters. A name not listed gives an invalid QVariant, which
// shows as a blank cell.
QVariant valor(const Titulo &t, const QString &campo)
{
    if (campo == QLatin1String("ITEM_BORDERO")) return t.ITEM_BORDERO;
    if (campo == QLatin1String("NUM_BORDERO")) return t.NUM_BORDERO;
    if (campo == QLatin1String("DOC_CLIENTE")) return t.DOC_CLIENTE;
    if (campo == QLatin1String("NOM_CLIENTE")) return t.NOM_CLIENTE;
    if (campo == QLatin1String("NUM_BANCO")) return t.NUM_BANCO;
    if (campo == QLatin1String("NUM_CONTA")) return t.NUM_CONTA;
    if (campo == QLatin1String("NUM_DOCUMENTO")) return t.NUM_DOCUMENTO;
    if (campo == QLatin1String("NUM_AGENCIA")) return t.NUM_AGENCIA;
    if (campo == QLatin1String("DATA_VENCIMENTO")) return Locale::DateToStr(t.DATA_VENCIMENTO);
    if (campo == QLatin1String("VALOR_CHEQUE")) return moeda(t.VALOR_CHEQUE);
    if (campo == QLatin1String("VALOR_LIQUIDO")) return moeda(t.VALOR_LIQUIDO);
    if (campo == QLatin1String("ADIANTAMENTO")) return moeda(t.ADIANTAMENTO);
    if (campo == QLatin1String("CHEQUE_FORA")) return t.CHEQUE_FORA;
    if (campo == QLatin1String("NOM_CLI")) return t.NOM_CLI;
    return {};
}

bool aDireita(const QString &campo)
{
    return campo == QLatin1String("VALOR_CHEQUE") || campo == QLatin1String("VALOR_LIQUIDO")
           || campo == QLatin1String("ADIANTAMENTO");
}

} // namespace

// The mark column has no text and answers the check-state role instead. The class overrides
// neither flags nor setData, so a click does not change a mark by itself; the change has to come
// through marca.
QVariant ModeloTitulos::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_titulos.size())
        return {};
    const Coluna &c = m_colunas.at(index.column());
    const bool ehMarca = c.campo == QLatin1String("BAIXAR");
    switch (role) {
    case Qt::DisplayRole:
        return ehMarca ? QVariant() : valor(m_titulos.at(index.row()), c.campo);
    case Qt::CheckStateRole:
        if (ehMarca)
            return m_marcas.at(index.row()) ? Qt::Checked : Qt::Unchecked;
        return {};
    case Qt::TextAlignmentRole:
        return aDireita(c.campo) ? int(Qt::AlignRight | Qt::AlignVCenter) : int(Qt::AlignLeft | Qt::AlignVCenter);
    default:
        return {};
    }
}

QVariant ModeloTitulos::headerData(int section, Qt::Orientation o, int role) const
{
    if (o == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < m_colunas.size())
        return m_colunas.at(section).titulo;
    return QAbstractTableModel::headerData(section, o, role);
}

// The number only decides which field is searched; the comparison uses the trimmed text, so "007"
// keeps its zeros. "123" searches documents, while "12a" and "3000000000", which is above
// 2147483647, search names. The first match in list order wins.
int LocalizaTitulo(const QList<Titulo> &titulos, const QString &texto)
{
    const QString t = texto.trimmed();
    if (t.isEmpty())
        return -1;
    bool ok = false;
    const qlonglong n = t.toLongLong(&ok);
    const bool porDocumento = ok && n >= std::numeric_limits<int>::min() && n <= std::numeric_limits<int>::max()
                              && n != 999999999;
    for (int i = 0; i < titulos.size(); ++i) {
        const QString &campo = porDocumento ? titulos.at(i).DOC_CLIENTE : titulos.at(i).NOM_CLIENTE;
        if (campo.startsWith(t, Qt::CaseInsensitive))
            return i;
    }
    return -1;
}

void LocalizaNaGrade(QTableView *grade, const ModeloTitulos *modelo, const QString &texto, int colunaMinima)
{
    const int linha = LocalizaTitulo(modelo->titulos(), texto);
    // Without a current cell the column is -1, and qMax raises it to colunaMinima so that the
    // index is valid.
    if (linha >= 0)
        grade->setCurrentIndex(modelo->index(linha, qMax(colunaMinima, grade->currentIndex().column())));
}

// Entries hold only their text, which ContaSelecionada later splits again, so both depend on the
// format of ContaDeposito::Item. A database error passes on to the caller.
void CarregaContas(QComboBox *box)
{
    box->clear();
    for (const ContaDeposito &c : ContasDeposito(Dados->Conexao))
        box->addItem(c.Item());
    if (box->count() > 0)
        box->setCurrentIndex(0);
}

QString ContaSelecionada(const QComboBox *box)
{
    return box->currentIndex() < 0 ? QString() : ContaDoItem(box->currentText());
}

QString TextoFalhas(const QList<FalhaNoLote> &falhas)
{
    QStringList linhas;
    for (const FalhaNoLote &f : falhas)
        linhas << QStringLiteral("N.º %1 - %2: %3").arg(f.Documento, f.Nome, f.Mensagem);
    return linhas.join(u'\n');
}

// Emptiness is tested on both boxes first, so an empty box gives Vazio even when the other holds a
// bad date. Only the first bad box is named in recusa, and the two dates are written only when the
// result is Lido.
Periodo LePeriodo(const TDateEdit *inicio, const TDateEdit *fim, QDate &dataInicio, QDate &dataFim, QString &recusa)
{
    if (inicio->isEmpty() || fim->isEmpty())
        return Periodo::Vazio;
    for (const TDateEdit *d : {inicio, fim}) {
        if (!d->date().isValid()) {
            recusa = QStringLiteral("'%1' não é uma data válida").arg(d->text().trimmed());
            return Periodo::Invalido;
        }
    }
    dataInicio = inicio->date();
    dataFim = fim->date();
    return Periodo::Lido;
}

void ConfiguraGrade(QTableView *grade, ModeloTitulos *modelo)
{
    grade->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grade->setSelectionBehavior(QAbstractItemView::SelectRows);
    grade->setSelectionMode(QAbstractItemView::SingleSelection);
    grade->verticalHeader()->setDefaultSectionSize(20);
    grade->verticalHeader()->hide();
    // The model must be set before the widths, because the header has no sections to size until
    // then.
    grade->setModel(modelo);
    modelo->ajustaLarguras(grade);
    LarguraColunas::Acompanha(grade);
}
