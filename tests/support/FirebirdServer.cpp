/*
 * Runs a throwaway Firebird server as a child process inside a temporary folder. start() builds a
 * root folder there, writes the configuration, makes the security database with isql-fb and then
 * launches the server, moving to another port while the chosen one proves taken. A step of start()
 * that fails goes through fail(), which keeps the message for error() and stops the process. The
 * port, password and folder settled by start() feed params(), which createUser() also uses, so
 * these are useful only once start() has returned true.
 */
#include "tests/support/FirebirdServer.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTextStream>
#include <QThread>

#include <arpa/inet.h>
#include <csignal>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

const char *const kServerBinary = "/usr/sbin/firebird";

// The installed server's root folder: where its plugins live.
QString installedRoot()
{
    const QStringList candidates{QStringLiteral("/usr/lib/x86_64-linux-gnu/firebird/3.0"),
                                 QStringLiteral("/usr/lib/aarch64-linux-gnu/firebird/3.0"),
                                 QStringLiteral("/usr/lib/firebird/3.0"),
                                 QStringLiteral("/opt/firebird")};
    // The first match wins. A folder counts only when it holds the engine plugin, so an empty
    // leftover folder is passed over; an empty result makes start() give up.
    for (const QString &c : candidates)
        if (QFileInfo::exists(c + QStringLiteral("/plugins/libEngine12.so")))
            return c;
    return {};
}

// A port of 127.0.0.1 that nothing listens on right now.
int freePort()
{
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0)
        return 0;
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 asks the kernel to pick an unused port, and getsockname() reads back which one it
    // was. The socket is closed before returning, so the number is a choice and not a reservation:
    // start() must be ready to lose it.
    a.sin_port = 0;
    int port = 0;
    socklen_t len = sizeof a;
    if (::bind(fd, reinterpret_cast<sockaddr *>(&a), sizeof a) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr *>(&a), &len) == 0)
        port = ntohs(a.sin_port);
    ::close(fd);
    return port;
}

// Makes a plain TCP connection and drops it at once. Success shows that somebody listens on the
// port but not who, so start() then asks listensHere().
bool accepts(int port)
{
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0)
        return false;
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(quint16(port));
    bool ok = ::connect(fd, reinterpret_cast<sockaddr *>(&a), sizeof a) == 0;
    ::close(fd);
    return ok;
}

// True when the socket listening on 127.0.0.1:`port` belongs to process `pid`. Another test's
// server may have taken the port between the choice of it and our server's bind: a connection
// that succeeds then reaches the other server, with another SYSDBA password.
bool listensHere(qint64 pid, int port)
{
    QFile tcp(QStringLiteral("/proc/net/tcp"));
    if (!tcp.open(QIODevice::ReadOnly))
        return true;   // nothing to tell by: take the connection as ours
    const QByteArray local = "0100007F:" + QByteArray::number(port, 16).toUpper().rightJustified(4, '0');
    QByteArray inode;
    for (const QByteArray &line : tcp.readAll().split('\n')) {
        // simplified() drops the leading blanks and joins runs of spaces, which keeps the field
        // positions fixed. State 0A is a listening socket; without that test an open connection on
        // the same local port could supply the wrong inode.
        const QList<QByteArray> f = line.simplified().split(' ');
        // sl local rem st tx:rx tr:when retrnsmt uid timeout inode
        if (f.size() > 9 && f.at(1) == local && f.at(3) == "0A")
            inode = f.at(9);
    }
    if (inode.isEmpty())
        return false;
    const QByteArray fds = "/proc/" + QByteArray::number(pid) + "/fd";
    const QByteArray alvo = "socket:[" + inode + "]";
    // A socket's descriptor is a link whose text names the inode and leads to no real path, so
    // QDir::System is needed for it to be listed.
    for (const QString &fd : QDir(QString::fromLatin1(fds)).entryList(QDir::System | QDir::Files | QDir::NoDotAndDotDot)) {
        char buf[64];
        // readlink() adds no terminating zero, so the text must be cut at the returned length.
        const ssize_t n = ::readlink((fds + '/' + fd.toLatin1()).constData(), buf, sizeof buf);
        if (n > 0 && QByteArray(buf, int(n)) == alvo)
            return true;
    }
    return false;
}

