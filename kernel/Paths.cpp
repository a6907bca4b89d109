/*
 * Builds paths on two bases, the program's home and the current directory. A non-empty
 * MERIVANE_HOME takes precedence over the executable's folder.
 */
#include "kernel/Paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace Paths {
QString home()
{
    const QByteArray env = qgetenv("MERIVANE_HOME");
    if (!env.isEmpty())
        return QDir(QString::fromLocal8Bit(env)).absolutePath();
    return QFileInfo(executable()).absolutePath();
}
QString homeFile(const QString &name) { return home() + QLatin1Char('/') + name; }
QString current() { return QDir::currentPath(); }
QString currentFile(const QString &name) { return current() + QLatin1Char('/') + name; }
QString executable()
{
    if (QCoreApplication::instance())
        return QCoreApplication::applicationFilePath();
    // Lets home() work before a QCoreApplication exists, through the Linux link to the running
    // program.
    return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
}
}
