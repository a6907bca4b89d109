#pragma once
// How the services meet the database's refusals and another workstation's writes: a refusal
// becomes a Falha with the data module's message; contention runs the work again under the
// policy its service names (platform/sql/EmTransacao.h).
#include "core/mensagens/MensagensDados.h"
#include "kernel/Falha.h"
#include "platform/sql/EmTransacao.h"

// The settlement and the other changes of titles: 30 attempts (about nine seconds of pauses at
// most), since a batch of thousands of titles meets every other workstation's changes.
inline constexpr sql::PoliticaRetentativa kPoliticaTitulos{.Tentativas = 30};
// The deletion of a bordero: 8 attempts.
inline constexpr sql::PoliticaRetentativa kPoliticaExclusao{.Tentativas = 8};

// The message of a write refused by `e`, in the data module's words.
inline Falha FalhaDoBanco(const sql::Error &e, sql::UpdateKind tipo)
{
    bool grave = true;
    const QString msg = MensagemReconcile(e, tipo, &grave);
    return Falha(msg, grave);
}

// Runs one step of a store: a refusal becomes the system's message, except an update conflict,
// which reaches the retry of EmTransacao as it is.
template <class F>
void Passo(sql::UpdateKind tipo, F &&f)
{
    try {
        f();
    } catch (const sql::Error &e) {
        if (e.isUpdateConflict())
            throw;
        throw FalhaDoBanco(e, tipo);
    }
}