// Replaces the whole content of the file; a short write counts as failure.
bool writeFile(const QString &path, const QByteArray &data)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(data) == data.size();
}

// A file that cannot be opened gives an empty string, so start() can still report its own message
// without a log.
QString readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(f.readAll()).trimmed() : QString();
}

} // namespace

FirebirdServer::FirebirdServer() = default;

// Stops the server while its folder still exists: m_dir is destroyed, and the folder removed,
// after this body has run.
FirebirdServer::~FirebirdServer()
{
    stop();
}

// Returns false so that start() can leave with `return fail(...)`. The message is built before the
// call, so it may still read from m_proc, which stop() then deletes.
bool FirebirdServer::fail(const QString &why)
{
    m_error = why;
    stop();
    return false;
}

bool FirebirdServer::start()
{
    // A second call on a running server changes nothing, so the port and password already handed
    // out stay valid.
    if (isRunning())
        return true;
    if (!m_dir.isValid())
        return fail(QStringLiteral("no temporary folder for the server"));
    if (!QFileInfo(QString::fromLatin1(kServerBinary)).isExecutable())
        return fail(QStringLiteral("Firebird server not installed (%1 missing; package firebird3.0-server)")
                        .arg(QString::fromLatin1(kServerBinary)));
    const QString installed = installedRoot();
    if (installed.isEmpty())
        return fail(QStringLiteral("Firebird server files (plugins) not found"));
    const QString isql = QStandardPaths::findExecutable(QStringLiteral("isql-fb"));
    if (isql.isEmpty())
        return fail(QStringLiteral("isql-fb not found (package firebird3.0-utils)"));
    m_port = freePort();
    if (m_port <= 0)
        return fail(QStringLiteral("no free port on 127.0.0.1"));

    // A root folder of our own: the installed plugins and messages, a copied character-set
    // module (the engine refuses it through a file link), our configuration and security database.
    m_root = m_dir.filePath(QStringLiteral("root"));
    QDir d;
    for (const char *sub : {"root", "root/intl", "lock", "tmp", "data"})
        if (!d.mkpath(m_dir.filePath(QString::fromLatin1(sub))))
            return fail(QStringLiteral("cannot make the server's folders"));
    // An entry this installation lacks is skipped, but one that exists and cannot be linked ends
    // the start.
    for (const char *name : {"plugins", "UDF", "lib", "firebird.msg", "plugins.conf", "fbtrace.conf"}) {
        const QString src = installed + u'/' + QString::fromLatin1(name);
        if (QFileInfo::exists(src) && !QFile::link(src, m_root + u'/' + QString::fromLatin1(name)))
            return fail(QStringLiteral("cannot link %1").arg(src));
    }
    for (const char *name : {"libfbintl.so", "fbintl.conf"}) {
        // canonicalFilePath() follows links to the real file and is empty when there is none;
        // unlike the entries above, both of these are required.
        const QString src = QFileInfo(installed + QStringLiteral("/intl/") + QString::fromLatin1(name)).canonicalFilePath();
        if (src.isEmpty() || !QFile::copy(src, m_root + QStringLiteral("/intl/") + QString::fromLatin1(name)))
            return fail(QStringLiteral("cannot copy the character-set module %1").arg(QString::fromLatin1(name)));
    }
    const QString security = m_root + QStringLiteral("/security3.fdb");
    QByteArray base;
    {
        QFile sys(installed + QStringLiteral("/firebird.conf"));
        if (sys.open(QIODevice::ReadOnly)) {
            // keep the installed settings except those this instance sets itself
            for (const QByteArray &line : sys.readAll().split('\n')) {
                const QByteArray t = line.trimmed();
                // The trimmed line is compared, so indented settings are dropped too, while
                // commented ones begin with # and pass through. When the installed file cannot be
                // read, base holds just the settings added below.
                if (t.startsWith("RemoteServicePort") || t.startsWith("RemoteBindAddress") ||
                    t.startsWith("SecurityDatabase") || t.startsWith("RemoteServiceName"))
                    continue;
                base += line + '\n';
            }
        }
    }
    base += "\n# private test instance\n";
    base += "RemoteBindAddress = 127.0.0.1\n";
    base += "SecurityDatabase = " + security.toUtf8() + "\n";
    base += "ServerMode = Super\n";
    // Captures by reference, so each call writes the current value of m_port. The retry loop
    // depends on this: after a lost port it calls this again and the rest of the configuration
    // stays the same.
    auto escreveConf = [&] {
        return writeFile(m_root + QStringLiteral("/firebird.conf"),
                         base + "RemoteServicePort = " + QByteArray::number(m_port) + "\n");
    };
    if (!escreveConf() ||
        !writeFile(m_root + QStringLiteral("/databases.conf"), "security.db = " + security.toUtf8() + "\n"))
        return fail(QStringLiteral("cannot write the server's configuration"));

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("FIREBIRD"), m_root);
    env.insert(QStringLiteral("FIREBIRD_LOCK"), m_dir.filePath(QStringLiteral("lock")));
    env.insert(QStringLiteral("FIREBIRD_TMP"), m_dir.filePath(QStringLiteral("tmp")));
    // Credentials set in the tester's own shell would otherwise be inherited by isql and the
    // server.
    env.remove(QStringLiteral("ISC_USER"));
    env.remove(QStringLiteral("ISC_PASSWORD"));

    // The security database with a SYSDBA password made up for this instance, written through
    // the embedded engine of a child process that uses our root.
    m_password = QString::number(QRandomGenerator::global()->generate64(), 36);
    const QString script = m_dir.filePath(QStringLiteral("security.sql"));
    // The password consists of base-36 digits, at most 13 for a 64-bit number, so it needs no
    // escaping between the quotes.
    if (!writeFile(script, "create database '" + security.toUtf8() + "';\n"
                           "create user SYSDBA password '" + m_password.toUtf8() + "' using plugin Srp;\n"
                           "commit;\n"))
        return fail(QStringLiteral("cannot write the security script"));
    {
        QProcess p;
        p.setProcessEnvironment(env);
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(isql, {QStringLiteral("-q"), QStringLiteral("-user"), QStringLiteral("SYSDBA"),
                       QStringLiteral("-i"), script});
        // waitForFinished() is also false when isql could not be launched, so that case lands here
        // with the timeout and the error exit.
        if (!p.waitForFinished(30000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
            const QString out = QString::fromLocal8Bit(p.readAll()).trimmed();
            p.kill();
            p.waitForFinished(1000);
            return fail(QStringLiteral("cannot make the server's security database: %1").arg(out));
        }
    }
    QFile::remove(script);

    // The port was free when chosen, but a test running beside this one may take it before our
    // server binds it: then the server ends or another one answers, and a new port is tried.
    for (int tentativa = 1;; ++tentativa) {
        m_proc = std::make_unique<QProcess>();
        m_proc->setProcessEnvironment(env);
        m_proc->setWorkingDirectory(m_dir.path());
        // Opening the log for standard output empties it and standard error is appended, so it
        // covers the current attempt only.
        m_proc->setStandardOutputFile(m_dir.filePath(QStringLiteral("server.log")));
        m_proc->setStandardErrorFile(m_dir.filePath(QStringLiteral("server.log")), QIODevice::Append);
        m_proc->start(QString::fromLatin1(kServerBinary), {});
        if (!m_proc->waitForStarted(10000))
            return fail(QStringLiteral("the Firebird server did not start: %1").arg(m_proc->errorString()));
        QDeadlineTimer deadline(15000);
        bool nossa = false, outra = false;
        while (!nossa && !outra) {
            if (accepts(m_port)) {
                nossa = listensHere(m_proc->processId(), m_port);
                outra = !nossa;
                if (nossa)
                    break;
            }
            // An exit for any reason is treated like a lost port. If the cause is another one, the
            // attempts run out and the last log goes into the message.
            if (m_proc->state() != QProcess::Running) {
                outra = true;
                break;
            }
            if (deadline.hasExpired())
                return fail(QStringLiteral("the Firebird server does not answer on port %1").arg(m_port));
            // Besides spacing the tries 50 ms apart, this lets QProcess notice an exit, as no
            // event loop runs here to tell it.
            m_proc->waitForFinished(50);
        }
        // The state is checked again because the server may have ended after accepting the
        // connection.
        if (nossa && m_proc->state() == QProcess::Running)
            break;
        const QString log = readAll(m_dir.filePath(QStringLiteral("server.log")));
        stop();
        // Five launches at most. A retry keeps the folder, password and security database and
        // replaces only the port and firebird.conf.
        if (tentativa >= 5)
            return fail(QStringLiteral("the Firebird server found no free port (last %1): %2").arg(m_port).arg(log));
        m_port = freePort();
        if (m_port <= 0 || !escreveConf())
            return fail(QStringLiteral("no free port on 127.0.0.1"));
    }
    m_error.clear();
    return true;
}

