/*
 * Shows a dialog that loads an SQL update script, previews it and runs its commands on the shared
 * connection Dados->Conexao. Picking a file or leaving the path box leads to flnmedtScriptExit,
 * which checks the file, fills the preview and sets the state of the run button. The run reads the
 * file from disk again instead of taking the preview, parses it with LeScriptAtualizacao and hands
 * the commands to ExecutaAtualizacao. RegistraTelasUtilitarios makes this dialog and the backup
 * one known to Telas by class name.
 */
#include "core/untAtualizaSistema.h"
#include "ui_untAtualizaSistema.h"

#include "core/Acessos.h"
#include "core/AtualizaSistema.h"
#include "core/Telas.h"
#include "core/untBackup.h"
#include "core/untDados.h"
#include "kernel/Paths.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/widgets/EnterAsTabFilter.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QFocusEvent>
#include <QTextStream>

TfrmAtualizaSistema::TfrmAtualizaSistema(QWidget *parent)
    : QDialog(parent), ui(std::make_unique<Ui::TfrmAtualizaSistema>())
{
    ui->setupUi(this);
    EnterAsTabFilter::install(this);
    ui->flnmedtScript->installEventFilter(this);
    connect(ui->btnProcuraScript, &QToolButton::clicked, this, [this] {
        const QString f = dlg::current().openFile(QStringLiteral("Script de atualização"), Paths::home(),
            QStringLiteral("Scrip SQL (*.sql);;Arquivo TXT (*.txt)"));
        if (f.isEmpty())
            return;
        ui->flnmedtScript->setText(f);
        // Setting the text raises no FocusOut, so the load is called directly.
        flnmedtScriptExit();
    });
    connect(ui->btbtnExecutaAtualizacao, &QPushButton::clicked, this, &TfrmAtualizaSistema::btbtnExecutaAtualizacaoClick);
    connect(ui->btbtnFechar, &QPushButton::clicked, this, &TfrmAtualizaSistema::btbtnFecharClick);
}

TfrmAtualizaSistema::~TfrmAtualizaSistema() = default;

void TfrmAtualizaSistema::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    // A show event comes again when a hidden or minimised window returns; the flag keeps FormShow
    // to the first, so a path typed since is not replaced by the default.
    if (!m_mostrado) {
        m_mostrado = true;
        FormShow();
    }
}

void TfrmAtualizaSistema::FormShow()
{
    const QString padrao = Paths::homeFile(QStringLiteral("script.sql"));
    // Only the path is filled in here; the preview waits until the box loses focus.
    if (QFileInfo(padrao).isFile())
        ui->flnmedtScript->setText(padrao);
}

bool TfrmAtualizaSistema::eventFilter(QObject *o, QEvent *e)
{
    // The event is only observed: it goes on to the base class, so the line edit still handles its
    // own loss of focus.
    if (o == ui->flnmedtScript && e->type() == QEvent::FocusOut)
        flnmedtScriptExit();
    return QDialog::eventFilter(o, e);
}

// A script file too large to run: said with the limit.
static bool grandeDemais(const QString &nome)
{
    // The size comes from the file's metadata, so an oversized script is refused before any of it
    // is read into memory. A size equal to the limit passes. In the message, 3670016 bytes appear
    // as 3.5 MB.
    const qint64 tamanho = QFileInfo(nome).size();
    if (tamanho <= TamanhoMaximoScript)
        return false;
    dlg::MessageBox(QStringLiteral("O arquivo %1 tem %2 MB: um script de atualização pode ter até %3 MB. "
                                   "Divida-o em arquivos menores.")
                        .arg(nome)
                        .arg(double(tamanho) / (1024.0 * 1024.0), 0, 'f', 1)
                        .arg(TamanhoMaximoScript / (1024 * 1024)),
                    dlg::Icon::Stop);
    return true;
}

