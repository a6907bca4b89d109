#pragma once
// The box of SPC attendants that the client and partner registers share.
#include <QVariant>

class QComboBox;
namespace sql { class Channel; }

// Fills the box with an empty entry and then every attendant by name (its number as the entry's
// data), read through `ch`, which is closed afterwards; the empty entry is current.
void CarregaAtendentesSpc(QComboBox *c, sql::Channel *ch);
// Makes a stored attendant's entry current; no attendant, or one not in the list, shows the
// empty entry.
void MostraAtendenteSpc(QComboBox *c, const QVariant &atendente);
