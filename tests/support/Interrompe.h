#pragma once
// Kill tests: a child process does one operation that writes several files and is killed with
// SIGKILL at a random moment; the test then checks that everything is whole or untouched.
//
// The test binary doubles as the child: MERIVANE_TEST_MAIN_FILHO replaces QTEST_MAIN and, when
// MERIVANE_FILHO is set, runs `filho(modo)` instead of the tests.
//
//   static int filho(const QString &modo) { ...; return 0; }
//   MERIVANE_TEST_MAIN_FILHO(TestX, filho)
//
//   for (int i = 0; i < Interrompe::Vezes(); ++i) {
//       const Interrompe::Fim f = Interrompe::RodaEMata(QCoreApplication::applicationFilePath(), {},
//                                                       Interrompe::Ambiente("restaura", {...}), ateMs);
//       ... check the files ...
//   }
#include <QApplication>
#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRandomGenerator>
#include <QThread>
#include <QtTest>

namespace Interrompe {

// Rounds of a kill loop: a short loop in the suite, MERIVANE_KILL_VEZES for a longer one by hand.
inline int Vezes(int padrao = 5)
{
    bool ok = false;
    const int n = qEnvironmentVariableIntValue("MERIVANE_KILL_VEZES", &ok);
    return ok && n > 0 ? n : padrao;
}

// The test's environment plus MERIVANE_FILHO=modo and the given variables.
inline QProcessEnvironment Ambiente(const QString &modo, const QList<QPair<QString, QString>> &extras = {})
{
    QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
    e.insert(QStringLiteral("MERIVANE_FILHO"), modo);
    for (const auto &[k, v] : extras)
        e.insert(k, v);
    return e;
}

struct Fim {
    bool morto = false;    // killed before it ended
    int status = -1;       // exit status when it ended by itself
    QByteArray saida;      // what it wrote on stdout and stderr
};

// Starts the program and, unless it ends first, kills it with SIGKILL after a random time of
// up to `ateMs` milliseconds.
inline Fim RodaEMata(const QString &programa, const QStringList &args, const QProcessEnvironment &ambiente,
                     int ateMs)
{
    QProcess p;
    p.setProcessEnvironment(ambiente);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(programa, args);
    Fim f;
    if (!p.waitForStarted(10000)) {
        f.saida = p.errorString().toUtf8();
        return f;
    }
    const int espera = int(QRandomGenerator::global()->bounded(quint32(qMax(1, ateMs))));
    if (!p.waitForFinished(espera)) {
        p.kill();
        p.waitForFinished(30000);
        f.morto = true;
    } else {
        f.status = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    }
    f.saida = p.readAll();
    return f;
}

// Runs the program to its end; the time it took in `ms`.
inline Fim Roda(const QString &programa, const QStringList &args, const QProcessEnvironment &ambiente,
                qint64 *ms = nullptr)
{
    QElapsedTimer t;
    t.start();
    QProcess p;
    p.setProcessEnvironment(ambiente);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(programa, args);
    Fim f;
    if (!p.waitForStarted(10000) || !p.waitForFinished(120000)) {
        p.kill();
        p.waitForFinished();
        f.saida = p.errorString().toUtf8() + '\n' + p.readAll();
        return f;
    }
    if (ms)
        *ms = t.elapsed();
    f.status = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    f.saida = p.readAll();
    return f;
}

} // namespace Interrompe

#define MERIVANE_TEST_MAIN_FILHO(TestObject, filho)                                   \
    int main(int argc, char *argv[])                                                  \
    {                                                                                 \
        QApplication app(argc, argv);                                                 \
        if (qEnvironmentVariableIsSet("MERIVANE_FILHO"))                              \
            return filho(qEnvironmentVariable("MERIVANE_FILHO"));                     \
        app.setAttribute(Qt::AA_Use96Dpi, true);                                      \
        TestObject tc;                                                                \
        QTEST_SET_MAIN_SOURCE_PATH                                                    \
        return QTest::qExec(&tc, argc, argv);                                         \
    }
