/*
 * Assembles the text and parameters of the report queries from the choices made on a filter form.
 * FiltroRelatorio collects conditions and bound values side by side, and its Texto() gives them in
 * a form that can be appended to an existing where clause. MontaConsulta puts select list, body
 * and conditions together for one kind of operation or for both, swapping the two value columns
 * for financing through TrocaValores. The free functions translate form choices into conditions,
 * where an empty string means no restriction.
 */
#include "reports/RelatorioConsulta.h"

#include "kernel/Locale.h"
#include "core/untBiblioteca.h"

#include <QRegularExpression>

namespace RelatorioConsulta {

// Any code other than "1" or "2", empty text included, selects both kinds.
Tipo TipoDoCodigo(const QString &codigo)
{
    const QString c = codigo.trimmed();
    if (c == QLatin1String("1"))
        return Tipo::Factoring;
    if (c == QLatin1String("2"))
        return Tipo::Financiamento;
    return Tipo::Todos;
}

QString CondicaoSituacao(int situacao)
{
    switch (situacao) {
    case 1: return QStringLiteral("I.BAIXADO = 'N'");
    case 2: return QStringLiteral("I.BAIXADO = 'S'");
    case 3: return QStringLiteral("I.BAIXADO = 'C'");
    case 4: return QStringLiteral("I.BAIXADO = 'D'");
    default: return QString();
    }
}

QStringList ItensSituacao()
{
    return {QStringLiteral("TODOS"), QStringLiteral("ABERTO"), QStringLiteral("BAIXADO"), QStringLiteral("CANCELADO"),
            QStringLiteral("DEVOLVIDO")};
}

QString TextoSituacao(int situacao)
{
    const QStringList itens = ItensSituacao();
    // An index outside the list, such as -1, gives empty text instead of an out-of-range access.
    return situacao >= 0 && situacao < itens.size() ? itens.at(situacao) : QString();
}

QString CondicaoTipoDocumento(const QString &tipoDocumento)
{
    const QString t = AllTrim(tipoDocumento);
    if (t == QLatin1String("TODOS"))
        return QString();
    if (t == QLatin1String("CHEQUE"))
        return QStringLiteral("B.TIPO_FACTORING = 'C'");
    if (t == QLatin1String("BOLETO"))
        return QStringLiteral("B.TIPO_FACTORING = 'B'");
    return QStringLiteral("B.TIPO_FACTORING = 'P'");
}

QStringList ItensTipoDocumento()
{
    return {QStringLiteral("CHEQUE"), QStringLiteral("BOLETO"), QStringLiteral("PARCELAMENTO"), QStringLiteral("TODOS")};
}

QStringList ItensTipo()
{
    return {QStringLiteral("Todos"), QStringLiteral("Factoring"), QStringLiteral("Financiamento")};
}

namespace {

// The items of a select list, split at the commas outside parentheses and quotes.
QStringList itensDaLista(const QString &lista)
{
    // "A, F(B,C), 'x,y'" gives three items, because the commas inside the call and the literal do
    // not split. A doubled quote inside a literal flips the flag twice and leaves it unchanged.
    // Blanks stay with their item.
    QStringList out;
    int depth = 0;
    bool quote = false;
    QString cur;
    for (QChar c : lista) {
        if (c == QLatin1Char('\''))
            quote = !quote;
        if (!quote) {
            if (c == QLatin1Char('('))
                ++depth;
            else if (c == QLatin1Char(')'))
                --depth;
            else if (c == QLatin1Char(',') && depth == 0) {
                out << cur;
                cur.clear();
                continue;
            }
        }
        cur += c;
    }
    out << cur;
    return out;
}

} // namespace

// With alias I, "I.VALOR_CHEQUE, I.VALOR_LIQUIDO * 2" becomes "I.VALOR_LIQUIDO AS VALOR_CHEQUE,
// I.VALOR_CHEQUE * 2".
QString TrocaValores(const QString &lista, const QString &alias)
{
    const QString cheque = alias + QStringLiteral(".VALOR_CHEQUE");
    const QString liquido = alias + QStringLiteral(".VALOR_LIQUIDO");
    // The word boundaries keep longer names, such as VALOR_CHEQUE_X, from being matched.
    const QRegularExpression ref(QStringLiteral("\\b%1\\.(VALOR_CHEQUE|VALOR_LIQUIDO)\\b").arg(QRegularExpression::escape(alias)),
                                 QRegularExpression::CaseInsensitiveOption);
    QStringList out;
    for (const QString &item : itensDaLista(lista)) {
        const QString t = item.trimmed();
        if (t.compare(cheque, Qt::CaseInsensitive) == 0) {
            // A bare column keeps its old name through AS, so whoever reads the result finds the
            // same field names for both kinds.
            out << item.left(item.indexOf(t)) + liquido + QStringLiteral(" AS VALOR_CHEQUE");
            continue;
        }
        if (t.compare(liquido, Qt::CaseInsensitive) == 0) {
            out << item.left(item.indexOf(t)) + cheque + QStringLiteral(" AS VALOR_LIQUIDO");
            continue;
        }
        // The item is rebuilt in one pass over its matches. Two replacements in a row would turn
        // the names swapped by the first back again.
        QString swapped;
        int last = 0;
        auto it = ref.globalMatch(item);
        while (it.hasNext()) {
            const auto m = it.next();
            swapped += item.mid(last, m.capturedStart() - last);
            swapped += m.captured(1).compare(QLatin1String("VALOR_CHEQUE"), Qt::CaseInsensitive) == 0 ? liquido : cheque;
            last = int(m.capturedEnd());
        }
        swapped += item.mid(last);
        out << swapped;
    }
    return out.join(QLatin1Char(','));
}

QString MontaConsulta(Tipo tipo, const QString &lista, const QString &corpo, const QString &condicoes,
                      const QString &ordem, const QString &ordemUniao, const QString &posCondicoes)
{
    // The type test is joined with "and", so `corpo` must already contain a where clause.
    // `posCondicoes` comes after that test, which leaves room for a clause such as group by.
    const QString factoring = QStringLiteral("Select ") + lista + corpo + condicoes + QStringLiteral(" and B.TIPO = 'B'") + posCondicoes;
    const QString financiamento =
        QStringLiteral("Select ") + TrocaValores(lista) + corpo + condicoes + QStringLiteral(" and B.TIPO = 'F'") + posCondicoes;
    switch (tipo) {
    case Tipo::Factoring: return factoring + ordem;
    case Tipo::Financiamento: return financiamento + ordem;
    case Tipo::Todos: break;
    }
    // UNION ALL keeps equal rows, which a plain UNION would merge and so lose from the totals. The
    // union has its own ordering text because an order by there applies to the combined result and
    // not to the tables of one branch.
    return factoring + QStringLiteral(" UNION ALL ") + financiamento + ordemUniao;
}

QDate DataDoTexto(const QString &texto)
{
    const QDate d = Locale::StrToDate(texto.trimmed());
    // Throwing here stops the query from being built with an invalid date; the message quotes the
    // text as it was typed.
    if (!d.isValid())
        throw EConvertError(QStringLiteral("'%1' não é uma data válida").arg(texto));
    return d;
}

void FiltroRelatorio::Situacao(int situacao)
{
    Condicao(CondicaoSituacao(situacao));
}

void FiltroRelatorio::TipoDocumento(const QString &tipoDocumento, Tipo tipo)
{
    // The document type restricts factoring, so it is ignored when only financing is requested.
    if (tipo != Tipo::Financiamento)
        Condicao(CondicaoTipoDocumento(tipoDocumento));
}

void FiltroRelatorio::Inteiro(const QString &coluna, const QString &parametro, const QString &texto)
{
    const QString t = texto.trimmed();
    if (t.isEmpty())
        return;
    bool ok = false;
    const qlonglong v = t.toLongLong(&ok);
    if (!ok) {
        // No row has such a code; the database is not asked to convert the text.
        Condicao(QStringLiteral("1 = 0"));
        // No parameter is stored, because "1 = 0" names none.
        return;
    }
    // Column "B.X", parameter "CodCliente" and text " 15 " give "B.X = :CodCliente" with 15 bound
    // as a number. Blank text adds nothing.
    Condicao(coluna + QStringLiteral(" = :") + parametro, parametro, v);
}

void FiltroRelatorio::Cliente(const QString &codigo, const QString &coluna)
{
    Inteiro(coluna, QStringLiteral("CodCliente"), codigo);
}

void FiltroRelatorio::Banco(const QString &numero, const QString &coluna)
{
    Inteiro(coluna, QStringLiteral("NumBanco"), numero);
}

void FiltroRelatorio::Agencia(const QString &numero, const QString &coluna)
{
    const QString t = AllTrim(numero);
    if (t.isEmpty())
        return;
    // Bound as text, unlike the bank number, so leading zeros such as in "0012" are kept.
    Condicao(coluna + QStringLiteral(" = :NumAgencia"), QStringLiteral("NumAgencia"), t);
}

void FiltroRelatorio::Periodo(const QString &coluna, const QString &dataIni, const QString &dataFim,
                              const QString &nomeIni, const QString &nomeFim)
{
    // Both dates are converted before the filter is touched, so a bad date throws without leaving
    // half a condition. The between includes both end dates.
    const QDate ini = DataDoTexto(dataIni);
    const QDate fim = DataDoTexto(dataFim);
    Condicao(QStringLiteral("%1 between :%2 and :%3").arg(coluna, nomeIni, nomeFim));
    m_parametros.insert(nomeIni, ini);
    m_parametros.insert(nomeFim, fim);
}

void FiltroRelatorio::Condicao(const QString &condicao)
{
    // Blank conditions are dropped here, which lets callers pass on the empty result of
    // CondicaoSituacao or CondicaoTipoDocumento unchecked.
    if (!condicao.trimmed().isEmpty())
        m_condicoes << condicao;
}

void FiltroRelatorio::Condicao(const QString &condicao, const QString &parametro, const QVariant &valor)
{
    Condicao(condicao);
    // Inserting a name again replaces its value, so two conditions need different parameter names
    // unless they share one value.
    m_parametros.insert(parametro, valor);
}

QString FiltroRelatorio::Texto() const
{
    // Each condition brings its own leading " and ": "I.BAIXADO = 'N'" and "1 = 0" give " and
    // I.BAIXADO = 'N' and 1 = 0". Without conditions the text is empty.
    QString out;
    for (const QString &c : m_condicoes)
        out += QStringLiteral(" and ") + c;
    return out;
}

} // namespace RelatorioConsulta
