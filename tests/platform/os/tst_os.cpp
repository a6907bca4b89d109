// Outside programs (with stand-in programs on PATH) and the safe file copy.
#include "platform/os/Os.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QUrl>
#include <QtTest>

#include <unistd.h>

namespace {
// A stand-in program that writes its name and arguments, one per line, to <name>.log beside it.
void fakeProgram(const QString &dir, const QString &name)
{
    QFile f(dir + QLatin1Char('/') + name);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("#!/bin/sh\nprintf '%s\\n' \"$@\" > \"$0.tmp\" && /bin/mv \"$0.tmp\" \"$0.log\"\n");
    f.close();
    f.setPermissions(f.permissions() | QFile::ExeOwner);
}

// Returns an empty list while the log does not exist, which lets QTRY_COMPARE poll it. Empty parts
// are skipped to drop the one after the last newline, so an empty argument would not show up
// either.
QStringList logOf(const QString &dir, const QString &name)
{
    QFile f(dir + QLatin1Char('/') + name + QStringLiteral(".log"));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

QByteArray readAll(const QString &path)
{
    // A file that cannot be opened reads as empty, the same as an empty file.
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeFile(const QString &path, const QByteArray &data)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(data);
}
} // namespace

// The launch tests put small shell scripts in a temporary folder, call os:: functions and poll the
// logs the scripts write, since the programs run on their own after the call returns. PATH is
// process-wide, so init saves it before each test and cleanup restores it even when a check fails
// halfway. The copy tests work on real files in temporary folders.
class TestOs : public QObject {
    Q_OBJECT
private slots:
    void init() { m_path = qgetenv("PATH"); }
    void cleanup() { qputenv("PATH", m_path); }

    void startRefuses_data();
    void startRefuses();
    void argumentsReachTheProgramAsTheyAre();
    void openAndPrintThroughTheDesktopPrograms();
    void safeCopy();
    void safeCopyFailuresLeaveTargetAlone();

private:
    QByteArray m_path;
};

void TestOs::startRefuses_data()
{
    QTest::addColumn<QString>("program");
    QTest::newRow("unknown program") << "no-such-program-merivane";
    // If the text went through a shell, `true` would succeed and the marker file would appear. As
    // a program name it matches nothing, so the start must fail and leave no marker.
    QTest::newRow("a shell command line") << "true; touch /tmp/merivane-shell-ran";
    QTest::newRow("missing path") << "/nonexistent/calc";
    QTest::newRow("empty") << "";
    // An existing file without the execute bit, unlike the missing ones above.
    QTest::newRow("not executable") << "/etc/hostname";
}

void TestOs::startRefuses()
{
    QFETCH(QString, program);
    QVERIFY(!os::StartProgram(program, {}));
    QVERIFY(!QFile::exists(QStringLiteral("/tmp/merivane-shell-ran")));
}

void TestOs::argumentsReachTheProgramAsTheyAre()
{
    QTemporaryDir dir;
    fakeProgram(dir.path(), QStringLiteral("calc"));
    // Spaces, a command substitution, a wildcard and both quotes would each be altered by a shell;
    // the log must show them unchanged.
    const QStringList args{QStringLiteral("a b;c"), QStringLiteral("$(touch x)"), QStringLiteral("*"),
                           QStringLiteral("'q'\"")};
    QVERIFY(os::StartProgram(dir.filePath(QStringLiteral("calc")), args));
    QTRY_COMPARE(logOf(dir.path(), QStringLiteral("calc")), args);
    QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("x"))));
    // By name through PATH, in the given working folder.
    qputenv("PATH", dir.path().toLocal8Bit() + ':' + m_path);
    // The log of the first run is removed so that the next one read belongs to the start by name.
    QFile::remove(dir.filePath(QStringLiteral("calc.log")));
    QVERIFY(os::StartProgram(QStringLiteral("calc"), {QStringLiteral("1")}, QDir::tempPath()));
    QTRY_COMPARE(logOf(dir.path(), QStringLiteral("calc")), QStringList{QStringLiteral("1")});
}

