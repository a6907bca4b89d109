#pragma once
// "Relatório Totalizador": four reports on one layout. The totals of all items by state
// (QuickRep1, over the rows CalculaTotais appends to ClienteRelatorio), the number of items and
// of borderos per month (QuickRep2, twice), the average days of the items of a period
// (QuickRep3) and the IOF per bordero of a period (qckrpRelatorioIOF), the last three over
// ClienteAnalitico.
#include "reports/untReport.h"

class TfrmReportTotalizador : public TfrmReport {
    Q_OBJECT
public:
    explicit TfrmReportTotalizador(QObject *owner = nullptr);

    rpt::Report QuickRep1;
    rpt::Report QuickRep2;
    rpt::Report QuickRep3;
    rpt::Report qckrpRelatorioIOF;
    rpt::DataSet ClienteAnalitico;

    // Tipo 1: the totals by state; 2: the monthly counts by due date, then by bordero date.
    // Ano 0 or less: all years.
    void GeraRelatorio(int Ano, int Tipo);
    // Appends the four state rows (NOM_VEN description, COMIS_VEN1 gross, COMIS_VEN2 net) to
    // ClienteRelatorio; true when a row was added.
    bool CalculaTotais(int Ano);
    void GeraRelatorioMedia(const QString &DataIni, const QString &DataFim);
    void GeraRelatorioIOF(const QString &DataIni, const QString &DataFim);
};

extern TfrmReportTotalizador *frmReportTotalizador;
