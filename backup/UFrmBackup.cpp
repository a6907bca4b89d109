/*
 * Connects the form's fields to one RotinaBackup and lets that object do the work. The fields are
 * filled from Config.ini when the window is first shown, gathered into a ConfigBackup before a
 * backup or restore, and written to the file on the way out. Log lines and progress come back as
 * signals while the routine runs inside the click handler, so the window repaints only when the
 * log slot pumps events. A one-second timer started at the first show makes the unattended run:
 * backup, then close.
 */
#include "backup/UFrmBackup.h"
#include "ui_UFrmBackup.h"

#include "kernel/Paths.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/widgets/EnterAsTabFilter.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFileInfo>
#include <QKeyEvent>
#include <QScrollBar>

TFrmBackup::TFrmBackup(QWidget *parent) : QDialog(parent), ui(new Ui::TFrmBackup), Timer2(new QTimer(this))
{
    ui->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    EnterAsTabFilter::install(this);
    Timer2->setInterval(1000);
    // The timer repeats, so Timer2Timer has to stop it itself.
    Timer2->setSingleShot(false);
    connect(Timer2, &QTimer::timeout, this, &TFrmBackup::Timer2Timer);
    connect(ui->btnBackup, &QPushButton::clicked, this, &TFrmBackup::btnBackupClick);
    connect(ui->btnRestaurar, &QPushButton::clicked, this, &TFrmBackup::btnRestaurarClick);
    connect(ui->btnFechar, &QPushButton::clicked, this, &TFrmBackup::btnFecharClick);
    connect(ui->btnFechar1, &QPushButton::clicked, this, &TFrmBackup::btnFecharClick);
    // The signal comes only when the page changes; FormShow therefore calls tsBackupShow itself,
    // as the backup page may already be the current one.
    connect(ui->pcOpcoes, &QTabWidget::currentChanged, this, [this](int i) {
        QWidget *w = ui->pcOpcoes->widget(i);
        if (w == ui->tsBackup)
            tsBackupShow();
        else if (w == ui->tsRestaurar)
            tsRestaurarShow();
        else if (w == ui->TabSheet1)
            TabSheet1Show();
    });
    const QString filtroBanco = QStringLiteral("Arquivo Firebird (*.FDB *.fdb);;Arquivo Interbase (*.GDB *.gdb)");
    connect(ui->btnCaminhoBanco, &QToolButton::clicked, this, [this, filtroBanco] { escolheArquivo(ui->txtCaminhoBanco, filtroBanco); });
    const std::pair<QToolButton *, QLineEdit *> pastas[] = {
        {ui->btnCaminhoBackup, ui->txtCaminhoBackup},     {ui->btnCaminhoXMLSaida, ui->txtCaminhoXMLSaida},
        {ui->btnSalvarXMLSaida, ui->txtSalvarXMLSaida},   {ui->btnCaminhoXMLEntrada, ui->txtCaminhoXMLEntrada},
        {ui->btnSalvarXMLEntrada, ui->txtSalvarXMLEntrada}, {ui->btnLocal1, ui->txtLocal1},
        {ui->btnLocal2, ui->txtLocal2}, {ui->btnLocal3, ui->txtLocal3}, {ui->btnLocal4, ui->txtLocal4},
        {ui->btnSalvaArquivoComum, ui->txtSalvaArquivoComum}};
    for (const auto &[b, e] : pastas) {
        // A structured binding cannot be captured by a lambda in C++17, hence the named copy.
        QLineEdit *edit = e;
        connect(b, &QToolButton::clicked, this, [this, edit] { escolhePasta(edit); });
    }
    auto acrescenta = [](QPlainTextEdit *memo, const QString &t) {
        memo->appendPlainText(t);
        memo->verticalScrollBar()->setValue(memo->verticalScrollBar()->maximum());
    };
    // The current page decides which memo gets the line, so a handler must have its own page in
    // front before it starts the routine. Pumping events here repaints the log during a long run;
    // leaving out user input keeps a click from starting a second run inside the first. Timer
    // events still get through.
    connect(&m_rotina, &RotinaBackup::linha, this, [this, acrescenta](const QString &t) {
        acrescenta(ui->pcOpcoes->currentWidget() == ui->tsRestaurar ? ui->mmAvisoRestaura : ui->mmAvisos, t);
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    });
    // The maximum goes first because QProgressBar ignores a value outside its range: 80 of 100
    // would be lost on a bar whose maximum was still 50.
    connect(&m_rotina, &RotinaBackup::progresso, this, [this](int v, int max) {
        ui->BarraProgresso->setMaximum(max);
        ui->BarraProgresso2->setMaximum(max);
        ui->BarraProgresso->setValue(v);
        ui->BarraProgresso2->setValue(v);
    });
    m_rotina.setConta(ContaBanco::daInstalacao());
}

