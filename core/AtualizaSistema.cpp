/*
 * Turns the bytes of a script into text, the text into statements, and runs the statements in
 * order. The text from DecodificaScript goes to LeScriptAtualizacao, whose Comandos go to
 * ExecutaAtualizacao. That last step looks at neither LinhaInvalida nor Sobra, so a caller that
 * cares about them checks them before running.
 */
#include "core/AtualizaSistema.h"

#include "platform/sql/Imediato.h"
#include "platform/sql/Sql.h"

#include <QRegularExpression>
#include <QStringDecoder>

// The first character of `l` that ISO8859_1 has no code for, or an empty text.
static QString caractereInvalido(const QString &l)
{
    for (qsizetype i = 0; i < l.size(); ++i) {
        if (l.at(i).unicode() > 0xFF) {
            const bool par = l.at(i).isHighSurrogate() && i + 1 < l.size();
            return l.mid(i, par ? 2 : 1);
        }
    }
    return QString();
}

ScriptAtualizacao LeScriptAtualizacao(const QString &Texto)
{
    ScriptAtualizacao s;
    // CRLF stands first in the pattern so that it counts as one break; taken as two, it would
    // throw off the line number kept in LinhaInvalida.
    QStringList linhas = Texto.split(QRegularExpression(QStringLiteral("\r\n|\n|\r")));
    QStringList atual;
    int invalida = 0;          // in the statement being read
    QString caractere;
    for (qsizetype n = 1; n < linhas.size(); ++n) {   // the first line is a title
        const QString l = linhas.at(n).trimmed();
        if (l.isEmpty())
            continue;
        if (l.contains(QLatin1String("/**"))) {
            if (!atual.isEmpty())
                s.Comandos << atual.join(QLatin1Char('\n'));
            // Recorded only when a marker closes the statement, so a bad character in Sobra is not
            // reported and the earliest statement wins.
            if (invalida && !s.LinhaInvalida) {
                s.LinhaInvalida = invalida;
                s.CaractereInvalido = caractere;
            }
            atual.clear();
            invalida = 0;
            continue;
        }
        if (!invalida) {
            caractere = caractereInvalido(l);
            if (!caractere.isEmpty())
                invalida = int(n + 1);
        }
        atual << l;
    }
    s.Sobra = atual.join(QLatin1Char('\n'));
    return s;
}

QString DecodificaScript(const QByteArray &Bytes)
{
    QByteArray b = Bytes;
    if (b.startsWith("\xEF\xBB\xBF"))
        b.remove(0, 3);
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // decode() is lazy: storing its result in a QString runs the conversion, which hasError() then
    // reports on.
    const QString texto = utf8.decode(b);
    if (!utf8.hasError())
        return texto;
    return QString::fromLatin1(Bytes);
}

ResultadoAtualizacao ExecutaAtualizacao(sql::Database &Banco, const QStringList &Comandos)
{
    ResultadoAtualizacao r;
    for (const QString &c : Comandos) {
        try {
            sql::Transaction tr(Banco, sql::Isolation::ReadCommitted, true);
            sql::ExecutaImediato(tr, c);
            tr.commit();
            // Counted after the commit: when the second of three statements fails, Executados is 1
            // and the third is not run.
            ++r.Executados;
        } catch (const sql::Error &e) {
            r.Erro = true;
            r.Mensagem = e.text();
            break;
        }
    }
    return r;
}
