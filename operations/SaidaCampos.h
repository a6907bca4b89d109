#pragma once
// The exit handlers of a form's boxes (what runs when the user leaves a box for another control of
// the same form), and keeping the focus in a box whose check failed. A box left for another window
// (a message, a look-up) is not left. Errors of a handler are shown as messages.
#include <QHash>
#include <QObject>
#include <QPointer>

#include <functional>

class QWidget;

class SaidaCampos : public QObject {
    Q_OBJECT
public:
    explicit SaidaCampos(QWidget *form);

    void Registra(QWidget *box, std::function<void()> saida);
    // After the current event: the focus goes back to `box`, with no exit handler run on the way.
    void MantemFoco(QWidget *box);
    // Runs `f`, showing a database or input error as a message; false when it raised.
    static bool Protegido(const std::function<void()> &f);

    // While it lives no exit handler runs (fields cleared or filled by the program).
    struct Silencio {
        explicit Silencio(SaidaCampos &s) : s(s) { ++s.m_silencio; }
        ~Silencio() { --s.m_silencio; }
        SaidaCampos &s;
    };

protected:
    bool eventFilter(QObject *obj, QEvent *e) override;

private:
    QWidget *m_form;
    QHash<QObject *, std::function<void()>> m_saidas;
    int m_silencio = 0;
    QPointer<QWidget> m_manter;
};

// The client look-up of the calculation screens ("Clientes", not cancelled, by name); the chosen
// code, empty when none.
QString PesquisaClienteCalculo(QWidget *owner);