void TfrmAtualizaSistema::flnmedtScriptExit()
{
    const QString nome = ui->flnmedtScript->text().trimmed();
    // An empty box is no error: the button and the preview stay as they were, and the user can
    // leave the box without a message.
    if (nome.isEmpty())
        return;
    QFile f(nome);
    if (!QFileInfo(nome).isFile() || !f.open(QIODevice::ReadOnly)) {
        ui->btbtnExecutaAtualizacao->setEnabled(false);
        dlg::ShowMessage(QStringLiteral("Informe o arquivo corretamente! Tecle <ENTER>"));
        return;
    }
    if (grandeDemais(nome)) {
        ui->btbtnExecutaAtualizacao->setEnabled(false);
        ui->mmScript->clear();
        return;
    }
    ui->mmScript->setPlainText(DecodificaScript(f.readAll()));
    ui->btbtnExecutaAtualizacao->setEnabled(true);
    ui->btbtnExecutaAtualizacao->setFocus();
}

static QString Comandos(int n)
{
    return n == 1 ? QStringLiteral("1 comando executado") : QStringLiteral("%1 comandos executados").arg(n);
}

void TfrmAtualizaSistema::btbtnExecutaAtualizacaoClick()
{
    // The file may have changed since the preview was filled, so opening, size and content are all
    // checked again here.
    QFile f(ui->flnmedtScript->text().trimmed());
    if (!f.open(QIODevice::ReadOnly)) {
        dlg::ShowMessage(QStringLiteral("Informe o arquivo corretamente! Tecle <ENTER>"));
        return;
    }
    if (grandeDemais(f.fileName()))
        return;
    const ScriptAtualizacao script = LeScriptAtualizacao(DecodificaScript(f.readAll()));
    f.close();
    // The whole script is refused before its first command runs, so a bad line near the end cannot
    // leave the earlier commands applied. LinhaInvalida is zero when no such line was found.
    if (script.LinhaInvalida) {
        dlg::MessageBox(QStringLiteral("A linha %1 do script contém o caractere \"%2\", que o banco de dados não "
                                       "pode gravar. Corrija o arquivo: nenhum comando foi executado.")
                            .arg(script.LinhaInvalida)
                            .arg(script.CaractereInvalido),
                        dlg::Icon::Stop);
        return;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const ResultadoAtualizacao r = ExecutaAtualizacao(Dados->Conexao, script.Comandos);
    QApplication::restoreOverrideCursor();
    if (r.Erro) {
        // The error takes the place of the preview text. The button stays enabled, and another run
        // reads the script from disk, not from this box.
        ui->mmScript->setPlainText(QStringLiteral("Erro na execução da atualização ") + r.Mensagem
                                   + QStringLiteral("\n\n") + Comandos(r.Executados)
                                   + QStringLiteral(" antes do erro."));
        return;
    }
    QString aviso;
    if (!script.Sobra.isEmpty()) {
        // A few lines name the text; the whole of it may be long.
        const int mostradas = 5;
        // With eight lines left over, the first five are shown, followed by "(e mais 3 linhas)".
        const QStringList linhas = script.Sobra.split(QLatin1Char('\n'));
        aviso = QStringLiteral("\n\nAtenção: o texto após o último marcador \"/**\" não foi executado:\n")
                + linhas.mid(0, mostradas).join(QLatin1Char('\n'));
        if (linhas.size() > mostradas)
            aviso += QStringLiteral("\n(e mais %1 linhas)").arg(linhas.size() - mostradas);
    }
    // No error and no command means that nothing ended in a marker line; aviso is still added, so
    // the ignored text is shown to the user.
    if (r.Executados == 0) {
        dlg::MessageBox(QStringLiteral("Nenhum comando foi executado: o arquivo não tem comandos terminados "
                                       "por uma linha com \"/**\".") + aviso, dlg::Icon::Warning);
        return;
    }
    dlg::ShowMessage(QStringLiteral("Atualização executada com sucesso!\n\n") + Comandos(r.Executados)
                     + QLatin1Char('.') + aviso);
}

void TfrmAtualizaSistema::btbtnFecharClick() { close(); }

void RegistraTelasUtilitarios()
{
    Telas::Registra(QStringLiteral("TfrmAtualizaSistema"),
                    [](QWidget *owner) {
                        // The opening is passed as a callback, so AbreSomenteAdministrador decides
                        // whether it happens. The backup screen below is registered without that
                        // check.
                        AbreSomenteAdministrador([owner] { ExecutaModal<TfrmAtualizaSistema>(owner); });
                    });
    Telas::Registra(QStringLiteral("TfrmBackup"), [](QWidget *owner) { ExecutaModal<TfrmBackup>(owner); });
}
