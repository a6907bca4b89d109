#pragma once
// The layout half of every report (TfrmReport + report name). A layout is never shown: it holds
// the banded report descriptions, its dataset chain and its outputs. Its one public method
// GeraRelatorio takes plain values, builds the query with the values bound, opens the rows and
// shows the preview only when there is at least one row (nothing and no message otherwise).
//
//   void TfrmReportMovimento::GeraRelatorio(const QString &DataIni, const QString &DataFim, ...)
//   {
//       RelatorioConsulta::FiltroRelatorio f;
//       f.Periodo("B.DATA_BORDERO", DataIni, DataFim);
//       ...
//       if (AbreRelatorio(sql, f.Parametros()) == 0)
//           return;
//       QuickRep1.setText("qrlblTituloPeriodo", TituloPeriodo("Relação ...", DataIni, DataFim));
//       QuickRep1.setText("qrlblUsuario", UsuarioLogado());
//       Visualiza(QuickRep1);
//   }
//
// The filter form creates the layout with itself as owner, calls GeraRelatorio once and frees the
// layout, also when the call raises (ExecutaLayout below).
#include "platform/report/Report.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QVariantMap>
#include <memory>

class TfrmReport : public QObject {
    Q_OBJECT
public:
    explicit TfrmReport(QObject *owner = nullptr);
    ~TfrmReport() override;

    // The query of the last opening (sqlqrRelatorio's text) and the rows it read (ClienteRelatorio,
    // the dataset the bands read, under that name).
    QString sqlqrRelatorio;
    QVariantMap sqlqrParametros;
    rpt::DataSet ClienteRelatorio;

    // True when the last preview was shown (tests and callers that continue after it).
    bool Visualizado() const { return m_visualizado; }

    // The logged-in user's name (Sessao().UsuarioNome).
    static QString UsuarioLogado();
    // titulo + " - Período : " + ini + ligacao + fim
    static QString TituloPeriodo(const QString &titulo, const QString &ini, const QString &fim,
                                 const QString &ligacao = QStringLiteral(" a "));

protected:
    // Closes ClienteRelatorio, sets `sql` into sqlqrRelatorio, binds `params` and opens it on the
    // shared connection (Dados->Conexao). Returns the number of rows; throws sql::Error.
    int AbreRelatorio(const QString &sql, const QVariantMap &params = {});
    // Another query of the layout (a second block, a count) on the shared connection.
    static rpt::DataSet AbreConsulta(const QString &sql, const QVariantMap &params = {});
    // Hands ClienteRelatorio to `report` (unless the code already gave it one under that name) and
    // shows its preview when the first block has rows. Returns whether it was shown. The preview
    // is maximised and zoomed to the page width unless `opt` says otherwise.
    bool Visualiza(rpt::Report &report, const rpt::PreviewOptions &opt = {});

private:
    bool m_visualizado = false;
};

// Creates the layout owned by `owner`, keeps it in `global` (the layout unit's instance variable)
// for the call, runs `call` and frees the layout when the call returns or raises.
template <typename Layout, typename Call>
void ExecutaLayout(QObject *owner, Layout *&global, Call &&call)
{
    std::unique_ptr<Layout> layout(new Layout(owner));
    global = layout.get();
    struct Limpa {
        Layout *&g;
        ~Limpa() { g = nullptr; }
    } limpa{global};
    call(*layout);
}

// Building blocks of the management layouts (A4, millimetres).
namespace PadraoRelatorio {

// Every member has a default, so a column lists only the members it sets.
struct Coluna {
    QString titulo{};
    QString expressao{};        // the detail value: a field or an expression
    double x = 0;
    double largura = 20;
    QString mascara{};          // "#,0.00" for money columns
    rpt::Align alinhamento = rpt::Align::Left;
};

// The page header of the management reports: the company name field (RAZAO) at the top left;
// "Pagina :" with the page number, "Data :" with the date and "Hora :" with the time of printing
// at the right; under the name the title label qrlblTituloPeriodo (bold, centred) and, with
// `comUsuario`, the user label qrlblUsuario. Height 17 mm.
rpt::Band &CabecalhoPadrao(rpt::ReportDef &def, const QString &campoEmpresa = QStringLiteral("RAZAO"),
                           bool comUsuario = true, const QString &nome = QStringLiteral("Titulo"));
// A band of column titles (bold, a line under them) added to `bandas`.
rpt::Band &TitulosColunas(rpt::Bands &bandas, const QString &nome, const QList<Coluna> &colunas,
                          double altura = 5.5);
// The detail band of the columns in `bloco`.
rpt::Band &DetalheColunas(rpt::Block &bloco, const QString &nome, const QList<Coluna> &colunas,
                          double altura = 4.5);

// The width in mm of the widest amount the money columns hold (fourteen digits before the comma,
// "99.999.999.999.999,99", with the mask's prefix such as "R$ ") at `fonte` points.
double LarguraValor(const QString &mascara, double fonte = 9, bool negrito = false);
// The width in mm of a date "dd/mm/yyyy" at `fonte` points.
double LarguraData(double fonte = 9, bool negrito = false);
// The width in mm of `texto` at `fonte` points, as the PDF prints it.
double LarguraTexto(const QString &texto, double fonte = 9, bool negrito = false);
// The columns laid out again across `largura` mm: each column at least as wide as its title, each
// money column (one with a mask) as wide as its widest amount, each date column (its value a
// DATA... field) as wide as a date, the others as they were; when the page is then too narrow the
// text columns (left-aligned, without a mask) give up room, down to their title or `minimo` mm
// each, then the spaces between columns, then the date columns down to a date or their title.
// The order of the columns stays.
QList<Coluna> Ajusta(const QList<Coluna> &colunas, double largura, double fonte = 9, double minimo = 10);
// The column of `expressao` in `colunas` (the first one when none has it).
const Coluna &ColunaDe(const QList<Coluna> &colunas, const QString &expressao);

} // namespace PadraoRelatorio
