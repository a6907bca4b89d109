/*
 * Copies the database file into a folder chosen in a dialog. Showing the dialog saves the
 * parameters of the program's connection in m_params and closes it; the copy works from those
 * parameters through a connection of its own, and done() reopens the program's one when the dialog
 * ends. CopiaBanco is static and reports through a callback, so it needs no dialog;
 * btbtnIniciaBackupClick gives it the chosen folder and moves the progress bar.
 */
#include "core/untBackup.h"
#include "ui_untBackup.h"

#include "core/CopiaBanco.h"
#include "core/untDados.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/sql/Servicos.h"
#include "platform/widgets/EnterAsTabFilter.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>

TfrmBackup::TfrmBackup(QWidget *parent) : QDialog(parent), ui(std::make_unique<Ui::TfrmBackup>())
{
    ui->setupUi(this);
    EnterAsTabFilter::install(this);
    connect(ui->btnProcuraDestino, &QToolButton::clicked, this, [this] {
        const QString f = dlg::current().chooseFolder(QStringLiteral("Informe o local de destino"),
                                                      ui->drctredtDirDestino->text());
        if (!f.isEmpty())
            ui->drctredtDirDestino->setText(f);
    });
    connect(ui->btbtnIniciaBackup, &QPushButton::clicked, this, &TfrmBackup::btbtnIniciaBackupClick);
    connect(ui->btbtnFechar, &QPushButton::clicked, this, &TfrmBackup::btbtnFecharClick);
}

TfrmBackup::~TfrmBackup() = default;

void TfrmBackup::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    if (!m_mostrado) {
        m_mostrado = true;
        FormShow();
    }
}

// The copy is made with the program's own connection closed; it is opened again on leaving.
void TfrmBackup::FormShow()
{
    if (Dados) {
        // The parameters are taken before the close because both the copy and FormClose open the
        // database from them.
        m_params = Dados->Conexao.params();
        Dados->Conexao.close();
    }
}

void TfrmBackup::FormClose()
{
    if (m_fechado)
        return;
    // Set before the attempt, so a failed reopening is neither repeated nor reported twice.
    m_fechado = true;
    if (Dados && !Dados->Conexao.isOpen() && !m_params.database.isEmpty()) {
        try {
            Dados->Conexao.open(m_params);
        } catch (const sql::Error &e) {
            // The error ends here, so done() still closes the dialog when the database cannot be
            // reopened.
            dlg::Stop(QStringLiteral("Não foi possível reabrir o banco de dados: ") + e.text());
        }
    }
}

void TfrmBackup::done(int r)
{
    // QDialog sends accept, reject and the closing of the window through done(), so one override
    // covers them. Reconnecting comes first, before the code waiting on the dialog goes on.
    FormClose();
    QDialog::done(r);
}

bool TfrmBackup::CopiaBanco(const sql::ConnectParams &database, const QString &pasta, QString *erro,
                            const std::function<void(int)> &percentual)
{
    auto recusa = [&](const QString &t) {
        if (erro)
            *erro = t;
        return false;
    };
    // A server given as localhost/3051 is cut to localhost, so a port does not make a local
    // database look remote.
    const QString servidor = sql::Servico::servidorDe(database.database).section(QLatin1Char('/'), 0, 0);
    const QString origem = sql::Servico::arquivoDe(database.database);
    // Just an empty name and these two spellings count as local; the machine's own network name is
    // refused like any other server.
    if (!servidor.isEmpty() && servidor != QLatin1String("localhost") && servidor != QLatin1String("127.0.0.1"))
        return recusa(QStringLiteral("O banco de dados está no servidor %1: faça a cópia no próprio servidor.").arg(servidor));
    if (!QFileInfo(origem).isFile())
        return recusa(QStringLiteral("O arquivo do banco de dados %1 não foi encontrado.").arg(origem));
    if (!QFileInfo(pasta).isDir())
        return recusa(QStringLiteral("A pasta de destino %1 não existe.").arg(pasta));
    // The copy keeps the source's file name, so in the same folder the destination would be the
    // database file itself.
    if (MesmaPasta(pasta, QFileInfo(origem).absolutePath()))
        return recusa(QStringLiteral("A pasta de destino é a própria pasta do banco de dados: escolha outra pasta."));
    // Attachments of this program itself are counted first; that attachment's end writes out
    // what the engine keeps in memory. The file is then held open through the embedded engine,
    // with no transaction, for the whole copy: the engine keeps every other program (a station,
    // the server) from attaching and changing it under the copy.
    sql::ConnectParams p;
    p.database = origem;
    p.user = database.user;
    p.password = database.password;
    sql::Database guarda;
    int outras = 0;
    try {
        // This first attachment only counts: the query leaves out guarda itself and the engine's
        // own attachments. With others present, guarda stays closed and the refusal below ends the
        // call.
        guarda.open(p);
        outras = guarda.scalar(QStringLiteral(
            "select count(*) from MON$ATTACHMENTS where MON$ATTACHMENT_ID <> CURRENT_CONNECTION "
            "and MON$SYSTEM_FLAG = 0")).toInt();
        guarda.close();
        if (outras == 0)
            guarda.open(p);
    } catch (const sql::Error &e) {
        return recusa(QStringLiteral("O banco de dados não pôde ser aberto com exclusividade (está em uso por "
                                     "outra estação, pelo servidor ou por outro programa?): ") + e.text());
    }
    if (outras > 0)
        return recusa(QStringLiteral("Há %1 estação(ões) acessando o banco de dados. Feche o sistema nas outras "
                                     "estações e tente novamente.").arg(outras));
    // The destination folder is touched only from here on, so a refused request leaves it
    // unchanged.
    RemoveTemporariosOrfaos(pasta);
    const QString destino = QDir(pasta).filePath(QFileInfo(origem).fileName());
    const bool ok = CopiaArquivoSeguro(origem, destino, erro, [&](qint64 feito, qint64 total) {
        // An empty total counts as 100 and avoids a division by zero; 524288 of 1572864 bytes
        // gives 33.
        if (percentual)
            percentual(total > 0 ? int(qRound64(100.0 * double(feito) / double(total))) : 100);
    });
    // Closed only after the copy has ended, since from here other programs can attach again.
    guarda.close();
    return ok;
}

void TfrmBackup::btbtnIniciaBackupClick()
{
    const QString pasta = ui->drctredtDirDestino->text().trimmed();
    if (pasta.isEmpty()) {
        dlg::Stop(QStringLiteral("Informe o caminho de destino corretamente."));
        return;
    }
    ui->prgrssbrProgresso->setValue(0);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QString erro;
    const bool ok = CopiaBanco(m_params, pasta, &erro, [this](int p) {
        ui->prgrssbrProgresso->setValue(p);
        // Lets the bar repaint while the copy occupies this thread. User input is held back, so a
        // click cannot start a second copy or close the dialog midway.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    });
    QApplication::restoreOverrideCursor();
    if (ok)
        dlg::MessageBox(QStringLiteral("Backup realizado com sucesso! Tecle <ENTER>"), dlg::Icon::Information);
    else
        dlg::MessageBox(QStringLiteral("Backup falhou, verifique se o destino existe.\n\n") + erro, dlg::Icon::Stop);
}

void TfrmBackup::btbtnFecharClick() { close(); }
