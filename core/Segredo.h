#pragma once
// Recoverable protection of a stored secret (the mail account's password): libsodium's
// crypto_secretbox with a key file of the installation, Paths::homeFile("merivane.key"),
// created on first use and readable by its owner only. The key never goes into the database.
//
// A protected value is PrefixoSegredo followed by the base64 of nonce + ciphertext, so that a
// stored value can be told from a clear one written by an earlier installation.
#include <QString>
#include <stdexcept>

// The key file cannot be created or read, or a protected value does not open with this
// installation's key (changed key file, damaged value).
class SegredoError : public std::runtime_error {
public:
    explicit SegredoError(const QString &text);
    QString text() const { return m_text; }

private:
    QString m_text;
};

inline constexpr char PrefixoSegredo[] = "$sbx1$";

// Protects `clear` with the installation key. An empty text stays empty. Throws SegredoError.
QString ProtegeSegredo(const QString &clear);

// Recovers the clear text of a value made by ProtegeSegredo. A value without the prefix is a clear
// text kept by an earlier installation and comes back as it is. Throws SegredoError.
QString RevelaSegredo(const QString &stored);

// True when `stored` carries the prefix of a protected value.
bool SegredoProtegido(const QString &stored);

// The key file used (Paths::homeFile("merivane.key")).
QString ArquivoChaveSegredo();