void FirebirdServer::stop()
{
    if (!m_proc)
        return;
    if (m_proc->state() != QProcess::NotRunning) {
        const qint64 id = m_proc->processId();
        // The id must be positive: kill() with 0 would signal the whole process group, the test
        // included. SIGTERM gives the server ten seconds to shut down before SIGKILL.
        if (id > 0)
            ::kill(pid_t(id), SIGTERM);
        if (!m_proc->waitForFinished(10000)) {
            if (id > 0)
                ::kill(pid_t(id), SIGKILL);
            m_proc->waitForFinished(5000);
        }
    }
    m_proc.reset();
}

bool FirebirdServer::isRunning() const
{
    return m_proc && m_proc->state() == QProcess::Running;
}

QString FirebirdServer::error() const
{
    return m_error;
}

int FirebirdServer::port() const
{
    return m_port;
}

qint64 FirebirdServer::pid() const
{
    return m_proc ? m_proc->processId() : 0;
}

// The folder itself is made by start().
QString FirebirdServer::dir() const
{
    return m_dir.filePath(QStringLiteral("data"));
}

QString FirebirdServer::connectionString(const QString &path) const
{
    return QStringLiteral("127.0.0.1/%1:%2").arg(m_port).arg(path);
}

QString FirebirdServer::user() const
{
    return QStringLiteral("SYSDBA");
}

