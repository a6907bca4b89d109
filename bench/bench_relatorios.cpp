// The due-date report over 100,000 titles to PDF: the rows are stored in a fresh embedded
// database, then the layout's query, the grouped and the plain report are written to PDF, with
// pages per second and the peak memory of the process. The report layer's own benchmark
// (bench_report, beside this program) runs first in the same run for comparison.
// Usage: bench_relatorios [titles]
#include "core/untDados.h"
#include "kernel/Locale.h"
#include "reports/untReportVencimento.h"
#include "tests/support/TestDatabase.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QProcess>
#include <cstdio>
#include <sys/resource.h>

static long peakKb()
{
    rusage ru{};
    getrusage(RUSAGE_SELF, &ru);
    return ru.ru_maxrss;
}

// The peak resident size since the last ResetPeak() (VmHWM), in kilobytes; -1 when unknown.
static long peakSinceResetKb()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &l : f.readAll().split('\n'))
        if (l.startsWith("VmHWM:"))
            return l.mid(6).trimmed().split(' ').value(0).toLong();
    return -1;
}

static long residentKb()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &l : f.readAll().split('\n'))
        if (l.startsWith("VmRSS:"))
            return l.mid(6).trimmed().split(' ').value(0).toLong();
    return -1;
}

static void resetPeak()
{
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    if (f.open(QIODevice::WriteOnly))
        f.write("5");
}

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    Locale::apply();
    const int titulos = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 100000;

    // The report layer alone, same number of rows, same shape, in-memory rows. It runs first: a
    // child started later would report this process's peak memory (kept across exec).
    const QString outro = QCoreApplication::applicationDirPath() + QStringLiteral("/bench_report");
    if (QFileInfo::exists(outro)) {
        QProcess p;
        p.setProcessChannelMode(QProcess::ForwardedChannels);
        std::printf("-- bench_report (report layer alone)\n");
        std::fflush(stdout);
        p.start(outro, {QString::number(titulos)});
        p.waitForFinished(-1);
    }
    TestDatabase tdb;
    if (!tdb.isValid()) {
        std::fprintf(stderr, "%s\n", qPrintable(tdb.error()));
        return 1;
    }
    QElapsedTimer t;
    t.start();
    sql::Database &db = Dados->Conexao;
    db.execute(QStringLiteral("UPDATE EMPRESA SET RAZAO = 'FOMENTO MERCANTIL LTDA'"));
    db.execute(QStringLiteral("INSERT INTO USUARIOS (CODIGO, NOME) VALUES (7, 'MARIA')"));
    db.execute(QStringLiteral("INSERT INTO BANCOS (NUM_BAN, NOM_BAN) VALUES (1, 'BANCO DO BRASIL S/A')"));
    db.execute(QStringLiteral("INSERT INTO BANCOS (NUM_BAN, NOM_BAN) VALUES (237, 'BRADESCO S/A')"));
    // 400 clients, a bordero per 50 titles, 40 branches per bank, due dates over 2024.
    // A block of the program's own, with the count written in (a block takes no parameters).
    db.execute(QStringLiteral(
                   "EXECUTE BLOCK AS DECLARE N INTEGER = %1; DECLARE I INTEGER = 0; DECLARE B INTEGER; BEGIN "
                   "  WHILE (I < 400) DO BEGIN I = I + 1; INSERT INTO CLIENTES (CODIGO, NOM_CLI, NOM_FAN, CGCCPF, CANCELADO) "
                   "    VALUES (:I, 'COMERCIO DE ALIMENTOS ' || :I, 'BOA VISTA ' || :I, :I, 'N'); END "
                   "  I = 0; WHILE (I < N) DO BEGIN "
                   "    B = I / 50 + 1; "
                   "    IF (MOD(I, 50) = 0) THEN INSERT INTO BORDERO (NUM_BORDERO, COD_CLIENTE, DATA_BORDERO, TIPO, TIPO_FACTORING, "
                   "      COD_ATENDENTE) VALUES (:B, MOD(:B, 400) + 1, '2023-12-15', IIF(MOD(:B, 5) = 0, 'F', 'B'), 'C', 7); "
                   "    INSERT INTO ITEM_BORDERO (CONTROLE, NUM_BORDERO, ITEM_BORDERO, NUM_BANCO, NUM_AGENCIA, NUM_DOCUMENTO, "
                   "      NOM_CLIENTE, DATA_VENCIMENTO, VALOR_CHEQUE, VALOR_LIQUIDO, BAIXADO) VALUES (:I + 1, :B, MOD(:I, 50) + 1, "
                   "      IIF(MOD(:I, 2) = 0, 1, 237), LPAD(MOD(:I / 7, 40) + 1, 4, '0'), 850000 + :I, 'JOSE DA SILVA SAURO ' || :I, "
                   "      DATEADD(MOD(:I, 366) DAY TO DATE '2024-01-01'), 100 + MOD(:I, 977) * 13.37, (100 + MOD(:I, 977) * 13.37) * 0.97, "
                   "      'N'); "
                   "    I = I + 1; END END")
                   .arg(titulos));
    const double cargaMs = t.nsecsElapsed() / 1e6;

    QDir dir(tdb.dir());
    std::printf("titles               %d (stored in %.0f ms)\n", titulos, cargaMs);
    for (int tipo : {0, 2}) {
        resetPeak();
        const long antes = residentKb();
        TfrmReportVencimento layout;
        t.restart();
        rpt::Report *r = layout.Prepara(QStringLiteral("01/01/2024"), QStringLiteral("31/12/2024"), QStringLiteral("0"), true,
                                        QStringLiteral("TODOS"), QString(), QString(), QString(), 0, tipo);
        const double consultaMs = t.nsecsElapsed() / 1e6;
        if (!r) {
            std::fprintf(stderr, "no rows\n");
            return 1;
        }
        const QString pdf = dir.filePath(QStringLiteral("vencimentos%1.pdf").arg(tipo));
        t.restart();
        r->exportPdf(pdf);
        const double pdfMs = t.nsecsElapsed() / 1e6;
        t.restart();
        const int paginas = r->render([](const rpt::Document &, const rpt::Page &) {});
        const double layoutMs = t.nsecsElapsed() / 1e6;
        std::printf("%s\n", tipo == 0 ? "-- grouped by bank and branch" : "-- plain, by due date");
        std::printf("rows read            %d in %.0f ms (query and fetch)\n", layout.ClienteRelatorio.rowCount(), consultaMs);
        std::printf("pages                %d\n", paginas);
        std::printf("layout only          %.0f ms  (%.0f pages/s)\n", layoutMs, paginas / (layoutMs / 1000));
        std::printf("layout + PDF         %.0f ms  (%.0f pages/s)\n", pdfMs, paginas / (pdfMs / 1000));
        std::printf("query + layout + PDF %.0f ms  (%.0f pages/s)\n", consultaMs + pdfMs, paginas / ((consultaMs + pdfMs) / 1000));
        std::printf("PDF size             %.1f MB\n", QFileInfo(pdf).size() / 1048576.0);
        std::printf("peak memory          %.1f MB (%.1f MB above the %.1f MB held before the report)\n",
                    peakSinceResetKb() / 1024.0, (peakSinceResetKb() - antes) / 1024.0, antes / 1024.0);
    }
    std::printf("peak memory of the run %.1f MB (embedded database engine included)\n", peakKb() / 1024.0);

    return 0;
}
