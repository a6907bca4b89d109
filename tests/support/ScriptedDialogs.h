#pragma once
// A scripted answerer for tests. Queue the dialogs a test expects, in order, each matched on a
// substring of its text (for prompts and choosers: of the title or the prompt) and given its answer:
//
//     ScriptedDialogs s;
//     s.expectQuestion("Deseja realmente sair do sistema?", dlg::Button::No);
//     s.expectMessage("Campos obrigatórios");
//     s.expectFolder("Informe o caminho", "/tmp/x");
//     ... drive the code ...
//     s.verifyDone();
//
// It installs itself on construction and restores the previous answerer on destruction. A dialog
// that does not match the next expectation fails the running test with the dialog's text and gets
// a harmless answer (No, Cancel, empty). verifyDone() fails when expected dialogs were never shown.
// Every dialog met is recorded in shown(). Header-only: it is built into the tests, which link QtTest.
#include "platform/dialogs/Dialogs.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QTest>

#include <optional>

class ScriptedDialogs final : public dlg::Dialogs {
public:
    enum class Kind { Message, ShowMessage, Question, InputText, InputFolder, OpenFile, SaveFile, ChooseFolder };

    struct Shown {
        Kind kind;
        QString text;      // message or question text; the prompt of prompts and choosers
        QString caption;   // caption given (message boxes: the effective one) or title
        dlg::Icon icon = dlg::Icon::None;
        dlg::Button defaultButton = dlg::Button::No; // questions
        QStringList choices = {};                     // folder prompt
    };

    ScriptedDialogs() { m_previous = dlg::install(this); }
    ~ScriptedDialogs() override
    {
        dlg::install(m_previous);
        if (!m_verified && !m_expected.isEmpty() && !QTest::currentTestFailed())
            fail(QStringLiteral("expected dialog never shown: ") + describe(m_expected.first()));
    }
    ScriptedDialogs(const ScriptedDialogs &) = delete;
    ScriptedDialogs &operator=(const ScriptedDialogs &) = delete;

    // A message box or a plain message window (ShowMessage) whose text contains `text`.
    ScriptedDialogs &expectMessage(const QString &text) { return push({Match::AnyMessage, text}); }
    // A message box (not ShowMessage) with the given icon.
    ScriptedDialogs &expectMessageBox(const QString &text, dlg::Icon icon)
    {
        Expected e{Match::Box, text};
        e.icon = icon;
        return push(e);
    }
    ScriptedDialogs &expectQuestion(const QString &text, dlg::Button answer)
    {
        Expected e{Match::Question, text};
        e.button = answer;
        return push(e);
    }
    // Text prompts: `value` is typed and confirmed; std::nullopt cancels.
    ScriptedDialogs &expectInput(const QString &text, const std::optional<QString> &value)
    {
        Expected e{Match::InputText, text};
        e.value = value;
        return push(e);
    }
    ScriptedDialogs &expectFolder(const QString &text, const std::optional<QString> &value)
    {
        Expected e{Match::InputFolder, text};
        e.value = value;
        return push(e);
    }
    // File and folder choosers: the path chosen; an empty path cancels.
    ScriptedDialogs &expectOpenFile(const QString &text, const QString &path) { return chooser(Match::OpenFile, text, path); }
    ScriptedDialogs &expectSaveFile(const QString &text, const QString &path) { return chooser(Match::SaveFile, text, path); }
    ScriptedDialogs &expectChooseFolder(const QString &text, const QString &path) { return chooser(Match::ChooseFolder, text, path); }

    // Fails the test when expected dialogs were never shown; true when all were.
    bool verifyDone()
    {
        m_verified = true;
        if (m_expected.isEmpty())
            return true;
        QStringList left;
        for (const Expected &e : m_expected)
            left << describe(e);
        fail(QStringLiteral("expected dialogs never shown: ") + left.join(QStringLiteral(" | ")));
        m_expected.clear();
        return false;
    }

    const QList<Shown> &shown() const { return m_shown; }
    QStringList shownTexts() const
    {
        QStringList l;
        for (const Shown &s : m_shown)
            l << s.text;
        return l;
    }
    int pending() const { return int(m_expected.size()); }
    int unexpectedCount() const { return m_unexpected; }

