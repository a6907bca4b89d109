// The system parameters screen: each control against its PARAMETROS column, the empty table and
// the connection file of the external cash database written at each save.
#include "core/Telas.h"
#include "core/untDados.h"
#include "core/untParametrosSistema.h"
#include "tests/support/ScriptedDialogs.h"
#include "platform/widgets/TMoneyEdit.h"
#include "tests/support/ApoioTelas.h"
#include "tests/support/TestDatabase.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QSettings>
#include <QTabWidget>
#include <QtTest>

#include <sys/stat.h>

using apoio::filho;

namespace {

// Checks the system parameters form from its controls down to the PARAMETROS row and the
// DATAEXTERNA.INI file. The table in linhas() pairs each control with its column and kind,
// valorDistinto() derives test values from the kind, and gravaLinha() and leLinha() reach the row
// without going through the form. A typical test sets up the database, opens the form, acts on its
// controls, calls btbtnGravarClick() and compares row and file. Dialogs must be announced to
// ScriptedDialogs before the action that raises them, and verifyDone() then checks them. The row
// helpers use the shared Dados, so the database has to be set up first.
enum Tipo { Dias, Valor, Taxa, Marca, Invertida, Texto };

struct Linha {
    // Object name used with findChild(); it also names the test row, so a failure points at the
    // control.
    const char *controle;
    const char *coluna;
    Tipo tipo;
    int decimais;   // of the edit: values with more are rounded by the box
    // Compared with the edit's displayFormat(); empty for flags and text, where it is not looked
    // at.
    const char *formato;
};

// Written out here, apart from the form, so that a control wired to the wrong column shows up.
const QList<Linha> &linhas()
{
    // Static, so that references to its entries stay valid for the whole run. An entry's position
    // is its test index and also goes into its test value.
    static const QList<Linha> l = {
        {"crrncedtConsultaSpc", "CONSULTA_SPC", Dias, 0, ",0"},
        {"crrncedtLimiteDocumento", "CREDITO_POR_CPF", Valor, 2, "R$ ,0.00"},
        {"crrncedtLimitecpf", "CREDITO_POR_DOC", Valor, 2, "R$ ,0.00"},
        {"chckbxPorEmpresa", "POR_EMPRESA", Marca, 0, ""},
        {"crrncedtVisitaCliente", "DIAS_VISITA_CLIENTE", Dias, 0, ",0"},
        {"crrncedtLimitePrazo", "LIMITE_PRAZO", Dias, 0, ",0"},
        {"crrncedtJurosMora", "JUROS_MORA", Taxa, 3, "% ,0.000"},
        {"chckbxNaoAlterarData", "MUDA_DIA_UTIL", Invertida, 0, ""},
        {"crrncedtDiaMinimo", "DIA_MINIMO", Dias, 0, ",0"},
        {"crrrnecedtDiaAdvalorem", "DIAS_ADVALOREM", Dias, 0, ",0"},
        {"crrncedtCompensaDentroMenor", "DIAS_DOC_DENTRO", Dias, 0, ",0"},
        {"crrncedtCompensaValorMenorPraca", "VALOR_DOC_DENTRO", Valor, 2, "R$ ,0.00"},
        {"crrncedtCompensaDentroMaior", "DIAS_DOC_DENTRO_MAIOR", Dias, 0, ",0"},
        {"crrncedtCompensaValorMaiorPraca", "VALOR_DOC_DENTRO_MAIOR", Valor, 2, "R$ ,0.00"},
        {"crrncedtCompensaBoleto", "DIAS_BOLETO", Dias, 0, ",0"},
        {"crrncedtCompensaForaMenor", "DIAS_DOC_FORA", Dias, 0, ",0"},
        {"crrncedtCompensaValorMenorFora", "VALOR_DOC_FORA", Valor, 2, "R$ ,0.00"},
        {"crrncedtCompensaForaMaior", "DIAS_DOC_FORA_MAIOR", Dias, 0, ",0"},
        {"crrncedtCompensaValorMaiorFora", "VALOR_DOC_FORA_MAIOR", Valor, 2, "R$ ,0.00"},
        {"crrncedtDiaAdicional", "DIA_ADICIONAL", Dias, 0, ",0"},
        {"crrncedtCpmf", "CPMF_COBRAR", Taxa, 6, "% ,0.000000"},
        {"crrncedtIof", "IOF_COBRAR", Taxa, 6, "% ,0.000000"},
        {"crrncedtIss", "ISS_COBRAR", Taxa, 6, "% ,0.000000"},
        {"crrncedtTaxaCheque", "TAXA_CHEQUE", Valor, 2, ",0.00"},
        {"crrncedtTAC", "TAC_COBRAR", Valor, 2, ",0.00"},
        {"chckbxExibeIOF", "EXIBE_IOF_BORDERO", Marca, 0, ""},
        {"crrncedtTaxaBoleto", "TAXA_BOLETO", Valor, 2, ",0.00"},
        {"crrncedtDiaPromocao", "DIA_PROMOCAO", Dias, 0, ",0"},
        {"crrncedtdiafinalPromocao", "DIAFIM_PROMOCAO", Dias, 0, ",0"},
        {"crrncedtValorPromocao", "VALOR_PROMOCAO", Valor, 2, "R$ ,0.00"},
        {"crrncedtTaxaPromocao", "TAXA_PROMOCAO", Taxa, 3, "% ,0.000"},
        {"crrncedtValorInferior", "VALOR_INFERIOR", Valor, 2, "R$ ,0.00"},
        {"crrncedtTaxaInferior", "TAXA_INFERIOR", Taxa, 3, "% ,0.000"},
        {"crrncedtValorSuperior", "VALOR_SUPERIOR", Valor, 2, "R$ ,0.00"},
        {"crrncedtTaxaSuperior", "TAXA_SUPERIOR", Taxa, 3, "% ,0.000"},
        {"chckbxImprimiTermoSimples", "TERMO_SIMPLES", Marca, 0, ""},
        {"chckbxExportaCaixa", "EXPORTA_CAIXA", Marca, 0, ""},
        {"edtCaminho", "CAMINHO_EXPORTA_CAIXA", Texto, 0, ""},
        {"chckbxBancoAutomatico", "BANCO_AUTOMATICO", Marca, 0, ""},
        {"chckbxCalculoVencimento", "CALCULO_VENCIMENTO", Marca, 0, ""},
        {"chckbxJurCompostoFactoring", "COMPOSTO_FACTORING", Marca, 0, ""},
    };
    return l;
}

// A value of its own for every column (`geracao` gives a second, different set), so that two
// columns never hold the same number. Flags: only the column `marcada` holds the "set" value.
QVariant valorDistinto(int i, const Linha &l, int geracao, int marcada)
{
    switch (l.tipo) {
    // Index 4 gives 14, then 114 in the second set. The sets stay apart as long as the table has
    // no more than 100 entries.
    case Dias: return 10 + i + 100 * geracao;
    // Index 1 gives 1001.25, then 2001.25. Two decimals are what these boxes keep, so nothing is
    // lost to rounding.
    case Valor: return 1000.0 * (1 + geracao) + i + 0.25;
    // The fraction uses just the decimals the box keeps: index 20 gives 20.012345 and then
    // 30.012345, index 6 gives 7.125 and then 17.125.
    case Taxa: return l.decimais == 6 ? 0.012345 + i + 10 * geracao : 1.125 + i + 10 * geracao;
    // A flag has only two values and cannot be unique, so a single one is set at a time. With
    // marcada at -1 none is set.
    case Marca: return i == marcada ? QStringLiteral("S") : QStringLiteral("N");
    // The column says the opposite of the box: "N" is stored when the box is ticked.
    case Invertida: return i == marcada ? QStringLiteral("N") : QStringLiteral("S");
    // The blank and the capitals would reveal a form that trims or changes the case of the folder.
    case Texto: return QStringLiteral("/srv/Caixa Externa/g%1").arg(geracao);
    }
    return {};
}

// Builds one Update with a numbered parameter per column: DIA_MINIMO and JUROS_MORA become
// "DIA_MINIMO = :P1, JUROS_MORA = :P2", in the key order of the map. There is no Where, so it
// changes every row, and the tests rely on there being just one. The map must not be empty, or the
// Set clause would have no columns.
void gravaLinha(const QVariantMap &valores)
{
    QStringList sets;
    QVariantMap params;
    int n = 0;
    for (auto it = valores.begin(); it != valores.end(); ++it) {
        const QString p = QStringLiteral("P%1").arg(++n);
        sets << it.key() + QStringLiteral(" = :") + p;
        params.insert(p, it.value());
    }
    Executa(Dados->ClienteAuxiliar, QStringLiteral("Update PARAMETROS set ") + sets.join(QStringLiteral(", ")), params);
}

// Reads the row with a new Select and returns all its columns by name, or an empty map if the
// table has no row. It reuses the shared ClienteAuxiliar, so whatever that query held before is
// replaced.
QVariantMap leLinha()
{
    Abre(Dados->ClienteAuxiliar, QStringLiteral("Select * from PARAMETROS"));
    QVariantMap m;
    if (Dados->ClienteAuxiliar->isEmpty())
        return m;
    for (const QString &f : Dados->ClienteAuxiliar->fieldNames())
        m.insert(f, Dados->ClienteAuxiliar->value(f));
    return m;
}

int contaLinhas()
{
    // Asks the connection directly and so leaves the rows held by ClienteAuxiliar alone.
    return Dados->Conexao.scalar(QStringLiteral("Select count(*) from PARAMETROS")).toInt();
}

// Returns the lines without their ends, or an empty list if the file cannot be opened. If the
// final CR LF is missing, a marker line takes their place, so that a comparison fails with a
// readable reason.
QStringList leArquivo(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QByteArray all = f.readAll();
    if (!all.endsWith("\r\n"))
        return {QStringLiteral("<no CR LF at the end>")};
    // Only CR LF separates lines; a lone LF would stay inside a line and make the comparison fail.
    QStringList l = QString::fromUtf8(all).split(QStringLiteral("\r\n"));
    // The text ends with a separator, so split() adds an empty last element: "a", "b", "" for two
    // lines.
    l.removeLast();
    return l;
}

TMoneyEdit *num(QWidget &f, const char *name) { return filho<TMoneyEdit>(f, name); }
QCheckBox *chk(QWidget &f, const char *name) { return filho<QCheckBox>(f, name); }
QLineEdit *edt(QWidget &f, const char *name) { return filho<QLineEdit>(f, name); }

// Gives the permission bits of the file, or -1 if it cannot be examined, a value no real mode can
// have.
int modo(const QString &path)
{
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return -1;
    // The mask drops the file type bits, so the result compares directly with an octal mode such
    // as 0600.
    return int(st.st_mode & 0777);
}

} // namespace

