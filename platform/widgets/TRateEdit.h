#pragma once
// The rate edit: a percentage (per month) with two decimals by default, or as many as set
// (the tax rates show six). Shown "% ,0.00" out of focus unless another display format is set;
// the value is rounded to its decimals, halves away from zero, like the money boxes. A rate
// takes no minus sign.
#include "platform/widgets/TMoneyEdit.h"

class TRateEdit : public TMoneyEdit {
    Q_OBJECT
public:
    explicit TRateEdit(QWidget *parent = nullptr);
};
