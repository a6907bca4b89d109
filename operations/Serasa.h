#pragma once
// The credit-bureau files: a header, one relationship record and one title record for every title
// of the borderos dated in a period, and a trailer, in the bureau's fixed layout (ISO8859_1, CR LF
// after every record). Plain code with no widget: the screen gathers its boxes into OpcoesSerasa
// and calls GeraArquivosSerasa; the tests and the benchmark call the same.
//
// The four files are written beside their targets and moved into place only when all four are
// complete and synced, so a failure part way leaves the files of the previous export as they were.
// They are moved in the order of Serasa::Arquivos, the trailer last. An empty company CNPJ is
// refused before anything is written.
// Dates are formatted here ("YYYYMMDD"); the program's locale is not touched.
#include "kernel/Falha.h"

#include <QByteArray>
#include <QDate>
#include <QString>

namespace sql { class Database; }

struct OpcoesSerasa {
    QString Pasta;             // folder of the four files
    QString Periodicidade;     // the periodicity box's text: its first character is written
    bool Normal = false;       // "Remessa..." on "Normal"; otherwise the header says "CORRECAO"
    QDate Inicio, Fim;         // bordero dates, both ends included
    QDate Hoje;                // for the relationship code
};

namespace Serasa {

inline const char *const Arquivos[4] = {"header.txt", "relacionamento.txt", "titulos.txt", "trailler.txt"};

// "YYYYMMDD"; an invalid date gives nothing.
QByteArray Data(const QDate &d);
// Ten integer digits, a comma and two decimals, rounded half away from zero ("0000000007,50").
QByteArray Valor(double v);

// The records, each ended by CR LF.
QByteArray Header(const QString &cnpjEmpresa, const OpcoesSerasa &o);
QByteArray Titulo(const QString &docCliente, const QString &numDocumento, const QDate &dataBordero,
                  double valor, const QDate &vencimento, const QDate &baixa);
QByteArray Trailer(int relacionamentos, int titulos);

// The period query: every title of the borderos dated in [:INICIO, :FIM], ordered by bordero
// number and item.
QString SqlPeriodo();

} // namespace Serasa

// Writes the four files into o.Pasta. Returns the number of titles written. Throws Falha
// (a folder or file that cannot be written, a database failure).
int GeraArquivosSerasa(sql::Database &db, const OpcoesSerasa &o);
