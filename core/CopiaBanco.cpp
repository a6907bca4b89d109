/*
 * Copies a file so that the target name holds either its old content or the complete new one, and
 * offers the checks and clean-up around such a copy. CopiaArquivoSeguro gets its temporary from
 * CriaTemporarioAoLado, fills and flushes it, renames it over the target and then flushes the
 * folder. It does not look for other connections itself, so a caller asks OutrasConexoes first.
 * RemoveTemporariosOrfaos depends on the name pattern that CriaTemporarioAoLado builds; the two
 * must change together.
 */
#include "core/CopiaBanco.h"

#include "platform/sql/Sql.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <cerrno>
#include <cstring>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// Returns false so that a failing function can report and leave in one statement; `erro` may be
// null.
static bool falha(QString *erro, const QString &texto)
{
    if (erro)
        *erro = texto;
    return false;
}

bool CopiaArquivoSeguro(const QString &origem, const QString &destino, QString *erro,
                        const std::function<void(qint64, qint64)> &andamento)
{
    QFile in(origem);
    if (!in.open(QIODevice::ReadOnly))
        return falha(erro, QStringLiteral("Não foi possível ler %1: %2").arg(origem, in.errorString()));
    const qint64 total = in.size();
    const QFileInfo alvo(destino);
    QString motivo;
    const QString temp = CriaTemporarioAoLado(destino, &motivo);
    if (temp.isEmpty())
        return falha(erro, motivo);
    const QByteArray nomeTemp = QFile::encodeName(temp);
    // No O_CREAT: the file already exists with its private mode, and is only reopened by name for
    // writing.
    const int fd = ::open(nomeTemp.constData(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    if (fd < 0) {
        ::unlink(nomeTemp.constData());
        return falha(erro, QStringLiteral("Não foi possível criar o arquivo em %1: %2")
                               .arg(alvo.absolutePath(), QString::fromLocal8Bit(std::strerror(errno))));
    }
    // For failures while fd is open. The caller builds the text, errno included, before close and
    // unlink run and can change errno.
    auto desiste = [&](const QString &texto) {
        ::close(fd);
        ::unlink(nomeTemp.constData());
        return falha(erro, texto);
    };
    const int bloco = 1 << 20;
    QByteArray buf(bloco, Qt::Uninitialized);
    qint64 copiados = 0;
    if (andamento)
        andamento(0, total);
    for (;;) {
        const qint64 n = in.read(buf.data(), bloco);
        if (n < 0)
            return desiste(QStringLiteral("Erro na leitura de %1: %2").arg(origem, in.errorString()));
        if (n == 0)
            break;
        const char *p = buf.constData();
        qint64 resta = n;
        // write() may take fewer bytes than asked, so the rest of the block is offered again until
        // it is all written; EINTR just repeats the call.
        while (resta > 0) {
            const ssize_t w = ::write(fd, p, size_t(resta));
            if (w < 0) {
                if (errno == EINTR)
                    continue;
                return desiste(QStringLiteral("Erro na gravação de %1: %2")
                                   .arg(destino, QString::fromLocal8Bit(std::strerror(errno))));
            }
            p += w;
            resta -= w;
        }
        copiados += n;
        if (andamento)
            andamento(copiados, total);
    }
    // The data must be on disk before the rename, or a power cut could leave the new name pointing
    // at incomplete content.
    if (::fsync(fd) != 0)
        return desiste(QStringLiteral("Erro na gravação de %1: %2")
                           .arg(destino, QString::fromLocal8Bit(std::strerror(errno))));
    // close() can still report a write error. desiste is not used from here on, because it would
    // close fd a second time.
    if (::close(fd) != 0) {
        ::unlink(nomeTemp.constData());
        return falha(erro, QStringLiteral("Erro na gravação de %1: %2")
                               .arg(destino, QString::fromLocal8Bit(std::strerror(errno))));
    }
    // Compares the bytes copied and the present size with the size at the start, so a source that
    // grew or shrank in the meantime is refused before the target is touched.
    if (copiados != total || QFileInfo(origem).size() != total) {
        ::unlink(nomeTemp.constData());
        return falha(erro, QStringLiteral("O arquivo %1 mudou durante a cópia.").arg(origem));
    }
    // Both names are in one folder, hence one file system, so the rename replaces the target in a
    // single step; if it fails, the older file stays.
    if (::rename(nomeTemp.constData(), QFile::encodeName(destino).constData()) != 0) {
        // Saved first, since unlink may overwrite errno.
        const int e = errno;
        ::unlink(nomeTemp.constData());
        return falha(erro, QStringLiteral("Não foi possível gravar %1: %2")
                               .arg(destino, QString::fromLocal8Bit(std::strerror(e))));
    }
    // The rename itself reaches the disk with the folder's entry.
    SincronizaPasta(alvo.absolutePath());
    return true;
}

int OutrasConexoes(const QString &database, const QString &usuario, const QString &senha, QString *erro)
{
    sql::ConnectParams p;
    p.database = database;
    p.user = usuario;
    p.password = senha;
    try {
        sql::Database db;
        db.open(p);
        // Leaves out this connection and the engine's own system attachments. A result of 0 means
        // nobody else is connected; -1 means unknown and must not be read as 0.
        const QVariant n = db.scalar(QStringLiteral(
            "select count(*) from MON$ATTACHMENTS where MON$ATTACHMENT_ID <> CURRENT_CONNECTION "
            "and MON$SYSTEM_FLAG = 0"));
        db.close();
        return n.toInt();
    } catch (const sql::Error &e) {
        if (erro)
            *erro = e.text();
        return -1;
    }
}

bool MesmaPasta(const QString &a, const QString &b)
{
    const QString ca = QFileInfo(a).canonicalFilePath();
    const QString cb = QFileInfo(b).canonicalFilePath();
    // canonicalFilePath is empty for a path that does not exist; the comparison then falls back to
    // the cleaned absolute paths, without resolving links.
    if (!ca.isEmpty() && !cb.isEmpty())
        return ca == cb;
    return QDir::cleanPath(QFileInfo(a).absoluteFilePath()) == QDir::cleanPath(QFileInfo(b).absoluteFilePath());
}

QString CriaTemporarioAoLado(const QString &destino, QString *erro)
{
    const QFileInfo alvo(destino);
    // For "/dados/a.fdb" and process 4321 this gives "/dados/.a.fdb.4321-XXXXXX.tmp". The arg()
    // applies to the last literal only, so a "%1" in the file name is left alone.
    QByteArray modelo = QFile::encodeName(alvo.absolutePath() + QStringLiteral("/.") + alvo.fileName()
                                          + QStringLiteral(".%1-XXXXXX.tmp").arg(::getpid()));
    // The 4 is the length of ".tmp", which follows the six X; mkstemps writes the chosen name back
    // into `modelo`.
    const int fd = ::mkstemps(modelo.data(), 4);
    if (fd < 0) {
        falha(erro, QStringLiteral("Não foi possível criar o arquivo em %1: %2")
                        .arg(alvo.absolutePath(), QString::fromLocal8Bit(std::strerror(errno))));
        return QString();
    }
    ::close(fd);
    return QFile::decodeName(modelo);
}

void RemoveTemporariosOrfaos(const QString &pasta)
{
    static const QRegularExpression forma(QStringLiteral("^\\..+\\.(\\d+)-[A-Za-z0-9]{6}\\.tmp$"));
    // The temporaries start with a dot, so without QDir::Hidden they would not be listed.
    const QStringList nomes = QDir(pasta).entryList(QDir::Files | QDir::Hidden | QDir::System);
    bool removeu = false;
    for (const QString &nome : nomes) {
        const QRegularExpressionMatch m = forma.match(nome);
        if (!m.hasMatch())
            continue;
        const pid_t pid = pid_t(m.captured(1).toLongLong());
        // Signal 0 only tests whether the process exists, and EPERM means it does, under another
        // user. The pid > 0 test comes first because kill(0, ...) would address this process's own
        // group.
        const bool vivo = pid > 0 && (pid == ::getpid() || ::kill(pid, 0) == 0 || errno == EPERM);
        if (!vivo && QFile::remove(QDir(pasta).filePath(nome)))
            removeu = true;
    }
    if (removeu)
        SincronizaPasta(pasta);
}

bool SincronizaArquivo(const QString &arquivo)
{
    const int fd = ::open(QFile::encodeName(arquivo).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

// Best effort: a folder that cannot be opened or flushed is passed over, and the caller is not
// told.
void SincronizaPasta(const QString &pasta)
{
    const int dir = ::open(QFile::encodeName(pasta).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
}
