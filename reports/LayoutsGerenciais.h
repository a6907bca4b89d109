#pragma once
// Small pieces the management layouts share beyond the page header of reports/untReport.h.
#include "platform/report/ReportDef.h"

#include <QString>
#include <QStringList>

namespace LayoutsGerenciais {

inline const QString Mascara = QStringLiteral("#,0.00");
inline const QString MascaraReal = QStringLiteral("R$ #,0.00");

// Names the element of `band` whose expression is `expressao` (the code then finds it).
void Nomeia(rpt::Band &band, const QString &expressao, const QString &nome);
// Prints the named elements in white, keeping their place (they do not show on white paper).
void EmBranco(rpt::ReportDef &def, const QStringList &nomes);
// A field totalled into a band: right-aligned with the money mask, in the size of the detail rows.
rpt::Element &Total(rpt::Band &band, const QString &expressao, double x, double y, double largura,
                    const QString &mascara = Mascara);

} // namespace LayoutsGerenciais
