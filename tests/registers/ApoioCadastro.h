#pragma once
// What the register tests share: a fresh database per case, driving a form with the keyboard as
// a user does, and reading what the database holds.
#include "core/untDados.h"
#include "platform/sql/Sql.h"
#include "tests/support/ApoioTelas.h"
#include "tests/support/Respostas.h"
#include "tests/support/TestDatabase.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QWidget>

namespace apoio {

// Shows a form and waits until it is the active window, so that focus changes happen.
inline bool mostra(QWidget &w)
{
    w.show();
    QApplication::setActiveWindow(&w);
    w.activateWindow();
    return QTest::qWaitForWindowActive(&w);
}

// Runs the posted work (the checks made on leaving a field).
inline void processa()
{
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

// The widget with the focus, by name ("" for none).
inline QString focado()
{
    QWidget *w = QApplication::focusWidget();
    return w ? w->objectName() : QString();
}

// A key on the widget that has the focus, then the posted work.
inline void tecla(Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier)
{
    QWidget *w = QApplication::focusWidget();
    if (w)
        QTest::keyClick(w, k, m);
    processa();
}

inline QVariant valor(const QString &sqlText, const QVariantMap &p = {})
{
    return Dados->Conexao.scalar(sqlText, p);
}

inline int conta(const QString &tabela, const QString &condicao = QString(), const QVariantMap &p = {})
{
    return valor(QStringLiteral("select count(*) from ") + tabela +
                     (condicao.isEmpty() ? QString() : QStringLiteral(" where ") + condicao),
                 p)
        .toInt();
}

inline void executa(const QString &sqlText, const QVariantMap &p = {})
{
    Dados->Conexao.execute(sqlText, p);
}

// A second attachment to the test database: another workstation.
inline std::unique_ptr<sql::Database> outraEstacao()
{
    auto db = std::make_unique<sql::Database>();
    db->open(Dados->Conexao.params());
    return db;
}

} // namespace apoio
