/*
 * Builds a new Firebird database by running SQL scripts compiled into the program, then adds what
 * code must supply: the first administrator and the role's grants. Both creation functions hand a
 * filling step to one wrapper, which opens the new database, runs the step and, on any exception,
 * removes the local file and the folders it made before passing the exception on. Script text goes
 * from the resource through a splitter that yields single statements, executed in order. Granting
 * reads the catalogue for objects the role lacks, so it comes after every script, and it can be
 * repeated on an existing database.
 */
#include "core/schema/CriaBanco.h"

#include "core/schema/Senha.h"
#include "core/schema/TotaisCaixa.h"
#include "platform/sql/Sql.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

// Q_INIT_RESOURCE declares a function of the global namespace, so it has to be expanded here,
// outside the anonymous namespace that uses it.
static void iniciaRecursoEsquema() { Q_INIT_RESOURCE(schema); }

namespace {

QString leRecurso(const QString &nome)
{
    iniciaRecursoEsquema();
    QFile f(QStringLiteral(":/schema/") + nome);
    // A missing resource must throw: an empty text would split into no statements, and the
    // creation would seem to succeed without its tables.
    if (!f.open(QIODevice::ReadOnly))
        throw sql::Error(QStringLiteral("schema resource %1 is missing").arg(nome));
    return QString::fromUtf8(f.readAll());
}

// First administrator: rights string of the user screen, 84 characters "1".
const QString kAcessoInicial = QString(84, QLatin1Char('1'));
// Bumped whenever what the code makes (first rows, the role) changes (part of VersaoEsquema()).
const char kVersaoLinhasIniciais[] = "admin-1-papel";

// "srv:/dados/a.fdb" has a colon and starts with neither "/" nor ".", so it names a server;
// "/dados/a:b.fdb" and "a.fdb" are both local.
bool caminhoLocal(const QString &path)
{
    // "host:/path" names a server; a plain path opens the embedded engine.
    const int colon = path.indexOf(QLatin1Char(':'));
    return colon < 0 || path.startsWith(QLatin1Char('/')) || path.startsWith(QLatin1Char('.'));
}

sql::ConnectParams parametros(const QString &path, const QString &dbPassword)
{
    sql::ConnectParams p;
    // Only a local path is made absolute; a server path has meaning on the other machine and is
    // passed on as given.
    p.database = caminhoLocal(path) ? QFileInfo(path).absoluteFilePath() : path;
    p.user = QStringLiteral("SYSDBA");
    p.password = dbPassword;
    p.dialect = 3;
    p.charset = QStringLiteral("ISO8859_1");
    return p;
}

// Creates the missing folders above a local file; returns the topmost one it made (empty when
// the folder was there), so that a failed creation can take them away again.
QString criaPastas(const QString &path)
{
    const QString pasta = QFileInfo(path).absolutePath();
    QString primeira;
    // Climbs until a folder exists, overwriting the result at each level. With only /a present and
    // /a/b/c/x.fdb wanted, it holds /a/b/c, then /a/b, which is returned.
    for (QFileInfo fi(pasta); !fi.exists(); fi.setFile(fi.absolutePath()))
        primeira = fi.absoluteFilePath();
    // mkpath can fail with some levels already made, so the topmost new folder is removed before
    // throwing.
    if (!QDir().mkpath(pasta) || !QFileInfo(pasta).isDir()) {
        if (!primeira.isEmpty())
            QDir(primeira).removeRecursively();
        throw sql::Error(QStringLiteral("A pasta %1 não existe e não pôde ser criada.").arg(pasta));
    }
    return primeira;
}

template <typename F>
void criaArquivo(const QString &path, const QString &dbPassword, F preenche)
{
    const bool local = caminhoLocal(path);
    // This test stays outside the try block: inside it, the cleanup would delete the very file
    // that was already there.
    if (local && QFileInfo::exists(path))
        throw sql::Error(QStringLiteral("O arquivo %1 já existe.").arg(path));
    const QString pastasNovas = local ? criaPastas(path) : QString();
    sql::Database db;
    try {
        db.create(parametros(path, dbPassword));
        preenche(db);
        // Closing inside the try makes a failed close count as a failed creation, with the same
        // cleanup.
        db.close();
    } catch (...) {
        // The attachment is closed before its file is removed. A second error from closing is
        // swallowed so that the caller receives the first one.
        try { db.close(); } catch (...) {}
        if (local) {
            QFile::remove(path);
            if (!pastasNovas.isEmpty())
                QDir(pastasNovas).removeRecursively();
        }
        throw;
    }
}

} // namespace

