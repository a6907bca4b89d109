#pragma once
// Telephone boxes: a number of 10 or 11 digits (the fixed lines and today's mobiles) is shown as
// "(99)9999-9999" or "(99)99999-9999", however it was typed; any other text stays as typed, so a
// stored number is never cut or reshaped by a mask.
#include <QString>

class QLineEdit;

// The telephone text in its usual form: 10 or 11 digits, bare or with "()- " between them,
// become "(99)9999-9999" / "(99)99999-9999"; anything else comes back unchanged.
QString FormataTelefone(const QString &texto);

// Makes `caixa` a telephone box: the number put in its usual form when the box is left or Enter
// is pressed (other texts, an extension for one, stay as typed), and a text put in by the
// program shown as it stands.
void CaixaTelefone(QLineEdit *caixa);