// Each slot that touches the database or the form sets up its own TestDatabase, so no test depends
// on the rows or files left by another.
class TstParametros : public QObject {
    Q_OBJECT

private slots:
    void cadaControleIdaEVolta_data();
    void cadaControleIdaEVolta();
    void tabelaVaziaInsereAPrimeiraLinha();
    void dataExternaIni_data();
    void dataExternaIni();
    void dataExternaNaoGravavelAvisa();
    void linhaAlteradaPorOutroUsuario();
    void digitacaoEEnter();
    void alemDoLimiteDasColunas();
    void caminhoComCaractereNaoGravavel();
    void botaoDaPasta();
    void registroDasTelas();
};

// One run per table entry: a control added to linhas() is tested without further code.
void TstParametros::cadaControleIdaEVolta_data()
{
    QTest::addColumn<int>("indice");
    for (int i = 0; i < linhas().size(); ++i)
        QTest::newRow(linhas()[i].controle) << i;
}

// Every column holds a value no other column holds; the control must show its own column's
// value, and what is put in the control must land in its own column and nowhere else.
void TstParametros::cadaControleIdaEVolta()
{
    QFETCH(int, indice);
    const Linha &l = linhas()[indice];
    TestDatabase tdb;
    REQUIRE_TEST_DATABASE(tdb);
    ScriptedDialogs dialogs;

    QVariantMap antes;
    for (int i = 0; i < linhas().size(); ++i)
        antes.insert(QLatin1String(linhas()[i].coluna), valorDistinto(i, linhas()[i], 0, indice));
    // The row must be stored before the form is created, because the form is checked for showing
    // it.
    gravaLinha(antes);

    TfrmParametrosSistema f;
    f.show();
    // Looked up as a plain QWidget because the kind varies by row; the casts below pick the
    // matching checks.
    QWidget *w = f.findChild<QWidget *>(QLatin1String(l.controle));
    QVERIFY(w);
    const QVariant esperado = antes.value(QLatin1String(l.coluna));
    if (auto *m = qobject_cast<TMoneyEdit *>(w)) {
        QCOMPARE(m->value(), esperado.toDouble());
        QCOMPARE(m->decimals(), l.decimais);
        QCOMPARE(m->displayFormat(), QLatin1String(l.formato));
    } else if (auto *c = qobject_cast<QCheckBox *>(w)) {
        // This holds for the inverted flag too: its "set" value is "N", which must show as ticked.
        QVERIFY2(c->isChecked(), "the flag column set alone shows as ticked");
        for (int i = 0; i < linhas().size(); ++i) {
            auto *outra = f.findChild<QCheckBox *>(QLatin1String(linhas()[i].controle));
            // The lookup gives null for controls that are not check boxes, so only the other flags
            // are checked; a flag wired to this column would show up here.
            if (outra && i != indice)
                QVERIFY2(!outra->isChecked(), linhas()[i].controle);
        }
    } else if (auto *e = qobject_cast<QLineEdit *>(w)) {
        QCOMPARE(e->text(), esperado.toString());
    } else {
        QFAIL("unexpected kind of control");
    }

    // A second value, put in through the control alone, reaches its column alone.
    const QVariant novo = valorDistinto(indice, l, 1, -1);
    QVariant gravado = novo;
    if (auto *m = qobject_cast<TMoneyEdit *>(w))
        m->setValue(novo.toDouble());
    else if (auto *c = qobject_cast<QCheckBox *>(w)) {
        c->setChecked(false);
        // An unticked box stores "N", or "S" in the inverted column.
        gravado = l.tipo == Invertida ? QStringLiteral("S") : QStringLiteral("N");
    } else if (auto *e = qobject_cast<QLineEdit *>(w))
        e->setText(novo.toString());
    f.btbtnGravarClick();
    QVERIFY2(!f.isVisible(), "saving closes the form");
    dialogs.verifyDone();

    QCOMPARE(contaLinhas(), 1);
    const QVariantMap depois = leLinha();
    for (int i = 0; i < linhas().size(); ++i) {
        const QString col = QLatin1String(linhas()[i].coluna);
        // All listed columns are compared, not just the changed one, so a control that also writes
        // to a neighbour's column is caught.
        const QVariant quer = i == indice ? gravado : antes.value(col);
        const QVariant tem = depois.value(col);
        // Amounts and rates are compared with a relative tolerance, as they may not come back bit
        // for bit. qFuzzyCompare() is unsuited to zero, but no value here is zero. Other kinds
        // must match exactly as text.
        if (linhas()[i].tipo == Valor || linhas()[i].tipo == Taxa)
            QVERIFY2(qFuzzyCompare(tem.toDouble(), quer.toDouble()), qPrintable(col + QStringLiteral(": ") + tem.toString()));
        else
            QVERIFY2(tem.toString() == quer.toString(), qPrintable(col + QStringLiteral(": ") + tem.toString()));
    }
}

