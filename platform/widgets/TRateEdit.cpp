#include "platform/widgets/TRateEdit.h"

TRateEdit::TRateEdit(QWidget *parent) : TMoneyEdit(parent)
{
    setDefaultFormatPrefix(QStringLiteral("% "));
}
