#include "app/Inicio.h"

#include "app/Aplicacao.h"
#include "app/Sinais.h"
#include "app/untPrincipal.h"
#include "app/untSplash.h"
#include "core/Acessos.h"
#include "core/untDados.h"
#include "core/untMensagens.h"
#include "core/untAtualizaSistema.h"
#include "core/untParametrosSistema.h"
#include "platform/widgets/EnterAsTabFilter.h"
#include "platform/widgets/WheelToArrowFilter.h"
#include "operations/RegistraTelasOperacoes.h"
#include "registers/RegistraTelasCadastro.h"
#include "reports/RegistraTelasDocumentos.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QScreen>
#include <QTranslator>
#include <cstdio>

#include <memory>

void InstalaFiltros()
{
    EnterAsTabFilter::install();
    WheelToArrowFilter::install();
}

void RegistraTelas()
{
    RegistraTelasAcesso();
    RegistraTelasParametros();
    RegistraTelasUtilitarios();
    RegistraTelasDocumentos();
    RegistraTelasCadastro();
    RegistraTelasOperacoes();
}

bool CarregaTraducoes()
{
    // Qt's own dialogs (file chooser, print dialog, standard buttons) speak the program's language.
    static QTranslator *traducao = nullptr;
    if (traducao)
        return true;
    auto *t = new QTranslator(QCoreApplication::instance());
    if (!t->load(QLocale(QLocale::Portuguese, QLocale::Brazil), QStringLiteral("qtbase"),
                 QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        std::fprintf(stderr, "merivane: as traduções do Qt (qtbase_pt_BR.qm) não estão instaladas\n");
        delete t;
        return false;
    }
    QCoreApplication::installTranslator(t);
    traducao = t;
    return true;
}

int ExecutaPrograma(TAplicacao &app)
{
    CarregaTraducoes();
    InstalaEncerramentoPorSinal([] {
        if (frmPrincipal)
            frmPrincipal->Encerra();
    });
    auto *splash = new TfrmSplash;
    splash->show();
    splash->repaint();
    QCoreApplication::processEvents();

    // The application title ("Merivane") captions the plain message windows. It is not set as the
    // display name: Qt would append it to every window's caption, which each form fixes itself.
    QCoreApplication::setApplicationName(QStringLiteral("Merivane"));

    std::unique_ptr<TDados> dados(new TDados);
    Dados = dados.get();

    InstalaFiltros();
    RegistraTelas();

    int codigo = 1;
    {
        TfrmPrincipal principal;
        principal.setSplash(splash);
        if (principal.Conectado() && !EncerramentoPorSinal()) {
            std::unique_ptr<TfrmMensagens> mensagens(new TfrmMensagens(&principal));
            frmMensagens = mensagens.get();
            // Without a window manager to maximise it, the window still covers the screen.
            if (QScreen *tela = principal.screen())
                principal.setGeometry(tela->availableGeometry());
            principal.showMaximized();
            codigo = app.exec();
            frmMensagens = nullptr;
        }
    }
    Dados = nullptr;
    return codigo;
}
