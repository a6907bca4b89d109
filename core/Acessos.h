#pragma once
// Menu rights: one MODULOS row per user and main-menu item (CHAVE = the item's key) saying whether
// the item is shown ("S") or hidden ("N"). AplicaAcessos applies the logged-in user's rows to the
// main menu after every login, creating the rows of items the user has none for yet, and hides
// the tool-bar buttons of hidden items.
//
// The menu is a QMenuBar / QMenu tree of QActions: each item that carries a right has its key in
// the property "chave" (int) and its description (the hint) in statusTip; an item linked to a
// tool-bar button names the button's objectName in the property "botao". Separators and items
// without a hint (top-level menus, submenu headers, exit, about, help) carry no right.
#include "kernel/Sessao.h"

#include <QList>
#include <functional>
#include <QString>

class QAction;
class QLineEdit;
class QMenu;
class QMenuBar;
class QWidget;

// Applies the rights of `usuario` to the children of `menu`, recursively, then shows every
// tool-bar button of `barra` (a QToolBar, or a widget holding one) and hides those of the
// hidden items. A hidden item is also disabled, so its short cut does nothing.
void AplicaAcessos(QMenuBar *menu, QWidget *barra, int usuario = Sessao().UsuarioCodigo);
void AplicaAcessos(QMenu *item, QWidget *barra, int usuario = Sessao().UsuarioCodigo);

// Hides the tool-bar buttons linked to the hidden items under `menu`, recursively.
void OcultaBotoes(QMenuBar *menu, QWidget *barra);
void OcultaBotoes(QMenu *item, QWidget *barra);

// The keys that only a logged-in administrator opens, whatever the user's rows say: the users
// screen, the rights screen and the update scripts. A non-administrator's rows for them are
// created hidden.
bool ChaveRestrita(int chave);

// Opens a screen of a restricted key: for an administrator `abre` runs; anybody else is told
// that only administrators open it, and nothing opens. True when it opened.
bool AbreSomenteAdministrador(const std::function<void()> &abre);

// Registers "TfrmCadastroUsuario" and "TfrmControleAcesso" in the screen registry (core/Telas.h).
void RegistraTelasAcesso();

namespace acesso {

// A USUARIOS row as the login, the administrator prompt and the users screen read it.
struct Usuario {
    int Codigo = 0;
    QString Nome;
    QString Funcao;
    QString Senha;   // protected form, or the clear text of an earlier installation
    QString Admin;   // "1" administrator
};

// Every user ("Select * from USUARIOS"), in the order the database gives them. Reads through a
// statement of its own on Dados->Conexao, so no channel a screen holds open is disturbed.
// Database errors are thrown (sql::Error).
QList<Usuario> LeUsuarios();

// True when `digitada` is the user's password. A row that still holds its password in the clear
// and matches is rewritten at once in the protected form.
bool ConfereSenhaUsuario(const Usuario &u, const QString &digitada);

// The first of `usuarios` (in their order) whose password is `digitada`, or -1. The rows are
// checked in parallel on every core, under a wait cursor when a screen is up; a clear-text row
// that matches is rewritten in the protected form, as ConfereSenhaUsuario does.
int PrimeiroQueConfere(const QList<Usuario> &usuarios, const QString &digitada);

// Letters typed into the box become upper case.
void MaiusculasAoDigitar(QLineEdit *e);

// True when the logged-in user (Sessao().UsuarioCodigo) is an administrator (ADMIN "1").
// Shared templates are edited only by administrators. False when nobody is logged in or the
// database cannot be read.
bool UsuarioAdministrador();

} // namespace acesso
