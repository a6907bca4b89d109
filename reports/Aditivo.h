#pragma once
// The additive term to the client's factoring contract, offered after the full definitive sheet
// of a bordero. Its layout is the template file "Aditivo.rav" in the program's home folder (the
// shipped default is installed there when it is missing). The template reads the dataset
// "rvdtstConexao" (the fields of SqlCabecalho(), one row) and five text parameters, each an
// amount formatted "##,###,##0.00": IOF, CPMF, FATOR, ADVALOREM and TAXAABERTURA.
#include "kernel/Currency.h"
#include "platform/report/DataSet.h"
#include "platform/report/Report.h"
#include "platform/report/ReportDef.h"

#include <QString>

namespace Aditivo {

// Paths::homeFile("Aditivo.rav").
QString Arquivo();

// The header of the term, with the bordero number as the parameter :NUM_BORDERO.
QString SqlCabecalho();

// The purchase factor: what the client paid for the discount itself, that is the bordero total
// less the amount paid, the IOF, the charges (Despesas: CPMF + ad valorem + ISS, as the bordero
// stores them in BORDERO.ADVALOREM), the bank fees, the other charges and the opening fee. The
// charges are subtracted once: the ISS and CPMF they hold are not subtracted again. Runs in
// extended precision on the amounts as the money type holds them.
double CalculaFator(Currency Total, Currency Pago, Currency DespesaBancaria, Currency OutraDespesa,
                    Currency TaxaAbertura, double IOF, double Despesas);
// The same over the header row (TOTAL_BORDERO, PAGO_BORDERO, DESPESA_BANCARIA, OUTRA_DESPESA,
// TAXA_ABERTURA, read as money).
double CalculaFator(const rpt::DataSet &Cabecalho, double IOF, double Despesas);

// The five parameters as the template receives them.
struct Parametros {
    QString IOF, CPMF, FATOR, ADVALOREM, TAXAABERTURA;
};
Parametros MontaParametros(const rpt::DataSet &Cabecalho, double IOF, double Despesas, double CPMF);

// The built-in description, shipped as reports/modelos/Aditivo.rav.
rpt::ReportDef LayoutPadrao();

// The term of bordero NumBordero ready to preview (the template with its dataset and parameters);
// an empty dataset when the bordero has no header row. Throws rpt::Error for a faulty template.
rpt::Report Monta(const QString &NumBordero, double IOF, double Despesas, double ISS, double CPMF);

// Builds the term and shows its preview when the header has a row; returns whether it was shown.
bool Imprime(const QString &NumBordero, double IOF, double Despesas, double ISS, double CPMF);

} // namespace Aditivo