// A single pass over the text, copying quoted pieces and comments whole so that a terminator
// inside them does not split. Comments stay in the statement they precede, but do not count as
// content, so a piece made only of comments is dropped.
QStringList DivideScript(const QString &s)
{
    QStringList out;
    QString term = QStringLiteral(";");
    QString cur;
    bool conteudo = false;   // the statement holds something besides blanks and comments
    const int n = s.size();
    auto fecha = [&]() {
        const QString st = cur.trimmed();
        if (conteudo) {
            // SET TERM <new> changes the terminator and is not sent to the server.
            QString semComentario = st;
            // Comments ahead of SET TERM are still in the collected text and would hide it from
            // the prefix test, so they are stripped from a copy; an ordinary statement is sent
            // with its comments.
            static const QRegularExpression lead(QStringLiteral("^(\\s*(/\\*.*?\\*/|--[^\\n]*\\n))*\\s*"),
                                                 QRegularExpression::DotMatchesEverythingOption);
            semComentario.remove(lead);
            if (semComentario.startsWith(QLatin1String("SET TERM"), Qt::CaseInsensitive)) {
                // Skips the 8 characters of "SET TERM". For "SET TERM ^ ;" the collected text is
                // "SET TERM ^", which leaves "^"; a later "SET TERM ; ^" brings ";" back.
                term = semComentario.mid(8).trimmed();
                if (term.isEmpty())
                    throw sql::Error(QStringLiteral("SET TERM without a terminator"));
            } else {
                out << st;
            }
        }
        cur.clear();
        conteudo = false;
    };
    int i = 0;
    while (i < n) {
        const QChar c = s[i];
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            int j = i + 1;
            while (j < n) {
                if (s[j] == c) {
                    // A doubled quote is an escaped one: 'a'';b' remains one literal and its
                    // semicolon does not end the statement.
                    if (j + 1 < n && s[j + 1] == c) { j += 2; continue; }
                    break;
                }
                ++j;
            }
            cur += s.mid(i, j + 1 - i);
            conteudo = true;
            i = j + 1;
            continue;
        }
        if (c == QLatin1Char('/') && i + 1 < n && s[i + 1] == QLatin1Char('*')) {
            int j = s.indexOf(QLatin1String("*/"), i + 2);
            j = j < 0 ? n : j + 2;
            cur += s.mid(i, j - i);
            i = j;
            continue;
        }
        if (c == QLatin1Char('-') && i + 1 < n && s[i + 1] == QLatin1Char('-')) {
            int j = s.indexOf(QLatin1Char('\n'), i);
            j = j < 0 ? n : j + 1;
            cur += s.mid(i, j - i);
            if (j == n)
                cur += QLatin1Char('\n');
            i = j;
            continue;
        }
        if (s.mid(i, term.size()) == term) {
            fecha();
            i += term.size();
            continue;
        }
        cur += c;
        if (!c.isSpace())
            conteudo = true;
        ++i;
    }
    // The last statement may lack a terminator; it is taken here.
    fecha();
    return out;
}

void ExecutaScript(sql::Database &db, const QString &scriptText)
{
    // The whole script is split before the first statement runs, so a malformed SET TERM throws
    // with nothing of this script executed.
    for (const QString &st : DivideScript(scriptText))
        db.execute(st);
}

QString ScriptPrincipal() { return leRecurso(QStringLiteral("principal.sql")); }
QString ScriptExterno() { return leRecurso(QStringLiteral("externo.sql")); }
QString ScriptIniciais() { return leRecurso(QStringLiteral("iniciais.sql")); }
QString ScriptTotaisCaixa() { return leRecurso(QStringLiteral("totais_caixa.sql")); }

QString VersaoEsquema()
{
    QCryptographicHash h(QCryptographicHash::Sha1);
    h.addData(ScriptPrincipal().toUtf8());
    h.addData(ScriptExterno().toUtf8());
    h.addData(ScriptIniciais().toUtf8());
    h.addData(ScriptTotaisCaixa().toUtf8());
    // Rows and grants made in code appear in no script, so this constant is what brings their
    // changes into the hash. The scripts enter as raw text: even an edited comment gives a new
    // fingerprint.
    h.addData(QByteArray(kVersaoLinhasIniciais));
    return QString::fromLatin1(h.result().toHex().left(16));
}

namespace {

// Doubles inner quotes, so A"B becomes "A""B". A quoted name is case-sensitive and must match the
// catalogue's spelling exactly.
QString nomeSql(const QString &nome)
{
    return QLatin1Char('"') + QString(nome).replace(QLatin1Char('"'), QLatin1String("\"\"")) + QLatin1Char('"');
}

// Reads the complete result before returning, so the callers' GRANT statements run after the query
// on the catalogue has finished. Trimming drops the blanks that pad catalogue names.
QStringList coluna(sql::Database &db, const QString &texto, const QVariantMap &params = {})
{
    sql::Statement st(db, texto);
    for (auto it = params.cbegin(); it != params.cend(); ++it)
        st.bind(it.key(), it.value());
    st.execute();
    QStringList out;
    while (st.fetch())
        out << st.value(0).toString().trimmed();
    return out;
}

} // namespace

