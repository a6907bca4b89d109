/*
 * Stores the bordero on the screen, prints it and deletes a stored one. The database work is done
 * by free functions that take the connection; the methods here hand them the bordero, show their
 * failures and bring the screen back in step. Storing has a fixed order: totals from the items,
 * checks, the store, then the external cash export, whose failure does not undo the store. The
 * store button goes on to printing and cancelling just when GravaBordero returns true. The report
 * forms are compiled in where their headers exist; without its header, a print choice does
 * nothing.
 */
#include "operations/untControleFactoringInterno.h"
#include "ui_untControleFactoring.h"

#include "core/Telas.h"
#include "core/untMensagens.h"
#include "kernel/Locale.h"
#include "operations/BorderoVerificacoes.h"

#if __has_include("reports/untReportBorderoPrevia.h")
#include "reports/untReportBorderoPrevia.h"
#define MERIVANE_BORDERO_PREVIA 1
#endif
#if __has_include("reports/untReportBorderoDefinitivo.h")
#include "reports/untReportBorderoDefinitivo.h"
#define MERIVANE_BORDERO_DEFINITIVO 1
#endif
#if __has_include("reports/untReportBorderoParcelamento.h")
#include "reports/untReportBorderoParcelamento.h"
#define MERIVANE_BORDERO_PARCELAMENTO 1
#endif
#if __has_include("reports/untEmissaoNotaPromissoria.h")
#include "reports/untEmissaoNotaPromissoria.h"
#define MERIVANE_NOTA_PROMISSORIA 1
#endif

#include <QApplication>

using namespace telaFactoring;

// ---------------------------------------------------------------------------------------------
// Storing, deleting, printing

int TfrmControleFactoring::codigoAtendente()
{
    return CodigoAtendente(banco(), ui->cmbbxAtendente->currentText().trimmed());
}

bool TfrmControleFactoring::GravaBordero()
{
    // Set once the store has returned. The early returns below leave just the lambda, so a failed
    // check or store reaches the caller as false.
    bool ok = false;
    dlg::Protegido([&] {
        // 1. Totals from the items.
        if (!m_bordero.Itens.isEmpty()) {
            // With true, the rounding, the bank charge and the other expense of the header count
            // in the totals.
            somaTotaisDosItens(true);
            atualizaGrade(0);
        }
        // 2. Check.
        if (textoCliente().isEmpty() || ui->cmbbxAtendente->currentIndex() < 0
            || ui->cmbbxAtendente->currentText().trimmed().isEmpty() || m_bordero.Itens.isEmpty()
            || ui->edtQtdDocumento->text().toInt() <= 0) {
            dlg::ShowMessage(kVerifiqueBordero);
            return;
        }
        // A client code typed but never read (F5 pressed in the box) is read now.
        if (textoCliente() != m_clienteLido && !leCliente(true, true))
            return;

        // The store gets a copy. m_bordero is replaced after it returns, so a Falha leaves the
        // header and items in memory as they were.
        Bordero b = m_bordero;
        b.Cabecalho = montaCabecalho();
        const int atendente = codigoAtendente();
        // A code of zero or less is stored as no attendant, not as a number.
        b.Cabecalho.COD_ATENDENTE = atendente > 0 ? std::optional<int>(atendente) : std::nullopt;
        ResultadoGravacao r;
        try {
            QApplication::setOverrideCursor(Qt::WaitCursor);
            // Restores the pointer when the try block is left, by an exception too, so the error
            // box in the handler shows with the normal cursor.
            struct Cursor { ~Cursor() { QApplication::restoreOverrideCursor(); } } cursor;
            r = ::GravaBordero(banco(), b);
        } catch (const Falha &f) {
            // Nothing was stored: the screen keeps the bordero as typed, and F5 tries again.
            Dados->ErroGrave = f.erroGrave();
            dlg::Stop(f.mensagem(), dlg::defaultCaption());
            return;
        }
        m_bordero = b;
        // The member and the number box must agree: btbtnExcluirClick deletes by the member,
        // ImprimeBordero prints by the box.
        m_numeroProposto = r.Numero;
        ui->edtNumBordero->setText(QString::number(r.Numero));
        // The store moved the client's credit: the screen shows what is left of it.
        ui->crrncedtLimiteDisponivel->setValue(CreditoDisponivel(banco(), b.Cabecalho.COD_CLIENTE));
        ok = true;
        // The bordero is already stored here, so an export error has its own message and ok stays
        // true.
        try {
            Dados->ExportaCaixa(QStringLiteral("A"), QString::number(r.Numero), b.Cabecalho.NomeCliente,
                                Locale::DateToStr(b.Cabecalho.DATA_BORDERO), r.Totais.TotalReceber, r.Totais.Liquido);
        } catch (const sql::Error &e) {
            dlg::Stop(QStringLiteral("O bordero foi gravado, mas o caixa externo não foi atualizado.\n\n") + e.text(),
                      dlg::defaultCaption());
        } catch (const std::exception &e) {
            dlg::Stop(QStringLiteral("O bordero foi gravado, mas o caixa externo não foi atualizado.\n\n")
                          + QString::fromUtf8(e.what()),
                      dlg::defaultCaption());
        }
    });
    return ok;
}

