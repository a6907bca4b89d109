#pragma once
// The printed statement of one deposit account: the movements the bank movement screen lists,
// with the period, the D/C filter and the totals in the header and summary.
//
// The layout receives the filter values, never a query text: the query is built here, with the
// period, the account and the D/C filter bound and the order taken from a fixed list of columns,
// and the bank movement screen reads its list through the same query.
#include "reports/untReport.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariantMap>

// What selects and orders the movements of the list and of the statement.
struct FiltroExtrato {
    QDate DataInicial;
    QDate DataFinal;
    bool PorCompensado = true;   // the period applies to DATA_COMPENSADO (else DATA_EMISSAO)
    QString Conta;               // MOVIMENTO.NUM_CONTA
    QString DC;                  // "D", "C" or empty for both
    QString Ordem;               // one of ColunasOrdemExtrato(); anything else orders by DATA_EMISSAO
};

// The columns the list can be ordered by, in the grid's order.
const QStringList &ColunasOrdemExtrato();
// "Select * from MOVIMENTO where <date> >= :pDataIni and <date> <= :pDataFim and NUM_CONTA = :pConta
// [and DC = :pDC] ORDER BY <column>, ID".
QString ComandoExtrato(const FiltroExtrato &f);
QVariantMap ParametrosExtrato(const FiltroExtrato &f);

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
