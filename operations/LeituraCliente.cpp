/*
 * Reads one client joined to its rate in a single select and turns the row into a
 * ClienteCabecalho, with no transaction of its own.
 */
#include "operations/LeituraCliente.h"

#include "platform/sql/Sql.h"

#include <cmath>

std::optional<ClienteCabecalho> LeClienteCabecalho(sql::Database &db, int codigo)
{
    sql::Statement s(db, QStringLiteral(
        "Select C.CODIGO, C.NOM_CLI, C.COD_TAXA, C.LIMITE_CREDITO, C.LIMITE_CHEQUE, C.CGCCPF, C.DISPONIVEL, "
        "C.CANCELADO, T.VALOR, C.DATA_SPC, C.LIMITE_QTD_CHEQUE from CLIENTES C, TAXAS T "
        "where C.COD_TAXA = T.CODIGO and C.CODIGO = :P1"));
    s.bind(QStringLiteral("P1"), codigo);
    s.execute();
    if (!s.fetch())
        return std::nullopt;
    // A null number becomes 0 and a null text an empty string, so callers cannot tell null from
    // zero.
    auto num = [&](const char *col) { const QVariant v = s.value(QLatin1String(col)); return v.isNull() ? 0.0 : v.toDouble(); };
    auto txt = [&](const char *col) { const QVariant v = s.value(QLatin1String(col)); return v.isNull() ? QString() : v.toString().trimmed(); };
    // The values are positional and must keep the field order of ClienteCabecalho; VALOR fills
    // Taxa.
    return ClienteCabecalho{txt("NOM_CLI"), txt("CGCCPF"), txt("CANCELADO"), num("VALOR"), num("LIMITE_CREDITO"),
                            num("DISPONIVEL"), int(std::lround(num("LIMITE_QTD_CHEQUE")))};
}
