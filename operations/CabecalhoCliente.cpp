/*
 * Handles the client code box and the rate box for a form that lends its widgets. A key filter
 * turns Enter into a Tab or a look-up; the form then calls Le and passes its result to Mostra. Le
 * and SaiTaxa share the session's Autorizado flag: one clears it, the other reads it after asking
 * the administrator.
 */
#include "operations/CabecalhoCliente.h"

#include "core/untAcessoSenha.h"
#include "core/untDados.h"
#include "core/untPesquisaRapidaPadrao.h"
#include "kernel/Sessao.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/widgets/FocoCampos.h"
#include "platform/widgets/TComboEdit.h"
#include "platform/widgets/TMoneyEdit.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>

CabecalhoCliente::CabecalhoCliente(QWidget *form, const Caixas &caixas, FocoCampos *foco)
    : QObject(form), m_form(form), m_caixas(caixas), m_foco(foco)
{
    // The form is the QObject parent, so it deletes this filter along with itself.
    m_caixas.Codigo->installEventFilter(this);
}

bool CabecalhoCliente::eventFilter(QObject *obj, QEvent *e)
{
    if (obj == m_caixas.Codigo && e->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(e);
        if ((k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter)
            && (k->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
            if (!m_caixas.Codigo->text().trimmed().isEmpty()) {
                QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
                // This Tab passes through the same filter, which ignores it, so the box handles it
                // normally.
                QCoreApplication::sendEvent(m_caixas.Codigo, &tab);
            } else {
                Pesquisa();
            }
            return true;
        }
    }
    return QObject::eventFilter(obj, e);
}

void CabecalhoCliente::Pesquisa()
{
    const QString r = TfrmPesquisaRapidaPadrao::PesquisaClientes(
        m_form, {Qt::AlignLeft, Qt::AlignLeft, Qt::AlignLeft, Qt::AlignLeft, Qt::AlignRight});
    // An empty choice also replaces the text, clearing the box.
    m_caixas.Codigo->setText(r);
    m_foco->Direciona(m_caixas.Codigo);
}

std::optional<ClienteCabecalho> CabecalhoCliente::Le(bool testaCancelado, const std::function<void()> &aoCancelado)
{
    bool ok = false;
    const int codigo = m_caixas.Codigo->text().trimmed().toInt(&ok);
    const std::optional<ClienteCabecalho> c = ok ? LeClienteCabecalho(Dados->Conexao, codigo) : std::nullopt;
    if (!c) {
        dlg::ShowMessage(QStringLiteral("Empresa não encontrada! Verifique."));
        m_foco->Direciona(m_caixas.Codigo);
        return std::nullopt;
    }
    if (testaCancelado && c->CANCELADO == QLatin1String("S")) {
        dlg::ShowMessage(QStringLiteral("Cliente cancelado! Verifique o seu cadastro."));
        // The flag is cleared before aoCancelado runs, so the callback already sees it withdrawn.
        Sessao().Autorizado = false;
        if (aoCancelado)
            aoCancelado();
        return std::nullopt;
    }
    return c;
}

void CabecalhoCliente::Mostra(const ClienteCabecalho &c)
{
    m_caixas.Nome->setText(c.NOM_CLI);
    m_caixas.LimiteConcedido->setValue(c.LIMITE_CREDITO);
    m_caixas.LimiteDisponivel->setValue(c.DISPONIVEL);
}

CabecalhoCliente::Taxa CabecalhoCliente::SaiTaxa(double &entrada)
{
    const double nova = m_caixas.Taxa->value();
    if (nova == entrada)
        return Taxa::Igual;
    AutorizaAdministrador(m_form);
    if (!Sessao().Autorizado) {
        m_caixas.Taxa->setValue(entrada);
        return Taxa::Recusada;
    }
    // Once 3,5 to 4,0 is authorised, `entrada` is 4,0, and leaving again unchanged does not ask
    // twice.
    entrada = nova;
    return Taxa::Autorizada;
}
