/*
 * Gives the document screens their key actions, their button states and the dialogs around
 * deleting and printing. The actions made by AcaoTecla go into BotoesDocumento beside their
 * buttons, and Habilita switches each pair together. ConfirmaExclusao comes before the deletion,
 * which the caller runs, and AvisaExclusao takes its result.
 */
#include "operations/TeclasDocumento.h"

#include "core/mensagens/MensagensDados.h"
#include "core/untMensagens.h"
#include "operations/Bordero.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/widgets/FocoCampos.h"

#include <QAction>
#include <QKeySequence>
#include <QPushButton>

#include <memory>

QAction *AcaoTecla(QWidget *form, const QString &nome, int tecla, std::function<void()> f)
{
    auto *a = new QAction(form);
    a->setObjectName(nome);
    a->setShortcut(QKeySequence(tecla));
    a->setShortcutContext(Qt::WindowShortcut);
    // A shortcut is only heard once its action has been added to a widget.
    form->addAction(a);
    QObject::connect(a, &QAction::triggered, form, std::move(f));
    return a;
}

void BotoesDocumento::Habilita(bool idle) const
{
    auto liga = [](QPushButton *b, QAction *a, bool on) {
        b->setEnabled(on);
        if (a)
            a->setEnabled(on);
    };
    liga(Incluir, actIncluir, idle);
    liga(Localizar, actLocalizar, idle);
    liga(Fechar, nullptr, idle);
    liga(Gravar, actGravar, !idle);
    liga(Excluir, actExcluir, !idle);
    liga(Cancelar, actCancelar, !idle);
}

void BotoesDocumento::HabilitaPaineis(bool on) const
{
    // Disabling a panel that holds the focus pushes the focus out of it, which would otherwise set
    // off exit handlers; s lasts until the function returns.
    FocoCampos::Silencio s(*Foco);
    for (QWidget *p : Paineis)
        p->setEnabled(on);
}

bool ConfirmaExclusao(const QPushButton *excluir)
{
    return excluir->isEnabled() && dlg::Confirm(QStringLiteral("Confirma a exclusão deste bordero?"));
}

bool AvisaExclusao(ResultadoExclusao r)
{
    switch (r) {
    case ResultadoExclusao::ComBaixados:
        dlg::ShowMessage(QStringLiteral("Não é possível excluir um bordero com documentos baixado! Tecle <ENTER>."));
        return false;
    case ResultadoExclusao::NaoEncontrado:
        dlg::Stop(MsgDados::AlteradoOutroUsuario, dlg::defaultCaption());
        break;
    case ResultadoExclusao::Excluido:
        break;
    }
    return true;
}

int EscolhaImpressao(QWidget *form, const QList<int> &opcoes)
{
    std::unique_ptr<TfrmMensagens> proprio;
    TfrmMensagens *mensagens = frmMensagens;
    if (!mensagens) {
        // proprio deletes the form made for this call on return, once the answer is in hand.
        proprio.reset(new TfrmMensagens(form));
        mensagens = proprio.get();
    }
    return mensagens->Mensagem(QStringLiteral("ESCOLHA UMA OPÇÃO ABAIXO."), 0, QLatin1Char('Q'), opcoes);
}
