/*
 * Takes an item from typing to the grid: checks the drawer's document, limits, due date, bank and
 * branch, then builds, prices and posts the item and moves the totals. A store button calls
 * GravaDocumento, which picks the routine by the kind boxes; that routine posts through postaItem
 * into m_bordero.Itens, and on success the page's cancel handler prepares the next entry.
 * m_novoItem and m_itemAlterado tell a new item from a change and must be set before a page is
 * stored. Nothing here writes items to the database; they stay in memory until the bordero is
 * stored.
 */
#include "operations/untControleFactoringInterno.h"
#include "ui_untControleFactoring.h"

#include "core/Telas.h"
#include "core/untPesquisaRapidaPadrao.h"
#include "kernel/Locale.h"
#include "operations/BorderoVerificacoes.h"
#include "operations/ItensBorderoModelo.h"

#if __has_include("registers/untCadastroBanco.h")
#include "registers/untCadastroBanco.h"
#define MERIVANE_CADASTRO_BANCO 1
#endif
#if __has_include("registers/untCadastroAgenciaBancaria.h")
#include "registers/untCadastroAgenciaBancaria.h"
#define MERIVANE_CADASTRO_AGENCIA 1
#endif

#include <QItemSelectionModel>
#include <QMenu>

#include <algorithm>
#include <cmath>

using namespace telaFactoring;

namespace {

// Keeps the opener in a function-local static, built on first use, and returns a reference so that
// InstalaCadastroBanco can overwrite it.
TfrmControleFactoring::AbreCadastroBanco &cadastroBanco()
{
    static TfrmControleFactoring::AbreCadastroBanco f = [](QWidget *owner) -> QString {
#ifdef MERIVANE_CADASTRO_BANCO
        std::unique_ptr<TfrmCadastroBanco> form(new TfrmCadastroBanco(owner));
        frmCadastroBanco = form.get();
        // Declared after form and so destroyed before it: the global pointer is null again before
        // the form it points to is deleted, on every way out.
        struct Limpa { ~Limpa() { frmCadastroBanco = nullptr; } } limpa;
        if (form->ExibeRegistro(QStringLiteral("Incluir"), QStringLiteral("0")))
            form->exec();
        // Read while the form still exists, and also when ExibeRegistro refused and the form was
        // never run.
        return form->edtCodigo()->text().trimmed();
#else
        Telas::Abre(QStringLiteral("TfrmCadastroBanco"), owner);
        return QString();
#endif
    };
    return f;
}

// The same arrangement as the bank opener, but the new record starts with the branch, bank and
// bank name the caller already has, so the user need not type them again.
TfrmControleFactoring::AbreCadastroAgencia &cadastroAgencia()
{
    static TfrmControleFactoring::AbreCadastroAgencia f =
        [](QWidget *owner, const QString &agencia, const QString &banco, const QString &nomeBanco) -> QString {
#ifdef MERIVANE_CADASTRO_AGENCIA
        std::unique_ptr<TfrmCadastroAgenciaBancaria> form(new TfrmCadastroAgenciaBancaria(owner));
        frmCadastroAgenciaBancaria = form.get();
        struct Limpa { ~Limpa() { frmCadastroAgenciaBancaria = nullptr; } } limpa;
        if (form->ExibeRegistro(QStringLiteral("Incluir"), QStringLiteral("0"), QString())) {
            form->edtNumeroAgencia()->setText(agencia);
            form->cmbbxNumeroBanco()->setText(banco);
            form->edtNomeBanco()->setText(nomeBanco);
            form->exec();
        }
        return form->edtNumeroAgencia()->text().trimmed();
#else
        Q_UNUSED(banco);
        Q_UNUSED(nomeBanco);
        Telas::Abre(QStringLiteral("TfrmCadastroAgenciaBancaria"), owner);
        // With no form to read, the typed branch is handed back and the caller's box keeps its
        // text. The bank opener returns an empty string in this case, which empties the bank box.
        return agencia;
#endif
    };
    return f;
}

} // namespace

TfrmControleFactoring::AbreCadastroBanco TfrmControleFactoring::InstalaCadastroBanco(AbreCadastroBanco f)
{
    // The opener in place is returned so that the caller can put it back later. It is shared by
    // all instances of the screen, not kept per instance.
    AbreCadastroBanco antes = cadastroBanco();
    cadastroBanco() = std::move(f);
    return antes;
}

TfrmControleFactoring::AbreCadastroAgencia TfrmControleFactoring::InstalaCadastroAgencia(AbreCadastroAgencia f)
{
    AbreCadastroAgencia antes = cadastroAgencia();
    cadastroAgencia() = std::move(f);
    return antes;
}

// ---------------------------------------------------------------------------------------------
// Document checks

QString TfrmControleFactoring::digitos(QWidget *box) const
{
    // the letters of an alphanumeric CNPJ count, in upper case
    return DocumentoDigitado(static_cast<TMaskEdit *>(box)->text());
}

// Shows a document bare or with the mask its length calls for. The bare text is taken before the
// mask changes and written back after it, so it is not reread through another mask. Eleven
// characters get the CPF mask, fourteen the CNPJ one, any other length none: 12345678901 shows as
// 123.456.789-01.
void TfrmControleFactoring::mostraDocumento(QWidget *box, bool comMascara)
{
    auto *m = static_cast<TMaskEdit *>(box);
    const QString d = DocumentoDigitado(m->text());
    if (!comMascara || (d.size() != 11 && d.size() != 14)) {
        m->setEditMask(QString());
        m->setText(d);
        return;
    }
    m->setEditMask(d.size() == 11 ? kMascaraCpf : kMascaraCnpj);
    m->setText(d);
}

// The mask comes off on entry because the length that chooses between CPF and CNPJ is not known
// until the box is left; verificaDocumento puts it back.
void TfrmControleFactoring::mskedtCnpjCpfEnter()
{
    mostraDocumento(ui->mskedtCnpjCpf, false);
}

