/*
 * Declares the compiled form of a report and the engine that runs it. The compiled structs mirror
 * the description: a block holds its groups and bands, a band its elements, and each points back
 * to its definition instead of copying it. The engine also keeps references to the report and the
 * document, so both must outlive it, and the definition must not lose or move entries during a
 * run. As an EvalContext, the engine is what expressions ask for identifiers and aggregate values.
 */
#pragma once
// The layout engine behind rpt::Report: it compiles the report's bands (expressions, memos,
// pictures, the slots of the aggregates), answers the expressions' identifiers, and lays the
// bands out into the document's pages. Shared by the report's own units; not for callers.
#include "platform/report/Report.h"

#include <QDateTime>
#include <QFontMetricsF>
#include <QImage>
#include <memory>
#include <vector>

namespace rpt::detail {

// The type in def tells which of expr, memo and image applies. An image of -1 means none, since 0
// could be a real index.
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

// The running state of one aggregate. The block and level are the same pair that
// registerAggregates() and resetSlots() take, which ties a slot to its scope. min and max start as
// invalid variants, distinct from a real value of 0.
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

// layoutBand() returns this and place() takes it with an offset, so the height of a band is known
// before its position is fixed.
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
        // 1200 dots per inch as dots per metre: 1200 / 0.0254 = 47244.09, rounded to 47244. One
        // dot is then about 0.02 mm. Only the resolution of the image matters for measuring, so 4
        // x 4 pixels are enough.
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
    // Holding the metrics through unique_ptr keeps their addresses fixed when the vector grows, so
    // plain pointers to them stay valid.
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
    // Starts at -1 because 0 is already the index of a first page.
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
    // -1 stands for no block, as 0 is the index of the first one.
    int m_activeBlock = -1;
    int m_groupsOpen = 0;
    int m_line = 0;
    std::vector<int> m_rows;
};

} // namespace rpt::detail