void TfrmControleFactoring::btbtnGravarBorderoClick()
{
    if (!ui->btbtnGravarBordero->isEnabled())
        return;
    // Printing reads the number, the kind boxes and the totals from the screen, so it has to run
    // before the cancel handler.
    if (GravaBordero()) {
        ImprimeBordero();
        btbtnCancelarClick();
    }
}

void TfrmControleFactoring::ImprimeBordero()
{
    const QString numero = ui->edtNumBordero->text().trimmed();
    const bool parcelamento = ui->chckbxParcelamento->isChecked();
    const TotaisPrecificacao t = TotaisImpostos();
    // The definitive report gets zero IOF while the IOF box is unchecked, whatever the items add
    // up to.
    const double iof = ui->chckbxIof->isChecked() ? double(t.Iof) : 0.0;
    const int escolha = EscolhaImpressao(this, parcelamento ? QList<int>{1, 2} : QList<int>{0, 1, 2});
    dlg::Protegido([&] {
        if (escolha == 1 && !parcelamento) {
#ifdef MERIVANE_BORDERO_PREVIA
            TfrmReportBorderoPrevia f(this);
            f.GeraRelatorio(numero, double(t.Iss));
#endif
        } else if (escolha == 2) {
            if (parcelamento) {
#ifdef MERIVANE_BORDERO_PARCELAMENTO
                TfrmReportBorderoParcelamento f(this);
                f.GeraRelatorio(numero);
#endif
            } else {
#ifdef MERIVANE_BORDERO_DEFINITIVO
                TfrmReportBorderoDefinitivo f(this);
                f.GeraRelatorio(m_parametros.TERMO_SIMPLES, numero, iof, double(t.Encargos), double(t.Iss),
                                double(t.Cpmf));
#endif
            }
        }
    });
    // iof is used in one conditional block; this avoids an unused-variable warning in a build
    // without that report.
    Q_UNUSED(iof);
    if (dlg::Confirm(QStringLiteral("Deseja gera a NOTA PROMISSÓRIA para este Bordero?"))) {
        // Boleto is tested first, then instalments; a cheque bordero passes an empty type.
        const QString tipo = ui->chckbxBoleto->isChecked() ? QStringLiteral("B")
                             : parcelamento                ? QStringLiteral("P")
                                                           : QString();
        dlg::Protegido([&] {
#ifdef MERIVANE_NOTA_PROMISSORIA
            ExecutaModal<TfrmEmissaoNotaPromissoria>(this, [&](TfrmEmissaoNotaPromissoria &f) {
                f.NumBordero = numero;
                f.Tipo = tipo;
            });
#else
            Q_UNUSED(tipo);
#endif
        });
    }
}

void TfrmControleFactoring::btbtnExcluirClick()
{
    if (!ConfirmaExclusao(ui->btbtnExcluir))
        return;
    // A bordero never stored has nothing in the database: only the screen is discarded.
    if (m_novoBordero) {
        FinalizaOperacao();
        return;
    }
    const int numero = m_numeroProposto;
    ResultadoExclusao r;
    try {
        r = ExcluiBordero(banco(), numero);
    } catch (const Falha &f) {
        Dados->ErroGrave = f.erroGrave();
        dlg::Stop(f.mensagem(), dlg::defaultCaption());
        if (f.erroGrave())
            close();
        return;
    }
    if (!AvisaExclusao(r))
        return;
    // The export runs just for a bordero really deleted. Any other result that AvisaExclusao lets
    // through goes straight to resetting the screen.
    if (r == ResultadoExclusao::Excluido) {
        try {
            Dados->ExportaCaixa(QStringLiteral("E"), QString::number(numero), QString(), QString(), 0, 0);
        } catch (const sql::Error &e) {
            dlg::Stop(QStringLiteral("O bordero foi excluído, mas o caixa externo não foi atualizado.\n\n") + e.text(),
                      dlg::defaultCaption());
        }
    }
    FinalizaOperacao();
}
