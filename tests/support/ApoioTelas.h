#pragma once
// Small helpers of the screen tests: a child widget by its name (the test stops when it is
// missing), a date from "dd/mm/yyyy", and running code on the modal window a call opens.
#include <QApplication>
#include <QDate>
#include <QObject>
#include <QTimer>

#include <functional>

namespace apoio {

template <class T>
T *filho(QObject *o, const char *nome)
{
    T *w = o->findChild<T *>(QLatin1String(nome));
    if (!w)
        qFatal("no child %s", nome);
    return w;
}

inline QDate D(const char *s) { return QDate::fromString(QString::fromLatin1(s), QStringLiteral("dd/MM/yyyy")); }

// Runs `f` on the modal window of class W that opens while `abre` runs; true when it opened.
template <class W>
bool naJanela(const std::function<void()> &abre, const std::function<void(W *)> &f)
{
    bool visto = false;
    QTimer espera;
    QObject::connect(&espera, &QTimer::timeout, [&] {
        auto *w = qobject_cast<W *>(QApplication::activeModalWidget());
        if (!w || visto)
            return;
        visto = true;
        espera.stop();
        f(w);
    });
    espera.start(10);
    abre();
    espera.stop();
    return visto;
}

} // namespace apoio