void TfrmControleFactoring::mskedtCnpjCpf1Enter()
{
    mostraDocumento(ui->mskedtCnpjCpf1, false);
}

// False means the document is blocked and its message has been shown. verificaDocumento adds a
// warning of its own and carries on.
bool TfrmControleFactoring::VerificaDocumentoBloqueado(const QString &documento)
{
    if (const std::optional<QString> msg = DocumentoBloqueado(banco(), documento)) {
        dlg::ShowMessage(*msg);
        return false;
    }
    return true;
}

bool TfrmControleFactoring::VerificaHistoricoDocumento(const QString &documento, const QString &codCliente,
                                                       const QString &porEmpresa, Currency limite)
{
    // The leading :: is needed: without it the name would find this method and not the free
    // function. Zero stands for a bordero not yet stored and for a new item; otherwise the numbers
    // identify the stored bordero and the item being changed.
    return ::VerificaHistoricoDocumento(banco(), documento, codCliente, porEmpresa, limite, m_bordero.Itens,
                                        m_novoBordero ? 0 : m_numeroProposto, m_novoItem ? 0 : m_itemAlterado);
}

bool TfrmControleFactoring::VerificaQuantidadeDocumento(const QString &documento, int limite)
{
    return ::VerificaQuantidadeDocumento(m_bordero.Itens, documento, limite, m_novoItem ? 0 : m_itemAlterado);
}

// Checks the document when its box is left and fills in what is known of the drawer. It returns
// false for an empty or invalid document and for a cheque of the client's own partner or employee.
// The watch list, open titles and quantity checks just warn and let the work go on.
bool TfrmControleFactoring::verificaDocumento(bool cheque)
{
    TMaskEdit *box = cheque ? ui->mskedtCnpjCpf : ui->mskedtCnpjCpf1;
    const QString doc = digitos(box);
    // 1. check digits
    if (doc.isEmpty())
        return false;
    // Length alone decides the test: 12 characters are checked as a CNPJ, 11 or fewer as a CPF. A
    // failure sends the focus back to the box.
    if (doc.size() > 11) {
        if (!ValidaCNPJ(doc)) {
            dlg::ShowMessage(QStringLiteral("Cnpj inválido, verifique! Tecle <ENTER>."));
            DirecionaFoco(box);
            return false;
        }
    } else if (!ValidaCPF(doc)) {
        dlg::ShowMessage(QStringLiteral("Cpf inválido, verifique! Tecle <ENTER>."));
        DirecionaFoco(box);
        return false;
    }
    const QString cliente = textoCliente();
    // 2-3. the client's own partners and employees
    if (cheque) {
        if (const auto nome = SocioDoCliente(banco(), cliente, doc)) {
            dlg::ShowMessage(QStringLiteral("Este documento pertence ao sócio %1. Tecle <ENTER>.").arg(*nome));
            return false;
        }
        if (const auto nome = FuncionarioDoCliente(banco(), cliente, doc)) {
            dlg::ShowMessage(QStringLiteral("Este documento pertence ao funcionário %1. Tecle <ENTER>.").arg(*nome));
            return false;
        }
    }
    // 4. watch lists
    if (!VerificaDocumentoBloqueado(doc))
        dlg::ShowMessage(QStringLiteral("Documentos com histórico de problemas! Tecle <ENTER>."));
    // 5. the drawer's open titles
    if (!VerificaHistoricoDocumento(doc, cliente, m_cache.POR_EMPRESA, m_cache.CREDITO_POR_CPF))
        dlg::ShowMessage(QStringLiteral("Limite do documento excedido! Tecle <ENTER>."));
    // 6. number of the drawer's documents
    if (cheque && m_limiteQtdCheque > 0 && !VerificaQuantidadeDocumento(doc, m_limiteQtdCheque))
        dlg::ShowMessage(QStringLiteral("Quantidade Limite do documento excedido! Tecle <ENTER>."));
    // 7. display mask
    mostraDocumento(box, true);
    // 8. the drawer's data from earlier items
    if (!m_novoItem)
        return true;
    // The database is asked first and the items in memory after it. A drawer seen for the first
    // time in this bordero is not stored yet, so a second document of the same drawer finds its
    // data in the first one. For a changed item this step is skipped, as it would overwrite the
    // data being edited.
    if (const std::optional<DadosEmitente> e = UltimoEmitente(banco(), doc)) {
        if (cheque) {
            ui->edtNome->setText(e->NOM_CLIENTE);
            ui->mskedtTelefone->setText(formataTelefone(e->TEL_CLIENTE));
            // The drawer's last item may be a bank slip, whose bank 0 is no bank.
            if (bancoCadastrado(e->NUM_BANCO)) {
                ui->cmbbxNumeroBanco->setText(QString::number(e->NUM_BANCO));
                ui->edtNumeroConta->setText(e->NUM_CONTA);
                ui->cmbbxNumeroAgencia->setText(e->NUM_AGENCIA);
            }
            DirecionaFoco(ui->edtNome);
        } else {
            ui->edtNome1->setText(e->NOM_CLIENTE);
            ui->mskedtTelefone1->setText(formataTelefone(e->TEL_CLIENTE));
            DirecionaFoco(ui->edtNome1);
        }
        return true;
    }
    // The first item with the same document gives the data, and the search stops there. On the
    // slip page its row also becomes the current one in the grid.
    for (int i = 0; i < m_bordero.Itens.size(); ++i) {
        const ItemBordero &it = m_bordero.Itens.at(i);
        if (it.DOC_CLIENTE != doc)
            continue;
        if (cheque) {
            ui->edtNome->setText(it.NOM_CLIENTE);
            ui->mskedtTelefone->setText(formataTelefone(it.TEL_CLIENTE));
            if (bancoCadastrado(it.NUM_BANCO)) {
                ui->cmbbxNumeroBanco->setText(QString::number(it.NUM_BANCO));
                ui->edtNumeroConta->setText(it.NUM_CONTA);
                ui->cmbbxNumeroAgencia->setText(it.NUM_AGENCIA);
            }
            DirecionaFoco(ui->edtNome);
        } else {
            ui->edtNome1->setText(it.NOM_CLIENTE);
            ui->mskedtTelefone1->setText(formataTelefone(it.TEL_CLIENTE));
            ui->dbgrddados->setCurrentIndex(m_modelo->index(i, 0));
            DirecionaFoco(ui->edtNome1);
        }
        break;
    }
    return true;
}

