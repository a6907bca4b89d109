/*
 * Gives a test its own database by copying a cached template into a temporary folder, then writing
 * the connection file that points at the copy. Depending on the options, the constructor also
 * moves the process into that folder and replaces the global Dados, and the destructor undoes just
 * the steps that were taken. Current folder, MERIVANE_HOME and Dados are process-wide, so fixtures
 * that overlap must end in the reverse order of their creation. Constructor failures that are
 * caught end up as text in error().
 */
#include "tests/support/TestDatabase.h"

#include "core/Instalacao.h"
#include "core/schema/CriaBanco.h"
#include "core/schema/Senha.h"
#include "core/untDados.h"
#include "platform/sql/Sql.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QStandardPaths>
#include <QUuid>

#include <unistd.h>

const QString TestDatabase::AdminNome = QStringLiteral("ADMIN");
const QString TestDatabase::AdminSenha = QStringLiteral("ADMIN");

namespace {

// One cache per user: database files are readable by their owner only. Under CTest it lives in
// the suite's own folder (MERIVANE_TEST_HOME), which the suite removes when it ends.
QString pastaModelos()
{
    const QString suite = qEnvironmentVariable("MERIVANE_TEST_HOME");
    const QString raiz = suite.isEmpty() ? QDir::tempPath() + QStringLiteral("/merivane-test-templates-%1").arg(getuid())
                                         : suite + QStringLiteral("/templates");
    // The schema version is part of the path, so a new version builds its own templates instead of
    // picking up those of an older one.
    return raiz + QLatin1Char('/') + VersaoEsquema();
}

// Builds `destino` once (shared by every test process of this schema version): the file is made
// under a unique name beside it and renamed into place, so a reader never sees a half-made one.
QString modelo(const QString &nome, bool externo)
{
    // The mutex covers threads of this process only; between processes it is the rename below that
    // keeps them apart.
    static QMutex mutex;
    QMutexLocker lock(&mutex);
    const QString pasta = pastaModelos();
    const QString destino = pasta + QLatin1Char('/') + nome;
    if (QFileInfo::exists(destino))
        return destino;
    QDir().mkpath(pasta);
    const QString temp = pasta + QStringLiteral("/tmp-") + QUuid::createUuid().toString(QUuid::Id128)
                         + QStringLiteral(".gdb");
    UsaLimitesMinimosSenha(true);
    if (externo)
        CriaBancoExterno(temp);
    else
        CriaBancoDados(temp, TestDatabase::AdminNome, TestDatabase::AdminSenha);
    // QFile::rename() does not overwrite an existing file, so the first template put in place
    // stays and the later one is discarded.
    if (!QFile::rename(temp, destino))   // another process won the race: use its file
        QFile::remove(temp);
    return destino;
}

bool copia(const QString &de, const QString &para, QString *erro)
{
    // QFile::copy() refuses to replace an existing file, so an earlier copy has to go first.
    QFile::remove(para);
    if (!QFile::copy(de, para)) {
        *erro = QStringLiteral("cannot copy %1 to %2").arg(de, para);
        return false;
    }
    QFile::setPermissions(para, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup
                                    | QFile::WriteGroup);
    return true;
}

} // namespace

// What the destructor needs to undo the constructor. The old folder and home values count only
// when `entered` is set, and `previousDados` only when `dados` is not null. `tmp` deletes the
// folder when this struct is destroyed.
struct TestDatabase::Impl {
    Options options;
    QTemporaryDir tmp;
    QString error;
    QString oldCurrent;
    QByteArray oldHome;
    bool hadHome = false;
    bool entered = false;
    TDados *dados = nullptr;
    TDados *previousDados = nullptr;
};

TestDatabase::TestDatabase() : TestDatabase(Options{}) {}

