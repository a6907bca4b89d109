/*
 * Builds and shows the register listings: branches, clients, partners, employees, sellers, visits,
 * drawees and mailing. Each constructor lays out its report once, and nothing is queried until
 * GeraRelatorio is called. That method composes the SQL with bound parameters, opens it through
 * AbreRelatorio, leaves without a preview when no row comes back, fills the run-time texts and
 * calls Visualiza. The layouts refer to data by column name, so a renamed or dropped column in a
 * query must be followed in the layout, and the order by clauses must keep matching the groups.
 */
#include "reports/untReportListagens.h"

#include "core/untBiblioteca.h"
#include "core/untDados.h"
#include "kernel/Clock.h"
#include "kernel/Locale.h"

#include <QFont>
#include <QFontMetricsF>

using PadraoRelatorio::Coluna;

// Nothing here creates these forms or assigns the pointers, so they stay null until other code
// sets them.
TfrmReportAgenciaBanco *frmReportAgenciaBanco = nullptr;
TfrmReportCliente *frmReportCliente = nullptr;
TfrmReportRelacaoCliente *frmReportRelacaoCliente = nullptr;
TfrmReportSocio *frmReportSocio = nullptr;
TfrmReportFuncionario *frmReportFuncionario = nullptr;
TfrmReportVendedor *frmReportVendedor = nullptr;
TfrmReportEventuaisClienteVisita *frmReportEventuaisClienteVisita = nullptr;
TfrmReportRelacaoSacado *frmReportRelacaoSacado = nullptr;
TfrmReportClienteMalaDireta *frmReportClienteMalaDireta = nullptr;

namespace {

// The data set name that every block below is bound to; the layouts share it because a form runs
// one listing query at a time.
const QString Dados_ = QStringLiteral("ClienteRelatorio");
const QString Real = QStringLiteral("R$ #,0.00");

// One line of a card: label and value pairs side by side, each in its slot of `largura` mm.
struct Par {
    // UTF-8 text, decoded with fromUtf8 so that accented labels such as "Endereço :" come out
    // right; the pointer is not owned.
    const char *rotulo;
    // A column name or a report expression, evaluated against the current row.
    QString expressao;
    // Covers label and value together; the value gets what the label leaves.
    double largura;
    QString mascara = {};
};

// Places the pairs from left to right starting at x0, which the person cards use as an indent. A
// label measuring 20 mm in a slot of 110 gives lw = 21.5, so the value starts 21.5 mm into the
// slot and is 88.5 mm wide.
void LinhaCartao(rpt::Band &b, double y, std::initializer_list<Par> pares, double x0 = 0)
{
    // The measuring font must keep the size and weight given to the labels below; if only one side
    // changes, values overlap their labels or drift away from them.
    QFont f(QStringLiteral("Arial"));
    f.setPointSizeF(8);
    f.setBold(true);
    const QFontMetricsF m(f);
    double x = x0;
    for (const Par &p : pares) {
        const QString rotulo = QString::fromUtf8(p.rotulo);
        // points of the font at 72 per inch: the width of the label in mm, with a gap
        const double lw = m.horizontalAdvance(rotulo) * 25.4 / m.fontDpi() + 1.5;
        b.addText(rotulo, x, y, lw, 4).bold().size(8);
        // The value keeps at least 5 mm even when the label nearly fills the slot: a slot of 10
        // with lw = 8 still gets a field of 5, which then runs 3 mm into the next slot.
        b.addField(p.expressao, x + lw, y, qMax(5.0, p.largura - lw), 4, p.mascara).size(8);
        // Advances by the slot and not by what was drawn, so positions depend only on the widths
        // in the list and not on label lengths.
        x += p.largura;
    }
}

// The element is found by its name, so the header must hold one called exactly this for the title
// to appear.
void Titulo(rpt::Report &r, const QString &titulo) { r.setText(QStringLiteral("qrlblTituloPeriodo"), titulo); }

// Names the report and adds the standard page header, returning that band so a caller can adjust
// it. `empresa` is the column with the company name, so the report's query has to select it: RAZAO
// by default, FANTASIA for the client card.
rpt::Band &Cabecalho(rpt::ReportDef &d, const QString &nome, const QString &caption, const QString &empresa = QStringLiteral("RAZAO"))
{
    d.name = nome;
    d.caption = caption;
    return PadraoRelatorio::CabecalhoPadrao(d, empresa, false);
}

// Appends a total band, a rule with a bold text below it, to a group footer or to the report
// summary. The text is a memo, so [COUNT()] in it is evaluated when the band prints; the same
// expression serves partial and general totals, depending on the list the band is put in.
void Soma(rpt::Bands &bandas, const QString &nome, const QString &texto, double largura = 190)
{
    rpt::Band b;
    b.name = nome;
    b.height = 7;
    b.addLine(0, 0.5, largura, 0);
    b.addMemo(texto, 0, 1.5, largura, 4.5).bold();
    bandas.push_back(b);
}

} // namespace

// ---------------------------------------------------------------- branches per bank

