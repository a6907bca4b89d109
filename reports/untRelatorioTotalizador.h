#pragma once
// The totalizer: a year for the totals by state and the monthly counts, a period for the average
// days of the items, another for the IOF per bordero; each button runs one report.
#include "reports/untRelatorio.h"

class QPushButton;
class QSpinBox;
class TDateEdit;

class TfrmRelatorioTotalizador : public TfrmRelatorio {
    Q_OBJECT
public:
    explicit TfrmRelatorioTotalizador(QWidget *owner = nullptr);

    QSpinBox *rxspnedtAno = nullptr;
    QPushButton *btbtnImprimirReal = nullptr;
    QPushButton *btbtnImprimirAnalitico = nullptr;
    QPushButton *btbtnMedia = nullptr;
    QLineEdit *dtedtDataIniIOF = nullptr;
    QLineEdit *dtedtDataFimIOF = nullptr;
    QPushButton *btbtnImprimeIOF = nullptr;

public slots:
    void btbtnImprimirRealClick();
    void btbtnImprimirAnaliticoClick();
    void btbtnMediaClick();
    void btbtnImprimeIOFClick();
};

extern TfrmRelatorioTotalizador *frmRelatorioTotalizador;
