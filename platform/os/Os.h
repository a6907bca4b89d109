#pragma once
// Outside programs and files. Programs start with an argument list, never through a shell:
// every argument reaches the program as it is, whatever characters it holds.
#include <QString>
#include <QStringList>

class QUrl;

namespace os {

// Starts `program` (a path, or a name looked up in PATH) detached, the caller does not wait.
// False when it cannot be started (missing, not executable).
bool StartProgram(const QString &program, const QStringList &args = {},
                  const QString &workingDirectory = {});

// Opens a document in the desktop's application for its type (xdg-open). False when the
// file does not exist or no opener can be started.
bool OpenDocument(const QString &path);

// Prints a document with LibreOffice ("libreoffice --headless -p", else "soffice --headless -p").
// False when the file does not exist or neither program is installed.
bool PrintDocument(const QString &path);

// Opens a web or mail address (http:, https:, mailto: ...) in the desktop's program (xdg-open).
// False for an invalid address or when no opener can be started.
bool OpenUrl(const QUrl &url);
bool OpenUrl(const QString &url);

// Copies `source` to the file `target` safely: the data goes to a temporary file in the target's
// folder, is flushed to disk, and then replaces `target` in one rename, so the target is either
// the old file or the whole new one. False (with the reason in `error`) when it fails; nothing
// is left behind then.
bool SafeCopy(const QString &source, const QString &target, QString *error = nullptr);

} // namespace os