// Covers both ways of saving: the first form finds no row and inserts one, the second loads that
// row and updates it. The row count must be 1 after each save.
void TstParametros::tabelaVaziaInsereAPrimeiraLinha()
{
    TestDatabase tdb;
    REQUIRE_TEST_DATABASE(tdb);
    ScriptedDialogs dialogs;
    Executa(Dados->ClienteAuxiliar, QStringLiteral("Delete from PARAMETROS"));
    QCOMPARE(contaLinhas(), 0);

    TfrmParametrosSistema f;
    f.show();
    // Nothing to load: the controls stay as designed.
    for (const Linha &l : linhas()) {
        QWidget *w = f.findChild<QWidget *>(QLatin1String(l.controle));
        if (auto *m = qobject_cast<TMoneyEdit *>(w))
            QVERIFY2(m->value() == 0.0, l.controle);
        else if (auto *c = qobject_cast<QCheckBox *>(w))
            QVERIFY2(!c->isChecked(), l.controle);
        else if (auto *e = qobject_cast<QLineEdit *>(w))
            QVERIFY2(e->text().isEmpty(), l.controle);
    }
    QCOMPARE(filho<QTabWidget>(f, "pgctrlParametros")->currentWidget(), filho<QWidget>(f, "tbshtInformacao"));

    // Only four controls are touched: a day count, a rate, the inverted flag and a plain flag. The
    // others show what an untouched control stores.
    num(f, "crrncedtConsultaSpc")->setValue(30);
    num(f, "crrncedtIof")->setValue(0.0041);
    chk(f, "chckbxNaoAlterarData")->setChecked(true);
    chk(f, "chckbxExportaCaixa")->setChecked(true);
    f.btbtnGravarClick();
    dialogs.verifyDone();

    QCOMPARE(contaLinhas(), 1);
    const QVariantMap r = leLinha();
    QCOMPARE(r.value(QStringLiteral("CONSULTA_SPC")).toInt(), 30);
    QVERIFY(qFuzzyCompare(r.value(QStringLiteral("IOF_COBRAR")).toDouble(), 0.0041));
    QCOMPARE(r.value(QStringLiteral("MUDA_DIA_UTIL")).toString(), QStringLiteral("N"));
    QCOMPARE(r.value(QStringLiteral("EXPORTA_CAIXA")).toString(), QStringLiteral("S"));
    // An untouched flag is stored as an explicit "N", not left null.
    QCOMPARE(r.value(QStringLiteral("POR_EMPRESA")).toString(), QStringLiteral("N"));
    // A null column and an empty text both pass, since QString compares them as equal.
    QCOMPARE(r.value(QStringLiteral("CAMINHO_EXPORTA_CAIXA")).toString(), QString());
    // The connection file is written even though no folder was entered.
    QVERIFY(QFile::exists(TfrmParametrosSistema::ArquivoDataExterna()));

    // A second save changes that row instead of adding one.
    TfrmParametrosSistema g;
    g.show();
    QCOMPARE(num(g, "crrncedtConsultaSpc")->value(), 30.0);
    QVERIFY(chk(g, "chckbxNaoAlterarData")->isChecked());
    // Unticking changes the stored "N" to "S", so an update that did nothing would be noticed.
    chk(g, "chckbxNaoAlterarData")->setChecked(false);
    g.btbtnGravarClick();
    QCOMPARE(contaLinhas(), 1);
    QCOMPARE(leLinha().value(QStringLiteral("MUDA_DIA_UTIL")).toString(), QStringLiteral("S"));
}

