#include "operations/untCalculaBordero.h"

#include "ui_untCalculaBordero.h"

#include "core/untDados.h"
#include "kernel/Clock.h"
#include "kernel/Locale.h"
#include "operations/ModeloLista.h"
#include "operations/SaidaCampos.h"
#include "platform/widgets/FocoCampos.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/sql/Sql.h"
#include "platform/widgets/EnterAsTabFilter.h"
#include "reports/untReportCalculaBordero.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QShowEvent>

TfrmCalculaBordero *frmCalculaBordero = nullptr;

namespace {

sql::Database &banco() { return Dados->Conexao; }

QString dinheiro(Currency c) { return Locale::FormatFloat(QStringLiteral("R$ ,0.00"), c.toDouble()); }

} // namespace

TfrmCalculaBordero::TfrmCalculaBordero(QWidget *owner)
    : QDialog(owner), ui(std::make_unique<Ui::TfrmCalculaBordero>())
{
    ui->setupUi(this);
    using Col = ModeloLista<LinhaSimulacao>::Coluna;
    const Qt::Alignment dir = Qt::AlignRight | Qt::AlignVCenter;
    m_modelo = new ModeloLista<LinhaSimulacao>(
        &m_linhas,
        {Col{QStringLiteral("Vencimento"), [](const LinhaSimulacao &l) { return Locale::DateToStr(l.DATA_VENCIMENTO); }},
         Col{QStringLiteral("Data Compensa"), [](const LinhaSimulacao &l) { return Locale::DateToStr(l.DATA_COMPENSA); }},
         Col{QStringLiteral("Valor"), [](const LinhaSimulacao &l) { return dinheiro(l.VALOR_DOCUMENTO); }, dir},
         Col{QStringLiteral("Liquído"), [](const LinhaSimulacao &l) { return dinheiro(l.VALOR_LIQUIDO); }, dir},
         Col{QStringLiteral("D.F."), [](const LinhaSimulacao &l) { return l.CHEQUE_FORA; }, Qt::AlignCenter}},
        this);
    ui->dbgrddados->setModel(m_modelo);
    ui->dbgrddados->verticalHeader()->setVisible(false);
    ui->dbgrddados->verticalHeader()->setDefaultSectionSize(22);
    ui->dbgrddados->horizontalHeader()->setStretchLastSection(true);
    for (int c = 0; c < 4; ++c)
        ui->dbgrddados->setColumnWidth(c, 140);

    m_saidas = new FocoCampos(this, [](const std::function<void()> &f) { dlg::Protegido(f); });
    m_saidas->Saida(ui->cmbbxCodigoEmpresa, [this] { cmbbxCodigoEmpresaExit(); });
    m_saidas->Saida(ui->crrncedtTaxa, [this] { crrncedtTaxaExit(); });
    m_saidas->Saida(ui->mskedtVencimento, [this] { mskedtVencimentoExit(); });
    m_saidas->Saida(ui->crrncedtValor, [this] { crrncedtValorExit(); });
    m_saidas->Saida(ui->chckbxFora, [this] { crrncedtValorExit(); });

    connect(ui->btnPesquisaEmpresa, &QToolButton::clicked, this, &TfrmCalculaBordero::cmbbxCodigoEmpresaButtonClick);
    connect(ui->btbtnGravar, &QPushButton::clicked, this, &TfrmCalculaBordero::btbtnGravarClick);
    connect(ui->btbtnCancelaItem, &QPushButton::clicked, this, &TfrmCalculaBordero::btbtnCancelaItemClick);
    connect(ui->btbtnCancelar, &QPushButton::clicked, this, &TfrmCalculaBordero::btbtnCancelarClick);
    connect(ui->btbtnImprimir, &QPushButton::clicked, this, &TfrmCalculaBordero::btbtnImprimirClick);
    connect(ui->btbtnFechar, &QPushButton::clicked, this, &TfrmCalculaBordero::btbtnFecharClick);
    connect(ui->dbgrddados, &QAbstractItemView::doubleClicked, this, &TfrmCalculaBordero::dbgrddadosDblClick);
    ui->cmbbxCodigoEmpresa->installEventFilter(this);
    ui->dbgrddados->installEventFilter(this);
    EnterAsTabFilter::exclude(ui->cmbbxCodigoEmpresa);
    EnterAsTabFilter::install(this);
}