void TfrmControleFactoring::mskedtCnpjCpfExit()
{
    verificaDocumento(true);
}

void TfrmControleFactoring::mskedtCnpjCpf1Exit()
{
    verificaDocumento(false);
}

// Both limits just warn: nothing is cleared, the focus is not held and the item can still be
// stored.
void TfrmControleFactoring::verificaLimites(bool cheque)
{
    const QString doc = digitos(cheque ? ui->mskedtCnpjCpf : ui->mskedtCnpjCpf1);
    const double valor = (cheque ? ui->crrncedtValor : ui->crrncedtValor1)->value();
    const int exceto = m_novoItem ? 0 : m_itemAlterado;
    if (LimitePorDocumentoExcedido(banco(), doc, m_bordero.Itens, Currency::fromDouble(valor), m_cache.CREDITO_POR_DOC,
                                   m_novoBordero ? 0 : m_numeroProposto, exceto))
        dlg::ShowMessage(QStringLiteral("Limite por documento foi ultrapassado! Tecle <ENTER>."));
    // A changed item's old value is already in the total.
    const double total = ui->crrncedtTotalReceber->value() - (m_novoItem ? 0.0 : m_valorAntigo);
    // Example: with 10000.00 on the screen, an item changed from 1500.00 to 2000.00 is compared as
    // 10500.00. A total equal to the limit passes. Rounding before the comparison keeps a binary
    // remainder of the sum from triggering the message.
    if (caixa((long double)total + valor) > m_limiteCredito)
        dlg::ShowMessage(QStringLiteral("Limite de crédito do cliente foi ultrapassado"));
}

void TfrmControleFactoring::crrncedtValorExit()
{
    verificaLimites(true);
}

void TfrmControleFactoring::crrncedtValor1Exit()
{
    verificaLimites(false);
}

void TfrmControleFactoring::verificaVencimento(QWidget *box)
{
    auto *v = static_cast<TDateEdit *>(box);
    if (v->isEmpty() || !verificaData(v))
        return;
    const QDate vencimento = v->date();
    const QDate data = ui->mskedtData->date();
    if (!vencimento.isValid() || !data.isValid())
        return;
    // A due date equal to the bordero's date is refused too, and the box is cleared and focused
    // again.
    if (data >= vencimento) {
        dlg::ShowMessage(QStringLiteral("A data de vencimento deve ser maior que a data do bordero."));
        v->clear();
        DirecionaFoco(v);
        return;
    }
    // A term over the limit just warns. With a limit of 30 and a bordero of 1 March, 31 March is
    // 30 days away and passes, while 1 April gives the message.
    if (data.daysTo(vencimento) > m_cache.LIMITE_PRAZO)
        dlg::ShowMessage(QStringLiteral("Limite de prazo foi ultrapassado! Tecle <ENTER>."));
}

bool TfrmControleFactoring::verificaData(TDateEdit *box)
{
    // An empty box passes here; whether the date is required is decided when the item is stored.
    if (box->isEmpty() || box->date().isValid())
        return true;
    dlg::ShowMessage(kDataInvalida);
    DirecionaFoco(box);
    return false;
}

void TfrmControleFactoring::mskedtHoraExit()
{
    const QString t = ui->mskedtHora->text();
    // Separators alone count as an empty box, since just digits are looked at. Anything typed must
    // be a complete time with seconds: 14:30:00 passes, 14:30 does not.
    if (somenteDigitos(t).isEmpty() || QTime::fromString(t.trimmed(), QStringLiteral("HH:mm:ss")).isValid())
        return;
    dlg::ShowMessage(kHoraInvalida);
    DirecionaFoco(ui->mskedtHora);
}

void TfrmControleFactoring::mskedtVencimentoExit()
{
    verificaVencimento(ui->mskedtVencimento);
}

void TfrmControleFactoring::mskedtVencimento1Exit()
{
    verificaVencimento(ui->mskedtVencimento1);
}

// ---------------------------------------------------------------------------------------------
// Bank and branch

void TfrmControleFactoring::cmbbxNumeroBancoEnter()
{
    // With the parameter on, entering the box writes bank 0 over whatever it held. The branch
    // boxes change just if that bank has a branch, and nothing changes if bank 0 is not
    // registered.
    if (m_cache.BANCO_AUTOMATICO != QLatin1String("S"))
        return;
    // The bank numbered 0 and its first branch by name.
    const std::optional<QString> nome = NomeBanco(banco(), 0);
    if (!nome)
        return;
    ui->cmbbxNumeroBanco->setText(QStringLiteral("0"));
    ui->edtNomeBanco->setText(*nome);
    if (const std::optional<Agencia> a = PrimeiraAgenciaPorNome(banco(), 0)) {
        ui->cmbbxNumeroAgencia->setText(a->NUM_AGE);
        ui->edtNomeAgencia->setText(a->NOM_AGE);
    }
}

