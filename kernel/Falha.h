#pragma once
// What a service refused, in the system's words for the user. A grave failure (the database
// refused in a way the screen cannot go on from) asks the screen that shows it to close; any
// other leaves the screen as it was, so that the user can correct and try again.
#include <QString>

#include <stdexcept>

class Falha : public std::runtime_error {
public:
    explicit Falha(const QString &mensagem, bool erroGrave = false);
    QString mensagem() const { return m_mensagem; }
    bool erroGrave() const { return m_erroGrave; }

private:
    QString m_mensagem;
    bool m_erroGrave;
};
