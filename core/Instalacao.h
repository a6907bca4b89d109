#pragma once
// Installation settings: Paths::homeFile("merivane.conf"), an INI file read with QSettings.
//
//   [Banco]
//   Usuario=SYSDBA       ; the database account a DATA.INI written by the creation tool names
//   Senha=harbinger      ; the database password written into DATA.INI / DATAEXTERNA.INI
#include <QString>
#include <QByteArray>
#include <QStringList>

namespace Instalacao {

QString ArquivoConfiguracao();     // Paths::homeFile("merivane.conf")
QString DatabasePassword();        // [Banco] Senha, default "harbinger"
QString DatabaseUser();            // [Banco] Usuario, default "SYSDBA"

// The 13 lines of a connection settings file (DATA.INI) for `database`, `password` and the
// account `user`, in the order ConectaBanco writes them; `databaseThird` puts the Database line
// third, after "CommitRetain=False", as the parameters screen writes DATAEXTERNA.INI.
QStringList LinhasDataIni(const QString &database, const QString &password,
                          bool databaseThird = false, const QString &user = QStringLiteral("SYSDBA"));
// Writes `conteudo` to `destino` readable and writable by its owner only (mode 0600), through a
// temporary file beside it renamed over it; false with the reason in `erro` when it cannot.
bool GravaArquivoPrivado(const QString &destino, const QByteArray &conteudo, QString *erro = nullptr);
// Writes those lines with CR LF line ends, privately (they carry the database password); false
// when the file cannot be written.
bool GravaDataIni(const QString &fileName, const QString &database, const QString &password,
                  bool databaseThird = false, const QString &user = QStringLiteral("SYSDBA"));

}