void TfrmControleFactoring::cmbbxNumeroBancoExit()
{
    const QString texto = ui->cmbbxNumeroBanco->text().trimmed();
    if (texto.isEmpty())
        return;
    // Text that is not a whole number finds no bank, so it takes the same way as an unregistered
    // number and opens the register.
    const std::optional<int> n = inteiro(texto);
    const std::optional<QString> nome = n ? NomeBanco(banco(), *n) : std::nullopt;
    if (nome) {
        ui->edtNomeBanco->setText(*nome);
        ui->edtNomeBanco->setCursorPosition(0);
        // A bank of one branch fills the branch in.
        const QList<Agencia> agencias = AgenciasDoBanco(banco(), *n, 2);
        if (agencias.size() == 1) {
            ui->cmbbxNumeroAgencia->setText(agencias.first().NUM_AGE);
            ui->edtNomeAgencia->setText(agencias.first().NOM_AGE);
        }
        return;
    }
    // A bank not yet registered: its register opens for it at once.
    const QString codigo = cadastroBanco()(this);
    // The register's code replaces the typed one and the focus returns to this box, so leaving it
    // again looks the new code up. An empty code then ends at the first return, which keeps the
    // register from opening over and over.
    ui->cmbbxNumeroBanco->setText(codigo);
    DirecionaFoco(ui->cmbbxNumeroBanco);
}

bool TfrmControleFactoring::bancoCadastrado(int numero)
{
    return BancoCadastrado(banco(), numero);
}

void TfrmControleFactoring::cmbbxNumeroBancoButtonClick()
{
    const QString r = TfrmPesquisaRapidaPadrao::Pesquisa(
        this, QStringLiteral("Bancos"), QStringLiteral("BANCOS"), QStringLiteral(" ORDER BY Nom_Ban "), QString(),
        QStringLiteral("Num_Ban,Nom_Ban"), QStringLiteral("Num_Ban,Nom_Ban"), QStringLiteral("Número, Nome do Banco"), 2,
        {Qt::AlignRight, Qt::AlignLeft});
    // Closing the search without a choice keeps the typed number. The focus goes to the box in
    // either case, so that its Exit handler can fill in the bank's name.
    if (!r.trimmed().isEmpty())
        ui->cmbbxNumeroBanco->setText(r.trimmed());
    DirecionaFoco(ui->cmbbxNumeroBanco);
}

void TfrmControleFactoring::cmbbxNumeroAgenciaButtonClick()
{
    // The branches of the bank in the bank box (a number, written by the program), else of all.
    const std::optional<int> n = inteiro(ui->cmbbxNumeroBanco->text());
    const QString condicao = n ? QStringLiteral(" where COD_BAN = %1").arg(*n) : QString();
    const QString r = TfrmPesquisaRapidaPadrao::Pesquisa(
        this, QStringLiteral("Agências"), QStringLiteral("AGENCIAS"), QStringLiteral(" ORDER BY Nom_Age "), condicao,
        QStringLiteral("Num_Age,Nom_Age,Cod_Ban"), QStringLiteral("Num_Age,Nom_Age,Cod_Ban"),
        QStringLiteral("Agência, Nome da Agência, Banco"), 3, {Qt::AlignLeft, Qt::AlignLeft, Qt::AlignRight});
    if (!r.trimmed().isEmpty())
        ui->cmbbxNumeroAgencia->setText(r.trimmed());
    DirecionaFoco(ui->cmbbxNumeroAgencia);
}

void TfrmControleFactoring::cmbbxNumeroAgenciaExit()
{
    const QString agencia = ui->cmbbxNumeroAgencia->text().trimmed();
    const QString bancoTexto = ui->cmbbxNumeroBanco->text().trimmed();
    if (agencia.isEmpty() || bancoTexto.isEmpty())
        return;
    const std::optional<int> n = inteiro(bancoTexto);
    if (n) {
        // A branch is looked up together with its bank, so the bank box must be filled first; with
        // either box empty nothing is checked. The branch box then takes the number as it is
        // registered.
        if (const std::optional<Agencia> a = LeAgencia(banco(), agencia, *n)) {
            ui->cmbbxNumeroAgencia->setText(a->NUM_AGE);
            ui->edtNomeAgencia->setText(a->NOM_AGE);
            return;
        }
    }
    // Reached for an unknown branch and also for a bank text that is not a number. As with the
    // bank, the returned code goes into the box and the focus stays there, so the next exit checks
    // it.
    const QString codigo = cadastroAgencia()(this, agencia, bancoTexto, ui->edtNomeBanco->text());
    ui->cmbbxNumeroAgencia->setText(codigo);
    DirecionaFoco(ui->cmbbxNumeroAgencia);
}

// ---------------------------------------------------------------------------------------------
// Items

int TfrmControleFactoring::linhaAtual() const
{
    const QModelIndex i = ui->dbgrddados->currentIndex();
    return i.isValid() ? i.row() : -1;
}

// Finds an item by its number, not its row. Callers take -1 as "not in the list" and store the
// item as a new one.
int TfrmControleFactoring::linhaDoItem(int numeroItem) const
{
    for (int i = 0; i < m_bordero.Itens.size(); ++i)
        if (m_bordero.Itens.at(i).ITEM_BORDERO == numeroItem)
            return i;
    return -1;
}

void TfrmControleFactoring::atualizaGrade(int linha)
{
    // The column is read before the model reloads so that the same column can be made current
    // again; dbgrddadosColEnter decides by column whether the net value may be edited.
    const int coluna = ui->dbgrddados->currentIndex().isValid() ? ui->dbgrddados->currentIndex().column() : 0;
    m_modelo->recarrega();
    // Once the grid has items the kind of bordero is fixed: its items were priced for that kind.
    const bool vazio = m_bordero.Itens.isEmpty();
    ui->chckbxBoleto->setEnabled(vazio);
    ui->chckbxParcelamento->setEnabled(vazio);
    // A row outside the list, such as the default -1, leaves the current cell to the view.
    if (linha >= 0 && linha < m_bordero.Itens.size())
        ui->dbgrddados->setCurrentIndex(m_modelo->index(linha, coluna));
}

