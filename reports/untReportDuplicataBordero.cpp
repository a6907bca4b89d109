/*
 * Prints a promissory note for each title of a bordero, or opens the note's template for editing
 * over the same data. LeTitulos reads the titles with their client and company, MontaNotas turns
 * each row into one note with its amount in figures and words, its due date in parts and the two
 * guarantors, and the template draws the result. Both entry points keep the notes in frxDBDataset1
 * and bind them under the name in Conjunto. The fields of CamposNota are what a template may refer
 * to, so a change there has to be matched in MontaNotas, LayoutPadrao and the template file.
 */
#include "reports/untReportDuplicataBordero.h"

#include "core/Extenso.h"
#include "kernel/Currency.h"
#include "kernel/Paths.h"
#include "core/untBiblioteca.h"
#include "core/untDados.h"
#include "platform/report/TemplateEditor.h"
#include "reports/RegistraTelasDocumentos.h"

#include <QDate>
#include <QWidget>

TfrmReportDuplicataBordero *frmReportDuplicataBordero = nullptr;

namespace {
// The template binds to its data by this name, which LayoutPadrao declares.
const QString Conjunto = QStringLiteral("frxDBDataset1");

QString Texto(const rpt::DataSet &ds, int r, const char *campo)
{
    return ds.value(r, QLatin1String(campo)).toString();
}
} // namespace

TfrmReportDuplicataBordero::TfrmReportDuplicataBordero(QObject *owner) : TfrmReport(owner)
{
    setObjectName(QStringLiteral("frmReportDuplicataBordero"));
}

// EMPRESA has no join condition, so the notes rely on that table holding a single row: with two
// rows each title would come twice, and the total that MontaNotas takes from the row count would
// double. The order by item sets the order of the notes.
QString TfrmReportDuplicataBordero::SqlTitulos()
{
    return QStringLiteral(
        "Select B.NUM_BORDERO, B.DATA_BORDERO, B.TOTAL_BORDERO, I.DATA_VENCIMENTO, I.VALOR_LIQUIDO, "
        "I.ITEM_BORDERO, C.NOM_CLI, C.ENDERECO, C.NUMERO, C.COMPLEMENTO, C.BAIRRO, I.NUM_DOCUMENTO, "
        "C.CIDADE, C.UF, C.CGCCPF, E.RAZAO, E.CIDADE AS CIDADE_EMP,  E.ESTADO, B.TIPO, I.VALOR_CHEQUE, "
        "EXTRACT(MONTH FROM I.DATA_VENCIMENTO) AS MES, EXTRACT(YEAR FROM I.DATA_VENCIMENTO) AS ANO, "
        "EXTRACT(DAY FROM I.DATA_VENCIMENTO) AS DIA, E.CNPJ "
        "from BORDERO B, ITEM_BORDERO I, CLIENTES C, EMPRESA E "
        "where B.Cod_cliente = C.Codigo and B.NUM_BORDERO = I.NUM_BORDERO AND B.NUM_BORDERO = :NUM_BORDERO "
        "order by I.ITEM_BORDERO");
}

// Looked up through Paths::homeFile, whereas the contract's cover goes through Paths::currentFile.
QString TfrmReportDuplicataBordero::ArquivoModelo()
{
    return Paths::homeFile(QStringLiteral("NotaPromissoria.fr3"));
}

const QStringList &TfrmReportDuplicataBordero::CamposNota()
{
    static const QStringList campos = {
        QStringLiteral("NUM_BORDERO"),  QStringLiteral("DATA_BORDERO"), QStringLiteral("DATA_VENCIMENTO"),
        QStringLiteral("VALOR_LIQUIDO"), QStringLiteral("EXTENSO"),     QStringLiteral("DIA"),
        QStringLiteral("MES"),          QStringLiteral("ANO"),          QStringLiteral("DIA_EXTENSO"),
        QStringLiteral("NUM_DOCUMENTO"), QStringLiteral("NOM_CLI"),     QStringLiteral("ENDERECO"),
        QStringLiteral("NUMERO"),       QStringLiteral("COMPLEMENTO"),  QStringLiteral("BAIRRO"),
        QStringLiteral("CIDADE"),       QStringLiteral("UF"),           QStringLiteral("CGCCPF"),
        QStringLiteral("RAZAO"),        QStringLiteral("CIDADE_1"),     QStringLiteral("ESTADO"),
        QStringLiteral("CNPJ"),         QStringLiteral("AVALISTA1"),    QStringLiteral("AVALISTA2"),
        QStringLiteral("DOCAVALISTA1"), QStringLiteral("DOCAVALISTA2"), QStringLiteral("TOTAL_BORDERO"),
    };
    return campos;
}

