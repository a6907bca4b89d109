/*
 * Prices one document at a time and keeps the results as rows in memory with a running net total.
 * The entry fields feed btbtnGravarClick, which either adds a row or replaces the one a double
 * click opened; the list model remembers which of the two is under way. The model works on
 * m_linhas through a pointer, so a direct change to that list must be followed by recarrega.
 * m_total is adjusted by hand wherever rows are added, replaced or removed, and has to move
 * together with them.
 */
#include "operations/untCalculaBordero.h"

#include "ui_untCalculaBordero.h"

#include "core/untDados.h"
#include "kernel/Clock.h"
#include "kernel/Locale.h"
#include "operations/ModeloLista.h"
#include "operations/SaidaCampos.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/sql/Sql.h"
#include "platform/widgets/EnterAsTabFilter.h"
#include "platform/widgets/FocoCampos.h"
#include "reports/untReportCalculaBordero.h"

#include <QKeyEvent>

TfrmCalculaBordero *frmCalculaBordero = nullptr;

namespace {

// Reads Dados at the moment of each call, so no reference to the connection is taken while globals
// are still being initialised.
sql::Database &banco() { return Dados->Conexao; }

// For display only: the amounts stay in Currency for the sums and become double just for the text.
QString dinheiro(Currency c) { return Locale::FormatFloat(QStringLiteral("R$ ,0.00"), c.toDouble()); }

} // namespace

TfrmCalculaBordero::TfrmCalculaBordero(QWidget *owner)
    : TelaCalculo(owner), ui(std::make_unique<Ui::TfrmCalculaBordero>())
{
    ui->setupUi(this);
    using Col = ModeloLista<LinhaSimulacao>::Coluna;
    const Qt::Alignment dir = Qt::AlignRight | Qt::AlignVCenter;
    // The model gets the address of m_linhas, not a copy, and each lambda turns one row into the
    // text of its column. The list must therefore stay the same object for the life of the window.
    m_modelo = new ModeloLista<LinhaSimulacao>(
        &m_linhas,
        {Col{QStringLiteral("Vencimento"), [](const LinhaSimulacao &l) { return Locale::DateToStr(l.DATA_VENCIMENTO); }},
         Col{QStringLiteral("Data Compensa"), [](const LinhaSimulacao &l) { return Locale::DateToStr(l.DATA_COMPENSA); }},
         Col{QStringLiteral("Valor"), [](const LinhaSimulacao &l) { return dinheiro(l.VALOR_DOCUMENTO); }, dir},
         Col{QStringLiteral("Liquído"), [](const LinhaSimulacao &l) { return dinheiro(l.VALOR_LIQUIDO); }, dir},
         Col{QStringLiteral("D.F."), [](const LinhaSimulacao &l) { return l.CHEQUE_FORA; }, Qt::AlignCenter}},
        this);
    ui->dbgrddados->setModel(m_modelo);
    // Only the first four columns get a fixed width; the "D.F." column is left as the view sets
    // it.
    for (int c = 0; c < 4; ++c)
        ui->dbgrddados->setColumnWidth(c, 140);
    Configura(CaixasDe(*ui),
              {QStringLiteral("Informe a data do bordero corretamente."),
               QStringLiteral("A data de vencimento deve ser maior que a data do bordero.")});

    connect(ui->btnPesquisaEmpresa, &QToolButton::clicked, this, &TfrmCalculaBordero::cmbbxCodigoEmpresaButtonClick);
    connect(ui->btbtnGravar, &QPushButton::clicked, this, &TfrmCalculaBordero::btbtnGravarClick);
    connect(ui->btbtnCancelaItem, &QPushButton::clicked, this, &TfrmCalculaBordero::btbtnCancelaItemClick);
    connect(ui->btbtnCancelar, &QPushButton::clicked, this, &TfrmCalculaBordero::btbtnCancelarClick);
    connect(ui->btbtnImprimir, &QPushButton::clicked, this, &TfrmCalculaBordero::btbtnImprimirClick);
    connect(ui->btbtnFechar, &QPushButton::clicked, this, &TfrmCalculaBordero::btbtnFecharClick);
    connect(ui->dbgrddados, &QAbstractItemView::doubleClicked, this, &TfrmCalculaBordero::dbgrddadosDblClick);
    EnterAsTabFilter::install(this);
}

