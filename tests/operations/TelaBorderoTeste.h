/*
 * Drives the bordero screen by keys and clicks and prepares the data behind it. A test class
 * derives from TelaBorderoTeste and calls inicia before each test and encerra after it. The
 * answers that inicia installs record each message in the class's members, so a test can look at
 * them afterwards. novo or localiza brings the screen to a new or a stored bordero, and
 * digitaCheque and linha then work on its fields and grid. The free functions go straight to the
 * database, apart from the screen, to store data and to read back results.
 */
#pragma once
// The bordero screen of the screen tests (tst_controlefactoring*.cpp): two clients, a bank with a
// branch, the answers to the message dialog and the client look-up, and the steps a user takes to
// open the screen, start a bordero, load a stored one and type a cheque.
#include "kernel/Clock.h"
#include "kernel/Rounding.h"
#include "kernel/Sessao.h"
#include "core/untAcessoSenha.h"
#include "core/untDados.h"
#include "core/untMensagens.h"
#include "core/untPesquisaRapidaPadrao.h"
#include "core/Telas.h"
#include "operations/Bordero.h"
#include "operations/RegistraTelasOperacoes.h"
#include "reports/untEmissaoNotaPromissoria.h"
#include "operations/untControleFactoring.h"
#include "operations/untPesquisaBordero.h"
#include "tests/support/NovoCliente.h"
#include "tests/support/ScriptedDialogs.h"
#include "platform/report/Preview.h"
#include "platform/sql/Sql.h"
#include "platform/widgets/TDateEdit.h"
#include "platform/widgets/TMaskEdit.h"
#include "platform/widgets/TMoneyEdit.h"
#include "platform/widgets/TComboEdit.h"
#include "tests/support/ApoioTelas.h"
#include "tests/support/Respostas.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TesteDeTela.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QtTest>

namespace telabordero {

using apoio::D;
using apoio::digita;
using apoio::duploClique;
using apoio::filho;

inline sql::Database &db() { return Dados->Conexao; }

inline void cliente(int codigo, const QString &nome, const QString &cgc, const QString &taxa, double limite)
{
    apoio::NovoCliente(db(), codigo).nome(nome).documento(cgc).taxa(taxa).limite(limite).cancelado(false).grava();
}

inline double disponivel(int codigo)
{
    return db().scalar(QStringLiteral("select DISPONIVEL from CLIENTES where CODIGO = :C"), {{QStringLiteral("C"), codigo}})
        .toDouble();
}

inline int conta(const QString &sqlText) { return db().scalar(sqlText).toInt(); }

// A stored bordero of cheques for the client, written through the plain store.
inline int borderoGuardado(int codCliente, const QString &nome, const QList<double> &valores, double taxa = 3,
                    bool iof = false)
{
    Bordero b;
    // A reference, so what is filled in below goes straight into the bordero that is stored.
    CabecalhoBordero &c = b.Cabecalho;
    c.DATA_BORDERO = Clock::today();
    c.HORA_BORDERO = QTime(9, 0);
    c.COD_CLIENTE = codCliente;
    c.NomeCliente = nome;
    c.TAXA = taxa;
    c.Iof = iof;
    c.COD_ATENDENTE = 1;
    int n = 0;
    for (double v : valores) {
        ItemBordero i;
        // Items count from 1 and the document follows the same number: CH1, CH2 and so on.
        i.ITEM_BORDERO = ++n;
        i.DOC_CLIENTE = QStringLiteral("11144477735");
        i.NOM_CLIENTE = QStringLiteral("EMITENTE");
        i.NUM_BANCO = 1;
        i.NUM_AGENCIA = QStringLiteral("0001");
        i.NUM_CONTA = QStringLiteral("55");
        i.NUM_DOCUMENTO = QStringLiteral("CH%1").arg(n);
        i.DATA_VENCIMENTO = Clock::today().addDays(30);
        i.VALOR_CHEQUE = Currency::fromDouble(v);
        FontePrecificacaoBanco fonte(db());
        FeriadosBanco feriados(db());
        // Pricing has to come before the append, which copies the item, and after the header has
        // its rate and IOF choice, which are passed in with it.
        PrecificaItem(i, TipoItem::Cheque, c, fonte, CacheParametros::De(CarregaParametros(db())), feriados);
        b.Itens.append(i);
    }
    return GravaBordero(db(), b).Numero;
}

// A stored slip bordero of client 1 with one slip of the drawer 11144477735 (bank 0).
inline void boletoGuardado(const QString &telefone)
{
    // Unlike borderoGuardado, this one does no pricing: the slip is stored with just the fields
    // set here.
    Bordero b;
    b.Cabecalho.DATA_BORDERO = Clock::today();
    b.Cabecalho.COD_CLIENTE = 1;
    b.Cabecalho.Tipo = TipoBordero::Boleto;
    ItemBordero i;
    i.ITEM_BORDERO = 1;
    i.DOC_CLIENTE = QStringLiteral("11144477735");
    i.NOM_CLIENTE = QStringLiteral("EMITENTE");
    i.TEL_CLIENTE = telefone;
    i.NUM_BANCO = 0;
    i.NUM_AGENCIA = QStringLiteral("0");
    i.NUM_CONTA = QStringLiteral("0");
    i.DATA_VENCIMENTO = Clock::today().addDays(30);
    i.VALOR_CHEQUE = Currency::fromDouble(100);
    b.Itens << i;
    GravaBordero(db(), b);
}

class TelaBorderoTeste : protected apoio::TesteDeTela<TfrmControleFactoring> {
protected:
    void inicia();   // init() of the test
    void encerra();  // cleanup() of the test
    void localiza(int numero);
    void novo();
    QModelIndex linha(int r, int coluna = 0);
    // Types a cheque of the drawer on the cheque page (bank 1, branch 0001) and presses Gravar.
    void digitaCheque(const QString &doc, const QString &numero, const QString &vencimento, const QString &valor,
                      const QString &bancoNum = QStringLiteral("1"));