// Gives one note per row of `Titulos`, in the same order, with the same guarantors repeated on
// each. Without titles the result has its columns but no rows.
rpt::DataSet TfrmReportDuplicataBordero::MontaNotas(const rpt::DataSet &Titulos, const QString &Avalista1,
                                                    const QString &DocAvalista1, const QString &Avalista2,
                                                    const QString &DocAvalista2)
{
    rpt::DataSet notas(CamposNota());
    const int quantidade = Titulos.rowCount();
    notas.reserve(quantidade);
    for (int r = 0; r < quantidade; ++r) {
        // Type "B", compared exactly, changes two things: the note is for VALOR_CHEQUE instead of
        // VALOR_LIQUIDO, and its document number is the item over the number of titles instead of
        // the title's own number.
        const bool factoring = Texto(Titulos, r, "TIPO") == QLatin1String("B");
        const QString item = Texto(Titulos, r, "ITEM_BORDERO");
        // This one value feeds both the figures and the words, so the two cannot disagree on the
        // printed note.
        const double valor = ToCurrency(Titulos.value(r, factoring ? QStringLiteral("VALOR_CHEQUE")
                                                                   : QStringLiteral("VALOR_LIQUIDO"))
                                            .toDouble());
        const QDate vencimento = Titulos.value(r, QStringLiteral("DATA_VENCIMENTO")).toDate();
        QVariantMap n;
        // Bordero 120 with item 2 gives "120/2", so each note of a bordero has its own number.
        n.insert(QStringLiteral("NUM_BORDERO"), Texto(Titulos, r, "NUM_BORDERO") + QLatin1Char('/') + item);
        n.insert(QStringLiteral("DATA_BORDERO"), Titulos.value(r, QStringLiteral("DATA_BORDERO")));
        n.insert(QStringLiteral("DATA_VENCIMENTO"), Titulos.value(r, QStringLiteral("DATA_VENCIMENTO")));
        // Holds the amount chosen above, which for type "B" is the cheque value in spite of the
        // field's name.
        n.insert(QStringLiteral("VALOR_LIQUIDO"), valor);
        n.insert(QStringLiteral("EXTENSO"), ValorExtenso(valor));
        // A title without a due date gets a note without one rather than no notes at all.
        if (vencimento.isValid()) {
            n.insert(QStringLiteral("DIA"), ZeroEsquerda(QString::number(vencimento.day()), 2));
            // The query also returns a MES, as a number, along with DIA and ANO; those columns are
            // not read, and the note's parts come from the due date itself.
            n.insert(QStringLiteral("MES"), NomeMes(vencimento.month()));
            n.insert(QStringLiteral("ANO"), QString::number(vencimento.year()));
            n.insert(QStringLiteral("DIA_EXTENSO"), DataPorExtenso(vencimento));
        }
        // For type "B" the second of three titles gets "2/3". The total is the number of rows
        // handed in, so `Titulos` has to hold the whole bordero and not a selection.
        n.insert(QStringLiteral("NUM_DOCUMENTO"), factoring ? item + QLatin1Char('/') + QString::number(quantidade)
                                                            : Texto(Titulos, r, "NUM_DOCUMENTO"));
        for (const char *campo : {"NOM_CLI", "ENDERECO", "NUMERO", "COMPLEMENTO", "BAIRRO", "CIDADE", "UF",
                                  "CGCCPF", "RAZAO", "ESTADO", "CNPJ"})
            n.insert(QLatin1String(campo), Texto(Titulos, r, campo));
        // The company's city gets a name of its own because CIDADE already holds the client's.
        n.insert(QStringLiteral("CIDADE_1"), Texto(Titulos, r, "CIDADE_EMP"));
        n.insert(QStringLiteral("AVALISTA1"), Avalista1);
        n.insert(QStringLiteral("AVALISTA2"), Avalista2);
        n.insert(QStringLiteral("DOCAVALISTA1"), DocAvalista1);
        n.insert(QStringLiteral("DOCAVALISTA2"), DocAvalista2);
        notas.addRow(n);
    }
    return notas;
}