TfrmCalculaBordero::~TfrmCalculaBordero()
{
    // Clears the global only when it points at this window, so destroying one instance does not
    // lose the pointer to another.
    if (frmCalculaBordero == this)
        frmCalculaBordero = nullptr;
}

void TfrmCalculaBordero::FormShow()
{
    LeParametros();
    // The guard lives until the end of the method, so it covers both the filling of the date and
    // the focus change.
    FocoCampos::Silencio s(Saidas());
    ui->mskedtData->setDate(Clock::today());
    ui->mskedtData->setFocus();
}

bool TfrmCalculaBordero::eventFilter(QObject *obj, QEvent *e)
{
    // Delete is consumed here and does not reach the grid; other keys and other objects go on to
    // the base class.
    if (e->type() == QEvent::KeyPress && obj == ui->dbgrddados
        && static_cast<QKeyEvent *>(e)->key() == Qt::Key_Delete) {
        dbgrddadosKeyDown();
        return true;
    }
    return TelaCalculo::eventFilter(obj, e);
}

bool TfrmCalculaBordero::NovoDocumento() const
{
    // A negative index means that no row is open for change, so the next save adds a document.
    return m_modelo->Alterada() < 0;
}

void TfrmCalculaBordero::cmbbxCodigoEmpresaExit()
{
    LeCliente();
}

void TfrmCalculaBordero::MostraTotal()
{
    ui->crrncedtTotalLiquido->setValue(m_total.toDouble());
}

int TfrmCalculaBordero::LinhaAtual() const
{
    return m_modelo->Linha(ui->dbgrddados->currentIndex());
}

void TfrmCalculaBordero::btbtnGravarClick()
{
    dlg::Protegido([this] {
        // Stays empty when the due date is blank, when the value is zero or less, and when
        // PrecificaLinha gives no price, so one message serves all three.
        std::optional<Currency> liquido;
        if (!ui->mskedtVencimento->isEmpty() && ui->crrncedtValor->value() > 0)
            liquido = PrecificaLinha();
        if (!liquido) {
            dlg::ShowMessage(QStringLiteral("Informe os dados corretamente."));
            ui->mskedtVencimento->setFocus();
            return;
        }
        ui->crrncedtValorLiquido->setValue(liquido->toDouble());
        LinhaSimulacao l;
        l.VALOR_LIQUIDO = *liquido;
        l.DATA_VENCIMENTO = ui->mskedtVencimento->date();
        l.VALOR_DOCUMENTO = Currency::fromDouble(ui->crrncedtValor->value());
        const bool fora = ui->chckbxFora->isChecked();
        l.CHEQUE_FORA = fora ? QStringLiteral("S") : QStringLiteral("N");
        FeriadosBanco feriados(banco());
        // The parameters are read again for each saved document. This date is worked out from the
        // due date and the S/N mark, and it feeds the list and the printed sheet.
        l.DATA_COMPENSA = DataCompensacaoSimulacao(fora, l.DATA_VENCIMENTO, CarregaParametros(banco()), feriados);

        // A changed row swaps its old net value for the new one: with a total of 1000.00, an old
        // net of 300.00 and a new net of 280.00, the total becomes 980.00. This comes before
        // Grava, while the row still holds its old value.
        if (const LinhaSimulacao *antes = m_modelo->EmAlteracao())
            m_total = m_total - antes->VALOR_LIQUIDO + l.VALOR_LIQUIDO;
        else
            m_total += l.VALOR_LIQUIDO;
        const int linha = m_modelo->Grava(l, LinhaAtual());
        m_modelo->recarrega();
        ui->dbgrddados->setCurrentIndex(m_modelo->index(linha, 0));
        MostraTotal();
        // Comes last because it ends the change of a row, which the total and Grava above still
        // depend on.
        btbtnCancelaItemClick();
    });
}

