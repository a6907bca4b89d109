// merivane-createdb [--external] [--data-ini FILE] PATH
// Creates a new main database (or, with --external, an external cash-book database) at PATH.
// The first administrator's name and password come from MERIVANE_ADMIN_USER /
// MERIVANE_ADMIN_PASSWORD, else from the terminal (the password without echo); with neither,
// the name is ADMIN and a random password is generated and printed once.
#include "core/Instalacao.h"
#include "core/schema/CriaBanco.h"
#include "platform/sql/Sql.h"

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

void uso()
{
    std::fprintf(stderr,
                 "uso: merivane-createdb [--external] [--data-ini ARQUIVO] CAMINHO/Bddados.gdb\n"
                 "  --external        cria um banco de caixa externo (tabela CAIXA)\n"
                 "  --data-ini ARQ    grava também o arquivo de conexão (13 linhas) apontando para o banco\n"
                 "Administrador: MERIVANE_ADMIN_USER / MERIVANE_ADMIN_PASSWORD, ou perguntado no terminal.\n");
}

QString leLinha(const char *prompt, bool semEco)
{
    std::fputs(prompt, stderr);
    std::fflush(stderr);
    termios antigo{};
    const bool tty = isatty(STDIN_FILENO);
    if (semEco && tty) {
        tcgetattr(STDIN_FILENO, &antigo);
        termios novo = antigo;
        novo.c_lflag &= ~tcflag_t(ECHO);
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &novo);
    }
    std::string linha;
    std::getline(std::cin, linha);
    if (semEco && tty) {
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &antigo);
        std::fputs("\n", stderr);
    }
    return QString::fromLocal8Bit(linha.c_str()).trimmed();
}

QString senhaAleatoria()
{
    static const char alfabeto[] = "ABCDEFGHJKLMNPQRSTUVWXYZ23456789";
    QString s;
    for (int i = 0; i < 8; ++i)
        s += QLatin1Char(alfabeto[randombytes_uniform(sizeof(alfabeto) - 1)]);
    return s;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    bool externo = false;
    QString dataIni, caminho;
    const QStringList args = app.arguments().mid(1);
    for (int i = 0; i < args.size(); ++i) {
        const QString &a = args[i];
        if (a == QLatin1String("--external")) {
            externo = true;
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
    if (caminho.isEmpty()) {
        uso();
        return 2;
    }
    if (sodium_init() < 0) {
        std::fprintf(stderr, "merivane-createdb: libsodium não pôde ser iniciada\n");
        return 1;
    }
    const QString banco = caminho.contains(QLatin1Char(':')) && !caminho.startsWith(QLatin1Char('/'))
                              ? caminho
                              : QFileInfo(caminho).absoluteFilePath();
    if (QFileInfo::exists(banco)) {
        std::fprintf(stderr, "merivane-createdb: %s já existe; nada foi feito\n", qPrintable(banco));
        return 1;
    }
    const QString senhaBanco = Instalacao::DatabasePassword();
    try {
        if (externo) {
            CriaBancoExterno(banco, senhaBanco);
        } else {
            QString nome = qEnvironmentVariable("MERIVANE_ADMIN_USER").trimmed();
            QString senha = qEnvironmentVariable("MERIVANE_ADMIN_PASSWORD");
            const bool terminal = isatty(STDIN_FILENO);
            bool gerada = false;
            if (nome.isEmpty() && terminal)
                nome = leLinha("Nome do administrador [ADMIN]: ", false);
            if (nome.isEmpty())
                nome = QStringLiteral("ADMIN");
            if (senha.isEmpty() && terminal) {
                senha = leLinha("Senha do administrador (3 a 10 caracteres): ", true);
                const QString confirma = leLinha("Confirme a senha: ", true);
                if (senha != confirma) {
                    std::fprintf(stderr, "merivane-createdb: as senhas não conferem; nada foi feito\n");
                    return 1;
                }
            }
            if (senha.isEmpty()) {
                senha = senhaAleatoria();
                gerada = true;
            }
            CriaBancoDados(banco, nome, senha, senhaBanco);
            if (gerada)
                std::printf("Administrador %s, senha gerada: %s (anote-a; ela não será mostrada de novo)\n",
                            qPrintable(nome.toUpper()), qPrintable(senha));
        }
    } catch (const sql::Error &e) {
        std::fprintf(stderr, "merivane-createdb: %s\n", qPrintable(e.text()));
        return 1;
    } catch (const std::exception &e) {
        std::fprintf(stderr, "merivane-createdb: %s\n", e.what());
        return 1;
    }
    if (!dataIni.isEmpty()
        && !Instalacao::GravaDataIni(dataIni, banco, senhaBanco, externo)) {
        std::fprintf(stderr, "merivane-createdb: não foi possível gravar %s\n", qPrintable(dataIni));
        return 1;
    }
    std::printf("Banco criado: %s\n", qPrintable(banco));
    if (!dataIni.isEmpty())
        std::printf("Arquivo de conexão: %s\n", qPrintable(QFileInfo(dataIni).absoluteFilePath()));
    return 0;
}