QWidget *TfrmControleFactoring::primeiraCaixaDaPagina() const
{
    if (ui->chckbxBoleto->isChecked())
        return ui->mskedtCnpjCpf1;
    if (ui->chckbxParcelamento->isChecked())
        return ui->crrncedtQtdParcela;
    return ui->mskedtCnpjCpf;
}

void TfrmControleFactoring::mostraPagina()
{
    if (ui->chckbxBoleto->isChecked())
        ui->pgcntrlDados->setCurrentWidget(ui->tbshtBoleto);
    else if (ui->chckbxParcelamento->isChecked())
        ui->pgcntrlDados->setCurrentWidget(ui->tbshtParcelamento);
    else
        ui->pgcntrlDados->setCurrentWidget(ui->tbshtCheque);
}

void TfrmControleFactoring::ClienteBorderoAfterPost()
{
    mostraPagina();
}

// Puts the item into the list in memory, refreshes the grid and marks the bordero as changed. On
// false the list is untouched, and the callers must not move any total.
bool TfrmControleFactoring::postaItem(const ItemBordero &item)
{
    // The columns the item list requires (ClienteBorderoPostError).
    const bool falta = item.DOC_CLIENTE.isEmpty() || item.NOM_CLIENTE.isEmpty() || item.NUM_AGENCIA.isEmpty()
                       || item.NUM_CONTA.isEmpty() || !item.DATA_VENCIMENTO.isValid();
    if (falta) {
        dlg::Stop(MsgDados::CamposObrigatorios, dlg::defaultCaption());
        return false;
    }
    const int linha = item.CONTROLE || !m_novoItem ? linhaDoItem(item.ITEM_BORDERO) : -1;
    // In change mode the row found by number is overwritten in place, so the item keeps its
    // position. A new item, or a changed one whose number is no longer in the list, goes to the
    // end.
    if (!m_novoItem && linha >= 0)
        m_bordero.Itens[linha] = item;
    else
        m_bordero.Itens.append(item);
    m_itensAlterados = true;
    atualizaGrade(!m_novoItem && linha >= 0 ? linha : int(m_bordero.Itens.size()) - 1);
    ClienteBorderoAfterPost();
    return true;
}

bool TfrmControleFactoring::GravaDocumento()
{
    // Set just when the page's routine returns, so one broken off by an exception counts as not
    // stored and the store buttons leave the page as typed.
    bool ok = false;
    dlg::Protegido([&] {
        if (ui->chckbxParcelamento->isChecked())
            ok = gravaParcelas();
        else if (ui->chckbxBoleto->isChecked())
            ok = gravaBoleto();
        else
            ok = gravaCheque();
    });
    return ok;
}

// The item a cheque or slip page stores: the row being changed (line >= 0) or a new one after the
// last, with what both pages give alike.
ItemBordero TfrmControleFactoring::itemDaTela(int linha, const QString &doc, const QString &nome, double valor) const
{
    ItemBordero item;
    // A change starts from the existing row, so fields the page does not show, such as CONTROLE,
    // are kept.
    if (linha >= 0)
        item = m_bordero.Itens.at(linha);
    item.NUM_BORDERO = numeroBordero();
    // A new number is the document count plus one: with 4 counted the item becomes number 5, and
    // an empty box gives 1. This relies on the count box matching the list, which storing and
    // deleting items both see to.
    item.ITEM_BORDERO = linha >= 0 ? m_itemAlterado : ui->edtQtdDocumento->text().toInt() + 1;
    item.DOC_CLIENTE = doc.left(14);
    item.NOM_CLIENTE = nome;
    item.VALOR_CHEQUE = Currency::fromDouble(valor);
    item.BAIXADO = QStringLiteral("N");
    item.BAIXAR = QStringLiteral("0");
    return item;
}

bool TfrmControleFactoring::gravaCheque()
{
    const QString doc = digitos(ui->mskedtCnpjCpf);
    const std::optional<int> bancoNum = inteiro(ui->cmbbxNumeroBanco->text());
    const double valor = ui->crrncedtValor->value();
    // The message names the first box missing; without bank and branch the item is likely a slip.
    const bool semBanco = !bancoNum && ui->cmbbxNumeroAgencia->text().trimmed().isEmpty();
    // The order of the rows is the order of the checks: the first one missing is named in the
    // message and gets the focus.
    const struct { bool falta; const char *campo; QWidget *box; } campos[] = {
        {doc.isEmpty(), "Cnpj/Cpf", ui->mskedtCnpjCpf},
        {ui->edtNome->text().trimmed().isEmpty(), "Nome", ui->edtNome},
        {!bancoNum, "N.º Banco", ui->cmbbxNumeroBanco},
        {ui->cmbbxNumeroAgencia->text().trimmed().isEmpty(), "N.º Agência", ui->cmbbxNumeroAgencia},
        {ui->mskedtDocumento->text().trimmed().isEmpty(), "N.º do documento", ui->mskedtDocumento},
        {!ui->mskedtVencimento->date().isValid(), "Vencimento", ui->mskedtVencimento},
        {valor <= 0, "Valor", ui->crrncedtValor},
    };
    for (const auto &c : campos) {
        if (!c.falta)
            continue;
        // chopped(1) drops the message's full stop so that the sentence can go on after a colon.
        QString msg = kVerifiqueItem.chopped(1) + QStringLiteral(": informe o campo %1 do cheque.").arg(QString::fromUtf8(c.campo));
        if (semBanco)
            msg += QStringLiteral(" Para lançar um boleto neste bordero, marque Boleto.");
        dlg::ShowMessage(msg);
        DirecionaFoco(c.box);
        return false;
    }
    // The table above has already turned back a bank text without a number, so bancoNum holds a
    // value from here on.
    if (!bancoCadastrado(*bancoNum)) {
        dlg::ShowMessage(kBancoNaoCadastrado);
        DirecionaFoco(ui->cmbbxNumeroBanco);
        return false;
    }
    // The changed item is looked up by the number noted when the change began, because the user
    // may have moved to another row of the grid since.
    const int linha = m_novoItem ? -1 : linhaDoItem(m_itemAlterado);
    ItemBordero item = itemDaTela(linha, doc, ui->edtNome->text().trimmed(), valor);
    item.NUM_BANCO = *bancoNum;
    item.NUM_AGENCIA = ui->cmbbxNumeroAgencia->text().trimmed();
    // The account is not among the boxes checked above; postaItem refuses an item without one,
    // with its own message.
    item.NUM_CONTA = ui->edtNumeroConta->text().trimmed();
    item.DATA_VENCIMENTO = ui->mskedtVencimento->date();
    item.TEL_CLIENTE = ui->mskedtTelefone->text().trimmed();
    item.NUM_DOCUMENTO = ui->mskedtDocumento->text().trimmed().left(15);
    item.CHEQUE_FORA = ui->chckbxFora->isChecked() ? QStringLiteral("S") : QStringLiteral("N");
    // Pricing takes the item by reference and must come before postaItem, which copies the item
    // into the list, and before SomaItemNaTela, which reads its net value.
    CalculaValorLiquido(item, TipoItem::Cheque);
    const bool novo = linha < 0;
    if (!novo)
        m_novoItem = false;
    if (!postaItem(item))
        return false;
    SomaItemNaTela(novo, valor, item);
    return true;
}