// Empties the entry fields and returns to adding, leaving the list and the total alone. It also
// runs after a save, after the row being changed is deleted, and at the end of a full cancel.
void TfrmCalculaBordero::btbtnCancelaItemClick()
{
    FocoCampos::Silencio s(Saidas());
    ui->mskedtVencimento->clear();
    ui->crrncedtValor->clear();
    ui->crrncedtValorLiquido->clear();
    ui->chckbxFora->setChecked(false);
    m_modelo->Novo();
    ui->mskedtVencimento->setFocus();
}

void TfrmCalculaBordero::dbgrddadosDblClick()
{
    const int r = LinhaAtual();
    if (r < 0)
        return;
    FocoCampos::Silencio s(Saidas());
    // The stored net value is shown again as it was priced; nothing is recalculated until the
    // document is saved.
    const LinhaSimulacao &l = m_linhas[r];
    ui->mskedtVencimento->setDate(l.DATA_VENCIMENTO);
    ui->crrncedtValor->setValue(l.VALOR_DOCUMENTO.toDouble());
    ui->crrncedtValorLiquido->setValue(l.VALOR_LIQUIDO.toDouble());
    ui->chckbxFora->setChecked(l.CHEQUE_FORA == QLatin1String("S"));
    m_modelo->Altera(r);
}

void TfrmCalculaBordero::dbgrddadosKeyDown()
{
    if (dlg::Question(QStringLiteral("Deseja excluir o documento selecionado?"), dlg::Button::No) != dlg::Button::Yes)
        return;
    const int r = LinhaAtual();
    if (r < 0)
        return;
    // The net value is taken off first, because the row can no longer be read once it is removed.
    m_total -= m_linhas[r].VALOR_LIQUIDO;
    // The row in change that went away is no longer the one in the document line.
    if (m_modelo->Remove(r))
        btbtnCancelaItemClick();
    m_modelo->recarrega();
    // Keeps the selection at the same position or moves it to the new last row: deleting index 2
    // of three rows leaves two, and min(2, 1) selects index 1.
    if (!m_linhas.isEmpty())
        ui->dbgrddados->setCurrentIndex(m_modelo->index(qMin(r, int(m_linhas.size()) - 1), 0));
    MostraTotal();
}

void TfrmCalculaBordero::btbtnCancelarClick()
{
    FocoCampos::Silencio s(Saidas());
    // The rows and m_total are emptied together so that they keep agreeing. The bordero date is
    // not touched.
    m_linhas.clear();
    m_modelo->recarrega();
    m_total = Currency();
    MostraTotal();
    ui->cmbbxCodigoEmpresa->clear();
    ui->edtNomeEmpresa->clear();
    ui->crrncedtTaxa->clear();
    btbtnCancelaItemClick();
}

void TfrmCalculaBordero::btbtnImprimirClick()
{
    if (m_linhas.isEmpty())
        return;
    rpt::DataSet linhas(TfrmReportCalculaBordero::Campos());
    // The gross sum is needed only by the report, so it is added up here, while the net total
    // comes from the running one on the screen.
    Currency documentos;
    for (const LinhaSimulacao &l : m_linhas) {
        documentos += l.VALOR_DOCUMENTO;
        // The values follow the order of the fields declared by Campos().
        linhas.addRow(QVariantList{l.DATA_VENCIMENTO, l.DATA_COMPENSA, l.VALOR_DOCUMENTO.toDouble(),
                                   l.VALOR_LIQUIDO.toDouble(), l.CHEQUE_FORA});
    }
    dlg::Protegido([&] {
        ExecutaLayout(this, frmReportCalculaBordero, [&](TfrmReportCalculaBordero &r) {
            r.GeraRelatorio(ui->edtNomeEmpresa->text(), ui->mskedtData->text(), documentos.toDouble(),
                            ui->crrncedtTotalLiquido->value(), linhas);
        });
    });
}

void TfrmCalculaBordero::btbtnFecharClick()
{
    // The simulated documents live only on this screen: closing with some asks first.
    if (!m_linhas.isEmpty()
        && !dlg::Confirm(QStringLiteral("Deseja fechar a simulação? Os documentos informados serão perdidos."),
                         dlg::Button::No))
        return;
    close();
}
