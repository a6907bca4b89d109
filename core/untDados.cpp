#include "core/untDados.h"

#include "core/Instalacao.h"
#include "core/untBiblioteca.h"
#include "core/schema/CriaBanco.h"
#include "core/schema/TotaisCaixa.h"
#include "kernel/Currency.h"
#include "kernel/Locale.h"
#include "kernel/Paths.h"
#include "kernel/Sessao.h"
#include "platform/dialogs/Dialogs.h"

#include <ibase.h>

#include <QCoreApplication>
#include <QFileInfo>
#include <QRegularExpression>

#include <cstdio>
#include <optional>

TDados *Dados = nullptr;

namespace {

bool g_encerramento = false;

bool temCodigo(const sql::Error &e, long code)
{
    return e.gdsCode() == code || e.gdsCodes().contains(code);
}

bool caminhoLocal(const QString &database)
{
    const int colon = database.indexOf(QLatin1Char(':'));
    return colon < 0 || database.startsWith(QLatin1Char('/'));
}

// A clear word for a local database that exists but cannot be opened by this program; empty
// when the failure is of another kind (wrong path, server down...), which the prompt alone
// answers.
QString motivoArquivo(const QString &database, const sql::Error *e, const QString &erro)
{
    if (database.isEmpty() || !caminhoLocal(database) || !QFileInfo::exists(database))
        return QString();
    const QFileInfo fi(database);
    if (fi.isDir())
        return QStringLiteral("O arquivo %1 não é um banco de dados (é uma pasta).").arg(database);
    if (erro.contains(QLatin1String("already opened"), Qt::CaseInsensitive)
        || erro.contains(QLatin1String("\"lock\" operation"), Qt::CaseInsensitive)
        || erro.contains(QLatin1String("lock time-out"), Qt::CaseInsensitive))
        return QStringLiteral("O banco de dados %1 está em uso por outro programa.").arg(database);
    if (!e)
        return QString();
    // The engine opens a database for writing only; a file it may read and not write gives
    // "no permission for read-write access".
    if (temCodigo(*e, isc_no_priv) || temCodigo(*e, isc_read_only_database))
        return QStringLiteral("O banco de dados %1 é somente leitura: o arquivo não pode ser aberto "
                              "para gravação (arquivo somente leitura ou sem permissão).").arg(database);
    // A file that is no database: not the format (a text), or shorter than its own header
    // says (empty or cut short).
    if (temCodigo(*e, isc_bad_db_format)
        || (temCodigo(*e, isc_io_error) && !temCodigo(*e, isc_io_open_err) && fi.isFile()))
        return QStringLiteral("O arquivo %1 não é um banco de dados (vazio, danificado ou de outro tipo).")
            .arg(database);
    return QString();
}

// The embedded engine's lock folder when the failure is that this user cannot write in it (the
// folder belongs to the firebird group once the server package is installed); empty otherwise.
QString pastaTravasInacessivel(const sql::Error *e, const QString &erro)
{
    if (!e || !(temCodigo(*e, isc_lock_dir_access) || temCodigo(*e, isc_sys_request)))
        return QString();
    QString pasta = qEnvironmentVariable("FIREBIRD_LOCK");
    if (pasta.isEmpty())
        pasta = QStringLiteral("/tmp/firebird");
    while (pasta.size() > 1 && pasta.endsWith(QLatin1Char('/')))
        pasta.chop(1);
    return erro.contains(pasta) ? pasta : QString();
}

// A server account other than SYSDBA and the file's owner has its rights through the program's
// role, which Firebird applies only when the connection names it; naming it where the account
// does not hold it (or the database lacks it) changes nothing.
void comPapelPrograma(sql::ConnectParams &p)
{
    if (p.role.isEmpty())
        p.role = PapelPrograma;
}

// The account a rewritten DATA.INI keeps: the user name and password the file held (a line
// that is missing: SYSDBA and the installation's password).
struct Conta {
    QString usuario = QStringLiteral("SYSDBA");
    QString senha;
};

Conta contaDoDataIni(const QString &ini)
{
    Conta c;
    c.senha = Instalacao::DatabasePassword();
    try {
        const sql::ConnectParams p = sql::ConnectParams::fromFile(ini);
        for (auto it = p.lines.cbegin(); it != p.lines.cend(); ++it) {
            const QString chave = it.key().trimmed();
            if (chave.compare(QLatin1String("User_Name"), Qt::CaseInsensitive) == 0 && !p.user.isEmpty())
                c.usuario = p.user;
            else if (chave.compare(QLatin1String("Password"), Qt::CaseInsensitive) == 0)
                c.senha = p.password;
        }
    } catch (const sql::Error &) {
        // An unreadable file: the defaults.
    }
    return c;
}

// The connection settings that a folder typed at the prompt stands for.
sql::ConnectParams parametrosDaPasta(const QString &pasta, const Conta &conta)
{
    return sql::ConnectParams::fromLines(Instalacao::LinhasDataIni(
        pasta + QStringLiteral("/Bddados.gdb"), conta.senha, false, conta.usuario));
}

} // namespace

