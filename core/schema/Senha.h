#pragma once
// User passwords: salted Argon2id hash strings (libsodium crypto_pwhash_str). A stored value that
// does not start with "$argon2" is a password kept in the clear by an earlier installation.
#include <QString>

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