TestDatabase::TestDatabase(const Options &options) : d(std::make_unique<Impl>())
{
    d->options = options;
    UsaLimitesMinimosSenha(true);
    if (!d->tmp.isValid()) {
        d->error = QStringLiteral("cannot create a temporary folder");
        return;
    }
    // The first call may have to build the template, which can throw; the exception becomes error
    // text, so the test sees an invalid fixture instead.
    try {
        if (!copia(templatePath(), path(), &d->error))
            return;
    } catch (const sql::Error &e) {
        d->error = QStringLiteral("cannot build the template database: ") + e.text();
        return;
    }
    if (!Instalacao::GravaDataIni(dataIni(), path(), Instalacao::DatabasePassword())) {
        d->error = QStringLiteral("cannot write ") + dataIni();
        return;
    }
    if (options.enterFolder) {
        d->oldCurrent = QDir::currentPath();
        // Kept apart from the value because qgetenv() returns an empty array both for an unset
        // variable and for an empty one.
        d->hadHome = qEnvironmentVariableIsSet("MERIVANE_HOME");
        d->oldHome = qgetenv("MERIVANE_HOME");
        QDir::setCurrent(dir());
        qputenv("MERIVANE_HOME", QFile::encodeName(dir()));
        d->entered = true;
    }
    if (options.createDados) {
        d->previousDados = Dados;
        // Recorded in d before the open, so that if opening fails the destructor still deletes the
        // object and puts the previous Dados back.
        d->dados = new TDados();
        Dados = d->dados;
        try {
            Dados->Conexao.open(sql::ConnectParams::fromFile(dataIni()));
        } catch (const sql::Error &e) {
            d->error = QStringLiteral("cannot open the test database: ") + e.text();
        }
    }
}

TestDatabase::~TestDatabase()
{
    // This body runs before d is destroyed, so the connections are closed and the current folder
    // is left while the temporary folder still exists.
    if (d->dados) {
        delete d->dados;   // closes the connections
        Dados = d->previousDados;
    }
    if (d->entered) {
        QDir::setCurrent(d->oldCurrent);
        if (d->hadHome)
            qputenv("MERIVANE_HOME", d->oldHome);
        else
            qunsetenv("MERIVANE_HOME");
    }
}

bool TestDatabase::isValid() const { return d->error.isEmpty(); }
QString TestDatabase::error() const { return d->error; }
QString TestDatabase::dir() const { return d->tmp.path(); }
QString TestDatabase::path() const { return file(QStringLiteral("Bddados.gdb")); }
QString TestDatabase::dataIni() const { return file(QStringLiteral("DATA.INI")); }
QString TestDatabase::file(const QString &name) const { return dir() + QLatin1Char('/') + name; }
TDados *TestDatabase::dados() const { return d->dados; }

QString TestDatabase::templatePath() { return modelo(QStringLiteral("Bddados.gdb"), false); }
QString TestDatabase::externalTemplatePath() { return modelo(QStringLiteral("Externo.gdb"), true); }

// Unlike the constructor, reports failure by throwing sql::Error; error() and isValid() stay as
// they were.
QString TestDatabase::createExternal(bool turnOn)
{
    const QString pasta = file(QStringLiteral("externo"));
    QDir().mkpath(pasta);
    const QString arquivo = pasta + QStringLiteral("/Bddados.gdb");
    QString erro;
    if (!copia(externalTemplatePath(), arquivo, &erro))
        throw sql::Error(erro);
    if (!Instalacao::GravaDataIni(file(QStringLiteral("DATAEXTERNA.INI")), arquivo,
                                  Instalacao::DatabasePassword(), true))
        throw sql::Error(QStringLiteral("cannot write DATAEXTERNA.INI"));
    // Goes through the global Dados, so with none, or with its connection closed, the files are
    // made but PARAMETROS is not changed. The value stored is the folder, not the database file.
    if (turnOn && Dados && Dados->Conexao.isOpen())
        Dados->Conexao.execute(QStringLiteral("Update PARAMETROS set EXPORTA_CAIXA = 'S', "
                                              "CAMINHO_EXPORTA_CAIXA = :P1"),
                               {{QStringLiteral("P1"), pasta}});
    return arquivo;
}
