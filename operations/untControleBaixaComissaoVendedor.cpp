#include "operations/untControleBaixaComissaoVendedor.h"

#include "kernel/Locale.h"
#include "core/untDados.h"
#include "operations/Titulos.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/widgets/EnterAsTabFilter.h"
#include "platform/widgets/TDateEdit.h"
#include "platform/widgets/TMoneyEdit.h"
#include "reports/untReportFechamentoComissao.h"
#include "platform/widgets/LarguraColunas.h"

#include <QKeyEvent>
#include <QAbstractTableModel>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

TfrmControleBaixaComissaoVendedor *frmControleBaixaComissaoVendedor = nullptr;

// The listing: one row per commission, the pay mark in the first column.
class ModeloComissoes : public QAbstractTableModel {
public:
    using QAbstractTableModel::QAbstractTableModel;
    QList<LinhaComissao> linhas;

    void define(const QList<LinhaComissao> &l)
    {
        beginResetModel();
        linhas = l;
        endResetModel();
    }
    void marca(int linha, bool sim)
    {
        linhas[linha].Pagar = sim;
        emit dataChanged(index(linha, 0), index(linha, 0));
    }
    int rowCount(const QModelIndex &p = {}) const override { return p.isValid() ? 0 : int(linhas.size()); }
    int columnCount(const QModelIndex &p = {}) const override { return p.isValid() ? 0 : 9; }
    QVariant data(const QModelIndex &i, int role) const override
    {
        if (!i.isValid())
            return {};
        const LinhaComissao &l = linhas.at(i.row());
        if (role == Qt::CheckStateRole && i.column() == 0)
            return l.Pagar ? Qt::Checked : Qt::Unchecked;
        if (role == Qt::TextAlignmentRole)
            return i.column() == 7 ? int(Qt::AlignRight | Qt::AlignVCenter) : int(Qt::AlignLeft | Qt::AlignVCenter);
        if (role != Qt::DisplayRole)
            return {};
        switch (i.column()) {
        case 1: return l.NOM_CLIENTE;
        case 2: return l.NUM_BANCO;
        case 3: return l.NUM_CONTA;
        case 4: return l.NUM_DOCUMENTO;
        case 5: return l.NUM_AGENCIA;
        case 6: return Locale::DateToStr(l.DATA_DOC);
        case 7: return Locale::FormatFloat(QStringLiteral("R$ #,0.00"), l.VALOR_CHEQUE.toDouble());
        case 8: return l.TIPO_COM;
        default: return {};
        }
    }
    QVariant headerData(int s, Qt::Orientation o, int role) const override
    {
        static const QStringList titulos{QStringLiteral("Pagar?"),     QStringLiteral("Nome do Emitente"),
                                         QStringLiteral("Banco"),      QStringLiteral("N.º Conta"),
                                         QStringLiteral("N.º Cheque"), QStringLiteral("Agência"),
                                         QStringLiteral("Dt. Compensado"), QStringLiteral("Valor"),
                                         QStringLiteral("Tipo")};
        if (o == Qt::Horizontal && role == Qt::DisplayRole && s >= 0 && s < titulos.size())
            return titulos.at(s);
        return QAbstractTableModel::headerData(s, o, role);
    }
};

namespace {

const QString kCaption = QStringLiteral("NorvaskSoftware");

template <class W>
W *nomeado(W *w, const char *nome)
{
    w->setObjectName(QLatin1String(nome));
    return w;
}

TMoneyEdit *total(const char *nome, QWidget *pai)
{
    auto *e = nomeado(new TMoneyEdit(pai), nome);
    e->setDisplayFormat(QStringLiteral("R$ ,0.00"));
    e->setReadOnly(true);
    e->setFocusPolicy(Qt::NoFocus);
    return e;
}

} // namespace

