/*
 * Shows a finished report document in a modal window with paging, zoom, printing, saving and
 * e-mail, or hands it to an installed sink instead of opening the window. preview() makes that
 * choice from one process-wide sink pointer. Inside the dialog, page changes, zoom changes and
 * resizes of the visible area all end in refresh(), the one place that draws the page picture and
 * its label. Saving and mailing export the same document again rather than reusing the picture.
 */
#include "platform/report/Preview.h"

#include "kernel/Paths.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/report/Export.h"
#include "platform/report/Expression.h"

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QResizeEvent>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolBar>
#include <QVBoxLayout>

namespace rpt {

namespace {
// Not owned and not locked: whoever installs a sink must remove it before destroying it. Null
// means the real window is used.
PreviewSink *g_sink = nullptr;
}

// Returns the sink that was in place, so that the caller can put it back afterwards; passing null
// brings the window back.
PreviewSink *installPreviewSink(PreviewSink *sink)
{
    PreviewSink *prev = g_sink;
    g_sink = sink;
    return prev;
}

PreviewSink *previewSink() { return g_sink; }

void preview(const Document &doc, const PreviewOptions &opt)
{
    if (g_sink) {
        g_sink->preview(doc, opt);
        return;
    }
    PreviewDialog dialog(doc, opt, dlg::parentWidget());
    // Sized to the screen first, so the page fills the window also where no window manager
    // maximises it.
    if (QScreen *screen = dialog.screen())
        dialog.setGeometry(screen->availableGeometry());
    dialog.setWindowState(dialog.windowState() | Qt::WindowMaximized);
    // Blocks until the window is closed, so the caller's document stays alive throughout the
    // preview.
    dialog.exec();
}

// Captures may be nested but must end in reverse order. If A is created, then B, and A goes first,
// B's destructor would put back a pointer to the destroyed A.
CapturePreviews::CapturePreviews() : m_previous(installPreviewSink(this)) {}

CapturePreviews::~CapturePreviews() { installPreviewSink(m_previous); }

void CapturePreviews::preview(const Document &doc, const PreviewOptions &opt)
{
    // Both lists grow together, so an entry of documents and the entry of options at the same
    // index come from the same call.
    documents.push_back(doc);
    options.push_back(opt);
}

// ---------------------------------------------------------------------------------------------

PreviewDialog::PreviewDialog(const Document &doc, const PreviewOptions &opt, QWidget *parent)
    : QDialog(parent), m_doc(doc), m_opt(opt), m_zoom(opt.zoom)
{
    setObjectName(QStringLiteral("PreviewDialog"));
    // The caller's caption wins, then the document's title, then a generic word.
    setWindowTitle(opt.caption.isEmpty() ? (doc.title.isEmpty() ? QStringLiteral("Visualização") : doc.title)
                                         : opt.caption);
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint | Qt::WindowMinimizeButtonHint);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *bar = new QToolBar(this);
    bar->setObjectName(QStringLiteral("tlbrPreview"));
    layout->addWidget(bar);

    QAction *a = bar->addAction(QStringLiteral("Imprimir"), this, &PreviewDialog::imprimir);
    a->setObjectName(QStringLiteral("actImprimir"));
    a->setShortcut(QKeySequence::Print);
    a = bar->addAction(QStringLiteral("Salvar..."), this, &PreviewDialog::exportar);
    a->setObjectName(QStringLiteral("actExportar"));
    // The e-mail button exists only when the caller supplied mail settings.
    if (m_opt.mail) {
        a = bar->addAction(QStringLiteral("E-mail"), this, &PreviewDialog::enviarEmail);
        a->setObjectName(QStringLiteral("actEmail"));
    }
    bar->addSeparator();
    a = bar->addAction(QStringLiteral("Largura da página"), this, [this] { setZoom(Zoom::PageWidth); });
    a->setObjectName(QStringLiteral("actLargura"));
    a = bar->addAction(QStringLiteral("Página inteira"), this, [this] { setZoom(Zoom::WholePage); });
    a->setObjectName(QStringLiteral("actPaginaInteira"));
    a = bar->addAction(QStringLiteral("100%"), this, [this] { setZoom(Zoom::Actual); });
    a->setObjectName(QStringLiteral("act100"));
    bar->addSeparator();
    a = bar->addAction(QStringLiteral("|<"), this, [this] { setPage(0); });
    a->setObjectName(QStringLiteral("actPrimeira"));
    a->setToolTip(QStringLiteral("Primeira página"));
    // The page buttons pass m_page plus or minus one unchecked and are never disabled; setPage()
    // keeps the result within the document.
    a = bar->addAction(QStringLiteral("<"), this, [this] { setPage(m_page - 1); });
    a->setObjectName(QStringLiteral("actAnterior"));
    a->setShortcut(Qt::Key_PageUp);
    a->setToolTip(QStringLiteral("Página anterior"));
    a = bar->addAction(QStringLiteral(">"), this, [this] { setPage(m_page + 1); });
    a->setObjectName(QStringLiteral("actProxima"));
    a->setShortcut(Qt::Key_PageDown);
    a->setToolTip(QStringLiteral("Próxima página"));
    a = bar->addAction(QStringLiteral(">|"), this, [this] { setPage(m_doc.pageCount() - 1); });
    a->setObjectName(QStringLiteral("actUltima"));
    a->setToolTip(QStringLiteral("Última página"));
    m_pageLabel = new QLabel(this);
    m_pageLabel->setObjectName(QStringLiteral("lblPagina"));
    m_pageLabel->setContentsMargins(8, 0, 8, 0);
    bar->addWidget(m_pageLabel);
    bar->addSeparator();
    a = bar->addAction(QStringLiteral("Fechar"), this, &QDialog::accept);
    a->setObjectName(QStringLiteral("actFechar"));

    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("scrlPagina"));
    m_scroll->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_scroll->setBackgroundRole(QPalette::Dark);
    m_pageView = new QLabel;
    m_pageView->setObjectName(QStringLiteral("lblPaginaImagem"));
    // The scroll area takes ownership of the label, which is why it was created without a parent.
    // It does not resize the label by itself, so refresh() has to.
    m_scroll->setWidget(m_pageView);
    // The picture follows the visible area: the window's own resize can arrive before its
    // layout has sized the scroll area (a window maximised as it is shown).
    m_scroll->viewport()->installEventFilter(this);
    layout->addWidget(m_scroll, 1);
    resize(900, 700);
    // Comes last because refresh() uses the page label, the scroll area and the picture label,
    // which must all exist by then.
    refresh();
}

