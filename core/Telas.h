#pragma once
// Entry points of the screens by class name. The main menu sits above every other library,
// while the screens live in core, registers, reports and operations: each library registers
// its screens at start-up (a RegistraTelas...() function called from main()) and the menu opens
// them by name. A name with no entry opens nothing.
#include <QMetaType>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

// Arguments of the standard search (TfrmPesquisaPadrao.ConfiguraPesquisa): the query is
// "Select " + Lista + " from " + Tabela + Condicao + Ordem; the grid shows the trimmed names of
// Campos with the titles of Titulos, NumColunas of them visible; ChaveTabela chooses the register.
struct ConfigPesquisa {
    QString Titulo;
    QString Tabela;
    QString Lista;
    QString Condicao;
    QString Ordem;
    QString Campos;
    QString Titulos;
    int NumColunas = 0;
    bool BotaoIncluir = true;
    bool BotaoAlterar = true;
    bool BotaoExcluir = true;
    bool BotaoConsultar = true;
    QString ChaveTabela;
    int Larguras[7] = {0, 0, 0, 0, 0, 0, 0};   // Largura1 .. Largura7 in pixels
};
Q_DECLARE_METATYPE(ConfigPesquisa)

namespace Telas {

// Opens one screen owned by `owner` and returns when its modal run has ended.
using Abridor = std::function<void(QWidget *owner)>;
// Opens the standard search configured by `config`, owned by `owner`.
using AbridorPesquisa = std::function<void(const ConfigPesquisa &config, QWidget *owner)>;

// Registers (or replaces) the entry point of a screen class ("TfrmControleFactoring").
// An empty function removes the entry.
void Registra(const QString &classe, Abridor abre);
bool Registrada(const QString &classe);
// Runs the registered entry point; false when the class has none.
bool Abre(const QString &classe, QWidget *owner);

// The standard search is one entry of the registry too, with its configuration as argument.
void RegistraPesquisaPadrao(AbridorPesquisa abre);
bool PesquisaPadraoRegistrada();
// Runs the standard search; false when none is registered.
bool AbrePesquisaPadrao(const ConfigPesquisa &config, QWidget *owner);

// Drops every entry (tests).
void Limpa();

} // namespace Telas

namespace Telas::detalhe {
// Resets the unit's global instance variable when the modal run ends, also through an error.
template <class F>
struct Instancia {
    F **var;
    explicit Instancia(F **v, F *f) : var(v) { if (var) *var = f; }
    ~Instancia() { if (var) *var = nullptr; }
    Instancia(const Instancia &) = delete;
    Instancia &operator=(const Instancia &) = delete;
};
} // namespace Telas::detalhe

// Creates the form F with `owner`, lets `prepara` set it up, runs it modally and releases it,
// also when the preparation or the run ends with an error. `prepara` may return bool: false
// releases the form without showing it (a register whose record no longer exists).
// `instancia`, when given, points at the unit's global instance variable (frmControleFactoring)
// for the length of the run. Returns the dialog's result, or -1 when the form was not shown.
template <class F, class Prepara>
int ExecutaModal(QWidget *owner, Prepara &&prepara, F **instancia = nullptr)
{
    std::unique_ptr<F> form(new F(owner));
    Telas::detalhe::Instancia<F> guarda(instancia, form.get());
    if constexpr (std::is_same_v<std::invoke_result_t<Prepara, F &>, bool>) {
        if (!std::forward<Prepara>(prepara)(*form))
            return -1;
    } else {
        std::forward<Prepara>(prepara)(*form);
    }
    return form->exec();
}

template <class F>
int ExecutaModal(QWidget *owner, F **instancia = nullptr)
{
    return ExecutaModal<F>(owner, [](F &) {}, instancia);
}
