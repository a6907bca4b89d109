#pragma once
// The application object of the main program: one handler for every error that no screen
// catches. The error's text is shown and the program goes on running.
#include <QApplication>

class TAplicacao : public QApplication {
    Q_OBJECT
public:
    TAplicacao(int &argc, char **argv);

    bool notify(QObject *receiver, QEvent *event) override;

    // Shows the text of an error that reached the application (a stop box).
    static void MostraErro(const QString &texto);
};
