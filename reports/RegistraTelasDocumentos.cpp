/*
 * Enters the contract and report forms in the screen registry under their class names, and
 * provides the template and table helpers that other report code calls. A template request runs in
 * a chain: CarregaModelo calls InstalaModelo, which takes its bytes from ModeloPadrao, which reads
 * the resources compiled into the library. The table helpers share one list of Coluna: Ajusta
 * settles the widths first, then TitulosEmCaixas and LinhaEmCaixas lay out titles and cells from
 * those same widths, so both must receive the same list to line up.
 */
#include "reports/RegistraTelasDocumentos.h"
#include "reports/RegistraTelasListagens.h"

#include "core/Telas.h"
#include "core/untDados.h"
#include "platform/report/Template.h"
#include "reports/untReport.h"
#include "reports/untReportContrato.h"
#include "reports/untRelatorioBaixa.h"
#include "reports/untRelatorioFinanciamento.h"
#include "reports/untRelatorioComissaoVendedor.h"
#include "reports/untRelatorioLucratividade.h"
#include "reports/untRelatorioMovimentacao.h"
#include "reports/untRelatorioRentabilidade.h"
#include "reports/untRelatorioTituloClienteVencimento.h"
#include "reports/untRelatorioTotalizacaoCliente.h"
#include "reports/untRelatorioTotalizador.h"
#include "reports/untRelatorioVencimento.h"
#include "reports/untRelatorioVencimentoPorCliente.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

// The default templates are compiled into the static library; the registration of a resource of a
// static library has to be asked for by name.
static void IniciaRecursosDocumentos()
{
    // The initialiser of a function static runs once, however often a template is requested.
    // Q_INIT_RESOURCE cannot be used inside a namespace, so this function has to stay outside
    // Documentos.
    static const bool iniciado = [] {
        Q_INIT_RESOURCE(RegistraTelasDocumentos);
        return true;
    }();
    (void)iniciado;
}

void RegistraTelasDocumentos()
{
    // Chained here so that a single call registers the listings too. The keys below are plain
    // strings that the compiler does not check against the class names, so renaming a form means
    // changing its key by hand.
    RegistraTelasListagens();
    Telas::Registra(QStringLiteral("TfrmReportContrato"), [](QWidget *owner) {
        ExecutaModal<TfrmReportContrato>(owner, &frmReportContrato);
    });
    // Movement and due-date reports.
    Telas::Registra(QStringLiteral("TfrmRelatorioMovimentacao"), [](QWidget *owner) {
        ExecutaModal<TfrmRelatorioMovimentacao>(owner, &frmRelatorioMovimentacao);
    });
    Telas::Registra(QStringLiteral("TfrmRelatorioVencimento"), [](QWidget *owner) {
        ExecutaModal<TfrmRelatorioVencimento>(owner, &frmRelatorioVencimento);
    });
    Telas::Registra(QStringLiteral("TfrmRelatorioVencimentoPorCliente"), [](QWidget *owner) {
        ExecutaModal<TfrmRelatorioVencimentoPorCliente>(owner, &frmRelatorioVencimentoPorCliente);
    });
    Telas::Registra(QStringLiteral("TfrmRelatorioTituloClienteVencimento"), [](QWidget *owner) {
        ExecutaModal<TfrmRelatorioTituloClienteVencimento>(owner, &frmRelatorioTituloClienteVencimento);
    });
    // Settlement and profitability reports.
    Telas::Registra(QStringLiteral("TfrmRelatorioBaixa"), [](QWidget *owner) {
        ExecutaModal<TfrmRelatorioBaixa>(owner, &frmRelatorioBaixa);
    });
    Telas::Registra(QStringLiteral("TfrmRelatorioRentabilidade"), [](QWidget *owner) {
        ExecutaModal<TfrmRelatorioRentabilidade>(owner, &frmRelatorioRentabilidade);
    });
    Telas::Registra(QStringLiteral("TfrmRelatorioLucratividade"), [](QWidget *owner) {
        ExecutaModal<TfrmRelatorioLucratividade>(owner, &frmRelatorioLucratividade);
    });
    // Totals reports.
    Telas::Registra(QStringLiteral("TfrmRelatorioTotalizacaoCliente"), [](QWidget *owner) {
        ExecutaModal<TfrmRelatorioTotalizacaoCliente>(owner, &frmRelatorioTotalizacaoCliente);
    });
    Telas::Registra(QStringLiteral("TfrmRelatorioTotalizador"), [](QWidget *owner) {
        ExecutaModal<TfrmRelatorioTotalizador>(owner, &frmRelatorioTotalizador);
    });
    Telas::Registra(QStringLiteral("TfrmRelatorioFinanciamento"), [](QWidget *owner) {
        ExecutaModal<TfrmRelatorioFinanciamento>(owner, &frmRelatorioFinanciamento);
    });
    Telas::Registra(QStringLiteral("TfrmRelatorioComissaoVendedor"), [](QWidget *owner) {
        ExecutaModal<TfrmRelatorioComissaoVendedor>(owner, &frmRelatorioComissaoVendedor);
    });
}

