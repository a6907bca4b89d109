#pragma once
// A private Firebird server on loopback for tests that need several attachments over the
// network, as several workstations have.
//
//   FirebirdServer server;
//   if (!server.start()) QSKIP(qPrintable(server.error()));
//   sql::Database a, b;
//   a.create(server.params(server.dir() + "/test.fdb"));
//   b.open(server.params(server.dir() + "/test.fdb"));
//
// The server gets its own folder (configuration, security database with a SYSDBA password made
// up for this instance, lock and temporary files), listens on a free port of 127.0.0.1 only,
// and is stopped by its process id when the object is destroyed. Nothing of the installed
// server (its configuration, security database or port 3050) is touched.
#include "platform/sql/Sql.h"

#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <memory>

class FirebirdServer {
public:
    FirebirdServer();
    ~FirebirdServer();
    FirebirdServer(const FirebirdServer &) = delete;
    FirebirdServer &operator=(const FirebirdServer &) = delete;

    // Starts the server and waits until it accepts connections; false (see error()) when it
    // cannot be started on this machine.
    bool start();
    void stop();
    bool isRunning() const;
    QString error() const;

    int port() const;
    qint64 pid() const;
    QString dir() const;                                  // folder for the test's database files
    QString connectionString(const QString &path) const;  // "127.0.0.1/<port>:<path>"
    QString user() const;                                 // "SYSDBA"
    QString password() const;                             // this instance's SYSDBA password
    // Connection parameters for a database file of this server (ISO8859_1, dialect 3).
    sql::ConnectParams params(const QString &path) const;
    // Adds an account (letters, digits and "_") with `password` to this instance's security
    // database, as an office's server has accounts besides SYSDBA. Throws sql::Error.
    void createUser(const QString &name, const QString &password);

private:
    bool fail(const QString &why);
    QTemporaryDir m_dir;
    QString m_root;
    QString m_error;
    QString m_password;
    int m_port = 0;
    std::unique_ptr<QProcess> m_proc;
};