void ConcedePapelPrograma(sql::Database &db, const QStringList &contas)
{
    const QVariantMap papel{{QStringLiteral("PAPEL"), PapelPrograma}};
    if (db.scalar(QStringLiteral("select count(*) from RDB$ROLES where RDB$ROLE_NAME = :PAPEL"), papel).toInt() == 0)
        db.execute(QStringLiteral("CREATE ROLE ") + PapelPrograma);
    // What the role has no right on yet (a table without SELECT stands for one granted nothing).
    const QString semDireito = QStringLiteral(
        " and not exists (select 1 from RDB$USER_PRIVILEGES p where p.RDB$USER = :PAPEL"
        " and p.RDB$USER_TYPE = 13 and p.RDB$RELATION_NAME = %1 and p.RDB$PRIVILEGE = '%2')");
    // RDB$RELATIONS lists views as well as tables, so this loop covers both. Once everything is
    // granted, this query and the two below return no rows.
    for (const QString &t : coluna(db, QStringLiteral("select o.RDB$RELATION_NAME from RDB$RELATIONS o "
                                                      "where coalesce(o.RDB$SYSTEM_FLAG, 0) = 0")
                                           + semDireito.arg(QStringLiteral("o.RDB$RELATION_NAME"), QStringLiteral("S")),
                                   papel))
        db.execute(QStringLiteral("GRANT SELECT, INSERT, UPDATE, DELETE, REFERENCES ON %1 TO ROLE %2")
                       .arg(nomeSql(t), PapelPrograma));
    for (const QString &g : coluna(db, QStringLiteral("select o.RDB$GENERATOR_NAME from RDB$GENERATORS o "
                                                      "where coalesce(o.RDB$SYSTEM_FLAG, 0) = 0")
                                           + semDireito.arg(QStringLiteral("o.RDB$GENERATOR_NAME"), QStringLiteral("G")),
                                   papel))
        db.execute(QStringLiteral("GRANT USAGE ON GENERATOR %1 TO ROLE %2").arg(nomeSql(g), PapelPrograma));
    for (const QString &pr : coluna(db, QStringLiteral("select o.RDB$PROCEDURE_NAME from RDB$PROCEDURES o "
                                                       "where coalesce(o.RDB$SYSTEM_FLAG, 0) = 0")
                                            + semDireito.arg(QStringLiteral("o.RDB$PROCEDURE_NAME"), QStringLiteral("X")),
                                    papel))
        db.execute(QStringLiteral("GRANT EXECUTE ON PROCEDURE %1 TO ROLE %2").arg(nomeSql(pr), PapelPrograma));
    // Accounts are granted the role on each call, without checking whether they hold it.
    // Upper-casing comes before quoting because the quotes make case count.
    for (const QString &c : contas) {
        const QString conta = c.trimmed();
        if (!conta.isEmpty())
            db.execute(QStringLiteral("GRANT %1 TO USER %2").arg(PapelPrograma, nomeSql(conta.toUpper())));
    }
}

void CriaBancoDados(const QString &path, const QString &adminName, const QString &adminPassword,
                    const QString &dbPassword, const QStringList &contas)
{
    // Name and password are normalised and checked before any file is created, so a refused value
    // leaves nothing on disk. The hash is taken from the upper-case password.
    const QString nome = adminName.trimmed().toUpper();
    const QString senha = adminPassword.toUpper();
    if (nome.isEmpty() || nome.size() > 20)
        throw sql::Error(QStringLiteral("O nome do administrador deve ter de 1 a 20 caracteres."));
    if (!SenhaAceita(senha))
        throw sql::Error(QStringLiteral("A senha do administrador deve ter de 3 a 10 caracteres."));
    const QString hash = HashSenha(senha);
    criaArquivo(path, dbPassword, [&](sql::Database &db) {
        ExecutaScript(db, ScriptPrincipal());
        ExecutaScript(db, ScriptTotaisCaixa());
        ExecutaScript(db, ScriptIniciais());
        RecalculaTotaisCaixa(db);
        db.execute(QStringLiteral("INSERT INTO USUARIOS (NOME, FUNCAO, SENHA, \"ADMIN\", ACESSO) "
                                  "VALUES (:NOME, :FUNCAO, :SENHA, '1', :ACESSO)"),
                   {{QStringLiteral("NOME"), nome},
                    {QStringLiteral("FUNCAO"), QStringLiteral("ADMINISTRADOR")},
                    {QStringLiteral("SENHA"), hash},
                    {QStringLiteral("ACESSO"), kAcessoInicial}});
        // Grants reach only objects already in the catalogue, so this follows all the scripts. An
        // exception here still discards the whole new local database.
        ConcedePapelPrograma(db, contas);
    });
}

// Has no first rows or administrator, but keeps the same order: tables, totals, recalculation,
// then grants.
void CriaBancoExterno(const QString &path, const QString &dbPassword, const QStringList &contas)
{
    criaArquivo(path, dbPassword, [&](sql::Database &db) {
        ExecutaScript(db, ScriptExterno());
        ExecutaScript(db, ScriptTotaisCaixa());
        RecalculaTotaisCaixa(db);
        ConcedePapelPrograma(db, contas);
    });
}
