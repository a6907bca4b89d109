#pragma once
// The accounting report's rows without its screen: every bordero and financing contract of a
// period of issue dates with its net value, IOF and loss on titles sent to collection, and the
// invoice numbers typed for them.
#include "kernel/Currency.h"

#include <QDate>
#include <QList>
#include <QString>

namespace sql { class Database; }
namespace rpt { class DataSet; }

struct LinhaContabil {
    int NUM_BORDERO = 0;
    QDate DATA_BORDERO;
    QString NOTA_FISCAL;        // as typed (up to 10 characters)
    QString NotaOriginal;       // as read: the row is written only when the two differ
    QString NOM_CLI;
    Currency LIQUIDO, IOF, PREJUIZO;
    QString RAZAO;
    bool alterada() const { return NOTA_FISCAL != NotaOriginal; }
};

struct TotaisContabil {
    Currency Iof, Liquido, Prejuizo;
};

namespace RelatorioContabil {

inline constexpr int TamanhoNota = 10;

// The operations of the period (both dates inclusive) in bordero-number order, the loss of each
// (factoring: net of its titles in collection; financing: their face value) set in place.
QList<LinhaContabil> Le(sql::Database &db, const QDate &ini, const QDate &fim);
TotaisContabil Totais(const QList<LinhaContabil> &linhas);
// Writes the invoice number of every edited row in one transaction; the rows then count as
// saved. Returns how many were written; throws sql::Error (nothing written then).
int GravaNotas(sql::Database &db, QList<LinhaContabil> &linhas);
// The rows as the template's dataset "frxDBDataset2" (DATAINI and DATAFIM the typed period).
rpt::DataSet Conjunto(const QList<LinhaContabil> &linhas, const QString &dataIni, const QString &dataFim);

}