// A stored or changed cheque or slip moves the face and net totals of the screen (a change takes
// its old figures out first), then the fees follow.
void TfrmControleFactoring::SomaItemNaTela(bool novo, double valor, const ItemBordero &item)
{
    const long double liquido = item.VALOR_LIQUIDO.toLongDouble();
    if (novo) {
        // The sum is made in long double and rounded at every step, so that binary remainders do
        // not build up over many items.
        ui->crrncedtTotalReceber->setValue(caixa((long double)ui->crrncedtTotalReceber->value() + valor));
        ui->crrncedtLiquido->setValue(caixa((long double)ui->crrncedtLiquido->value() + liquido));
        ui->edtQtdDocumento->setText(QString::number(ui->edtQtdDocumento->text().toInt() + 1));
    } else {
        // Example: with 5000.00 on the screen, a change from 1000.00 to 1200.00 gives 5200.00. The
        // old face and net values were noted by dbgrddadosDblClick. The document count stays as it
        // is.
        ui->crrncedtTotalReceber->setValue(
            caixa((long double)ui->crrncedtTotalReceber->value() - m_valorAntigo + valor));
        ui->crrncedtLiquido->setValue(
            caixa((long double)ui->crrncedtLiquido->value() - m_liquidoAntigo + liquido));
    }
    CalculaDespesaBancaria();
}

bool TfrmControleFactoring::gravaBoleto()
{
    const QString doc = digitos(ui->mskedtCnpjCpf1);
    const double valor = ui->crrncedtValor1->value();
    if (doc.isEmpty() || ui->edtNome1->text().trimmed().isEmpty() || ui->mskedtDocumento1->text().trimmed().isEmpty()
        || !ui->mskedtVencimento1->date().isValid() || valor <= 0) {
        dlg::ShowMessage(kVerifiqueItem);
        return false;
    }
    // A changed slip is the one being changed, found by its number.
    const int linha = m_novoItem ? -1 : linhaDoItem(m_itemAlterado);
    ItemBordero item = itemDaTela(linha, doc, ui->edtNome1->text().trimmed(), valor);
    // A slip has no bank, but postaItem refuses an empty branch or account, so both are filled
    // with a zero.
    item.NUM_BANCO = 0;
    item.NUM_AGENCIA = QStringLiteral("0");
    item.NUM_CONTA = QStringLiteral("0");
    item.DATA_VENCIMENTO = ui->mskedtVencimento1->date();
    const QString tel = ui->mskedtTelefone1->text();
    // Signs left in a box without any digit would otherwise be stored as a telephone.
    item.TEL_CLIENTE = somenteDigitos(tel).isEmpty() ? QString() : formataTelefone(tel.trimmed());
    item.NUM_DOCUMENTO = ui->mskedtDocumento1->text().trimmed().left(15);
    // A slip is priced out of town by the cheque page's "Doc. de Fora" box; the item keeps the
    // flag so that a repricing gives it the same days.
    item.CHEQUE_FORA = ui->chckbxFora->isChecked() ? QStringLiteral("S") : QStringLiteral("N");
    CalculaValorLiquido(item, TipoItem::Boleto);
    const bool novo = linha < 0;
    if (!postaItem(item))
        return false;
    SomaItemNaTela(novo, valor, item);
    return true;
}

bool TfrmControleFactoring::gravaParcelas()
{
    crrncedtValorBrutoParcelaExit();   // the net values from the boxes as they stand
    // Rounded to the nearest whole number, not cut: a box value of 2.9999999 gives 3 instalments
    // where a plain conversion would give 2.
    const int quantidade = int(std::lround(ui->crrncedtQtdParcela->value()));
    const double bruto = ui->crrncedtValorBrutoParcela->value();
    const double fator = ui->crrncedtFator->value();
    const double liquido = ui->crrncedtValorLiquido->value();
    if (quantidade <= 0 || bruto <= 0 || fator <= 0 || liquido <= 0 || !ui->dtedtLancamentoParcela->date().isValid()) {
        dlg::ShowMessage(kVerifiqueItem);
        return false;
    }
    // Numbering goes on after the documents already counted: with 3 on the screen, the first
    // instalment is number 4.
    const int primeiro = ui->edtQtdDocumento->text().toInt() + 1;
    QList<ItemBordero> parcelas =
        GeraParcelas(quantidade, bruto, Currency::fromDouble(fator), liquido,
                     ui->dtedtLancamentoParcela->date(), m_cgccpf, ui->edtNomeEmpresa->text().trimmed(), primeiro);
    // Makes postaItem append each instalment; in change mode it would look for a row to overwrite.
    m_novoItem = true;
    for (ItemBordero &p : parcelas) {
        p.NUM_BORDERO = numeroBordero();
        if (!postaItem(p))
            return false;
        ui->edtQtdDocumento->setText(QString::number(ui->edtQtdDocumento->text().toInt() + 1));
        CalculaDespesaBancaria();
    }
    // What is received is the sum of the instalments' face values, what is paid their net.
    ui->crrncedtTotalReceber->setValue(caixa((long double)ui->crrncedtTotalReceber->value() + bruto));
    ui->crrncedtLiquido->setValue(caixa((long double)ui->crrncedtLiquido->value() + liquido));
    return true;
}

