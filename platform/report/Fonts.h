#pragma once
// Font families named by report templates, resolved to installed faces with the same metrics.
// Templates name the families of the office world (Arial, Times New Roman, Courier New, MS Sans
// Serif...); a machine without them would let fontconfig pick any face, and a wider one breaks
// the lines of a page. One table maps each of those names to its metric-compatible face.
#include "platform/report/ReportDef.h"

#include <QFont>
#include <QString>

namespace rpt {

// The installed face for a template family: the table's face (Liberation Sans, Serif or Mono)
// for a known family, the family itself otherwise. Case-insensitive.
QString faceFor(const QString &family);
// True when the family has an entry in the table.
bool knownFamily(const QString &family);
// True when `face` is installed (in Qt's font database).
bool faceInstalled(const QString &face);

// The QFont of a template's font settings (family, size, style), on the resolved face. A face the table names that is not
// installed is said once per face on standard error.
QFont reportFont(const FontSpec &f);

} // namespace rpt
