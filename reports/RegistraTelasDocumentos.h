#pragma once
// The documents of the borderos, the promissory notes and the contract print: their entry in the
// screen registry, the default template files shipped with the program, and the pieces the
// bordero sheets share (the bordero number as a query parameter, boxed table rows).
#include "platform/report/ReportDef.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QVariant>

// Registers "TfrmReportContrato" (Relatórios, Imprimir Contrato) in the screen registry
// (core/Telas.h). Called once from main().
void RegistraTelasDocumentos();

namespace Documentos {

// The shipped default of a template file, by its file name ("NotaPromissoria.fr3",
// "contrato.fr3", "Aditivo.rav", "Historico.fr3", "Caixa.fr3", "CaixaAgrupado.fr3"); empty for any
// other name.
QByteArray ModeloPadrao(const QString &nomeArquivo);

// Puts the shipped default at `caminho` when no file is there yet (the file name chooses the
// default). The file is written whole or not at all; a folder that cannot be written leaves it
// missing. True when the file exists afterwards.
bool InstalaModelo(const QString &caminho);

// The template at `caminho`, installing the shipped default first when the file is missing. When
// it is still missing, the layout's built-in description `padrao` is used (a missing template is
// not an error); a file that exists but is faulty throws rpt::Error naming the file and the fault.
rpt::ReportDef CarregaModelo(const QString &caminho, const rpt::ReportDef &padrao,
                             bool *doArquivo = nullptr);

// A bordero number or client code typed or passed as text, as the integer the queries bind; an
// invalid QVariant when the text is not a whole number (no row has such a key).
QVariant NumeroInteiro(const QString &texto);

// PARAMETROS.EXIBE_IOF_BORDERO (first row) is "S": the bordero sheets show the IOF line. Read
// through the data module's auxiliary channel.
bool ExibeIofBordero();

// A column of a boxed table: the title, the value of each row (a field or an expression), the
// width in mm, the display mask and the alignment. `quebra` breaks a long value into lines and
// the row grows to hold it, so that no text runs into the next cell.
struct Coluna {
    QString titulo;
    QString expressao;
    double largura = 20;
    QString mascara = {};
    rpt::Align alinhamento = rpt::Align::Left;
    bool quebra = false;
};

// A band of column titles, each in its box, appended to `bandas`.
rpt::Band &TitulosEmCaixas(rpt::Bands &bandas, const QString &nome, const QList<Coluna> &colunas,
                           double fonte, double altura = 5);
// The detail band of `bloco`: one boxed cell per column.
rpt::Band &LinhaEmCaixas(rpt::Block &bloco, const QString &nome, const QList<Coluna> &colunas,
                         double fonte, double altura = 4.5);
// Sum of the widths.
double LarguraTotal(const QList<Coluna> &colunas);
// The columns again with each amount (a column with a number mask) as wide as its widest value,
// fourteen digits before the comma, and each date as wide as "dd/mm/yyyy", at `fonte` points with
// the cell's margins. The room comes from the left-aligned text columns, those that break into
// lines first, each keeping its bold title, so that the table keeps its width.
QList<Coluna> Ajusta(const QList<Coluna> &colunas, double fonte);

// The receipt line of the bordero sheets.
inline const QString LinhaRecibo = QStringLiteral(
    "Recebi em ____/____/________  ____________________________________________  Controle: _____________________");

} // namespace Documentos
