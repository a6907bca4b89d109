// The message dialog: buttons shown, the result of each way out, pictures, kept result.
#include "core/untMensagens.h"

#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

namespace {
// Scripts a user's clicks and keys against the modal message dialog and checks what Mensagem
// returns. A test builds a dialog and a Roteiro, queues the first step with agenda(), then calls
// Mensagem, whose event loop runs the steps; the records are read once the call has returned. The
// step must be queued first, because Mensagem blocks until the dialog ends. The picture tests
// inspect the dialog's labels afterwards, and the last test also puts an installed answerer in
// place of the user.
enum class Acao { Previo, Definitivo, Cancelar, Esc, Enter, Fechar };

// Runs `acoes` one after the other once the modal run has started; records whether the dialog
// was still open after each of them.
struct Roteiro {
    TfrmMensagens *d;
    QList<Acao> acoes;
    // One entry per action carried out, so its length also tells how many actions ran.
    QList<bool> abertoApos;
    QStringList visiveis;   // buttons shown during the run
    QString texto, titulo;
    bool visto = false;

    void agenda()
    {
        // A zero timer fires only from a running event loop, here the dialog's own. The lambda
        // keeps a pointer to this Roteiro, which must outlive the pending step.
        QTimer::singleShot(0, [this] { passo(); });
    }
    void passo()
    {
        if (!visto) {
            visto = true;
            // Read during the run, since isVisible() is false for every button once the dialog is
            // closed. The names follow this list's order, not the order of the codes passed.
            for (QPushButton *b : {d->btnPrevio(), d->btnDefinitivo(), d->btbtnCancelar()})
                if (b->isVisible())
                    visiveis << b->objectName();
            texto = d->lblMensagem()->text();
            titulo = d->windowTitle();
        }
        if (!d->isVisible())
            return;
        if (acoes.isEmpty()) {
            d->done(99);   // the script ran out with the dialog still open: end it, the test fails
            return;
        }
        const Acao a = acoes.takeFirst();
        // Keys go to the focused widget, as with real typing, or to the dialog if nothing has the
        // focus.
        QWidget *alvo = d->focusWidget() ? d->focusWidget() : d;
        switch (a) {
        case Acao::Previo: QTest::mouseClick(d->btnPrevio(), Qt::LeftButton); break;
        case Acao::Definitivo: QTest::mouseClick(d->btnDefinitivo(), Qt::LeftButton); break;
        case Acao::Cancelar: QTest::mouseClick(d->btbtnCancelar(), Qt::LeftButton); break;
        case Acao::Esc: QTest::keyClick(alvo, Qt::Key_Escape); break;
        case Acao::Enter: QTest::keyClick(alvo, Qt::Key_Return); break;
        case Acao::Fechar: d->close(); break;
        }
        abertoApos << d->isVisible();
        // Queued instead of called directly, so that the dialog's loop can handle its events
        // between two actions.
        if (d->isVisible())
            agenda();
    }
};

QStringList imagensVisiveis(TfrmMensagens &d)
{
    QStringList r;
    for (const char *n : {"imgDeletar", "imgErro", "imgQuestao", "imgCuidado", "imgInformacao",
                          "imgPrinter"}) {
        auto *img = d.findChild<QLabel *>(QLatin1String(n));
        // isHidden() tells whether the label itself was hidden; isVisible() would be false for all
        // of them while the dialog is closed, which is when the tests call this.
        if (img && !img->isHidden())
            r << QLatin1String(n);
    }
    return r;
}
} // namespace

class TstMensagens : public QObject {
    Q_OBJECT
private slots:
    void botoes_data();
    void botoes();
    void imagens_data();
    void imagens();
    void imagensAcumulam();
    void resultadoGuardado();
};

void TstMensagens::botoes_data()
{
    QTest::addColumn<QList<int>>("codigos");
    QTest::addColumn<QList<Acao>>("acoes");
    QTest::addColumn<QString>("mostrados");
    QTest::addColumn<int>("resultado");
    QTest::addColumn<QList<bool>>("abertoApos");

    const QString todos = "btnPrevio,btnDefinitivo,btbtnCancelar";
    // Codes and results differ: codes 0, 1 and 2 ask for Previo, Definitivo and Cancelar, whose
    // results are 1, 2 and 0.
    QTest::newRow("definitivo") << QList<int>{0, 1, 2} << QList<Acao>{Acao::Definitivo} << todos << 2
                                << QList<bool>{false};
    QTest::newRow("previo") << QList<int>{2, 1, 0} << QList<Acao>{Acao::Previo} << todos << 1
                            << QList<bool>{false};
    QTest::newRow("cancelar") << QList<int>{0, 1, 2} << QList<Acao>{Acao::Cancelar} << todos << 0
                              << QList<bool>{false};
    QTest::newRow("esc com cancelar") << QList<int>{0, 1, 2} << QList<Acao>{Acao::Esc} << todos << 0
                                      << QList<bool>{false};
    QTest::newRow("enter no padrao") << QList<int>{0, 1, 2} << QList<Acao>{Acao::Enter} << todos << 1
                                     << QList<bool>{false};
    // Without btnPrevio, Enter falls to btnDefinitivo and gives 2 instead of 1.
    QTest::newRow("enter sem previo") << QList<int>{1, 2} << QList<Acao>{Acao::Enter}
                                      << "btnDefinitivo,btbtnCancelar" << 2 << QList<bool>{false};
    QTest::newRow("sem botoes, esc fecha") << QList<int>{} << QList<Acao>{Acao::Esc} << "" << 0
                                           << QList<bool>{false};
    // Without a cancel button neither Esc nor close() ends the dialog, hence true, true; only the
    // click on btnPrevio does.
    QTest::newRow("esc sem cancelar nada faz")
        << QList<int>{0, 1} << QList<Acao>{Acao::Esc, Acao::Fechar, Acao::Previo}
        << "btnPrevio,btnDefinitivo" << 1 << QList<bool>{true, true, false};
    // The repeated 1 shows its button once; 7 and 255 show nothing.
    QTest::newRow("codigos repetidos e desconhecidos")
        << QList<int>{7, 1, 1, 255} << QList<Acao>{Acao::Definitivo} << "btnDefinitivo" << 2
        << QList<bool>{false};
}

