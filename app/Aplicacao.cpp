#include "app/Aplicacao.h"

#include "platform/dialogs/Dialogs.h"
#include "platform/sql/Sql.h"

TAplicacao::TAplicacao(int &argc, char **argv)
    : QApplication(argc, argv)
{
}

bool TAplicacao::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const sql::Error &e) {
        MostraErro(e.text());
    } catch (const std::exception &e) {
        MostraErro(QString::fromLocal8Bit(e.what()));
    } catch (...) {
        MostraErro(QStringLiteral("Erro inesperado"));
    }
    return false;
}

void TAplicacao::MostraErro(const QString &texto)
{
    // An error raised while its own box is up is not shown a second time over it.
    static bool mostrando = false;
    if (mostrando)
        return;
    mostrando = true;
    try {
        dlg::MessageBox(texto, dlg::Icon::Stop, QCoreApplication::applicationName());
    } catch (...) {
    }
    mostrando = false;
}