namespace Documentos {

QByteArray ModeloPadrao(const QString &nomeArquivo)
{
    // Must come before the open below: until the resource is registered, the ":/documentos/" path
    // does not resolve.
    IniciaRecursosDocumentos();
    static const QStringList nomes = {QStringLiteral("NotaPromissoria.fr3"), QStringLiteral("contrato.fr3"),
                                      QStringLiteral("Aditivo.rav"), QStringLiteral("Historico.fr3"),
                                      QStringLiteral("Caixa.fr3"), QStringLiteral("CaixaAgrupado.fr3"),
                                      QStringLiteral("Contabil.fr3")};
    // The comparison is exact and case-sensitive; a new template needs an entry in this list as
    // well as in the resource.
    if (!nomes.contains(nomeArquivo))
        return {};
    QFile f(QStringLiteral(":/documentos/") + nomeArquivo);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

bool InstalaModelo(const QString &caminho)
{
    const QFileInfo fi(caminho);
    // An existing file is left as it is, so a template the user has edited is not overwritten by
    // the default.
    if (fi.exists())
        return true;
    const QByteArray padrao = ModeloPadrao(fi.fileName());
    if (padrao.isEmpty())
        return false;
    // QSaveFile writes to a temporary file and replaces the target only in commit(). Returning
    // early on a failed open or a short write therefore leaves no partial template behind.
    QSaveFile f(caminho);
    if (!f.open(QIODevice::WriteOnly) || f.write(padrao) != padrao.size())
        return false;
    return f.commit();
}

rpt::ReportDef CarregaModelo(const QString &caminho, const rpt::ReportDef &padrao, bool *doArquivo)
{
    // The result is not needed: loadTemplate receives `padrao` for the case where the file is
    // still missing.
    InstalaModelo(caminho);
    return rpt::loadTemplate(caminho, padrao, doArquivo);
}

QVariant NumeroInteiro(const QString &texto)
{
    bool ok = false;
    // Surrounding blanks are accepted, so " 42 " gives 42. Empty text, "12a" and values beyond the
    // int range, such as 2147483648, give the invalid QVariant.
    const int n = texto.trimmed().toInt(&ok);
    return ok ? QVariant(n) : QVariant();
}

bool ExibeIofBordero()
{
    // This reuses the shared ClienteAuxiliar dataset and closes it afterwards, so a caller must
    // not be in the middle of reading its own rows from it.
    Abre(Dados->ClienteAuxiliar, QStringLiteral("Select EXIBE_IOF_BORDERO from PARAMETROS"));
    const bool exibe = !Dados->ClienteAuxiliar->isEmpty()
                       && Dados->ClienteAuxiliar->field(QStringLiteral("EXIBE_IOF_BORDERO")).asString() == QLatin1String("S");
    Dados->ClienteAuxiliar->close();
    return exibe;
}

double LarguraTotal(const QList<Coluna> &colunas)
{
    double w = 0;
    for (const Coluna &c : colunas)
        w += c.largura;
    return w;
}

QList<Coluna> Ajusta(const QList<Coluna> &colunas, double fonte)
{
    // A cell prints its value 0.6 mm inside each side of its box.
    const double margens = 1.2;
    auto data = [](const Coluna &c) { return c.mascara.contains(QLatin1String("dd")); };
    // Only these columns can give up room. A column without a mask that is not left-aligned
    // neither grows nor shrinks.
    auto texto = [](const Coluna &c) { return c.mascara.isEmpty() && c.alinhamento == rpt::Align::Left; };
    QList<Coluna> out = colunas;
    double excesso = 0;
    for (Coluna &c : out) {
        if (c.mascara.isEmpty())
            continue;
        // Columns only widen here; one already wide enough keeps its width, and the growth is
        // added up in `excesso`.
        const double w = (data(c) ? PadraoRelatorio::LarguraData(fonte) : PadraoRelatorio::LarguraValor(c.mascara, fonte)) + margens;
        if (w > c.largura) {
            excesso += w - c.largura;
            c.largura = w;
        }
    }
    auto piso = [&](const Coluna &c) {
        // The floor is the bold title plus margins, at least 8 mm. The qMin keeps a column that is
        // already narrower from counting as negative room.
        return qMin(c.largura, qMax(8.0, PadraoRelatorio::LarguraTexto(c.titulo, fonte, true) + margens));
    };
    // Those that break into lines give first, then the others.
    for (const bool quebra : {true, false}) {
        double sobra = 0;
        for (const Coluna &c : out)
            if (texto(c) && c.quebra == quebra)
                sobra += c.largura - piso(c);
        if (excesso <= 0 || sobra <= 0)
            continue;
        // Each column gives the same share of its own spare room. With an excess of 6 and one
        // column of 50 whose floor is 20, the room is 30, the share 0.2 and the column ends at 44.
        // With an excess of 40 the share stops at 1, the column ends at 20, and the remaining 10
        // goes to the second pass.
        const double parte = qMin(1.0, excesso / sobra);
        for (Coluna &c : out)
            if (texto(c) && c.quebra == quebra)
                c.largura -= (c.largura - piso(c)) * parte;
        excesso -= sobra * parte;
    }
    return out;
}

rpt::Band &TitulosEmCaixas(rpt::Bands &bandas, const QString &nome, const QList<Coluna> &colunas,
                           double fonte, double altura)
{
    rpt::Band b;
    b.name = nome;
    b.height = altura;
    double x = 0;
    for (const Coluna &c : colunas) {
        b.addBox(x, 0, c.largura, altura);
        b.addText(c.titulo, x + 0.6, 0, c.largura - 1.2, altura).bold().size(fonte).middle().aligned(c.alinhamento);
        x += c.largura;
    }
    // The list stores a copy, so the reference returned is to that copy and not to the local band.
    bandas.push_back(b);
    return bandas.back();
}

rpt::Band &LinhaEmCaixas(rpt::Block &bloco, const QString &nome, const QList<Coluna> &colunas,
                         double fonte, double altura)
{
    // The band grows and its boxes stretch, so that when a wrapped cell needs more lines the
    // borders of its neighbours follow the row height.
    rpt::Band &b = bloco.addDetail(nome, altura);
    b.grows();
    double x = 0;
    for (const Coluna &c : colunas) {
        b.addBox(x, 0, c.largura, altura).stretch();
        rpt::Element &e = b.addField(c.expressao, x + 0.6, 0.5, c.largura - 1.2, altura - 1, c.mascara)
                              .size(fonte)
                              .aligned(c.alinhamento);
        if (c.quebra)
            e.wrap();
        x += c.largura;
    }
    return b;
}

} // namespace Documentos
