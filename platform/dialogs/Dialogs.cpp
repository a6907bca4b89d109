/*
 * Routes the program's message boxes, questions, inputs and file choices through one replaceable
 * Dialogs object. The free functions call current(), which gives the installed object or, without
 * one, the shared QtDialogs. QtDialogs opens its windows over parentWidget(), and its file and
 * folder choices all go through runFileDialog. Protegido builds on Stop to turn an exception into
 * a message and a false result. The installed object and the parent are process-wide state, so a
 * change affects every later dialog.
 */
#include "platform/dialogs/Dialogs.h"

#include "kernel/Falha.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QIdentityProxyModel>
#include <QLocale>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace dlg {

namespace {

// Qt's file dialog writes the modification dates with the system's locale (the C locale on most
// installations: "28 Dec 2026"); this shows them in the program's.
class ProgramLocaleDates : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;
    QVariant data(const QModelIndex &index, int role) const override
    {
        // Column 3 of QFileSystemModel holds the modification date. Any other column or role, a
        // different source model or an invalid date falls through to the unchanged data.
        if (role == Qt::DisplayRole && index.column() == 3)
            if (auto *files = qobject_cast<QFileSystemModel *>(sourceModel())) {
                // The file model knows only its own indexes, so the proxy's index has to be mapped
                // back first.
                const QDateTime when = files->lastModified(mapToSource(index));
                if (when.isValid())
                    return QLocale().toString(when, QLocale::ShortFormat);
            }
        return QIdentityProxyModel::data(index, role);
    }
};

// Returns an empty text both on cancel and when nothing is selected, so callers need one test
// only. Just the first selected path is returned.
QString runFileDialog(QWidget *parent, const QString &title, const QString &dir, const QString &filter,
                      QFileDialog::FileMode mode, QFileDialog::AcceptMode accept)
{
    QFileDialog d(parent, title, dir, filter);
    d.setObjectName(QStringLiteral("FileDialog"));
    // The proxy model below works only with Qt's own dialog; a native one would not use it.
    d.setOption(QFileDialog::DontUseNativeDialog);
    d.setFileMode(mode);
    d.setAcceptMode(accept);
    // Qt honours ShowDirsOnly only in Directory mode.
    if (mode == QFileDialog::Directory)
        d.setOption(QFileDialog::ShowDirsOnly);
    // The dialog makes its file system model the proxy's source, which is what the cast in
    // ProgramLocaleDates::data relies on. The dialog also owns the proxy as its child.
    d.setProxyModel(new ProgramLocaleDates(&d));
    if (d.exec() != QDialog::Accepted || d.selectedFiles().isEmpty())
        return QString();
    return d.selectedFiles().constFirst();
}

// There is no default case, so the compiler can warn when a new Icon value is left out. None
// leaves the switch and ends as NoIcon.
QMessageBox::Icon toQt(Icon icon)
{
    switch (icon) {
    case Icon::Information: return QMessageBox::Information;
    case Icon::Warning: return QMessageBox::Warning;
    case Icon::Question: return QMessageBox::Question;
    case Icon::Stop: return QMessageBox::Critical;
    case Icon::None: break;
    }
    return QMessageBox::NoIcon;
}

QString applicationTitle()
{
    const QString t = QGuiApplication::applicationDisplayName();
    return t.isEmpty() ? QCoreApplication::applicationName() : t;
}

class QtDialogs final : public Dialogs {
public:
    void messageBox(const QString &text, Icon icon, const QString &caption) override
    {
        QMessageBox box(toQt(icon), caption.isEmpty() ? defaultCaption() : caption, text,
                        QMessageBox::Ok, parentWidget());
        box.setDefaultButton(QMessageBox::Ok);
        // Escape or closing the window counts as OK, the only button.
        box.setEscapeButton(QMessageBox::Ok);
        box.exec();
    }

    Button question(const QString &text, Button defaultButton, Icon icon,
                    const QString &caption) override
    {
        QMessageBox box(toQt(icon), caption.isEmpty() ? defaultCaption() : caption, text,
                        QMessageBox::Yes | QMessageBox::No, parentWidget());
        box.button(QMessageBox::Yes)->setText(QStringLiteral("&Sim"));
        box.button(QMessageBox::No)->setText(QStringLiteral("&Não"));
        // Anything but Button::Yes as the default selects No.
        box.setDefaultButton(defaultButton == Button::Yes ? QMessageBox::Yes : QMessageBox::No);
        // Escape and closing the window answer No even when Yes is the default button, so
        // dismissing the question does not confirm it.
        box.setEscapeButton(QMessageBox::No);
        return box.exec() == QMessageBox::Yes ? Button::Yes : Button::No;
    }

    void showMessage(const QString &text) override
    {
        // Unlike messageBox, this takes the application's title instead of defaultCaption() and
        // shows no icon.
        QMessageBox box(QMessageBox::NoIcon, applicationTitle(), text, QMessageBox::Ok,
                        parentWidget());
        box.setEscapeButton(QMessageBox::Ok);
        box.exec();
    }

    // value is both the initial text and the result. It is overwritten only on OK, because getText
    // returns an empty text on cancel and would otherwise erase it.
    bool inputText(const QString &title, const QString &prompt, QString &value,
                   bool password) override
    {
        bool ok = false;
        const QString v = QInputDialog::getText(parentWidget(), title, prompt,
                                                password ? QLineEdit::Password : QLineEdit::Normal,
                                                value, &ok);
        if (ok)
            value = v;
        return ok;
    }