TfrmReportAgenciaBanco::TfrmReportAgenciaBanco(QObject *owner) : TfrmReport(owner)
{
    rpt::ReportDef &d = QuickRep1.def();
    Cabecalho(d, QStringLiteral("AgenciaBanco"), QStringLiteral("Relatório de Agências e Bancos"));
    rpt::Block &b = d.addBlock(QStringLiteral("Agencias"), Dados_);
    // The group follows the bank name, which is why the query sorts by NOM_BAN first; in another
    // order one bank would be split over several headers and partial totals.
    rpt::Group &g = b.addGroup(QStringLiteral("Banco"), QStringLiteral("NOM_BAN"));
    rpt::Band &gh = g.addHeader(QStringLiteral("CabecalhoBanco"), 11);
    gh.addMemo(QStringLiteral("Banco : [COD_BAN] - [NOM_BAN]"), 0, 0.5, 190, 5).bold();
    // The values are title, expression, x, width, mask and alignment. One list feeds both the
    // titles in the group header and the detail fields, so a column moved here moves in both
    // places.
    const QList<Coluna> colunas{{QStringLiteral("Agência"), QStringLiteral("NUM_AGE"), 4, 22},
                                {QStringLiteral("Nome da Agência"), QStringLiteral("NOM_AGE"), 28, 110},
                                {QStringLiteral("Da praça"), QStringLiteral("PRA_AGE"), 140, 20, {}, rpt::Align::Center}};
    // The titles sit at 6 mm, under the bank line that ends at 5.5, and end at 10.5 within the
    // header's 11 mm. They are in the group header and not the page header, so they come with each
    // bank.
    for (const Coluna &c : colunas)
        gh.addText(c.titulo, c.x, 6, c.largura, 4.5).bold().aligned(c.alinhamento);
    PadraoRelatorio::DetalheColunas(b, QStringLiteral("Detalhe"), colunas);
    Soma(g.footer, QStringLiteral("RodapeBanco"), QStringLiteral("Total parcial de agência : [COUNT()]"));
    Soma(d.summary, QStringLiteral("Sumario"), QStringLiteral("Total geral de agências : [COUNT()]"));
}

// An empty bank lists every branch. The branch number is looked at only when a bank is given, so a
// branch passed alone has no effect.
void TfrmReportAgenciaBanco::GeraRelatorio(const QString &Banco, const QString &Agencia)
{
    // EMPRESA is joined without a condition to put the company name on each row. It must hold
    // exactly one row: with none the result is empty and nothing is shown, with two each branch
    // would be listed and counted twice. The other queries that read EMPRESA rely on the same
    // rule.
    QString sql = QStringLiteral(
        "select B.NOM_BAN, B.NUM_BAN, A.COD_BAN, A.NOM_AGE, A.NUM_AGE, A.PRA_AGE, E.RAZAO "
        "from BANCOS B, AGENCIAS A, EMPRESA E where B.NUM_BAN = A.COD_BAN");
    QVariantMap p;
    if (!Banco.trimmed().isEmpty()) {
        sql += QStringLiteral(" and B.NUM_BAN = :BANCO");
        // The bank is compared as a number, so "001" finds bank 1. Text that is not a number
        // becomes 0 and the filter stays on. The branch below is bound as text, with its leading
        // zeros.
        p.insert(QStringLiteral("BANCO"), Banco.trimmed().toInt());
        if (!Agencia.trimmed().isEmpty()) {
            sql += QStringLiteral(" and A.NUM_AGE = :AGENCIA");
            p.insert(QStringLiteral("AGENCIA"), Agencia.trimmed());
        }
    }
    if (AbreRelatorio(sql + QStringLiteral(" order by B.NOM_BAN, A.NUM_AGE"), p) == 0)
        return;
    Titulo(QuickRep1, QStringLiteral("LISTAGEM DE AGÊNCIAS POR BANCO"));
    Visualiza(QuickRep1);
}

// ---------------------------------------------------------------- client card