TfrmControleBaixaComissaoVendedor::TfrmControleBaixaComissaoVendedor(QWidget *owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("frmControleBaixaComissaoVendedor"));
    setWindowTitle(QStringLiteral("Controle de Comissão de Vendedores"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    auto *raiz = new QVBoxLayout(this);

    pnlCabecalho = nomeado(new QWidget(this), "pnlCabecalho");
    raiz->addWidget(pnlCabecalho);
    auto *cab = new QHBoxLayout(pnlCabecalho);
    cab->setContentsMargins(0, 0, 0, 0);
    cab->addWidget(new QLabel(QStringLiteral("Período :"), pnlCabecalho));
    mskedtDataIni = nomeado(new TDateEdit(pnlCabecalho), "mskedtDataIni");
    cab->addWidget(mskedtDataIni);
    cab->addWidget(new QLabel(QStringLiteral("até"), pnlCabecalho));
    mskedtDataFim = nomeado(new TDateEdit(pnlCabecalho), "mskedtDataFim");
    cab->addWidget(mskedtDataFim);
    cab->addWidget(new QLabel(QStringLiteral("Selecione o vendedor desejado"), pnlCabecalho));
    cmbbxNomeVendedor = nomeado(new QComboBox(pnlCabecalho), "cmbbxNomeVendedor");
    cmbbxNomeVendedor->setMinimumWidth(220);
    cab->addWidget(cmbbxNomeVendedor, 1);
    btbtnExibir = nomeado(new QPushButton(QStringLiteral("Exibir"), pnlCabecalho), "btbtnExibir");
    btbtnExibir->setAutoDefault(false);
    cab->addWidget(btbtnExibir);

    pnlDados = nomeado(new QWidget(this), "pnlDados");
    raiz->addWidget(pnlDados, 1);
    auto *dados = new QVBoxLayout(pnlDados);
    dados->setContentsMargins(0, 0, 0, 0);
    dbgrddados = nomeado(new QTableView(pnlDados), "dbgrddados");
    m_modelo = new ModeloComissoes(this);
    dbgrddados->setModel(m_modelo);
    dbgrddados->setEditTriggers(QAbstractItemView::NoEditTriggers);
    dbgrddados->setSelectionBehavior(QAbstractItemView::SelectRows);
    dbgrddados->setSelectionMode(QAbstractItemView::SingleSelection);
    dbgrddados->setContextMenuPolicy(Qt::CustomContextMenu);
    dbgrddados->verticalHeader()->setDefaultSectionSize(20);
    dbgrddados->verticalHeader()->hide();
    const double escala = qMax(1.0, dbgrddados->fontMetrics().averageCharWidth() / 5.5);
    const int larguras[] = {40, 185, 50, 70, 80, 55, 85, 90, 30};
    for (int c = 0; c < 9; ++c)
        dbgrddados->setColumnWidth(c, int(larguras[c] * escala));
    LarguraColunas::Acompanha(dbgrddados);
    dados->addWidget(dbgrddados, 1);
    dados->addWidget(new QLabel(QStringLiteral("Clique na coluna 'Pagar?' para efetuar o pagamento da comissão."), pnlDados));
    auto *totais = new QGridLayout;
    dados->addLayout(totais);
    totais->addWidget(new QLabel(QStringLiteral("Total geral"), pnlDados), 0, 0);
    totais->addWidget(new QLabel(QStringLiteral("Total de comissão"), pnlDados), 0, 1);
    totais->addWidget(new QLabel(QStringLiteral("Total de manutenção"), pnlDados), 0, 2);
    totais->addWidget(new QLabel(QStringLiteral("Total a pagar"), pnlDados), 0, 3);
    crrncedtTotalGeral = total("crrncedtTotalGeral", pnlDados);
    crrncedtTotalComissao = total("crrncedtTotalComissao", pnlDados);
    crrncedtTotalManutencao = total("crrncedtTotalManutencao", pnlDados);
    crrncedtTotalPagar = total("crrncedtTotalPagar", pnlDados);
    totais->addWidget(crrncedtTotalGeral, 1, 0);
    totais->addWidget(crrncedtTotalComissao, 1, 1);
    totais->addWidget(crrncedtTotalManutencao, 1, 2);
    totais->addWidget(crrncedtTotalPagar, 1, 3);

    auto *botoes = new QHBoxLayout;
    raiz->addLayout(botoes);
    botoes->addStretch(1);
    btbtnGravar = nomeado(new QPushButton(QStringLiteral("F4 - Gravar"), this), "btbtnGravar");
    btbtnCancelar = nomeado(new QPushButton(QStringLiteral("F12 - Cancelar"), this), "btbtnCancelar");
    btbtnFechar = nomeado(new QPushButton(QStringLiteral("&Fechar"), this), "btbtnFechar");
    for (QPushButton *b : {btbtnGravar, btbtnCancelar, btbtnFechar}) {
        b->setAutoDefault(false);
        botoes->addWidget(b);
    }

    m_menu = nomeado(new QMenu(this), "pppmnMenu");
    QAction *marcar = m_menu->addAction(QStringLiteral("Marcar todas"));
    marcar->setObjectName(QStringLiteral("Marcartodas1"));
    QAction *desmarcar = m_menu->addAction(QStringLiteral("Desmarcar todas"));
    desmarcar->setObjectName(QStringLiteral("Desmarcartodas1"));

    connect(btbtnExibir, &QPushButton::clicked, this, &TfrmControleBaixaComissaoVendedor::btbtnExibirClick);
    connect(btbtnGravar, &QPushButton::clicked, this, &TfrmControleBaixaComissaoVendedor::btbtnGravarClick);
    connect(btbtnCancelar, &QPushButton::clicked, this, &TfrmControleBaixaComissaoVendedor::btbtnCancelarClick);
    connect(btbtnFechar, &QPushButton::clicked, this, &TfrmControleBaixaComissaoVendedor::btbtnFecharClick);
    connect(dbgrddados, &QTableView::clicked, this, &TfrmControleBaixaComissaoVendedor::dbgrddadosCellClick);
    connect(marcar, &QAction::triggered, this, &TfrmControleBaixaComissaoVendedor::Marcartodas1Click);
    connect(desmarcar, &QAction::triggered, this, &TfrmControleBaixaComissaoVendedor::Desmarcartodas1Click);
    connect(dbgrddados, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &p) { m_menu->popup(dbgrddados->viewport()->mapToGlobal(p)); });
    EnterAsTabFilter::install(this);
    resize(900, 560);
    frmControleBaixaComissaoVendedor = this;
}

