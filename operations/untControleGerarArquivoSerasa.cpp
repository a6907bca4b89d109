/*
 * Gathers a folder, a periodicity, a delivery kind and a date range in a dialog and hands them to
 * GeraArquivosSerasa as one OpcoesSerasa. The form writes no file itself: it checks the input,
 * then runs the export on Dados->Conexao under a wait cursor. The folder can be typed or picked,
 * and the browse button and F3 both end in the same slot. A Falha from the export becomes a
 * message and the dialog stays open for another try.
 */
#include "operations/untControleGerarArquivoSerasa.h"

#include "ui_untControleGerarArquivoSerasa.h"

#include "core/untDados.h"
#include "kernel/Clock.h"
#include "operations/Serasa.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/widgets/EnterAsTabFilter.h"

#include <QApplication>
#include <QDir>
#include <QKeyEvent>

TfrmControleGerarArquivoSerasa *frmControleGerarArquivoSerasa = nullptr;

TfrmControleGerarArquivoSerasa::TfrmControleGerarArquivoSerasa(QWidget *owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint),
      ui(std::make_unique<Ui::TfrmControleGerarArquivoSerasa>())
{
    ui->setupUi(this);
    setFixedSize(size());
    ui->cmbbxPeriodicidade->setCurrentIndex(0);
    connect(ui->btbtnGeraArquivo, &QPushButton::clicked, this, &TfrmControleGerarArquivoSerasa::btbtnGeraArquivoClick);
    connect(ui->btbtnFechar, &QPushButton::clicked, this, &TfrmControleGerarArquivoSerasa::btbtnFecharClick);
    connect(ui->btnProcuraPasta, &QToolButton::clicked, this, &TfrmControleGerarArquivoSerasa::drctedtLocalArquivoKeyDown);
    ui->drctedtLocalArquivo->installEventFilter(this);
    EnterAsTabFilter::install(this);
}

TfrmControleGerarArquivoSerasa::~TfrmControleGerarArquivoSerasa() = default;

bool TfrmControleGerarArquivoSerasa::eventFilter(QObject *obj, QEvent *e)
{
    // Returning true consumes F3, so the folder box does not see the key as well; everything else
    // goes on to QDialog.
    if (obj == ui->drctedtLocalArquivo && e->type() == QEvent::KeyPress
        && static_cast<QKeyEvent *>(e)->key() == Qt::Key_F3) {
        drctedtLocalArquivoKeyDown();
        return true;
    }
    return QDialog::eventFilter(obj, e);
}

void TfrmControleGerarArquivoSerasa::drctedtLocalArquivoKeyDown()
{
    // The chooser starts from the folder already typed. An empty answer leaves that text as it
    // was, and the focus returns to the box either way.
    const QString pasta = dlg::current().chooseFolder(QStringLiteral("Local a ser salvo os arquivos"),
                                                      ui->drctedtLocalArquivo->text().trimmed());
    if (!pasta.isEmpty())
        ui->drctedtLocalArquivo->setText(QDir::toNativeSeparators(pasta));
    ui->drctedtLocalArquivo->setFocus();
}

void TfrmControleGerarArquivoSerasa::btbtnGeraArquivoClick()
{
    if (ui->drctedtLocalArquivo->text().trimmed().isEmpty() || ui->mskedtDataIni->isEmpty()
        || ui->mskedtDataFim->isEmpty()) {
        dlg::ShowMessage(QStringLiteral("Informe o caminho corretamente! Tecle <ENTER>."));
        return;
    }
    // A box may be filled and still hold no real date, so validity is tested apart from emptiness.
    // The order check after the loop relies on both dates being valid.
    for (TDateEdit *d : {ui->mskedtDataIni, ui->mskedtDataFim}) {
        if (!d->date().isValid()) {
            dlg::ShowMessage(QStringLiteral("Data inválida! Verifique."));
            d->setFocus();
            return;
        }
    }
    if (ui->mskedtDataIni->date() > ui->mskedtDataFim->date()) {
        dlg::ShowMessage(QStringLiteral("A data inicial deve ser menor ou igual à data final."));
        ui->mskedtDataIni->setFocus();
        return;
    }
    const QString sep = QDir::separator();
    if (!ui->drctedtLocalArquivo->text().trimmed().endsWith(sep))
        ui->drctedtLocalArquivo->setText(ui->drctedtLocalArquivo->text() + sep);

    OpcoesSerasa o;
    o.Pasta = QDir::fromNativeSeparators(ui->drctedtLocalArquivo->text().trimmed());
    o.Periodicidade = ui->cmbbxPeriodicidade->currentText();
    o.Normal = ui->rdbtnNormal->isChecked();
    o.Inicio = ui->mskedtDataIni->date();
    o.Fim = ui->mskedtDataFim->date();
    o.Hoje = Clock::today();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        GeraArquivosSerasa(Dados->Conexao, o);
        QApplication::restoreOverrideCursor();
    } catch (const Falha &f) {
        // Qt stacks override cursors, so each path restores exactly once, and here before the
        // message, which would otherwise appear under the wait cursor.
        QApplication::restoreOverrideCursor();
        dlg::Stop(f.mensagem());
    }
}

void TfrmControleGerarArquivoSerasa::btbtnFecharClick()
{
    close();
}
