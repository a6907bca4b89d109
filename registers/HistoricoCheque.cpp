/*
 * Finds cheques by trying one text against three columns in turn, adds up their values by state,
 * and fetches the bordero that a row belongs to. Pesquisa leaves its rows in the caller's channel
 * and Totais reads them there by row index, so the channel must still be open. Bordero needs a
 * channel of its own, because it reopens and closes the one it is given.
 */
#include "registers/HistoricoCheque.h"

#include "core/untDados.h"
#include "platform/sql/Channel.h"

namespace HistoricoCheque {

Criterio Pesquisa(sql::Channel &ch, const QString &texto)
{
    static const struct {
        Criterio criterio;
        const char *sql;
    } buscas[] = {
        {Criterio::Documento, "Select * from ITEM_BORDERO where DOC_CLIENTE = :P1 order by DATA_VENCIMENTO"},
        {Criterio::Nome, "Select * from ITEM_BORDERO where NOM_CLIENTE starting with :P1 order by DATA_VENCIMENTO"},
        {Criterio::Cheque, "Select * from ITEM_BORDERO where NUM_DOCUMENTO starting with :P1 order by DATA_VENCIMENTO"},
    };
    // The order of the array is the priority: a text that equals some DOC_CLIENTE never reaches
    // the name or cheque searches.
    for (const auto &b : buscas) {
        Abre(&ch, QLatin1String(b.sql), {{QStringLiteral("P1"), texto}});
        if (!ch.isEmpty())
            return b.criterio;
    }
    return Criterio::Nenhum;
}

TotaisHistorico Totais(sql::Channel &ch)
{
    TotaisHistorico t;
    const int valor = ch.fieldIndex(QStringLiteral("VALOR_CHEQUE"));
    const int baixado = ch.fieldIndex(QStringLiteral("BAIXADO"));
    for (int r = 0; r < ch.recordCount(); ++r) {
        const Currency v = Currency::fromDouble(ch.valueAt(r, valor).toDouble());
        t.Total += v;
        const QString estado = ch.valueAt(r, baixado).toString().trimmed();
        // A row in any other state counts in Total alone, so the four parts can add up to less
        // than Total.
        if (estado == QLatin1String("S"))
            t.Baixado += v;
        else if (estado == QLatin1String("D"))
            t.Devolvido += v;
        else if (estado == QLatin1String("N"))
            t.Aberto += v;
        else if (estado == QLatin1String("C"))
            t.Cancelado += v;
    }
    return t;
}

QVariantMap Bordero(sql::Channel &auxiliar, const QVariant &numBordero)
{
    QVariantMap m;
    Abre(&auxiliar,
         QStringLiteral("Select B.DATA_BORDERO, B.NUM_BORDERO, C.NOM_CLI, C.CIDADE, C.TELEFONE1 "
                        "from BORDERO B join CLIENTES C on B.COD_CLIENTE = C.CODIGO where B.NUM_BORDERO = :P1"),
         {{QStringLiteral("P1"), numBordero}});
    if (!auxiliar.isEmpty())
        for (const QString &f : auxiliar.fieldNames())
            m.insert(f, auxiliar.value(f));
    auxiliar.close();
    return m;
}

}