TfrmControleBaixaComissaoVendedor::~TfrmControleBaixaComissaoVendedor()
{
    if (frmControleBaixaComissaoVendedor == this)
        frmControleBaixaComissaoVendedor = nullptr;
}

const QList<LinhaComissao> &TfrmControleBaixaComissaoVendedor::Linhas() const
{
    return m_modelo->linhas;
}

void TfrmControleBaixaComissaoVendedor::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    if (!m_mostrado) {
        m_mostrado = true;
        FormShow();
    }
}

void TfrmControleBaixaComissaoVendedor::FormShow()
{
    btbtnCancelarClick();
}

void TfrmControleBaixaComissaoVendedor::btbtnCancelarClick()
{
    m_modelo->define({});
    pnlDados->setEnabled(false);
    btbtnGravar->setEnabled(false);
    pnlCabecalho->setEnabled(true);
    btbtnExibir->setEnabled(true);
    btbtnFechar->setEnabled(true);
    m_totais = TotaisComissao();
    for (TMoneyEdit *e : {crrncedtTotalGeral, crrncedtTotalComissao, crrncedtTotalManutencao, crrncedtTotalPagar})
        e->clear();
    mskedtDataIni->clear();
    mskedtDataFim->clear();
    CarregaVendedores();
    mskedtDataIni->setFocus();
}

void TfrmControleBaixaComissaoVendedor::btbtnFecharClick()
{
    close();
}

void TfrmControleBaixaComissaoVendedor::CarregaVendedores()
{
    cmbbxNomeVendedor->clear();
    try {
        // the code goes with each entry: two sellers of one name stay apart
        for (const Vendedor &v : ListaVendedores(Dados->Conexao))
            cmbbxNomeVendedor->addItem(v.NOM_VEN, v.COD_VEN);
    } catch (const sql::Error &e) {
        dlg::MessageBox(e.text(), dlg::Icon::Stop);
    }
    if (cmbbxNomeVendedor->count() > 0)
        cmbbxNomeVendedor->setCurrentIndex(0);
}

bool TfrmControleBaixaComissaoVendedor::ExibeComissoes()
{
    if (cmbbxNomeVendedor->currentIndex() < 0)
        return false;
    const std::optional<Vendedor> v = LeVendedor(Dados->Conexao, cmbbxNomeVendedor->currentData().toInt());
    if (!v)
        return false;
    m_vendedor = *v;
    m_modelo->define(ComissoesAbertas(Dados->Conexao, v->COD_VEN, mskedtDataIni->date(), mskedtDataFim->date()));
    return !m_modelo->linhas.isEmpty();
}

