#pragma once
// "Vencimentos por Cliente": the amounts falling due in a period per client, in total
// (QuickRep1) or per drawer, bordero and due date (QuickRep2); always both halves.
#include "reports/untReport.h"

class TfrmReportVencimentoPorCliente : public TfrmReport {
    Q_OBJECT
public:
    explicit TfrmReportVencimentoPorCliente(QObject *owner = nullptr);

    rpt::Report QuickRep1;   // total per client
    rpt::Report QuickRep2;   // detailed

    // Kinds: 0 total per client, 1 detailed.
    void GeraRelatorio(const QString &DataIni, const QString &DataFim, const QString &TipoDocumento,
                       const QString &CodEmpresa, int Situacao, int TipoRelatorio);
};

extern TfrmReportVencimentoPorCliente *frmReportVencimentoPorCliente;