void TfrmControleFactoring::btbtnGravarClick()
{
    if (GravaDocumento())
        btbtnCancelaItemClick();
}

void TfrmControleFactoring::btbtnGravar1Click()
{
    if (GravaDocumento())
        btbtnCancelaItem1Click();
}

void TfrmControleFactoring::btbtnGravaParcelaClick()
{
    if (GravaDocumento())
        btbtnCancelaItem2Click();
}

void TfrmControleFactoring::btbtnCancelaItemClick()
{
    // Has to come before the boxes are cleared: it holds the Exit handlers off to the end of the
    // method, so moving the focus does not run the document, date or limit checks on a half-empty
    // page.
    Silencio s(this);
    m_novoItem = true;
    m_itemAlterado = 0;
    LimpaPaginaCheque();
    ui->chckbxFora->setChecked(false);
    ui->mskedtCnpjCpf->setFocus();
}

void TfrmControleFactoring::btbtnCancelaItem1Click()
{
    Silencio s(this);
    m_novoItem = true;
    m_itemAlterado = 0;
    // Just the due date and the value are cleared. The drawer's document, name and telephone stay,
    // so another slip of the same drawer can be typed from the document number on.
    ui->mskedtVencimento1->clear();
    ui->crrncedtValor1->clear();
    ui->mskedtDocumento1->setFocus();
}

void TfrmControleFactoring::btbtnCancelaItem2Click()
{
    Silencio s(this);
    m_novoItem = true;
    for (TMoneyEdit *m : {ui->crrncedtQtdParcela, ui->crrncedtValorBrutoParcela, ui->crrncedtFator,
                          ui->crrncedtValorLiquidoParcela, ui->crrncedtValorLiquido})
        m->clear();
    ui->dtedtLancamentoParcela->clear();
    ui->crrncedtQtdParcela->setFocus();
}

// ---------------------------------------------------------------------------------------------
// Grid

void TfrmControleFactoring::dbgrddadosDblClick()
{
    const int linha = linhaAtual();
    if (linha < 0 || linha >= m_bordero.Itens.size())
        return;
    const ItemBordero &i = m_bordero.Itens.at(linha);
    // Just an item still marked N can be changed.
    if (i.BAIXADO != QLatin1String("N")) {
        dlg::ShowMessage(QStringLiteral("Documento já baixado, não é possível realizar alterações."));
        return;
    }
    if (ui->chckbxParcelamento->isChecked())
        return;   // instalments are not changed one by one
    // Silences the Exit handlers while the boxes are filled from the item, which would otherwise
    // be checked as if newly typed.
    Silencio s(this);
    QWidget *foco = nullptr;
    if (ui->chckbxBoleto->isChecked()) {
        ui->pgcntrlDados->setCurrentWidget(ui->tbshtBoleto);
        // The old mask goes first, so that a stored CNPJ is not pressed into a CPF mask left by
        // the previous item. mostraDocumento then picks the mask by length.
        ui->mskedtCnpjCpf1->setEditMask(QString());
        ui->mskedtCnpjCpf1->setText(i.DOC_CLIENTE);
        mostraDocumento(ui->mskedtCnpjCpf1, true);
        ui->edtNome1->setText(i.NOM_CLIENTE);
        ui->mskedtTelefone1->setText(i.TEL_CLIENTE);
        ui->mskedtDocumento1->setText(i.NUM_DOCUMENTO);
        ui->chckbxFora->setChecked(i.CHEQUE_FORA == QLatin1String("S"));
        ui->mskedtVencimento1->setDate(i.DATA_VENCIMENTO);
        ui->crrncedtValor1->setValue(i.VALOR_CHEQUE.toDouble());
        foco = ui->mskedtCnpjCpf1;
    } else {
        ui->pgcntrlDados->setCurrentWidget(ui->tbshtCheque);
        ui->mskedtCnpjCpf->setEditMask(QString());
        ui->mskedtCnpjCpf->setText(i.DOC_CLIENTE);
        mostraDocumento(ui->mskedtCnpjCpf, true);
        ui->edtNome->setText(i.NOM_CLIENTE);
        ui->mskedtTelefone->setText(i.TEL_CLIENTE);
        ui->cmbbxNumeroBanco->setText(QString::number(i.NUM_BANCO));
        // Called by hand, as the handlers are silenced, to fill in the bank's name. It must run
        // before the item's branch is written: for a bank with a single branch it writes that
        // branch into the box, and the item's own has to replace it.
        dlg::Protegido([this] { cmbbxNumeroBancoExit(); });
        ui->cmbbxNumeroAgencia->setText(i.NUM_AGENCIA);
        dlg::Protegido([this] { cmbbxNumeroAgenciaExit(); });
        ui->edtNumeroConta->setText(i.NUM_CONTA);
        ui->mskedtDocumento->setText(i.NUM_DOCUMENTO);
        ui->mskedtVencimento->setDate(i.DATA_VENCIMENTO);
        ui->crrncedtValor->setValue(i.VALOR_CHEQUE.toDouble());
        ui->chckbxFora->setChecked(i.CHEQUE_FORA == QLatin1String("S"));
        foco = ui->mskedtCnpjCpf;
    }
    // Change mode begins here. The old face and net values are what SomaItemNaTela takes out of
    // the totals later; the row itself stays unchanged in the list until postaItem overwrites it.
    m_valorAntigo = i.VALOR_CHEQUE.toDouble();
    m_liquidoAntigo = i.VALOR_LIQUIDO.toDouble();
    m_itemAlterado = i.ITEM_BORDERO;
    m_novoItem = false;
    foco->setFocus();
}

