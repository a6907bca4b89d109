#pragma once
// The filter form of the open titles of one client by due date: the period and the client are
// required; after a run they are cleared and the focus goes to the client code.
#include "reports/untRelatorio.h"

class TfrmRelatorioTituloClienteVencimento : public TfrmRelatorio {
    Q_OBJECT
public:
    explicit TfrmRelatorioTituloClienteVencimento(QWidget *owner = nullptr);

public slots:
    void btbtnImprimirClick() override;
};

extern TfrmRelatorioTituloClienteVencimento *frmRelatorioTituloClienteVencimento;
