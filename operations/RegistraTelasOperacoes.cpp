/*
 * Ties the text name of each operations screen to a small function that opens it, so that code
 * holding only the name can reach the screen without including its header. Registering runs none
 * of these functions: each one later receives the owner widget and hands it to ExecutaModal with
 * the address of that screen's global pointer. The names are known only once
 * RegistraTelasOperacoes has run, so it has to come before the first opening by name.
 */
#include "operations/RegistraTelasOperacoes.h"

#include "core/Telas.h"
#include "operations/untControleBaixaComissaoVendedor.h"
#include "operations/untControleBaixaFinanciamento.h"
#include "operations/untControleBaixaGeral.h"
#include "operations/untControleCancelamentoBaixa.h"
#include "operations/untControleDevedores.h"
#include "operations/untControleCaixa.h"
#include "operations/untControleFactoring.h"
#include "operations/untControleFinanciamento.h"
#include "operations/untControleMovimentoBancario.h"
#include "operations/untControleGerarArquivoSerasa.h"
#include "operations/untCalculaBordero.h"
#include "operations/untFactoringExterno.h"

void RegistraTelasOperacoes()
{
    // The key is plain text that the compiler cannot compare with the template argument, so a
    // misspelt name still builds.
    Telas::Registra(QStringLiteral("TfrmControleFactoring"), [](QWidget *owner) {
        ExecutaModal<TfrmControleFactoring>(owner, &frmControleFactoring);
    });
    Telas::Registra(QStringLiteral("TfrmControleMovimentoBancario"), [](QWidget *owner) {
        ExecutaModal<TfrmControleMovimentoBancario>(owner, &frmControleMovimentoBancario);
    });
    Telas::Registra(QStringLiteral("TfrmControleGerarArquivoSerasa"), [](QWidget *owner) {
        ExecutaModal<TfrmControleGerarArquivoSerasa>(owner, &frmControleGerarArquivoSerasa);
    });
    // The lambda captures nothing and passes the address of the global, not its value, so what
    // counts is the pointer's content at opening time, not at registration.
    Telas::Registra(QStringLiteral("TfrmCalculaBordero"), [](QWidget *owner) {
        ExecutaModal<TfrmCalculaBordero>(owner, &frmCalculaBordero);
    });
    Telas::Registra(QStringLiteral("TfrmFactoringExterno"), [](QWidget *owner) {
        ExecutaModal<TfrmFactoringExterno>(owner, &frmFactoringExterno);
    });
    Telas::Registra(QStringLiteral("TfrmControleFinanciamento"), [](QWidget *owner) {
        ExecutaModal<TfrmControleFinanciamento>(owner, &frmControleFinanciamento);
    });
    Telas::Registra(QStringLiteral("TfrmControleBaixaFinanciamento"), [](QWidget *owner) {
        ExecutaModal<TfrmControleBaixaFinanciamento>(owner, &frmControleBaixaFinanciamento);
    });
    Telas::Registra(QStringLiteral("TfrmControleBaixaGeral"), [](QWidget *owner) {
        ExecutaModal<TfrmControleBaixaGeral>(owner, &frmControleBaixaGeral);
    });
    Telas::Registra(QStringLiteral("TfrmControleDevedores"), [](QWidget *owner) {
        ExecutaModal<TfrmControleDevedores>(owner, &frmControleDevedores);
    });
    Telas::Registra(QStringLiteral("TfrmControleCancelamentoBaixa"), [](QWidget *owner) {
        ExecutaModal<TfrmControleCancelamentoBaixa>(owner, &frmControleCancelamentoBaixa);
    });
    Telas::Registra(QStringLiteral("TfrmControleCaixa"), [](QWidget *owner) {
        ExecutaModal<TfrmControleCaixa>(owner, &frmControleCaixa);
    });
    // Renaming a class means changing this text too, along with every caller that asks for the
    // screen by it.
    Telas::Registra(QStringLiteral("TfrmControleBaixaComissaoVendedor"), [](QWidget *owner) {
        ExecutaModal<TfrmControleBaixaComissaoVendedor>(owner, &frmControleBaixaComissaoVendedor);
    });
}
