#pragma once
// What a screen test holds from init() to cleanup(): a fresh database, the answers to the modal
// windows the screen opens, the scripted dialogs and the screen itself.
//
//   class TestX : public QObject, protected apoio::TesteDeTela<TfrmX> { ... };
//   void TestX::init() { if (!comeca()) return; ...rows...; m_dlg = std::make_unique<ScriptedDialogs>(); }
//   void TestX::cleanup() { termina(); }
#include "kernel/Clock.h"
#include "tests/support/ApoioTelas.h"
#include "tests/support/Respostas.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/TestDatabase.h"

#include <QtTest>

#include <memory>

namespace apoio {

template <class Tela>
class TesteDeTela {
protected:
    // The answers and a fresh database; false when there is none (the case has then failed).
    bool comeca()
    {
        m_respostas = std::make_unique<Respostas>();
        m_tdb = std::make_unique<TestDatabase>();
        if (!m_tdb->isValid()) {
            QTest::qFail(qPrintable(m_tdb->error()), __FILE__, __LINE__);
            return false;
        }
        return true;
    }

    // The same, with the clock stopped at `agora` until termina().
    bool comeca(const QDateTime &agora)
    {
        Clock::set(agora);
        return comeca();
    }

    // The screen, the dialogs, the answers and the database go, and the clock is the system's again.
    void termina()
    {
        m_f.reset();
        m_dlg.reset();
        m_respostas.reset();
        m_tdb.reset();
        Clock::reset();
    }

    void abre()
    {
        m_f = std::make_unique<Tela>();
        m_f->show();
        QVERIFY(QTest::qWaitForWindowActive(m_f.get()));
    }

    std::unique_ptr<TestDatabase> m_tdb;
    std::unique_ptr<Respostas> m_respostas;
    std::unique_ptr<Tela> m_f;
    std::unique_ptr<ScriptedDialogs> m_dlg;
};

} // namespace apoio