// The expected database is the folder followed by "/Bddados.gdb", so an empty folder gives
// "/Bddados.gdb". An empty senha leaves merivane.conf unwritten, and the default is expected in
// the file.
void TstParametros::dataExternaIni_data()
{
    QTest::addColumn<QString>("caminho");
    QTest::addColumn<bool>("exporta");
    QTest::addColumn<QString>("senha");   // of merivane.conf; empty: no setting (default)
    QTest::addColumn<bool>("arquivoAntigo");
    QTest::addColumn<QString>("database");
    QTest::addColumn<QString>("password");
    QTest::newRow("pasta com espaço e minúsculas") << QStringLiteral("/srv/Caixa Externa") << true
        << QString() << false << QStringLiteral("/srv/Caixa Externa/Bddados.gdb") << QStringLiteral("harbinger");
    // The file is written whether or not the export is switched on.
    QTest::newRow("exportação desligada") << QStringLiteral("/dados/caixa") << false
        << QString() << false << QStringLiteral("/dados/caixa/Bddados.gdb") << QStringLiteral("harbinger");
    QTest::newRow("pasta vazia") << QString() << false
        << QString() << false << QStringLiteral("/Bddados.gdb") << QStringLiteral("harbinger");
    QTest::newRow("senha da instalação") << QStringLiteral("/x") << true
        << QStringLiteral("outraSenha") << false << QStringLiteral("/x/Bddados.gdb") << QStringLiteral("outraSenha");
    // leArquivo() decodes the file as UTF-8, so accents written in another encoding would not
    // match.
    QTest::newRow("acentos em UTF-8") << QStringLiteral("/srv/Conciliação") << true
        << QString() << false << QStringLiteral("/srv/Conciliação/Bddados.gdb") << QStringLiteral("harbinger");
    // The file exists beforehand with mode 0644 and must still end up as 0600.
    QTest::newRow("arquivo antigo legível por todos") << QStringLiteral("/y") << true
        << QString() << true << QStringLiteral("/y/Bddados.gdb") << QStringLiteral("harbinger");
}

