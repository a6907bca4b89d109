#include "platform/report/Report.h"

#include "kernel/Clock.h"
#include "kernel/Paths.h"
#include "platform/report/Export.h"

#include <QDir>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QImage>
#include <QPdfWriter>
#include <QPainter>
#include <QPageLayout>
#include <QPageSize>
#include <cmath>
#include <optional>

namespace rpt {

// ---------------------------------------------------------------------------------------------
// BandPrint

BandPrint::BandPrint(const Band &band, EvalContext &ctx, int page, int line)
    : elements(band.elements), m_band(&band), m_ctx(&ctx), m_page(page), m_line(line)
{
}

Element *BandPrint::element(const QString &name)
{
    for (Element &e : elements)
        if (e.name.compare(name, Qt::CaseInsensitive) == 0)
            return &e;
    return nullptr;
}

QVariant BandPrint::value(const QString &field) const
{
    const QString f = field.trimmed().toUpper();
    const int dot = f.indexOf(QLatin1Char('.'));
    if (dot > 0)
        return m_ctx->identifier(f.left(dot), f.mid(dot + 1));
    return m_ctx->identifier(QString(), f);
}

QVariant BandPrint::eval(const QString &expression) const
{
    return Expression::parse(expression).evaluate(*m_ctx);
}

// ---------------------------------------------------------------------------------------------
// The layout engine

namespace {

constexpr double kEps = 0.01;   // mm

struct CElement {
    const Element *def = nullptr;
    Expression expr;                // Field
    std::vector<MemoPart> memo;     // Memo
    int font = 0;
    int image = -1;                 // Picture
};

struct CBand {
    const Band *def = nullptr;
    std::vector<CElement> els;
    int block = 0;                  // dataset context of its fields
    const BandHook *hook = nullptr;
};

struct CGroup {
    const Group *def = nullptr;
    Expression expr;
    std::vector<CBand> header, footer;
};

struct CBlock {
    const Block *def = nullptr;
    const DataSet *ds = nullptr;
    std::vector<CBand> header, detail, footer;
    std::vector<CGroup> groups;
};

struct Slot {
    QString func;
    const Node *node = nullptr;
    bool hasArg = false;
    int block = 0;
    int level = -1;                 // -1: the whole block (or report)
    long double sum = 0;
    qint64 count = 0;
    QVariant min, max;
};

struct BandOut {
    bool visible = true;
    double height = 0;
    std::vector<Item> items;
};

class Engine final : public EvalContext {
public:
    Engine(const Report &r, Document &doc, const PageConsumer *consumer)
        : m_report(r), m_def(r.def()), m_doc(doc), m_consumer(consumer)
    {
        const int dpm = qRound(1200 / 0.0254);
        m_measure = QImage(4, 4, QImage::Format_RGB32);
        m_measure.setDotsPerMeterX(dpm);
        m_measure.setDotsPerMeterY(dpm);
    }

    void run();

    QVariant identifier(const QString &qualifier, const QString &name) override;
    QVariant aggregate(int slot) override;

private:
    // compile
    void compile();
    std::vector<CBand> compileBands(const Bands &bands, int block, int level);
    CElement compileElement(const Element &e, int block, int level);
    void registerAggregates(const Expression &ex, int block, int level);
    int loadPicture(const Element &e);

    // layout
    BandOut layoutBand(const CBand &cb, double width);
    double measureHeight(int font, double widthMm, const QString &text, bool wrap);
    double measureWidth(int font, const QString &text);
    void place(BandOut &out, double dx, double y);
    void printBand(const CBand &cb);
    void printBands(const std::vector<CBand> &bands);
    void printDetail(const CBand &cb);
    void flushColumns();
    void startPage();
    void finishPage(bool last);
    void runBlock(int b);
    void resetSlots(int block, int level);
    void accumulate(int block);
    const DataSet *datasetByName(const QString &upperName) const;
    int rowFor(const DataSet *ds) const;

