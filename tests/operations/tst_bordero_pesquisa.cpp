// The bordero search: the borderos of one kind with their clients, the order by column title,
// the jump by typed text, the documents of the highlighted row, the colours and the number chosen.
#include "core/untDados.h"
#include "operations/untPesquisaBordero.h"
#include "platform/report/Preview.h"
#include "platform/sql/Channel.h"
#include "platform/sql/Sql.h"
#include "platform/widgets/TMaskEdit.h"
#include "tests/support/NovoCliente.h"
#include "tests/support/TestDatabase.h"

#include <QComboBox>
#include <QHeaderView>
#include <QPushButton>
#include <QTableView>
#include <QtTest>

namespace {
// Looked up on each call, since every test opens a new database.
sql::Database &db() { return Dados->Conexao; }
}

// Each test starts with the form open on the same four borderos, as left by init(). The tests
// speak of row positions, so any change to those fixtures, their dates or the client names moves
// the expected rows.
class TestBorderoPesquisa : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void listaOrdemEDetalhes();
    void localizaPorTexto();
    void escolhaEFechar();

private:
    // The first column of the list from top to bottom as displayed, which makes both the filter
    // and the current order visible in one comparison.
    QStringList numeros() const;
    std::unique_ptr<TestDatabase> m_tdb;
    // Declared after the database so that it is destroyed before it, the same order cleanup()
    // follows: the form reads through that connection.
    std::unique_ptr<TfrmPesquisaBordero> m_f;
};

void TestBorderoPesquisa::init()
{
    m_tdb = std::make_unique<TestDatabase>();
    REQUIRE_TEST_DATABASE(*m_tdb);
    // Codes and names sort differently on purpose, and ALFA ME and ALFAMA SA share their first
    // letters so that the typed search has to tell them apart.
    apoio::NovoCliente(db(), 1).nome(QStringLiteral("BETA LTDA")).documento(QStringLiteral("1")).grava();
    apoio::NovoCliente(db(), 2).nome(QStringLiteral("ALFAMA SA")).documento(QStringLiteral("2")).taxa(QStringLiteral("A")).grava();
    apoio::NovoCliente(db(), 3).nome(QStringLiteral("ALFA ME")).documento(QStringLiteral("3")).grava();
    // Each order gives another sequence: by number 10, 11, 12; by date, newest first, 11, 12, 10;
    // by client name 12, 11, 10. Bordero 13 is of kind F and has the latest date, so it would head
    // the list if the filter failed. The items of 11 go in with the second one first, so their
    // order on screen cannot be just that of insertion.
    const char *const linhas[] = {
        "insert into BORDERO (NUM_BORDERO, COD_CLIENTE, DATA_BORDERO, TIPO_FACTORING, TOTAL_BORDERO, PAGO_BORDERO) "
        "values (10, 1, '2023-03-01', 'C', 1000, 950)",
        "insert into BORDERO (NUM_BORDERO, COD_CLIENTE, DATA_BORDERO, TIPO_FACTORING, TOTAL_BORDERO, PAGO_BORDERO, "
        "COD_ATENDENTE) values (11, 2, '2023-03-05', 'B', 2000, 1900, 1)",
        "insert into BORDERO (NUM_BORDERO, COD_CLIENTE, DATA_BORDERO, TIPO_FACTORING, TOTAL_BORDERO, PAGO_BORDERO) "
        "values (12, 3, '2023-03-03', 'P', 3000, 3300)",
        "insert into BORDERO (NUM_BORDERO, COD_CLIENTE, DATA_BORDERO, TIPO, TIPO_FINANCIAMENTO) "
        "values (13, 1, '2023-03-09', 'F', '3')",
        "insert into ITEM_BORDERO (NUM_BORDERO, ITEM_BORDERO, NOM_CLIENTE, VALOR_CHEQUE, NUM_DOCUMENTO) "
        "values (11, 2, 'SACADO DOIS', 500, 'NF2')",
        "insert into ITEM_BORDERO (NUM_BORDERO, ITEM_BORDERO, NOM_CLIENTE, VALOR_CHEQUE, NUM_DOCUMENTO) "
        "values (11, 1, 'SACADO UM', 1500, 'NF1')",
    };
    for (const char *s : linhas)
        db().execute(QString::fromLatin1(s));
    m_f = std::make_unique<TfrmPesquisaBordero>();
    // Selects the kind to list, so it is set before the form is shown.
    m_f->Tipo = QStringLiteral("B");
    m_f->show();
    // The tests type into the form and check the focus, which needs an active window.
    QVERIFY(QTest::qWaitForWindowActive(m_f.get()));
}

void TestBorderoPesquisa::cleanup()
{
    // The form goes first, while the connection it uses is still there.
    m_f.reset();
    m_tdb.reset();
}