void TstParametros::dataExternaIni()
{
    QFETCH(QString, caminho);
    QFETCH(bool, exporta);
    QFETCH(QString, senha);
    QFETCH(bool, arquivoAntigo);
    QFETCH(QString, database);
    QFETCH(QString, password);
    TestDatabase tdb;
    REQUIRE_TEST_DATABASE(tdb);
    ScriptedDialogs dialogs;
    if (!senha.isEmpty()) {
        // The settings object lives only inside this block: its destructor writes the value to
        // disk before the form is created. "Banco/Senha" becomes the key Senha in the section
        // [Banco].
        QSettings s(tdb.file(QStringLiteral("merivane.conf")), QSettings::IniFormat);
        s.setValue(QStringLiteral("Banco/Senha"), senha);
    }
    const QString ini = tdb.file(QStringLiteral("DATAEXTERNA.INI"));
    // Makes sure the form writes inside the test's own folder before the file there is prepared
    // and examined.
    QCOMPARE(TfrmParametrosSistema::ArquivoDataExterna(), ini);
    if (arquivoAntigo) {
        QFile old(ini);
        QVERIFY(old.open(QIODevice::WriteOnly));
        // The old content names another database, so a file that was kept or appended to would
        // differ from the expected lines.
        old.write("Database=/antigo/Bddados.gdb\r\n");
        old.close();
        QVERIFY(QFile::setPermissions(ini, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup
                                               | QFile::ReadOther));
    }

    TfrmParametrosSistema f;
    f.show();
    edt(f, "edtCaminho")->setText(caminho);
    chk(f, "chckbxExportaCaixa")->setChecked(exporta);
    f.btbtnGravarClick();
    dialogs.verifyDone();

    // The complete file in order: a line that is missing, added or moved fails the comparison.
    const QStringList esperado = {
        QStringLiteral("BlobSize=-1"),
        QStringLiteral("CommitRetain=False"),
        QStringLiteral("Database=") + database,
        QStringLiteral("DriverName=Interbase"),
        QStringLiteral("ErrorResourceFile="),
        QStringLiteral("LocaleCode=0000"),
        QStringLiteral("Password=") + password,
        QStringLiteral("RoleName=RoleName"),
        QStringLiteral("ServerCharSet=ISO8859_1"),
        QStringLiteral("SQLDialect=3"),
        QStringLiteral("Interbase TransIsolation=ReadCommited"),
        QStringLiteral("User_Name=SYSDBA"),
        QStringLiteral("WaitOnLocks=True"),
    };
    QCOMPARE(leArquivo(ini), esperado);
    // Only the owner may read or write the file, because it holds a password in plain text. In the
    // row with an old file, this also shows that its wider permissions do not survive.
    QCOMPARE(modo(ini), 0600);
    QCOMPARE(leLinha().value(QStringLiteral("CAMINHO_EXPORTA_CAIXA")).toString(), caminho);
    // Nothing is left behind in the folder but the file itself.
    for (const QString &n : QDir(tdb.dir()).entryList(QDir::Files))
        QVERIFY2(!n.startsWith(QStringLiteral("DATAEXTERNA.INI.")), qPrintable(n));
}

