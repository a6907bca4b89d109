/*
 * Connects the register screens to the code that opens them by name or key word, so that callers
 * need not know the form classes. Two screens go to Telas under their class names. The others go
 * to TfrmPesquisaPadrao, whose callbacks receive a mode and the columns of a row and run the form
 * through ExecutaModal. The client register also gets a callback for its contract report. No form
 * is opened here; that happens when a callback runs.
 */
#include "registers/RegistraTelasCadastro.h"

#include "core/Telas.h"
#include "core/untPesquisaPadrao.h"
#include "registers/untCadastroAgenciaBancaria.h"
#include "registers/untCadastroAtendenteSpc.h"
#include "registers/untCadastroBanco.h"
#include "registers/untCadastroCliente.h"
#include "registers/untCadastroContaDeposito.h"
#include "registers/untCadastroDocumentoBloqueado.h"
#include "registers/untCadastroDocumentoEndereco.h"
#include "registers/untCadastroDocumentoInaceitavel.h"
#include "registers/untCadastroFeriado.h"
#include "registers/untCadastroHistoricoCheque.h"
#include "registers/untCadastroFuncionario.h"
#include "registers/untCadastroHistoricoDevolucao.h"
#include "registers/untCadastroMotivoDivida.h"
#include "registers/untCadastroSocio.h"
#include "registers/untCadastroTaxa.h"
#include "registers/untCadastroVendedor.h"
#include "registers/untPlanilhaFatorParcelamento.h"
#include "reports/untReportContrato.h"

#include <QLineEdit>

namespace {
// The register F opened on the first column of the row (its key).
template <class F>
void registra(const QString &chave, F **instancia)
{
    // `instancia` is captured by value. It is the address of a global such as frmCadastroBanco, so
    // it stays good long after this function has returned.
    TfrmPesquisaPadrao::RegistraCadastro(chave, [instancia](QWidget *owner, const QString &Modo,
                                                            const QStringList &Linha) {
        // Linha.value(0) gives an empty string for a row without columns, where Linha[0] would be
        // out of range.
        ExecutaModal<F>(
            owner, [&](F &f) { return f.ExibeRegistro(Modo, Linha.value(0)); }, instancia);
    });
}
} // namespace

void RegistraTelasCadastro()
{
    // These two screens take only an owner, as they are not opened on a row with a mode and a key.
    Telas::Registra(QStringLiteral("TfrmCadastroHistoricoCheque"),
                    [](QWidget *owner) { ExecutaModal<TfrmCadastroHistoricoCheque>(owner); });
    Telas::Registra(QStringLiteral("TfrmPlanilhaFatorParcelamento"),
                    [](QWidget *owner) { ExecutaModal<TfrmPlanilhaFatorParcelamento>(owner); });
    // The key word is a lookup key and not necessarily a table name: ATENDENTE opens the register
    // of table ATENDENTES.
    registra<TfrmCadastroAtendenteSpc>(QStringLiteral("ATENDENTE"), &frmCadastroAtendenteSpc);
    registra<TfrmCadastroBanco>(QStringLiteral("BANCOS"), &frmCadastroBanco);
    registra<TfrmCadastroCliente>(QStringLiteral("CLIENTES"), &frmCadastroCliente);
    registra<TfrmCadastroContaDeposito>(QStringLiteral("CONTAS"), &frmCadastroContaDeposito);
    registra<TfrmCadastroVendedor>(QStringLiteral("VENDEDORES"), &frmCadastroVendedor);
    registra<TfrmCadastroFeriado>(QStringLiteral("FERIADOS"), &frmCadastroFeriado);
    registra<TfrmCadastroMotivoDivida>(QStringLiteral("MOTIVODIVIDAS"), &frmCadastroMotivoDivida);
    registra<TfrmCadastroTaxa>(QStringLiteral("TAXAS"), &frmCadastroTaxa);
    registra<TfrmCadastroFuncionario>(QStringLiteral("FUNCIONARIOS"), &frmCadastroFuncionario);
    registra<TfrmCadastroSocio>(QStringLiteral("SOCIOS"), &frmCadastroSocio);
    registra<TfrmCadastroDocumentoBloqueado>(QStringLiteral("CPFBLOQUEADOS"), &frmCadastroDocumentoBloqueado);
    registra<TfrmCadastroDocumentoEndereco>(QStringLiteral("CPFENDERECOS"), &frmCadastroDocumentoEndereco);
    registra<TfrmCadastroDocumentoInaceitavel>(QStringLiteral("DOCRECUSADOS"), &frmCadastroDocumentoInaceitavel);
    registra<TfrmCadastroHistoricoDevolucao>(QStringLiteral("HISTDEVOLUCOES"), &frmCadastroHistoricoDevolucao);
    // Branches are keyed by the branch number (first column) and the bank number (third).
    TfrmPesquisaPadrao::RegistraCadastro(
        QStringLiteral("AGENCIAS"), [](QWidget *owner, const QString &Modo, const QStringList &Linha) {
            // registra hands over the first column alone, which would end in the one-key
            // ExibeRegistro with an empty bank, so this register has its own callback.
            ExecutaModal<TfrmCadastroAgenciaBancaria>(
                owner,
                [&](TfrmCadastroAgenciaBancaria &f) {
                    return f.ExibeRegistro(Modo, Linha.value(0), Linha.value(2));
                },
                &frmCadastroAgenciaBancaria);
        });
    // After a client is saved, its contract is offered with the client's code preset.
    TfrmCadastroCliente::InstalaContrato([](QWidget *owner, const QString &CodigoCliente) {
        // untCadastroCliente.cpp reaches the report only through this function; without it,
        // GravaRegistro there skips the question about printing.
        ExecutaModal<TfrmReportContrato>(
            owner, [&](TfrmReportContrato &f) { f.cmbbxCodigoEmpresa()->setText(CodigoCliente); },
            &frmReportContrato);
    });
    TfrmPesquisaPadrao::Registra();
}
