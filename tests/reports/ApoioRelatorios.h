#pragma once
// What the management report tests share: a test database with the report fixture, the filter
// form's boxes filled as a clerk types them, and the text of a previewed report as its PDF reads.
#include "core/Telas.h"
#include "core/untDados.h"
#include "kernel/Clock.h"
#include "kernel/Locale.h"
#include "kernel/Sessao.h"
#include "tests/support/ScriptedDialogs.h"
#include "platform/report/Export.h"
#include "platform/report/Preview.h"
#include "platform/widgets/TDateEdit.h"
#include "tests/platform/report/ReportTestUtil.h"
#include "tests/support/FixtureRelatorios.h"
#include "tests/support/TestDatabase.h"

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <memory>

namespace apoio {

// A fresh database with the report fixture for each test case.
struct BancoRelatorios {
    std::unique_ptr<TestDatabase> tdb;
    void abre()
    {
        tdb = std::make_unique<TestDatabase>();
        QVERIFY2(tdb->isValid(), qPrintable(tdb->error()));
        FixtureRelatorios::Carrega();
    }
    void fecha() { tdb.reset(); }
};

inline void Inicia()
{
    Locale::apply();
    Clock::set(QDateTime(QDate(2024, 4, 15), QTime(10, 0)));
    Sessao().UsuarioNome = QStringLiteral("MARIA");
}

// Types a date text into the named box of `form`.
inline void Data(QWidget *form, const char *nome, const QString &texto)
{
    auto *e = form->findChild<QLineEdit *>(QLatin1String(nome));
    QVERIFY2(e, nome);
    e->setFocus();
    e->setText(texto);
}

inline void Periodo(QWidget *form, const QString &ini, const QString &fim, const char *nomeIni = "mskedtDataIni",
                    const char *nomeFim = "mskedtDataFim")
{
    Data(form, nomeIni, ini);
    Data(form, nomeFim, fim);
}

inline void Lista(QWidget *form, const char *nome, const QString &texto)
{
    auto *c = form->findChild<QComboBox *>(QLatin1String(nome));
    QVERIFY2(c, nome);
    c->setCurrentIndex(c->findText(texto));
    QCOMPARE(c->currentText(), texto);
}

inline void Radio(QWidget *form, const char *nome, int indice)
{
    auto *g = form->findChild<QGroupBox *>(QLatin1String(nome));
    QVERIFY2(g, nome);
    g->findChildren<QRadioButton *>().at(indice)->click();
}

inline void Texto(QWidget *form, const char *nome, const QString &texto)
{
    auto *e = form->findChild<QLineEdit *>(QLatin1String(nome));
    QVERIFY2(e, nome);
    e->setText(texto);
}

inline void Imprime(QWidget *form)
{
    auto *b = form->findChild<QAbstractButton *>(QStringLiteral("btbtnImprimir"));
    QVERIFY(b);
    b->click();
}

// The pages of the document as pdftotext reads its PDF.
inline QStringList Paginas(const rpt::Document &doc)
{
    static int n = 0;
    static QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("relatorio%1.pdf").arg(++n));
    rpt::exportPdf(doc, pdf);
    // MERIVANE_PDF_DIR keeps a copy of every report of the run, to be looked at.
    const QString copia = qEnvironmentVariable("MERIVANE_PDF_DIR");
    if (!copia.isEmpty())
        QFile::copy(pdf, copia + QStringLiteral("/%1-%2.pdf").arg(QString::fromLatin1(QTest::currentTestFunction())).arg(n));
    return reporttest::pdfPages(pdf);
}

// The lines of all pages with runs of spaces squeezed, empty lines left out.
inline QStringList Linhas(const rpt::Document &doc)
{
    QStringList out;
    for (const QString &p : Paginas(doc))
        for (const QString &l : p.split(QLatin1Char('\n')))
            if (!l.simplified().isEmpty())
                out << l.simplified();
    return out;
}

// The lines that start with one of `inicios`, in order (the rows of a report).
inline QStringList LinhasCom(const QStringList &linhas, const QStringList &inicios)
{
    QStringList out;
    for (const QString &l : linhas)
        for (const QString &i : inicios)
            if (l.startsWith(i)) {
                out << l;
                break;
            }
    return out;
}

// Each class opens from the screen registry as its menu item does, with its caption.
inline void AbreDoMenu(const QStringList &formas, const QStringList &titulos)
{
    for (int i = 0; i < formas.size(); ++i) {
        QString visto;
        QTimer::singleShot(0, [&] {
            if (QWidget *w = QApplication::activeModalWidget()) {
                visto = w->windowTitle();
                w->close();
            }
        });
        QWidget dono;
        QVERIFY2(Telas::Abre(formas[i], &dono), qPrintable(formas[i]));
        QCOMPARE(visto, titulos[i]);
    }
}

} // namespace apoio

#define VERIFICA_LINHA(linhas, linha) QVERIFY2((linhas).contains(linha), qPrintable(QStringLiteral("missing: ") + (linha) + QStringLiteral("\n") + (linhas).join(QLatin1Char('\n'))))
