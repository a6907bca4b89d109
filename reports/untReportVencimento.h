#pragma once
// "Relação de Vencimentos": the items falling due in a period, grouped by bank and branch
// (QuickRep1), plain in due-date order (QuickRep2) or summed per day and drawer (RLReport1, over
// clntdtstRelatorioDia).
#include "reports/untReport.h"

class TfrmReportVencimento : public TfrmReport {
    Q_OBJECT
public:
    explicit TfrmReportVencimento(QObject *owner = nullptr);

    rpt::Report QuickRep1;   // grouped by bank and branch
    rpt::Report QuickRep2;   // plain
    rpt::Report RLReport1;   // per day
    rpt::DataSet clntdtstRelatorioDia;

    // Kinds: 0 grouped by branch, 1 per day, 2 plain.
    void GeraRelatorio(const QString &DataIni, const QString &DataFim, const QString &Tipo, bool ExibeLiquido,
                       const QString &TipoDocumento, const QString &Agencia, const QString &Banco, const QString &CodEmpresa,
                       int Situacao, int TipoRelatorio);
    // The query, the labels and the rows of a run without the preview: the report to show, or
    // null when there is no row (the benchmark writes it to a file).
    rpt::Report *Prepara(const QString &DataIni, const QString &DataFim, const QString &Tipo, bool ExibeLiquido,
                         const QString &TipoDocumento, const QString &Agencia, const QString &Banco,
                         const QString &CodEmpresa, int Situacao, int TipoRelatorio);
};

extern TfrmReportVencimento *frmReportVencimento;
