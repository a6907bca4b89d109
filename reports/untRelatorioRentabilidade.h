#pragma once
// The filter form of the profit per bordero: period of settlement dates and the client.
#include "reports/untRelatorio.h"

class TfrmRelatorioRentabilidade : public TfrmRelatorio {
    Q_OBJECT
public:
    explicit TfrmRelatorioRentabilidade(QWidget *owner = nullptr);

public slots:
    void btbtnImprimirClick() override;
};

extern TfrmRelatorioRentabilidade *frmRelatorioRentabilidade;
