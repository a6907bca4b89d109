/*
 * Turns passwords into Argon2id strings and checks typed passwords against stored ones. An atomic
 * holds the choice of work limits: the setter fills it, or else the first hash does from the
 * environment. Checking never reads it, because each hash string carries its own limits, so
 * strings made under either setting verify alike.
 */
#include "core/schema/Senha.h"

#include <sodium.h>

#include <QByteArray>
#include <atomic>
#include <stdexcept>

namespace {
std::atomic<int> g_limites{-1};   // -1: not decided yet; 0 interactive; 1 minimal

bool limitesMinimos()
{
    int v = g_limites.load();
    if (v < 0) {
        v = qgetenv("MERIVANE_PWHASH_LIMITS").trimmed().toLower() == "min" ? 1 : 0;
        // The exchange succeeds only while the value is still -1, so a choice stored meanwhile by
        // another thread or by UsaLimitesMinimosSenha wins, and the reload returns that winner.
        int expected = -1;
        g_limites.compare_exchange_strong(expected, v);
        v = g_limites.load();
    }
    return v == 1;
}

void iniciaSodium()
{
    // sodium_init returns 1 when the library is already initialised, so repeated calls pass and
    // only a negative result is a failure.
    if (sodium_init() < 0)
        throw std::runtime_error("libsodium could not be initialised");
}
}

void UsaLimitesMinimosSenha(bool minimos) { g_limites.store(minimos ? 1 : 0); }

QString HashSenha(const QString &senha)
{
    iniciaSodium();
    const QByteArray clear = senha.toUtf8();
    const bool minimos = limitesMinimos();
    const unsigned long long ops = minimos ? crypto_pwhash_OPSLIMIT_MIN : crypto_pwhash_OPSLIMIT_INTERACTIVE;
    const size_t mem = minimos ? crypto_pwhash_MEMLIMIT_MIN : crypto_pwhash_MEMLIMIT_INTERACTIVE;
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str_alg(out, clear.constData(), size_t(clear.size()), ops, mem,
                              crypto_pwhash_ALG_ARGON2ID13) != 0)
        throw std::runtime_error("out of memory while hashing a password");
    return QString::fromLatin1(out);
}

bool SenhaProtegida(const QString &stored) { return stored.startsWith(QLatin1String("$argon2")); }

bool ConfereSenha(const QString &stored, const QString &typed, bool *wasClear)
{
    if (!SenhaProtegida(stored)) {
        if (wasClear)
            *wasClear = true;
        return stored == typed;
    }
    if (wasClear)
        *wasClear = false;
    iniciaSodium();
    const QByteArray hash = stored.toLatin1();
    const QByteArray clear = typed.toUtf8();
    return crypto_pwhash_str_verify(hash.constData(), clear.constData(), size_t(clear.size())) == 0;
}
