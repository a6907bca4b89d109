#pragma once
// A report ready to run: its description, its datasets, the values the code sets before the
// run (labels, variables, template parameters) and the per-row hooks. render() lays it out into a
// Document that every output reads.
//
//   rpt::Report r("RelatorioMovimento");
//   r.page().margins(10, 10, 6, 6);
//   rpt::Band &hdr = r.def().addPageHeader("Titulo", 22);
//   hdr.addField("RAZAO", 0, 0, 120, 5).bold();
//   hdr.addText("", 40, 8, 120, 5).named("qrlblTituloPeriodo").center();
//   hdr.addMemo("Pagina : [PAGE]", 160, 0, 38, 4).right();
//   rpt::Block &b = r.def().addBlock("Itens", "ClienteRelatorio");
//   b.addDetail("Detalhe", 5).addField("VALOR_CHEQUE", 100, 0, 25, 4, "#,0.00").right();
//   r.def().addSummary("Sumario", 8).addField("SUM(VALOR_CHEQUE)", 100, 1, 25, 4, "#,0.00").right();
//   r.setData("ClienteRelatorio", rows);
//   r.setText("qrlblTituloPeriodo", "Relação - Período : " + ini + " a " + fim);
//   if (r.hasRows()) r.preview();
#include "platform/report/DataSet.h"
#include "platform/report/Document.h"
#include "platform/report/Expression.h"
#include "platform/report/Preview.h"
#include "platform/report/ReportDef.h"

#include <QHash>
#include <QVariant>
#include <functional>
#include <map>

namespace rpt {

// A band about to print, handed to its hook: the hook may change the copies of its elements
// (text, font, colour, visibility) or hide the whole band for this row.
class BandPrint {
public:
    std::deque<Element> elements;
    bool visible = true;

    const Band &band() const { return *m_band; }
    Element *element(const QString &name);
    // A field of the current row (or a variable); throws Error on an unknown name.
    QVariant value(const QString &field) const;
    QVariant eval(const QString &expression) const;
    int page() const { return m_page; }
    int line() const { return m_line; }   // row number in the block, 1-based (0 outside rows)

    BandPrint(const Band &band, EvalContext &ctx, int page, int line);

private:
    const Band *m_band;
    EvalContext *m_ctx;
    int m_page;
    int m_line;
};

using BandHook = std::function<void(BandPrint &)>;
// Receives each page as soon as it is complete (streaming outputs).
using PageConsumer = std::function<void(const Document &doc, const Page &page)>;

class Report {
public:
    explicit Report(const QString &name = {});
    explicit Report(const ReportDef &def);

    ReportDef &def() { return m_def; }
    const ReportDef &def() const { return m_def; }
    void setDef(const ReportDef &d) { m_def = d; }
    PageSetup &page() { return m_def.page; }

    // --- data ---
    void setData(const QString &dataset, const DataSet &rows);
    const DataSet *data(const QString &dataset) const;
    DataSet *data(const QString &dataset);
    const std::map<QString, DataSet> &datasets() const { return m_data; }
    // True when the first block's dataset holds a row (a report without blocks: true).
    bool hasRows() const;

    // --- values set before the run ---
    // A variable read by expressions under its name; template parameters start with their value.
    void setVariable(const QString &name, const QVariant &value);
    QVariant variable(const QString &name) const;
    const QHash<QString, QVariant> &variables() const { return m_vars; }
    Element *element(const QString &name) { return m_def.element(name); }
    // Sets the text of a Text or Memo element (the label of the code); false when there is none.
    bool setText(const QString &elementName, const QString &text);
    bool setVisible(const QString &elementName, bool visible);
    // A hook run before every print of the band of that name.
    void onBeforePrint(const QString &bandName, BandHook hook);
    const BandHook *hook(const QString &bandName) const;
    // Folder of picture files named relatively (default: the program's home folder).
    void setPictureFolder(const QString &folder) { m_pictureFolder = folder; }
    QString pictureFolder() const;

    // --- run ---
    // Lays the report out; throws Error on a faulty expression or an unknown field.
    Document render() const;
    // Lays it out handing each finished page to `consumer` and keeping no page in memory.
    // Returns the number of pages.
    int render(const PageConsumer &consumer) const;
    // Renders and shows the preview unless the first block is empty and printIfEmpty is off;
    // returns whether it was shown.
    bool preview(const PreviewOptions &opt = {}) const;
    // The file outputs, streaming where the format allows it.
    void exportPdf(const QString &path) const;
    void exportTo(const QString &path) const;   // by extension

private:
    ReportDef m_def;
    std::map<QString, DataSet> m_data;   // upper-case name -> rows
    QHash<QString, QVariant> m_vars;     // upper-case name -> value
    QHash<QString, BandHook> m_hooks;    // upper-case band name
    QString m_pictureFolder;
};

} // namespace rpt