    bool inputFolder(const QString &title, const QString &prompt, QString &value,
                     const QStringList &choices) override
    {
        QDialog d(parentWidget());
        d.setWindowTitle(title);
        auto *layout = new QVBoxLayout(&d);
        layout->addWidget(new QLabel(prompt, &d));
        auto *row = new QHBoxLayout;
        auto *combo = new QComboBox(&d);
        combo->setEditable(true);
        // Text typed and confirmed with Enter is not added to the list of choices.
        combo->setInsertPolicy(QComboBox::NoInsert);
        combo->addItems(choices);
        // The limit also cuts the initial value: a path of 300 characters would show only its
        // first 255.
        combo->lineEdit()->setMaxLength(255);
        // Must follow addItems, because filling an empty combo box selects its first item. With
        // choices "A" and "B" and value "C", the box would otherwise start at "A".
        combo->setEditText(value);
        combo->setMinimumWidth(320);
        auto *browse = new QToolButton(&d);
        browse->setText(QStringLiteral("..."));
        row->addWidget(combo, 1);
        row->addWidget(browse);
        layout->addLayout(row);
        auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &d);
        buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("OK"));
        buttons->button(QDialogButtonBox::Ok)->setDefault(true);
        buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Cancelar"));
        layout->addWidget(buttons);
        QObject::connect(buttons, &QDialogButtonBox::accepted, &d, &QDialog::accept);
        QObject::connect(buttons, &QDialogButtonBox::rejected, &d, &QDialog::reject);
        // The folder dialog starts from the path currently in the box, and cancelling it keeps
        // that text. Capturing d by reference is valid because the handler can run only while
        // d.exec() below is active.
        QObject::connect(browse, &QToolButton::clicked, &d, [&d, combo, title]() {
            const QString dir = runFileDialog(&d, title, combo->currentText(), QString(), QFileDialog::Directory,
                                              QFileDialog::AcceptOpen);
            if (!dir.isEmpty())
                combo->setEditText(dir);
        });
        // Cancelling leaves the caller's value untouched. On OK the text is returned as it stands
        // in the box, without a check that the folder exists.
        if (d.exec() != QDialog::Accepted)
            return false;
        value = combo->currentText();
        return true;
    }

    QString openFile(const QString &title, const QString &dir, const QString &filter) override
    {
        return runFileDialog(parentWidget(), title, dir, filter, QFileDialog::ExistingFile, QFileDialog::AcceptOpen);
    }

    QString saveFile(const QString &title, const QString &dir, const QString &filter) override
    {
        // AnyFile accepts a name that does not exist yet, as saving needs, whereas openFile asks
        // for an existing file.
        return runFileDialog(parentWidget(), title, dir, filter, QFileDialog::AnyFile, QFileDialog::AcceptSave);
    }

    QString chooseFolder(const QString &title, const QString &dir) override
    {
        return runFileDialog(parentWidget(), title, dir, QString(), QFileDialog::Directory, QFileDialog::AcceptOpen);
    }
};

QtDialogs &qtDialogs()
{
    static QtDialogs d;
    return d;
}

// Null stands for the built-in QtDialogs. The pointer does not own its object, so whoever installs
// one must keep it alive until it is replaced.
Dialogs *g_current = nullptr;
// QPointer turns null when the widget is destroyed, and parentWidget() then falls back to the
// active window.
QPointer<QWidget> g_parent;

} // namespace

QString defaultCaption() { return QStringLiteral("NorvaskSoftware"); }

Dialogs &current() { return g_current ? *g_current : qtDialogs(); }

// Returns the object used until now, never null, so passing the result back restores it. Both the
// built-in object and a null argument are stored as null and bring back QtDialogs.
Dialogs *install(Dialogs *d)
{
    Dialogs *prev = &current();
    g_current = (d == &qtDialogs()) ? nullptr : d;
    return prev;
}

void setParentWidget(QWidget *w) { g_parent = w; }

QWidget *parentWidget()
{
    if (g_parent)
        return g_parent;
    // activeWindow() belongs to QApplication, so a program running with only a core application
    // gets no parent.
    return qobject_cast<QApplication *>(QCoreApplication::instance()) ? QApplication::activeWindow()
                                                                       : nullptr;
}

void MessageBox(const QString &text, Icon icon, const QString &caption)
{
    current().messageBox(text, icon, caption);
}

void Stop(const QString &text, const QString &caption) { current().messageBox(text, Icon::Stop, caption); }

Button Question(const QString &text, Button defaultButton, const QString &caption)
{
    return current().question(text, defaultButton, Icon::Question, caption);
}

bool Confirm(const QString &text, Button defaultButton)
{
    return Question(text, defaultButton) == Button::Yes;
}

void ShowMessage(const QString &text) { current().showMessage(text); }

// Returns true only when f ran to its end. Falha is tried before std::exception, so it reaches
// mostraFalha, or Stop when no handler was given. An exception of any other type, or one thrown by
// mostraFalha itself, passes on to the caller.
bool Protegido(const std::function<void()> &f, const std::function<void(const Falha &)> &mostraFalha)
{
    try {
        f();
        return true;
    } catch (const Falha &e) {
        if (mostraFalha)
            mostraFalha(e);
        else
            Stop(e.mensagem());
    } catch (const std::exception &e) {
        // The database layer's errors carry their whole text in what(), as UTF-8.
        Stop(QString::fromUtf8(e.what()));
    }
    return false;
}

} // namespace dlg
