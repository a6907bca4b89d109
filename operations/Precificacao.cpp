/*
 * Prices the documents of a bordero: from face value, dates and rates it works out the days
 * charged, the discount, the taxes and the net value. The core CalculaValorLiquido does no
 * database access of its own; parameters, client percentage and holiday calendar are handed to it,
 * and the other overloads fetch or assemble them first. Results stay unrounded until
 * ValoresCheque, ValoresBoleto or RecalculaItens turns them into stored amounts. The remaining
 * functions derive compensation dates, bank fees, the TAC and instalment values. Loaded parameters
 * and the CacheParametros are separate arguments, so both must be passed on together.
 */
#include "operations/Precificacao.h"

#include "kernel/Rounding.h"
#include "kernel/ArredondamentoCaixa.h"
#include "platform/sql/Sql.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <stdexcept>

namespace {

// Field readers with the dataset's conventions: null reads as 0 or "".
int comoInteiro(const QVariant &v)
{
    if (v.isNull() || !v.isValid())
        return 0;
    // A float is rounded to the nearest whole number, so 2.9999 reads as 3.
    if (v.typeId() == QMetaType::Double)
        return static_cast<int>(std::lround(v.toDouble()));
    return v.toInt();
}

double comoFloat(const QVariant &v)
{
    return (v.isNull() || !v.isValid()) ? 0.0 : v.toDouble();
}

Currency comoMoeda(const QVariant &v)
{
    return Currency::fromDouble(comoFloat(v));
}

QString comoTexto(const QVariant &v)
{
    // Trimmed so that padded column text still equals the "S" and "N" it is compared with.
    return (v.isNull() || !v.isValid()) ? QString() : v.toString().trimmed();
}

void exigeData(const QDate &d, const char *nome)
{
    // Stops an empty date before it enters day arithmetic; nome tells the user which date it was.
    if (!d.isValid())
        throw std::invalid_argument(std::string("Data inválida: ") + nome);
}

// A value compared with a float limit of PARAMETROS: both are taken at four decimals, so that a
// face value typed equal to the limit is equal to it whatever binary noise the float carries.
// Every document compares with the same few limits: the last conversions are kept, keyed by
// the limit's bits.
Currency limiteMoeda(double limite)
{
    struct Convertido {
        uint64_t bits;
        Currency valor;
    };
    // Four slots per thread, so no lock is needed. They fill in turn and the fifth distinct limit
    // overwrites the first.
    static thread_local Convertido ultimos[4] = {};
    static thread_local int quantos = 0, proximo = 0;
    uint64_t bits;
    // The bits are copied out so that the search is an exact integer comparison, with no tolerance
    // between nearby limits.
    std::memcpy(&bits, &limite, sizeof bits);
    for (int i = 0; i < quantos; ++i)
        if (ultimos[i].bits == bits)
            return ultimos[i].valor;
    const Currency c = Currency::fromDouble(limite);
    ultimos[proximo] = {bits, c};
    proximo = (proximo + 1) % 4;
    // Until the four slots are filled only the used ones are searched; otherwise an empty slot,
    // whose bits are zero, would answer for a limit of 0.0.
    quantos = std::min(quantos + 1, 4);
    return c;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Parameters

CacheParametros CacheParametros::De(const ParametrosPrecificacao &p)
{
    CacheParametros c;
    c.DIA_ADICIONAL = p.DIA_ADICIONAL;
    c.TAXA_BOLETO = p.TAXA_BOLETO;
    c.TAXA_CHEQUE = p.TAXA_CHEQUE;
    c.CREDITO_POR_CPF = p.CREDITO_POR_CPF;
    c.CREDITO_POR_DOC = p.CREDITO_POR_DOC;
    c.LIMITE_PRAZO = p.LIMITE_PRAZO;
    c.POR_EMPRESA = p.POR_EMPRESA;
    c.MUDA_DIA_UTIL = p.MUDA_DIA_UTIL;
    c.TERMO_SIMPLES = p.TERMO_SIMPLES;
    c.BANCO_AUTOMATICO = p.BANCO_AUTOMATICO;
    c.CALCULO_VENCIMENTO = p.CALCULO_VENCIMENTO;
    // Anything but "S", an empty text included, gives false. The discount in CalculaValorLiquido
    // follows the document's own Composto, not this flag.
    c.Composto = (p.COMPOSTO_FACTORING == QLatin1String("S"));
    return c;
}

ParametrosPrecificacao CarregaParametros(sql::Database &db)
{
    sql::Statement st(db, QStringLiteral("Select * from PARAMETROS"));
    st.execute();
    // Only the first row is used. An empty table is an error, since pricing with zeros everywhere
    // would look like a valid result.
    if (!st.fetch())
        throw std::runtime_error("A tabela PARAMETROS não tem registro.");
    ParametrosPrecificacao p = LeParametros(st);
    st.close();
    return p;
}

ParametrosPrecificacao LeParametros(const sql::Statement &st)
{
    // Reads the row the statement stands on, so the caller must have fetched one and must not
    // close the statement before this returns.
    auto col = [&st](const char *nome) { return st.value(QString::fromLatin1(nome)); };
    ParametrosPrecificacao p;
    p.CALCULO_VENCIMENTO = comoTexto(col("CALCULO_VENCIMENTO"));
    p.DIA_MINIMO = comoInteiro(col("DIA_MINIMO"));
    p.IOF_COBRAR = comoMoeda(col("IOF_COBRAR"));
    p.CPMF_COBRAR = comoMoeda(col("CPMF_COBRAR"));
    p.ISS_COBRAR = comoMoeda(col("ISS_COBRAR"));
    p.VALOR_DOC_FORA = comoMoeda(col("VALOR_DOC_FORA"));
    p.VALOR_DOC_DENTRO = comoMoeda(col("VALOR_DOC_DENTRO"));
    p.DIAS_DOC_FORA = comoInteiro(col("DIAS_DOC_FORA"));
    p.DIAS_DOC_FORA_MAIOR = comoInteiro(col("DIAS_DOC_FORA_MAIOR"));
    p.DIAS_DOC_DENTRO = comoInteiro(col("DIAS_DOC_DENTRO"));
    p.DIAS_DOC_DENTRO_MAIOR = comoInteiro(col("DIAS_DOC_DENTRO_MAIOR"));
    p.DIAS_BOLETO = comoInteiro(col("DIAS_BOLETO"));
    p.DIA_PROMOCAO = comoInteiro(col("DIA_PROMOCAO"));
    p.DIAFIM_PROMOCAO = comoInteiro(col("DIAFIM_PROMOCAO"));
    // The value limits stay as floats and are converted in limiteMoeda at the moment of
    // comparison.
    p.VALOR_PROMOCAO = comoFloat(col("VALOR_PROMOCAO"));
    p.TAXA_PROMOCAO = comoFloat(col("TAXA_PROMOCAO"));
    p.VALOR_INFERIOR = comoFloat(col("VALOR_INFERIOR"));
    p.TAXA_INFERIOR = comoFloat(col("TAXA_INFERIOR"));
    p.VALOR_SUPERIOR = comoFloat(col("VALOR_SUPERIOR"));
    p.TAXA_SUPERIOR = comoFloat(col("TAXA_SUPERIOR"));
    p.DIAS_ADVALOREM = comoInteiro(col("DIAS_ADVALOREM"));
    p.DIA_ADICIONAL = comoInteiro(col("DIA_ADICIONAL"));
    p.TAXA_BOLETO = comoMoeda(col("TAXA_BOLETO"));
    p.TAXA_CHEQUE = comoMoeda(col("TAXA_CHEQUE"));
    p.CREDITO_POR_CPF = comoMoeda(col("CREDITO_POR_CPF"));
    p.CREDITO_POR_DOC = comoMoeda(col("CREDITO_POR_DOC"));
    p.LIMITE_PRAZO = comoInteiro(col("LIMITE_PRAZO"));
    p.POR_EMPRESA = comoTexto(col("POR_EMPRESA"));
    p.MUDA_DIA_UTIL = comoTexto(col("MUDA_DIA_UTIL"));
    p.TERMO_SIMPLES = comoTexto(col("TERMO_SIMPLES"));
    p.BANCO_AUTOMATICO = comoTexto(col("BANCO_AUTOMATICO"));
    // Added at start when missing: a database that still lacks it starts borderos "Simples".
    if (st.columnIndex(QStringLiteral("COMPOSTO_FACTORING")) >= 0)
        p.COMPOSTO_FACTORING = comoTexto(col("COMPOSTO_FACTORING"));
    p.TAC_COBRAR = comoFloat(col("TAC_COBRAR"));
    return p;
}

Currency CarregaAdValoremCliente(sql::Database &db, const QString &codigoCliente)
{
    bool ok = false;
    // The code arrives as text. One that is not a whole number is refused here, so it never
    // reaches the query as client 0.
    const int codigo = codigoCliente.trimmed().toInt(&ok);
    if (!ok)
        throw std::runtime_error("Código de cliente inválido.");
    sql::Statement st(db, QStringLiteral("Select AD_VALOREM from CLIENTES where CODIGO = :P1"));
    st.bind(QStringLiteral("P1"), codigo);
    if (!st.executeOne())
        throw std::runtime_error("Cliente não encontrado.");
    // A null percentage reads as 0, which CalculaValorLiquido treats as no ad valorem.
    return comoMoeda(st.value(0));
}

std::optional<Currency> CarregaFator(sql::Database &db, int parcela)
{
    sql::Statement st(db, QStringLiteral("Select * from TABELA_FATOR where PARCELA =:P1"));
    st.bind(QStringLiteral("P1"), parcela);
    // Empty means that the table has no such instalment count; a row with a null FATOR gives 0
    // instead.
    std::optional<Currency> r;
    if (st.executeOne())
        r = comoMoeda(st.value(QStringLiteral("FATOR")));
    return r;
}

// ---------------------------------------------------------------------------------------------
// Holidays and business days

QDate CalendarioFeriados::ProximoDiaUtil(QDate data) const
{
    // A date that is already a business day comes back unchanged. Each move is tested again from
    // the start: a holiday on Friday leads to Saturday, then Monday, and if Monday is a holiday
    // too, on to Tuesday.
    if (!data.isValid())
        throw std::invalid_argument("Data inválida.");
    // A holiday table that names every day of the year would never end: ten years is the limit.
    for (int passos = 0; passos < 3660; ++passos) {
        if (EhFeriado(data))
            data = data.addDays(1);
        else if (data.dayOfWeek() == Qt::Sunday)
            data = data.addDays(1);
        else if (data.dayOfWeek() == Qt::Saturday)
            data = data.addDays(2);
        else
            return data;
    }
    throw std::runtime_error("Nenhum dia útil encontrado: verifique o cadastro de feriados.");
}

FeriadosFixos::FeriadosFixos(const QSet<QString> &diasMeses)
{
    for (const QString &d : diasMeses)
        Inclui(d);
}

void FeriadosFixos::Inclui(const QString &diaMes)
{
    const QString t = diaMes.trimmed();
    // The text is kept in the set even when it is no usable date; only the table below answers
    // EhFeriado.
    m_dias.insert(t);
    // Only an exact "dd/mm" text can equal a date's "dd/mm".
    if (t.size() != 5 || t[2] != QLatin1Char('/'))
        return;
    bool okDia = false, okMes = false;
    const int dia = t.left(2).toInt(&okDia);
    const int mes = t.mid(3, 2).toInt(&okMes);
    // The digit tests turn away forms such as "+1" or " 1" that toInt would accept, and the ranges
    // keep the table index within 31 days and 12 months.
    if (okDia && okMes && t[0].isDigit() && t[3].isDigit() && dia >= 1 && dia <= 31 && mes >= 1 && mes <= 12)
        m_tabela[mes][dia] = true;
}

bool FeriadosFixos::EhFeriado(const QDate &data) const
{
    // Looks up month and day only, so a holiday entered once counts in every year.
    return m_tabela[data.month()][data.day()];
}

FeriadosFixos FeriadosFixos::Carrega(sql::Database &db)
{
    FeriadosFixos f;
    sql::Statement st(db, QStringLiteral("Select DATA from FERIADOS"));
    st.execute();
    while (st.fetch())
        f.Inclui(comoTexto(st.value(0)));
    return f;
}

bool FeriadosBanco::EhFeriado(const QDate &data) const
{
    // Asks the database on every test, so a holiday added meanwhile is seen at once, at the price
    // of a query for each date tried by ProximoDiaUtil.
    sql::Statement st(*m_db, QStringLiteral("Select DATA from FERIADOS where DATA = :P1"));
    st.bind(QStringLiteral("P1"), data.toString(QStringLiteral("dd/MM")));
    return st.executeOne();
}

FeriadosLidos::FeriadosLidos(sql::Database &db)
{
    // The table is read once, here; later changes to it are not seen by this object.
    sql::Statement st(db, QStringLiteral("Select DATA from FERIADOS"));
    st.execute();
    while (st.fetch()) {
        QString d = st.value(0).toString();
        // Only trailing spaces are cut. Text with a leading space keeps it and matches no date,
        // unlike in FeriadosFixos::Inclui, which trims both ends.
        while (d.endsWith(QLatin1Char(' ')))
            d.chop(1);
        m_dias.insert(d);
    }
}

bool FeriadosLidos::EhFeriado(const QDate &data) const
{
    return m_dias.contains(data.toString(QStringLiteral("dd/MM")));
}

// ---------------------------------------------------------------------------------------------
// Pricing of one document

void TotaisPrecificacao::Acumula(const ResultadoPrecificacao &r)
{
    Iof += r.Iof;
    Iss += r.Iss;
    Cpmf += r.Cpmf;
    // Encargos gathers CPMF, ad valorem and ISS; IOF is left out and kept only in its own total.
    Encargos += r.Cpmf + r.AdValorem + r.Iss;
}

int DiasDocumento(const QDate &dataBordero, const QDate &vencimento, int diaMinimo)
{
    // Negative when the due date lies before the bordero. A minimum above zero lifts such a count
    // as well: 3 days with a minimum of 5 become 5, while a minimum of 0 changes nothing.
    int dias = static_cast<int>(dataBordero.daysTo(vencimento));
    if (dias <= diaMinimo && diaMinimo > 0)
        dias = diaMinimo;
    return dias;
}

int DiasFlutuantes(bool fora, bool boleto, Currency valor, const ParametrosPrecificacao &p)
{
    // An out-of-town document is decided first, even if it is also a boleto. The limits are
    // exclusive: a value equal to VALOR_DOC_FORA still takes DIAS_DOC_FORA.
    if (fora)
        return valor > p.VALOR_DOC_FORA ? p.DIAS_DOC_FORA_MAIOR : p.DIAS_DOC_FORA;
    if (boleto)
        return p.DIAS_BOLETO;
    return valor > p.VALOR_DOC_DENTRO ? p.DIAS_DOC_DENTRO_MAIOR : p.DIAS_DOC_DENTRO;
}

long double TaxaEspecial(Currency valor, long double taxaBordero, int diasPromocao,
                         const ParametrosPrecificacao &p)
{
    // Zero stands for "no special rate" and makes TaxaDiaria fall back on the bordero's rate.
    long double especial = 0;
    // Both ends of the window belong to it, and it is open only when both days are above zero.
    const bool promocao = p.DIA_PROMOCAO > 0 && p.DIAFIM_PROMOCAO > 0
        && p.DIA_PROMOCAO <= diasPromocao && diasPromocao <= p.DIAFIM_PROMOCAO;
    if (promocao) {
        // Inside the window the value bands are not looked at.
        if (valor <= limiteMoeda(p.VALOR_PROMOCAO))
            especial = p.TAXA_PROMOCAO;
        return especial;
    }
    // The bands adjust the bordero's rate instead of replacing it: at 5 percent with TAXA_INFERIOR
    // 1 the result is 4, with TAXA_SUPERIOR 1 it is 6. A value that meets both limits takes the
    // upper band, which is tested last.
    if (p.VALOR_INFERIOR > 0 && valor <= limiteMoeda(p.VALOR_INFERIOR))
        especial = taxaBordero - static_cast<long double>(p.TAXA_INFERIOR);
    if (p.VALOR_SUPERIOR > 0 && valor >= limiteMoeda(p.VALOR_SUPERIOR))
        especial = static_cast<long double>(p.TAXA_SUPERIOR) + taxaBordero;
    return especial;
}

long double TaxaDiaria(long double taxaEspecial, long double taxaBordero)
{
    // A special rate of zero or less is not used. The monthly rate is spread over 30 days and
    // rounded before it is multiplied by the days: 5 percent gives 0.166667 a day.
    if (taxaEspecial > 0)
        return ArredondaL(taxaEspecial / 30.0L, 6);
    return ArredondaL(taxaBordero / 30.0L, 6);
}

long double CalculaJuroComposto(int dias, long double taxaDiaria, long double valor)
{
    // Takes the compound interest off the face value; it does not divide by the factor. For 1000
    // at 0.1 percent a day over 30 days the factor is 1.030439, the interest 30.44 and the result
    // 969.56, against 970.00 with simple interest.
    const long double fator = std::pow(1.0L + taxaDiaria / 100.0L, static_cast<long double>(dias));
    return valor - (valor * fator - valor);
}

ResultadoPrecificacao CalculaValorLiquido(const DocumentoPrecificacao &doc,
                                          const ParametrosPrecificacao &p,
                                          const CacheParametros &cache,
                                          Currency adValoremCliente,
                                          const CalendarioFeriados &calendario)
{
    exigeData(doc.DataBordero, "data do bordero");
    exigeData(doc.Vencimento, "vencimento");

    ResultadoPrecificacao r;
    const long double valor = doc.Valor.toLongDouble();

    // 1-2. Days and float days.
    int dias = DiasDocumento(doc.DataBordero, doc.Vencimento, p.DIA_MINIMO);
    const int f = DiasFlutuantes(doc.Fora, doc.Boleto, doc.Valor, p);
    r.DiasFlutuantes = f;

    // 3-4. The rate, with the promotion window tested on the days before any shift.
    const long double especial = TaxaEspecial(doc.Valor, doc.TaxaBordero, dias + f - 1, p);
    const long double taxaDiaria = TaxaDiaria(especial, doc.TaxaBordero);
    r.TaxaDiaria = taxaDiaria;

    // 5. Business days.
    if (cache.MUDA_DIA_UTIL == QLatin1String("N")) {
        // Without shifts the float days count less one: 30 days with 2 float days give 31.
        dias = dias + f - 1;
    } else if (cache.CALCULO_VENCIMENTO == QLatin1String("S")) {
        // Here the due date itself moves to a business day before the float days are added, and
        // the sum moves again. Due on a Saturday with 1 float day and no holidays: Monday, then
        // Tuesday. The branch below goes Saturday, Sunday, Monday. As this one starts from the
        // real due date, DIA_MINIMO has no effect on its days.
        const QDate compensa = calendario.ProximoDiaUtil(calendario.ProximoDiaUtil(doc.Vencimento).addDays(f));
        dias = static_cast<int>(doc.DataBordero.daysTo(compensa));
    } else {
        const QDate compensa = calendario.ProximoDiaUtil(doc.DataBordero.addDays(dias + f));
        dias = static_cast<int>(doc.DataBordero.daysTo(compensa));
    }

    // 6. Additional days, with no shift after them.
    dias = dias + cache.DIA_ADICIONAL;
    r.Dias = dias;

    // 7. Discount.
    long double liquido;
    // From here liquido is the face value less the discount only; the charges below are each
    // computed from it or from the face value and subtracted together at the end.
    if (doc.Composto)
        liquido = CalculaJuroComposto(dias, taxaDiaria, valor);
    else
        liquido = valor - taxaDiaria * dias / 100.0L * valor;

    // 8. CPMF on the face value.
    long double cpmf = 0;
    const long double cpmfCobrar = p.CPMF_COBRAR.toLongDouble();
    if (doc.Cpmf && cpmfCobrar > 0)
        cpmf = cpmfCobrar / 100.0L * valor;

    // 9. IOF on the discounted value.
    long double iof = 0;
    const long double iofCobrar = p.IOF_COBRAR.toLongDouble();
    // Uses the value before CPMF, ad valorem and ISS are taken off, so the order of these steps
    // does not change it.
    if (doc.Iof && iofCobrar > 0)
        iof = iofCobrar / 100.0L * liquido;

    // 10. Ad valorem and ISS.
    long double adValorem = 0;
    long double iss = 0;
    const long double issCobrar = p.ISS_COBRAR.toLongDouble();
    if (doc.AdValorem) {
        const long double pc = adValoremCliente.toLongDouble();
        if (pc > 0) {
            // Within DIAS_ADVALOREM the percentage is charged flat, beyond it by the day: 1.5
            // percent with a limit of 30 costs 1.5 percent at 30 days and 0.05 x 45 = 2.25 percent
            // at 45. With no limit it is always by the day, but rounded after the division by 100.
            // For 1 percent, 30 days and 1000 that gives 9.99, where the branch above would give
            // 9.9999, so the two cannot be merged.
            if (p.DIAS_ADVALOREM > 0 && p.DIAS_ADVALOREM >= dias)
                adValorem = pc / 100.0L * valor;
            else if (p.DIAS_ADVALOREM > 0)
                adValorem = ArredondaL(pc / 30.0L, 6) * dias / 100.0L * valor;
            else
                adValorem = ArredondaL(pc / 100.0L / 30.0L, 6) * dias * valor;
            // ISS falls on the ad valorem when that is charged. If the document asks for it but
            // the client's percentage is 0, there is no ISS either.
            if (doc.Iss && issCobrar > 0)
                iss = issCobrar / 100.0L * adValorem;
        }
    } else if (doc.Iss && issCobrar > 0) {
        // With no ad valorem asked for, ISS falls on the discount, the difference between face
        // value and discounted value.
        iss = (valor - liquido) * issCobrar / 100.0L;
    }

    // 11. Net value.
    r.Liquido = liquido - cpmf - iof - adValorem - iss;
    r.Cpmf = cpmf;
    r.Iof = iof;
    r.AdValorem = adValorem;
    r.Iss = iss;
    return r;
}

ResultadoPrecificacao CalculaValorLiquido(const DocumentoPrecificacao &doc,
                                          const ParametrosPrecificacao &parametros,
                                          Currency adValoremCliente,
                                          const CalendarioFeriados &calendario)
{
    // The cache is built from the same parameters, so the two sets cannot disagree in this
    // overload.
    return CalculaValorLiquido(doc, parametros, CacheParametros::De(parametros), adValoremCliente,
                               calendario);
}

ParametrosPrecificacao FontePrecificacaoLote::Parametros()
{
    // Loaded on first use and kept for the life of the object, so all documents of a batch are
    // priced with the same parameters.
    if (!m_parametros)
        m_parametros = CarregaParametros(*m_db);
    return *m_parametros;
}

Currency FontePrecificacaoLote::AdValoremCliente(const QString &codigo)
{
    // Keyed by the code's text as given, so each spelling is read once. A failed lookup throws
    // before the insert and is tried again next time.
    const auto it = m_adValorem.constFind(codigo);
    if (it != m_adValorem.constEnd())
        return *it;
    const Currency v = CarregaAdValoremCliente(*m_db, codigo);
    m_adValorem.insert(codigo, v);
    return v;
}

QList<ResultadoPrecificacao> CalculaValoresLiquidos(sql::Database &db, const QList<DocumentoPrecificacao> &docs,
                                                    const CacheParametros &cache)
{
    QList<ResultadoPrecificacao> r;
    // An empty batch returns before any database access.
    if (docs.isEmpty())
        return r;
    r.reserve(docs.size());
    FontePrecificacaoLote fonte(db);
    // One reading of the holidays serves the whole batch, instead of a query for each date tested.
    const FeriadosLidos feriados(db);
    for (const DocumentoPrecificacao &d : docs)
        r.append(CalculaValorLiquido(d, fonte, cache, feriados));
    return r;
}

ResultadoPrecificacao CalculaValorLiquido(const DocumentoPrecificacao &doc, FontePrecificacao &fonte,
                                          const CacheParametros &cache,
                                          const CalendarioFeriados &calendario)
{
    const ParametrosPrecificacao p = fonte.Parametros();
    // The client is looked up only if ad valorem is charged, so a document without it needs no
    // valid client code.
    const Currency adValorem = doc.AdValorem ? fonte.AdValoremCliente(doc.CodigoCliente) : Currency();
    return CalculaValorLiquido(doc, p, cache, adValorem, calendario);
}

ValoresItem ValoresCheque(const ResultadoPrecificacao &r)
{
    ValoresItem v;
    // A cheque's net value is rounded to cents before it is stored; IOF and ad valorem are
    // converted without that step.
    v.VALOR_LIQUIDO = Currency::fromDouble(ArredondaL(r.Liquido, 2));
    v.TAXA_IOF = Currency::fromDouble(r.Iof);
    v.ADVALOREM = Currency::fromDouble(r.AdValorem);
    // A cheque priced at 0 days is stored with 1; negative counts stay as they are.
    v.DIAS = r.Dias == 0 ? 1 : r.Dias;
    return v;
}

ValoresItem ValoresBoleto(const ResultadoPrecificacao &r)
{
    ValoresItem v;
    // Unlike a cheque, a boleto is converted without first rounding to cents, and 0 days stay 0.
    v.VALOR_LIQUIDO = Currency::fromDouble(r.Liquido);
    v.TAXA_IOF = Currency::fromDouble(r.Iof);
    v.ADVALOREM = Currency::fromDouble(r.AdValorem);
    v.DIAS = r.Dias;
    return v;
}

// ---------------------------------------------------------------------------------------------
// Compensation date

QDate DataCompensacao(TipoItem tipo, bool fora, const QDate &vencimento,
                      const ParametrosPrecificacao &p, const CalendarioFeriados &calendario)
{
    exigeData(vencimento, "vencimento");
    // Anything but "N", an empty text included, moves the date to a business day.
    const bool muda = p.MUDA_DIA_UTIL != QLatin1String("N");
    switch (tipo) {
    case TipoItem::Cheque: {
        // The document's value is not known here, so the float days for larger values, which
        // CalculaValorLiquido may use, do not come into it.
        const int g = fora ? p.DIAS_DOC_FORA : p.DIAS_DOC_DENTRO;
        if (!muda)
            return vencimento.addDays(g);
        if (p.CALCULO_VENCIMENTO == QLatin1String("S"))
            return calendario.ProximoDiaUtil(calendario.ProximoDiaUtil(vencimento).addDays(g));
        return calendario.ProximoDiaUtil(vencimento.addDays(g));
    }
    case TipoItem::Boleto: {
        // A boleto ignores CALCULO_VENCIMENTO: its due date is not moved before the float days are
        // added.
        const int g = p.DIAS_BOLETO;
        return muda ? calendario.ProximoDiaUtil(vencimento.addDays(g)) : vencimento.addDays(g);
    }
    // An instalment has no float days and no shift, even when it falls on a holiday.
    case TipoItem::Parcela:
        return vencimento;
    }
    return vencimento;
}

// ---------------------------------------------------------------------------------------------
// Bank fees, TAC, instalments

DespesaBancaria CalculaDespesaBancaria(long double liquido, long double despesaAtual, int quantidadeItens,
                                       const CacheParametros &cache, bool boleto, bool taxaCheque,
                                       bool parcelamento, long double tacAplicado)
{
    DespesaBancaria r;
    // The net value passed in already has the former expense taken off, so that is added back
    // before the new one is subtracted. With 950 net, 50 expense and 10 boletos at 2.00 the result
    // is 1000 - 20 = 980; repeating the call with those results changes nothing.
    r.Liquido = ArredondaCaixa(liquido + despesaAtual);

    long double boletos = 0;
    const long double taxaBoleto = cache.TAXA_BOLETO.toLongDouble();
    if (taxaBoleto > 0 && boleto)
        boletos = quantidadeItens * taxaBoleto;

    long double cheques = 0;
    const long double taxaChq = cache.TAXA_CHEQUE.toLongDouble();
    // Boletos and instalment plans never pay the cheque fee, so at most one of the two fees is
    // above zero.
    if (taxaChq > 0 && taxaCheque && !boleto && !parcelamento)
        cheques = quantidadeItens * taxaChq;

    r.Despesa = ArredondaCaixa(boletos + cheques + tacAplicado);
    r.Liquido = ArredondaCaixa(r.Liquido - r.Despesa);
    return r;
}

long double ValorTAC(long double tacCobrar, long double limiteConcedido)
{
    // A percentage of the limit granted: 2 on 10000 gives 200.
    return tacCobrar / 100.0L * limiteConcedido;
}

DespesaBancaria AplicaTAC(long double despesa, long double liquido, long double &tacAplicado,
                          long double tacCobrar, long double limiteConcedido, bool marcado)
{
    const long double novo = marcado ? ValorTAC(tacCobrar, limiteConcedido) : 0.0L;
    DespesaBancaria r;
    // The TAC applied before is taken out as the new one goes in. With expense 20 and net 980,
    // marking a TAC of 200 gives 220 and 780, and unmarking it returns to 20 and 980.
    r.Despesa = ArredondaCaixa(despesa - tacAplicado + novo);
    r.Liquido = ArredondaCaixa(liquido + tacAplicado - novo);
    // The caller must keep this value for the next call; without it the old TAC would stay in the
    // expense and be charged again.
    tacAplicado = novo;
    return r;
}

std::optional<ValoresParcelamento> CalculaValoresParcelamento(long double valorBruto, Currency fator,
                                                              int quantidade)
{
    const long double f = fator.toLongDouble();
    // Also protects the division by quantidade below.
    if (!(f > 0 && valorBruto > 0 && quantidade > 0))
        return std::nullopt;
    ValoresParcelamento v;
    // 1000 with a factor of 0.1 and 12 instalments gives 1200 in all and 100 each. The instalment
    // is taken from the rounded total, so multiplying it back may differ by some cents.
    v.ValorLiquido = ArredondaCaixa(valorBruto * f * quantidade);
    v.ValorLiquidoParcela = ArredondaCaixa(v.ValorLiquido / quantidade);
    return v;
}

// ---------------------------------------------------------------------------------------------
// Repricing

ResultadoRecalculo RecalculaItens(QList<ItemPrecificacao> &itens, const DocumentoPrecificacao &cabecalho,
                                  bool parcelamento, long double arredondar, long double despesaBancaria,
                                  long double outraDespesa, FontePrecificacao &fonte,
                                  const CacheParametros &cache, const CalendarioFeriados &calendario,
                                  TotaisPrecificacao &totais)
{
    // Cleared on every run, because Acumula only adds and a second run would otherwise double the
    // totals.
    totais.Zera();
    ResultadoRecalculo r;

    for (ItemPrecificacao &item : itens) {
        // Instalment rows keep their stored amounts and are only summed, so totais stays at zero
        // for such a contract.
        if (parcelamento) {
            r.TotalReceber = ArredondaCaixa(r.TotalReceber + item.VALOR_CHEQUE.toLongDouble());
            r.Liquido = ArredondaCaixa(r.Liquido + item.VALOR_LIQUIDO.toLongDouble());
            continue;
        }
        // A cancelled item counts only in Cancelado; it is neither repriced nor included in the
        // amounts to receive.
        if (item.BAIXADO == QLatin1String("C")) {
            r.Cancelado = ArredondaCaixa(r.Cancelado + item.VALOR_CHEQUE.toLongDouble());
            continue;
        }
        DocumentoPrecificacao doc = cabecalho;
        // Rate, options and bordero date come from the header, and only these three fields from
        // the item. Under a boleto header the item's own CHEQUE_FORA is ignored.
        doc.Fora = !cabecalho.Boleto && item.CHEQUE_FORA == QLatin1String("S");
        doc.Vencimento = item.DATA_VENCIMENTO;
        doc.Valor = item.VALOR_CHEQUE;
        const ResultadoPrecificacao pr = CalculaValorLiquido(doc, fonte, cache, calendario);
        totais.Acumula(pr);
        // Items are changed in place, one by one, so an exception at a later item leaves the
        // earlier ones already repriced.
        item.VALOR_LIQUIDO = Currency::fromDouble(pr.Liquido);
        item.TAXA_IOF = Currency::fromDouble(pr.Iof);
        item.ADVALOREM = Currency::fromDouble(pr.AdValorem);
        r.TotalReceber = ArredondaCaixa(r.TotalReceber + item.VALOR_CHEQUE.toLongDouble());
        // Adds the amount as stored in the item, not pr.Liquido, so the header agrees with the sum
        // of the rows.
        r.Liquido = ArredondaCaixa(r.Liquido + item.VALOR_LIQUIDO.toLongDouble());
    }

    // The rounding adjustment and the expenses belong to the whole bordero, so they enter once,
    // after the loop, and leave TotalReceber as it is.
    r.Liquido = ArredondaCaixa(r.Liquido + arredondar - despesaBancaria - outraDespesa);
    return r;
}
