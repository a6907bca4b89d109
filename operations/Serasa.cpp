/*
 * Turns the titles of a period into four text files for the credit bureau. GeraArquivosSerasa
 * reads the company and the titles in one snapshot transaction and appends each record to the
 * buffers of Arquivos, which spill into temporary files; conclui then syncs these and renames them
 * over the targets. Leaving earlier by an exception removes the temporaries. The functions of the
 * Serasa namespace build single fields or records, sharing the helpers above them with the export.
 */
#include "operations/Serasa.h"

#include "kernel/ArredondamentoCaixa.h"
#include "platform/sql/Sql.h"

#include <QDir>
#include <QFile>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>

namespace {

QByteArray brancos(int n) { return QByteArray(n, ' '); }

// Texts of the database are ISO8859_1 already; anything else becomes '?'. A CR or LF stored in a
// text would split its record in two (and the trailer's count would no longer match): a space.
void poeTexto(QByteArray &b, const QString &s)
{
    for (QChar c : s) {
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n'))
            b += ' ';
        else
            b += c.unicode() < 256 ? char(c.unicode()) : '?';
    }
}

// Each digit is worked out by arithmetic, so no locale takes part: 7 March 2024 becomes 20240307.
// The array has no closing zero, hence the explicit length in append.
void poeData(QByteArray &b, const QDate &d)
{
    if (!d.isValid())
        return;
    int ano = 0, mes = 0, dia = 0;
    d.getDate(&ano, &mes, &dia);
    char buf[8] = {char('0' + ano / 1000 % 10), char('0' + ano / 100 % 10), char('0' + ano / 10 % 10),
                   char('0' + ano % 10),        char('0' + mes / 10),       char('0' + mes % 10),
                   char('0' + dia / 10),        char('0' + dia % 10)};
    b.append(buf, 8);
}

// Cents of a value, halves away from zero decided on its decimal text (as the money boxes do); the
// decimal text is only worked out when the value lies near a half cent.
long long centavos(double v)
{
    const long double x = std::fabs(static_cast<long double>(v)) * 100.0L;
    const long double frac = x - std::floor(x);
    // 1.005 is stored slightly below itself, so x is just under 100.5 and plain rounding would
    // give 100 cents; being within a millionth of a half, it goes to ArredondaCaixa instead. 7.5
    // gives 750 with no fraction and is rounded directly.
    if (std::fabs(frac - 0.5L) > 1e-6L)
        return std::llroundl(x);
    return std::llroundl(std::fabs(ArredondaCaixa(v)) * 100.0L);
}

// 1234.5 gives 123450 cents: the loop collects the integer digits backwards as 4321, six zeros
// fill up to ten places, and the digits come out reversed, for 0000001234,50. Zero still yields
// one digit because the loop tests at its end. centavos drops the sign, so it is written first.
void poeValor(QByteArray &b, double v)
{
    if (v < 0)
        b += '-';
    const long long c = centavos(v);
    long long inteiro = c / 100;
    char buf[32];
    int n = 0;
    do {
        buf[n++] = char('0' + inteiro % 10);
        inteiro /= 10;
    } while (inteiro > 0);
    for (int i = n; i < 10; ++i)
        b += '0';
    while (n > 0)
        b += buf[--n];
    b += ',';
    b += char('0' + c % 100 / 10);
    b += char('0' + c % 10);
}

void poeRelacionamento(QByteArray &r, const QString &cgccpf, const QDate &dataCadastro, const QString &cancelado,
                       const QDate &hoje)
{
    static const QByteArray fim = brancos(103) + "\r\n";
    r += "01";
    poeTexto(r, cgccpf);
    r += "01";
    poeData(r, dataCadastro);
    // Cancellation wins over age. Otherwise a client without a registration date, or registered
    // more than 365 days before hoje, gets 1 and a newer one 2: registered on 2023-01-01, it is
    // still 2 on 2024-01-01 and becomes 1 the day after.
    if (cancelado.trimmed() == QLatin1String("S"))
        r += '3';
    else if (!dataCadastro.isValid() || dataCadastro.addDays(365) < hoje)
        r += '1';
    else
        r += '2';
    r += fim;
}

void poeTitulo(QByteArray &r, const QString &docCliente, const QString &numDocumento, const QDate &dataBordero,
               double valor, const QDate &vencimento, const QDate &baixa)
{
    static const QByteArray fim = brancos(99) + "\r\n";
    r += "01";
    poeTexto(r, docCliente);
    r += "05";
    poeTexto(r, numDocumento);
    poeData(r, dataBordero);
    poeValor(r, valor);
    poeData(r, vencimento);
    poeData(r, baixa);
    r += fim;
}

} // namespace