void TestOs::openAndPrintThroughTheDesktopPrograms()
{
    QTemporaryDir bin, docs;
    // PATH is replaced, not extended, so programs installed on the machine cannot be found and
    // each call has to fail.
    qputenv("PATH", bin.path().toLocal8Bit()); // nothing installed
    const QString doc = docs.filePath(QStringLiteral("CONTRATO.DOC"));
    writeFile(doc, "x");
    QVERIFY(!os::OpenDocument(doc));
    QVERIFY(!os::PrintDocument(doc));
    QVERIFY(!os::OpenUrl(QStringLiteral("https://example.com/")));

    fakeProgram(bin.path(), QStringLiteral("xdg-open"));
    fakeProgram(bin.path(), QStringLiteral("soffice"));
    QVERIFY(!os::OpenDocument(docs.filePath(QStringLiteral("missing.doc"))));
    QVERIFY(!os::PrintDocument(docs.filePath(QStringLiteral("missing.doc"))));
    QVERIFY(os::OpenDocument(doc));
    QTRY_COMPARE(logOf(bin.path(), QStringLiteral("xdg-open")), QStringList{doc});
    QVERIFY(os::PrintDocument(doc));
    QTRY_COMPARE(logOf(bin.path(), QStringLiteral("soffice")),
                 (QStringList{QStringLiteral("--headless"), QStringLiteral("-p"), doc}));
    fakeProgram(bin.path(), QStringLiteral("libreoffice")); // preferred when both exist
    QVERIFY(os::PrintDocument(doc));
    // value(2) picks the document after the two options and gives an empty string while the log is
    // not there yet, where at(2) would be out of range.
    QTRY_COMPARE(logOf(bin.path(), QStringLiteral("libreoffice")).value(2), doc);

    QFile::remove(bin.filePath(QStringLiteral("xdg-open.log")));
    QVERIFY(os::OpenUrl(QStringLiteral("mailto:contato@example.com")));
    QTRY_COMPARE(logOf(bin.path(), QStringLiteral("xdg-open")), QStringList{QStringLiteral("mailto:contato@example.com")});
    QVERIFY(!os::OpenUrl(QStringLiteral("not a url")));
}

void TestOs::safeCopy()
{
    QTemporaryDir a, b;
    // Left uninitialized because the loop below fills every byte; random contents make a lost,
    // repeated or misplaced block show up in the comparison.
    QByteArray data(2'500'000, Qt::Uninitialized); // more than one copy buffer
    for (char &c : data)
        c = char(QRandomGenerator::global()->bounded(256));
    const QString src = a.filePath(QStringLiteral("BDDADOS.GDB"));
    writeFile(src, data);
    // Group read is added so that the permission check below compares against a mode chosen here
    // and not one inherited from the umask.
    QFile::setPermissions(src, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup);
    const QString dst = b.filePath(QStringLiteral("BDDADOS.GDB"));
    writeFile(dst, "old contents");

    QString error;
    QVERIFY2(os::SafeCopy(src, dst, &error), qPrintable(error));
    QCOMPARE(readAll(dst), data);
    QCOMPARE(QFile::permissions(dst), QFile::permissions(src));
    // Hidden files are listed as well, so a temporary file left beside the target would be found.
    QCOMPARE(QDir(b.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("BDDADOS.GDB")});
    QCOMPARE(readAll(src), data);
}

void TestOs::safeCopyFailuresLeaveTargetAlone()
{
    QTemporaryDir a;
    const QString src = a.filePath(QStringLiteral("src.gdb"));
    const QString dst = a.filePath(QStringLiteral("dst.gdb"));
    writeFile(src, "new");
    writeFile(dst, "old");
    QString error;
    QVERIFY(!os::SafeCopy(a.filePath(QStringLiteral("missing.gdb")), dst, &error));
    QVERIFY(!error.isEmpty());
    // Copying a file onto itself must be refused before the target is opened for writing, or the
    // source would be emptied; the next line checks its contents.
    QVERIFY(!os::SafeCopy(src, src, &error));
    QCOMPARE(readAll(src), QByteArray("new"));
    QVERIFY(!os::SafeCopy(src, a.filePath(QStringLiteral("no/such/folder/x.gdb")), &error));
    // A folder that cannot be written.
    QDir(a.path()).mkdir(QStringLiteral("ro"));
    const QString ro = a.filePath(QStringLiteral("ro"));
    // Read and execute without write: the folder can be entered but nothing can be created in it.
    QFile::setPermissions(ro, QFile::ReadOwner | QFile::ExeOwner);
    if (::geteuid() != 0) // root writes anywhere
        QVERIFY(!os::SafeCopy(src, ro + QStringLiteral("/x.gdb"), &error));
    QFile::setPermissions(ro, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QCOMPARE(readAll(dst), QByteArray("old"));
    // Just src.gdb and dst.gdb remain; the folder "ro" is not counted, and a partial file from a
    // failed copy would make it three.
    QCOMPARE(QDir(a.path()).entryList(QDir::Files | QDir::Hidden).size(), 2);
}

QTEST_GUILESS_MAIN(TestOs)
#include "tst_os.moc"
