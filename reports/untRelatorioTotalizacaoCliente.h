#pragma once
// The filter form of the totals per client: the period of due dates and whether the items in
// collection count.
#include "reports/untRelatorio.h"

class QCheckBox;

class TfrmRelatorioTotalizacaoCliente : public TfrmRelatorio {
    Q_OBJECT
public:
    explicit TfrmRelatorioTotalizacaoCliente(QWidget *owner = nullptr);

    QCheckBox *chckbxExibirDevedores = nullptr;

public slots:
    void btbtnImprimirClick() override;
};

extern TfrmRelatorioTotalizacaoCliente *frmRelatorioTotalizacaoCliente;
