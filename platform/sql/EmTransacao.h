#pragma once
// Work that another workstation's writes may refuse, run again under a retry policy. Each attempt
// runs in a transaction of its own, rolled back before the pause that precedes the next one; the
// policy says how many attempts there are, how long the pauses last and which refusals are worth
// another attempt. Any other exception ends the work at once, its transaction rolled back.
#include "platform/sql/Sql.h"

#include <chrono>
#include <type_traits>

namespace sql {

// The refusals worth another attempt by default: another workstation's update of the same rows,
// committed first (isUpdateConflict). A wait on a locked row that ran out of time is not one: it
// already waited the connection's lock timeout, and the user hears of it at once.
bool DisputaPassageira(const Error &e);

struct PoliticaRetentativa {
    int Tentativas = 14;                           // attempts in all, the first one included
    std::chrono::milliseconds PausaInicial{5};     // the pause after the first refusal, doubling...
    std::chrono::milliseconds PausaMaxima{400};    // ...after each one up to this
    bool (*Disputa)(const Error &) = &DisputaPassageira;

    // The pause after refused attempt `tentativa` (1, 2, ...): a random time between half the
    // doubled pause and all of it, so that workstations that collided do not collide again in step.
    std::chrono::milliseconds Pausa(int tentativa) const;
    // The longest the pauses of a run that spends every attempt may add up to.
    std::chrono::milliseconds PausasNoMaximo() const;
};

// The services' policy, the counters' too: 14 attempts, at most about three seconds of pauses.
inline constexpr PoliticaRetentativa kPoliticaPadrao{};

// Sleeps the policy's pause after refused attempt `tentativa`.
void EsperaAntesDeTentar(const PoliticaRetentativa &politica, int tentativa);

// How long `db` lets a wait on a locked row last before the server refuses it (its lock timeout);
// zero when it waits without limit.
std::chrono::milliseconds EsperaMaxima(const Database &db);

// Runs `work()` until it returns, again after the policy's pause while it throws an Error that the
// policy counts as contention and attempts are left; the last Error is thrown as it is. A refused
// attempt that lasted about `esperaMaxima` (EsperaMaxima of its connection) waited on rows another
// workstation holds and does not let go: it is not tried again, so that the user hears of it after
// one lock timeout and not after every attempt has waited as long.
template <class F>
std::invoke_result_t<F &> ComRetentativa(const PoliticaRetentativa &politica, std::chrono::milliseconds esperaMaxima,
                                         F &&work)
{
    // The server counts its lock timeout in whole seconds: a wait that ran out may end a little early.
    const auto esgotada = esperaMaxima * 9 / 10;
    for (int tentativa = 1;; ++tentativa) {
        const auto inicio = std::chrono::steady_clock::now();
        try {
            return work();
        } catch (const Error &e) {
            const bool esperou = esperaMaxima.count() > 0 && std::chrono::steady_clock::now() - inicio >= esgotada;
            if (tentativa >= politica.Tentativas || !politica.Disputa(e) || esperou)
                throw;
        }
        EsperaAntesDeTentar(politica, tentativa);
    }
}

// Runs `work(tr)` in a transaction of its own and commits it, under `politica` and the lock timeout
// of `db` (ComRetentativa);
// work that found nothing to do and rolled `tr` back itself is not committed. Returns what `work`
// returns.
template <class F>
std::invoke_result_t<F &, Transaction &> EmTransacao(Database &db, const PoliticaRetentativa &politica, F &&work)
{
    using R = std::invoke_result_t<F &, Transaction &>;
    return ComRetentativa(politica, EsperaMaxima(db), [&]() -> R {
        Transaction tr(db);
        if constexpr (std::is_void_v<R>) {
            work(tr);
            if (tr.isActive())
                tr.commit();
        } else {
            R r = work(tr);
            if (tr.isActive())
                tr.commit();
            return r;
        }
    });
}

// Raises the counter CONTADOR.<coluna> (a name the program gives) by one in one UPDATE ... RETURNING,
// committed at once under the default policy, and returns the raised value. Two workstations never
// take the same number; work that then fails leaves a gap. Throws Error.
int TomaContador(Database &db, const QString &coluna);

} // namespace sql
