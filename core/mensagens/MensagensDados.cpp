#include "core/mensagens/MensagensDados.h"

#include <ibase.h>

#include <QRegularExpression>
#include <QStringList>

namespace {

const QLatin1String kNaoEncontrado("Record not found or changed by another user");

bool temCodigo(const sql::Error &e, long code)
{
    return e.gdsCode() == code || e.gdsCodes().contains(code);
}

// Text from `p` up to the closing quotation mark (or the end of the line), underscores as blanks.
QString palavras(const QString &text, int p)
{
    if (p < 0 || p > text.size())
        return QString();
    int fim = p;
    while (fim < text.size() && text[fim] != QLatin1Char('"') && text[fim] != QLatin1Char('\n'))
        ++fim;
    return text.mid(p, fim - p).replace(QLatin1Char('_'), QLatin1Char(' ')).trimmed();
}

// The words after the first "__" of the constraint or index name; failing that, the columns of the
// server's "Problematic key value is (...)" line.
QString palavrasCampo(const QString &text)
{
    const int p = text.indexOf(QLatin1String("__"));
    if (p >= 0)
        return palavras(text, p + 2);
    static const QRegularExpression linha(QStringLiteral("Problematic key value is \\((.*)\\)"));
    const QRegularExpressionMatch m = linha.match(text);
    if (!m.hasMatch())
        return QString();
    static const QRegularExpression coluna(QStringLiteral("\"([^\"]+)\"\\s*="));
    QStringList cols;
    auto it = coluna.globalMatch(m.captured(1));
    while (it.hasNext())
        cols << it.next().captured(1).replace(QLatin1Char('_'), QLatin1Char(' '));
    return cols.join(QLatin1Char(' '));
}

// The words of the table named after the first "table " (skipping the opening quotation mark).
QString palavrasTabela(const QString &text)
{
    const int p = text.indexOf(QLatin1String("table "));
    if (p < 0)
        return QString();
    int q = p + 6;
    if (q < text.size() && text[q] == QLatin1Char('"'))
        ++q;
    return palavras(text, q);
}

} // namespace

QString MensagemPost(const sql::Error &e)
{
    const QString t = e.text();
    if (t.contains(QLatin1String("must have a value")) || t.contains(QLatin1String("Field value required")))
        return MsgDados::CamposObrigatorios;
    return MsgDados::ErroInesperado + QStringLiteral("\n\n") + t;
}

QString MensagemReconcile(const sql::Error &e, sql::UpdateKind kind, bool *erroGrave)
{
    const QString t = e.text();
    const bool duplicado = t.contains(QLatin1String("duplicate value")) || temCodigo(e, isc_no_dup);
    const bool chave = t.contains(QLatin1String("violation of PRIMARY or UNIQUE KEY"))
                       || temCodigo(e, isc_unique_key_violation);
    const bool estrangeira = t.contains(QLatin1String("FOREIGN KEY")) || e.isForeignKey();
    const bool alterado = t.contains(kNaoEncontrado) || e.isUpdateConflict();
    const QString inesperado = MsgDados::ErroInesperado + QStringLiteral(" \n\n") + t;

    bool grave = true;
    QString msg;
    switch (kind) {
    case sql::UpdateKind::Modify:
        if (duplicado || chave) {
            // A changed key that another row already holds is a duplicate of that key's field.
            msg = MsgDados::Duplicidade + palavrasCampo(t);
            grave = false;
        } else if (alterado) {
            msg = MsgDados::AlteradoOutroUsuario;
        } else {
            msg = inesperado;
        }
        break;
    case sql::UpdateKind::Insert:
        if (duplicado) {
            msg = MsgDados::Duplicidade + palavrasCampo(t);
            grave = false;
        } else if (chave) {
            msg = MsgDados::JaExiste;
            grave = false;
        } else if (estrangeira) {
            msg = MsgDados::IntegridadeInclusao + palavrasTabela(t);
        } else {
            msg = inesperado;
        }
        break;
    case sql::UpdateKind::Delete:
        if (estrangeira)
            msg = MsgDados::IntegridadeExclusao + palavrasTabela(t);
        else if (alterado)
            msg = MsgDados::AlteradoOutroUsuario;
        else
            msg = inesperado;
        break;
    }
    if (erroGrave)
        *erroGrave = grave;
    return msg;
}
