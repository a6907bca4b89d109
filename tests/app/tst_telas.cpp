// The screen registry and the modal run of a form.
#include "app/Inicio.h"
#include "core/Telas.h"

#include <QDialog>
#include <QTest>
#include <QTimer>

#include <stdexcept>

namespace {

int vivos = 0;

class TfrmTeste : public QDialog {
public:
    explicit TfrmTeste(QWidget *owner) : QDialog(owner) { ++vivos; }
    ~TfrmTeste() override { --vivos; }
};

TfrmTeste *frmTeste = nullptr;

} // namespace

class TstTelas : public QObject {
    Q_OBJECT

private slots:
    void init() { Telas::Limpa(); }

    // The start-up wiring: every screen the libraries build reaches the menu.
    void telasDoPrograma()
    {
        RegistraTelas();
        for (const char *classe : {"TfrmControleFactoring", "TfrmDadosEmpresa", "TfrmParametrosSistema",
                                   "TfrmCadastroUsuario", "TfrmControleAcesso", "TfrmReportContrato"})
            QVERIFY2(Telas::Registrada(QLatin1String(classe)), classe);
        QVERIFY(Telas::PesquisaPadraoRegistrada());
    }

    void registro()
    {
        QWidget dono;
        QVERIFY(!Telas::Abre(QStringLiteral("TfrmTeste"), &dono));
        QWidget *recebido = nullptr;
        Telas::Registra(QStringLiteral("TfrmTeste"), [&recebido](QWidget *owner) { recebido = owner; });
        QVERIFY(Telas::Registrada(QStringLiteral("TfrmTeste")));
        QVERIFY(Telas::Abre(QStringLiteral("TfrmTeste"), &dono));
        QCOMPARE(recebido, &dono);
        QVERIFY(!Telas::Abre(QStringLiteral("tfrmteste"), &dono));   // names are exact
        Telas::Registra(QStringLiteral("TfrmTeste"), nullptr);
        QVERIFY(!Telas::Abre(QStringLiteral("TfrmTeste"), &dono));

        ConfigPesquisa config;
        config.ChaveTabela = QStringLiteral("BANCOS");
        QVERIFY(!Telas::AbrePesquisaPadrao(config, &dono));
        QString chave;
        Telas::RegistraPesquisaPadrao([&chave](const ConfigPesquisa &c, QWidget *) { chave = c.ChaveTabela; });
        QVERIFY(Telas::AbrePesquisaPadrao(config, &dono));
        QCOMPARE(chave, QStringLiteral("BANCOS"));
    }

    void execucaoModal()
    {
        QWidget dono;
        // A normal run: the form lives, owned by the caller's window, for the length of the run.
        QWidget *pai = nullptr;
        QTimer::singleShot(0, this, [&pai] {
            auto *f = qobject_cast<QDialog *>(QApplication::activeModalWidget());
            QVERIFY(f);
            QCOMPARE(f, static_cast<QDialog *>(frmTeste));
            pai = f->parentWidget();
            f->accept();
        });
        QCOMPARE(ExecutaModal<TfrmTeste>(&dono, &frmTeste), int(QDialog::Accepted));
        QCOMPARE(pai, &dono);
        QCOMPARE(vivos, 0);
        QVERIFY(!frmTeste);

        // A preparation that refuses: released without being shown.
        bool mostrado = false;
        QTimer::singleShot(0, this, [&mostrado] {
            if (QApplication::activeModalWidget()) {
                mostrado = true;
                QApplication::activeModalWidget()->close();
            }
        });
        QCOMPARE(ExecutaModal<TfrmTeste>(&dono, [](TfrmTeste &) { return false; }, &frmTeste), -1);
        QCoreApplication::processEvents();
        QVERIFY(!mostrado);
        QCOMPARE(vivos, 0);

        // An error in the preparation: released, the instance variable cleared, the error passed on.
        QVERIFY_THROWS_EXCEPTION(std::runtime_error,
                                 ExecutaModal<TfrmTeste>(&dono, [](TfrmTeste &) { throw std::runtime_error("x"); },
                                                         &frmTeste));
        QCOMPARE(vivos, 0);
        QVERIFY(!frmTeste);
    }
};

QTEST_MAIN(TstTelas)
#include "tst_telas.moc"
