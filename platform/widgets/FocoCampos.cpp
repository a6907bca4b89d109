#include "platform/widgets/FocoCampos.h"

#include <QApplication>
#include <QFocusEvent>
#include <QTimer>
#include <QWidget>

namespace {
bool outraJanela(Qt::FocusReason r)
{
    return r == Qt::ActiveWindowFocusReason || r == Qt::PopupFocusReason;
}
}

FocoCampos::FocoCampos(QWidget *form, Guarda guarda) : QObject(form), m_form(form), m_guarda(std::move(guarda))
{
    // Every control of the form, registered or not: a focus coming back into any of them may
    // leave a box left for another window.
    qApp->installEventFilter(this);
}

FocoCampos::~FocoCampos()
{
    disconnect(m_conexaoGrade);
    qApp->removeEventFilter(this);
}

void FocoCampos::Registra(QWidget *box, std::function<void()> entrada, std::function<void()> saida)
{
    Caixa c;
    c.entrada = std::move(entrada);
    c.saida = std::move(saida);
    m_caixas.insert(box, c);
}

void FocoCampos::Grade(QWidget *grade, std::function<void()> saida)
{
    m_grade = grade;
    m_saidaGrade = std::move(saida);
    disconnect(m_conexaoGrade);
    m_conexaoGrade = connect(qApp, &QApplication::focusChanged, this, [this](QWidget *antes, QWidget *agora) {
        auto naGrade = [this](QWidget *w) { return w && m_grade && (w == m_grade || m_grade->isAncestorOf(w)); };
        if (naGrade(agora))
            m_gradeComFoco = true;
        else if (naGrade(antes) && agora && agora->window() == m_form && m_gradeComFoco) {
            m_gradeComFoco = false;
            if (m_silencio == 0 && m_saidaGrade)
                m_guarda(m_saidaGrade);
        }
    });
}

void FocoCampos::Direciona(QWidget *w)
{
    if (!w)
        return;
    if (m_emSaida) {
        m_focoDesejado = w;
        return;
    }
    w->setFocus(Qt::OtherFocusReason);
}

void FocoCampos::executa(QWidget *box, const std::function<void()> &f)
{
    QWidget *anterior = m_emSaida;
    m_emSaida = box;
    m_guarda(f);
    m_emSaida = anterior;
}

bool FocoCampos::eventFilter(QObject *obj, QEvent *e)
{
    const QEvent::Type t = e->type();
    if (t != QEvent::FocusIn && t != QEvent::FocusOut)
        return false;
    auto *w = qobject_cast<QWidget *>(obj);
    if (!w || w->window() != m_form)
        return false;
    const Qt::FocusReason razao = static_cast<QFocusEvent *>(e)->reason();
    if (t == QEvent::FocusIn)
        return entra(w, razao);
    sai(w, razao);
    return false;
}

bool FocoCampos::redirige(QWidget *w)
{
    QWidget *alvo = m_focoDesejado;
    if (alvo != w) {
        // An Exit handler kept the focus for another box: this one never gets it.
        alvo->setFocus(Qt::OtherFocusReason);
        return true;
    }
    m_focoDesejado = nullptr;
    return false;
}

bool FocoCampos::entra(QWidget *w, Qt::FocusReason razao)
{
    // While an Exit handler runs (a register open on top of the form, say), the controls the
    // focus passes through are not entered.
    if (m_emSaida && w != m_emSaida)
        return false;
    // A box left for another window that never saw its FocusOut is left now.
    if (!m_emSaida && !m_focoDesejado && m_silencio == 0) {
        for (auto p = m_caixas.begin(); p != m_caixas.end(); ++p) {
            if (p.key() == w || !p->ativo || p.key()->hasFocus())
                continue;
            p->ativo = false;
            if (!p->saida)
                continue;
            const std::function<void()> saida = p->saida;
            executa(p.key(), saida);
            // The Exit handler may have kept the focus for a box of its own.
            if (m_focoDesejado && redirige(w))
                return true;
            break;
        }
    }
    auto it = m_caixas.find(w);
    if (m_focoDesejado) {
        if (redirige(w))
            return true;
        if (it != m_caixas.end())
            it->ativo = true;
        return false;
    }
    if (it != m_caixas.end()) {
        // Coming back from another window the box is entered without its Enter handler.
        if (outraJanela(razao) && it->ativo)
            return false;
        it->ativo = true;
        if (!outraJanela(razao) && m_silencio == 0 && it->entrada)
            m_guarda(it->entrada);
    }
    return false;
}

void FocoCampos::sai(QWidget *w, Qt::FocusReason razao)
{
    // A box left for another window stays entered.
    if (outraJanela(razao))
        return;
    auto it = m_caixas.find(w);
    if (it == m_caixas.end() || !it->ativo)
        return;
    it->ativo = false;
    if (m_silencio > 0 || !it->saida)
        return;
    const std::function<void()> saida = it->saida;
    executa(w, saida);
    if (m_focoDesejado) {
        // When no other control takes the focus (it went to another window), put it there later.
        QTimer::singleShot(0, this, [this] {
            if (m_focoDesejado) {
                QWidget *alvo = m_focoDesejado;
                m_focoDesejado = nullptr;
                alvo->setFocus(Qt::OtherFocusReason);
            }
        });
    }
}
