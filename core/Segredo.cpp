/*
 * Encrypts a secret with libsodium's secretbox under a key file of the installation and decrypts
 * it again. Protecting a text loads the key, creating it if the file is absent, then seals the
 * text and encodes the result as printable characters behind a prefix. Revealing takes the same
 * path backwards but never creates a key. Failures of the key file, the library or the stored
 * value leave as SegredoError, and the key stays in a Chave for the length of one call.
 */
#include "core/Segredo.h"

#include "kernel/Paths.h"

#include <QByteArray>
#include <QFile>

#include <sodium.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

SegredoError::SegredoError(const QString &text)
    : std::runtime_error(text.toStdString()), m_text(text)
{
}

namespace {

constexpr size_t KeySize = crypto_secretbox_KEYBYTES;

// The key bytes, wiped when they go out of scope.
struct Chave {
    unsigned char bytes[KeySize];
    Chave() { sodium_memzero(bytes, sizeof bytes); }
    ~Chave() { sodium_memzero(bytes, sizeof bytes); }
    Chave(const Chave &) = delete;
    Chave &operator=(const Chave &) = delete;
};

void iniciaSodium()
{
    // sodium_init returns 1 when the library is already set up, so repeated calls are fine and
    // only a negative result is an error.
    if (sodium_init() < 0)
        throw SegredoError(QStringLiteral("A biblioteca de criptografia não pôde ser iniciada."));
}

// Reads errno, so nothing that may change it can come between the failed call and this one.
QString erroSistema(const QString &what, const QString &path)
{
    return what + QStringLiteral(" \"") + path + QStringLiteral("\": ")
           + QString::fromLocal8Bit(std::strerror(errno));
}

bool escreveTudo(int fd, const unsigned char *p, size_t n)
{
    // write may take only part of the buffer or be interrupted by a signal, so the loop goes on
    // from the first byte not yet written.
    while (n > 0) {
        const ssize_t w = ::write(fd, p, n);
        if (w < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        p += w;
        n -= size_t(w);
    }
    return true;
}

// Reads an existing key file; false when it does not exist. Throws on anything else.
bool leChave(const QString &path, Chave &k)
{
    const QByteArray p = QFile::encodeName(path);
    const int fd = ::open(p.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT)
            return false;
        throw SegredoError(erroSistema(QStringLiteral("Não foi possível ler a chave de proteção"), path));
    }
    // One byte more than the key is asked for, so that a file that is too long shows up as well:
    // with a 32-byte key, a 33-byte file gives got = 33 and is rejected.
    unsigned char buf[KeySize + 1];
    size_t got = 0;
    while (got < sizeof buf) {
        const ssize_t r = ::read(fd, buf + got, sizeof buf - got);
        if (r < 0 && errno == EINTR)
            continue;
        if (r <= 0)
            break;
        got += size_t(r);
    }
    ::close(fd);
    const bool ok = got == KeySize;
    if (ok)
        std::memcpy(k.bytes, buf, KeySize);
    sodium_memzero(buf, sizeof buf);
    if (!ok)
        throw SegredoError(QStringLiteral("A chave de proteção \"") + path
                           + QStringLiteral("\" está danificada."));
    return true;
}

// Creates the key file with a fresh key, readable by its owner only. The key is written to a
// temporary file first and linked into place, so that another process never sees half a key
// and two processes that start together end with the same key.
void criaChave(const QString &path, Chave &k)
{
    crypto_secretbox_keygen(k.bytes);
    // The temporary file sits beside the final one because a hard link cannot cross file systems;
    // mkstemp puts the real name into tmpl.
    QByteArray tmpl = QFile::encodeName(path + QStringLiteral(".XXXXXX"));
    const int fd = ::mkstemp(tmpl.data());   // mode 0600
    if (fd < 0)
        throw SegredoError(erroSistema(QStringLiteral("Não foi possível criar a chave de proteção"), path));
    ::fchmod(fd, S_IRUSR | S_IWUSR);
    const bool written = escreveTudo(fd, k.bytes, KeySize) && ::fsync(fd) == 0;
    // close and unlink can change errno, so the cause is kept for the message.
    const int savedErrno = errno;
    ::close(fd);
    if (!written) {
        ::unlink(tmpl.constData());
        errno = savedErrno;
        throw SegredoError(erroSistema(QStringLiteral("Não foi possível gravar a chave de proteção"), path));
    }
    const QByteArray finalName = QFile::encodeName(path);
    // link fails with EEXIST when the name is taken, where rename would replace the other
    // process's key.
    const int linked = ::link(tmpl.constData(), finalName.constData());
    const int linkErrno = errno;
    ::unlink(tmpl.constData());
    if (linked == 0)
        return;
    if (linkErrno == EEXIST) {      // another process made it first: use that one
        if (leChave(path, k))
            return;
    }
    errno = linkErrno;
    throw SegredoError(erroSistema(QStringLiteral("Não foi possível criar a chave de proteção"), path));
}

void obtemChave(Chave &k, bool criar)
{
    const QString path = ArquivoChaveSegredo();
    if (leChave(path, k))
        return;
    // A new key could not open a value sealed with the lost one, so reading stops here instead of
    // creating one.
    if (!criar)
        throw SegredoError(QStringLiteral("A chave de proteção \"") + path
                           + QStringLiteral("\" não existe: a senha guardada não pode ser lida."));
    criaChave(path, k);
}

} // namespace