TfrmCalculaBordero::~TfrmCalculaBordero()
{
    delete m_saidas;   // the child controls go after this body; their focus changes must not reach it
    if (frmCalculaBordero == this)
        frmCalculaBordero = nullptr;
}

void TfrmCalculaBordero::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    if (!e->spontaneous())
        dlg::Protegido([this] { FormShow(); });
}

void TfrmCalculaBordero::FormShow()
{
    m_mudaDiaUtil = banco().scalar(QStringLiteral("Select MUDA_DIA_UTIL from PARAMETROS")).toString().trimmed();
    FocoCampos::Silencio s(*m_saidas);
    ui->mskedtData->setDate(Clock::today());
    ui->mskedtData->setFocus();
}

bool TfrmCalculaBordero::eventFilter(QObject *obj, QEvent *e)
{
    if (e->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(e);
        if (obj == ui->cmbbxCodigoEmpresa && (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter)) {
            if (ui->cmbbxCodigoEmpresa->text().trimmed().isEmpty())
                cmbbxCodigoEmpresaButtonClick();
            else
                focusNextChild();
            return true;
        }
        if (obj == ui->dbgrddados && k->key() == Qt::Key_Delete) {
            dbgrddadosKeyDown();
            return true;
        }
    }
    return QDialog::eventFilter(obj, e);
}

void TfrmCalculaBordero::cmbbxCodigoEmpresaButtonClick()
{
    const QString r = PesquisaClienteCalculo(this);
    if (!r.isEmpty())
        ui->cmbbxCodigoEmpresa->setText(r);
    ui->cmbbxCodigoEmpresa->setFocus();
}

void TfrmCalculaBordero::cmbbxCodigoEmpresaExit()
{
    const QString codigo = ui->cmbbxCodigoEmpresa->text().trimmed();
    if (codigo.isEmpty())
        return;
    const std::optional<ClienteCalculo> c = LeClienteCalculo(banco(), codigo);
    if (!c) {
        dlg::ShowMessage(QStringLiteral("Empresa não encontrada! Verifique."));
        m_saidas->Direciona(ui->cmbbxCodigoEmpresa);
        return;
    }
    ui->edtNomeEmpresa->setText(c->NOM_CLI);
    ui->crrncedtTaxa->setValue(c->Taxa);
    m_taxa = ui->crrncedtTaxa->value();
}

void TfrmCalculaBordero::crrncedtTaxaExit()
{
    m_taxa = ui->crrncedtTaxa->value();
}

void TfrmCalculaBordero::mskedtVencimentoExit()
{
    if (ui->mskedtVencimento->isEmpty())
        return;
    const QDate v = ui->mskedtVencimento->date();
    const QDate d = ui->mskedtData->date();
    QString erro;
    if (!v.isValid())
        erro = QStringLiteral("Data inválida! Verifique.");
    else if (!d.isValid())
        erro = QStringLiteral("Informe a data do bordero corretamente.");
    else if (v <= d)
        erro = QStringLiteral("A data de vencimento deve ser maior que a data do bordero.");
    if (erro.isEmpty())
        return;
    dlg::ShowMessage(erro);
    FocoCampos::Silencio s(*m_saidas);
    ui->mskedtVencimento->clear();
    m_saidas->Direciona(ui->mskedtVencimento);
}

std::optional<Currency> TfrmCalculaBordero::PrecificaLinha()
{
    DocumentoCalculo doc;
    doc.DataBordero = ui->mskedtData->date();
    doc.Vencimento = ui->mskedtVencimento->date();
    doc.Taxa = m_taxa;
    doc.Valor = Currency::fromDouble(ui->crrncedtValor->value());
    doc.Fora = ui->chckbxFora->isChecked();
    doc.Iof = ui->chckbxIof->isChecked();
    doc.Cpmf = ui->chckbxCpmf->isChecked();
    doc.AdValorem = ui->chckbxAdValorem->isChecked();
    doc.Iss = ui->chckbxISS->isChecked();
    return PrecificaLinhaCalculo(banco(), doc, ui->cmbbxCodigoEmpresa->text(), m_mudaDiaUtil);
}

