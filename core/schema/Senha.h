#pragma once
// User passwords: salted Argon2id hash strings (libsodium crypto_pwhash_str). A stored value that
// does not start with "$argon2" is a password kept in the clear by an earlier installation.
#include <QString>

// The one rule for user passwords, shared by the database creation, the users screen and the
// login boxes: 3 to 10 characters (what the login box takes; the hash column holds any).
constexpr int SenhaMinima = 3;
constexpr int SenhaMaxima = 10;
inline bool SenhaAceita(const QString &senha)
{
    return senha.size() >= SenhaMinima && senha.size() <= SenhaMaxima;
}

// Hash string of `senha` (at most 127 characters long). Throws std::runtime_error when out of memory.
QString HashSenha(const QString &senha);

// True when `typed` matches `stored`. `*wasClear` (when given) is set to true when `stored` was a
// clear-text password (compared plainly), so the caller can rewrite it hashed.
bool ConfereSenha(const QString &stored, const QString &typed, bool *wasClear = nullptr);

// True when the stored value is a hash string of this module.
bool SenhaProtegida(const QString &stored);

// Work limits of the hash: interactive (default) or minimal (tests; also chosen by the
// environment variable MERIVANE_PWHASH_LIMITS=min).
void UsaLimitesMinimosSenha(bool minimos);
