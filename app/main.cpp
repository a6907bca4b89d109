#include "app/Aplicacao.h"
#include "app/Inicio.h"

int main(int argc, char **argv)
{
    TAplicacao app(argc, argv);
    return ExecutaPrograma(app);
}
