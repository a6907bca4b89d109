#pragma once
// The filter form of the settled items: period of settlement dates, bank and branch, document type.
#include "reports/untRelatorio.h"

class TfrmRelatorioBaixa : public TfrmRelatorio {
    Q_OBJECT
public:
    explicit TfrmRelatorioBaixa(QWidget *owner = nullptr);

public slots:
    void btbtnImprimirClick() override;
};

extern TfrmRelatorioBaixa *frmRelatorioBaixa;
