#pragma once
// The two printed reports of the cash book: the grouped list (CaixaAgrupado.fr3, dataset
// "frxDBDataset1", the rows of the period by type and date) and the extract with running balances
// (Caixa.fr3, dataset "frxdbRelatorio", the lines of PROCESSA_CAIXA). Both templates are read from
// the program's home folder, where their shipped defaults are put on first use; the preview offers
// the e-mail of the report through the company's mail account.
#include "platform/report/Preview.h"
#include "platform/report/Report.h"

#include <QDate>
#include <QString>
#include <QVariantMap>

class QWidget;
namespace sql { class Database; }

struct FiltroRelatorioCaixa {
    QDate DataInicial;
    QDate DataFinal;
    QString EntSai;              // empty: both (the grouped list only)
    QString Tipo;                // empty: every type
};

namespace RelatorioCaixa {

inline const QString ArquivoExtrato = QStringLiteral("Caixa.fr3");
inline const QString ArquivoAgrupado = QStringLiteral("CaixaAgrupado.fr3");
inline const QString ConjuntoExtrato = QStringLiteral("frxdbRelatorio");
inline const QString ConjuntoAgrupado = QStringLiteral("frxDBDataset1");

// The grouped list: "Select * from CAIXA where DATA >= :P1 AND DATA <= :P2" with the direction
// and the type bound when chosen, "order by TIPO, DATA".
QString SqlAgrupado(const FiltroRelatorioCaixa &f);
QVariantMap ParametrosAgrupado(const FiltroRelatorioCaixa &f);
// The extract: PROCESSA_CAIXA over the period and the type (the direction is not used).
QString SqlExtrato();
QVariantMap ParametrosExtrato(const FiltroRelatorioCaixa &f);

// The built-in layouts (the shipped templates hold the same description).
rpt::ReportDef LayoutExtrato();
rpt::ReportDef LayoutAgrupado();
// The template file of a kind in the home folder.
QString CaminhoModelo(bool agrupado);

// The report of the period read from its template, with its rows and the texts EMPRESA (the
// company's name) and PERIODO set. Throws sql::Error or rpt::Error.
rpt::Report Prepara(sql::Database &db, const FiltroRelatorioCaixa &f, bool agrupado);

// The e-mail presets of the company's account (EMPRESA): recipient MANDARPARA, subject
// "Relatorio", sender and login USUARIO, the password recovered from its protected form, server
// SERVIDOR and port PORTA when it is a number (25 otherwise). The password is only handed to the
// mail sender.
rpt::MailPreset EmailDaEmpresa(sql::Database &db);

// Prepares the report and shows its preview with the e-mail offered; false when the period has
// no rows (nothing shown).
bool Visualiza(sql::Database &db, const FiltroRelatorioCaixa &f, bool agrupado);

// Opens the template editor on the kind's file, with the period's rows for its preview.
void Edita(sql::Database &db, const FiltroRelatorioCaixa &f, bool agrupado, QWidget *parent);

} // namespace RelatorioCaixa