namespace Serasa {

QByteArray Data(const QDate &d)
{
    QByteArray r;
    poeData(r, d);
    return r;
}

QByteArray Valor(double v)
{
    QByteArray r;
    poeValor(r, v);
    return r;
}

QByteArray Header(const QString &cnpjEmpresa, const OpcoesSerasa &o)
{
    QByteArray r;
    r += "00";
    r += "RELATO COMP NEGOCIOS";
    poeTexto(r, cnpjEmpresa.left(14));
    // With a valid start date both choices take eight characters, so the fields after them keep
    // their position.
    if (o.Normal)
        poeData(r, o.Inicio);
    else
        r += "CORRECAO";
    poeData(r, o.Fim);
    poeTexto(r, o.Periodicidade.left(1));
    r += brancos(47);
    r += "V.";
    r += "01";
    r += brancos(26);
    r += "\r\n";
    return r;
}

QByteArray Titulo(const QString &docCliente, const QString &numDocumento, const QDate &dataBordero,
                  double valor, const QDate &vencimento, const QDate &baixa)
{
    QByteArray r;
    poeTitulo(r, docCliente, numDocumento, dataBordero, valor, vencimento, baixa);
    return r;
}

QByteArray Trailer(int relacionamentos, int titulos)
{
    QByteArray r = "99";
    r += QByteArray::number(relacionamentos);
    r += brancos(44);
    r += QByteArray::number(titulos);
    r += brancos(61);
    r += "\r\n";
    return r;
}

// GeraArquivosSerasa reads the columns by position, so a change in the select list must be matched
// there. DATA_BAIXA comes back NULL unless BAIXADO is S, even if the row still holds a date. The
// inner joins leave out a title whose client row does not exist.
QString SqlPeriodo()
{
    return QStringLiteral(
        "Select B.DATA_BORDERO, C.CGCCPF, C.DATA_CAD, C.CANCELADO, I.DOC_CLIENTE, I.NUM_DOCUMENTO, "
        "I.VALOR_CHEQUE, I.DATA_VENCIMENTO, IIF(I.BAIXADO = 'S', I.DATA_BAIXA, NULL) AS DATA_BAIXA "
        "from BORDERO B join ITEM_BORDERO I on I.NUM_BORDERO = B.NUM_BORDERO "
        "join CLIENTES C on C.CODIGO = B.COD_CLIENTE "
        "where B.DATA_BORDERO between :INICIO and :FIM "
        "order by B.NUM_BORDERO, I.ITEM_BORDERO, I.CONTROLE");
}

} // namespace Serasa

