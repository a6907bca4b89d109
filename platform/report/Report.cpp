/*
 * Lays a report description and its rows out as pages of positioned items, and offers them as a
 * document, preview or file. Report holds what the caller sets; render hands it to an Engine,
 * whose run compiles the bands, opens a page, prints title, blocks and summary, and closes the
 * last page. layoutBand measures a band and place moves its items onto the page. The print methods
 * share the position m_y, the limit m_bottom and m_pageHasBody, which decide page breaks.
 * Expressions read the row chosen by m_ctxBlock and m_rows, so set both before laying out a band.
 */
#include "platform/report/Report.h"

#include "kernel/Clock.h"
#include "kernel/Paths.h"
#include "platform/report/Export.h"
#include "platform/report/ReportEngine.h"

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

// The first match wins, ignoring case. The pointer leads into this print's own copy, so changes
// are gone at the band's next print.
Element *BandPrint::element(const QString &name)
{
    for (Element &e : elements)
        if (e.name.compare(name, Qt::CaseInsensitive) == 0)
            return &e;
    return nullptr;
}

// The name is upper-cased and split at its first dot: "itens.valor" asks for VALOR in dataset
// ITENS. A dot in first place gives no qualifier, and the whole text is looked up as one name.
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

namespace detail {

namespace {

// Slack for the page-break tests, so that rounding in the summed band heights does not push out a
// band that fits exactly.
constexpr double kEps = 0.01;   // mm

// Tells only equal (0) from different (1); there is no order. Null against a value is a change of
// group, numbers compare by value whatever their type, and other values fall back on their text.
int compareForGroups(const QVariant &a, const QVariant &b)
{
    if (a.isNull() != b.isNull())
        return 1;
    if (isNumeric(a) && isNumeric(b))
        return toNumber(a) == toNumber(b) ? 0 : 1;
    return a == b ? 0 : (toText(a) == toText(b) ? 0 : 1);
}

} // namespace

// Metrics are built once per font and found again through m_metrics. Their unit is 1/1200 inch, so
// 1200 units make 25.4 mm.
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

// Builds the items relative to the band's own top left corner; place adds margins and offset
// later. Names resolve in the band's block meanwhile, and both returns put the previous m_ctxBlock
// back.
BandOut Engine::layoutBand(const CBand &cb, double width)
{
    BandOut out;
    out.visible = cb.def->visible;
    const std::deque<Element> *els = &cb.def->elements;
    // Declared out here because els points into it after the hook has run.
    std::optional<BandPrint> hooked;
    const int savedCtx = m_ctxBlock;
    m_ctxBlock = cb.block;
    if (cb.hook) {
        hooked.emplace(*cb.def, *this, m_pageNo, m_line);
        (*cb.hook)(*hooked);
        // The hook runs even for a band its definition hides, but it cannot bring that band back:
        // both flags must be true.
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
        // Compiled elements are matched by position. A hook may have added, removed or retyped
        // elements, so a different type drops the match, and font, expression and text are
        // compared before their compiled forms are used.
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
                // The typed value survives only if the memo is a single expression: "[PAGE]" keeps
                // its number, while "Pagina : [PAGE]" is plain text.
                if (parts->size() == 1 && !(*parts)[0].expr.isNull()
                    && (isNumeric(single) || single.typeId() == QMetaType::QDate)) {
                    item.value = single;
                    item.mask = e.mask;
                }
            }
            // Width comes first: the height and the wrapping below are measured against it. A zero
            // or negative size means fit to the text.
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
                // Fits the picture into the box and centres it: a square image in a box of 40 x 20
                // mm becomes 20 x 20 and moves 10 mm to the right.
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
    // Heights wait until here because a later element may have raised h. With its top at 2 mm in a
    // 12 mm band, an element becomes 10 mm tall.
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
    // The old page is closed before m_pageNo goes up, so its footers still carry its own number.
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
        // m_groupsOpen counts the open groups from the outside in, so a break inside group 1
        // before its header is done repeats just the header of group 0.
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
    // Headers do not count as body. While this is false printBand starts no further page, so a
    // band taller than the page is printed instead of breaking again and again.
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
    // Footers are stacked against the bottom edge, which needs their total first: with 280 mm
    // printable and footers of 6 and 4 mm they start at 270 and 276.
    double y = m_def.page.printableHeight() - total;
    for (BandOut &o : outs) {
        const double h = o.height;
        place(o, 0, y);
        y += h;
    }
    if (m_consumer && *m_consumer) {
        Page &page = m_doc.pages[size_t(m_pageIndex)];
        (*m_consumer)(m_doc, page);
        // Swapping with an empty vector frees the memory, which clear() need not do. The emptied
        // page stays in the list, so the page count remains right.
        std::vector<Item>().swap(page.items);
    }
}

// Returns to full width below the columns. Filled downwards, two columns ending at 120 and 60 mm
// leave m_y at 60, and it must move to 120; filled across, m_y is already below the tallest cell.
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
        // Sits just above the footer space: with m_bottom at 270, a 30 mm band starts at 240
        // unless the body already reaches further down. Moving m_y to the bottom sends a following
        // band to a new page.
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
    // With 190 mm printable, 3 columns and 5 mm between them, each is (190 - 10) / 3 = 60 mm wide
    // and they start at 0, 65 and 130.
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
        // A full column passes on to the next one at m_colTop, and the last column to a new page.
        // The second test stops a band taller than the column from moving on for ever: at a
        // column's top it is printed anyway.
        if (m_y + out.height > m_bottom + kEps && m_y > m_colTop + kEps) {
            if (m_col + 1 < ps.columns) {
                ++m_col;
                m_y = m_colTop;
            } else {
                startPage();
                // startPage clears the column state, so it is set up again below the new page's
                // headers.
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

// Level -1 is the whole block, and 0 upwards are its groups from the outside in. runBlock clears a
// group's level after the old group's footers have read the totals.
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


void Engine::accumulate(int block)
{
    if (block < 0 || block >= int(m_slotsByBlock.size()))
        return;
    for (int i : m_slotsByBlock[size_t(block)]) {
        Slot &s = m_slots[size_t(i)];
        // Without an argument every row counts. With one, nulls are left out: 10, null and 20 give
        // count 2, sum 30 and average 15.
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

// A block with no dataset counts as empty; with printWhenEmpty set, an empty block prints its
// header and footer but no group bands.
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
            // The outermost changed key decides. With two groups, a new outer key gives brk 0 and
            // restarts both, a new inner key alone gives 1, and no change leaves brk at G.
            for (int g = 0; g < G; ++g)
                if (compareForGroups(keys[size_t(g)], prev[size_t(g)]) != 0) {
                    brk = g;
                    break;
                }
        }
        if (i > 0 && brk < G) {
            // The closing footers must show the group that ended, so the row steps back to its
            // last one while they print. m_groupsOpen drops before each footer so that a page
            // break here does not repeat the header of a closing group.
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
            // Uses the heights from the definition, as these bands are not laid out yet. Headers
            // of 8 and 6 mm with a 5 mm detail need 19 mm, so at m_y 255 with m_bottom at 270 a
            // new page starts.
            for (int g = brk; g < G; ++g)
                for (const CBand &h : cb.groups[size_t(g)].header)
                    need += h.def->height;
            for (int g = brk; g < G; ++g) {
                resetSlots(b, g);
                // A group that asks for a new page uses the current one if it has no body yet,
                // which avoids an empty page.
                const bool fresh = !m_pageHasBody;
                if ((cb.groups[size_t(g)].def->newPage && !fresh)
                    || (g == brk && m_pageHasBody && m_y + need > m_bottom + kEps)) {
                    flushColumns();
                    startPage();
                }
                printBands(cb.groups[size_t(g)].header);
                // Counted as open only after its header is printed; counted earlier, a page break
                // in the header could print it twice.
                m_groupsOpen = g + 1;
            }
        }
        m_line = i + 1;
        {
            const int saved2 = m_ctxBlock;
            m_ctxBlock = b;
            // Runs before the details, so a running total in a detail band includes its own row.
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
    // Read once, so DATE, TIME and NOW are the same on all pages.
    m_now = Clock::now();
    m_doc.title = m_def.caption.isEmpty() ? m_def.name : m_def.caption;
    m_doc.orientation = m_def.page.orientation;
    m_doc.pageSize = m_def.page.size();
    m_doc.marginLeft = m_def.page.marginLeft;
    m_doc.marginTop = m_def.page.marginTop;
    m_doc.marginRight = m_def.page.marginRight;
    m_doc.marginBottom = m_def.page.marginBottom;
    compile();
    // Last-page footers are counted too, since a page being filled is not yet known to be the
    // last.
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

} // namespace detail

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
    // Asks whether the name is set, not whether its value is null, so a variable set to null still
    // hides the parameter of that name.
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
    // Changes the definition itself, so it holds for later renders too, unlike a change made in a
    // hook.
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

// The pointer leads into m_hooks and compiled bands keep it for the whole run, so no hook may be
// added or replaced while a render is under way.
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
    detail::Engine e(*this, doc, nullptr);
    e.run();
    return doc;
}

int Report::render(const PageConsumer &consumer) const
{
    Document doc;
    detail::Engine e(*this, doc, &consumer);
    e.run();
    return doc.pageCount();
}

bool Report::preview(const PreviewOptions &opt) const
{
    if (!m_def.printIfEmpty && !hasRows())
        return false;
    // The local document outlives the window, which holds just a reference to it, because the
    // preview returns after the window closes.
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
            // begin opens the first page itself; newPage comes before each later one. A failure is
            // noted here, the remaining pages pass unpainted, and the Error is thrown once render
            // has returned.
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
