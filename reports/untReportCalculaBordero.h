#pragma once
// The simulation sheet: the simulator's unsaved documents (due date, compensation date, face and
// net values, out-of-town mark) with the client, the date and the totals the simulator hands over.
//
//   TfrmReportCalculaBordero f(this);
//   f.GeraRelatorio(nomeEmpresa, data, totalDocumentos, totalLiquido, linhas);
#include "platform/report/Report.h"
#include "reports/untReport.h"

#include <QString>

class TfrmReportCalculaBordero : public TfrmReport {
    Q_OBJECT
public:
    explicit TfrmReportCalculaBordero(QObject *owner = nullptr);

    // `Linhas` are the simulator's rows in the order its list shows them, with the fields
    // DATA_VENCIMENTO, DATA_COMPENSA, VALOR_DOCUMENTO, VALOR_LIQUIDO and CHEQUE_FORA. Nothing is
    // printed without rows. The totals are printed as given.
    void GeraRelatorio(const QString &NomeEmpresa, const QString &Data, double TotalDocumentos,
                       double TotalLiquido, const rpt::DataSet &Linhas);

    // The fields of the rows, in order.
    static QStringList Campos();
    // The banded layout (A4 portrait).
    static rpt::ReportDef Layout();

    rpt::Report QuickRep1;
};

extern TfrmReportCalculaBordero *frmReportCalculaBordero;