TDados::TDados(QObject *parent) : QObject(parent)
{
    auto canal = [this](sql::Database &db, const char *nome) {
        auto *c = new sql::Channel(db, QString::fromLatin1(nome), this);
        c->setPostErrorHandler([this](sql::Channel &ch, const sql::Error &e) {
            return ClientePrincipalPostError(ch, e);
        });
        c->setReconcileErrorHandler([this](sql::Channel &ch, const sql::Error &e, sql::UpdateKind k) {
            return ClientePrincipalReconcileError(ch, e, k);
        });
        return c;
    };
    ClientePrincipal = canal(Conexao, "ClientePrincipal");
    ClienteSecundario = canal(Conexao, "ClienteSecundario");
    ClienteAuxiliar = canal(Conexao, "ClienteAuxiliar");
    ClienteTerciario = canal(Conexao, "ClienteTerciario");
    ClienteApoio = canal(Conexao, "ClienteApoio");
    ClienteExportaCaixa = canal(ConexaoExterna, "ClienteExportaCaixa");
}

TDados::~TDados()
{
    // The channels go before their connections.
    for (sql::Channel *c : {ClientePrincipal, ClienteSecundario, ClienteAuxiliar, ClienteTerciario,
                            ClienteApoio, ClienteExportaCaixa})
        delete c;
    try { ConexaoExterna.close(); } catch (...) {}
    try { Conexao.close(); } catch (...) {}
    if (Dados == this)
        Dados = nullptr;
}

sql::PostAction TDados::ClientePrincipalPostError(sql::Channel &, const sql::Error &e)
{
    try {
        dlg::Stop(MensagemPost(e), dlg::defaultCaption());
    } catch (...) {
        // The edit is dropped whatever happened to the message.
    }
    return sql::PostAction::Abort;
}

sql::ReconcileAction TDados::ClientePrincipalReconcileError(sql::Channel &, const sql::Error &e,
                                                            sql::UpdateKind kind)
{
    bool grave = true;
    const QString msg = MensagemReconcile(e, kind, &grave);
    ErroGrave = grave;
    dlg::Stop(msg, dlg::defaultCaption());
    return sql::ReconcileAction::Cancel;
}

bool TDados::AbreConexaoExterna()
{
    if (ConexaoExterna.isOpen())
        return true;
    const QString ini = Paths::currentFile(QStringLiteral("DATAEXTERNA.INI"));
    if (!QFileInfo::exists(ini))
        return false;
    try {
        sql::ConnectParams p = sql::ConnectParams::fromFile(ini);
        comPapelPrograma(p);
        ConexaoExterna.open(p);
    } catch (...) {
        try { ConexaoExterna.close(); } catch (...) {}
        return false;
    }
    // An external cash book made by an earlier version gets the totals it lacks; without the
    // rights to change it the export still writes its rows.
    try {
        InstalaTotaisCaixa(ConexaoExterna);
    } catch (const sql::Error &e) {
        qWarning("totais do caixa externo: %s", qPrintable(e.text()));
    }
    return true;
}

