#include "operations/RegistraTelasOperacoes.h"

#include "core/Telas.h"
#include "operations/untControleFactoring.h"
#include "operations/untControleMovimentoBancario.h"
#include "operations/untControleGerarArquivoSerasa.h"

void RegistraTelasOperacoes()
{
    Telas::Registra(QStringLiteral("TfrmControleFactoring"), [](QWidget *owner) {
        ExecutaModal<TfrmControleFactoring>(owner, &frmControleFactoring);
    });
    Telas::Registra(QStringLiteral("TfrmControleMovimentoBancario"), [](QWidget *owner) {
        ExecutaModal<TfrmControleMovimentoBancario>(owner, &frmControleMovimentoBancario);
    });
    Telas::Registra(QStringLiteral("TfrmControleGerarArquivoSerasa"), [](QWidget *owner) {
        ExecutaModal<TfrmControleGerarArquivoSerasa>(owner, &frmControleGerarArquivoSerasa);
    });
}
