#include "platform/widgets/TRateEdit.h"

TRateEdit::TRateEdit(QWidget *parent) : TMoneyEdit(parent)
{
    setDefaultFormatPrefix(QStringLiteral("% "));
    setAllowNegative(false);   // a rate below zero means nothing
}
