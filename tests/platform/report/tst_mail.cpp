// The e-mail of an export: the MIME message as sent, and the checks made before any connection.
#include "platform/report/Mail.h"

#include <QtTest>

using namespace rpt;

// Checks the bytes that buildMimeMessage produces and the refusals that sendMail reports through
// its return value and error text. The tests start from the message sample() returns by value, so
// a change made in one cannot reach another. The content tests read the finished MIME text back:
// they cut it into lines, find the parts by their headers and decode the base64 again. The refusal
// test takes its rows from the matching _data method, and the last test attempts a connection that
// has to fail.
class TestMail : public QObject {
    Q_OBJECT
private slots:
    void messageContent();
    void headersCannotBeInjected();
    void accentedTexts();
    void refusedBeforeSending_data();
    void refusedBeforeSending();
    void passwordNeverInTheError();

private:
    static MailMessage sample();
};

MailMessage TestMail::sample()
{
    MailMessage m;
    m.fromName = QStringLiteral("Fomento Ltda");
    m.fromAddress = QStringLiteral("financeiro@fomento.com.br");
    m.to = {QStringLiteral("caixa@fomento.com.br"), QStringLiteral("diretoria@fomento.com.br")};
    m.subject = QStringLiteral("Relatorio");
    m.body = QStringLiteral("Segue o caixa.");
    m.attachmentName = QStringLiteral("Caixa.pdf");
    // 3000 bytes of 0x01 plus 12 of text make 3012 bytes, or 4016 base64 characters, so the
    // encoder has to wrap the attachment over many lines.
    m.attachment = QByteArray(3000, '\x01') + "%PDF-1.4 fim";
    return m;
}

static QList<QByteArray> headerLines(const QByteArray &mime)
{
    // The + 2 keeps the CRLF of the last header. Splitting at the line feed then leaves the
    // carriage return on each header, which is why the expected strings end in \r.
    return mime.left(mime.indexOf("\r\n\r\n") + 2).split('\n');
}

void TestMail::messageContent()
{
    // A fixed boundary lets the delimiters be matched literally below.
    const QByteArray mime = buildMimeMessage(sample(), QDateTime(QDate(2024, 3, 15), QTime(9, 30), QTimeZone(-3 * 3600)), "BOUNDARY");
    const QList<QByteArray> h = headerLines(mime);
    QVERIFY(h.contains("From: \"Fomento Ltda\" <financeiro@fomento.com.br>\r"));
    QVERIFY(h.contains("To: <caixa@fomento.com.br>, <diretoria@fomento.com.br>\r"));
    QVERIFY(h.contains("Subject: Relatorio\r"));
    QVERIFY(h.contains("MIME-Version: 1.0\r"));
    QVERIFY(h.contains("Content-Type: multipart/mixed; boundary=\"BOUNDARY\"\r"));
    // Date may be the very first header, with no CRLF before it. Only its presence is checked, not
    // its value.
    QVERIFY(mime.contains("\r\nDate: ") || mime.startsWith("Date: "));
    QVERIFY(mime.contains("Content-Type: application/pdf; name=\"Caixa.pdf\"\r\n"));
    QVERIFY(mime.contains("Content-Disposition: attachment; filename=\"Caixa.pdf\"\r\n"));
    QVERIFY(mime.endsWith("--BOUNDARY--\r\n"));
    // One delimiter opens the text and one the attachment. The closing delimiter is not counted,
    // because two hyphens follow the name there.
    QCOMPARE(mime.count("--BOUNDARY\r\n"), 2);

    // Every line ends in CRLF and stays short; the attachment decodes to the bytes sent.
    for (const QByteArray &line : mime.split('\n')) {
        // The message ends in CRLF, so the split leaves an empty last piece that has no carriage
        // return to check.
        if (line.isEmpty())
            continue;
        QVERIFY2(line.endsWith('\r'), line.constData());
        QVERIFY(line.size() <= 78);
    }
    const int start = mime.indexOf("\r\n\r\n", mime.indexOf("Content-Disposition")) + 4;
    const int end = mime.indexOf("--BOUNDARY--");
    QByteArray b64 = mime.mid(start, end - start);
    b64.replace("\r\n", "");
    QCOMPARE(QByteArray::fromBase64(b64), sample().attachment);
    // The 14 bytes of the body encode to 20 characters, so its first line holds the whole text.
    const int bodyStart = mime.indexOf("\r\n\r\n", mime.indexOf("text/plain")) + 4;
    QCOMPARE(QByteArray::fromBase64(mime.mid(bodyStart, mime.indexOf("\r\n", bodyStart) - bodyStart)),
             QByteArray("Segue o caixa."));
}