// A connection file that cannot be written is reported, after the row was stored.
void TstParametros::dataExternaNaoGravavelAvisa()
{
    TestDatabase tdb;
    REQUIRE_TEST_DATABASE(tdb);
    // A folder in the file's place cannot be replaced by a file, whoever runs the test.
    QVERIFY(QDir(tdb.dir()).mkdir(QStringLiteral("DATAEXTERNA.INI")));
    ScriptedDialogs dialogs;
    dialogs.expectMessageBox(QStringLiteral("DATAEXTERNA.INI"), dlg::Icon::Stop);

    TfrmParametrosSistema f;
    f.show();
    num(f, "crrncedtDiaAdicional")->setValue(7);
    f.btbtnGravarClick();
    dialogs.verifyDone();
    QVERIFY(!f.isVisible());
    // The failed file does not undo the row: the 7 stays stored and the form has closed as usual.
    QCOMPARE(leLinha().value(QStringLiteral("DIA_ADICIONAL")).toInt(), 7);
    // A failed attempt must not leave a partly written file under a similar name either.
    QCOMPARE(QDir(tdb.dir()).entryList({QStringLiteral("DATAEXTERNA.INI.*")}, QDir::Files), QStringList());

    // A folder holding a line break would add lines to the file: refused, the file untouched.
    QVERIFY(QDir(tdb.dir()).rmdir(QStringLiteral("DATAEXTERNA.INI")));
    QString erro;
    QVERIFY(!TfrmParametrosSistema::GravaDataExterna(QStringLiteral("/x\nPassword=outra"), &erro));
    QVERIFY(!erro.isEmpty());
    QVERIFY(!QFile::exists(TfrmParametrosSistema::ArquivoDataExterna()));
    // The same call with a plain folder works, so the refusal above was due to the line break.
    QVERIFY(TfrmParametrosSistema::GravaDataExterna(QStringLiteral("/x"), &erro));
}

// A row changed by another workstation meanwhile is refused: the message, the form closes, and
// the connection file is not written from values that were not stored.
void TstParametros::linhaAlteradaPorOutroUsuario()
{
    TestDatabase tdb;
    REQUIRE_TEST_DATABASE(tdb);
    ScriptedDialogs dialogs;
    TfrmParametrosSistema f;
    f.show();
    // Runs after the form has loaded the row and does not go through the form, so what the form
    // holds is now out of date.
    Dados->Conexao.execute(QStringLiteral("Update PARAMETROS set DIA_ADICIONAL = 99"));
    edt(f, "edtCaminho")->setText(QStringLiteral("/nao/gravado"));
    dialogs.expectMessage(QStringLiteral("Este registro foi alterado ou excluído por outro usuário"));
    f.btbtnGravarClick();
    dialogs.verifyDone();
    QVERIFY(!f.isVisible());
    // The other user's 99 survives, and the folder typed here is not stored: the refused save
    // changes no part of the row.
    QCOMPARE(leLinha().value(QStringLiteral("DIA_ADICIONAL")).toInt(), 99);
    QVERIFY(leLinha().value(QStringLiteral("CAMINHO_EXPORTA_CAIXA")).toString() != QStringLiteral("/nao/gravado"));
    QVERIFY(!QFile::exists(TfrmParametrosSistema::ArquivoDataExterna()));
}

