// merivane-createdb [--external] [--grant ACCOUNT]... [--data-ini FILE] PATH
// merivane-createdb --existing --data-ini FILE PATH
// Creates a new main database (or, with --external, an external cash-book database) at PATH,
// a plain path for the embedded engine or host[/port]:/path on a server, whose missing folders
// it makes for a plain path. The first administrator's name and password come from
// MERIVANE_ADMIN_USER / MERIVANE_ADMIN_PASSWORD, else from the terminal (the password without
// echo); with neither, the name is ADMIN and a random password is generated and printed once.
// --grant gives each server account the program's role; --existing only writes the connection
// settings file for a database that is already there.
#include "core/Instalacao.h"
#include "core/schema/CriaBanco.h"
#include "platform/sql/Sql.h"

#include <ibase.h>
#include <sodium.h>

#include <QCoreApplication>
#include <QFileInfo>
#include <QStringList>

#include <cstdio>
#include <iostream>
#include <string>
#include <termios.h>
#include <unistd.h>

namespace {

// Serves both a request for help, which exits with 0, and wrong arguments, which exit with 2. It
// writes to stderr, so stdout carries only results.
void uso()
{
    std::fprintf(stderr,
                 "uso: merivane-createdb [--external] [--grant CONTA]... [--data-ini ARQUIVO] CAMINHO/Bddados.gdb\n"
                 "     merivane-createdb --existing --data-ini ARQUIVO [servidor[/porta]:]CAMINHO/Bddados.gdb\n"
                 "  --external        cria um banco de caixa externo (tabela CAIXA)\n"
                 "  --grant CONTA     dá à conta do servidor o papel MERIVANE (direitos em todo o banco);\n"
                 "                    pode ser repetido, ou várias contas separadas por vírgulas\n"
                 "  --data-ini ARQ    grava também o arquivo de conexão (13 linhas) apontando para o banco,\n"
                 "                    com o usuário e a senha de [Banco] Usuario e Senha do merivane.conf\n"
                 "  --existing        não cria nada: só grava o arquivo de conexão para um banco que já existe\n"
                 "CAMINHO: um caminho local (motor embutido) ou servidor[/porta]:/caminho no servidor Firebird.\n"
                 "Administrador: MERIVANE_ADMIN_USER / MERIVANE_ADMIN_PASSWORD, ou perguntado no terminal.\n");
}

// Prompts on stderr and returns one line without surrounding blanks, which applies to a typed
// password too. End of input gives an empty string, which the callers treat as no answer. Echo is
// touched only when stdin is a terminal, since a pipe has no such settings.
QString leLinha(const char *prompt, bool semEco)
{
    std::fputs(prompt, stderr);
    std::fflush(stderr);
    termios antigo{};
    const bool tty = isatty(STDIN_FILENO);
    if (semEco && tty) {
        // The settings are saved before the change so that the exact previous state can be put
        // back after reading.
        tcgetattr(STDIN_FILENO, &antigo);
        termios novo = antigo;
        novo.c_lflag &= ~tcflag_t(ECHO);
        // TCSAFLUSH also discards input that was typed but not yet read, so keys pressed before
        // the prompt do not become part of the password.
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &novo);
    }
    std::string linha;
    std::getline(std::cin, linha);
    if (semEco && tty) {
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &antigo);
        // With echo off the user's Enter does not show either, so the line break is written here.
        std::fputs("\n", stderr);
    }
    return QString::fromLocal8Bit(linha.c_str()).trimmed();
}

