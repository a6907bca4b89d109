#include "core/schema/CriaBanco.h"

#include "core/schema/Senha.h"
#include "core/schema/TotaisCaixa.h"
#include "platform/sql/Sql.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

static void iniciaRecursoEsquema() { Q_INIT_RESOURCE(schema); }

namespace {

QString leRecurso(const QString &nome)
{
    iniciaRecursoEsquema();
    QFile f(QStringLiteral(":/schema/") + nome);
    if (!f.open(QIODevice::ReadOnly))
        throw sql::Error(QStringLiteral("schema resource %1 is missing").arg(nome));
    return QString::fromUtf8(f.readAll());
}

// First administrator: rights string of the user screen, 84 characters "1".
const QString kAcessoInicial = QString(84, QLatin1Char('1'));
// Bumped whenever the code-made first rows change (part of VersaoEsquema()).
const char kVersaoLinhasIniciais[] = "admin-1";

bool caminhoLocal(const QString &path)
{
    // "host:/path" names a server; a plain path opens the embedded engine.
    const int colon = path.indexOf(QLatin1Char(':'));
    return colon < 0 || path.startsWith(QLatin1Char('/')) || path.startsWith(QLatin1Char('.'));
}

sql::ConnectParams parametros(const QString &path, const QString &dbPassword)
{
    sql::ConnectParams p;
    p.database = caminhoLocal(path) ? QFileInfo(path).absoluteFilePath() : path;
    p.user = QStringLiteral("SYSDBA");
    p.password = dbPassword;
    p.dialect = 3;
    p.charset = QStringLiteral("ISO8859_1");
    return p;
}

template <typename F>
void criaArquivo(const QString &path, const QString &dbPassword, F preenche)
{
    const bool local = caminhoLocal(path);
    if (local && QFileInfo::exists(path))
        throw sql::Error(QStringLiteral("O arquivo %1 já existe.").arg(path));
    sql::Database db;
    try {
        db.create(parametros(path, dbPassword));
        preenche(db);
        db.close();
    } catch (...) {
        try { db.close(); } catch (...) {}
        if (local)
            QFile::remove(path);
        throw;
    }
}

} // namespace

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
            static const QRegularExpression lead(QStringLiteral("^(\\s*(/\\*.*?\\*/|--[^\\n]*\\n))*\\s*"),
                                                 QRegularExpression::DotMatchesEverythingOption);
            semComentario.remove(lead);
            if (semComentario.startsWith(QLatin1String("SET TERM"), Qt::CaseInsensitive)) {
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
    fecha();
    return out;
}

void ExecutaScript(sql::Database &db, const QString &scriptText)
{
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
    h.addData(QByteArray(kVersaoLinhasIniciais));
    return QString::fromLatin1(h.result().toHex().left(16));
}

void CriaBancoDados(const QString &path, const QString &adminName, const QString &adminPassword,
                    const QString &dbPassword)
{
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
    });
}

void CriaBancoExterno(const QString &path, const QString &dbPassword)
{
    criaArquivo(path, dbPassword, [](sql::Database &db) {
        ExecutaScript(db, ScriptExterno());
        ExecutaScript(db, ScriptTotaisCaixa());
        RecalculaTotaisCaixa(db);
    });
}