TfrmReportCliente::TfrmReportCliente(QObject *owner) : TfrmReport(owner)
{
    rpt::ReportDef &d = QuickRep1.def();
    Cabecalho(d, QStringLiteral("Cliente"), QStringLiteral("Relatório de Clientes"), QStringLiteral("FANTASIA"));
    // The card's height is fixed, so it has to be raised by hand when lines are added. The last
    // line of fields starts at 60.8, the "Obs.:" label at 65.4, and its text runs from 69.9 to
    // 81.9, just above the closing rule at 85; one more line of 4.6 would push it to 86.5.
    rpt::Band &c = d.addBlock(QStringLiteral("Clientes"), Dados_).addDetail(QStringLiteral("Cartao"), 86);
    double y = 1;
    const double h = 4.6;
    LinhaCartao(c, y, {{"Nome :", QStringLiteral("NOM_CLI"), 110}, {"Nome Fantasia :", QStringLiteral("NOM_FAN"), 80}});
    // `y += h` moves the cursor inside the call, here from 1 to 5.6, so the order of these calls
    // is the order on paper, and a line inserted between two others shifts all that follow.
    LinhaCartao(c, y += h, {{"Dt. Cad.:", QStringLiteral("DATA_CAD"), 50}, {"Dt. Inaug.:", QStringLiteral("DATA_INAUG"), 50},
                            {"Dt. Visita :", QStringLiteral("DATA_VISITA"), 50}});
    LinhaCartao(c, y += h, {{"Ramo :", QStringLiteral("ATIVIDADE"), 80}, {"Tel. 1 :", QStringLiteral("TELEFONE1"), 55},
                            {"Tel. 2 :", QStringLiteral("TELEFONE2"), 55}});
    LinhaCartao(c, y += h, {{"Contato :", QStringLiteral("CONTATO"), 80}, {"Fax :", QStringLiteral("FAX"), 55},
                            {"Taxa :", QStringLiteral("VALOR"), 55, Real}});
    LinhaCartao(c, y += h, {{"E-mail :", QStringLiteral("EMAIL_CLI"), 190}});
    LinhaCartao(c, y += h, {{"Endereço :", QStringLiteral("ENDERECO"), 140}, {"Número :", QStringLiteral("NUMERO"), 50}});
    LinhaCartao(c, y += h, {{"Comp.:", QStringLiteral("COMPLEMENTO"), 60}, {"Bairro :", QStringLiteral("BAIRRO"), 80},
                            {"Cep :", QStringLiteral("CEP"), 50}});
    LinhaCartao(c, y += h, {{"Cidade :", QStringLiteral("CIDADE"), 140}, {"Uf :", QStringLiteral("UF"), 50}});
    LinhaCartao(c, y += h, {{"Dt. Spc :", QStringLiteral("DATA_SPC"), 50}, {"Tipo Consulta :", QStringLiteral("TIPO_CONSULTA"), 70},
                            {"Situação Spc :", QStringLiteral("SITUACAO_SPC"), 70}});
    LinhaCartao(c, y += h, {{"Obs Spc :", QStringLiteral("OBSERVACAO_SPC"), 190}});
    LinhaCartao(c, y += h, {{"Cnpj/Cpf :", QStringLiteral("CGCCPF"), 60}, {"Insc. Est.:", QStringLiteral("INSCESTADUAL"), 60},
                            {"Vendedor :", QStringLiteral("NOM_VEN"), 70}});
    // The four limits on two lines, each amount whole ("R$ 99.999.999.999.999,00").
    LinhaCartao(c, y += h, {{"Limite Doc.:", QStringLiteral("LIMITE_CHEQUE"), 95, Real}, {"Saldo Disp. :", QStringLiteral("DISPONIVEL"), 95, Real}});
    LinhaCartao(c, y += h, {{"Limite Crédito :", QStringLiteral("LIMITE_CREDITO"), 95, Real},
                            {"Saldo Dev. :", QStringLiteral("SALDO_DEVEDOR"), 95, Real}});
    LinhaCartao(c, y += h, {{"Obs. Juros :", QStringLiteral("JUROS"), 190}});
    c.addText(QStringLiteral("Obs.:"), 0, y += h, 12, 4).bold().size(8);
    // Uses y + 4.5 without moving the cursor: the text goes below its label, over the full width.
    c.addField(QStringLiteral("OBSERVACAO"), 0, y + 4.5, 190, 12).size(8).wrap(false);
    c.addLine(0, 85, 190, 0);
}

void TfrmReportCliente::GeraRelatorio(const QString &CodCliente)
{
    // The joins are inner joins, so a client whose rate or seller code has no match in TAXAS or
    // VENDEDORES is not listed. T.VALOR and V.NOM_VEN supply the rate and seller fields of the
    // card, E.FANTASIA the header.
    QString sql = QStringLiteral(
        "select C.*, T.VALOR, V.NOM_VEN, E.FANTASIA from CLIENTES C, TAXAS T, VENDEDORES V, EMPRESA E "
        "where C.COD_TAXA = T.CODIGO and C.COD_VEN = V.COD_VEN");
    QVariantMap p;
    // An empty code prints one card for each client, in name order; a code that is not a number is
    // bound as 0.
    if (!CodCliente.trimmed().isEmpty()) {
        sql += QStringLiteral(" and C.CODIGO = :CODIGO");
        p.insert(QStringLiteral("CODIGO"), CodCliente.trimmed().toInt());
    }
    if (AbreRelatorio(sql + QStringLiteral(" order by C.NOM_CLI"), p) == 0)
        return;
    Titulo(QuickRep1, QStringLiteral("LISTAGEM DE CLIENTES"));
    Visualiza(QuickRep1);
}

// ---------------------------------------------------------------- client list

