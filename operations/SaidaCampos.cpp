/*
 * Opens the quick search on clients and returns its answer unchanged.
 */
#include "operations/SaidaCampos.h"

#include "core/untPesquisaRapidaPadrao.h"

QString PesquisaClienteCalculo(QWidget *owner)
{
    return TfrmPesquisaRapidaPadrao::PesquisaClientes(owner);
}