namespace {

// The four files, each written under a temporary name beside its target.
class Arquivos {
public:
    // The paths are set first because the removals need them. Old temporaries must go before the
    // opening: the owner-only permissions apply when a file is created, not when an existing one
    // is truncated.
    explicit Arquivos(const QString &pasta) : m_pasta(pasta)
    {
        for (int i = 0; i < 4; ++i) {
            m_alvo[i] = QDir(pasta).filePath(QString::fromLatin1(Serasa::Arquivos[i]));
            m_temp[i] = m_alvo[i] + QStringLiteral(".tmp");
        }
        // Temporaries left by an export that was killed part way go first.
        for (int i = 0; i < 4; ++i)
            QFile::remove(m_temp[i]);
        for (int i = 0; i < 4; ++i) {
            // The records name clients and drawers: only the owner reads them.
            auto f = std::make_unique<QFile>(m_temp[i]);
            if (!f->open(QIODevice::WriteOnly | QIODevice::Truncate, QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
                const QString erro = f->errorString();
                // A constructor that throws gets no destructor call, so the temporaries already
                // opened are removed by hand.
                descarta();
                throw Falha(QStringLiteral("Não foi possível gravar o arquivo %1: %2")
                                      .arg(QDir::toNativeSeparators(m_alvo[i]), erro));
            }
            m_f[i] = std::move(f);
        }
    }
    ~Arquivos()
    {
        if (!m_movidos)
            descarta();
    }

    // Removes the temporary files written so far.
    void descarta()
    {
        for (int i = 0; i < 4; ++i) {
            if (m_f[i]) {
                m_f[i]->close();
                QFile::remove(m_temp[i]);
                m_f[i].reset();
            }
        }
    }

    void escreve(int i, const QByteArray &b)
    {
        m_buf[i] += b;
        folga(i);
    }
    // The buffer of file i, for records appended in place; call folga(i) after each.
    QByteArray &buffer(int i) { return m_buf[i]; }
    // Writes the buffer out once it reaches 65536 bytes, which bounds the memory used however long
    // the period is.
    void folga(int i)
    {
        if (m_buf[i].size() >= (1 << 16))
            descarrega(i);
    }

    // Flushes, syncs and closes the four, then moves each over its target in the order of
    // Serasa::Arquivos, the trailer last, syncing the folder after each move. A kill between two
    // moves leaves the first files of this export beside the later ones of the previous export;
    // a trailer of this export means all four are of it.
    void conclui()
    {
        for (int i = 0; i < 4; ++i) {
            descarrega(i);
            // QFile buffers its writes, so an error may show only at the flush. The fsync comes
            // before the renames so that a target name cannot end up pointing at contents not yet
            // on disk.
            if (!m_f[i]->flush() || m_f[i]->error() != QFileDevice::NoError || ::fsync(m_f[i]->handle()) != 0)
                falhaEscrita(i);
            m_f[i]->close();
        }
        sincronizaPasta();
        for (int i = 0; i < 4; ++i) {
            // std::rename replaces an existing target in one step, where QFile::rename would
            // refuse.
            if (std::rename(QFile::encodeName(m_temp[i]).constData(), QFile::encodeName(m_alvo[i]).constData()) != 0)
                throw Falha(QStringLiteral("Não foi possível gravar o arquivo %1.")
                                      .arg(QDir::toNativeSeparators(m_alvo[i])));
            // A released pointer marks this file as moved: if a later step throws, descarta skips
            // it and removes only the temporaries still waiting.
            m_f[i].reset();
            sincronizaPasta();
        }
        m_movidos = true;
    }

private:
    void sincronizaPasta()
    {
        // A rename is durable only once the folder itself is synced. The descriptor is closed
        // before the throw, so a failure does not leak it.
        const int fd = ::open(QFile::encodeName(m_pasta).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        const bool ok = fd >= 0 && ::fsync(fd) == 0;
        if (fd >= 0)
            ::close(fd);
        if (!ok)
            throw Falha(QStringLiteral("Não foi possível gravar os arquivos na pasta %1.")
                                  .arg(QDir::toNativeSeparators(m_pasta)));
    }
    void descarrega(int i)
    {
        if (m_buf[i].isEmpty())
            return;
        if (m_f[i]->write(m_buf[i]) != m_buf[i].size())
            falhaEscrita(i);
        m_buf[i].resize(0);   // keeps the capacity
    }
    [[noreturn]] void falhaEscrita(int i)
    {
        throw Falha(QStringLiteral("Não foi possível gravar o arquivo %1: %2")
                              .arg(QDir::toNativeSeparators(m_alvo[i]), m_f[i]->errorString()));
    }

    QString m_pasta;
    QString m_alvo[4], m_temp[4];
    std::unique_ptr<QFile> m_f[4];
    QByteArray m_buf[4];
    bool m_movidos = false;
};

} // namespace

namespace {
const QString kSemCnpj = QStringLiteral("O CNPJ da empresa não está informado. Informe-o em Utilitários, Dados da "
                                        "Empresa, e gere os arquivos novamente.");
}

int GeraArquivosSerasa(sql::Database &db, const OpcoesSerasa &o)
{
    // QDir takes an empty path as the current folder, so the empty case is tested first.
    if (o.Pasta.trimmed().isEmpty() || !QDir(o.Pasta).exists())
        throw Falha(QStringLiteral("A pasta %1 não existe.").arg(QDir::toNativeSeparators(o.Pasta)));
    // Declared outside the try so that it outlives the reading: an exception there or in conclui
    // runs its destructor.
    Arquivos arq(o.Pasta);
    int linhas = 0;
    try {
        sql::Transaction tr(db, sql::Isolation::Snapshot, true, true);
        QString cnpj;
        {
            sql::Statement s(db, QStringLiteral("Select CNPJ from EMPRESA"), &tr);
            s.execute();
            if (s.fetch() && !s.value(0).isNull())
                cnpj = s.value(0).toString();
        }
        // A number made only of punctuation and spaces, such as an unfilled mask, counts as
        // missing.
        if (!std::any_of(cnpj.cbegin(), cnpj.cend(), [](QChar c) { return c.isLetterOrNumber(); }))
            throw Falha(kSemCnpj);
        arq.escreve(0, Serasa::Header(cnpj, o));

        sql::Statement s(db, Serasa::SqlPeriodo(), &tr);
        s.bind(QStringLiteral("INICIO"), o.Inicio);
        s.bind(QStringLiteral("FIM"), o.Fim);
        s.execute();
        auto txt = [&](int c) { const QVariant v = s.value(c); return v.isNull() ? QString() : v.toString(); };
        // An empty period is no error: the two middle files stay empty, the trailer counts 0 and 0
        // is returned.
        while (s.fetch()) {
            poeRelacionamento(arq.buffer(1), txt(1), s.value(2).toDate(), txt(3), o.Hoje);
            arq.folga(1);
            poeTitulo(arq.buffer(2), txt(4), txt(5), s.value(0).toDate(), s.value(6).toDouble(), s.value(7).toDate(),
                      s.value(8).toDate());
            arq.folga(2);
            ++linhas;
        }
        s.close();
        tr.commit();
    } catch (const sql::Error &e) {
        throw Falha(QStringLiteral("Erro ao ler os títulos do período: %1").arg(e.text()));
    }
    // Each row added one record to both middle files, so one count serves for both.
    arq.escreve(3, Serasa::Trailer(linhas, linhas));
    arq.conclui();
    return linhas;
}