TfrmReportRelacaoCliente::TfrmReportRelacaoCliente(QObject *owner) : TfrmReport(owner)
{
    rpt::ReportDef &d = qckrpRelatorio.def();
    rpt::Band &cab = Cabecalho(d, QStringLiteral("RelacaoCliente"), QStringLiteral("Relação de clientes cadastrados"));
    // The lookup by name may return null, in which case the header is left as it was built.
    if (rpt::Element *e = cab.element(QStringLiteral("qrdbtxtEmpresa")))
        e->center();
    const QList<Coluna> colunas{{QStringLiteral("Cod."), QStringLiteral("CODIGO"), 0, 12, {}, rpt::Align::Right},
                                {QStringLiteral("Nome do Cliente"), QStringLiteral("NOM_CLI"), 14, 88},
                                {QStringLiteral("CPF/CNPJ"), QStringLiteral("CGCCPF"), 104, 32},
                                {QStringLiteral("Telefone"), QStringLiteral("TELEFONE1"), 138, 30},
                                {QStringLiteral("Taxa"), QStringLiteral("TAXA"), 170, 20, QStringLiteral("#,0.000"), rpt::Align::Right}};
    PadraoRelatorio::TitulosColunas(d.pageHeader, QStringLiteral("Colunas"), colunas);
    // The band name is also the key under which the handler below is registered; rename both
    // together or the bold print is lost.
    PadraoRelatorio::DetalheColunas(d.addBlock(QStringLiteral("Clientes"), Dados_), QStringLiteral("QRBand1"), colunas);
    Soma(d.summary, QStringLiteral("Sumario"), QStringLiteral("Total de clientes listado : [COUNT()]"));
    // A cancelled client prints in bold.
    qckrpRelatorio.onBeforePrint(QStringLiteral("QRBand1"), [](rpt::BandPrint &b) {
        // Trimmed because a fixed-length column can return "S" padded with blanks. A null reads as
        // empty text and so counts as not cancelled.
        const bool cancelado = b.value(QStringLiteral("CANCELADO")).toString().trimmed() == QLatin1String("S");
        // Assigned for both outcomes, so a row's look does not depend on the row before it. It
        // also overrides any bold set on these fields in the layout.
        for (rpt::Element &e : b.elements)
            e.font.bold = cancelado;
    });
}

void TfrmReportRelacaoCliente::GeraRelatorio()
{
    // Cancelled clients are included and counted. CANCELADO is selected for the bold handler only,
    // and the alias TAXA is the name the column list expects.
    if (AbreRelatorio(QStringLiteral("select C.CODIGO, C.NOM_CLI, C.TELEFONE1, C.CGCCPF, C.CANCELADO, T.VALOR AS TAXA, E.RAZAO "
                                     "from CLIENTES C, TAXAS T, EMPRESA E where C.COD_TAXA = T.CODIGO "
                                     "order by C.NOM_CLI"))
        == 0)
        return;
    Titulo(qckrpRelatorio, QStringLiteral("Relação de clientes cadastrados"));
    Visualiza(qckrpRelatorio);
}

// ---------------------------------------------------------------- partners and employees

namespace {

// Common layout of the partner and employee listings: a group for each client, one card per
// person, a count per client and a grand total. `cartao` fills the detail band and is called
// before this function returns, so it need not outlive the call. `altura` must hold all the lines
// it adds.
void PessoasPorCliente(rpt::ReportDef &d, const QString &nome, const QString &caption, const QString &parcial,
                       const QString &geral, double altura, const std::function<void(rpt::Band &)> &cartao)
{
    Cabecalho(d, nome, caption);
    rpt::Block &b = d.addBlock(QStringLiteral("Pessoas"), Dados_);
    // Breaks on the client name, which relies on SqlPessoas sorting by NOM_CLI first.
    rpt::Group &g = b.addGroup(QStringLiteral("Cliente"), QStringLiteral("NOM_CLI"));
    g.addHeader(QStringLiteral("CabecalhoCliente"), 6).addMemo(QStringLiteral("Cliente : [CODIGO] - [NOM_CLI]"), 0, 0.5, 190, 5).bold();
    cartao(b.addDetail(QStringLiteral("Cartao"), altura));
    Soma(g.footer, QStringLiteral("RodapeCliente"), parcial + QStringLiteral(" [COUNT()]"));
    Soma(d.summary, QStringLiteral("Sumario"), geral + QStringLiteral(" [COUNT()]"));
}

// Returns the query and adds its bound values to `p`, so both must go to the same AbreRelatorio
// call. Table, alias and column become part of the SQL text and must be fixed names from the code;
// what the user typed goes in as a parameter.
QString SqlPessoas(const char *tabela, const char *alias, const char *colunaNome, const QString &cod, const QString &nome,
                   QVariantMap &p)
{
    // %1 is the table and %2 the alias. With SOCIOS and S it reads "S.*", "SOCIOS S" and
    // "S.COD_CLIENTE". The inner join leaves out clients without any person, so no empty group is
    // printed.
    QString sql = QStringLiteral("select C.CODIGO, C.NOM_CLI, %2.*, E.RAZAO from CLIENTES C, %1 %2, EMPRESA E "
                                 "where C.CODIGO = %2.COD_CLIENTE")
                      .arg(QLatin1String(tabela), QLatin1String(alias));
    if (!cod.trimmed().isEmpty()) {
        sql += QStringLiteral(" and C.CODIGO = :CODIGO");
        p.insert(QStringLiteral("CODIGO"), cod.trimmed().toInt());
        // Nested on purpose: a name narrows the list within one client and is ignored when no
        // client code is given. It must match the stored name exactly, apart from the blanks
        // trimmed here.
        if (!nome.trimmed().isEmpty()) {
            sql += QStringLiteral(" and %1.%2 = :NOME").arg(QLatin1String(alias), QLatin1String(colunaNome));
            p.insert(QStringLiteral("NOME"), nome.trimmed());
        }
    }
    return sql + QStringLiteral(" order by C.NOM_CLI, %1.%2").arg(QLatin1String(alias), QLatin1String(colunaNome));
}

} // namespace

