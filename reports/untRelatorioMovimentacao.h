#pragma once
// The filter form of "Relação de Movimentações": period, client, bank and branch, situation,
// document type and the factoring/financing radio group; the values stay after a run.
#include "reports/untRelatorio.h"

class TfrmRelatorioMovimentacao : public TfrmRelatorio {
    Q_OBJECT
public:
    explicit TfrmRelatorioMovimentacao(QWidget *owner = nullptr);

public slots:
    void btbtnImprimirClick() override;
};

extern TfrmRelatorioMovimentacao *frmRelatorioMovimentacao;
