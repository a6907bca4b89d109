/*
 * Helpers that name, whiten or add elements in report layouts under construction.
 */
#include "reports/LayoutsGerenciais.h"

namespace LayoutsGerenciais {

void Nomeia(rpt::Band &band, const QString &expressao, const QString &nome)
{
    // Only the first match is named. Expressions compare without regard to case; fixed texts must
    // match exactly.
    for (rpt::Element &e : band.elements)
        if (e.expression.compare(expressao, Qt::CaseInsensitive) == 0 || (e.type == rpt::ElementType::Text && e.text == expressao)) {
            e.name = nome;
            return;
        }
}

void EmBranco(rpt::ReportDef &def, const QStringList &nomes)
{
    // Names absent from the layout are skipped silently.
    for (const QString &n : nomes)
        if (rpt::Element *e = def.element(n))
            e->color = QColor(Qt::white);
}

rpt::Element &Total(rpt::Band &band, const QString &expressao, double x, double y, double largura, const QString &mascara)
{
    return band.addField(expressao, x, y, largura, 4.5, mascara).right().size(9);
}

} // namespace LayoutsGerenciais
