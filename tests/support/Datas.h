#pragma once
// A date of the tests as a user types it: D("31/03/2024").
#include <QDate>
#include <QString>

namespace apoio {

inline QDate D(const char *s) { return QDate::fromString(QString::fromLatin1(s), QStringLiteral("dd/MM/yyyy")); }

} // namespace apoio
