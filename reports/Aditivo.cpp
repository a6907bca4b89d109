/*
 * Builds and previews the additive term of one bordero. Imprime calls Monta, which loads the
 * template, queries the header row, and from that row and the caller's amounts derives the texts
 * set as report variables. The dataset name, its field names and the five parameter names tie the
 * query, the layout and Monta together, so a rename must be made in all of them and in the
 * template file. A bordero without a header row yields a report with an empty dataset, which
 * Imprime does not preview.
 */
#include "reports/Aditivo.h"

#include "kernel/Locale.h"
#include "kernel/Paths.h"
#include "core/untDados.h"
#include "reports/RegistraTelasDocumentos.h"

namespace Aditivo {

namespace {
const QString Conjunto = QStringLiteral("rvdtstConexao");
const QString MascaraParametro = QStringLiteral("##,###,##0.00");

Currency Dinheiro(const rpt::DataSet &ds, const QString &campo)
{
    return ds.isEmpty() ? Currency() : Currency::fromDouble(ds.value(0, campo).toDouble());
}
} // namespace

QString Arquivo()
{
    return Paths::homeFile(QStringLiteral("Aditivo.rav"));
}

QString SqlCabecalho()
{
    // EMPRESA has no join condition, so each of its rows would repeat the header; the single row
    // relies on that table holding one company. The client join is an inner one: a bordero whose
    // client is not found returns nothing. DESPESA is the whole difference between the total and
    // the amount paid.
    return QStringLiteral(
        "Select B.NUM_BORDERO, B.DATA_BORDERO, B.TOTAL_BORDERO, B.PAGO_BORDERO, "
        "(B.TOTAL_BORDERO - B.PAGO_BORDERO) AS DESPESA, B.DESPESA_BANCARIA, B.OUTRA_DESPESA, "
        "B.TAXA_ABERTURA, C.NOM_CLI, E.RAZAO, E.CNPJ, E.CIDADE AS CIDEMP, C.CONTRATO, C.DATA_CAD "
        "from BORDERO B, CLIENTES C, EMPRESA E "
        "where B.COD_CLIENTE = C.CODIGO and B.NUM_BORDERO = :NUM_BORDERO");
}

double CalculaFator(Currency Total, Currency Pago, Currency DespesaBancaria, Currency OutraDespesa,
                    Currency TaxaAbertura, double IOF, double Despesas)
{
    // With a total of 10000, 9000 paid, IOF 41, charges 250, bank fees 10, other charges 20 and an
    // opening fee of 50, the factor is 629. Nothing limits the result at zero, so deductions above
    // the difference give a negative factor.
    const long double fator = Total.toLongDouble() - Pago.toLongDouble() - static_cast<long double>(IOF)
                              - static_cast<long double>(Despesas) - DespesaBancaria.toLongDouble()
                              - OutraDespesa.toLongDouble() - TaxaAbertura.toLongDouble();
    return double(fator);
}

double CalculaFator(const rpt::DataSet &Cabecalho, double IOF, double Despesas)
{
    // On an empty dataset all five amounts are zero and the result is minus the IOF and the
    // charges: 41 and 250 give -291. Monta avoids this by calculating only when there is a row.
    return CalculaFator(Dinheiro(Cabecalho, QStringLiteral("TOTAL_BORDERO")),
                        Dinheiro(Cabecalho, QStringLiteral("PAGO_BORDERO")),
                        Dinheiro(Cabecalho, QStringLiteral("DESPESA_BANCARIA")),
                        Dinheiro(Cabecalho, QStringLiteral("OUTRA_DESPESA")),
                        Dinheiro(Cabecalho, QStringLiteral("TAXA_ABERTURA")), IOF, Despesas);
}

Parametros MontaParametros(const rpt::DataSet &Cabecalho, double IOF, double Despesas, double CPMF)
{
    Parametros p;
    // The factor is calculated from the unformatted amounts and rounded only in its text. CPMF is
    // passed on for display alone and takes no part in the factor; ADVALOREM receives the charges
    // whole.
    p.IOF = Locale::FormatFloat(MascaraParametro, IOF);
    p.CPMF = Locale::FormatFloat(MascaraParametro, CPMF);
    p.FATOR = Locale::FormatFloat(MascaraParametro, CalculaFator(Cabecalho, IOF, Despesas));
    p.ADVALOREM = Locale::FormatFloat(MascaraParametro, Despesas);
    p.TAXAABERTURA = Locale::FormatFloat(MascaraParametro, Dinheiro(Cabecalho, QStringLiteral("TAXA_ABERTURA")).toDouble());
    return p;
}

// Describes the term as one block over the header dataset, with four detail bands in printing
// order: title, text, table of amounts and signatures. Coordinates inside a band start at its own
// top left.
rpt::ReportDef LayoutPadrao()
{
    rpt::ReportDef d;
    d.name = QStringLiteral("Aditivo");
    d.caption = QStringLiteral("Termo Aditivo");
    d.page.margins(15, 15, 15, 15);
    // These fields are the columns of SqlCabecalho, under the same names and aliases; a column
    // added to one belongs in the other too.
    d.datasets << rpt::DatasetDecl{Conjunto,
                                   {QStringLiteral("NUM_BORDERO"), QStringLiteral("DATA_BORDERO"),
                                    QStringLiteral("TOTAL_BORDERO"), QStringLiteral("PAGO_BORDERO"),
                                    QStringLiteral("DESPESA"), QStringLiteral("DESPESA_BANCARIA"),
                                    QStringLiteral("OUTRA_DESPESA"), QStringLiteral("TAXA_ABERTURA"),
                                    QStringLiteral("NOM_CLI"), QStringLiteral("RAZAO"), QStringLiteral("CNPJ"),
                                    QStringLiteral("CIDEMP"), QStringLiteral("CONTRATO"), QStringLiteral("DATA_CAD")}};
    // The default text is what a parameter holds when Monta sets no variable, as happens for an
    // empty header.
    for (const char *nome : {"IOF", "CPMF", "FATOR", "ADVALOREM", "TAXAABERTURA"})
        d.parameters << rpt::Parameter{QLatin1String(nome), QStringLiteral("0,00")};
    const double w = d.page.printableWidth();

    rpt::Block &b = d.addBlock(QStringLiteral("Aditivo"), Conjunto);
    rpt::Band &titulo = b.addDetail(QStringLiteral("Titulo"), 34);
    titulo.addText(QStringLiteral("TERMO ADITIVO AO CONTRATO DE FOMENTO MERCANTIL"), 0, 0, w, 7).bold().size(13).center();
    // The registration date is optional: when DATA_CAD is null the expression drops the comma and
    // the "de" along with it, leaving only the contract number.
    titulo.addMemo(QStringLiteral("Contrato nº [CONTRATO][IIF(ISNULL(DATA_CAD), '', ', de ' + DATETOSTR(DATA_CAD))]"), 0, 9, w, 5).center();
    titulo.addMemo(QStringLiteral("Bordero nº [NUM_BORDERO], de [DATA_BORDERO]"), 0, 14, w, 5).center();
    titulo.addMemo(QStringLiteral("CONTRATANTE : [NOM_CLI]"), 0, 22, w, 5);
    titulo.addMemo(QStringLiteral("CONTRATADA : [RAZAO] - CNPJ : [CNPJ]"), 0, 27, w, 5);

    rpt::Band &texto = b.addDetail(QStringLiteral("Texto"), 14).grows();
    texto.addMemo(QStringLiteral(
                      "Pelo presente termo, as partes acima qualificadas aditam o contrato de fomento mercantil "
                      "nº [CONTRATO] para nele incluir a compra, à vista, dos títulos de crédito relacionados no "
                      "bordero nº [NUM_BORDERO], pelo preço e nas condições abaixo discriminados, ratificadas "
                      "as demais cláusulas do contrato."),
                  0, 2, w, 10)
        .wrap();

    rpt::Band &valores = b.addDetail(QStringLiteral("Valores"), 66);
    // One row of the table of amounts. The parametro flag decides how valor is read: as a memo
    // with brackets, since parameters arrive already formatted, or as a plain field name, whose
    // number still needs a mask.
    struct Linha {
        const char *rotulo;
        QString valor;     // a field (masked) or a memo of a parameter
        bool parametro;
        bool destaque;
    };
    // The deductions add up to DESPESA, with CPMF left out because the charges already hold it.
    // With the amounts of the CalculaFator example, 629 + 250 + 41 + 50 + 10 + 20 gives 1000,
    // which is 10000 less 9000.
    const QList<Linha> linhas = {
        {"Valor de face dos títulos", QStringLiteral("TOTAL_BORDERO"), false, true},
        {"Fator de compra", QStringLiteral("[FATOR]"), true, false},
        {"Encargos (ad valorem, CPMF e ISS)", QStringLiteral("[ADVALOREM]"), true, false},
        {"IOF", QStringLiteral("[IOF]"), true, false},
        {"CPMF (incluída nos encargos)", QStringLiteral("[CPMF]"), true, false},
        {"Tarifa de abertura de crédito", QStringLiteral("[TAXAABERTURA]"), true, false},
        {"Despesas bancárias", QStringLiteral("DESPESA_BANCARIA"), false, false},
        {"Outras despesas", QStringLiteral("OUTRA_DESPESA"), false, false},
        {"Total das deduções", QStringLiteral("DESPESA"), false, false},
        {"Valor líquido pago", QStringLiteral("PAGO_BORDERO"), false, true},
    };
    // Ten rows of height 6 starting at 2 end at 62, inside the band's 66. An eleventh would end at
    // 68, so the band must be made taller with it.
    const double xTabela = 25, wRotulo = 90, wValor = 40, alt = 6;
    double y = 2;
    for (const Linha &l : linhas) {
        valores.addBox(xTabela, y, wRotulo, alt);
        valores.addBox(xTabela + wRotulo, y, wValor, alt);
        // The text is inset by 1.5 on both sides of its box, hence the width less 3.
        valores.addText(QString::fromUtf8(l.rotulo), xTabela + 1.5, y, wRotulo - 3, alt).middle().bold(l.destaque);
        rpt::Element &v = l.parametro
                              ? valores.addMemo(l.valor, xTabela + wRotulo + 1.5, y, wValor - 3, alt)
                              : valores.addField(l.valor, xTabela + wRotulo + 1.5, y, wValor - 3, alt, QStringLiteral("#,0.00"));
        v.right().middle().bold(l.destaque);
        y += alt;
    }

    rpt::Band &assina = b.addDetail(QStringLiteral("Assinaturas"), 70);
    assina.addMemo(QStringLiteral("[CIDEMP], [DATA_BORDERO]"), 0, 4, w, 5).right();
    // The signature lines are 85 wide and set against the left and right edges, so they stay apart
    // only while the printable width is above 170.
    assina.addLine(0, 30, 85, 0);
    assina.addLine(w - 85, 30, 85, 0);
    assina.addText(QStringLiteral("CONTRATANTE"), 0, 31, 85, 4.5).center().bold();
    assina.addField(QStringLiteral("NOM_CLI"), 0, 35.5, 85, 4.5).center().size(9);
    assina.addText(QStringLiteral("CONTRATADA"), w - 85, 31, 85, 4.5).center().bold();
    assina.addField(QStringLiteral("RAZAO"), w - 85, 35.5, 85, 4.5).center().size(9);
    assina.addText(QStringLiteral("Testemunhas :"), 0, 46, 40, 4.5);
    assina.addLine(0, 62, 85, 0);
    assina.addLine(w - 85, 62, 85, 0);
    assina.addText(QStringLiteral("Nome / CPF"), 0, 63, 85, 4).center().size(8);
    assina.addText(QStringLiteral("Nome / CPF"), w - 85, 63, 85, 4).center().size(8);
    return d;
}

rpt::Report Monta(const QString &NumBordero, double IOF, double Despesas, double ISS, double CPMF)
{
    (void)ISS;   // held by the charges (Despesas); the term shows no ISS of its own
    rpt::Report r(Documentos::CarregaModelo(Arquivo(), LayoutPadrao()));
    const QVariant numero = Documentos::NumeroInteiro(NumBordero);
    rpt::DataSet cabecalho;
    // A number that does not convert skips the query and leaves the dataset empty, the same
    // outcome as a bordero that is not found.
    if (numero.isValid())
        cabecalho = rpt::DataSet::fromQuery(Dados->Conexao, SqlCabecalho(), {{QStringLiteral("NUM_BORDERO"), numero}});
    // Set even when empty, because Imprime reads this dataset back to decide whether there is
    // anything to show.
    r.setData(Conjunto, cabecalho);
    if (!cabecalho.isEmpty()) {
        const Parametros p = MontaParametros(cabecalho, IOF, Despesas, CPMF);
        r.setVariable(QStringLiteral("IOF"), p.IOF);
        r.setVariable(QStringLiteral("CPMF"), p.CPMF);
        r.setVariable(QStringLiteral("FATOR"), p.FATOR);
        r.setVariable(QStringLiteral("ADVALOREM"), p.ADVALOREM);
        r.setVariable(QStringLiteral("TAXAABERTURA"), p.TAXAABERTURA);
    }
    return r;
}

bool Imprime(const QString &NumBordero, double IOF, double Despesas, double ISS, double CPMF)
{
    const rpt::Report r = Monta(NumBordero, IOF, Despesas, ISS, CPMF);
    // Stops before the preview when there is no header row; otherwise the result is that of the
    // preview itself.
    if (r.data(Conjunto)->isEmpty())
        return false;
    return r.preview();
}

} // namespace Aditivo