void TfrmControleFactoring::dbgrddadosKeyDown()
{
    if (!dlg::Confirm(QStringLiteral("Deseja excluir o documento selecionado?")))
        return;
    const int linha = linhaAtual();
    if (m_bordero.Itens.isEmpty() || linha < 0)
        return;
    // The item must still be marked N; one marked C has to be released through the menu before it
    // can be deleted.
    if (m_bordero.Itens.at(linha).BAIXADO != QLatin1String("N")) {
        dlg::ShowMessage(QStringLiteral("Este documento já foi baixado ou cancelado, não é possível excluir."));
        return;
    }
    dlg::Protegido([&] {
        auto exclui = [this](int i) {
            // CONTROLE is noted in Excluidos before the row goes, because afterwards it could no
            // longer be read. An item without one is simply dropped.
            if (const std::optional<int> c = m_bordero.Itens.at(i).CONTROLE)
                m_bordero.Excluidos.append(*c);
            m_bordero.Itens.removeAt(i);
            m_itensAlterados = true;
        };
        // Instalments go together: deleting any one of them empties the whole list.
        if (ui->chckbxParcelamento->isChecked()) {
            while (!m_bordero.Itens.isEmpty())
                exclui(0);
            ui->edtQtdDocumento->clear();
            atualizaGrade();
            btbtnRecalculaClick();
            CalculaDespesaBancaria();
            return;
        }
        exclui(linha);
        // Keeps the numbers free of gaps. Without this, deleting the third of 5 items would leave
        // 1, 2, 4 and 5 with a count of 4, and the next new item would get number 5 a second time.
        RenumeraItens(m_bordero.Itens);
        ui->edtQtdDocumento->setText(QString::number(m_bordero.Itens.size()));
        // The row that moved up becomes current, or the new last one: deleting row 4 of rows 0 to
        // 4 selects row 3. Deleting the sole item gives -1 and selects nothing.
        atualizaGrade(qMin(linha, int(m_bordero.Itens.size()) - 1));
        CalculaDespesaBancaria();
        btbtnRecalculaClick();
    });
}

void TfrmControleFactoring::mnitmCancelaClick()
{
    const int linha = linhaAtual();
    if (linha < 0 || linha >= m_bordero.Itens.size())
        return;
    ItemBordero &i = m_bordero.Itens[linha];
    // Items marked S or D cannot be cancelled.
    if (i.BAIXADO == QLatin1String("S") || i.BAIXADO == QLatin1String("D")) {
        dlg::ShowMessage(QStringLiteral("Documento já baixado. Tecle <ENTER>"));
        return;
    }
    // The item is marked, not removed, so it stays in the grid and mnitmLiberaClick can bring it
    // back. The recalculation that follows brings the figures in line with the new mark.
    i.BAIXADO = QStringLiteral("C");
    m_itensAlterados = true;
    btbtnRecalculaClick();
}

void TfrmControleFactoring::mnitmLiberaClick()
{
    const int linha = linhaAtual();
    if (linha < 0 || linha >= m_bordero.Itens.size())
        return;
    ItemBordero &i = m_bordero.Itens[linha];
    // Just an item marked C can go back to N; any other mark is left as it is.
    if (i.BAIXADO != QLatin1String("C")) {
        dlg::ShowMessage(QStringLiteral("Este documento já foi baixado. Tecle <ENTER>"));
        return;
    }
    i.BAIXADO = QStringLiteral("N");
    m_itensAlterados = true;
    btbtnRecalculaClick();
}

void TfrmControleFactoring::dbgrddadosColEnter()
{
    const QModelIndex i = ui->dbgrddados->currentIndex();
    // Editing is allowed in the net value column alone. The model's flag and the view's triggers
    // must change together: elsewhere the view starts no editor, and a double click is left to
    // dbgrddadosDblClick.
    m_editaLiquido = i.isValid() && i.column() == ItensBorderoModelo::cLiquido;
    m_modelo->setEditavel(m_editaLiquido);
    ui->dbgrddados->setEditTriggers(m_editaLiquido ? QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                                                         | QAbstractItemView::AnyKeyPressed
                                                   : QAbstractItemView::NoEditTriggers);
}

void TfrmControleFactoring::somaTotaisDosItens(bool aplicaAjustes)
{
    // Works on a copy with the header as the screen shows it now, so zeroing the adjustments below
    // does not reach m_bordero.
    Bordero b = m_bordero;
    b.Cabecalho = montaCabecalho();
    // Without the adjustments the boxes show the plain sum of the items, before rounding, bank
    // charge and other expense.
    if (!aplicaAjustes) {
        b.Cabecalho.ARREDONDA = 0;
        b.Cabecalho.DESPESA_BANCARIA = 0;
        b.Cabecalho.OUTRA_DESPESA = 0;
    }
    const TotaisBordero t = SomaBordero(b);
    ui->crrncedtTotalReceber->setValue(t.TotalReceber);
    ui->crrncedtLiquido->setValue(t.Liquido);
}

void TfrmControleFactoring::dbgrddadosExit()
{
    // An empty list leaves the total boxes as they are.
    if (m_bordero.Itens.isEmpty())
        return;
    // The totals again from the items, as the store will write them.
    somaTotaisDosItens(true);
    // Makes the first row current, so code that needs the user's row must read it before the grid
    // loses the focus.
    atualizaGrade(0);
}

