#include "core/AtualizaSistema.h"

#include "platform/sql/Imediato.h"
#include "platform/sql/Sql.h"

#include <QRegularExpression>

ScriptAtualizacao LeScriptAtualizacao(const QString &Texto)
{
    ScriptAtualizacao s;
    QStringList linhas = Texto.split(QRegularExpression(QStringLiteral("\r\n|\n|\r")));
    if (!linhas.isEmpty())
        linhas.removeFirst();
    QStringList atual;
    for (const QString &bruta : linhas) {
        const QString l = bruta.trimmed();
        if (l.isEmpty())
            continue;
        if (l.contains(QLatin1String("/**"))) {
            if (!atual.isEmpty())
                s.Comandos << atual.join(QLatin1Char('\n'));
            atual.clear();
            continue;
        }
        atual << l;
    }
    s.Sobra = atual.join(QLatin1Char('\n'));
    return s;
}

ResultadoAtualizacao ExecutaAtualizacao(sql::Database &Banco, const QStringList &Comandos)
{
    ResultadoAtualizacao r;
    for (const QString &c : Comandos) {
        try {
            sql::Transaction tr(Banco, sql::Isolation::ReadCommitted, true);
            sql::ExecutaImediato(tr, c);
            tr.commit();
            ++r.Executados;
        } catch (const sql::Error &e) {
            r.Erro = true;
            r.Mensagem = e.text();
            break;
        }
    }
    return r;
}
