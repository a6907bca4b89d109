#pragma once
// The Enter and Exit handlers of a form's boxes: what runs when the user enters a box and when he
// leaves it for another control of the same form. The rules, the same on every screen:
// - a box is entered when it gets the focus from a focus change (Tab, Enter, a click, the program);
//   its Enter handler runs then, and its Exit handler when it loses the focus to another control;
// - a box left for another window (a message, a look-up, a prompt) is not left: coming back the
//   box is not entered again; when the focus comes back into another control of the form (a click
//   there brings the form back), the box is left then and its Exit handler runs;
// - while an Exit handler runs, the controls the focus passes through are not entered;
// - an Exit handler sends the focus with Direciona(): in place of the control the focus was going
//   to, whose handlers do not run;
// - while a Silencio lives no handler runs (boxes cleared, filled or disabled by the program);
// - the grid given to Grade() has its Exit handler when the focus goes from it (or a cell editor)
//   to another control of the form.
// Every handler runs inside the form's guard, which shows what it raises.
#include <QHash>
#include <QMetaObject>
#include <QObject>
#include <QPointer>

#include <functional>

class QWidget;

class FocoCampos : public QObject {
    Q_OBJECT
public:
    using Guarda = std::function<void(const std::function<void()> &)>;
    FocoCampos(QWidget *form, Guarda guarda);
    ~FocoCampos() override;

    void Registra(QWidget *box, std::function<void()> entrada, std::function<void()> saida);
    void Saida(QWidget *box, std::function<void()> saida) { Registra(box, {}, std::move(saida)); }
    void Grade(QWidget *grade, std::function<void()> saida);
    // Sends the focus to `w`: at once, or, inside an Exit handler, in place of the control the
    // focus was going to (whose Enter and Exit handlers do not run).
    void Direciona(QWidget *w);
    bool Silenciado() const { return m_silencio > 0; }

    struct Silencio {
        explicit Silencio(FocoCampos &f) : f(f) { ++f.m_silencio; }
        ~Silencio() { --f.m_silencio; }
        Silencio(const Silencio &) = delete;
        Silencio &operator=(const Silencio &) = delete;
        FocoCampos &f;
    };

protected:
    bool eventFilter(QObject *obj, QEvent *e) override;

private:
    struct Caixa {
        std::function<void()> entrada, saida;
        bool ativo = false;   // entered by a focus change: its Exit is due when it leaves
    };
    bool entra(QWidget *w, Qt::FocusReason razao);
    bool redirige(QWidget *w);   // true when the focus went on to where an Exit handler sent it
    void sai(QWidget *w, Qt::FocusReason razao);
    void executa(QWidget *box, const std::function<void()> &f);

    QWidget *m_form;
    Guarda m_guarda;
    QHash<QWidget *, Caixa> m_caixas;
    int m_silencio = 0;
    QWidget *m_emSaida = nullptr;        // the box whose Exit handler is running
    QPointer<QWidget> m_focoDesejado;    // where an Exit handler sent the focus
    QPointer<QWidget> m_grade;
    std::function<void()> m_saidaGrade;
    bool m_gradeComFoco = false;
    QMetaObject::Connection m_conexaoGrade;
};
