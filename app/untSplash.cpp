/*
 * Builds a frameless splash window, centred on the primary screen, whose progress bar moves when
 * Avanca is called.
 */
#include "app/untSplash.h"
#include "ui_untSplash.h"

#include "app/Figuras.h"

#include <QGuiApplication>
#include <QScreen>

TfrmSplash::TfrmSplash(QWidget *parent)
    : QDialog(parent, Qt::SplashScreen | Qt::FramelessWindowHint)
    , ui(new Ui::TfrmSplash)
{
    ui->setupUi(this);
    setFixedSize(426, 284);
    ui->mgSplash->setPixmap(Figuras::Splash(size()));
    if (QScreen *tela = QGuiApplication::primaryScreen())
        move(tela->availableGeometry().center() - rect().center());
}

TfrmSplash::~TfrmSplash()
{
    delete ui;
}

QProgressBar *TfrmSplash::Progresso() const
{
    return ui->prgrssbrSplash;
}

void TfrmSplash::Avanca(int passo)
{
    QProgressBar *bar = ui->prgrssbrSplash;
    // QProgressBar ignores values above its maximum, so the sum is capped: with maximum 100, 95 +
    // 10 gives 100.
    bar->setValue(qMin(bar->maximum(), bar->value() + passo));
    bar->repaint();
}
