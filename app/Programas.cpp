/*
 * Works out which outside program to run, without starting it. Each public function prepares a
 * default command line and passes it to Le(), which prefers the one in the settings.
 */
#include "app/Programas.h"

#include "kernel/Paths.h"

#include <QProcess>
#include <QSettings>
#include <QStandardPaths>

namespace {

// An absent or blank setting gives padrao. Otherwise "xcalc -rpn" becomes programa "xcalc" with
// the single argument "-rpn".
LinhaComando Le(const char *chave, const LinhaComando &padrao)
{
    QSettings s(Paths::homeFile(QStringLiteral("merivane.conf")), QSettings::IniFormat);
    const QString linha = s.value(QStringLiteral("Programas/") + QLatin1String(chave)).toString().trimmed();
    if (linha.isEmpty())
        return padrao;
    QStringList partes = QProcess::splitCommand(linha);
    if (partes.isEmpty())
        return padrao;
    LinhaComando c;
    c.programa = partes.takeFirst();
    c.argumentos = partes;
    return c;
}

} // namespace

namespace Programas {

LinhaComando Calculadora()
{
    // Stays as it is when none of the four is found, so the caller's attempt to start it is what
    // fails.
    LinhaComando padrao{QStringLiteral("gnome-calculator"), {}};
    for (const char *nome : {"gnome-calculator", "kcalc", "galculator", "xcalc"}) {
        if (!QStandardPaths::findExecutable(QLatin1String(nome)).isEmpty()) {
            padrao.programa = QLatin1String(nome);
            break;
        }
    }
    return Le("Calculadora", padrao);
}

LinhaComando Ajuda()
{
    return Le("Ajuda", {QStringLiteral("xdg-open"), {Paths::homeFile(QStringLiteral("Help.html"))}});
}

LinhaComando Reorganizar()
{
    return Le("Reorganizar", {QStringLiteral("sh"), {Paths::homeFile(QStringLiteral("corrigir.sh"))}});
}

} // namespace Programas