void TfrmCalculaBordero::crrncedtValorExit()
{
    if (ui->mskedtVencimento->isEmpty())
        return;
    if (const std::optional<Currency> l = PrecificaLinha())
        ui->crrncedtValorLiquido->setValue(l->toDouble());
}

void TfrmCalculaBordero::MostraTotal()
{
    ui->crrncedtTotalLiquido->setValue(m_total.toDouble());
}

int TfrmCalculaBordero::LinhaAtual() const
{
    const QModelIndex i = ui->dbgrddados->currentIndex();
    return i.isValid() && i.row() < m_linhas.size() ? i.row() : -1;
}

void TfrmCalculaBordero::btbtnGravarClick()
{
    dlg::Protegido([this] {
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
        l.DATA_COMPENSA = DataCompensacaoSimulacao(fora, l.DATA_VENCIMENTO, CarregaParametros(banco()), feriados);

        int linha;
        if (m_linhaAlterada >= 0 && m_linhaAlterada < m_linhas.size()) {
            linha = m_linhaAlterada;
            m_total = m_total - m_linhas[linha].VALOR_LIQUIDO + l.VALOR_LIQUIDO;
            m_linhas[linha] = l;
        } else {
            // A new row goes in at the highlighted position.
            linha = qMax(0, LinhaAtual());
            m_linhas.insert(linha, l);
            m_total += l.VALOR_LIQUIDO;
        }
        m_modelo->recarrega();
        ui->dbgrddados->setCurrentIndex(m_modelo->index(linha, 0));
        MostraTotal();
        btbtnCancelaItemClick();
    });
}

void TfrmCalculaBordero::btbtnCancelaItemClick()
{
    FocoCampos::Silencio s(*m_saidas);
    ui->mskedtVencimento->clear();
    ui->crrncedtValor->clear();
    ui->crrncedtValorLiquido->clear();
    ui->chckbxFora->setChecked(false);
    m_linhaAlterada = -1;
    ui->mskedtVencimento->setFocus();
}

void TfrmCalculaBordero::dbgrddadosDblClick()
{
    const int r = LinhaAtual();
    if (r < 0)
        return;
    FocoCampos::Silencio s(*m_saidas);
    const LinhaSimulacao &l = m_linhas[r];
    ui->mskedtVencimento->setDate(l.DATA_VENCIMENTO);
    ui->crrncedtValor->setValue(l.VALOR_DOCUMENTO.toDouble());
    ui->crrncedtValorLiquido->setValue(l.VALOR_LIQUIDO.toDouble());
    ui->chckbxFora->setChecked(l.CHEQUE_FORA == QLatin1String("S"));
    m_linhaAlterada = r;
}

void TfrmCalculaBordero::dbgrddadosKeyDown()
{
    if (dlg::Question(QStringLiteral("Deseja excluir o documento selecionado?"), dlg::Button::No) != dlg::Button::Yes)
        return;
    const int r = LinhaAtual();
    if (r < 0)
        return;
    m_total -= m_linhas[r].VALOR_LIQUIDO;
    m_linhas.removeAt(r);
    // A row in change that moved or went away is no longer the one in the document line.
    if (m_linhaAlterada == r)
        btbtnCancelaItemClick();
    else if (m_linhaAlterada > r)
        --m_linhaAlterada;
    m_modelo->recarrega();
    if (!m_linhas.isEmpty())
        ui->dbgrddados->setCurrentIndex(m_modelo->index(qMin(r, int(m_linhas.size()) - 1), 0));
    MostraTotal();
}

void TfrmCalculaBordero::btbtnCancelarClick()
{
    FocoCampos::Silencio s(*m_saidas);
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
    Currency documentos;
    for (const LinhaSimulacao &l : m_linhas) {
        documentos += l.VALOR_DOCUMENTO;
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

void TfrmCalculaBordero::keyPressEvent(QKeyEvent *e)
{
    // Esc would throw away what is typed or marked: the screen closes by Fechar only.
    if (e->key() == Qt::Key_Escape) {
        e->accept();
        return;
    }
    QDialog::keyPressEvent(e);
}
