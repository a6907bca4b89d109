#pragma once
// "Relação de Movimentações": the items of the borderos and financing contracts of a period by
// bordero date, with the number of clients they belong to.
#include "reports/untReport.h"

class TfrmReportMovimento : public TfrmReport {
    Q_OBJECT
public:
    explicit TfrmReportMovimento(QObject *owner = nullptr);

    rpt::Report QuickRep1;
    int Clientes = 0;   // the client count of the last run

    void GeraRelatorio(const QString &DataIni, const QString &DataFim, const QString &Tipo, const QString &TipoDocumento,
                       const QString &Situacao, const QString &Agencia, const QString &Banco, const QString &CodEmpresa,
                       int IndiceSituacao);
};

extern TfrmReportMovimento *frmReportMovimento;