// Only ui needs deleting by hand; Timer2 has the window as its parent and goes with it.
TFrmBackup::~TFrmBackup() { delete ui; }

QString TFrmBackup::ArquivoConfig() { return Paths::homeFile(QStringLiteral("Config.ini")); }

// Qt sends a show event again when a minimised window comes back. Without the flag, FormShow would
// then reload the file over unsaved edits and restart the timer.
void TFrmBackup::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    if (!m_mostrado) {
        m_mostrado = true;
        FormShow();
    }
}

void TFrmBackup::FormShow()
{
    m_rotina.setExecutado(false);
    LeConfig();
    ui->pcOpcoes->setCurrentWidget(ui->tsBackup);
    tsBackupShow();
    // Started last, so that the tick finds the fields already loaded.
    Timer2->start();
}

void TFrmBackup::LeConfig()
{
    const ConfigBackup c = ConfigBackup::le(ArquivoConfig());
    ui->txtCaminhoBanco->setText(c.servidor);
    ui->txtCaminhoBackup->setText(c.backup);
    ui->chckbxAutomatico->setChecked(c.automatico);
    ui->chckbxApagar->setChecked(c.apagaBkp);
    ui->spnedtDia->setValue(c.diasApagaBkp);
    ui->txtCaminhoXMLSaida->setText(c.xmlSaidaCaminho);
    ui->txtSalvarXMLSaida->setText(c.xmlSaidaSalvar);
    ui->txtCaminhoXMLEntrada->setText(c.xmlEntradaCaminho);
    ui->txtSalvarXMLEntrada->setText(c.xmlEntradaSalvar);
    QLineEdit *locais[] = {ui->txtLocal1, ui->txtLocal2, ui->txtLocal3, ui->txtLocal4};
    for (int i = 0; i < 4; ++i)
        locais[i]->setText(c.local[i]);
    ui->txtSalvaArquivoComum->setText(c.salvaArquivoComum);
}

// Reads what is on the screen, saved or not. Trimming turns a field holding only spaces into an
// empty one, which counts as not filled in.
ConfigBackup TFrmBackup::ConfigDaTela() const
{
    ConfigBackup c;
    c.servidor = ui->txtCaminhoBanco->text().trimmed();
    c.backup = ui->txtCaminhoBackup->text().trimmed();
    c.automatico = ui->chckbxAutomatico->isChecked();
    c.apagaBkp = ui->chckbxApagar->isChecked();
    c.diasApagaBkp = ui->spnedtDia->value();
    c.xmlSaidaCaminho = ui->txtCaminhoXMLSaida->text().trimmed();
    c.xmlSaidaSalvar = ui->txtSalvarXMLSaida->text().trimmed();
    c.xmlEntradaCaminho = ui->txtCaminhoXMLEntrada->text().trimmed();
    c.xmlEntradaSalvar = ui->txtSalvarXMLEntrada->text().trimmed();
    const QLineEdit *locais[] = {ui->txtLocal1, ui->txtLocal2, ui->txtLocal3, ui->txtLocal4};
    for (int i = 0; i < 4; ++i)
        c.local[i] = locais[i]->text().trimmed();
    c.salvaArquivoComum = ui->txtSalvaArquivoComum->text().trimmed();
    return c;
}

// The Esc path saves and then rejects the dialog, and closing saves too; the flag lets only the
// first call write.
void TFrmBackup::GravaConfig()
{
    if (m_gravado)
        return;
    m_gravado = true;
    // A write error becomes a log line, so the exception does not travel out through Qt's event
    // handling and the window can still close.
    try {
        ConfigDaTela().grava(ArquivoConfig());
    } catch (const std::exception &e) {
        ui->mmAvisos->appendPlainText(QString::fromUtf8(e.what()));
    }
}

void TFrmBackup::Timer2Timer()
{
    // Stopped before the backup, since the log slot processes timer events: a tick arriving in the
    // middle of a run would start another one.
    Timer2->stop();
    if (ui->chckbxAutomatico->isChecked() && !ui->txtCaminhoBanco->text().trimmed().isEmpty()
        && !ui->txtCaminhoBackup->text().trimmed().isEmpty()) {
        // The backup returns only when it has ended, so the close follows it, after a failure as
        // well; the outcome stays in m_resultado.
        btnBackupClick();
        btnFecharClick();
    }
}