// Draws eight characters from 32, which gives 40 bits of randomness and fits the 3 to 10
// characters of SenhaAceita. The alphabet omits I, O, 0 and 1, which are easily confused when
// copied by hand. It uses libsodium's generator, so main initialises the library first.
QString senhaAleatoria()
{
    static const char alfabeto[] = "ABCDEFGHJKLMNPQRSTUVWXYZ23456789";
    QString s;
    // The terminating null makes the array 33 bytes long; subtracting 1 keeps the index within 0
    // to 31.
    for (int i = 0; i < 8; ++i)
        s += QLatin1Char(alfabeto[randombytes_uniform(sizeof(alfabeto) - 1)]);
    return s;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    bool externo = false, existente = false;
    QString dataIni, caminho;
    QStringList contas;
    const QStringList args = app.arguments().mid(1);
    for (int i = 0; i < args.size(); ++i) {
        const QString &a = args[i];
        if (a == QLatin1String("--external")) {
            externo = true;
        } else if (a == QLatin1String("--existing")) {
            existente = true;
        } else if (a == QLatin1String("--grant") && i + 1 < args.size()) {
            // Repeated options and comma lists add up: "--grant A,B --grant C" gives three
            // accounts, and blank entries are dropped. When --grant is the last argument it has no
            // value, fails the test above and ends in the usage text as an unknown option.
            for (const QString &c : args[++i].split(QLatin1Char(','), Qt::SkipEmptyParts))
                if (!c.trimmed().isEmpty())
                    contas << c.trimmed();
        } else if (a == QLatin1String("--data-ini") && i + 1 < args.size()) {
            dataIni = args[++i];
        } else if (a == QLatin1String("-h") || a == QLatin1String("--help")) {
            uso();
            return 0;
        } else if (a.startsWith(QLatin1String("--")) || !caminho.isEmpty()) {
            uso();
            return 2;
        } else {
            caminho = a;
        }
    }
    // --existing does nothing but write the connection file, so it needs --data-ini and excludes
    // the options that concern creation.
    if (caminho.isEmpty() || (existente && (dataIni.isEmpty() || externo || !contas.isEmpty()))) {
        uso();
        return 2;
    }
    // Must come before the random password is drawn.
    if (sodium_init() < 0) {
        std::fprintf(stderr, "merivane-createdb: libsodium não pôde ser iniciada\n");
        return 1;
    }
    // A colon in a text that does not begin with a slash marks a server path:
    // "srv/3051:/dados/b.gdb" is kept as typed. Anything else is local and made absolute, because
    // the connection file may be read from another working directory.
    const QString banco = caminho.contains(QLatin1Char(':')) && !caminho.startsWith(QLatin1Char('/'))
                              ? caminho
                              : QFileInfo(caminho).absoluteFilePath();
    if (existente) {
        // The external flag is a plain false here, since the argument check has already ruled out
        // --external together with --existing.
        if (!Instalacao::GravaDataIni(dataIni, banco, Instalacao::DatabasePassword(), false,
                                      Instalacao::DatabaseUser())) {
            std::fprintf(stderr, "merivane-createdb: não foi possível gravar %s\n", qPrintable(dataIni));
            return 1;
        }
        std::printf("Arquivo de conexão: %s (banco %s)\n", qPrintable(QFileInfo(dataIni).absoluteFilePath()),
                    qPrintable(banco));
        return 0;
    }
    // Checked before any question is asked, so the user does not type a name and password for
    // nothing.
    if (QFileInfo::exists(banco)) {
        std::fprintf(stderr, "merivane-createdb: %s já existe; nada foi feito\n", qPrintable(banco));
        return 1;
    }
    // Read once, so that the database is created and the connection file written with the same
    // password.
    const QString senhaBanco = Instalacao::DatabasePassword();
    try {
        if (externo) {
            CriaBancoExterno(banco, senhaBanco, contas);
        } else {
            QString nome = qEnvironmentVariable("MERIVANE_ADMIN_USER").trimmed();
            QString senha = qEnvironmentVariable("MERIVANE_ADMIN_PASSWORD");
            const bool terminal = isatty(STDIN_FILENO);
            bool gerada = false;
            if (nome.isEmpty() && terminal)
                nome = leLinha("Nome do administrador [ADMIN]: ", false);
            if (nome.isEmpty())
                nome = QStringLiteral("ADMIN");
            // Only a typed password is confirmed, because it was not visible while being entered;
            // one from the environment skips both questions.
            if (senha.isEmpty() && terminal) {
                senha = leLinha("Senha do administrador (3 a 10 caracteres): ", true);
                const QString confirma = leLinha("Confirme a senha: ", true);
                if (senha != confirma) {
                    std::fprintf(stderr, "merivane-createdb: as senhas não conferem; nada foi feito\n");
                    return 1;
                }
            }
            // Also reached when the user presses Enter at both prompts: two empty answers match,
            // and a password is generated.
            if (senha.isEmpty()) {
                senha = senhaAleatoria();
                gerada = true;
            }
            CriaBancoDados(banco, nome, senha, senhaBanco, contas);
            // An exception from the creation skips this, so a generated password is shown only for
            // a database that was made. It must be shown here, as the program prints it nowhere
            // else.
            if (gerada)
                std::printf("Administrador %s, senha gerada: %s (anote-a; ela não será mostrada de novo)\n",
                            qPrintable(nome.toUpper()), qPrintable(senha));
        }
    } catch (const sql::Error &e) {
        std::fprintf(stderr, "merivane-createdb: %s\n", qPrintable(e.text()));
        // The server checks the SYSDBA password the tool takes from the installation's settings.
        if (e.gdsCodes().contains(isc_login) || e.gdsCode() == isc_login)
            std::fprintf(stderr,
                         "merivane-createdb: o servidor recusou a senha do SYSDBA; ponha a senha do servidor "
                         "em [Banco] Senha de %s (no Debian ela está em /etc/firebird/3.0/SYSDBA.password)\n",
                         qPrintable(Instalacao::ArquivoConfiguracao()));
        return 1;
    } catch (const std::exception &e) {
        std::fprintf(stderr, "merivane-createdb: %s\n", e.what());
        return 1;
    }
    // Written last, so a failed creation leaves no connection file pointing at it. If the writing
    // itself fails, the new database stays in place and the exit code is 1.
    if (!dataIni.isEmpty()
        && !Instalacao::GravaDataIni(dataIni, banco, senhaBanco, externo, Instalacao::DatabaseUser())) {
        std::fprintf(stderr, "merivane-createdb: não foi possível gravar %s\n", qPrintable(dataIni));
        return 1;
    }
    std::printf("Banco criado: %s\n", qPrintable(banco));
    if (!dataIni.isEmpty())
        std::printf("Arquivo de conexão: %s\n", qPrintable(QFileInfo(dataIni).absoluteFilePath()));
    return 0;
}