void TfrmControleBaixaComissaoVendedor::btbtnExibirClick()
{
    // an empty or impossible date lists nothing
    if (mskedtDataIni->isEmpty() || mskedtDataFim->isEmpty()) {
        dlg::ShowMessage(QStringLiteral("Informe o período corretamente."));
        mskedtDataIni->setFocus();
        return;
    }
    for (TDateEdit *d : {mskedtDataIni, mskedtDataFim}) {
        if (!d->date().isValid()) {
            dlg::MessageBox(QStringLiteral("'%1' não é uma data válida").arg(d->text().trimmed()), dlg::Icon::Stop);
            d->setFocus();
            return;
        }
    }
    m_vendedor = Vendedor();
    bool achou = false;
    try {
        achou = ExibeComissoes();
    } catch (const sql::Error &e) {
        dlg::MessageBox(e.text(), dlg::Icon::Stop);
        return;
    }
    if (!achou) {
        dlg::ShowMessage(QStringLiteral("Não existe comissão a ser paga neste período para o vendedor selecionado."));
        btbtnCancelarClick();
        return;
    }
    pnlCabecalho->setEnabled(false);
    btbtnFechar->setEnabled(false);
    btbtnGravar->setEnabled(true);
    pnlDados->setEnabled(true);
    CalculaTotaisComissao();
    dbgrddados->setFocus();
}

void TfrmControleBaixaComissaoVendedor::CalculaTotaisComissao()
{
    m_totais = ::CalculaTotaisComissao(m_modelo->linhas, m_vendedor.COMIS_VEN1, m_vendedor.COMIS_VEN2);
    crrncedtTotalGeral->setValue(m_totais.Geral.toDouble());
    crrncedtTotalComissao->setValue(m_totais.Comissao);
    crrncedtTotalManutencao->setValue(m_totais.Manutencao);
    crrncedtTotalPagar->setValue(m_totais.Pagar);
}

void TfrmControleBaixaComissaoVendedor::dbgrddadosCellClick(const QModelIndex &i)
{
    if (!i.isValid() || i.column() != 0)
        return;
    m_modelo->marca(i.row(), !m_modelo->linhas.at(i.row()).Pagar);
    CalculaTotaisComissao();
}

void TfrmControleBaixaComissaoVendedor::Marcartodas1Click()
{
    for (int r = 0; r < m_modelo->linhas.size(); ++r)
        m_modelo->marca(r, true);
    if (!m_modelo->linhas.isEmpty())
        dbgrddados->setCurrentIndex(m_modelo->index(0, 0));
    CalculaTotaisComissao();
}

void TfrmControleBaixaComissaoVendedor::Desmarcartodas1Click()
{
    for (int r = 0; r < m_modelo->linhas.size(); ++r)
        m_modelo->marca(r, false);
    if (!m_modelo->linhas.isEmpty())
        dbgrddados->setCurrentIndex(m_modelo->index(0, 0));
    CalculaTotaisComissao();
}

void TfrmControleBaixaComissaoVendedor::btbtnGravarClick()
{
    if (m_modelo->linhas.isEmpty())
        return;
    if (BaixaComissoesMarcadas())
        btbtnCancelarClick();
}

bool TfrmControleBaixaComissaoVendedor::BaixaComissoesMarcadas()
{
    if (dlg::Question(QStringLiteral("Deseja realmente baixar as comissões selecionadas?"), dlg::Button::No, kCaption)
        != dlg::Button::Yes)
        return false;
    QList<int> marcadas;
    for (const LinhaComissao &l : m_modelo->linhas)
        if (l.Pagar)
            marcadas << l.CONTROLE;
    if (marcadas.isEmpty())
        return false;
    try {
        PagaComissoes(Dados->Conexao, marcadas);
    } catch (const FalhaTitulo &f) {
        dlg::MessageBox(f.mensagem(), dlg::Icon::Stop);
        return false;
    }
    if (dlg::Question(QStringLiteral("Deseja imprimir o fechamento das comissões?"), dlg::Button::No, kCaption)
        == dlg::Button::Yes) {
        const QString ini = mskedtDataIni->text(), fim = mskedtDataFim->text();
        const QString codigo = QString::number(m_vendedor.COD_VEN);
        const double pagar = m_totais.Pagar;
        try {
            ExecutaLayout(this, frmReportFechamentoComissao, [&](TfrmReportFechamentoComissao &r) {
                r.GeraRelatorio(ini, fim, codigo, pagar);
            });
        } catch (const std::exception &e) {
            dlg::MessageBox(QString::fromUtf8(e.what()), dlg::Icon::Stop);
        }
    }
    return true;
}

void TfrmControleBaixaComissaoVendedor::keyPressEvent(QKeyEvent *e)
{
    // Esc would throw away what is typed or marked: the screen closes by Fechar only.
    if (e->key() == Qt::Key_Escape) {
        e->accept();
        return;
    }
    QDialog::keyPressEvent(e);
}