void PreviewDialog::setPage(int page)
{
    // Pages count from 0. With 5 pages, a request for page 5 gives 4 and -1 gives 0; an empty
    // document stays at 0.
    const int p = qBound(0, page, qMax(0, m_doc.pageCount() - 1));
    // Skips drawing the same page again, for example when ">" is pressed on the last page, unless
    // no picture has been drawn yet.
    if (p == m_page && m_pageView->pixmap().isNull() == false)
        return;
    m_page = p;
    refresh();
}

void PreviewDialog::setZoom(Zoom z)
{
    m_zoom = z;
    refresh();
}

bool PreviewDialog::eventFilter(QObject *watched, QEvent *e)
{
    // At actual size the picture does not depend on the window, so only the two fitted modes
    // redraw on a resize.
    if (watched == m_scroll->viewport() && e->type() == QEvent::Resize && m_zoom != Zoom::Actual) {
        const QSize size = m_scroll->viewport()->size();
        // Drawing can itself show or hide a scroll bar and so resize the viewport; remembering the
        // last fitted size ignores events that bring nothing new.
        if (size != m_fittedTo) {
            m_fittedTo = size;
            refresh();
        }
    }
    // The event is passed on rather than consumed, so the viewport still handles its own resize.
    return QDialog::eventFilter(watched, e);
}

void PreviewDialog::refresh()
{
    // The label counts from 1, except for an empty document, which reads "Página 0 de 0".
    m_pageLabel->setText(QStringLiteral("Página %1 de %2").arg(m_doc.pageCount() ? m_page + 1 : 0).arg(m_doc.pageCount()));
    // A margin of 24 pixels is kept free around the fitted page.
    const QSize view = m_scroll->viewport()->size() - QSize(24, 24);
    // Page sizes are in millimetres and become inches here. An A4 page, 210 by 297, is about 8.27
    // by 11.69 inches.
    const double wIn = m_doc.pageSize.width() / 25.4, hIn = m_doc.pageSize.height() / 25.4;
    double dpi = logicalDpiX();
    // With a viewport of 1024 by 724, 1000 by 700 pixels remain. Fitting the A4 width gives 1000 /
    // 8.27, about 121 dpi; fitting the whole page takes the smaller of 121 and 700 / 11.69, about
    // 60 dpi. The floor of 10 covers a viewport still too small to fit anything, where the result
    // could be zero or negative.
    if (m_zoom == Zoom::PageWidth)
        dpi = qMax(10.0, view.width() / wIn);
    else if (m_zoom == Zoom::WholePage)
        dpi = qMax(10.0, qMin(view.width() / wIn, view.height() / hIn));
    const double ratio = devicePixelRatioF();
    // On a high-density screen the page is drawn with more pixels and shown at the same size: at
    // 120 dpi and a ratio of 2 it is requested at 240 dpi, and the label is then sized to half the
    // image's pixels. Without the ratio set on the image it would appear twice as large.
    QImage img = pageImage(m_doc, m_page, dpi * ratio);
    img.setDevicePixelRatio(ratio);
    m_pageView->setPixmap(QPixmap::fromImage(img));
    m_pageView->resize(img.size() / ratio);
}

void PreviewDialog::imprimir()
{
    printWithDialog(m_doc, this);
}

