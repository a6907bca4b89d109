#pragma once
// A throwaway embedded database for the tests of the Firebird layer.
#include "platform/sql/Sql.h"

#include <QTemporaryDir>
#include <QTest>

struct ScratchDatabase {
    QTemporaryDir dir;
    sql::ConnectParams params;
    sql::Database db;

    explicit ScratchDatabase(const QString &name = QStringLiteral("scratch.fdb"))
    {
        params.database = dir.filePath(name);
        params.user = QStringLiteral("SYSDBA");
        params.password = QStringLiteral("masterkey");
        db.create(params);
    }
    // A second attachment to the same file.
    std::unique_ptr<sql::Database> attachAgain() const
    {
        auto other = std::make_unique<sql::Database>();
        other->open(params);
        return other;
    }
};

// Runs f and returns the sql::Error it throws; fails the test when it throws none.
template <class F>
sql::Error expectError(F &&f)
{
    try {
        f();
    } catch (const sql::Error &e) {
        return e;
    }
    QTest::qFail("no sql::Error was thrown", __FILE__, __LINE__);
    return sql::Error(QString());
}
