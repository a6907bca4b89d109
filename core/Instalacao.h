#pragma once
// Installation settings: Paths::homeFile("merivane.conf"), an INI file read with QSettings.
//
//   [Banco]
//   Senha=harbinger      ; the database password written into DATA.INI / DATAEXTERNA.INI
#include <QString>
#include <QStringList>

namespace Instalacao {

QString ArquivoConfiguracao();     // Paths::homeFile("merivane.conf")
QString DatabasePassword();        // [Banco] Senha, default "harbinger"

// The 13 lines of a connection settings file (DATA.INI) for `database` and `password`, in the
// order ConectaBanco writes them; `databaseThird` puts the Database line third, after
// "CommitRetain=False", as the parameters screen writes DATAEXTERNA.INI.
QStringList LinhasDataIni(const QString &database, const QString &password,
                          bool databaseThird = false);
// Writes those lines with CR LF line ends; false when the file cannot be written.
bool GravaDataIni(const QString &fileName, const QString &database, const QString &password,
                  bool databaseThird = false);

}
