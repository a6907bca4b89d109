#pragma once
// The filter form of the financings report: period, client, summary or detailed, and the
// situation of the instalments (shown for the detailed report only); the values stay.
#include "reports/untRelatorio.h"

class TfrmRelatorioFinanciamento : public TfrmRelatorio {
    Q_OBJECT
public:
    explicit TfrmRelatorioFinanciamento(QWidget *owner = nullptr);

    QGroupBox *rdgrpExibir = nullptr;

public slots:
    void btbtnImprimirClick() override;
    void rdgrpExibirClick();
};

extern TfrmRelatorioFinanciamento *frmRelatorioFinanciamento;