QStringList TestBorderoPesquisa::numeros() const
{
    QStringList l;
    QAbstractItemModel *m = m_f->dbgrdBorderos()->model();
    for (int r = 0; r < m->rowCount(); ++r)
        l << m->index(r, 0).data().toString();
    return l;
}

void TestBorderoPesquisa::listaOrdemEDetalhes()
{
    // Factoring borderos only, newest first; the drop-down on "Data Emissão".
    QCOMPARE(numeros(), (QStringList{"11", "12", "10"}));
    QCOMPARE(m_f->cmbbxCampo()->count(), 5);
    QCOMPARE(m_f->cmbbxCampo()->currentText(), QStringLiteral("Data Emissão"));
    QCOMPARE(m_f->dbgrdBorderos()->model()->headerData(3, Qt::Horizontal).toString(), QStringLiteral("Total Bordero"));
    QAbstractItemModel *m = m_f->dbgrdBorderos()->model();
    QCOMPARE(m->index(0, 1).data().toString(), QStringLiteral("ALFAMA SA"));
    QCOMPARE(m->index(0, 3).data().toString(), QStringLiteral("2.000,00"));
    // Colours by kind: slips green, instalments red, cheques as they are.
    QCOMPARE(m->index(0, 0).data(Qt::ForegroundRole).value<QColor>(), QColor(0, 128, 0));
    QCOMPARE(m->index(1, 0).data(Qt::ForegroundRole).value<QColor>(), QColor(Qt::red));
    // No colour at all, rather than black, leaves the cheque rows to the grid's normal text
    // colour.
    QVERIFY(!m->index(2, 0).data(Qt::ForegroundRole).isValid());
    // The documents of the highlighted bordero, in item order.
    QAbstractItemModel *d = m_f->dbgrdDetalhes()->model();
    QCOMPARE(d->rowCount(), 2);
    // NF1 is item 1 although it was inserted after NF2.
    QCOMPARE(d->index(0, 4).data().toString(), QStringLiteral("NF1"));
    QCOMPARE(d->headerData(6, Qt::Horizontal).toString(), QStringLiteral("Nome do Sacado"));
    // Row 2 is bordero 10, which has no items. The details must follow the highlight and empty
    // themselves, not keep those of 11.
    m_f->dbgrdBorderos()->setCurrentIndex(m->index(2, 0));
    QCOMPARE(d->rowCount(), 0);

    // Title clicks: number, then name; "Total Bordero" keeps the order and the drop-down.
    QHeaderView *h = m_f->dbgrdBorderos()->horizontalHeader();
    // The header signal is emitted directly, which runs the form's handler without depending on
    // where the title is drawn.
    emit h->sectionClicked(0);
    QCOMPARE(numeros(), (QStringList{"10", "11", "12"}));
    QCOMPARE(m_f->cmbbxCampo()->currentIndex(), 0);
    emit h->sectionClicked(1);
    QCOMPARE(numeros(), (QStringList{"12", "11", "10"}));
    // The total is not a field to order by, so this click must change neither the rows nor the
    // drop-down, which stays at the client name.
    emit h->sectionClicked(3);
    QCOMPARE(numeros(), (QStringList{"12", "11", "10"}));
    QCOMPARE(m_f->cmbbxCampo()->currentIndex(), 1);
    QCOMPARE(m_f->Ordem(), QStringLiteral(" ORDER BY Nom_Cli"));
}

void TestBorderoPesquisa::localizaPorTexto()
{
    emit m_f->dbgrdBorderos()->horizontalHeader()->sectionClicked(1);   // by name: 12 ALFA ME, 11 ALFAMA, 10 BETA
    TMaskEdit *t = m_f->edtTextoPesquisa();
    t->setFocus();
    // Letter by letter to the first name that begins with the text.
    QTest::keyClicks(t, QStringLiteral("B"));
    // Row 2 is BETA LTDA, reached with a single letter and without Return.
    QCOMPARE(m_f->LinhaAtual(), 2);
    t->clear();
    // Up to "ALFA" the first match is ALFA ME in row 0; only the "M" rules it out and moves on to
    // ALFAMA SA in row 1.
    QTest::keyClicks(t, QStringLiteral("ALFAM"));
    QCOMPARE(m_f->LinhaAtual(), 1);

    // By number: one not listed leaves the row where it was.
    m_f->cmbbxCampo()->setCurrentIndex(0);
    // The handler is called explicitly after the index is set, so the form switches its search
    // field as it would for a choice by the user.
    m_f->cmbbxCampoChange();
    t->setText(QStringLiteral("99"));
    QTest::keyClick(t, Qt::Key_Return);
    QCOMPARE(m_f->LinhaAtual(), 1);
    t->setText(QStringLiteral("10"));
    QTest::keyClick(t, Qt::Key_Return);
    // Bordero 10 is still in row 2, so choosing another search field does not sort the list again;
    // by number it would be in row 0.
    QCOMPARE(m_f->LinhaAtual(), 2);

    // By date, with the date mask.
    m_f->cmbbxCampo()->setCurrentIndex(2);
    m_f->cmbbxCampoChange();
    QCOMPARE(t->editMask(), QStringLiteral("99\\/99\\/9999;1;"));
    t->clear();
    // Only digits are typed and the mask supplies the slashes, giving 03/03/2023. That is bordero
    // 12, in row 0 because the list is still ordered by name.
    QTest::keyClicks(t, QStringLiteral("03032023"));
    QTest::keyClick(t, Qt::Key_Return);
    QCOMPARE(m_f->LinhaAtual(), 0);
    // The focus stays in the text box after Return, so the next search can be typed at once.
    QCOMPARE(QApplication::focusWidget(), t);
}

