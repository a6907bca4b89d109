#pragma once
// The printed statement of one deposit account: the movements the bank movement screen lists,
// with the period, the D/C filter and the totals in the header and summary.
//
// The layout receives the filter values, never a query text: the query is the one the bank
// movement screen reads its list through (operations/MovimentoBancario.h), with the period, the
// account and the D/C filter bound and the order taken from a fixed list of columns.
#include "operations/MovimentoBancario.h"
#include "reports/untReport.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariantMap>

class TfrmReportExtratoBancario : public TfrmReport {
    Q_OBJECT
public:
    explicit TfrmReportExtratoBancario(QObject *owner = nullptr);

    // DataInicial and DataFinal are the period as typed (shown in the header); Credito and Debito
    // the totals the caller computed (printed as given). Shows the preview only when the filter
    // selects rows.
    void GeraRelatorio(const QString &DataInicial, const QString &DataFinal, const FiltroExtrato &Filtro,
                       double Credito, double Debito);

    // The layout (A4 portrait) over "ClienteRelatorio".
    static rpt::ReportDef Layout();
    // "Documentos Recebidos" (C), "Documentos Devolvidos" (D), else "Todos Documentos".
    static QString TextoFiltro(const QString &Filtro);

    rpt::Report QuickRep1;
};

extern TfrmReportExtratoBancario *frmReportExtratoBancario;
