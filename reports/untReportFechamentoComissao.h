#pragma once
// "FECHAMENTO DE COMISSÕES": the commission rows of one seller in a period, paid or not, with
// the value of each title, and the amount just paid. Printed by the commission payout.
#include "reports/untReport.h"

class TfrmReportFechamentoComissao : public TfrmReport {
    Q_OBJECT
public:
    explicit TfrmReportFechamentoComissao(QObject *owner = nullptr);

    rpt::Report QuickRep1;

    // The period as the caller's date boxes show it ("dd/mm/yyyy"), the seller's COD_VEN as text
    // and the amount paid. Shows nothing when the seller has no row in the period.
    void GeraRelatorio(const QString &DataInicial, const QString &DataFinal, const QString &CodVendedor,
                       double TotalPagar);
};

extern TfrmReportFechamentoComissao *frmReportFechamentoComissao;
