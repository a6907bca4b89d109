#pragma once
// The Firebird services manager: backup and restore of a database file through the engine, the
// way gbak does it, with the engine's verbose output read line by line.
//
//   sql::Servico s;
//   s.conecta(sql::Servico::servidorDe(database), "SYSDBA", senha);
//   s.iniciaBackup(sql::Servico::arquivoDe(database), "/var/backups/x.fbk",
//                  sql::Servico::IgnoraLimbo | sql::Servico::NaoTransportavel);
//   QString linha;
//   while (s.proximaLinha(linha)) log(linha);   // throws sql::Error when the service fails
//
// An empty server name uses the embedded engine ("service_mgr"); otherwise "host[/port]:service_mgr".
#include "platform/sql/Sql.h"

#include <QString>
#include <memory>

namespace sql {

class Servico {
public:
    enum OpcaoBackup { IgnoraLimbo = 0x02, NaoTransportavel = 0x20 };
    enum OpcaoRestore { CriaNovo = 0x2000, Substitui = 0x1000 };

    Servico();
    ~Servico();
    Servico(const Servico &) = delete;
    Servico &operator=(const Servico &) = delete;

    // The server part of a connection string ("host", "host/3051") or "" for a local file path.
    static QString servidorDe(const QString &database);
    // The file part of a connection string (the path on the server).
    static QString arquivoDe(const QString &database);

    void conecta(const QString &servidor, const QString &usuario, const QString &senha); // throws Error
    void desconecta();
    bool conectado() const;

    void iniciaBackup(const QString &banco, const QString &arquivoBackup, int opcoes, bool verbose = true);
    void iniciaRestore(const QString &arquivoBackup, const QString &banco, int opcoes, bool verbose = true);

    // The next line of the running service's output; false once the service has finished.
    // Throws Error with the engine's message when the service failed.
    bool proximaLinha(QString &linha);

private:
    void inicia(const std::string &spb);
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace sql