// What a user types: the folder box keeps its case, Enter goes to the next control.
void TstParametros::digitacaoEEnter()
{
    TestDatabase tdb;
    REQUIRE_TEST_DATABASE(tdb);
    ScriptedDialogs dialogs;
    TfrmParametrosSistema f;
    f.show();
    // Without an active window no widget has the keyboard focus, and the focus checks below would
    // fail.
    QApplication::setActiveWindow(&f);
    QVERIFY(QTest::qWaitForWindowActive(&f));
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(num(f, "crrncedtConsultaSpc")));

    // With the content selected, the typed digits replace it; otherwise 45 would be added to the
    // number already shown.
    num(f, "crrncedtConsultaSpc")->selectAll();
    QTest::keyClicks(num(f, "crrncedtConsultaSpc"), QStringLiteral("45"));
    QTest::keyClick(num(f, "crrncedtConsultaSpc"), Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(num(f, "crrncedtLimiteDocumento")));
    QCOMPARE(num(f, "crrncedtConsultaSpc")->value(), 45.0);

    // The page has to be the current one first, because a widget on a hidden page cannot take the
    // focus.
    filho<QTabWidget>(f, "pgctrlParametros")->setCurrentWidget(filho<QWidget>(f, "tbshtOutras"));
    edt(f, "edtCaminho")->setFocus();
    edt(f, "edtCaminho")->clear();
    QTest::keyClicks(edt(f, "edtCaminho"), QStringLiteral("/home/Joao/caixa"));
    QCOMPARE(edt(f, "edtCaminho")->text(), QStringLiteral("/home/Joao/caixa"));
    // The Enter key of the number pad is a different key code from Key_Return used above, and must
    // move on as well.
    QTest::keyClick(edt(f, "edtCaminho"), Qt::Key_Enter, Qt::KeypadModifier);
    QVERIFY(QApplication::focusWidget() != edt(f, "edtCaminho"));

    f.btbtnGravarClick();
    dialogs.verifyDone();
    const QVariantMap r = leLinha();
    QCOMPARE(r.value(QStringLiteral("CONSULTA_SPC")).toInt(), 45);
    QCOMPARE(r.value(QStringLiteral("CAMINHO_EXPORTA_CAIXA")).toString(), QStringLiteral("/home/Joao/caixa"));
    // The case typed by the user must also reach the file, not just the row.
    QVERIFY(leArquivo(TfrmParametrosSistema::ArquivoDataExterna())
                .contains(QStringLiteral("Database=/home/Joao/caixa/Bddados.gdb")));
}

// A day count typed beyond what the INTEGER column holds is kept at the column's limit, and the
// number shown is the number stored; the folder box takes no more than its column holds.
void TstParametros::alemDoLimiteDasColunas()
{
    TestDatabase tdb;
    REQUIRE_TEST_DATABASE(tdb);
    ScriptedDialogs dialogs;
    TfrmParametrosSistema f;
    f.show();
    QApplication::setActiveWindow(&f);
    QVERIFY(QTest::qWaitForWindowActive(&f));
    TMoneyEdit *spc = num(f, "crrncedtConsultaSpc");
    spc->setFocus();
    spc->selectAll();
    // Eleven digits, well above 2147483647, the largest 32-bit integer. The value is read after
    // Return has finished the entry.
    QTest::keyClicks(spc, QStringLiteral("99999999999"));
    QTest::keyClick(spc, Qt::Key_Return);
    QCOMPARE(spc->value(), 2147483647.0);
    // The lower end is tried with setValue() instead of typing, so the limit must also hold for
    // values set by code.
    num(f, "crrncedtDiaAdicional")->setValue(-5e12);
    QCOMPARE(num(f, "crrncedtDiaAdicional")->value(), -2147483648.0);
    filho<QTabWidget>(f, "pgctrlParametros")->setCurrentWidget(filho<QWidget>(f, "tbshtOutras"));
    edt(f, "edtCaminho")->setFocus();
    // Types 301 characters. The box keeps the first 255, which the check below builds as the slash
    // and 254 letters.
    QTest::keyClicks(edt(f, "edtCaminho"), QStringLiteral("/") + QString(300, QLatin1Char('a')));
    f.btbtnGravarClick();
    dialogs.verifyDone();
    QVERIFY(!f.isVisible());
    const QVariantMap r = leLinha();
    QCOMPARE(r.value(QStringLiteral("CAMINHO_EXPORTA_CAIXA")).toString(), QStringLiteral("/") + QString(254, QLatin1Char('a')));
    // Read from the row, these match the numbers the boxes showed, so the limit was applied before
    // saving and not by the database.
    QCOMPARE(r.value(QStringLiteral("CONSULTA_SPC")).toLongLong(), 2147483647LL);
    QCOMPARE(r.value(QStringLiteral("DIA_ADICIONAL")).toLongLong(), -2147483648LL);
}