TfrmReportSocio::TfrmReportSocio(QObject *owner) : TfrmReport(owner)
{
    // Six lines starting at 1 mm with a step of 4.6: the last begins at 24 and ends at 28, inside
    // the height of 29.
    PessoasPorCliente(QuickRep1.def(), QStringLiteral("Socio"), QStringLiteral("Relatório de Sócios por cliente"),
                      QStringLiteral("Total parcial de sócios :"), QStringLiteral("Total geral de sócios :"), 29,
                      [](rpt::Band &c) {
                          double y = 1;
                          const double h = 4.6;
                          LinhaCartao(c, y, {{"Nome :", QStringLiteral("NOME_SOCIO"), 100}, {"Data Cad.:", QStringLiteral("DATA_CAD"), 40},
                                             {"Nacionalidade :", QStringLiteral("NACIONALIDADE"), 50}}, 4);
                          // The slots add up to 186, which with the indent of 4 ends at the 190 mm
                          // used by the group line and the totals.
                          LinhaCartao(c, y += h, {{"Endereço :", QStringLiteral("ENDERECO"), 110}, {"N.º", QStringLiteral("NUMERO"), 30},
                                                  {"Comp.:", QStringLiteral("COMPLEMENTO"), 46}}, 4);
                          LinhaCartao(c, y += h, {{"Bairro :", QStringLiteral("BAIRRO"), 70}, {"Cidade :", QStringLiteral("CIDADE"), 90},
                                                  {"Uf :", QStringLiteral("UF"), 26}}, 4);
                          LinhaCartao(c, y += h, {{"Cep :", QStringLiteral("CEP"), 35}, {"Telefone 1 :", QStringLiteral("TELEFONE1"), 50},
                                                  {"Telefone 2 :", QStringLiteral("TELEFONE2"), 50},
                                                  {"Data Nasc.:", QStringLiteral("DATA_NASCIMENTO"), 51}}, 4);
                          LinhaCartao(c, y += h, {{"Profissão :", QStringLiteral("PROFISSAO"), 100},
                                                  {"Estado Civil :", QStringLiteral("ESTADOCIVIL"), 86}}, 4);
                          LinhaCartao(c, y += h, {{"Cpf :", QStringLiteral("CPF_SOCIO"), 45}, {"Identidade :", QStringLiteral("IDENTIDADE"), 50},
                                                  {"Data Spc :", QStringLiteral("DATA_SPC"), 40},
                                                  {"Situação :", QStringLiteral("SITUACAO_SPC"), 51}}, 4);
                      });
}

void TfrmReportSocio::GeraRelatorio(const QString &CodCliente, const QString &NomeSocio)
{
    QVariantMap p;
    // "S" and "NOME_SOCIO" serve both the name filter and the sort within a client, so the column
    // must exist in the table named.
    const QString sql = SqlPessoas("SOCIOS", "S", "NOME_SOCIO", CodCliente, NomeSocio, p);
    if (AbreRelatorio(sql, p) == 0)
        return;
    Titulo(QuickRep1, QStringLiteral("LISTAGEM DE SÓCIOS POR CLIENTE"));
    Visualiza(QuickRep1);
}

TfrmReportFuncionario::TfrmReportFuncionario(QObject *owner) : TfrmReport(owner)
{
    // Two lines, at 1 and 5.6 mm, end at 9.6 within the height of 11.
    PessoasPorCliente(QuickRep1.def(), QStringLiteral("Funcionario"), QStringLiteral("Relatório de Funcionários"),
                      QStringLiteral("Total parcial de funcionários :"), QStringLiteral("Total geral de funcionários :"), 11,
                      [](rpt::Band &c) {
                          LinhaCartao(c, 1, {{"Nome :", QStringLiteral("NOME_FUN"), 100}, {"Data Cad.:", QStringLiteral("DAT_CAD"), 40},
                                             {"Cpf :", QStringLiteral("CPF_FUN"), 46}}, 4);
                          // The flag is turned into words by the report expression, so the query
                          // can keep selecting the raw column through F.*.
                          LinhaCartao(c, 5.6, {{"Cargo :", QStringLiteral("CARGO"), 100},
                                               {"Assina bordero :", QStringLiteral("IIF(ASSINABORDERO = 'S', 'SIM', 'NÃO')"), 86}}, 4);
                      });
}

void TfrmReportFuncionario::GeraRelatorio(const QString &CodCliente, const QString &NomeFuncionario)
{
    QVariantMap p;
    const QString sql = SqlPessoas("FUNCIONARIOS", "F", "NOME_FUN", CodCliente, NomeFuncionario, p);
    if (AbreRelatorio(sql, p) == 0)
        return;
    Titulo(QuickRep1, QStringLiteral("LISTAGEM DE FUNCIONÁRIOS POR CLIENTE"));
    Visualiza(QuickRep1);
}

// ---------------------------------------------------------------- sellers