rpt::ReportDef TfrmReportDuplicataBordero::LayoutPadrao()
{
    rpt::ReportDef d;
    d.name = QStringLiteral("NotaPromissoria");
    d.caption = QStringLiteral("Nota Promissória");
    d.page.margins(10, 10, 10, 10);
    d.datasets << rpt::DatasetDecl{Conjunto, CamposNota()};
    const double w = d.page.printableWidth();   // 190

    // One note per title, three to a page. The note's texts have room for the longest amounts
    // and names the columns can hold; the band still grows should a text need more.
    rpt::Block &b = d.addBlock(QStringLiteral("Notas"), Conjunto);
    // On A4 the margins leave 277 of the 297 height, and three bands of 92 take 276, so there is
    // just 1 to spare: a slightly higher band would leave two notes to a page. The frame is 86
    // high, which leaves 6 between notes.
    rpt::Band &n = b.addDetail(QStringLiteral("Nota"), 92).grows();
    n.addBox(0, 0, w, 86, rpt::AllSides).frameWidth = 0.5;
    n.addText(QStringLiteral("NOTA PROMISSÓRIA"), 4, 3, 82, 8).bold().size(16);
    n.addMemo(QStringLiteral("Nº [NUM_BORDERO]"), 88, 3.5, 44, 6).bold().size(12);
    n.addMemo(QStringLiteral("Vencimento : [DATA_VENCIMENTO]"), 132, 3.5, 54, 5).bold().right();
    n.addMemo(QStringLiteral("Vence em [DIA] de [MES] de [ANO]"), 4, 12.5, 82, 5);
    n.addMemo(QStringLiteral("Documento : [NUM_DOCUMENTO]"), 88, 12.5, 44, 5).size(9);
    // Shaded area for the amount, from 132 to 186; the field over it is inset by 1.5 on both
    // sides.
    n.addBox(132, 10, 54, 9).filled(QColor(0xee, 0xee, 0xee));
    // (in a size that holds R$ 99.999.999.999.999,00)
    n.addField(QStringLiteral("'R$ ' + FORMATFLOAT('#,0.00', VALOR_LIQUIDO)"), 133.5, 10, 51, 9)
        .bold()
        .size(11.5)
        .right()
        .middle();
    // Starts at 22 with a height of 27, so it ends at 49, just above the issuer's line at 51.
    n.addMemo(QStringLiteral("No [DIA_EXTENSO], pagarei(emos) por esta única via de NOTA PROMISSÓRIA a [RAZAO], "
                             "CNPJ [CNPJ], ou à sua ordem, a quantia de R$ [FORMATFLOAT('#,0.00', VALOR_LIQUIDO)] "
                             "([EXTENSO]), em moeda corrente deste país, pagável em [CIDADE_1]/[ESTADO]."),
              4, 22, w - 8, 27)
        .wrap();
    n.addMemo(QStringLiteral("Emitente : [NOM_CLI]"), 4, 51, 120, 5).bold().size(9);
    n.addMemo(QStringLiteral("CPF/CNPJ : [CGCCPF]"), 126, 51, 60, 5).size(9);
    n.addMemo(QStringLiteral("Endereço : [ENDERECO] [NUMERO] [COMPLEMENTO] - [BAIRRO] - [CIDADE]/[UF]"), 4, 56, w - 8, 8)
        .size(9)
        .wrap(false);
    n.addMemo(QStringLiteral("Emissão : [DATA_BORDERO]"), 4, 65, 80, 5).size(9);
    const double wAssina = 58;
    // Three columns of 58 with gaps of 4: they end at 62, 124 and 186, which keeps the same margin
    // of 4 inside the frame on the right as on the left.
    const double xAssina[3] = {4, 66, 128};
    for (double x : xAssina)
        n.addLine(x, 76, wAssina, 0);
    n.addMemo(QStringLiteral("Avalista : [AVALISTA1]"), xAssina[0], 76.5, wAssina, 4).size(7.5);
    n.addMemo(QStringLiteral("Doc. : [DOCAVALISTA1]"), xAssina[0], 80.5, wAssina, 4).size(7.5);
    n.addMemo(QStringLiteral("Avalista : [AVALISTA2]"), xAssina[1], 76.5, wAssina, 4).size(7.5);
    n.addMemo(QStringLiteral("Doc. : [DOCAVALISTA2]"), xAssina[1], 80.5, wAssina, 4).size(7.5);
    n.addText(QStringLiteral("Emitente"), xAssina[2], 76.5, wAssina, 4).size(7.5).center();
    n.addField(QStringLiteral("NOM_CLI"), xAssina[2], 80.5, wAssina, 4).size(7.5).center();
    return d;
}

