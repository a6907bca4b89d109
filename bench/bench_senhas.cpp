// The password checks of the users screen with 50 users at the interactive hash limits: one
// password typed against every row, checked one row after another and spread over the cores
// (acesso::PrimeiroQueConfere). Prints the medians of both and their ratio.
#include "core/Acessos.h"
#include "core/schema/Senha.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <thread>
#include <vector>

namespace {

constexpr int kUsuarios = 50;
constexpr int kRodadas = 5;

double mediana(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    UsaLimitesMinimosSenha(false);
    QList<acesso::Usuario> usuarios;
    for (int i = 0; i < kUsuarios; ++i) {
        acesso::Usuario u;
        u.Codigo = i + 1;
        u.Nome = QStringLiteral("USUARIO%1").arg(i);
        u.Senha = HashSenha(QStringLiteral("S%1").arg(i));
        usuarios << u;
    }
    // A password no row holds: every row is checked, the worst case of the uniqueness check.
    const QString digitada = QStringLiteral("NENHUMA");
    std::vector<double> sequencial, paralelo;
    for (int r = 0; r < kRodadas; ++r) {
        QElapsedTimer t;
        t.start();
        for (const acesso::Usuario &u : usuarios)
            ConfereSenha(u.Senha, digitada);
        sequencial.push_back(t.nsecsElapsed() / 1e6);
        t.restart();
        if (acesso::PrimeiroQueConfere(usuarios, digitada) != -1)
            return 1;
        paralelo.push_back(t.nsecsElapsed() / 1e6);
    }
    const double s = mediana(sequencial), p = mediana(paralelo);
    std::printf("%d users, %u cores: one after another %.0f ms, in parallel %.0f ms (%.1fx)\n", kUsuarios,
                std::thread::hardware_concurrency(), s, p, s / p);
    return 0;
}