    const Report &m_report;
    const ReportDef &m_def;
    Document &m_doc;
    const PageConsumer *m_consumer;
    QImage m_measure;
    QHash<int, QFontMetricsF *> m_metrics;
    std::vector<std::unique_ptr<QFontMetricsF>> m_metricsOwned;

    std::vector<CBand> m_title, m_pageHeader, m_pageFooter, m_summary;
    std::vector<CBlock> m_blocks;
    std::vector<Slot> m_slots;
    std::vector<std::vector<int>> m_slotsByBlock;
    QHash<QString, QVariant> m_vars;
    QHash<QString, Expression> m_parsed;       // expressions a hook put in place
    QHash<QString, std::vector<MemoPart>> m_parsedMemo;
    QHash<QString, int> m_pictures;

    // run state
    QDateTime m_now;
    int m_pageIndex = -1;
    int m_pageNo = 0;
    double m_y = 0;
    double m_bottom = 0;
    double m_footerReserve = 0;
    bool m_pageHasBody = false;
    bool m_inColumns = false;
    int m_col = 0;
    double m_colTop = 0, m_colMaxY = 0, m_rowTop = 0, m_rowHeight = 0;
    int m_ctxBlock = 0;
    int m_activeBlock = -1;
    int m_groupsOpen = 0;
    int m_line = 0;
    std::vector<int> m_rows;
};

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
    return 0;
}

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
            if (a.scope.compare(QLatin1String("REPORT"), Qt::CaseInsensitive) == 0) {
                s.block = 0;
                s.level = -1;
                found = true;
            }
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
        if (!cb.ds && !blk.dataset.isEmpty())
            throw Error(QStringLiteral("Conjunto de dados não informado: %1").arg(blk.dataset));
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
    m_title = compileBands(m_def.title, 0, -1);
    m_pageHeader = compileBands(m_def.pageHeader, 0, -1);
    m_pageFooter = compileBands(m_def.pageFooter, 0, -1);
    m_summary = compileBands(m_def.summary, 0, -1);

    m_slotsByBlock.assign(qMax<size_t>(1, m_blocks.size()), {});
    for (size_t i = 0; i < m_slots.size(); ++i)
        if (m_slots[i].block >= 0 && m_slots[i].block < int(m_slotsByBlock.size()))
            m_slotsByBlock[size_t(m_slots[i].block)].push_back(int(i));
}

double Engine::measureHeight(int font, double widthMm, const QString &text, bool wrap)
{
    QFontMetricsF *fm = m_metrics.value(font);
    if (!fm) {
        m_metricsOwned.push_back(std::make_unique<QFontMetricsF>(m_doc.qfont(font), &m_measure));
        fm = m_metricsOwned.back().get();
        m_metrics.insert(font, fm);
    }
    const double toMm = 25.4 / 1200.0;
    if (!wrap || text.isEmpty())
        return fm->height() * toMm * qMax<qsizetype>(1, text.count(QLatin1Char('\n')) + 1);
    const QRectF r = fm->boundingRect(QRectF(0, 0, widthMm / toMm, 1e7), Qt::TextWordWrap | Qt::AlignLeft, text);
    return r.height() * toMm;
}

double Engine::measureWidth(int font, const QString &text)
{
    measureHeight(font, 0, QString(), false);   // makes sure the metrics exist
    return m_metrics.value(font)->horizontalAdvance(text) * 25.4 / 1200.0;
}

