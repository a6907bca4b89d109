/*
 * Supplies the pauses and time limits that the retry templates use, and takes counter numbers
 * through them, each in a short transaction of its own.
 */
#include "platform/sql/EmTransacao.h"

#include <QRandomGenerator>

#include <algorithm>
#include <thread>

namespace sql {

bool DisputaPassageira(const Error &e)
{
    return e.isUpdateConflict() && !e.isLockTimeout();
}

std::chrono::milliseconds PoliticaRetentativa::Pausa(int tentativa) const
{
    // The cap on doublings keeps the shift from overflowing. With a 5 ms start and a 400 ms limit,
    // attempt 3 gives 5 << 2 = 20, so a pause of 10 to 20 ms; attempt 8 would give 640 and is held
    // to 400.
    const int dobras = std::clamp(tentativa - 1, 0, 20);
    const qint64 teto = std::min<qint64>(PausaMaxima.count(), qint64(PausaInicial.count()) << dobras);
    if (teto <= 0)
        return std::chrono::milliseconds(0);
    return std::chrono::milliseconds(teto / 2 + qint64(QRandomGenerator::global()->bounded(quint32(teto / 2 + 1))));
}

std::chrono::milliseconds PoliticaRetentativa::PausasNoMaximo() const
{
    qint64 soma = 0;
    // No pause follows the last attempt, so 14 attempts add up 13 pauses: 635 + 6 * 400 = 3035 ms
    // by default.
    for (int t = 1; t < Tentativas; ++t)
        soma += std::min<qint64>(PausaMaxima.count(), qint64(PausaInicial.count()) << std::clamp(t - 1, 0, 20));
    return std::chrono::milliseconds(soma);
}

std::chrono::milliseconds EsperaMaxima(const Database &db)
{
    return std::chrono::seconds(db.params().waitOnLocks ? std::max(db.params().lockTimeout, 0) : 0);
}

void EsperaAntesDeTentar(const PoliticaRetentativa &politica, int tentativa)
{
    std::this_thread::sleep_for(politica.Pausa(tentativa));
}

int TomaContador(Database &db, const QString &coluna)
{
    // COALESCE lets a null counter start at 1.
    const QString sqlText = QStringLiteral("UPDATE CONTADOR SET %1 = COALESCE(%1, 0) + 1 RETURNING %1").arg(coluna);
    return EmTransacao(db, kPoliticaPadrao, [&](Transaction &tr) {
        Statement s(db, sqlText, &tr);
        s.execute();
        if (!s.fetch() || s.value(0).isNull())
            throw Error(QStringLiteral("CONTADOR sem registro"));
        const int numero = s.value(0).toInt();
        s.close();
        return numero;
    });
}

} // namespace sql
