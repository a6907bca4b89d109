/*
 * Runs the boxes that the calculation screens share. Configura stores them and hooks up their exit
 * handlers: the due date is checked, and leaving valor or fora prices the line into valorLiquido.
 * The derived screen supplies FormShow and the client code's exit, for which LeCliente does the
 * reading. The rate in use lives in m_taxa, and LeParametros must run before any pricing, since
 * PrecificaLinha passes m_mudaDiaUtil on.
 */
#include "operations/TelaCalculo.h"

#include "core/untDados.h"
#include "operations/SaidaCampos.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/sql/Sql.h"
#include "platform/widgets/EnterAsTabFilter.h"
#include "platform/widgets/FocoCampos.h"
#include "platform/widgets/TDateEdit.h"
#include "platform/widgets/TMoneyEdit.h"

#include <QCheckBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QShowEvent>
#include <QTableView>

namespace {

sql::Database &banco() { return Dados->Conexao; }

} // namespace

TelaCalculo::TelaCalculo(QWidget *owner) : QDialog(owner) {}

TelaCalculo::~TelaCalculo()
{
    delete m_saidas;
}

void TelaCalculo::Configura(const Caixas &caixas, const Mensagens &mensagens)
{
    m_caixas = caixas;
    m_mensagens = mensagens;
    caixas.grade->verticalHeader()->setVisible(false);
    caixas.grade->verticalHeader()->setDefaultSectionSize(22);
    caixas.grade->horizontalHeader()->setStretchLastSection(true);

    m_saidas = new FocoCampos(this, [](const std::function<void()> &f) { dlg::Protegido(f); });
    m_saidas->Saida(caixas.codigo, [this] { cmbbxCodigoEmpresaExit(); });
    m_saidas->Saida(caixas.taxa, [this] { crrncedtTaxaExit(); });
    m_saidas->Saida(caixas.vencimento, [this] { mskedtVencimentoExit(); });
    m_saidas->Saida(caixas.valor, [this] { crrncedtValorExit(); });
    // The tick enters the price, so leaving it prices the line again just as leaving the value
    // does.
    m_saidas->Saida(caixas.fora, [this] { crrncedtValorExit(); });
    caixas.codigo->installEventFilter(this);
    caixas.grade->installEventFilter(this);
    // eventFilter below deals with Enter on this box; with the general filter active too, one key
    // press could be handled twice.
    EnterAsTabFilter::exclude(caixas.codigo);
}

void TelaCalculo::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    // A spontaneous show comes from the window system, as when a minimised window is restored;
    // running FormShow then would open the screen all over again.
    if (!e->spontaneous())
        dlg::Protegido([this] { FormShow(); });
}

void TelaCalculo::LeParametros()
{
    m_mudaDiaUtil = banco().scalar(QStringLiteral("Select MUDA_DIA_UTIL from PARAMETROS")).toString().trimmed();
}

void TelaCalculo::cmbbxCodigoEmpresaButtonClick()
{
    const QString r = PesquisaClienteCalculo(this);
    // A look-up closed without a choice returns empty and leaves the typed code alone.
    if (!r.isEmpty())
        m_caixas.codigo->setText(r);
    m_caixas.codigo->setFocus();
}

bool TelaCalculo::eventFilter(QObject *obj, QEvent *e)
{
    // Enter on the client code moves on, or opens the look-up when the code is empty.
    if (obj == m_caixas.codigo && e->type() == QEvent::KeyPress) {
        const int tecla = static_cast<QKeyEvent *>(e)->key();
        if (tecla == Qt::Key_Return || tecla == Qt::Key_Enter) {
            if (!m_caixas.codigo->text().trimmed().isEmpty())
                focusNextChild();
            else
                cmbbxCodigoEmpresaButtonClick();
            // The key is consumed here, so the dialog does not also press its default button.
            return true;
        }
    }
    return QDialog::eventFilter(obj, e);
}

std::optional<ClienteCalculo> TelaCalculo::LeCliente()
{
    const QString codigo = m_caixas.codigo->text().trimmed();
    if (codigo.isEmpty())
        return std::nullopt;
    std::optional<ClienteCalculo> c = LeClienteCalculo(banco(), codigo);
    if (!c) {
        dlg::ShowMessage(QStringLiteral("Empresa não encontrada! Verifique."));
        m_saidas->Direciona(m_caixas.codigo);
        return std::nullopt;
    }
    m_caixas.nome->setText(c->NOM_CLI);
    m_caixas.taxa->setValue(c->Taxa);
    // Read back from the box, so pricing uses the value the box holds.
    m_taxa = m_caixas.taxa->value();
    return c;
}

void TelaCalculo::crrncedtTaxaExit()
{
    m_taxa = m_caixas.taxa->value();
}

// An empty due date passes. Otherwise the first failing test picks the single message: not a date,
// no calculation date, or not later than it. With 10 March as the calculation's date, 10 March is
// refused and 11 March accepted.
void TelaCalculo::mskedtVencimentoExit()
{
    if (m_caixas.vencimento->isEmpty())
        return;
    const QDate v = m_caixas.vencimento->date();
    const QDate d = m_caixas.data->date();
    QString erro;
    if (!v.isValid())
        erro = QStringLiteral("Data inválida! Verifique.");
    else if (!d.isValid())
        erro = m_mensagens.semData;
    else if (v <= d)
        erro = m_mensagens.vencimentoAntes;
    if (erro.isEmpty())
        return;
    dlg::ShowMessage(erro);
    // Clearing the box and moving the focus must not set off the exit handlers again.
    FocoCampos::Silencio s(*m_saidas);
    m_caixas.vencimento->clear();
    m_saidas->Direciona(m_caixas.vencimento);
}

std::optional<Currency> TelaCalculo::PrecificaLinha()
{
    DocumentoCalculo doc;
    doc.DataBordero = m_caixas.data->date();
    doc.Vencimento = m_caixas.vencimento->date();
    doc.Taxa = m_taxa;
    doc.Valor = Currency::fromDouble(m_caixas.valor->value());
    doc.Fora = m_caixas.fora->isChecked();
    doc.Iof = m_caixas.iof->isChecked();
    doc.Cpmf = m_caixas.cpmf->isChecked();
    doc.AdValorem = m_caixas.adValorem->isChecked();
    doc.Iss = m_caixas.iss->isChecked();
    return PrecificaLinhaCalculo(banco(), doc, m_caixas.codigo->text(), m_mudaDiaUtil);
}

void TelaCalculo::crrncedtValorExit()
{
    // Without a due date there is nothing to price, and the net value shown stays as it was.
    if (m_caixas.vencimento->isEmpty())
        return;
    if (const std::optional<Currency> l = PrecificaLinha())
        m_caixas.valorLiquido->setValue(l->toDouble());
}

void TelaCalculo::keyPressEvent(QKeyEvent *e)
{
    // Esc would throw away what is typed or marked: the screen closes by Fechar only.
    if (e->key() == Qt::Key_Escape) {
        e->accept();
        return;
    }
    QDialog::keyPressEvent(e);
}
