/*
 * Starts outside programs and copies files. Opening a document, opening an address and printing
 * each check their input first and then end in StartProgram, which finds the executable and
 * detaches it, so true means only that a process started, not that the document was shown or
 * printed. SafeCopy stands apart: it fills a temporary file beside the target and renames it over
 * the target, giving the reason for a failure through an optional string.
 */
#include "platform/os/Os.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <QUrl>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace os {

namespace {
void setError(QString *error, const QString &text)
{
    if (error)
        *error = text;
}

QString findProgram(const QString &name)
{
    return QStandardPaths::findExecutable(name);
}
} // namespace

bool StartProgram(const QString &program, const QStringList &args, const QString &workingDirectory)
{
    if (program.isEmpty())
        return false;
    QString path = program;
    // A slash marks a path, which must be an executable file; a bare name such as xdg-open is
    // looked up in PATH.
    if (!program.contains(QLatin1Char('/'))) {
        path = findProgram(program);
        if (path.isEmpty())
            return false;
    } else {
        const QFileInfo fi(program);
        if (!fi.isFile() || !fi.isExecutable())
            return false;
    }
    QProcess p;
    p.setProgram(path);
    p.setArguments(args);
    if (!workingDirectory.isEmpty())
        p.setWorkingDirectory(workingDirectory);
    // The detached program gets an empty standard input instead of sharing the caller's.
    p.setStandardInputFile(QProcess::nullDevice());
    return p.startDetached();
}

bool OpenDocument(const QString &path)
{
    const QFileInfo fi(path);
    if (!fi.exists())
        return false;
    // An absolute path starts with a slash, so a file name beginning with a dash is not read as an
    // option.
    return StartProgram(QStringLiteral("xdg-open"), {fi.absoluteFilePath()});
}

bool PrintDocument(const QString &path)
{
    const QFileInfo fi(path);
    if (!fi.isFile())
        return false;
    // The first program found decides the result: if it fails to start, the second is not tried.
    for (const QString &name : {QStringLiteral("libreoffice"), QStringLiteral("soffice")}) {
        const QString exe = findProgram(name);
        if (!exe.isEmpty())
            return StartProgram(exe, {QStringLiteral("--headless"), QStringLiteral("-p"), fi.absoluteFilePath()});
    }
    return false;
}

bool OpenUrl(const QUrl &url)
{
    // Without a scheme xdg-open would take the text as a file name.
    if (!url.isValid() || url.scheme().isEmpty())
        return false;
    return StartProgram(QStringLiteral("xdg-open"), {url.toString(QUrl::FullyEncoded)});
}

// Strict parsing makes malformed text an invalid address, which the other overload refuses,
// instead of repairing it.
bool OpenUrl(const QString &url) { return OpenUrl(QUrl(url, QUrl::StrictMode)); }

bool SafeCopy(const QString &source, const QString &target, QString *error)
{
    const QFileInfo src(source);
    const QFileInfo dst(target);
    if (!src.isFile()) {
        setError(error, QStringLiteral("Arquivo de origem não encontrado: %1").arg(source));
        return false;
    }
    // Canonical paths resolve symbolic links, so a target that links to the source is caught too.
    if (dst.exists() && src.canonicalFilePath() == dst.canonicalFilePath()) {
        setError(error, QStringLiteral("Origem e destino são o mesmo arquivo: %1").arg(target));
        return false;
    }
    const QDir dir = dst.absoluteDir();
    if (!dir.exists()) {
        setError(error, QStringLiteral("Pasta de destino não encontrada: %1").arg(dir.path()));
        return false;
    }
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly)) {
        setError(error, QStringLiteral("Não foi possível ler %1: %2").arg(source, in.errorString()));
        return false;
    }
    // The rename below is atomic only within one file system, hence the target's own folder. For
    // a.pdf the template is .a.pdf.XXXXXX, and each early return lets the destructor remove the
    // file.
    QTemporaryFile tmp(dir.filePath(QStringLiteral(".%1.XXXXXX").arg(dst.fileName())));
    tmp.setAutoRemove(true);
    if (!tmp.open()) {
        setError(error, QStringLiteral("Não foi possível gravar em %1: %2").arg(dir.path(), tmp.errorString()));
        return false;
    }
    QByteArray buf;
    buf.resize(1 << 20);
    for (;;) {
        const qint64 n = in.read(buf.data(), buf.size());
        if (n < 0) {
            setError(error, QStringLiteral("Erro ao ler %1: %2").arg(source, in.errorString()));
            return false;
        }
        if (n == 0)
            break;
        if (tmp.write(buf.constData(), n) != n) {
            setError(error, QStringLiteral("Erro ao gravar %1: %2").arg(target, tmp.errorString()));
            return false;
        }
    }
    // flush empties Qt's buffer and fsync forces the data to disk. Both must come before the
    // rename, or a crash could leave the target's name on incomplete data.
    if (!tmp.flush() || ::fsync(tmp.handle()) != 0) {
        setError(error, QStringLiteral("Erro ao gravar %1: %2").arg(target, QString::fromLocal8Bit(std::strerror(errno))));
        return false;
    }
    tmp.setPermissions(in.permissions());
    const QByteArray from = QFile::encodeName(tmp.fileName());
    const QByteArray to = QFile::encodeName(dst.absoluteFilePath());
    // rename replaces an existing target in one step, which QFile::rename refuses to do.
    if (std::rename(from.constData(), to.constData()) != 0) {
        setError(error, QStringLiteral("Erro ao gravar %1: %2").arg(target, QString::fromLocal8Bit(std::strerror(errno))));
        return false;
    }
    tmp.setAutoRemove(false); // it is the target now
    // Syncing the folder makes the rename itself last through a crash. The target is already whole
    // here, so a failure is not reported.
    const int dfd = ::open(QFile::encodeName(dir.absolutePath()).constData(), O_RDONLY | O_DIRECTORY);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
    return true;
}

} // namespace os
