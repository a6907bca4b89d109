#include "operations/SaidaCampos.h"

#include "core/untPesquisaRapidaPadrao.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/sql/Sql.h"

#include <stdexcept>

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

QString PesquisaClienteCalculo(QWidget *owner)
{
    return TfrmPesquisaRapidaPadrao::PesquisaClientes(owner);
}