TfrmReportVendedor::TfrmReportVendedor(QObject *owner) : TfrmReport(owner)
{
    rpt::ReportDef &d = QuickRep1.def();
    Cabecalho(d, QStringLiteral("Vendedor"), QStringLiteral("Relatório de Vendedores"));
    // Four lines start at 1, 5.6, 10.2 and 14.8; the last ends at 18.8 and the separating rule
    // lies at 19.5, so another line needs a taller band and a lower rule.
    rpt::Band &c = d.addBlock(QStringLiteral("Vendedores"), Dados_).addDetail(QStringLiteral("Cartao"), 20);
    double y = 1;
    const double h = 4.6;
    // The commission is formatted inside the expression instead of by a mask because the percent
    // sign has to follow the formatted text.
    LinhaCartao(c, y, {{"Nome :", QStringLiteral("NOM_VEN"), 100}, {"Data Cad.:", QStringLiteral("DAT_CAD_VEN"), 45},
                       {"Comissão :", QStringLiteral("FORMATFLOAT('#,0.000', COMIS_VEN1) + '%'"), 45}});
    LinhaCartao(c, y += h, {{"Endereço :", QStringLiteral("END_VEN"), 110}, {"N.º", QStringLiteral("NUM_END_VEN"), 30},
                            {"Comp.:", QStringLiteral("COM_END_VEN"), 50}});
    LinhaCartao(c, y += h, {{"Bairro :", QStringLiteral("BAI_VEN"), 70}, {"Cidade :", QStringLiteral("CID_VEN"), 90},
                            {"Uf :", QStringLiteral("UF_VEN"), 30}});
    LinhaCartao(c, y += h, {{"Cep :", QStringLiteral("CEP_VEN"), 35}, {"Telefone 1 :", QStringLiteral("TEL_VEN_1"), 50},
                            {"Telefone 2 :", QStringLiteral("TEL_VEN_2"), 50}, {"Cpf :", QStringLiteral("CPF_VEN"), 55}});
    c.addLine(0, 19.5, 190, 0);
    Soma(d.summary, QStringLiteral("Sumario"), QStringLiteral("Total de vendedores : [COUNT()]"));
}

void TfrmReportVendedor::GeraRelatorio(const QString &NomeVendedor)
{
    // This query has no condition of its own, so the filter below opens the where clause instead
    // of adding an "and". The seller's name must match whole; an empty name lists all sellers.
    QString sql = QStringLiteral("select V.*, E.RAZAO from VENDEDORES V, EMPRESA E");
    QVariantMap p;
    if (!NomeVendedor.trimmed().isEmpty()) {
        sql += QStringLiteral(" where V.NOM_VEN = :NOME");
        p.insert(QStringLiteral("NOME"), NomeVendedor.trimmed());
    }
    if (AbreRelatorio(sql + QStringLiteral(" order by V.NOM_VEN"), p) == 0)
        return;
    Titulo(QuickRep1, QStringLiteral("LISTAGEM DE VENDEDORES"));
    Visualiza(QuickRep1);
}

// ---------------------------------------------------------------- clients to visit

TfrmReportEventuaisClienteVisita::TfrmReportEventuaisClienteVisita(QObject *owner) : TfrmReport(owner)
{
    rpt::ReportDef &d = QuickRep1.def();
    d.name = QStringLiteral("ClienteVisita");
    d.caption = QStringLiteral("Clientes a visitar");
    // Set before the printable width is read, since `w` places the header fields and the rule.
    d.page.orientation = rpt::Orientation::Landscape;
    const double w = d.page.printableWidth();   // 277
    rpt::Band &cab = d.addPageHeader(QStringLiteral("Cabecalho"), 22);
    cab.addField(QStringLiteral("FANTASIA"), 40, 0, w - 80, 5).bold().center();
    cab.addMemo(QStringLiteral("Pagina : [PAGE]"), w - 40, 0, 40, 4.5).right().size(9);
    // This text and the next are created empty and named so that GeraRelatorio can fill them once
    // the week and the user are known.
    cab.addText(QString(), 0, 6, w, 5).bold().center().named(QStringLiteral("qrlblMensagem"));
    cab.addText(QString(), 0, 11, 120, 4.5).size(9).named(QStringLiteral("qrlblUsuario"));
    // Address and telephones are joined from several columns by the report, so the query must
    // select each part. The last column ends at 234 + 43 = 277, the full width.
    const QList<Coluna> colunas{{QStringLiteral("Cliente"), QStringLiteral("NOM_CLI"), 0, 70},
                                {QStringLiteral("Endereço"),
                                 QStringLiteral("TRIM(ENDERECO + ' ' + NUMERO + ' ' + COMPLEMENTO + ' ' + BAIRRO + ' ' + CIDADE)"), 72, 110},
                                {QStringLiteral("Telefone"), QStringLiteral("TELEFONE1 + ' / ' + TELEFONE2"), 184, 48},
                                {QStringLiteral("Contato"), QStringLiteral("CONTATO"), 234, 43}};
    for (const Coluna &c : colunas)
        cab.addText(c.titulo, c.x, 16.5, c.largura, 4.5).bold();
    cab.addLine(0, 21.5, w, 0);
    // The 9.5 mm leaves room for a second line under the columns: the date text starts at 4.75 and
    // ends at 8.75.
    rpt::Band &det = PadraoRelatorio::DetalheColunas(d.addBlock(QStringLiteral("Clientes"), Dados_), QStringLiteral("QRBand2"),
                                                     colunas, 9.5);
    // The due date is the stored visit date plus the interval in days, so with an interval of 30 a
    // visit on 10 March prints 9 April. The interval is read from the row, which is why the query
    // joins PARAMETROS.
    det.addField(QStringLiteral("'A visitar em : ' + DATETOSTR(DATA_VISITA + DIAS_VISITA_CLIENTE)"), 0, 4.75, 120, 4)
        .size(8)
        .italic()
        .named(QStringLiteral("qrlblDataVisita"));
}

