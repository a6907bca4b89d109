#pragma once
// "Relatório de Totalização por Cliente": per client, the number and the sum of the items falling
// due in a period (cheques at face value, other factoring items and financing instalments at
// their net and instalment amounts).
#include "reports/untReport.h"

class TfrmReportTotalizacaoporCliente : public TfrmReport {
    Q_OBJECT
public:
    explicit TfrmReportTotalizacaoporCliente(QObject *owner = nullptr);

    rpt::Report QuickRep1;

    // `Devedores`: the items in collection count too.
    void GeraRelatorio(const QString &DataIni, const QString &DataFim, bool Devedores);
};

extern TfrmReportTotalizacaoporCliente *frmReportTotalizacaoporCliente;