BandOut Engine::layoutBand(const CBand &cb, double width)
{
    BandOut out;
    out.visible = cb.def->visible;
    const std::deque<Element> *els = &cb.def->elements;
    std::optional<BandPrint> hooked;
    const int savedCtx = m_ctxBlock;
    m_ctxBlock = cb.block;
    if (cb.hook) {
        hooked.emplace(*cb.def, *this, m_pageNo, m_line);
        (*cb.hook)(*hooked);
        out.visible = out.visible && hooked->visible;
        els = &hooked->elements;
    }
    if (!out.visible) {
        m_ctxBlock = savedCtx;
        return out;
    }
    double h = cb.def->height;
    std::vector<size_t> stretched;
    out.items.reserve(els->size() + 1);
    size_t k = 0;
    for (auto it = els->begin(); it != els->end(); ++it, ++k) {
        const Element &e = *it;
        if (!e.visible)
            continue;
        const CElement *ce = k < cb.els.size() ? &cb.els[k] : nullptr;
        if (ce && ce->def->type != e.type)
            ce = nullptr;
        Item item;
        item.rect = QRectF(e.x, e.y, e.width, e.height);
        item.color = e.color.rgba();
        item.fill = e.background.isValid() ? e.background.rgba() : 0;
        item.frame = quint8(e.frame);
        item.penWidth = float(e.frameWidth);
        switch (e.type) {
        case ElementType::Text:
        case ElementType::Field:
        case ElementType::Memo: {
            item.kind = Item::Text;
            item.align = e.align;
            item.valign = e.valign;
            item.wordWrap = e.wordWrap;
            item.font = (ce && ce->def->font == e.font) ? ce->font : m_doc.addFont(e.font);
            if (e.type == ElementType::Text) {
                item.text = e.text;
            } else if (e.type == ElementType::Field) {
                const Expression *ex = nullptr;
                if (ce && ce->def->expression == e.expression) {
                    ex = &ce->expr;
                } else {
                    auto p = m_parsed.find(e.expression);
                    if (p == m_parsed.end())
                        p = m_parsed.insert(e.expression, Expression::parse(e.expression));
                    ex = &p.value();
                }
                const QVariant v = ex->evaluate(*this);
                item.text = formatValue(v, e.mask);
                if (isNumeric(v) || v.typeId() == QMetaType::QDate || v.typeId() == QMetaType::QDateTime) {
                    item.value = v;
                    item.mask = e.mask;
                }
            } else {
                const std::vector<MemoPart> *parts = nullptr;
                if (ce && ce->def->text == e.text) {
                    parts = &ce->memo;
                } else {
                    auto p = m_parsedMemo.find(e.text);
                    if (p == m_parsedMemo.end())
                        p = m_parsedMemo.insert(e.text, parseMemo(e.text));
                    parts = &p.value();
                }
                QString text;
                QVariant single;
                for (const MemoPart &part : *parts) {
                    if (part.expr.isNull()) {
                        text += part.literal;
                    } else {
                        const QVariant v = part.expr.evaluate(*this);
                        text += formatValue(v, e.mask);
                        single = v;
                    }
                }
                item.text = text;
                if (parts->size() == 1 && !(*parts)[0].expr.isNull()
                    && (isNumeric(single) || single.typeId() == QMetaType::QDate)) {
                    item.value = single;
                    item.mask = e.mask;
                }
            }
            if (e.width <= 0)
                item.rect.setWidth(measureWidth(item.font, item.text));
            if (e.height <= 0)
                item.rect.setHeight(measureHeight(item.font, item.rect.width(), item.text, false));
            if (e.wordWrap && e.autoHeight && !item.text.isEmpty()) {
                const double mh = measureHeight(item.font, item.rect.width(), item.text, true);
                if (mh > item.rect.height())
                    item.rect.setHeight(mh);
            }
            break;
        }
        case ElementType::Box:
            item.kind = Item::Rect;
            break;
        case ElementType::Line:
            item.kind = Item::Line;
            break;
        case ElementType::Picture: {
            item.kind = Item::Image;
            item.image = ce ? ce->image : loadPicture(e);
            if (item.image < 0)
                continue;
            if (e.keepAspect) {
                const QSizeF is = m_doc.images[size_t(item.image)].size();
                QSizeF target = is.scaled(item.rect.size(), Qt::KeepAspectRatio);
                item.rect = QRectF(item.rect.x() + (item.rect.width() - target.width()) / 2,
                                   item.rect.y() + (item.rect.height() - target.height()) / 2,
                                   target.width(), target.height());
            }
            break;
        }
        }
        if (cb.def->autoHeight && item.kind != Item::Line)
            h = qMax(h, item.rect.bottom());
        if (e.stretchToBand)
            stretched.push_back(out.items.size());
        out.items.push_back(std::move(item));
    }
    for (size_t i : stretched) {
        Item &it = out.items[i];
        it.rect.setHeight(qMax(0.0, h - it.rect.top()));
    }
    if (cb.def->frame) {
        Item fr;
        fr.kind = Item::Rect;
        fr.frame = quint8(cb.def->frame);
        fr.penWidth = float(cb.def->frameWidth);
        fr.rect = QRectF(0, 0, width, h);
        out.items.push_back(fr);
    }
    out.height = h;
    m_ctxBlock = savedCtx;
    return out;
}

