/* Round trips of the Firebird client library, counted in the process it is preloaded into
   (LD_PRELOAD): every send() after a reply opens a request, and the first recv() that follows it
   closes one round trip. With VIAGENS_ATRASO_US set, that many microseconds are waited before each
   such request, as an office network adds its latency to every reply.

   The process reads the counter through viagens_contadas() (found with dlsym), and may switch the
   delay on and off with viagens_atraso(). Only the client library's socket calls pass here: the
   embedded engine makes none. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdatomic.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/types.h>
#include <time.h>

static atomic_long contadas;
static atomic_int enviou;          /* a request is out and its reply not yet read */
static atomic_long atraso_us = -1; /* -1: not read from the environment yet */

static ssize_t (*real_send)(int, const void *, size_t, int);
static ssize_t (*real_recv)(int, void *, size_t, int);

long viagens_contadas(void) { return atomic_load(&contadas); }

void viagens_atraso(long microssegundos) { atomic_store(&atraso_us, microssegundos); }

static long atraso(void)
{
    long a = atomic_load(&atraso_us);
    if (a < 0) {
        const char *t = getenv("VIAGENS_ATRASO_US");
        a = t ? atol(t) : 0;
        atomic_store(&atraso_us, a);
    }
    return a;
}

static void pedido(void)
{
    if (atomic_exchange(&enviou, 1))
        return; /* the rest of the same request */
    long a = atraso();
    if (a > 0) {
        struct timespec ts = {a / 1000000, (a % 1000000) * 1000};
        while (nanosleep(&ts, &ts) != 0) {
        }
    }
}

static void resposta(void)
{
    if (atomic_exchange(&enviou, 0))
        atomic_fetch_add(&contadas, 1);
}

ssize_t send(int fd, const void *buf, size_t len, int flags)
{
    if (!real_send)
        real_send = (ssize_t(*)(int, const void *, size_t, int))dlsym(RTLD_NEXT, "send");
    pedido();
    return real_send(fd, buf, len, flags);
}

ssize_t recv(int fd, void *buf, size_t len, int flags)
{
    if (!real_recv)
        real_recv = (ssize_t(*)(int, void *, size_t, int))dlsym(RTLD_NEXT, "recv");
    ssize_t n = real_recv(fd, buf, len, flags);
    if (n > 0)
        resposta();
    return n;
}
