#pragma once
// The filter form of the earnings by source: the period of bordero dates.
#include "reports/untRelatorio.h"

class TfrmRelatorioLucratividade : public TfrmRelatorio {
    Q_OBJECT
public:
    explicit TfrmRelatorioLucratividade(QWidget *owner = nullptr);

public slots:
    void btbtnImprimirClick() override;
};

extern TfrmRelatorioLucratividade *frmRelatorioLucratividade;
