/*
 * Fills a combo box of attendants and selects one of them; index 0, the empty entry, stands for no
 * attendant.
 */
#include "registers/AtendentesSpc.h"

#include "core/untDados.h"
#include "platform/sql/Channel.h"

#include <QComboBox>

void CarregaAtendentesSpc(QComboBox *c, sql::Channel *ch)
{
    c->clear();
    c->addItem(QString());
    Abre(ch, QStringLiteral("Select NUM_ATE, NOM_ATE from ATENDENTES order by NOM_ATE"));
    for (ch->first(); !ch->eof(); ch->next())
        c->addItem(ch->field(QStringLiteral("NOM_ATE")).asString(), ch->field(QStringLiteral("NUM_ATE")).value());
    c->setCurrentIndex(0);
    ch->close();
}

void MostraAtendenteSpc(QComboBox *c, const QVariant &atendente)
{
    // findData gives -1 for a number that is not in the list, so -1 and 0 both end on entry 0.
    const int a = atendente.isNull() ? 0 : c->findData(atendente);
    c->setCurrentIndex(a > 0 ? a : 0);
}