void Engine::place(BandOut &out, double dx, double y)
{
    Page &page = m_doc.pages[size_t(m_pageIndex)];
    const double ox = m_def.page.marginLeft + dx, oy = m_def.page.marginTop + y;
    for (Item &it : out.items) {
        it.rect.translate(ox, oy);
        page.items.push_back(std::move(it));
    }
    out.items.clear();
}

void Engine::startPage()
{
    if (m_pageIndex >= 0)
        finishPage(false);
    Page p;
    p.number = ++m_pageNo;
    m_doc.pages.push_back(std::move(p));
    m_pageIndex = int(m_doc.pages.size()) - 1;
    m_y = 0;
    m_bottom = m_def.page.printableHeight() - m_footerReserve;
    m_inColumns = false;
    m_col = 0;
    const double w = m_def.page.printableWidth();
    for (const CBand &cb : m_pageHeader) {
        if (m_pageNo == 1 && !cb.def->printOnFirstPage)
            continue;
        BandOut out = layoutBand(cb, w);
        if (!out.visible)
            continue;
        place(out, 0, m_y);
        m_y += out.height;
    }
    // The headers of the groups a page continues, where they ask for it.
    if (m_activeBlock >= 0) {
        const CBlock &blk = m_blocks[size_t(m_activeBlock)];
        for (int g = 0; g < m_groupsOpen && g < int(blk.groups.size()); ++g) {
            if (!blk.groups[size_t(g)].def->repeatHeader)
                continue;
            for (const CBand &cb : blk.groups[size_t(g)].header) {
                BandOut out = layoutBand(cb, w);
                if (!out.visible)
                    continue;
                place(out, 0, m_y);
                m_y += out.height;
            }
        }
    }
    m_pageHasBody = false;
}

void Engine::finishPage(bool last)
{
    const double w = m_def.page.printableWidth();
    std::vector<BandOut> outs;
    double total = 0;
    for (const CBand &cb : m_pageFooter) {
        if (cb.def->lastPageOnly && !last)
            continue;
        BandOut out = layoutBand(cb, w);
        if (!out.visible)
            continue;
        total += out.height;
        outs.push_back(std::move(out));
    }
    double y = m_def.page.printableHeight() - total;
    for (BandOut &o : outs) {
        const double h = o.height;
        place(o, 0, y);
        y += h;
    }
    if (m_consumer && *m_consumer) {
        Page &page = m_doc.pages[size_t(m_pageIndex)];
        (*m_consumer)(m_doc, page);
        std::vector<Item>().swap(page.items);
    }
}

void Engine::flushColumns()
{
    if (!m_inColumns)
        return;
    if (!m_def.page.columnsAcross)
        m_y = m_colMaxY;
    m_inColumns = false;
    m_col = 0;
}

