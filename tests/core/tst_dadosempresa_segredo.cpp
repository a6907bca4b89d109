// The recoverable protection of the mail password.
#include "core/Segredo.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

// Exercises ProtegeSegredo and RevelaSegredo, together with the key file they share, without a
// form or a database. Protecting a value creates the key in the directory named by MERIVANE_HOME
// if it is not there, and revealing reads that same key. So init gives each case an empty
// directory, and cases that need a damaged state protect a value first and then spoil the key or
// the value. A value that is not in the protected form passes through unchanged, and one that
// cannot be opened raises SegredoError.
class TstSegredo : public QObject {
    Q_OBJECT
    QTemporaryDir *m_home = nullptr;

private slots:
    // Runs before each case and also before each data row, so no row finds a key left by the one
    // before.
    void init()
    {
        m_home = new QTemporaryDir;
        QVERIFY(m_home->isValid());
        qputenv("MERIVANE_HOME", QFile::encodeName(m_home->path()));
    }
    // Runs after failed cases as well. Deleting the object removes the directory with the key in
    // it.
    void cleanup()
    {
        delete m_home;
        m_home = nullptr;
        qunsetenv("MERIVANE_HOME");
    }

    void idaEVolta_data()
    {
        QTest::addColumn<QString>("clear");
        QTest::newRow("simples") << QStringLiteral("segredo123");
        QTest::newRow("acentos") << QStringLiteral("ção-Ünï çedilha");
        QTest::newRow("quarenta") << QString(40, QLatin1Char('x'));
        // Clear text that itself begins with the prefix of protected values. It must be protected
        // like any other and come back with the prefix still in place.
        QTest::newRow("prefixo dentro") << QStringLiteral("$sbx1$não é protegido");
        QTest::newRow("espacos") << QStringLiteral("  a b  ");
    }
    void idaEVolta()
    {
        QFETCH(QString, clear);
        const QString a = ProtegeSegredo(clear);
        const QString b = ProtegeSegredo(clear);
        QVERIFY(SegredoProtegido(a));
        QVERIFY(!a.contains(clear));
        QVERIFY2(a != b, "each protection draws its own nonce");
        QVERIFY2(a.size() <= 255, "fits EMPRESA.SENHA");
        QCOMPARE(RevelaSegredo(a), clear);
        QCOMPARE(RevelaSegredo(b), clear);
    }

    // Follows the key file from its absence, through its creation by the first real password, to
    // its reuse by the second.
    void chaveCriadaSoParaODono()
    {
        const QString path = ArquivoChaveSegredo();
        QCOMPARE(QFileInfo(path).absolutePath(), QFileInfo(m_home->path()).absoluteFilePath());
        QVERIFY(!QFile::exists(path));
        QCOMPARE(ProtegeSegredo(QString()), QString());
        QVERIFY2(!QFile::exists(path), "an empty password needs no key");
        const QString p = ProtegeSegredo(QStringLiteral("abc"));
        struct stat st {};
        QCOMPARE(::stat(QFile::encodeName(path).constData(), &st), 0);
        // The mask keeps the permission bits alone: 0600 lets the owner read and write and gives
        // nothing to group or others.
        QCOMPARE(int(st.st_mode & 0777), 0600);
        QCOMPARE(int(st.st_size), 32);
        // The lambda closes the file before the next protection, so the two reads are independent.
        const QByteArray key = [&] { QFile f(path); f.open(QIODevice::ReadOnly); return f.readAll(); }();
        ProtegeSegredo(QStringLiteral("def"));
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), key);   // created once, then reused
        QCOMPARE(RevelaSegredo(p), QStringLiteral("abc"));
        // No temporary file is left beside the key.
        QCOMPARE(QDir(m_home->path()).entryList(QDir::Files), QStringList{QStringLiteral("merivane.key")});
    }

    void textoClaroAntigoPassaComoEsta()
    {
        QVERIFY(!SegredoProtegido(QStringLiteral("senhaantiga")));
        QCOMPARE(RevelaSegredo(QStringLiteral("senhaantiga")), QStringLiteral("senhaantiga"));
        QCOMPARE(RevelaSegredo(QString()), QString());
        QVERIFY2(!QFile::exists(ArquivoChaveSegredo()), "reading a clear value creates no key");
    }

    void falhasDizemOQueHouve_data()
    {
        QTest::addColumn<QString>("caso");
        QTest::newRow("outra chave") << QStringLiteral("outra chave");
        QTest::newRow("sem chave") << QStringLiteral("sem chave");
        QTest::newRow("chave curta") << QStringLiteral("chave curta");
        QTest::newRow("valor alterado") << QStringLiteral("valor alterado");
        QTest::newRow("base64 invalido") << QStringLiteral("base64 invalido");
        QTest::newRow("curto demais") << QStringLiteral("curto demais");
    }
    // Starts from a value that opens and spoils one thing, so the error can have no other cause.
    // The first three cases touch the key, the others the value.
    void falhasDizemOQueHouve()
    {
        QFETCH(QString, caso);
        QString p = ProtegeSegredo(QStringLiteral("minha senha"));
        const QString key = ArquivoChaveSegredo();
        if (caso == QLatin1String("outra chave")) {
            QFile::remove(key);
            ProtegeSegredo(QStringLiteral("x"));   // a new installation key
        } else if (caso == QLatin1String("sem chave")) {
            QFile::remove(key);
        } else if (caso == QLatin1String("chave curta")) {
            QFile f(key);
            QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write("curta");
        } else if (caso == QLatin1String("valor alterado")) {
            // mid(6) skips the six characters of "$sbx1$". Flipping the lowest bit of the last
            // byte leaves valid Base64 of the same length, so the change has to be noticed by the
            // opening itself, not by the decoding.
            QByteArray raw = QByteArray::fromBase64(p.mid(6).toLatin1());
            raw[raw.size() - 1] = char(raw.at(raw.size() - 1) ^ 1);
            p = QStringLiteral("$sbx1$") + QString::fromLatin1(raw.toBase64());
        } else if (caso == QLatin1String("base64 invalido")) {
            // "@" is not in the Base64 alphabet.
            p = QStringLiteral("$sbx1$@@@@");
        } else if (caso == QLatin1String("curto demais")) {
            // Ten bytes that decode well but are too few for a protected value.
            p = QStringLiteral("$sbx1$") + QString::fromLatin1(QByteArray(10, 'a').toBase64());
        }
        try {
            const QString r = RevelaSegredo(p);
            QFAIL(qPrintable(QStringLiteral("no error, got \"%1\"").arg(r)));
        } catch (const SegredoError &e) {
            QVERIFY(!e.text().isEmpty());
        }
        if (caso == QLatin1String("sem chave"))
            QVERIFY2(!QFile::exists(key), "reading never makes a key that could not open the value");
    }

    void chaveQueNaoPodeSerCriadaDaErroClaro()
    {
        // The temporary directory exists but this one below it does not, so the key cannot be
        // written. The message must name the file.
        qputenv("MERIVANE_HOME", QFile::encodeName(m_home->path() + QStringLiteral("/nao-existe")));
        try {
            ProtegeSegredo(QStringLiteral("abc"));
            QFAIL("no error");
        } catch (const SegredoError &e) {
            QVERIFY2(e.text().contains(QStringLiteral("merivane.key")), qPrintable(e.text()));
        }
    }
};

// These cases need no widgets, so they run without a display.
QTEST_GUILESS_MAIN(TstSegredo)
#include "tst_dadosempresa_segredo.moc"
