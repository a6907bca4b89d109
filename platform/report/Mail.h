#pragma once
// E-mail of an exported report as an attachment, through libcurl's SMTP client with the
// company's account. TLS is used when the server offers it; the password is never logged,
// shown or put in an error text.
#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

namespace rpt {

struct MailAccount {
    QString host;           // SMTP server (EMPRESA.SERVIDOR)
    int port = 25;          // EMPRESA.PORTA when it is a number
    QString user;           // login, also the sender address and name unless given
    QString password;       // handed over decrypted at sending time only
    QString senderName;
    QString senderAddress;
};

struct MailMessage {
    QString fromName;
    QString fromAddress;
    QStringList to;
    QString subject;
    QString body;
    QString attachmentName;     // file name shown to the receiver
    QByteArray attachment;
    QString attachmentType;     // MIME type; empty: taken from the file name
};

// The message as sent: headers, a text part and the attachment in base64, CRLF line ends.
// Header values lose any line break (no header can be added through a value); non-ASCII
// texts are encoded. `boundary` empty: a random one.
QByteArray buildMimeMessage(const MailMessage &m, const QDateTime &date, const QByteArray &boundary = {});

// A usable address: local@domain without spaces, angle brackets or line breaks.
bool isValidAddress(const QString &address);
// The MIME type for an attachment file name (pdf, xlsx, rtf, jpg; else application/octet-stream).
QString mimeTypeFor(const QString &fileName);

// Sends the message; false with a reason in `error` (which never holds the password).
bool sendMail(const MailAccount &account, const MailMessage &m, QString *error);

} // namespace rpt