void Engine::printBand(const CBand &cb)
{
    flushColumns();
    BandOut out = layoutBand(cb, m_def.page.printableWidth());
    if (!out.visible)
        return;
    if (cb.def->alignBottom) {
        if (m_y + out.height > m_bottom + kEps && m_pageHasBody)
            startPage();
        const double y = qMax(m_y, m_bottom - out.height);
        place(out, 0, y);
        m_y = qMax(m_y, m_bottom);
        m_pageHasBody = true;
        return;
    }
    if (m_y + out.height > m_bottom + kEps && m_pageHasBody)
        startPage();
    place(out, 0, m_y);
    m_y += out.height;
    m_pageHasBody = true;
}

void Engine::printBands(const std::vector<CBand> &bands)
{
    for (const CBand &cb : bands)
        printBand(cb);
}

void Engine::printDetail(const CBand &cb)
{
    const PageSetup &ps = m_def.page;
    if (ps.columns <= 1 || cb.def->alignBottom) {
        printBand(cb);
        return;
    }
    const double colW = (ps.printableWidth() - (ps.columns - 1) * ps.columnSpacing) / ps.columns;
    BandOut out = layoutBand(cb, colW);
    if (!out.visible)
        return;
    const double step = colW + ps.columnSpacing;
    if (ps.columnsAcross) {
        if (!m_inColumns || m_col == 0) {
            if (m_y + out.height > m_bottom + kEps && m_pageHasBody)
                startPage();
            m_inColumns = true;
            m_col = 0;
            m_rowTop = m_y;
            m_rowHeight = 0;
        }
        place(out, m_col * step, m_rowTop);
        m_rowHeight = qMax(m_rowHeight, out.height);
        m_y = m_rowTop + m_rowHeight;
        if (++m_col >= ps.columns)
            m_col = 0;
    } else {
        if (!m_inColumns) {
            m_inColumns = true;
            m_col = 0;
            m_colTop = m_y;
            m_colMaxY = m_y;
        }
        if (m_y + out.height > m_bottom + kEps && m_y > m_colTop + kEps) {
            if (m_col + 1 < ps.columns) {
                ++m_col;
                m_y = m_colTop;
            } else {
                startPage();
                m_inColumns = true;
                m_col = 0;
                m_colTop = m_y;
                m_colMaxY = m_y;
            }
        }
        place(out, m_col * step, m_y);
        m_y += out.height;
        m_colMaxY = qMax(m_colMaxY, m_y);
    }
    m_pageHasBody = true;
}

void Engine::resetSlots(int block, int level)
{
    if (block < 0 || block >= int(m_slotsByBlock.size()))
        return;
    for (int i : m_slotsByBlock[size_t(block)]) {
        Slot &s = m_slots[size_t(i)];
        if (s.level != level)
            continue;
        s.sum = 0;
        s.count = 0;
        s.min = QVariant();
        s.max = QVariant();
    }
}

int compareForGroups(const QVariant &a, const QVariant &b)
{
    if (a.isNull() != b.isNull())
        return 1;
    if (isNumeric(a) && isNumeric(b))
        return toNumber(a) == toNumber(b) ? 0 : 1;
    return a == b ? 0 : (toText(a) == toText(b) ? 0 : 1);
}

void Engine::accumulate(int block)
{
    if (block < 0 || block >= int(m_slotsByBlock.size()))
        return;
    for (int i : m_slotsByBlock[size_t(block)]) {
        Slot &s = m_slots[size_t(i)];
        if (!s.hasArg) {
            ++s.count;
            continue;
        }
        const QVariant v = Expression::evaluateArgument(s.node, *this);
        if (v.isNull())
            continue;
        ++s.count;
        s.sum += toNumber(v);
        if (s.func == QLatin1String("MIN") || s.func == QLatin1String("MAX")) {
            auto less = [](const QVariant &x, const QVariant &y) {
                if (isNumeric(x) && isNumeric(y))
                    return toNumber(x) < toNumber(y);
                if (x.typeId() == QMetaType::QDate || x.typeId() == QMetaType::QDateTime)
                    return x.toDateTime() < y.toDateTime();
                return toText(x) < toText(y);
            };
            if (s.min.isNull() || less(v, s.min))
                s.min = v;
            if (s.max.isNull() || less(s.max, v))
                s.max = v;
        }
    }
}

