#pragma once
// The day the simulators' tests run on (1 March 2023, 10:00), rate "A" at 3 and client 1 on that
// rate; the caller adds its own columns and stores the client.
#include "kernel/Clock.h"
#include "platform/sql/Sql.h"
#include "tests/support/Datas.h"
#include "tests/support/NovoCliente.h"

#include <QDateTime>

namespace apoio {

inline NovoCliente clienteDoSimulador(sql::Database &db)
{
    Clock::set(QDateTime(D("01/03/2023"), QTime(10, 0)));
    db.execute(QStringLiteral("update TAXAS set VALOR = 3 where CODIGO = 'A'"));
    return NovoCliente(db, 1)
        .nome(QStringLiteral("CLIENTE UM"))
        .documento(QStringLiteral("11222333000181"))
        .taxa(QStringLiteral("A"))
        .cancelado(false);
}

} // namespace apoio