void TstMensagens::botoes()
{
    QFETCH(QList<int>, codigos);
    QFETCH(QList<Acao>, acoes);
    QFETCH(QString, mostrados);
    QFETCH(int, resultado);
    QFETCH(QList<bool>, abertoApos);

    TfrmMensagens d;
    Roteiro r{&d, acoes, {}, {}, {}, {}, false};
    r.agenda();
    const int obtido = d.Mensagem("ESCOLHA UMA OPÇÃO ABAIXO.", 0, 'Q', codigos);

    QCOMPARE(obtido, resultado);
    QCOMPARE(d.Tag(), resultado);
    QCOMPARE(r.visiveis.join(','), mostrados);
    // Comparing whole lists also catches an action that never ran.
    QCOMPARE(r.abertoApos, abertoApos);
    QCOMPARE(r.texto, QStringLiteral("ESCOLHA UMA OPÇÃO ABAIXO."));
    QCOMPARE(r.titulo, QStringLiteral("NorvaskSoftware"));
    QVERIFY(!d.isVisible());
}

void TstMensagens::imagens_data()
{
    QTest::addColumn<QChar>("letra");
    QTest::addColumn<QString>("imagem");
    QTest::newRow("C") << QChar('C') << "imgCuidado";
    QTest::newRow("D") << QChar('D') << "imgDeletar";
    QTest::newRow("E") << QChar('E') << "imgErro";
    QTest::newRow("I") << QChar('I') << "imgInformacao";
    QTest::newRow("P") << QChar('P') << "imgPrinter";
    QTest::newRow("Q") << QChar('Q') << "imgQuestao";
    // Letters are case-sensitive, and one without a picture of its own falls back to
    // imgInformacao.
    QTest::newRow("minuscula") << QChar('q') << "imgInformacao";
    QTest::newRow("fora da tabela") << QChar('X') << "imgInformacao";
}

void TstMensagens::imagens()
{
    QFETCH(QChar, letra);
    QFETCH(QString, imagem);
    TfrmMensagens d;
    QVERIFY(imagensVisiveis(d).isEmpty());
    Roteiro r{&d, {Acao::Cancelar}, {}, {}, {}, {}, false};
    r.agenda();
    d.Mensagem("Texto", 0, letra, {2});
    QCOMPARE(imagensVisiveis(d), QStringList{imagem});
    auto *img = d.findChild<QLabel *>(imagem);
    // A label can be shown and still be empty, so the picture itself is checked too.
    QVERIFY(!img->pixmap().isNull());
    QCOMPARE(img->size(), QSize(48, 48));
}

void TstMensagens::imagensAcumulam()
{
    // Pictures of earlier calls stay; the later-declared one (printer) lies on top of question.
    TfrmMensagens d;
    for (QChar letra : {QChar('Q'), QChar('P')}) {
        // A new Roteiro for each call: a used one has no actions left and its visto flag is
        // already set.
        Roteiro r{&d, {Acao::Cancelar}, {}, {}, {}, {}, false};
        r.agenda();
        d.Mensagem("Texto", 0, letra, {2});
    }
    QCOMPARE(imagensVisiveis(d), (QStringList{"imgQuestao", "imgPrinter"}));
    auto *q = d.findChild<QLabel *>("imgQuestao");
    auto *p = d.findChild<QLabel *>("imgPrinter");
    QCOMPARE(q->geometry(), p->geometry());
    QWidget *pai = q->parentWidget();
    // Sibling widgets are painted in child order, so the higher index lies on top where both share
    // a place.
    QVERIFY(pai->children().indexOf(p) > pai->children().indexOf(q));
}

void TstMensagens::resultadoGuardado()
{
    // The result starts as 1 and is only changed by a button; an answerer that gives no valid
    // choice leaves the last one in place.
    TfrmMensagens d;
    QCOMPARE(d.Tag(), 1);
    {
        Roteiro r{&d, {Acao::Cancelar}, {}, {}, {}, {}, false};
        r.agenda();
        QCOMPARE(d.Mensagem("Texto", 0, 'Q', {0, 1, 2}), 0);
    }
    QList<int> vistos;
    // The answerer replies in place of the dialog, so no script is queued. It holds vistos by
    // reference, and its 9 is no valid choice, so the 0 from the cancel above stays.
    auto anterior = TfrmMensagens::InstalaRespondedor(
        [&](const QString &, QChar, const QList<int> &b) { vistos = b; return 9; });
    QCOMPARE(d.Mensagem("Texto", 0, 'Q', {1, 2}), 0);
    QCOMPARE(vistos, (QList<int>{1, 2}));
    TfrmMensagens::InstalaRespondedor([](const QString &, QChar, const QList<int> &) { return 2; });
    QCOMPARE(d.Mensagem("Texto", 0, 'Q', {1, 2}), 2);
    // The answerer is static and serves every dialog, so the previous one is put back.
    TfrmMensagens::InstalaRespondedor(anterior);
}

QTEST_MAIN(TstMensagens)
#include "tst_mensagens.moc"
