#pragma once
// The filter form of the seller commissions report: the period, the seller (code with a
// look-up, and the name found) and whether the paid, the open or every commission is listed.
#include "reports/untRelatorio.h"

class TfrmRelatorioComissaoVendedor : public TfrmRelatorio {
    Q_OBJECT
public:
    explicit TfrmRelatorioComissaoVendedor(QWidget *owner = nullptr);

    QLineEdit *cmbbxCodigoVendedor = nullptr;
    QLineEdit *edtNomeVendedor = nullptr;
    QComboBox *cmbbxComissaoPaga = nullptr;

public slots:
    void btbtnImprimirClick() override;
    void cmbbxCodigoVendedorButtonClick();
    bool cmbbxCodigoVendedorExit();

};

extern TfrmRelatorioComissaoVendedor *frmRelatorioComissaoVendedor;
