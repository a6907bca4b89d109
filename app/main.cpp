#include "app/Aplicacao.h"
#include "app/Inicio.h"

#include <cstdlib>
#include <ctime>

// While TZ is unset the C library checks the system zone file again on every local-time
// conversion (each date and time read from the database). Naming that same file in TZ, before
// Qt starts, has it read once; the zone stays the system's own.
static void FixaFusoHorario()
{
    if (std::getenv("TZ") == nullptr)
        setenv("TZ", ":/etc/localtime", 0);
    tzset();
}

int main(int argc, char **argv)
{
    FixaFusoHorario();
    TAplicacao app(argc, argv);
    return ExecutaPrograma(app);
}