void Engine::runBlock(int b)
{
    CBlock &cb = m_blocks[size_t(b)];
    const int n = cb.ds ? cb.ds->rowCount() : 0;
    if (n == 0 && !cb.def->printWhenEmpty)
        return;
    m_activeBlock = b;
    m_groupsOpen = 0;
    m_line = 0;
    m_rows[size_t(b)] = 0;
    resetSlots(b, -1);
    printBands(cb.header);

    const int G = int(cb.groups.size());
    std::vector<QVariant> prev(static_cast<size_t>(G)), keys(static_cast<size_t>(G));
    double detailHeight = 0;
    for (const CBand &d : cb.detail)
        detailHeight += d.def->height;
    for (int i = 0; i < n; ++i) {
        m_rows[size_t(b)] = i;
        const int saved = m_ctxBlock;
        m_ctxBlock = b;
        for (int g = 0; g < G; ++g)
            keys[size_t(g)] = cb.groups[size_t(g)].expr.evaluate(*this);
        m_ctxBlock = saved;
        int brk = G;
        if (i == 0) {
            brk = 0;
        } else {
            for (int g = 0; g < G; ++g)
                if (compareForGroups(keys[size_t(g)], prev[size_t(g)]) != 0) {
                    brk = g;
                    break;
                }
        }
        if (i > 0 && brk < G) {
            m_rows[size_t(b)] = i - 1;
            for (int g = G - 1; g >= brk; --g) {
                m_groupsOpen = g;
                printBands(cb.groups[size_t(g)].footer);
            }
            m_rows[size_t(b)] = i;
        }
        if (i > 0 && cb.def->newPagePerRecord) {
            flushColumns();
            startPage();
        }
        if (brk < G) {
            m_groupsOpen = brk;
            // Keep a group's headers with its first row.
            double need = detailHeight;
            for (int g = brk; g < G; ++g)
                for (const CBand &h : cb.groups[size_t(g)].header)
                    need += h.def->height;
            for (int g = brk; g < G; ++g) {
                resetSlots(b, g);
                const bool fresh = !m_pageHasBody;
                if ((cb.groups[size_t(g)].def->newPage && !fresh)
                    || (g == brk && m_pageHasBody && m_y + need > m_bottom + kEps)) {
                    flushColumns();
                    startPage();
                }
                printBands(cb.groups[size_t(g)].header);
                m_groupsOpen = g + 1;
            }
        }
        m_line = i + 1;
        {
            const int saved2 = m_ctxBlock;
            m_ctxBlock = b;
            accumulate(b);
            m_ctxBlock = saved2;
        }
        for (const CBand &d : cb.detail)
            printDetail(d);
        prev.swap(keys);
    }
    if (n > 0) {
        m_rows[size_t(b)] = n - 1;
        for (int g = G - 1; g >= 0; --g) {
            m_groupsOpen = g;
            printBands(cb.groups[size_t(g)].footer);
        }
    }
    m_groupsOpen = 0;
    printBands(cb.footer);
    m_activeBlock = -1;
}