// Returns seven days, both ends included, from a Thursday to a Wednesday, the Wednesday being that
// of the Sunday-to-Saturday week holding `hoje`. On a Sunday dia is 1 and the range runs from 3
// days before to 3 days after; on a Wednesday dia is 4 and it runs from 6 days before to that same
// day.
QPair<QDate, QDate> TfrmReportEventuaisClienteVisita::Semana(const QDate &hoje)
{
    // Qt counts Monday as 1 and Sunday as 7. The remainder turns Sunday into 0 and so into 1,
    // while Wednesday goes from 3 to 4.
    const int dia = hoje.dayOfWeek() % 7 + 1;   // 1 Sunday .. 7 Saturday
    const QDate ini = hoje.addDays(-(dia + 2));
    return {ini, ini.addDays(6)};
}

// Option 1 lists all clients not cancelled; any other value keeps those whose visit date is on or
// before the limit.
void TfrmReportEventuaisClienteVisita::GeraRelatorio(int Opcao)
{
    const rpt::DataSet par = AbreConsulta(QStringLiteral("select DIAS_VISITA_CLIENTE from PARAMETROS"));
    // Without a PARAMETROS row the interval is 0, but the main query joins the same table, so it
    // then returns no rows and nothing is shown.
    const int dias = par.isEmpty() ? 0 : par.value(0, 0).toInt();
    const QString base = QStringLiteral(
        "select C.CIDADE, C.BAIRRO, C.ENDERECO, C.NUMERO, C.NOM_CLI, C.TELEFONE1, C.TELEFONE2, C.CONTATO, "
        "C.DATA_VISITA, C.COMPLEMENTO, E.FANTASIA, P.DIAS_VISITA_CLIENTE from CLIENTES C, EMPRESA E, PARAMETROS P "
        "where C.CANCELADO = 'N'");
    // Read once, so that the limit and the week in the heading come from the same day even around
    // midnight.
    const QDate hoje = Clock::today();
    int linhas = 0;
    // The limit comes from DataLimite, given today and the interval. The comparison drops clients
    // with a null visit date, who therefore appear only under option 1.
    if (Opcao == 1)
        linhas = AbreRelatorio(base + QStringLiteral(" order by C.NOM_CLI"));
    else
        linhas = AbreRelatorio(base + QStringLiteral(" and C.DATA_VISITA <= :pData order by C.NOM_CLI"),
                               {{QStringLiteral("pData"), DataLimite(hoje, dias)}});
    if (linhas == 0)
        return;
    // The week goes into the heading only; it does not filter the rows.
    const auto semana = Semana(hoje);
    QuickRep1.setText(QStringLiteral("qrlblUsuario"), QStringLiteral("Usuário : ") + UsuarioLogado());
    QuickRep1.setText(QStringLiteral("qrlblMensagem"), QStringLiteral("Listagem de clientes a visitar na semana de ")
                                                          + Locale::DateToStr(semana.first) + QStringLiteral(" a ")
                                                          + Locale::DateToStr(semana.second));
    Visualiza(QuickRep1);
}

// ---------------------------------------------------------------- drawees

TfrmReportRelacaoSacado::TfrmReportRelacaoSacado(QObject *owner) : TfrmReport(owner)
{
    rpt::ReportDef &d = QuickRep1.def();
    Cabecalho(d, QStringLiteral("RelacaoSacado"), QStringLiteral("Relação de Sacados"));
    const QList<Coluna> colunas{{QStringLiteral("Nome do Sacado"), QStringLiteral("NOM_CLIENTE"), 0, 120},
                                {QStringLiteral("Cpf"), QStringLiteral("DOC_CLIENTE"), 122, 50}};
    PadraoRelatorio::TitulosColunas(d.pageHeader, QStringLiteral("Colunas"), colunas);
    PadraoRelatorio::DetalheColunas(d.addBlock(QStringLiteral("Sacados"), Dados_), QStringLiteral("Detalhe"), colunas);
    Soma(d.summary, QStringLiteral("Sumario"), QStringLiteral("Total de Registros : [COUNT()]"));
}

void TfrmReportRelacaoSacado::GeraRelatorio(const QString &DataIni, const QString &DataFim, const QString &TipoData)
{
    // Both texts are converted before any query runs. If either is invalid the call ends in
    // EConvertError, quoting the start date when that one is wrong and otherwise the end date.
    const QDate ini = Locale::StrToDate(DataIni), fim = Locale::StrToDate(DataFim);
    if (!ini.isValid() || !fim.isValid())
        throw EConvertError(QStringLiteral("'%1' não é uma data válida").arg(ini.isValid() ? DataFim : DataIni));
    // "0" filters by the date of the bordero and any other text by the due date of the item. The
    // column name is put into the SQL text, so it must stay one of these two literals; the dates
    // are bound.
    const QString coluna = TipoData == QLatin1String("0") ? QStringLiteral("B.DATA_BORDERO") : QStringLiteral("I.DATA_VENCIMENTO");
    // DISTINCT reduces a drawee with many items to one line, so the total counts name and document
    // pairs: the same name with two documents gives two lines. Both end dates are included.
    if (AbreRelatorio(QStringLiteral("select DISTINCT I.NOM_CLIENTE, I.DOC_CLIENTE, E.RAZAO from BORDERO B, ITEM_BORDERO I, "
                                     "EMPRESA E where B.NUM_BORDERO = I.NUM_BORDERO and %1 between :DataIni and :DataFim "
                                     "order by I.NOM_CLIENTE, I.DOC_CLIENTE")
                          .arg(coluna),
                      {{QStringLiteral("DataIni"), ini}, {QStringLiteral("DataFim"), fim}})
        == 0)
        return;
    Titulo(QuickRep1, QStringLiteral("Relação de Sacados"));
    Visualiza(QuickRep1);
}

