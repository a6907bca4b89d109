#pragma once
// "RELATÓRIO DE COMISSÕES": the commission rows of one seller in a period (all, the paid ones or
// the open ones), with the commission already paid and the commission still open at the
// seller's current rates.
#include "reports/untReport.h"

#include "kernel/Currency.h"

// The title values of the rows, paid and open (an empty flag counts as open), each split by
// kind ("C" commission at the first rate, anything else at the second), and the commissions
// they give.
struct SomasComissao {
    Currency PagoComissao, PagoManutencao, AbertoComissao, AbertoManutencao;
    double ComissoesPagas(double taxa1, double taxa2) const;
    double ComissoesAbertas(double taxa1, double taxa2) const;
};
// Reads PAGO, TIPO_COM and VALOR_CHEQUE of every row.
SomasComissao SomaComissoes(const rpt::DataSet &linhas);

// What the two commission layouts share: the page header with `titulo` over the period label,
// the group per seller with its column titles ("Nr.", "Data", "Valor Cheque", then `outras`),
// one detail line per row and the group's count and sum.
void LayoutComissoes(rpt::ReportDef &d, const QString &titulo, const QList<PadraoRelatorio::Coluna> &outras,
                     const QString &nomeTitulos);

class TfrmReportComissaoVendedor : public TfrmReport {
    Q_OBJECT
public:
    explicit TfrmReportComissaoVendedor(QObject *owner = nullptr);

    rpt::Report QuickRep1;

    // `Pagas` is the filter's list text: "SIM" the paid rows, "NÃO" the open ones, anything
    // else every row. Shows nothing when no row is found.
    void GeraRelatorio(const QString &DataIni, const QString &DataFim, const QString &CodVendedor, const QString &Pagas);
};

extern TfrmReportComissaoVendedor *frmReportComissaoVendedor;
