// Qt's own dialogs read in Portuguese once the program has loaded its translations.
#include "app/Inicio.h"

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QPushButton>
#include <QtTest>

// Loads the program's translations, then builds a save dialog and checks that its labels and
// buttons include the expected Portuguese texts.
class TstTraducoes : public QObject {
    Q_OBJECT
private slots:
    void dialogoDeArquivo()
    {
        QVERIFY(CarregaTraducoes());
        QFileDialog d;
        // The texts are read from Qt child widgets, which a dialog drawn by the platform would not
        // offer.
        d.setOption(QFileDialog::DontUseNativeDialog);
        d.setAcceptMode(QFileDialog::AcceptSave);
        QStringList textos;
        // The ampersand marks a shortcut letter, so "&Salvar" is compared as "Salvar".
        for (QLabel *l : d.findChildren<QLabel *>())
            textos << l->text().remove(QLatin1Char('&'));
        for (QPushButton *b : d.findChild<QDialogButtonBox *>()->findChildren<QPushButton *>())
            textos << b->text().remove(QLatin1Char('&'));
        for (const char *esperado : {"Procurar em:", "Nome do arquivo:", "Salvar", "Cancelar"})
            QVERIFY2(textos.contains(QString::fromUtf8(esperado)), qPrintable(textos.join(" | ")));
    }
};

QTEST_MAIN(TstTraducoes)
#include "tst_traducoes.moc"