void TFrmBackup::tsBackupShow() { ui->BarraProgresso->setValue(0); }
void TFrmBackup::tsRestaurarShow() { ui->BarraProgresso2->setValue(0); }
// Opening this page is what allows another backup after one has been made.
void TFrmBackup::TabSheet1Show() { m_rotina.setExecutado(false); }

void TFrmBackup::btnBackupClick()
{
    ui->mmAvisos->clear();
    // The page is brought forward before the routine runs, so its lines land in mmAvisos, which
    // was just cleared.
    ui->pcOpcoes->setCurrentWidget(ui->tsBackup);
    ui->BarraProgresso->setValue(0);
    m_rotina.setConfig(ConfigDaTela());
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool ok = m_rotina.executaBackup();
    QApplication::restoreOverrideCursor();
    ui->StatusBar1->showMessage(ok ? QString() : QStringLiteral("O backup falhou: veja o log."));
    // Only failure is recorded: once 1 is set, a later successful backup does not put it back to
    // 0.
    if (!ok)
        m_resultado = 1;
}

void TFrmBackup::btnRestaurarClick()
{
    ui->mmAvisoRestaura->clear();
    const QString arquivo = dlg::current().openFile(QStringLiteral("Restaurar Backup"), Paths::home(),
        QStringLiteral("Backup Firebird (*.fbk *.FBK);;Backup InterBase (*.gbk *.GBK)"));
    // Cancelling gives an empty name and ends here, before the bars, the settings or the database
    // are touched.
    if (arquivo.isEmpty())
        return;
    // The bar tells of this restore only: it fills when it worked.
    ui->BarraProgresso->setValue(0);
    ui->BarraProgresso2->setValue(0);
    m_rotina.setConfig(ConfigDaTela());
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QString banco, erro;
    const bool ok = m_rotina.executaRestore(arquivo, &banco, &erro);
    QApplication::restoreOverrideCursor();
    // Just one of the two strings matters: banco after a success, erro after a failure.
    if (ok) {
        QString texto = QStringLiteral("Restauração realizada com sucesso...!\n\nBanco de dados restaurado: %1").arg(banco);
        if (!m_rotina.ultimoAntigo().isEmpty())
            texto += QStringLiteral("\nO banco de dados anterior foi guardado em %1.").arg(m_rotina.ultimoAntigo());
        dlg::MessageBox(texto, dlg::Icon::Information);
    } else
        dlg::Stop(QStringLiteral("A restauração falhou.\n\n") + erro);
}

void TFrmBackup::btnFecharClick() { close(); }

void TFrmBackup::closeEvent(QCloseEvent *e)
{
    // No tick may start a backup once closing has begun.
    Timer2->stop();
    GravaConfig();
    QDialog::closeEvent(e);
}

// Esc is caught here because QDialog would reject the window at once, with the automatic box still
// ticked in the file.
void TFrmBackup::keyPressEvent(QKeyEvent *e)
{
    if (e->key() == Qt::Key_Escape) {
        FormKeyPress();
        return;
    }
    QDialog::keyPressEvent(e);
}

// Esc stops an unattended start for good: the box stays clear until ticked again.
void TFrmBackup::FormKeyPress()
{
    // The order counts: the timer stops before the message box can let a tick through, and the box
    // is cleared before GravaConfig, which stores what the screen shows.
    Timer2->stop();
    ui->chckbxAutomatico->setChecked(false);
    dlg::MessageBox(QStringLiteral("Acesse novamente o gerenciador de backup."), dlg::Icon::Information);
    GravaConfig();
    QDialog::reject();
}

void TFrmBackup::escolheArquivo(QLineEdit *edit, const QString &filtro)
{
    const QString f = dlg::current().openFile(QStringLiteral("Caminho do Banco de Dados"),
                                              QFileInfo(edit->text()).absolutePath(), filtro);
    // A cancelled dialog leaves the path as it was.
    if (!f.isEmpty())
        edit->setText(f);
}

void TFrmBackup::escolhePasta(QLineEdit *edit)
{
    const QString f = dlg::current().chooseFolder(QStringLiteral("Selecione a pasta"), edit->text());
    if (!f.isEmpty())
        edit->setText(f);
}
