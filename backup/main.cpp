// The backup program. With --automatico it runs the backup of its settings without a window
// (for cron), prints its log, and ends with status 0, or 1 when anything failed or there was
// nothing to back up.
#include "backup/UFrmBackup.h"

#include <QApplication>
#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTextStream>
#include <QTranslator>
#include <cstdio>
#include <cstring>

static int automatico(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    RotinaBackup rotina;
    rotina.setConta(ContaBanco::daInstalacao());
    ConfigBackup c = ConfigBackup::le(TFrmBackup::ArquivoConfig());
    c.automatico = true;
    rotina.setConfig(c);
    QTextStream out(stdout);
    QObject::connect(&rotina, &RotinaBackup::linha, [&](const QString &t) { out << t << '\n'; out.flush(); });
    if (rotina.executaBackup())
        return 0;
    QTextStream(stderr) << "Backup automático terminou com falha (veja as linhas acima)." << '\n';
    return 1;
}

int main(int argc, char **argv)
{
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--automatico") == 0)
            return automatico(argc, argv);
    QApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    QTranslator qt;
    if (qt.load(QLocale(QLocale::Portuguese, QLocale::Brazil), QStringLiteral("qtbase"), QStringLiteral("_"),
                QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        app.installTranslator(&qt);
    TFrmBackup form;
    form.show();
    app.exec();
    return form.resultado();
}
