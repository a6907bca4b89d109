/*
 * Turns the report description into the compiled bands, groups and aggregate slots the Engine
 * prints from, and answers the names and totals that expressions ask for while it prints. compile
 * runs once, before the first page: it fills m_vars, compiles the blocks and then the report
 * bands, and finally lists the slots by block. Later, identifier and aggregate read m_ctxBlock,
 * m_rows and m_slots as runBlock has left them, so the result depends on when they are called.
 * Compiled bands point into the definition, which must not change during the run.
 */
#include "platform/report/ReportEngine.h"

#include <QDir>
#include <QFileInfo>

namespace rpt::detail {

const DataSet *Engine::datasetByName(const QString &upperName) const
{
    const DataSet *ds = m_report.data(upperName);
    return ds;
}

int Engine::rowFor(const DataSet *ds) const
{
    for (size_t b = 0; b < m_blocks.size(); ++b)
        if (m_blocks[b].ds == ds)
            return m_rows[b];
    // A dataset that no block prints is read at its first row.
    return 0;
}

// Looks in the current block's row, then the variables, then the other datasets, and last the
// built-in names. A field or variable called DATE therefore hides the built-in one. With a
// qualifier there is no falling back: a wrong dataset or field throws.
QVariant Engine::identifier(const QString &qualifier, const QString &name)
{
    if (!qualifier.isEmpty()) {
        const DataSet *ds = datasetByName(qualifier);
        if (!ds)
            throw Error(QStringLiteral("Conjunto de dados desconhecido: %1").arg(qualifier));
        const int col = ds->fieldIndex(name);
        if (col < 0)
            throw Error(QStringLiteral("Campo desconhecido: %1.%2").arg(qualifier, name));
        return ds->value(rowFor(ds), col);
    }
    if (m_ctxBlock >= 0 && m_ctxBlock < int(m_blocks.size())) {
        if (const DataSet *ds = m_blocks[size_t(m_ctxBlock)].ds) {
            const int col = ds->fieldIndex(name);
            if (col >= 0)
                return ds->value(m_rows[size_t(m_ctxBlock)], col);
        }
    }
    auto v = m_vars.constFind(name);
    if (v == m_vars.constEnd())
        v = m_vars.constFind(name.toUpper());
    if (v != m_vars.constEnd())
        return v.value();
    // The map is ordered by name, so a field found in several other datasets comes from the first
    // in that order.
    for (const auto &[key, ds] : m_report.datasets()) {
        const int col = ds.fieldIndex(name);
        if (col >= 0)
            return ds.value(rowFor(&ds), col);
    }
    const QString up = name.toUpper();
    if (up == QLatin1String("PAGE"))
        return m_pageNo;
    if (up == QLatin1String("DATE"))
        return m_now.date();
    if (up == QLatin1String("TIME"))
        return m_now.time();
    if (up == QLatin1String("NOW"))
        return m_now;
    if (up == QLatin1String("LINE") || up == QLatin1String("LINE#"))
        return m_line;
    if (up == QLatin1String("TRUE"))
        return true;
    if (up == QLatin1String("FALSE"))
        return false;
    throw Error(QStringLiteral("Campo desconhecido: %1").arg(name));
}

// With nothing accumulated, SUM and COUNT give 0, while AVG, MIN and MAX give null; AVG would
// otherwise divide by zero.
QVariant Engine::aggregate(int slot)
{
    if (slot < 0 || slot >= int(m_slots.size()))
        return QVariant();
    const Slot &s = m_slots[size_t(slot)];
    if (s.func == QLatin1String("SUM"))
        return double(s.sum);
    if (s.func == QLatin1String("COUNT"))
        return qlonglong(s.count);
    if (s.func == QLatin1String("AVG"))
        return s.count ? QVariant(double(s.sum / s.count)) : QVariant();
    if (s.func == QLatin1String("MIN"))
        return s.min;
    return s.max;
}

// Each aggregate gets a slot of its own. Unscoped, it follows its band: in the footer of group 1
// it restarts with each group 1, in a block footer it covers the block. A scope name overrides
// this.
void Engine::registerAggregates(const Expression &ex, int block, int level)
{
    for (const AggregateRef &a : ex.aggregates()) {
        Slot s;
        s.func = a.function;
        s.node = a.node;
        s.hasArg = Expression::hasArgument(a.node);
        s.block = block;
        s.level = level;
        if (!a.scope.isEmpty()) {
            bool found = false;
            // REPORT is kept as the totals of block 0, which later blocks do not reset.
            if (a.scope.compare(QLatin1String("REPORT"), Qt::CaseInsensitive) == 0) {
                s.block = 0;
                s.level = -1;
                found = true;
            }
            // The inner break leaves just the group loop; testing found ends the block loop as
            // well. A block's own name is tried before its groups.
            for (size_t b = 0; b < m_def.blocks.size() && !found; ++b) {
                const Block &blk = m_def.blocks[b];
                if (blk.name.compare(a.scope, Qt::CaseInsensitive) == 0) {
                    s.block = int(b);
                    s.level = -1;
                    found = true;
                    break;
                }
                for (size_t g = 0; g < blk.groups.size(); ++g) {
                    if (blk.groups[g].name.compare(a.scope, Qt::CaseInsensitive) == 0) {
                        s.block = int(b);
                        s.level = int(g);
                        found = true;
                        break;
                    }
                }
            }
            if (!found)
                throw Error(QStringLiteral("Grupo desconhecido em %1: %2").arg(a.function, a.scope));
        }
        Expression::setSlot(a.node, int(m_slots.size()));
        m_slots.push_back(s);
    }
}

// Embedded data goes before the file name. A file that loads is read once per absolute path and
// its image index reused; -1 tells the caller there is nothing to draw.
int Engine::loadPicture(const Element &e)
{
    QImage img;
    QString key;
    if (!e.pictureData.isEmpty()) {
        img = QImage::fromData(e.pictureData);
    } else if (!e.text.isEmpty()) {
        QString path = e.text;
        if (QFileInfo(path).isRelative())
            path = QDir(m_report.pictureFolder()).filePath(path);
        key = QFileInfo(path).absoluteFilePath();
        auto it = m_pictures.constFind(key);
        if (it != m_pictures.constEnd())
            return it.value();
        img = QImage(path);   // a missing picture prints nothing
    }
    if (img.isNull())
        return -1;
    const int idx = m_doc.addImage(img);
    if (!key.isEmpty())
        m_pictures.insert(key, idx);
    return idx;
}

CElement Engine::compileElement(const Element &e, int block, int level)
{
    CElement c;
    c.def = &e;
    c.font = m_doc.addFont(e.font);
    switch (e.type) {
    case ElementType::Field:
        c.expr = Expression::parse(e.expression);
        registerAggregates(c.expr, block, level);
        break;
    case ElementType::Memo:
        c.memo = parseMemo(e.text);
        for (const MemoPart &p : c.memo)
            if (!p.expr.isNull())
                registerAggregates(p.expr, block, level);
        break;
    case ElementType::Picture:
        c.image = loadPicture(e);
        break;
    default:
        break;
    }
    return c;
}

std::vector<CBand> Engine::compileBands(const Bands &bands, int block, int level)
{
    std::vector<CBand> out;
    out.reserve(bands.size());
    for (const Band &b : bands) {
        CBand c;
        c.def = &b;
        c.block = block;
        c.hook = m_report.hook(b.name);
        // Keeps the order of the band's elements, since layoutBand pairs the two lists by
        // position.
        for (const Element &e : b.elements)
            c.els.push_back(compileElement(e, block, level));
        out.push_back(std::move(c));
    }
    return out;
}

void Engine::compile()
{
    for (const Parameter &p : m_def.parameters)
        m_vars.insert(p.name.toUpper(), p.value);
    // Inserted after the parameters so that a variable set in code replaces the parameter of the
    // same name.
    for (auto it = m_report.variables().cbegin(); it != m_report.variables().cend(); ++it)
        m_vars.insert(it.key(), it.value());

    m_blocks.resize(m_def.blocks.size());
    m_rows.assign(m_def.blocks.size(), 0);
    // Blocks first, so that a named scope in the report bands finds its block.
    for (size_t b = 0; b < m_def.blocks.size(); ++b) {
        const Block &blk = m_def.blocks[b];
        CBlock &cb = m_blocks[b];
        cb.def = &blk;
        cb.ds = m_report.data(blk.dataset);
        // A block may name no dataset at all, but a name for which no data was set stops the
        // report.
        if (!cb.ds && !blk.dataset.isEmpty())
            throw Error(QStringLiteral("Conjunto de dados não informado: %1").arg(blk.dataset));
        // Details belong to the innermost group: with two groups this is 1, and with none it is
        // -1, the whole block.
        const int inner = int(blk.groups.size()) - 1;
        cb.header = compileBands(blk.header, int(b), -1);
        for (size_t g = 0; g < blk.groups.size(); ++g) {
            CGroup cg;
            cg.def = &blk.groups[g];
            cg.expr = Expression::parse(blk.groups[g].expression);
            cg.header = compileBands(blk.groups[g].header, int(b), int(g));
            cg.footer = compileBands(blk.groups[g].footer, int(b), int(g));
            cb.groups.push_back(std::move(cg));
        }
        cb.detail = compileBands(blk.detail, int(b), inner);
        cb.footer = compileBands(blk.footer, int(b), -1);
    }
    // Report bands are tied to block 0, so an unscoped SUM in the summary totals the rows of the
    // first block.
    m_title = compileBands(m_def.title, 0, -1);
    m_pageHeader = compileBands(m_def.pageHeader, 0, -1);
    m_pageFooter = compileBands(m_def.pageFooter, 0, -1);
    m_summary = compileBands(m_def.summary, 0, -1);

    // Built last, when the bands have registered their slots. At least one list exists even
    // without blocks, as the report bands use block 0.
    m_slotsByBlock.assign(qMax<size_t>(1, m_blocks.size()), {});
    for (size_t i = 0; i < m_slots.size(); ++i)
        if (m_slots[i].block >= 0 && m_slots[i].block < int(m_slotsByBlock.size()))
            m_slotsByBlock[size_t(m_slots[i].block)].push_back(int(i));
}

} // namespace rpt::detail
