/*
 * Reads the database user and password from the configuration file, and writes connection settings
 * to a file that only its owner can read. GravaDataIni takes the lines from LinhasDataIni, joins
 * them and hands the bytes to GravaArquivoPrivado, which replaces the target by a rename. The user
 * and password reach GravaDataIni as arguments; it does not read the configuration itself.
 */
#include "core/Instalacao.h"

#include "kernel/Paths.h"

#include <QFile>
#include <QSettings>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Instalacao {

QString ArquivoConfiguracao() { return Paths::homeFile(QStringLiteral("merivane.conf")); }

QString DatabasePassword()
{
    QSettings s(ArquivoConfiguracao(), QSettings::IniFormat);
    // The default applies only when the key is missing; a key present with an empty value gives an
    // empty password. The value is not trimmed, so spaces count.
    return s.value(QStringLiteral("Banco/Senha"), QStringLiteral("harbinger")).toString();
}

QString DatabaseUser()
{
    QSettings s(ArquivoConfiguracao(), QSettings::IniFormat);
    const QString usuario = s.value(QStringLiteral("Banco/Usuario")).toString().trimmed();
    // Unlike the password, a blank or missing user falls back to the default.
    return usuario.isEmpty() ? QStringLiteral("SYSDBA") : usuario;
}

QStringList LinhasDataIni(const QString &database, const QString &password, bool databaseThird,
                          const QString &user)
{
    QStringList l = {
        QStringLiteral("BlobSize=-1"),
        QStringLiteral("CommitRetain=False"),
        QStringLiteral("DriverName=Interbase"),
        QStringLiteral("ErrorResourceFile="),
        QStringLiteral("LocaleCode=0000"),
        QStringLiteral("Password=") + password,
        QStringLiteral("RoleName=RoleName"),
        QStringLiteral("ServerCharSet=ISO8859_1"),
        QStringLiteral("SQLDialect=3"),
        QStringLiteral("Interbase TransIsolation=ReadCommited"),
        QStringLiteral("User_Name=") + user,
        QStringLiteral("WaitOnLocks=True"),
    };
    // Index 2 puts Database third, after BlobSize and CommitRetain; otherwise it comes first. The
    // other lines keep their order either way.
    l.insert(databaseThird ? 2 : 0, QStringLiteral("Database=") + database);
    return l;
}

bool GravaArquivoPrivado(const QString &destino, const QByteArray &conteudo, QString *erro)
{
    // Written to a private temporary file beside the target and renamed over it, so the file is
    // never readable by others, not even for a moment, and never left half-written.
    QByteArray modelo = QFile::encodeName(destino + QStringLiteral(".XXXXXX"));
    // Takes the error number as an argument because errno may have changed by the time the message
    // is built.
    auto falha = [&](int numero) {
        if (erro)
            *erro = QString::fromLocal8Bit(std::strerror(numero));
        return false;
    };
    const int fd = ::mkstemp(modelo.data());   // mode 0600 whatever the umask
    if (fd < 0)
        return falha(errno);
    bool ok = ::fchmod(fd, S_IRUSR | S_IWUSR) == 0;
    const char *p = conteudo.constData();
    qsizetype resta = conteudo.size();
    while (ok && resta > 0) {
        const ssize_t n = ::write(fd, p, size_t(resta));
        if (n < 0 && errno == EINTR)
            continue;
        // A write of 0 bytes counts as a failure too; otherwise the loop would never advance.
        if (n <= 0) {
            ok = false;
            break;
        }
        p += n;
        resta -= n;
    }
    // Skipped after a failed write, so errno still belongs to the first failure.
    ok = ok && ::fsync(fd) == 0;
    // Kept before close and unlink, which can overwrite errno.
    int numero = errno;
    ::close(fd);
    if (ok && ::rename(modelo.constData(), QFile::encodeName(destino).constData()) != 0) {
        ok = false;
        numero = errno;
    }
    // Removes the temporary, which holds the content in full or in part; the target is still as it
    // was.
    if (!ok) {
        ::unlink(modelo.constData());
        return falha(numero);
    }
    return true;
}

bool GravaDataIni(const QString &fileName, const QString &database, const QString &password,
                  bool databaseThird, const QString &user)
{
    QByteArray out;
    // Each line is written as UTF-8 and ends in CRLF, the last one included.
    for (const QString &line : LinhasDataIni(database, password, databaseThird, user))
        out += line.toUtf8() + "\r\n";
    // No `erro` is passed, so the caller learns only whether the file was written.
    return GravaArquivoPrivado(fileName, out);
}

}