void Engine::run()
{
    m_now = Clock::now();
    m_doc.title = m_def.caption.isEmpty() ? m_def.name : m_def.caption;
    m_doc.orientation = m_def.page.orientation;
    m_doc.pageSize = m_def.page.size();
    m_doc.marginLeft = m_def.page.marginLeft;
    m_doc.marginTop = m_def.page.marginTop;
    m_doc.marginRight = m_def.page.marginRight;
    m_doc.marginBottom = m_def.page.marginBottom;
    compile();
    for (const CBand &cb : m_pageFooter)
        m_footerReserve += cb.def->height;
    startPage();
    printBands(m_title);
    for (int b = 0; b < int(m_blocks.size()); ++b)
        runBlock(b);
    m_line = 0;
    printBands(m_summary);
    finishPage(true);
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Report

Report::Report(const QString &name)
{
    m_def.name = name;
}

Report::Report(const ReportDef &def) : m_def(def) {}

void Report::setData(const QString &dataset, const DataSet &rows)
{
    m_data[dataset.trimmed().toUpper()] = rows;
}

const DataSet *Report::data(const QString &dataset) const
{
    auto it = m_data.find(dataset.trimmed().toUpper());
    return it == m_data.end() ? nullptr : &it->second;
}

DataSet *Report::data(const QString &dataset)
{
    auto it = m_data.find(dataset.trimmed().toUpper());
    return it == m_data.end() ? nullptr : &it->second;
}

bool Report::hasRows() const
{
    if (m_def.blocks.empty())
        return true;
    const DataSet *ds = data(m_def.blocks.front().dataset);
    return ds && !ds->isEmpty();
}

void Report::setVariable(const QString &name, const QVariant &value)
{
    m_vars.insert(name.trimmed().toUpper(), value);
}

QVariant Report::variable(const QString &name) const
{
    const QString key = name.trimmed().toUpper();
    if (m_vars.contains(key))
        return m_vars.value(key);
    for (const Parameter &p : m_def.parameters)
        if (p.name.compare(name.trimmed(), Qt::CaseInsensitive) == 0)
            return p.value;
    return QVariant();
}

bool Report::setText(const QString &elementName, const QString &text)
{
    Element *e = m_def.element(elementName);
    if (!e)
        return false;
    if (e->type == ElementType::Field) {
        // A field turned into a fixed label by the code.
        e->type = ElementType::Text;
        e->expression.clear();
    }
    e->text = text;
    return true;
}

bool Report::setVisible(const QString &elementName, bool visible)
{
    Element *e = m_def.element(elementName);
    if (!e)
        return false;
    e->visible = visible;
    return true;
}

void Report::onBeforePrint(const QString &bandName, BandHook hook)
{
    m_hooks.insert(bandName.trimmed().toUpper(), std::move(hook));
}

const BandHook *Report::hook(const QString &bandName) const
{
    auto it = m_hooks.constFind(bandName.trimmed().toUpper());
    return it == m_hooks.constEnd() ? nullptr : &it.value();
}

QString Report::pictureFolder() const
{
    return m_pictureFolder.isEmpty() ? Paths::home() : m_pictureFolder;
}

Document Report::render() const
{
    Document doc;
    Engine e(*this, doc, nullptr);
    e.run();
    return doc;
}

int Report::render(const PageConsumer &consumer) const
{
    Document doc;
    Engine e(*this, doc, &consumer);
    e.run();
    return doc.pageCount();
}

bool Report::preview(const PreviewOptions &opt) const
{
    if (!m_def.printIfEmpty && !hasRows())
        return false;
    const Document doc = render();
    rpt::preview(doc, opt);
    return true;
}

void Report::exportPdf(const QString &path) const
{
    QPdfWriter writer(path);
    const double dpi = 600;
    writer.setResolution(int(dpi));
    writer.setPageLayout(pageLayoutFor(m_def.page.size()));
    writer.setTitle(m_def.caption.isEmpty() ? m_def.name : m_def.caption);
    writer.setCreator(QStringLiteral("Merivane"));
    QPainter painter;
    bool first = true;
    bool failed = false;
    render([&](const Document &doc, const Page &page) {
        if (failed)
            return;
        if (first) {
            if (!painter.begin(&writer)) {
                failed = true;
                return;
            }
            first = false;
        } else {
            writer.newPage();
        }
        paintPage(painter, doc, page, dpi);
    });
    if (!first)
        painter.end();
    if (failed)
        throw Error(QStringLiteral("Não foi possível gravar o arquivo %1").arg(path));
}

void Report::exportTo(const QString &path) const
{
    const ExportFormat f = formatForFile(path);
    if (f == ExportFormat::Pdf) {
        exportPdf(path);
        return;
    }
    rpt::exportTo(render(), path, f);
}

} // namespace rpt
