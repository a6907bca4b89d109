/*
 * Keeps a process-wide table of functions that open screens, looked up by class name, plus one
 * separate slot for the standard search. Libraries fill it first; opening then copies the entry,
 * runs it and reports false when there is none.
 */
#include "core/Telas.h"

#include <QHash>

namespace {
struct Registro {
    QHash<QString, Telas::Abridor> telas;
    Telas::AbridorPesquisa pesquisa;
};

Registro &registro()
{
    // Built on first use, so registration works even from another file's static initialisers.
    static Registro r;
    return r;
}
} // namespace

namespace Telas {

void Registra(const QString &classe, Abridor abre)
{
    if (abre)
        registro().telas.insert(classe, std::move(abre));
    else
        registro().telas.remove(classe);
}

bool Registrada(const QString &classe)
{
    return registro().telas.contains(classe);
}

bool Abre(const QString &classe, QWidget *owner)
{
    // A copy, so that an entry that re-registers itself while running stays alive.
    const Abridor abre = registro().telas.value(classe);
    if (!abre)
        return false;
    abre(owner);
    return true;
}

void RegistraPesquisaPadrao(AbridorPesquisa abre)
{
    registro().pesquisa = std::move(abre);
}

bool PesquisaPadraoRegistrada()
{
    return bool(registro().pesquisa);
}

bool AbrePesquisaPadrao(const ConfigPesquisa &config, QWidget *owner)
{
    // Copied for the same reason as in Abre: the running function may replace its own entry.
    const AbridorPesquisa abre = registro().pesquisa;
    if (!abre)
        return false;
    abre(config, owner);
    return true;
}

void Limpa()
{
    registro().telas.clear();
    registro().pesquisa = nullptr;
}

} // namespace Telas
