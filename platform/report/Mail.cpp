/*
 * Builds a report e-mail as MIME text and delivers it over SMTP with libcurl. sendMail() first
 * checks host, sender and recipients, then has buildMimeMessage() assemble the whole message in
 * memory, and libcurl pulls it piece by piece through readCallback(). The helpers turn names,
 * subjects, dates and file names into header values. The message, the upload state, the recipient
 * list and the error buffer all belong to sendMail() and must outlive the transfer.
 */
#include "platform/report/Mail.h"

#include <QFileInfo>
#include <QLocale>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTimeZone>
#include <curl/curl.h>
#include <mutex>

namespace rpt {

namespace {

// Header values never carry a line break: it would start a header of its own.
QString oneLine(const QString &s)
{
    QString out = s;
    out.replace(QLatin1Char('\r'), QLatin1Char(' '));
    out.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return out.trimmed();
}

bool isAscii(const QString &s)
{
    // Control characters also count as non-ASCII, so a tab in a subject sends it through
    // encodeWords(). An empty text passes.
    for (QChar c : s)
        if (c.unicode() >= 0x80 || c.unicode() < 0x20)
            return false;
    return true;
}

// RFC 2047 encoded words (UTF-8, base64), split at character boundaries so that no word is long.
QByteArray encodeWords(const QString &text)
{
    if (isAscii(text))
        return text.toLatin1();
    QByteArray out;
    QString chunk;
    auto flush = [&] {
        if (chunk.isEmpty())
            return;
        // Consecutive words are joined by a line break and a space: the space marks a continuation
        // line, without which the next word would read as a new header.
        if (!out.isEmpty())
            out += "\r\n ";
        out += "=?UTF-8?B?" + chunk.toUtf8().toBase64() + "?=";
        chunk.clear();
    };
    for (int i = 0; i < text.size(); ++i) {
        // A surrogate pair is taken as one unit; cut in two, neither half would be valid UTF-8.
        QString ch(text.at(i));
        if (text.at(i).isHighSurrogate() && i + 1 < text.size())
            ch += text.at(++i);
        // 45 bytes become 60 base64 characters, and the 12 of the frame make 72, under the 75 that
        // RFC 2047 allows for a word. Thirty "ã" take 60 bytes: the first word holds 22 of them
        // (44 bytes) and the second the other 8.
        if ((chunk + ch).toUtf8().size() > 45)
            flush();
        chunk += ch;
    }
    flush();
    return out;
}

QByteArray mailbox(const QString &name, const QString &address)
{
    const QString addr = oneLine(address);
    const QString n = oneLine(name);
    if (n.isEmpty())
        return "<" + addr.toLatin1() + ">";
    QByteArray display;
    if (isAscii(n)) {
        QString q = n;
        // Backslashes are doubled before quotes are escaped; in the other order the backslashes
        // added for the quotes would be doubled too.
        q.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
        q.replace(QLatin1Char('"'), QLatin1String("\\\""));
        display = "\"" + q.toLatin1() + "\"";
    } else {
        // Encoded words stay outside quotes, because mail readers do not decode them inside a
        // quoted string.
        display = encodeWords(n);
    }
    return display + " <" + addr.toLatin1() + ">";
}

QByteArray base64Lines(const QByteArray &data)
{
    const QByteArray b = data.toBase64();
    QByteArray out;
    // Two extra bytes per full line and two for a last partial one. 100 bytes of data give 136
    // characters, written as lines of 76 and 60, which with their line ends fill the 140 reserved
    // bytes.
    out.reserve(b.size() + b.size() / 76 * 2 + 2);
    for (int i = 0; i < b.size(); i += 76) {
        out += b.mid(i, 76);
        out += "\r\n";
    }
    return out;
}

QByteArray rfc2822Date(const QDateTime &dt)
{
    const QDateTime local = dt.toLocalTime();
    // Offset in minutes. The sign is written apart from the digits, so -180 gives "-0300" and -30
    // gives "-0030", where the hours alone would lose the sign.
    const int offset = local.offsetFromUtc() / 60;
    const QString tz = QStringLiteral("%1%2%3")
                           .arg(offset < 0 ? QLatin1Char('-') : QLatin1Char('+'))
                           .arg(qAbs(offset) / 60, 2, 10, QLatin1Char('0'))
                           .arg(qAbs(offset) % 60, 2, 10, QLatin1Char('0'));
    // The C locale keeps day and month names in English, as the mail format requires, whatever the
    // language of the system.
    return (QLocale::c().toString(local, QStringLiteral("ddd, dd MMM yyyy hh:mm:ss ")) + tz).toLatin1();
}

QByteArray fileNameParam(const QByteArray &key, const QString &fileName)
{
    // Only the last path component is kept, so the sender's folders do not appear in the message.
    // Quotes and backslashes are dropped because the ASCII form puts the name between quotes.
    QString n = oneLine(QFileInfo(fileName).fileName());
    n.remove(QLatin1Char('"'));
    n.remove(QLatin1Char('\\'));
    if (isAscii(n))
        return key + "=\"" + n.toLatin1() + "\"";
    // RFC 2231 form for names with accents.
    return key + "*=UTF-8''" + n.toUtf8().toPercentEncoding();
}

QByteArray randomToken(int bytes)
{
    QByteArray raw(bytes, '\0');
    for (int i = 0; i < bytes; ++i)
        raw[i] = char(QRandomGenerator::global()->bounded(256));
    // Two hex digits per byte, so a request for 12 bytes gives 24 characters.
    return raw.toHex();
}

// The host is pasted into the URL, so characters with a meaning there, such as "/" or "@", are
// refused. A port is refused as well, since sendMail() adds its own; an IPv6 address needs its
// brackets.
bool validHost(const QString &host)
{
    static const QRegularExpression name(QStringLiteral("^[A-Za-z0-9]([A-Za-z0-9.-]*[A-Za-z0-9])?$"));
    static const QRegularExpression v6(QStringLiteral("^\\[[0-9A-Fa-f:.]+\\]$"));
    return name.match(host).hasMatch() || v6.match(host).hasMatch();
}

// Read position in a message owned by the caller; the data must not change or go away during the
// transfer.
struct Upload {
    const QByteArray *data;
    qsizetype pos = 0;
};

size_t readCallback(char *buffer, size_t size, size_t nitems, void *userdata)
{
    auto *u = static_cast<Upload *>(userdata);
    const size_t room = size * nitems;
    const size_t left = size_t(u->data->size() - u->pos);
    // Never copies more than libcurl's buffer holds or the message has left. Once everything is
    // read this is 0, which libcurl takes as the end of the upload.
    const size_t n = std::min(room, left);
    memcpy(buffer, u->data->constData() + u->pos, n);
    u->pos += qsizetype(n);
    return n;
}

} // namespace

bool isValidAddress(const QString &address)
{
    static const QRegularExpression re(QStringLiteral("^[^\\s<>()\\[\\],;:\"@]+@[A-Za-z0-9]([A-Za-z0-9.-]*[A-Za-z0-9])?$"));
    return re.match(address).hasMatch();
}

QString mimeTypeFor(const QString &fileName)
{
    const QString ext = QFileInfo(fileName).suffix().toLower();
    if (ext == QLatin1String("pdf"))
        return QStringLiteral("application/pdf");
    if (ext == QLatin1String("xlsx"))
        return QStringLiteral("application/vnd.openxmlformats-officedocument.spreadsheetml.sheet");
    if (ext == QLatin1String("rtf"))
        return QStringLiteral("application/rtf");
    if (ext == QLatin1String("jpg") || ext == QLatin1String("jpeg"))
        return QStringLiteral("image/jpeg");
    return QStringLiteral("application/octet-stream");
}

// Date and boundary can be passed in, but the Message-ID is random on every call, so two builds of
// the same message still differ there.
QByteArray buildMimeMessage(const MailMessage &m, const QDateTime &date, const QByteArray &boundaryIn)
{
    const QByteArray boundary = boundaryIn.isEmpty() ? "=_merivane_" + randomToken(12) : boundaryIn;
    QByteArray out;
    out += "Date: " + rfc2822Date(date) + "\r\n";
    out += "From: " + mailbox(m.fromName, m.fromAddress) + "\r\n";
    QList<QByteArray> to;
    for (const QString &t : m.to)
        to << "<" + oneLine(t).toLatin1() + ">";
    out += "To: " + to.join(", ") + "\r\n";
    out += "Subject: " + encodeWords(oneLine(m.subject)) + "\r\n";
    const QString domain = m.fromAddress.section(QLatin1Char('@'), 1);
    out += "Message-ID: <" + randomToken(10) + "@" + (domain.isEmpty() ? QByteArray("merivane") : oneLine(domain).toLatin1()) + ">\r\n";
    out += "MIME-Version: 1.0\r\n";
    out += "Content-Type: multipart/mixed; boundary=\"" + boundary + "\"\r\n";
    // The empty line ends the headers; anything added after it would be body text.
    out += "\r\n";
    out += "This is a multi-part message in MIME format.\r\n";
    out += "--" + boundary + "\r\n";
    out += "Content-Type: text/plain; charset=UTF-8\r\n";
    out += "Content-Transfer-Encoding: base64\r\n\r\n";
    // The text and the attachment both travel as base64, which has no "-" in its alphabet, so no
    // content line can be mistaken for a boundary line.
    out += base64Lines(m.body.toUtf8());
    // Data or a name alone is enough for an attachment part: data without a name is called
    // "relatorio", and a name without data gives an empty file.
    if (!m.attachment.isEmpty() || !m.attachmentName.isEmpty()) {
        const QString type = m.attachmentType.isEmpty() ? mimeTypeFor(m.attachmentName) : oneLine(m.attachmentType);
        const QString file = m.attachmentName.isEmpty() ? QStringLiteral("relatorio") : m.attachmentName;
        out += "--" + boundary + "\r\n";
        out += "Content-Type: " + type.toLatin1() + "; " + fileNameParam("name", file) + "\r\n";
        out += "Content-Transfer-Encoding: base64\r\n";
        out += "Content-Disposition: attachment; " + fileNameParam("filename", file) + "\r\n\r\n";
        out += base64Lines(m.attachment);
    }
    // The trailing "--" marks the last boundary; a further part would have to come before it.
    out += "--" + boundary + "--\r\n";
    return out;
}

bool sendMail(const MailAccount &account, const MailMessage &m, QString *error)
{
    auto fail = [&](const QString &why) {
        if (error)
            *error = why;
        return false;
    };
    const QString host = account.host.trimmed();
    if (host.isEmpty() || !validHost(host))
        return fail(QStringLiteral("Servidor de envio inválido."));
    // A port outside 1 to 65535 falls back to 25, so both 0 and 70000 connect to 25.
    const int port = account.port > 0 && account.port < 65536 ? account.port : 25;
    const QString from = m.fromAddress.trimmed();
    if (!isValidAddress(from))
        return fail(QStringLiteral("Endereço do remetente inválido: %1").arg(oneLine(from)));
    if (m.to.isEmpty())
        return fail(QStringLiteral("Informe o destinatário."));
    // One bad address stops the whole sending before any connection is made, so no recipient gets
    // the message alone.
    for (const QString &t : m.to)
        if (!isValidAddress(t.trimmed()))
            return fail(QStringLiteral("Endereço do destinatário inválido: %1").arg(oneLine(t)));

    static std::once_flag once;
    // libcurl's global setup must run before the first handle is made, and call_once keeps
    // concurrent first sendings from running it twice.
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    CURL *curl = curl_easy_init();
    if (!curl)
        return fail(QStringLiteral("Não foi possível iniciar o envio de e-mail."));

    const QByteArray message = buildMimeMessage(m, QDateTime::currentDateTime());
    Upload upload{&message};
    // Port 465 speaks TLS from the start; elsewhere STARTTLS is used when the server offers it.
    const QByteArray url = (port == 465 ? "smtps://" : "smtp://") + host.toLatin1() + ":" + QByteArray::number(port);
    const QByteArray user = account.user.toUtf8();
    const QByteArray password = account.password.toUtf8();
    const QByteArray mailFrom = "<" + from.toLatin1() + ">";
    // libcurl does not copy this list, so it is freed only after the transfer.
    curl_slist *rcpt = nullptr;
    for (const QString &t : m.to)
        rcpt = curl_slist_append(rcpt, ("<" + t.trimmed().toLatin1() + ">").constData());
    char errbuf[CURL_ERROR_SIZE] = {0};
    curl_easy_setopt(curl, CURLOPT_URL, url.constData());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "smtp,smtps");
    curl_easy_setopt(curl, CURLOPT_USE_SSL, long(CURLUSESSL_TRY));
    // Without a user no login is attempted, for servers that accept mail unauthenticated.
    if (!user.isEmpty()) {
        curl_easy_setopt(curl, CURLOPT_USERNAME, user.constData());
        curl_easy_setopt(curl, CURLOPT_PASSWORD, password.constData());
    }
    curl_easy_setopt(curl, CURLOPT_MAIL_FROM, mailFrom.constData());
    curl_easy_setopt(curl, CURLOPT_MAIL_RCPT, rcpt);
    curl_easy_setopt(curl, CURLOPT_READFUNCTION, readCallback);
    curl_easy_setopt(curl, CURLOPT_READDATA, &upload);
    curl_easy_setopt(curl, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(curl, CURLOPT_INFILESIZE_LARGE, curl_off_t(message.size()));
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, 30L);
    // Both limits are in seconds: 30 to connect and 300 for the entire transfer, after which a
    // stalled server ends in an error.
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, 300L);
    // Keeps libcurl from using signals for its timeouts, which would not suit a program with
    // several threads.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errbuf);
    const CURLcode res = curl_easy_perform(curl);
    curl_slist_free_all(rcpt);
    curl_easy_cleanup(curl);
    if (res != CURLE_OK) {
        // The buffer starts zeroed, so an empty first character means libcurl left no detail and
        // its general text for the code is used.
        QString why = QString::fromUtf8(errbuf[0] ? errbuf : curl_easy_strerror(res));
        // The detail may quote the dialogue with the server, so the password is masked in it. The
        // test for empty matters: replacing an empty text would put "***" between all the
        // characters.
        if (!account.password.isEmpty())
            why.replace(account.password, QStringLiteral("***"));
        return fail(why);
    }
    return true;
}

} // namespace rpt