// ---------------------------------------------------------------- mailing

TfrmReportClienteMalaDireta::TfrmReportClienteMalaDireta(QObject *owner) : TfrmReport(owner)
{
    {
        rpt::ReportDef &d = qckrpCarta.def();
        d.name = QStringLiteral("Carta");
        d.caption = QStringLiteral("Mala Direta");
        d.page.margins(10, 10, 10, 10);
        rpt::Block &b = d.addBlock(QStringLiteral("Cartas"), Dados_);
        // Starts a new page for each client, so one letter never shares a sheet with the next.
        b.newPagePerRecord = true;
        rpt::Band &c = b.addDetail(QStringLiteral("Carta"), 152);
        const char *const linhas[] = {"NOM_CLI", "ENDERECO + ' - ' + NUMERO + ' - ' + COMPLEMENTO", "BAIRRO + ' - ' + CIDADE",
                                      "CIDADE + ' - ' + UF"};
        // The address starts low on the sheet, at 128 mm. Four lines with a step of 5.5 begin at
        // 128, 133.5, 139 and 144.5, and the last ends at 149.5 within the band of 152.
        double y = 128;
        for (const char *l : linhas) {
            c.addField(QLatin1String(l), 0, y, 190, 5).center().size(11);
            y += 5.5;
        }
    }
    {
        rpt::ReportDef &d = qckrpEtiqueta.def();
        d.name = QStringLiteral("Etiqueta");
        d.caption = QStringLiteral("Mala Direta - Etiquetas");
        d.page.margins(15, 10, 3, 3);
        d.page.columns = 2;
        d.page.columnSpacing = 5;
        d.page.columnsAcross = true;
        // The band height is the label pitch, so it must follow the label sheet and not the text;
        // the last field ends at 24.5.
        rpt::Band &e = d.addBlock(QStringLiteral("Etiquetas"), Dados_).addDetail(QStringLiteral("Etiqueta"), 25.4);
        // The width of one label on a 210 mm sheet: (210 - 3 - 3 - 5) / 2 = 99.5. Change it
        // together with the margins or the column spacing.
        const double w = 99.5;
        e.addField(QStringLiteral("NOM_CLI"), 2, 2, w - 4, 4.5).center().bold().size(9);
        e.addField(QStringLiteral("ENDERECO + ' - ' + NUMERO + ' ' + COMPLEMENTO"), 2, 7, w - 4, 8).size(8.5).wrap(false);
        e.addField(QStringLiteral("BAIRRO"), 2, 15.5, 60, 4.5).size(8.5);
        // Starts at w - 32 and is 30 wide, so it ends 2 mm before the label's edge, the same inset
        // as on the left.
        e.addField(QStringLiteral("CEP"), w - 32, 15.5, 30, 4.5).size(8.5).right();
        e.addField(QStringLiteral("CIDADE + ' - ' + UF"), 2, 20, w - 4, 4.5).size(8.5).center();
    }
}

// Status 1 takes active clients, 2 cancelled ones and any other value both; a client code narrows
// this further. Saida 1 prints labels and any other value letters, from the same rows.
void TfrmReportClienteMalaDireta::GeraRelatorio(int Status, int Saida, const QString &CodCliente)
{
    // Conditions are collected first and joined at the end, so "where" appears only when there is
    // at least one.
    QStringList onde;
    QVariantMap p;
    if (Status == 1)
        onde << QStringLiteral("CANCELADO = 'N'");
    else if (Status == 2)
        onde << QStringLiteral("CANCELADO = 'S'");
    if (!CodCliente.trimmed().isEmpty()) {
        onde << QStringLiteral("CODIGO = :CODIGO");
        p.insert(QStringLiteral("CODIGO"), CodCliente.trimmed().toInt());
    }
    // EMPRESA is not read because neither mailing layout has a company header. A new field in the
    // letter or the label must be added to this column list.
    const QString sql = QStringLiteral("select NOM_CLI, ENDERECO, BAIRRO, NUMERO, COMPLEMENTO, CIDADE, UF, CEP from CLIENTES")
                        + (onde.isEmpty() ? QString() : QStringLiteral(" where ") + onde.join(QStringLiteral(" and ")))
                        + QStringLiteral(" order by NOM_CLI");
    if (AbreRelatorio(sql, p) == 0)
        return;
    Visualiza(Saida == 1 ? qckrpEtiqueta : qckrpCarta);
}