QString FirebirdServer::password() const
{
    return m_password;
}

sql::ConnectParams FirebirdServer::params(const QString &path) const
{
    sql::ConnectParams p;
    p.database = connectionString(path);
    p.user = user();
    p.password = m_password;
    p.charset = QStringLiteral("ISO8859_1");
    p.dialect = 3;
    return p;
}

void FirebirdServer::createUser(const QString &name, const QString &password)
{
    // An account name cannot be bound as a parameter and is pasted into the statement, hence the
    // strict pattern. Firebird folds an unquoted name to upper case, so "ana" becomes ANA.
    static const QRegularExpression nome(QStringLiteral("^[A-Za-z][A-Za-z0-9_]*$"));
    if (!nome.match(name).hasMatch())
        throw sql::Error(QStringLiteral("not an account name: %1").arg(name));
    // User management needs an attachment: a scratch database of this instance.
    const QString scratch = m_dir.filePath(QStringLiteral("users.fdb"));
    sql::Database db;
    // The first call creates the scratch database and later calls reuse it.
    if (QFileInfo::exists(scratch))
        db.open(params(scratch));
    else
        db.create(params(scratch));
    // Quotes are doubled, so a'b is sent as 'a''b'. Both values go into one arg() call, so a %1
    // inside the password is not taken for a placeholder.
    db.execute(QStringLiteral("CREATE USER %1 PASSWORD '%2' USING PLUGIN Srp")
                   .arg(name, QString(password).replace(QLatin1Char('\''), QLatin1String("''"))));
    db.close();
}