QString ArquivoChaveSegredo()
{
    return Paths::homeFile(QStringLiteral("merivane.key"));
}

bool SegredoProtegido(const QString &stored)
{
    return stored.startsWith(QLatin1String(PrefixoSegredo));
}

QString ProtegeSegredo(const QString &clear)
{
    if (clear.isEmpty())
        return QString();
    iniciaSodium();
    Chave k;
    obtemChave(k, true);

    QByteArray plain = clear.toUtf8();
    // The 24-byte nonce and 16-byte tag add 40 bytes: a 3-byte text gives 43 bytes, 60 base64
    // characters and 66 with the prefix.
    QByteArray box(int(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES) + plain.size(), '\0');
    auto *nonce = reinterpret_cast<unsigned char *>(box.data());
    // A nonce must not repeat under one key, so each call draws a random one and stores it in
    // front for the opening.
    randombytes_buf(nonce, crypto_secretbox_NONCEBYTES);
    crypto_secretbox_easy(nonce + crypto_secretbox_NONCEBYTES,
                          reinterpret_cast<const unsigned char *>(plain.constData()),
                          (unsigned long long)plain.size(), nonce, k.bytes);
    sodium_memzero(plain.data(), size_t(plain.size()));
    return QLatin1String(PrefixoSegredo) + QString::fromLatin1(box.toBase64());
}

QString RevelaSegredo(const QString &stored)
{
    if (!SegredoProtegido(stored))
        return stored;
    // sizeof counts the terminating zero, so 7 - 1 skips the 6 characters of the prefix.
    const QString body = stored.mid(int(sizeof PrefixoSegredo) - 1);
    const auto decoded = QByteArray::fromBase64Encoding(body.toLatin1(),
                                                        QByteArray::AbortOnBase64DecodingErrors);
    const QByteArray box = decoded.decoded;
    const int overhead = int(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES);
    // This check also keeps the size of plain below from going negative; exactly the overhead
    // means an empty text.
    if (!decoded || box.size() < overhead)
        throw SegredoError(QStringLiteral("A senha guardada está danificada."));
    iniciaSodium();
    Chave k;
    obtemChave(k, false);

    const auto *nonce = reinterpret_cast<const unsigned char *>(box.constData());
    QByteArray plain(box.size() - overhead, '\0');
    const int r = crypto_secretbox_open_easy(
        reinterpret_cast<unsigned char *>(plain.data()), nonce + crypto_secretbox_NONCEBYTES,
        (unsigned long long)(box.size() - int(crypto_secretbox_NONCEBYTES)), nonce, k.bytes);
    // The tag check fails alike for another key and for altered data, so the message cannot tell
    // them apart.
    if (r != 0)
        throw SegredoError(QStringLiteral(
            "A senha guardada não pôde ser lida com a chave desta instalação (\"")
            + ArquivoChaveSegredo() + QStringLiteral("\"). Informe a senha novamente."));
    const QString out = QString::fromUtf8(plain);
    sodium_memzero(plain.data(), size_t(plain.size()));
    return out;
}
