/*
 * Keeps the message twice: as what() text and as QString.
 */
#include "kernel/Falha.h"

Falha::Falha(const QString &mensagem, bool erroGrave)
    : std::runtime_error(mensagem.toStdString()), m_mensagem(mensagem), m_erroGrave(erroGrave)
{
}
