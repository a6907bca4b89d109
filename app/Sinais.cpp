#include "app/Sinais.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <csignal>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

int g_par[2] = {-1, -1};
bool g_recebido = false;

// Only write(2) here: it is safe inside a signal handler.
void aoSinal(int)
{
    const char c = 1;
    [[maybe_unused]] const ssize_t n = ::write(g_par[0], &c, 1);
}

} // namespace

void InstalaEncerramentoPorSinal(std::function<void()> encerra)
{
    if (g_par[0] >= 0 || ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, g_par) != 0)
        return;
    ::fcntl(g_par[0], F_SETFL, O_NONBLOCK);
    auto *aviso = new QSocketNotifier(g_par[1], QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(aviso, &QSocketNotifier::activated, aviso, [encerra = std::move(encerra)]() {
        char lixo[16];
        while (::recv(g_par[1], lixo, sizeof lixo, MSG_DONTWAIT) > 0) {}
        if (g_recebido)
            return;
        g_recebido = true;
        encerra();
        // Leaves the main loop and every nested one (a dialog's); a dialog opened after this
        // returns at once.
        QCoreApplication::exit(0);
    });
    struct sigaction sa {};
    sa.sa_handler = aoSinal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    ::sigaction(SIGTERM, &sa, nullptr);
    ::sigaction(SIGINT, &sa, nullptr);
}

bool EncerramentoPorSinal() { return g_recebido; }
