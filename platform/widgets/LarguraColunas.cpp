/*
 * Measures the text of cells and widens a grid's columns to fit it. ajustaLinhas does all the
 * widening, asking LarguraTexto for each cell of a row range; Ajusta calls it for the whole model.
 * Acompanha ties the same work to the model's signals and then makes a first pass. The connections
 * belong to the model the grid has at the time of that call, so the model must be set first.
 */
#include "platform/widgets/LarguraColunas.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QFont>
#include <QFontMetrics>
#include <QHeaderView>
#include <QPointer>
#include <QStyle>
#include <QTableView>

namespace LarguraColunas {

int LarguraTexto(const QTableView *grade, int linha, int coluna)
{
    const QModelIndex i = grade->model()->index(linha, coluna);
    const QString texto = i.data(Qt::DisplayRole).toString();
    if (texto.isEmpty())
        return 0;
    const QVariant f = i.data(Qt::FontRole);
    // A cell with its own font, a bold one for example, is measured in that font; the others use
    // the grid's.
    const QFontMetrics fm(f.canConvert<QFont>() ? f.value<QFont>() : grade->font());
    // The item view draws its text inside a margin on each side, and a grid line.
    const int margem = grade->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, grade) + 1;
    return fm.horizontalAdvance(texto) + 2 * margem + 2;
}

namespace {

void ajustaLinhas(QTableView *grade, int primeira, int ultima)
{
    QAbstractItemModel *m = grade->model();
    if (!m)
        return;
    grade->setWordWrap(false);
    QHeaderView *h = grade->horizontalHeader();
    // At most 5000 rows from the first one are measured: with primeira 0 and 20000 rows the last
    // is 4999. In an empty model ultima becomes -1, the row loop does not run and only the titles
    // count.
    ultima = qMin(ultima, qMin(m->rowCount(), primeira + 5000) - 1);
    for (int c = 0; c < m->columnCount(); ++c) {
        if (grade->isColumnHidden(c))
            continue;
        int largura = h->isHidden() ? 0 : h->sectionSizeHint(c);
        for (int r = primeira; r <= ultima; ++r)
            largura = qMax(largura, LarguraTexto(grade, r, c));
        if (largura > grade->columnWidth(c))
            grade->setColumnWidth(c, largura);
    }
}

} // namespace

void Ajusta(QTableView *grade)
{
    if (grade->model())
        ajustaLinhas(grade, 0, grade->model()->rowCount() - 1);
}

void Acompanha(QTableView *grade)
{
    QAbstractItemModel *m = grade->model();
    if (!m)
        return;
    QPointer<QTableView> g(grade);
    auto ajusta = [g] {
        if (g)
            Ajusta(g);
    };
    QObject::connect(m, &QAbstractItemModel::modelReset, grade, ajusta);
    QObject::connect(m, &QAbstractItemModel::rowsInserted, grade, [g](const QModelIndex &, int a, int b) {
        if (g)
            ajustaLinhas(g, a, b);
    });
    // Only the row range is used; each visible column is measured again, whichever columns
    // changed.
    QObject::connect(m, &QAbstractItemModel::dataChanged, grade, [g](const QModelIndex &a, const QModelIndex &b) {
        if (g)
            ajustaLinhas(g, a.row(), b.row());
    });
    QObject::connect(m, &QAbstractItemModel::layoutChanged, grade, ajusta);
    Ajusta(grade);
}

} // namespace LarguraColunas