void TestMail::headersCannotBeInjected()
{
    MailMessage m = sample();
    m.subject = QStringLiteral("Relatorio\r\nBcc: espiao@fora.com");
    m.fromName = QStringLiteral("Fomento \"Matriz\"\nX-Extra: 1");
    m.attachmentName = QStringLiteral("Caixa\".pdf\r\nX-Evil: 1");
    const QByteArray mime = buildMimeMessage(m, QDateTime::currentDateTime());
    // The injected words may survive inside a value; what counts is that none of them begins a
    // line. Splitting at the line feed also catches a bare one without a carriage return.
    for (const QByteArray &line : mime.split('\n')) {
        QVERIFY2(!line.startsWith("Bcc:"), line.constData());
        QVERIFY2(!line.startsWith("X-Extra:"), line.constData());
        QVERIFY2(!line.startsWith("X-Evil:"), line.constData());
    }
    // CR and LF each turn into one space: two stand before Bcc here, and one before X-Extra below,
    // where the name held a lone line feed.
    QVERIFY(mime.contains("Subject: Relatorio  Bcc: espiao@fora.com\r\n"));
    QVERIFY(mime.contains("From: \"Fomento \\\"Matriz\\\" X-Extra: 1\" <financeiro@fomento.com.br>\r\n"));
}

void TestMail::accentedTexts()
{
    MailMessage m = sample();
    m.subject = QStringLiteral("Relatório de Caixa - março, conferência diária dos lançamentos em espécie");
    m.fromName = QStringLiteral("Fomento São João");
    m.attachmentName = QStringLiteral("Relatório.pdf");
    const QByteArray mime = buildMimeMessage(m, QDateTime::currentDateTime());
    // The subject is one or more encoded words that decode back to the text.
    QVERIFY(mime.contains("Subject: =?UTF-8?B?"));
    QString decoded;
    const int pos = mime.indexOf("Subject: ");
    // The subject is read up to Message-ID, so this test needs that header to come right after
    // Subject.
    const int stop = mime.indexOf("Message-ID:");
    const QByteArray words = mime.mid(pos + 9, stop - pos - 9).trimmed();
    QVERIFY(words.count('\n') >= 1);   // long enough to be split into several words
    for (QByteArray w : words.split('\n')) {
        w = w.trimmed();
        QVERIFY2(w.startsWith("=?UTF-8?B?") && w.endsWith("?="), w.constData());
        // Each word is decoded alone, so a split inside a two-byte letter such as ó would spoil
        // the comparison. The prefix takes 10 characters and the closing mark 2, hence 12.
        decoded += QString::fromUtf8(QByteArray::fromBase64(w.mid(10, w.size() - 12)));
    }
    QCOMPARE(decoded, m.subject);
    QVERIFY(mime.contains("From: =?UTF-8?B?" + QStringLiteral("Fomento São João").toUtf8().toBase64() + "?= <financeiro@fomento.com.br>"));
    QVERIFY(mime.contains("filename*=UTF-8''Relat%C3%B3rio.pdf"));
}

void TestMail::refusedBeforeSending_data()
{
    QTest::addColumn<QString>("host");
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<QString>("message");
    QTest::newRow("no server") << "" << "a@b.com" << "c@d.com" << "Servidor de envio inválido.";
    QTest::newRow("server with a path") << "smtp.b.com/x?y" << "a@b.com" << "c@d.com" << "Servidor de envio inválido.";
    QTest::newRow("server with credentials") << "user@smtp.b.com" << "a@b.com" << "c@d.com" << "Servidor de envio inválido.";
    QTest::newRow("bad sender") << "smtp.b.com" << "a b@c.com" << "c@d.com" << "remetente inválido";
    QTest::newRow("no recipient") << "smtp.b.com" << "a@b.com" << "" << "Informe o destinatário.";
    QTest::newRow("bad recipient") << "smtp.b.com" << "a@b.com" << "c@d.com>\r\nRCPT TO:<x@y.z" << "destinatário inválido";
}

void TestMail::refusedBeforeSending()
{
    QFETCH(QString, host);
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(QString, message);
    MailAccount acc;
    acc.host = host;
    MailMessage m = sample();
    m.fromAddress = from;
    // An empty column stands for a list without recipients, not for a list holding one empty
    // address.
    m.to = to.isEmpty() ? QStringList() : QStringList{to};
    QString error;
    QVERIFY(!sendMail(acc, m, &error));
    // The rows may give just a fragment of the message.
    QVERIFY2(error.contains(message), qPrintable(error));
}

void TestMail::passwordNeverInTheError()
{
    // A server that is not there (a closed port on this machine): the failure names no password.
    MailAccount acc;
    acc.host = QStringLiteral("127.0.0.1");
    acc.port = 1;
    acc.user = QStringLiteral("financeiro@fomento.com.br");
    acc.password = QStringLiteral("s3gr3d0-muito-forte");
    QString error;
    QVERIFY(!sendMail(acc, sample(), &error));
    // Without this check, an empty error would pass the next one and prove nothing.
    QVERIFY(!error.isEmpty());
    QVERIFY(!error.contains(acc.password));
}

QTEST_MAIN(TestMail)
#include "tst_mail.moc"
