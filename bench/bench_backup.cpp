// Backs up and restores a database holding 100,000 bordero items, through the backup program's
// own routine (the engine's backup and restore services with verbose output read line by line)
// and with gbak on the same file in the same run. Prints the medians of both and their ratio.
#include "backup/RotinaBackup.h"
#include "platform/sql/Sql.h"
#include "tests/support/TestDatabase.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// An odd count, so that the median is a measured time and not a point between two.
constexpr int kRodadas = 5;

// Sorts its own copy, leaving the caller's times in round order. With five rounds it takes v[2],
// the third smallest; the vector must not be empty.
double mediana(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

void preenche(const QString &banco)
{
    sql::ConnectParams p;
    p.database = banco;
    sql::Database d;
    d.open(p);
    d.execute(QStringLiteral("insert into CLIENTES (CODIGO, NOM_CLI, CGCCPF) values (1, 'CLIENTE', '11222333000181')"));
    // The loops run inside the engine as one statement, which spares a client call per row. 2000
    // borderos of 50 items make the 100,000; item 3 of bordero 12 gets document CH12-3, value 103
    // and net value 98.
    d.execute(QStringLiteral(
        "execute block as declare b integer = 1; declare i integer; begin "
        "while (b <= 2000) do begin "
        "  insert into BORDERO (NUM_BORDERO, COD_CLIENTE, DATA_BORDERO, TIPO) values (:b, 1, current_date, 'B'); "
        "  i = 1; "
        "  while (i <= 50) do begin "
        "    insert into ITEM_BORDERO (NUM_BORDERO, ITEM_BORDERO, DOC_CLIENTE, NOM_CLIENTE, NUM_BANCO, NUM_AGENCIA, "
        "      NUM_CONTA, NUM_DOCUMENTO, DATA_VENCIMENTO, VALOR_CHEQUE, VALOR_LIQUIDO, BAIXADO) "
        "    values (:b, :i, '11144477735', 'EMITENTE ' || :i, 1, '1234', '5678', 'CH' || :b || '-' || :i, "
        "      current_date + :i, 100 + :i, 95 + :i, 'N'); "
        "    i = i + 1; "
        "  end "
        "  b = b + 1; "
        "end end"));
}

// True only when the program started, ended normally and returned 0. Its output is thrown away, so
// printing the verbose lines does not weigh on the time.
bool roda(const QString &programa, const QStringList &args)
{
    QProcess p;
    p.setStandardOutputFile(QProcess::nullDevice());
    p.setStandardErrorFile(QProcess::nullDevice());
    p.start(programa, args);
    // -1 removes QProcess's default limit of 30 seconds, which a long restore could pass.
    return p.waitForFinished(-1) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// Gives seconds. A failed run ends the whole benchmark, so its short time can never enter a
// median.
double tempo(const std::function<bool()> &f)
{
    QElapsedTimer t;
    t.start();
    if (!f()) {
        std::fprintf(stderr, "a run failed\n");
        std::exit(1);
    }
    return t.nsecsElapsed() / 1e9;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QString gbak = QStandardPaths::findExecutable(QStringLiteral("gbak"), {QStringLiteral("/usr/bin")});
    if (gbak.isEmpty()) {
        std::fprintf(stderr, "gbak not found (firebird3.0-utils)\n");
        return 1;
    }
    TestDatabase tdb(TestDatabase::Options{false, false});
    preenche(tdb.path());
    QTemporaryDir pasta;
    std::printf("database: %lld bytes, 100000 items\n", (long long)QFileInfo(tdb.path()).size());

    std::vector<double> bProg, bGbak, rProg, rGbak;
    const QString arqGbak = pasta.filePath(QStringLiteral("gbak.gbk"));
    for (int r = 0; r < kRodadas; ++r) {
        // A new object each round: the one from the round before has its executado flag set and
        // would refuse another backup.
        RotinaBackup rotina;
        rotina.setPastaPrograma(pasta.path());
        ConfigBackup c;
        c.servidor = tdb.path();
        c.backup = pasta.path();   // the copy into the safe folder is skipped: same folder
        rotina.setConfig(c);
        bProg.push_back(tempo([&] { return rotina.executaBackup(); }));
        // Removed outside the timed call, so the deletion is not counted.
        QFile::remove(arqGbak);
        bGbak.push_back(tempo([&] {
            return roda(gbak, {QStringLiteral("-b"), QStringLiteral("-v"), QStringLiteral("-ig"), QStringLiteral("-nt"),
                               tdb.path(), arqGbak});
        }));
        // Each side restores the file it made itself in this round: the program this one, gbak its
        // own arqGbak.
        const QString arquivo = rotina.ultimoBackup();
        QFile::remove(pasta.filePath(QStringLiteral("BDDADOS.gdb")));
        QFile::remove(pasta.filePath(QStringLiteral("BDDADOS.old")));
        rProg.push_back(tempo([&] { return rotina.executaRestore(arquivo); }));
        const QString alvo = pasta.filePath(QStringLiteral("gbak.gdb"));
        // gbak -c refuses to create over an existing database, so without this the second round
        // would fail.
        QFile::remove(alvo);
        rGbak.push_back(tempo([&] {
            return roda(gbak, {QStringLiteral("-c"), QStringLiteral("-v"), arqGbak, alvo});
        }));
    }
    // The ratios below divide the program's median by gbak's: 3.0 s against 2.0 s prints 1.50, and
    // below 1 the program was faster. The minimum and maximum show how far the program's rounds
    // spread.
    const double bp = mediana(bProg), bg = mediana(bGbak), rp = mediana(rProg), rg = mediana(rGbak);
    std::printf("backup : program %.3f s, gbak %.3f s, ratio %.2f (medians of %d; program min %.3f max %.3f)\n",
                bp, bg, bp / bg, kRodadas, *std::min_element(bProg.begin(), bProg.end()),
                *std::max_element(bProg.begin(), bProg.end()));
    std::printf("restore: program %.3f s, gbak %.3f s, ratio %.2f (medians of %d; program min %.3f max %.3f)\n",
                rp, rg, rp / rg, kRodadas, *std::min_element(rProg.begin(), rProg.end()),
                *std::max_element(rProg.begin(), rProg.end()));
    return 0;
}