    // What the message dialog answers; a test sets it before the step that brings the message up.
    int m_respostaMensagem = 0;
    // Stays at -1 until a message appears while the screen has its limit field.
    double m_limiteNaMensagem = -1;   // "Limite disponível" as the print choice is asked
    QStringList m_mensagens;
    // The buttons of the latest message only, whereas m_mensagens gathers the texts of them all.
    QList<int> m_botoes;
};

inline void TelaBorderoTeste::inicia()
{
    // Nothing below may run when the base could not start, since all of it needs the connection.
    if (!comeca())
        return;
    // A fixed day makes the dates predictable: a due date 30 days ahead is 31 March 2023.
    Clock::set(QDateTime(D("01/03/2023"), QTime(10, 0)));
    Sessao().Autorizado = false;
    cliente(1, QStringLiteral("CLIENTE UM"), QStringLiteral("11222333000181"), QStringLiteral("A"), 50000);
    cliente(2, QStringLiteral("CLIENTE DOIS"), QStringLiteral("11444777000161"), QStringLiteral("A"), 20000);
    db().execute(QStringLiteral("insert into TAXAS (CODIGO, VALOR) values ('B', 5)"));
    // Client 2 was stored with rate A because B did not exist yet. Moving it now gives the two
    // clients different rates, 'A' and 5.
    db().execute(QStringLiteral("update CLIENTES set COD_TAXA = 'B' where CODIGO = 2"));
    db().execute(QStringLiteral("insert into BANCOS (NUM_BAN, NOM_BAN) values (1, 'BANCO UM')"));
    db().execute(QStringLiteral("insert into AGENCIAS (NUM_AGE, COD_BAN, NOM_AGE, PRA_AGE) values ('0001', 1, 'CENTRO', 'S')"));
    db().execute(QStringLiteral("update PARAMETROS set IOF_COBRAR = 1.5, TAXA_CHEQUE = 1.5, MUDA_DIA_UTIL = 'N'"));
    m_mensagens.clear();
    m_respostaMensagem = 0;
    // Runs while the screen is waiting for the answer, so the limit is read as it stands at that
    // moment and not after the step has finished. The screen may not exist yet, hence the check of
    // m_f.
    m_respostas->mensagens([this](const QString &texto, QChar, const QList<int> &botoes) {
        m_mensagens << texto;
        m_botoes = botoes;
        if (m_f)
            if (auto *l = m_f->findChild<TMoneyEdit *>(QStringLiteral("crrncedtLimiteDisponivel")))
                m_limiteNaMensagem = l->value();
        return m_respostaMensagem;
    });
    // Every client look-up chooses client 1; any other look-up gets an empty text, the same as
    // closing it without a choice.
    m_respostas->pesquisaRapida([](const QString &titulo, const QString &) {
        return titulo == QLatin1String("Clientes") ? QStringLiteral("1") : QString();
    });
    m_dlg = std::make_unique<ScriptedDialogs>();
}

inline void TelaBorderoTeste::encerra()
{
    termina();
}

// F4 must leave the screen in a new bordero with its save button enabled. A failed check returns
// from this function only, not from the test that called it.
inline void TelaBorderoTeste::novo()
{
    QTest::keyClick(m_f.get(), Qt::Key_F4);
    QVERIFY(m_f->NovoBordero());
    QCOMPARE(filho<QPushButton>(m_f.get(), "btbtnGravarBordero")->isEnabled(), true);
}

inline void TelaBorderoTeste::localiza(int numero)
{
    // Must be installed before F9, which opens the look-up that asks for it. The number is
    // captured by value because the answer stays installed after this function returns.
    m_respostas->pesquisaBordero([numero](const QString &tipo) {
        return tipo == QLatin1String("B") ? QString::number(numero) : QString();
    });
    QTest::keyClick(m_f.get(), Qt::Key_F9);
    QVERIFY(!m_f->NovoBordero());
    QCOMPARE(filho<QLineEdit>(m_f.get(), "edtNumBordero")->text(), QString::number(numero));
}

// Focuses the grid and makes the cell current, as a user's click would, so keys sent next act on
// that row. A row outside the model gives an invalid index and leaves no current cell.
inline QModelIndex TelaBorderoTeste::linha(int r, int coluna)
{
    auto *g = filho<QTableView>(m_f.get(), "dbgrddados");
    const QModelIndex i = g->model()->index(r, coluna);
    g->setFocus(Qt::MouseFocusReason);
    g->setCurrentIndex(i);
    return i;
}

// With the default bank, the pair of bank 1 and branch 0001 is the one inicia stored. The drawer's
// name and the account are fixed, so tests vary only the document, number, due date, value and
// bank.
inline void TelaBorderoTeste::digitaCheque(const QString &doc, const QString &numero, const QString &vencimento,
                                           const QString &valor, const QString &bancoNum)
{
    TfrmControleFactoring *f = m_f.get();
    digita(filho<QWidget>(f, "mskedtCnpjCpf"), doc);
    digita(filho<QWidget>(f, "edtNome"), QStringLiteral("EMITENTE"));
    digita(filho<QWidget>(f, "cmbbxNumeroBanco"), bancoNum);
    digita(filho<QWidget>(f, "cmbbxNumeroAgencia"), QStringLiteral("0001"));
    digita(filho<QWidget>(f, "edtNumeroConta"), QStringLiteral("12345"));
    digita(filho<QWidget>(f, "mskedtDocumento"), numero);
    digita(filho<QWidget>(f, "mskedtVencimento"), vencimento);
    digita(filho<QWidget>(f, "crrncedtValor"), valor);
    QTest::mouseClick(filho<QPushButton>(f, "btbtnGravar"), Qt::LeftButton);
    // Lets events posted by the click run before the caller looks at the screen.
    QCoreApplication::processEvents();
}

} // namespace telabordero
