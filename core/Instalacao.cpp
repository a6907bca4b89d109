#include "core/Instalacao.h"

#include "kernel/Paths.h"

#include <QSaveFile>
#include <QSettings>

namespace Instalacao {

QString ArquivoConfiguracao() { return Paths::homeFile(QStringLiteral("merivane.conf")); }

QString DatabasePassword()
{
    QSettings s(ArquivoConfiguracao(), QSettings::IniFormat);
    return s.value(QStringLiteral("Banco/Senha"), QStringLiteral("harbinger")).toString();
}

QStringList LinhasDataIni(const QString &database, const QString &password, bool databaseThird)
{
    QStringList l = {
        QStringLiteral("BlobSize=-1"),
        QStringLiteral("CommitRetain=False"),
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
    l.insert(databaseThird ? 2 : 0, QStringLiteral("Database=") + database);
    return l;
}

bool GravaDataIni(const QString &fileName, const QString &database, const QString &password,
                  bool databaseThird)
{
    QSaveFile f(fileName);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    QByteArray out;
    for (const QString &line : LinhasDataIni(database, password, databaseThird))
        out += line.toUtf8() + "\r\n";
    f.write(out);
    return f.commit();
}

}
