/*
 * Shows a fixed-size about box whose emblem is redrawn by a timer and whose two labels act as
 * links. The dialog filters the labels' events, and a left-button release on one calls its click
 * slot, which hands the label's text to the desktop.
 */
#include "app/untSobre.h"
#include "ui_untSobre.h"

#include "app/Figuras.h"

#include <QDesktopServices>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScreen>
#include <QTimer>
#include <QUrl>

TfrmSobre::TfrmSobre(QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::TfrmSobre)
    , m_animacao(new QTimer(this))
{
    ui->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
                   | Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint);
    // Fixed before the background is drawn, because the picture is made for size().
    setFixedSize(529, 352);
    ui->mgFundo->setPixmap(Figuras::FundoSobre(size()));
    for (QLabel *l : {ui->lblSite, ui->lblEmail}) {
        l->setCursor(Qt::PointingHandCursor);
        l->installEventFilter(this);
    }
    if (QScreen *tela = QGuiApplication::primaryScreen())
        move(tela->availableGeometry().center() - rect().center());
    connect(m_animacao, &QTimer::timeout, this, &TfrmSobre::Anima);
    // Draws frame 0 now; the first timeout comes only 120 ms later.
    Anima();
    m_animacao->start(120);
}

TfrmSobre::~TfrmSobre()
{
    delete ui;
}

void TfrmSobre::Anima()
{
    ui->mgAnimacao->setPixmap(Figuras::Emblema(m_quadro, ui->mgAnimacao->width()));
    // Frames run from 0 to 11 and wrap: 11 + 1 gives 0, so a cycle lasts 12 x 120 = 1440 ms.
    m_quadro = (m_quadro + 1) % 12;
}

bool TfrmSobre::eventFilter(QObject *obj, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        if (obj == ui->lblSite)
            lblSiteClick();
        else if (obj == ui->lblEmail)
            lblEmailClick();
    }
    // The release is passed on, not consumed, so the label still receives it.
    return QDialog::eventFilter(obj, event);
}

void TfrmSobre::keyPressEvent(QKeyEvent *event)
{
    // The box closes only by its close box: Esc and Enter do nothing.
    if (event->key() == Qt::Key_Escape || event->key() == Qt::Key_Return
        || event->key() == Qt::Key_Enter) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TfrmSobre::lblSiteClick()
{
    const QString site = ui->lblSite->text().trimmed();
    if (site.isEmpty())
        return;
    QDesktopServices::openUrl(QUrl::fromUserInput(site));
}

void TfrmSobre::lblEmailClick()
{
    const QString email = ui->lblEmail->text().trimmed();
    if (email.isEmpty())
        return;
    QUrl url;
    url.setScheme(QStringLiteral("mailto"));
    url.setPath(email);
    QDesktopServices::openUrl(url);
}
