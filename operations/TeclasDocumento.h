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
enum class ResultadoExclusao;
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

// The five actions of a document screen, for its callers and the tests.
class AcoesDocumento {
public:
    QAction *actIncluir() const { return m_actIncluir; }
    QAction *actGravar() const { return m_actGravar; }
    QAction *actExcluir() const { return m_actExcluir; }
    QAction *actLocalizar() const { return m_actLocalizar; }
    QAction *actCancelar() const { return m_actCancelar; }

protected:
    QAction *m_actIncluir = nullptr, *m_actGravar = nullptr, *m_actExcluir = nullptr, *m_actLocalizar = nullptr,
            *m_actCancelar = nullptr;
};

// Excluir of the bordero and financing screens: its button on and the deletion confirmed.
bool ConfirmaExclusao(const QPushButton *excluir);
// The outcome of deleting a stored document told to the user. One with settled documents stays on
// the screen (false); one another user changed or deleted first is told, and the screen is then
// cleared as after a deletion (true).
bool AvisaExclusao(ResultadoExclusao r);
// The print choice after storing, among `opcoes`, asked by the application's message form (or
// one made for the call when there is none).
int EscolhaImpressao(QWidget *form, const QList<int> &opcoes);