void TDados::ExportaCaixa(const QString &Operacao, const QString &NumBordero,
                          const QString &Justificativa, const QString &Data, double ValorEntrada,
                          double ValorSaida)
{
    Abre(ClienteAuxiliar, QStringLiteral("Select EXPORTA_CAIXA from PARAMETROS"));
    const QString exporta = ClienteAuxiliar->isEmpty()
                                ? QString()
                                : ClienteAuxiliar->field(QStringLiteral("EXPORTA_CAIXA")).asString().trimmed();
    ClienteAuxiliar->close();
    if (exporta != QLatin1String("S"))
        return;

    const QString op = Operacao.trimmed().toUpper();
    if (op != QLatin1String("A") && op != QLatin1String("E") && op != QLatin1String("B"))
        return;

    // The date is checked before anything is written, so a bad one leaves the external rows as
    // they were; the error reaches the caller.
    QDate data;
    if (op != QLatin1String("E")) {
        data = Locale::StrToDate(Data);
        if (!data.isValid())
            throw sql::Error(QStringLiteral("'%1' não é uma data válida").arg(Data));
    }

    if (!AbreConexaoExterna())
        return;

    QVariant bordero;
    bool ok = false;
    const int numero = NumBordero.trimmed().toInt(&ok);
    bordero = ok ? QVariant(numero) : QVariant(NumBordero);

    if (op == QLatin1String("A") || op == QLatin1String("E"))
        Executa(ClienteExportaCaixa,
                QStringLiteral("Delete from CAIXA where NUM_BORDERO =:P1 and EXTERNO =:P2"),
                {{QStringLiteral("P1"), NumBordero}, {QStringLiteral("P2"), QStringLiteral("S")}});
    if (op == QLatin1String("E"))
        return;

    auto insere = [&](const QString &entSai, const QString &tipo, double valor,
                      const QString &justificativa, bool doBordero) {
        Abre(ClienteExportaCaixa, QStringLiteral("Select * from CAIXA where ID is null"));
        ClienteExportaCaixa->insert();
        ClienteExportaCaixa->field(QStringLiteral("ENT_SAI")).setValue(entSai);
        ClienteExportaCaixa->field(QStringLiteral("TIPO")).setValue(tipo);
        ClienteExportaCaixa->field(QStringLiteral("VALOR")).setValue(ToCurrency(valor));
        ClienteExportaCaixa->field(QStringLiteral("DATA")).setValue(data);
        ClienteExportaCaixa->field(QStringLiteral("JUSTIFICATIVA")).setValue(justificativa);
        if (doBordero) {
            ClienteExportaCaixa->field(QStringLiteral("NUM_BORDERO")).setValue(bordero);
            ClienteExportaCaixa->field(QStringLiteral("EXTERNO")).setValue(QStringLiteral("S"));
        }
        ClienteExportaCaixa->post();
        return ClienteExportaCaixa->applyUpdates(0) == 0;
    };

    if (op == QLatin1String("A")) {
        if (insere(QStringLiteral("ENTRADA"), QStringLiteral("CHEQUE"), ValorEntrada, Justificativa, true))
            insere(QStringLiteral("SAIDA"), QStringLiteral("FACTORING"), ValorSaida, Justificativa, true);
    } else {
        const QString just = QStringLiteral("CH COMPENSADO");
        if (insere(QStringLiteral("ENTRADA"), QStringLiteral("DINHEIRO"), ValorSaida, just, false))
            insere(QStringLiteral("SAIDA"), QStringLiteral("CHEQUE"), ValorSaida, just, false);
    }
    ClienteExportaCaixa->close();
}