void TestBorderoPesquisa::escolhaEFechar()
{
    QAbstractItemModel *m = m_f->dbgrdBorderos()->model();
    m_f->dbgrdBorderos()->setCurrentIndex(m->index(1, 0));
    m_f->btbtnFechar()->click();
    // A row is highlighted here, yet closing must return no number: only the select button hands
    // one over.
    QCOMPARE(m_f->Retorno, QString());
    QCOMPARE(m_f->result(), int(QDialog::Rejected));

    m_f->show();
    QVERIFY(QTest::qWaitForWindowActive(m_f.get()));
    m_f->dbgrdBorderos()->setCurrentIndex(m->index(1, 0));
    m_f->btbtnSelecionar()->click();
    // Row 1 in the opening order by date, newest first, is bordero 12.
    QCOMPARE(m_f->Retorno, QStringLiteral("12"));

    // "Bordero Prévio" previews the highlighted bordero.
    rpt::CapturePreviews previas;
    // The same form object is shown again after a choice, so it has to work more than once.
    m_f->show();
    QVERIFY(QTest::qWaitForWindowActive(m_f.get()));
    m_f->dbgrdBorderos()->setCurrentIndex(m->index(0, 0));
    m_f->btbtnBorderoPrevio()->click();
    QCOMPARE(previas.count(), 1);

    // Financing contracts preview their instalments: a SAC contract its schedule, any other plan
    // its list.
    db().execute(QStringLiteral("insert into USUARIOS (CODIGO, NOME) values (7, 'ANA')"));
    // Bordero 13 gets an existing user as attendant and moves to client 2, so that both contracts
    // previewed below have the same client and attendant.
    db().execute(QStringLiteral("update BORDERO set COD_ATENDENTE = 7, COD_CLIENTE = 2 where NUM_BORDERO = 13"));
    db().execute(QStringLiteral("insert into BORDERO (NUM_BORDERO, COD_CLIENTE, DATA_BORDERO, TIPO, TIPO_FINANCIAMENTO, "
                                "COD_ATENDENTE) values (14, 2, '2023-03-08', 'F', '2', 7)"));
    // One instalment for each contract, so both previews have something to list.
    for (int n : {13, 14})
        db().execute(QStringLiteral("insert into ITEM_BORDERO (NUM_BORDERO, ITEM_BORDERO, VALOR_CHEQUE, VALOR_LIQUIDO, "
                                    "SALDO_DEVEDOR) values (:N, 1, 100, 110, 0)"),
                     {{QStringLiteral("N"), n}});
    TfrmPesquisaBordero fin;
    fin.Tipo = QStringLiteral("F");
    fin.show();
    QVERIFY(QTest::qWaitForWindowActive(&fin));
    QCOMPARE(fin.dbgrdBorderos()->model()->rowCount(), 2);
    // 13 is dated 09/03 and 14 is dated 08/03, so newest first puts 13 in row 0 and 14 in row 1.
    QCOMPARE(fin.dbgrdBorderos()->model()->index(0, 0).data().toString(), QStringLiteral("13"));
    // The capture already holds the preview made above, so the two new documents are found
    // relative to this count.
    const int antes = previas.count();
    // No row is chosen first: the preview takes the one highlighted on opening, bordero 13.
    fin.btbtnBorderoPrevio()->click();
    fin.dbgrdBorderos()->setCurrentIndex(fin.dbgrdBorderos()->model()->index(1, 0));
    fin.btbtnBorderoPrevio()->click();
    QCOMPARE(previas.count(), antes + 2);
    QVERIFY(previas.documents[antes].text().contains(QStringLiteral("Saldo Devedor")));
    // The balance column tells the two layouts apart: plan 3 prints the schedule with it, plan 2
    // the plain list, recognised by its net column.
    QVERIFY(!previas.documents[antes + 1].text().contains(QStringLiteral("Saldo Devedor")));
    QVERIFY(previas.documents[antes + 1].text().contains(QStringLiteral("Líquido")));
}

// Unlike the database tests, these need a full widget application, because they open windows and
// send key strokes.
QTEST_MAIN(TestBorderoPesquisa)
#include "tst_bordero_pesquisa.moc"
