#pragma once
// The filter form of "Vencimentos por Cliente": period, client, situation, document type and
// the layout (total per client, detailed); the values stay after a run.
#include "reports/untRelatorio.h"

class TfrmRelatorioVencimentoPorCliente : public TfrmRelatorio {
    Q_OBJECT
public:
    explicit TfrmRelatorioVencimentoPorCliente(QWidget *owner = nullptr);

    class QGroupBox *rdgrpTipoRelatorio = nullptr;
public slots:
    void btbtnImprimirClick() override;
};

extern TfrmRelatorioVencimentoPorCliente *frmRelatorioVencimentoPorCliente;