    // dlg::Dialogs
    void messageBox(const QString &text, dlg::Icon icon, const QString &caption) override
    {
        Shown s{Kind::Message, text, caption.isEmpty() ? dlg::defaultCaption() : caption, icon};
        take(s);
    }
    dlg::Button question(const QString &text, dlg::Button defaultButton, dlg::Icon icon,
                         const QString &caption) override
    {
        Shown s{Kind::Question, text, caption.isEmpty() ? dlg::defaultCaption() : caption, icon};
        s.defaultButton = defaultButton;
        const Expected *e = take(s);
        return e ? e->button : dlg::Button::No;
    }
    void showMessage(const QString &text) override { take(Shown{Kind::ShowMessage, text, QString()}); }
    bool inputText(const QString &title, const QString &prompt, QString &value, bool) override
    {
        return answerValue(Shown{Kind::InputText, prompt, title}, title, value);
    }
    bool inputFolder(const QString &title, const QString &prompt, QString &value,
                     const QStringList &choices) override
    {
        Shown s{Kind::InputFolder, prompt, title};
        s.choices = choices;
        return answerValue(s, title, value);
    }
    QString openFile(const QString &title, const QString &, const QString &) override
    {
        return answerPath(Kind::OpenFile, title);
    }
    QString saveFile(const QString &title, const QString &, const QString &) override
    {
        return answerPath(Kind::SaveFile, title);
    }
    QString chooseFolder(const QString &title, const QString &) override
    {
        return answerPath(Kind::ChooseFolder, title);
    }

private:
    enum class Match { AnyMessage, Box, Question, InputText, InputFolder, OpenFile, SaveFile, ChooseFolder };
    struct Expected {
        Match match;
        QString text;
        dlg::Icon icon = dlg::Icon::None;
        dlg::Button button = dlg::Button::No;
        std::optional<QString> value = std::nullopt;
    };

    ScriptedDialogs &push(const Expected &e)
    {
        m_expected.append(e);
        return *this;
    }
    ScriptedDialogs &chooser(Match m, const QString &text, const QString &path)
    {
        Expected e{m, text};
        e.value = path;
        return push(e);
    }

    static bool kindFits(Match m, Kind k)
    {
        switch (m) {
        case Match::AnyMessage: return k == Kind::Message || k == Kind::ShowMessage;
        case Match::Box: return k == Kind::Message;
        case Match::Question: return k == Kind::Question;
        case Match::InputText: return k == Kind::InputText;
        case Match::InputFolder: return k == Kind::InputFolder;
        case Match::OpenFile: return k == Kind::OpenFile;
        case Match::SaveFile: return k == Kind::SaveFile;
        case Match::ChooseFolder: return k == Kind::ChooseFolder;
        }
        return false;
    }

    static QString kindName(Kind k)
    {
        switch (k) {
        case Kind::Message: return QStringLiteral("message box");
        case Kind::ShowMessage: return QStringLiteral("message");
        case Kind::Question: return QStringLiteral("question");
        case Kind::InputText: return QStringLiteral("text prompt");
        case Kind::InputFolder: return QStringLiteral("folder prompt");
        case Kind::OpenFile: return QStringLiteral("open-file chooser");
        case Kind::SaveFile: return QStringLiteral("save-file chooser");
        case Kind::ChooseFolder: return QStringLiteral("folder chooser");
        }
        return QString();
    }

    static QString describe(const Expected &e)
    {
        static const char *names[] = {"message", "message box", "question", "text prompt",
                                      "folder prompt", "open-file chooser", "save-file chooser",
                                      "folder chooser"};
        return QStringLiteral("%1 \"%2\"").arg(QLatin1String(names[int(e.match)]), e.text);
    }

    // Records the dialog; returns the expectation it met, or null after failing the test.
    const Expected *take(const Shown &s, const QString &alsoText = QString())
    {
        m_shown.append(s);
        if (!m_expected.isEmpty()) {
            const Expected &e = m_expected.first();
            const bool textFits = s.text.contains(e.text) || (!alsoText.isEmpty() && alsoText.contains(e.text));
            const bool iconFits = e.match != Match::Box || e.icon == s.icon;
            if (kindFits(e.match, s.kind) && textFits && iconFits) {
                m_last = e;
                m_expected.removeFirst();
                return &m_last;
            }
        }
        ++m_unexpected;
        QString msg = QStringLiteral("unexpected %1: \"%2\"").arg(kindName(s.kind), s.text);
        if (!alsoText.isEmpty())
            msg += QStringLiteral(" (title \"%1\")").arg(alsoText);
        if (!m_expected.isEmpty())
            msg += QStringLiteral("; expected ") + describe(m_expected.first());
        fail(msg);
        return nullptr;
    }

    bool answerValue(const Shown &s, const QString &title, QString &value)
    {
        const Expected *e = take(s, title);
        if (!e || !e->value)
            return false;
        value = *e->value;
        return true;
    }

    QString answerPath(Kind k, const QString &title)
    {
        const Expected *e = take(Shown{k, title, title}, title);
        return e && e->value ? *e->value : QString();
    }

    static void fail(const QString &msg)
    {
        const QByteArray m = QStringLiteral("ScriptedDialogs: %1").arg(msg).toUtf8();
        QTest::qFail(m.constData(), __FILE__, __LINE__);
    }

    dlg::Dialogs *m_previous = nullptr;
    QList<Expected> m_expected;
    QList<Shown> m_shown;
    Expected m_last{Match::AnyMessage, QString()};
    int m_unexpected = 0;
    bool m_verified = false;
};
