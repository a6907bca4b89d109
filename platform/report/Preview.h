#pragma once
// The modal preview of a rendered report, and the sink through which tests capture the
// document instead of showing the window.
#include "platform/report/Document.h"
#include "platform/report/Mail.h"

#include <QDialog>
#include <optional>
#include <vector>

class QLabel;
class QScrollArea;

namespace rpt {

enum class Zoom { PageWidth, WholePage, Actual };

// What the e-mail button starts with: the company's account and the message presets.
struct MailPreset {
    MailAccount account;
    QString to;                                   // one address, or several separated by ";" or ","
    QString subject = QStringLiteral("Relatorio");
    QString body;
};

struct PreviewOptions {
    Zoom zoom = Zoom::PageWidth;
    QString caption;                 // window title; empty: the document's title
    QString exportName;              // suggested file name (without extension) for exports
    std::optional<MailPreset> mail;  // offers "E-mail" when set
};

class PreviewSink {
public:
    virtual ~PreviewSink() = default;
    virtual void preview(const Document &doc, const PreviewOptions &opt) = 0;
};

// Installs a sink (not owned) and returns the previous one; nullptr restores the dialog.
PreviewSink *installPreviewSink(PreviewSink *sink);
PreviewSink *previewSink();

// Shows the document: through the installed sink, else in the modal dialog (maximised),
// returning when the user closes it.
void preview(const Document &doc, const PreviewOptions &opt = {});

// A sink that keeps what it was given, installed for its lifetime (tests).
class CapturePreviews : public PreviewSink {
public:
    CapturePreviews();
    ~CapturePreviews() override;
    CapturePreviews(const CapturePreviews &) = delete;
    CapturePreviews &operator=(const CapturePreviews &) = delete;
    void preview(const Document &doc, const PreviewOptions &opt) override;
    int count() const { return int(documents.size()); }
    const Document &last() const { return documents.back(); }

    std::vector<Document> documents;
    std::vector<PreviewOptions> options;

private:
    PreviewSink *m_previous;
};

// The preview window: page by page, zoom to the page width, the whole page or 100 %,
// print (through the print dialog), export to PDF, spreadsheet, RTF or JPEG, and e-mail.
class PreviewDialog : public QDialog {
    Q_OBJECT
public:
    PreviewDialog(const Document &doc, const PreviewOptions &opt, QWidget *parent = nullptr);

    int currentPage() const { return m_page; }
    Zoom zoom() const { return m_zoom; }
    void setPage(int page);
    void setZoom(Zoom z);

public slots:
    void imprimir();
    void exportar();
    void enviarEmail();

protected:
    bool eventFilter(QObject *watched, QEvent *e) override;

private:
    void refresh();
    const Document &m_doc;
    PreviewOptions m_opt;
    int m_page = 0;
    Zoom m_zoom;
    QScrollArea *m_scroll = nullptr;
    QLabel *m_pageView = nullptr;
    QLabel *m_pageLabel = nullptr;
    QSize m_fittedTo;
};

} // namespace rpt
