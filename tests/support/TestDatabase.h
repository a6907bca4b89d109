#pragma once
// A fresh embedded database per test case, made from the schema of core/schema.
//
//   TestDatabase tdb;                 // new Bddados.gdb in a temporary folder, DATA.INI beside it,
//                                     // that folder made the current one and MERIVANE_HOME,
//                                     // the global Dados created and attached to it
//   Abre(Dados->ClienteAuxiliar, "Select * from PARAMETROS");
//
// With the scripted answerer of tests/support/ScriptedDialogs.h for the messages a save shows:
//   ScriptedDialogs dialogs;
//   dialogs.expectMessageBox("Já existe um registro", dlg::Icon::Stop);
//   Dados->ClientePrincipal->applyUpdates(-1);
//   dialogs.verifyDone();
//
// The first rows are those of a newly created database (one CONTADOR, PARAMETROS, EMPRESA row,
// rate "A", the administrator AdminNome/AdminSenha). The database is copied from a template
// built once per schema version in the system's temporary folder, so a case costs a file copy.
// Everything is removed, and the current folder, MERIVANE_HOME and Dados restored, on destruction.
#include <QString>
#include <QTemporaryDir>
#include <memory>

class TDados;

class TestDatabase {
public:
    struct Options {
        bool createDados = true;   // create the global Dados and open Conexao on the database
        bool enterFolder = true;   // make the folder the current one and MERIVANE_HOME
    };
    TestDatabase();
    explicit TestDatabase(const Options &options);
    ~TestDatabase();
    TestDatabase(const TestDatabase &) = delete;
    TestDatabase &operator=(const TestDatabase &) = delete;

    bool isValid() const;              // false when the database could not be made (see error())
    QString error() const;

    QString dir() const;               // the temporary folder (no trailing slash)
    QString path() const;              // dir() + "/Bddados.gdb"
    QString dataIni() const;           // dir() + "/DATA.INI" (13 lines pointing at path())
    QString file(const QString &name) const; // dir() + "/" + name

    TDados *dados() const;             // the global Dados made by this fixture (null without it)

    // Makes an external cash-book database in dir() + "/externo/Bddados.gdb", writes
    // DATAEXTERNA.INI pointing at it into dir(), and, when `turnOn`, sets PARAMETROS
    // EXPORTA_CAIXA "S" and CAMINHO_EXPORTA_CAIXA to its folder. Returns the file's path.
    QString createExternal(bool turnOn = true);

    static const QString AdminNome;    // "ADMIN"
    static const QString AdminSenha;   // "ADMIN"

    // The template database file (built on first call); a plain copy of it is a fresh database.
    static QString templatePath();
    static QString externalTemplatePath();

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

// Fails the current test when the fixture could not make its database.
#define REQUIRE_TEST_DATABASE(tdb) \
    do { if (!(tdb).isValid()) QFAIL(qPrintable((tdb).error())); } while (0)
