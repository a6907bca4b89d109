#pragma once
// What the services do when another workstation holds the rows they change: a wait on a locked
// row that ran out of time gives up at once (it already waited the lock timeout); an update
// conflict is tried again after a short pause.
#include "platform/sql/Sql.h"

#include <QRandomGenerator>

#include <algorithm>
#include <chrono>
#include <thread>

// The server's code of a wait on a locked row that ran out of time (isc_lock_timeout).
constexpr long kEsperaEsgotada = 335544510L;

inline bool esperaEsgotada(const sql::Error &e)
{
    return e.gdsCodes().contains(kEsperaEsgotada) || e.gdsCode() == kEsperaEsgotada;
}

// Pause before the next attempt after an update conflict: doubling from 5 ms up to 400 ms, with
// a random part so that workstations that collided do not collide again in step.
inline void esperaAntesDeTentar(int tentativa)
{
    const int teto = std::min(400, 5 << std::min(tentativa - 1, 7));
    const int ms = teto / 2 + int(QRandomGenerator::global()->bounded(teto / 2 + 1));
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}
