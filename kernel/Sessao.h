#pragma once
// The logged-in-user fields that every screen reads (kept by the main window) and the
// connection attempt counter of the start.
#include <QString>

struct TSessao {
    int UsuarioCodigo = 0;     // USUARIOS.CODIGO of the logged-in user
    QString UsuarioNome;       // USUARIOS.NOME
    QString UsuarioAcesso;     // rights string of the user
    bool Logado = false;       // a login succeeded (false again when a user switch is cancelled)
    bool Autorizado = false;   // administrator authorisation for a rate change
    int TentativaConexao = 1;  // number of the current connection attempt
};

// The one instance for the whole run.
TSessao &Sessao();
