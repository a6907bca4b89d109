#pragma once
// The filter form of "Relação de Vencimentos": the movement filters, the net-value box and
// the layout (grouped, per day, plain); the values stay after a run.
#include "reports/untRelatorio.h"

class TfrmRelatorioVencimento : public TfrmRelatorio {
    Q_OBJECT
public:
    explicit TfrmRelatorioVencimento(QWidget *owner = nullptr);

    class QCheckBox *chckbxExibeValorLiquido = nullptr;
    class QGroupBox *rdgrpTipoRelatorio = nullptr;
public slots:
    void btbtnImprimirClick() override;
};

extern TfrmRelatorioVencimento *frmRelatorioVencimento;