void Abre(sql::Channel *ch, const QString &sqlText, const QVariantMap &params)
{
    ch->close();
    ch->setCommandText(sqlText);
    for (auto it = params.cbegin(); it != params.cend(); ++it)
        ch->setParam(it.key(), it.value());
    ch->open();
}

void Executa(sql::Channel *ch, const QString &sqlText, const QVariantMap &params)
{
    ch->close();
    ch->setCommandText(sqlText);
    for (auto it = params.cbegin(); it != params.cend(); ++it)
        ch->setParam(it.key(), it.value());
    ch->execute();
}

bool EncerramentoSolicitado() { return g_encerramento; }
void LimpaEncerramentoSolicitado() { g_encerramento = false; }

bool ConectaBanco()
{
    if (!Dados)
        return false;
    const QString ini = Paths::currentFile(QStringLiteral("DATA.INI"));
    // The folder typed at the last prompt; empty while the settings of DATA.INI are tried.
    QString pasta;
    Conta conta;
    for (;;) {
        if (!QFileInfo::exists(ini))
            return false;
        if (pasta.isEmpty())
            conta = contaDoDataIni(ini);
        QString database, erro;
        std::optional<sql::Error> falha;
        try {
            sql::ConnectParams p = pasta.isEmpty() ? sql::ConnectParams::fromFile(ini)
                                                   : parametrosDaPasta(pasta, conta);
            comPapelPrograma(p);
            database = p.database;
            if (Dados->Conexao.isOpen())
                Dados->Conexao.close();
            Dados->Conexao.open(p);
            // The workstation's settings change only for a folder that opened: a server that is
            // down at start, or a cancelled prompt, leaves DATA.INI as it was.
            if (!pasta.isEmpty()
                && !Instalacao::GravaDataIni(ini, p.database, conta.senha, false, conta.usuario))
                dlg::Stop(QStringLiteral("Não foi possível gravar o arquivo %1.").arg(ini),
                          dlg::defaultCaption());
            return true;
        } catch (const sql::Error &e) {
            erro = e.text();
            falha = e;
        } catch (const std::exception &e) {
            erro = QString::fromLocal8Bit(e.what());
        }
        try { Dados->Conexao.close(); } catch (...) {}

        // No folder typed at a prompt mends a lock folder this user may not write in: the remedy
        // is said once, the engine's own text goes to the standard error, and the program ends.
        const QString travas = pastaTravasInacessivel(falha ? &*falha : nullptr, erro);
        if (!travas.isEmpty()) {
            std::fprintf(stderr, "merivane: %s\n", qPrintable(erro));
            dlg::Stop(MsgDados::PastaTravas.arg(travas), dlg::defaultCaption());
            g_encerramento = true;
            return false;
        }

        const QString motivo = motivoArquivo(database, falha ? &*falha : nullptr, erro);
        if (!motivo.isEmpty())
            dlg::Stop(motivo + QStringLiteral("\n\n") + erro, dlg::defaultCaption());

        // Three prompts; the folder typed at the third is still tried once.
        if (Sessao().TentativaConexao < 4) {
            const QString prompt = QStringLiteral("Informe o caminho ")
                                   + QString::number(Sessao().TentativaConexao) + QStringLiteral(".ª Tentativa");
            // The folders of caminho.txt are offered; a cancelled prompt tries DATA.INI again.
            pasta.clear();
            InputCaminho(MsgDados::FalhaConexaoTitulo, prompt, pasta);
            pasta = pasta.trimmed();
            Sessao().TentativaConexao += 1;
            if (Sessao().TentativaConexao < 4 || !pasta.isEmpty())
                continue;
        }
        dlg::ShowMessage(MsgDados::FalhaConexaoFinal);
        // The program start sees the flag and ends; leaving the event loop alone keeps
        // later modal runs of the same process working.
        g_encerramento = true;
        return false;
    }
}
