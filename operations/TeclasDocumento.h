#pragma once
// The function keys and the state of the bordero and financing screens. F4 Incluir, F5 Gravar,
// F6 Excluir, F9 Localizar and F12 Cancelar act through actions of the form that are enabled with
// their buttons, so a key whose button is disabled does nothing. Idle (no document open) Incluir,
// Localizar and Fechar are on; with a document, Gravar, Excluir and Cancelar.
#include <QList>
#include <QString>

#include <functional>

class FocoCampos;
class QAction;
class QPushButton;
class QWidget;

QAction *AcaoTecla(QWidget *form, const QString &nome, int tecla, std::function<void()> f);

struct BotoesDocumento {
    QPushButton *Incluir = nullptr, *Localizar = nullptr, *Fechar = nullptr, *Gravar = nullptr, *Excluir = nullptr,
                *Cancelar = nullptr;
    QAction *actIncluir = nullptr, *actLocalizar = nullptr, *actGravar = nullptr, *actExcluir = nullptr,
            *actCancelar = nullptr;
    QList<QWidget *> Paineis;   // the document's boxes
    FocoCampos *Foco = nullptr;

    void Habilita(bool idle) const;
    // The document's panels on or off, no Exit handler running meanwhile.
    void HabilitaPaineis(bool on) const;
};