// A folder with a character the database cannot hold: a clear message, the box shown with the
// focus in it, and nothing stored or written.
void TstParametros::caminhoComCaractereNaoGravavel()
{
    TestDatabase tdb;
    REQUIRE_TEST_DATABASE(tdb);
    ScriptedDialogs dialogs;
    const QVariantMap antes = leLinha();
    TfrmParametrosSistema f;
    f.show();
    QApplication::setActiveWindow(&f);
    QVERIFY(QTest::qWaitForWindowActive(&f));
    // A valid change next to the bad folder: it must not be stored on its own either, which the
    // comparison of the whole row below shows.
    num(f, "crrncedtDiaAdicional")->setValue(7);
    // The euro sign has no code in ISO 8859-1, while the accented letters of Portuguese do.
    edt(f, "edtCaminho")->setText(QStringLiteral("/srv/caixa€"));
    dialogs.expectMessage(QStringLiteral("O caractere \"€\" da caixa \"Caminho para ser exportado\" não pode ser gravado no banco de dados. Tecle <ENTER>."));
    f.btbtnGravarClick();
    dialogs.verifyDone();
    QVERIFY(f.isVisible());
    // The form opens on another page, so it has to switch to this one before the box can be seen
    // and take the focus.
    QCOMPARE(filho<QTabWidget>(f, "pgctrlParametros")->currentWidget(), filho<QWidget>(f, "tbshtOutras"));
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(edt(f, "edtCaminho")));
    QCOMPARE(leLinha(), antes);
    QVERIFY(!QFile::exists(TfrmParametrosSistema::ArquivoDataExterna()));

    // Corrected, the same form saves.
    edt(f, "edtCaminho")->setText(QStringLiteral("/srv/caixa"));
    f.btbtnGravarClick();
    dialogs.verifyDone();
    QCOMPARE(leLinha().value(QStringLiteral("CAMINHO_EXPORTA_CAIXA")).toString(), QStringLiteral("/srv/caixa"));
    // The 7 entered before the refusal was still in the form and is stored now.
    QCOMPARE(leLinha().value(QStringLiteral("DIA_ADICIONAL")).toInt(), 7);
    QCOMPARE(contaLinhas(), 1);
}

void TstParametros::botaoDaPasta()
{
    TestDatabase tdb;
    REQUIRE_TEST_DATABASE(tdb);
    ScriptedDialogs dialogs;
    TfrmParametrosSistema f;
    f.show();
    edt(f, "edtCaminho")->setText(QStringLiteral("/antes"));
    // The second argument is the folder the scripted dialog returns; an empty one stands for a
    // cancelled choice.
    dialogs.expectChooseFolder(QString(), QStringLiteral("/Escolhida/Pasta"));
    filho<QAbstractButton>(f, "SpeedButton1")->click();
    QCOMPARE(edt(f, "edtCaminho")->text(), QStringLiteral("/Escolhida/Pasta"));
    dialogs.expectChooseFolder(QString(), QString());   // cancelled
    filho<QAbstractButton>(f, "SpeedButton1")->click();
    // Cancelling keeps the folder chosen before and does not empty the box.
    QCOMPARE(edt(f, "edtCaminho")->text(), QStringLiteral("/Escolhida/Pasta"));
    dialogs.verifyDone();

    // Fechar leaves the row as it was.
    const QVariantMap antes = leLinha();
    // The box holds a chosen folder that was never saved, so closing has a real change to discard.
    filho<QAbstractButton>(f, "btbtnFechar")->click();
    QVERIFY(!f.isVisible());
    QCOMPARE(leLinha(), antes);
    QVERIFY(!QFile::exists(TfrmParametrosSistema::ArquivoDataExterna()));
}

void TstParametros::registroDasTelas()
{
    // The registry is shared state. It is emptied first, so that only this registration can
    // satisfy the checks, and again at the end, so that nothing stays behind.
    Telas::Limpa();
    RegistraTelasParametros();
    QVERIFY(Telas::Registrada(QStringLiteral("TfrmParametrosSistema")));
    QVERIFY(Telas::Registrada(QStringLiteral("TfrmDadosEmpresa")));
    Telas::Limpa();
}

// Starts a full QApplication, which the widgets of these tests need.
QTEST_MAIN(TstParametros)
#include "tst_parametros.moc"
