#include "operations/TeclasDocumento.h"

#include "platform/widgets/FocoCampos.h"

#include <QAction>
#include <QKeySequence>
#include <QPushButton>

QAction *AcaoTecla(QWidget *form, const QString &nome, int tecla, std::function<void()> f)
{
    auto *a = new QAction(form);
    a->setObjectName(nome);
    a->setShortcut(QKeySequence(tecla));
    a->setShortcutContext(Qt::WindowShortcut);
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
    FocoCampos::Silencio s(*Foco);
    for (QWidget *p : Paineis)
        p->setEnabled(on);
}
