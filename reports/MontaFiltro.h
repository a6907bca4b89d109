#pragma once
// The controls of the management report filter forms, built in code with the names the report
// pattern (reports/untRelatorio.h) finds: the period, the client and bank look-ups with the branch
// list, the lists, the radio groups and the two buttons. Each call adds one row to the form's
// vertical layout; the creation order is the order in which Enter moves through the fields.
#include <QString>
#include <QStringList>

#include <functional>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QVBoxLayout;
class QWidget;
class TDateEdit;
class TfrmRelatorio;

namespace MontaFiltro {

// The form's layout (made on first use), its caption (the form is never narrower than the caption
// needs), and a fixed size once the rows are in.
QVBoxLayout *Layout(QWidget *form);
void Titulo(QWidget *form, const QString &caption);

// A group titled `titulo` with "rotulo" [ini] "rotuloFim" [fim]; the boxes get the names given.
void Periodo(QWidget *form, const QString &titulo, const QString &rotulo = QStringLiteral("Período :"),
             const QString &nomeIni = QStringLiteral("mskedtDataIni"), const QString &nomeFim = QStringLiteral("mskedtDataFim"),
             const QString &rotuloFim = QStringLiteral("até"));
// "rotulo" [cmbbxCodigoEmpresa] "rotuloNome" [edtNomeEmpresa], optionally inside a group.
void Cliente(QWidget *form, const QString &rotulo = QStringLiteral("Empresa :"), const QString &grupo = {},
             const QString &rotuloNome = {});
// "rotulo" [cmbbxNumeroBanco] "rotuloNome" [edtNomeBanco], "Agência :" [cmbbxNomeAgencia]. The
// label of the number is its buddy (its "&" letter jumps to the number).
void Banco(QWidget *form, const QString &rotulo = QStringLiteral("Banco :"), const QString &rotuloNome = {});
// "rotulo" [combo `nome`] filled with `itens` (the pattern fills the situation and document lists
// itself when they are empty).
QComboBox *Lista(QWidget *form, const QString &rotulo, const QString &nome, const QStringList &itens = {});
// A radio group: the buttons in `colunas` columns, the first one checked.
QGroupBox *Radios(QWidget *form, const QString &titulo, const QString &nome, const QStringList &itens, int colunas = 1);
QCheckBox *Marca(QWidget *form, const QString &texto, const QString &nome, const QString &grupo = {});
// The filters of the item listings: the period, the client, the bank with its branches, the
// situation, the document type and the "Tipo" radio group in three columns.
void FiltrosDeItens(QWidget *form);
// "&Imprimir" (btbtnImprimir) and "&Fechar" (btbtnFechar).
void Botoes(QWidget *form);

// Runs a report call; a date that does not convert is shown as its message and the focus goes
// to `foco`, nothing else happens. Other errors go on to the caller.
void Executa(QWidget *foco, const std::function<void()> &chamada);

} // namespace MontaFiltro