// A number that is not valid gives an empty dataset without a query, the same result as a bordero
// without titles.
rpt::DataSet TfrmReportDuplicataBordero::LeTitulos(const QString &NumBordero)
{
    const QVariant numero = Documentos::NumeroInteiro(NumBordero);
    if (!numero.isValid())
        return {};
    sql::Channel *ch = Dados->ClienteAuxiliar;
    Abre(ch, SqlTitulos(), {{QStringLiteral("NUM_BORDERO"), numero}});
    // The rows have to be taken before the shared channel is closed on the next line.
    rpt::DataSet titulos = rpt::DataSet::fromChannel(*ch);
    ch->close();
    return titulos;
}

void TfrmReportDuplicataBordero::GeraRelatorio(QString Avalista1, QString DocAvalista1, QString TelAvalista1,
                                               QString Avalista2, QString DocAvalista2, QString TelAvalista2,
                                               QString NumBordero, QString Tipo)
{
    (void)TelAvalista1;
    (void)TelAvalista2;
    (void)Tipo;
    const rpt::DataSet titulos = LeTitulos(NumBordero);
    // Returns before either member is touched, so the notes and the report of the previous run
    // stay in place and no preview opens.
    if (titulos.isEmpty())
        return;
    frxDBDataset1 = MontaNotas(titulos, Avalista1, DocAvalista1, Avalista2, DocAvalista2);
    frxReport1 = rpt::Report(Documentos::CarregaModelo(ArquivoModelo(), LayoutPadrao()));
    // Has to come before Visualiza, since the report was just built from the template and holds no
    // rows yet.
    frxReport1.setData(Conjunto, frxDBDataset1);
    Visualiza(frxReport1);
}

void TfrmReportDuplicataBordero::EditarRelatorio(const QString &Avalista1, const QString &DocAvalista1,
                                                 const QString &Avalista2, const QString &DocAvalista2,
                                                 const QString &NumBordero, QWidget *parent)
{
    // Done first, so that the editor has a template file to open.
    Documentos::InstalaModelo(ArquivoModelo());
    // There is no check for titles here: with an unknown bordero the editor still opens, over a
    // dataset that has the fields but no rows.
    frxDBDataset1 = MontaNotas(LeTitulos(NumBordero), Avalista1, DocAvalista1, Avalista2, DocAvalista2);
    // A local copy for the callback to capture, so that it depends neither on this object nor on a
    // later run replacing frxDBDataset1.
    const rpt::DataSet notas = frxDBDataset1;
    rpt::editTemplate(ArquivoModelo(), LayoutPadrao(), [notas](rpt::Report &r) { r.setData(Conjunto, notas); },
                      parent);
}
