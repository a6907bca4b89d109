#pragma once
// Every message box, question, prompt and file chooser of the system goes through here.
// The program uses the Qt implementation; tests install a scripted answerer
// (tests/support/ScriptedDialogs.h) that fails on any dialog it was not told to expect.
#include <QString>
#include <QStringList>

#include <functional>

class Falha;
class QWidget;

namespace dlg {

enum class Icon { None, Information, Warning, Question, Stop };
enum class Button { Yes, No, Ok, Cancel };

// Caption of the system's message boxes.
QString defaultCaption();   // "NorvaskSoftware"

class Dialogs {
public:
    virtual ~Dialogs() = default;
    // A message box with an OK button (caption "NorvaskSoftware" unless one is given).
    virtual void messageBox(const QString &text, Icon icon, const QString &caption) = 0;
    // A Yes/No question; `defaultButton` is Yes or No. Returns Yes or No (Esc/close: No).
    virtual Button question(const QString &text, Button defaultButton, Icon icon,
                            const QString &caption) = 0;
    // A plain message window (ShowMessage): text and OK, the application title as caption.
    virtual void showMessage(const QString &text) = 0;
    // A text prompt; returns false when cancelled.
    virtual bool inputText(const QString &title, const QString &prompt, QString &value,
                           bool password) = 0;
    // The folder prompt of InputCaminho: an editable list (`choices`, e.g. the lines of
    // caminho.txt) with a browse button, starting with `value`; false when cancelled.
    virtual bool inputFolder(const QString &title, const QString &prompt, QString &value,
                             const QStringList &choices = {}) = 0;
    // File and folder choosers; empty when cancelled.
    virtual QString openFile(const QString &title, const QString &dir, const QString &filter) = 0;
    virtual QString saveFile(const QString &title, const QString &dir, const QString &filter) = 0;
    virtual QString chooseFolder(const QString &title, const QString &dir) = 0;
};

// The installed implementation (the Qt one until a test installs another).
Dialogs &current();
// Installs `d` (not owned) and returns the previous one; nullptr restores the Qt implementation.
Dialogs *install(Dialogs *d);
// The parent widget of dialogs (the active window when null).
void setParentWidget(QWidget *w);
QWidget *parentWidget();

// Shorthands used everywhere.
void MessageBox(const QString &text, Icon icon = Icon::Information, const QString &caption = {});
void Stop(const QString &text, const QString &caption = {});      // stop icon
Button Question(const QString &text, Button defaultButton = Button::No, const QString &caption = {});
bool Confirm(const QString &text, Button defaultButton = Button::No); // Question(...) == Yes
void ShowMessage(const QString &text);

// The guard of a screen's actions: runs `f` and shows what stopped it in a stop box, a service's
// refusal (Falha) by its message, a database error or any other failure by its text; false when
// `f` stopped. `mostraFalha`, when given, shows a Falha instead of the plain box: the screens that
// close, or mark the data module, on a grave one.
bool Protegido(const std::function<void()> &f, const std::function<void(const Falha &)> &mostraFalha = {});

} // namespace dlg