void PreviewDialog::exportar()
{
    const QString name = m_opt.exportName.isEmpty() ? (m_doc.title.isEmpty() ? QStringLiteral("relatorio") : m_doc.title)
                                                    : m_opt.exportName;
    QString file = dlg::current().saveFile(QStringLiteral("Salvar relatório"),
                                           QDir(Paths::current()).filePath(name + QStringLiteral(".pdf")),
                                           exportFilter());
    // An empty name means that the user cancelled.
    if (file.isEmpty())
        return;
    // The format is chosen from the file name, so a name typed without an extension becomes a PDF.
    if (QFileInfo(file).suffix().isEmpty())
        file += QStringLiteral(".pdf");
    try {
        exportTo(m_doc, file, formatForFile(file));
    } catch (const Error &e) {
        // A failed export is reported and the preview stays open, so the user can try another name
        // or format.
        dlg::Stop(e.text());
    }
}

void PreviewDialog::enviarEmail()
{
    if (!m_opt.mail)
        return;
    const MailPreset &preset = *m_opt.mail;
    // The form lives on the stack and its widgets are its children, so they are all released when
    // this method returns.
    QDialog form(this);
    form.setObjectName(QStringLiteral("frmEmail"));
    form.setWindowTitle(QStringLiteral("Enviar por e-mail"));
    auto *fl = new QFormLayout(&form);
    auto *edtPara = new QLineEdit(preset.to, &form);
    edtPara->setObjectName(QStringLiteral("edtPara"));
    auto *edtAssunto = new QLineEdit(preset.subject, &form);
    edtAssunto->setObjectName(QStringLiteral("edtAssunto"));
    auto *cmbbxFormato = new QComboBox(&form);
    cmbbxFormato->setObjectName(QStringLiteral("cmbbxFormato"));
    // The format travels as an int in the item's data and is cast back when sending, so the order
    // of the entries can change freely.
    cmbbxFormato->addItem(QStringLiteral("Documento PDF"), int(ExportFormat::Pdf));
    cmbbxFormato->addItem(QStringLiteral("Planilha Excel"), int(ExportFormat::Xlsx));
    cmbbxFormato->addItem(QStringLiteral("Formato RichText"), int(ExportFormat::Rtf));
    auto *edtMensagem = new QPlainTextEdit(preset.body, &form);
    edtMensagem->setObjectName(QStringLiteral("edtMensagem"));
    fl->addRow(QStringLiteral("Para"), edtPara);
    fl->addRow(QStringLiteral("Assunto"), edtAssunto);
    fl->addRow(QStringLiteral("Formato"), cmbbxFormato);
    fl->addRow(QStringLiteral("Mensagem"), edtMensagem);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &form);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("Enviar"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Cancelar"));
    fl->addRow(buttons);
    // "Enviar" sends and closes the form only when the message went out; a missing recipient or
    // a failure keeps the form open with what was typed.
    auto enviar = [&] {
        MailMessage msg;
        // Recipients may be separated by semicolons or commas, and blank pieces are dropped: "x;
        // y,, " gives x and y. The addresses themselves are checked by sendMail().
        for (const QString &t : edtPara->text().split(QRegularExpression(QStringLiteral("[;,]")), Qt::SkipEmptyParts))
            if (!t.trimmed().isEmpty())
                msg.to << t.trimmed();
        if (msg.to.isEmpty()) {
            dlg::ShowMessage(QStringLiteral("Informe o destinatário."));
            edtPara->setFocus();
            return;
        }
        const auto fmt = ExportFormat(cmbbxFormato->currentData().toInt());
        const MailAccount &acc = preset.account;
        // The login serves as sender address and name when the account gives none, so it must then
        // be a full address or sendMail() refuses it.
        msg.fromAddress = acc.senderAddress.isEmpty() ? acc.user : acc.senderAddress;
        msg.fromName = acc.senderName.isEmpty() ? acc.user : acc.senderName;
        msg.subject = edtAssunto->text();
        msg.body = edtMensagem->toPlainText();
        const QString name = m_opt.exportName.isEmpty() ? QStringLiteral("Relatorio") : m_opt.exportName;
        msg.attachmentName = name + QLatin1Char('.') + extensionFor(fmt);
        QString error;
        bool ok = false;
        // Export and sending run in this call and hold up the window until they finish, hence the
        // wait cursor.
        QApplication::setOverrideCursor(Qt::WaitCursor);
        try {
            msg.attachment = exportBytes(m_doc, fmt);
            ok = sendMail(acc, msg, &error);
        } catch (const Error &e) {
            // A failed export skips sendMail() and leaves ok false, so it takes the same path as a
            // failed sending. Catching it here also lets the cursor be restored before a message
            // is shown.
            error = e.text();
        }
        QApplication::restoreOverrideCursor();
        if (!ok) {
            dlg::Stop(QStringLiteral("Não foi possível enviar o e-mail.\n%1").arg(error));
            return;
        }
        dlg::MessageBox(QStringLiteral("E-mail enviado."));
        form.accept();
    };
    // The button is connected to the lambda and not to accept(), which would close the form before
    // the result is known. The lambda refers to local variables, which stay valid because exec()
    // below does not return while the form is open.
    connect(buttons, &QDialogButtonBox::accepted, &form, enviar);
    connect(buttons, &QDialogButtonBox::rejected, &form, &QDialog::reject);
    form.exec();
}

} // namespace rpt
