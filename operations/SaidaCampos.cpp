#include "operations/SaidaCampos.h"

#include "core/untPesquisaRapidaPadrao.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/sql/Sql.h"

#include <QFocusEvent>
#include <QTimer>
#include <QWidget>

#include <stdexcept>

SaidaCampos::SaidaCampos(QWidget *form) : QObject(form), m_form(form) {}

void SaidaCampos::Registra(QWidget *box, std::function<void()> saida)
{
    m_saidas.insert(box, std::move(saida));
    box->installEventFilter(this);
}

void SaidaCampos::MantemFoco(QWidget *box)
{
    m_manter = box;
    QTimer::singleShot(0, this, [this] {
        if (!m_manter)
            return;
        QWidget *w = m_manter;
        m_manter = nullptr;
        Silencio s(*this);
        w->setFocus(Qt::OtherFocusReason);
    });
}

bool SaidaCampos::Protegido(const std::function<void()> &f)
{
    try {
        f();
        return true;
    } catch (const sql::Error &e) {
        dlg::Stop(e.text());
    } catch (const std::exception &e) {
        dlg::Stop(QString::fromUtf8(e.what()));
    }
    return false;
}

bool SaidaCampos::eventFilter(QObject *obj, QEvent *e)
{
    if (e->type() == QEvent::FocusOut && m_silencio == 0 && !m_manter) {
        const Qt::FocusReason r = static_cast<QFocusEvent *>(e)->reason();
        if (r != Qt::ActiveWindowFocusReason && r != Qt::PopupFocusReason) {
            auto it = m_saidas.constFind(obj);
            if (it != m_saidas.constEnd()) {
                const std::function<void()> f = *it;
                Silencio s(*this);
                Protegido(f);
            }
        }
    }
    return QObject::eventFilter(obj, e);
}

QString PesquisaClienteCalculo(QWidget *owner)
{
    return TfrmPesquisaRapidaPadrao::Pesquisa(
        owner, QStringLiteral("Clientes"), QStringLiteral("CLIENTES"), QStringLiteral(" ORDER BY Nom_Cli "),
        QStringLiteral(" where CANCELADO <> 'S'"), QStringLiteral("Codigo,Nom_Cli,CgcCpf,Telefone1"),
        QStringLiteral("Codigo,Nom_Cli,CgcCpf,Telefone1"), QStringLiteral("Código, Nome do Cliente, CNPJ/CPF, Telefone"), 4);
}
