/*
 * Holds the one session object, built on first use.
 */
#include "kernel/Sessao.h"

TSessao &Sessao()
{
    static TSessao s;
    return s;
}
