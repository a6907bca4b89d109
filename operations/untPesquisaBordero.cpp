#include "operations/untPesquisaBordero.h"

#include "ui_untPesquisaBordero.h"

#include "kernel/Locale.h"
#include "core/untDados.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/sql/Channel.h"
#include "platform/widgets/TMaskEdit.h"

#include "reports/untReportBorderoPrevia.h"
#include "reports/untReportFinanciamentoPrevia.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>

namespace {

TfrmPesquisaBordero::Respondedor &respondedor()
{
    static TfrmPesquisaBordero::Respondedor r;
    return r;
}

const QString kSelect = QStringLiteral(
    "Select B.NUM_BORDERO,B.DATA_BORDERO, B.TIPO_FACTORING, B.TOTAL_BORDERO, B.PAGO_BORDERO, B.TIPO, "
    "B.TIPO_FINANCIAMENTO, C.NOM_CLI from BORDERO B,CLIENTES C where B.COD_CLIENTE = C.CODIGO AND TIPO =:P1 ");

const QString kOrdens[3] = {QStringLiteral(" ORDER BY NUM_BORDERO"), QStringLiteral(" ORDER BY Nom_Cli"),
                            QStringLiteral(" ORDER BY DATA_BORDERO DESC")};
const QString kMascaraData = QStringLiteral("99\\/99\\/9999;1;");

// The list with its rows coloured by kind: instalments red, bank slips green.
class ModeloBorderos : public sql::ChannelModel {
public:
    using sql::ChannelModel::ChannelModel;
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (role == Qt::ForegroundRole && index.isValid()) {
            const int f = channel()->fieldIndex(QStringLiteral("TIPO_FACTORING"));
            const QString t = f >= 0 ? channel()->valueAt(index.row(), f).toString().trimmed() : QString();
            if (t == QLatin1String("P"))
                return QColor(Qt::red);
            if (t == QLatin1String("B"))
                return QColor(0, 128, 0);
            return {};
        }
        return sql::ChannelModel::data(index, role);
    }
};

} // namespace

TfrmPesquisaBordero::Respondedor TfrmPesquisaBordero::InstalaRespondedor(Respondedor r)
{
    Respondedor antes = respondedor();
    respondedor() = std::move(r);
    return antes;
}

QString TfrmPesquisaBordero::Pesquisa(QWidget *owner, const QString &tipo)
{
    TfrmPesquisaBordero f(owner);
    f.Tipo = tipo;
    f.exec();
    return f.Retorno;
}

TfrmPesquisaBordero::TfrmPesquisaBordero(QWidget *owner)
    : QDialog(owner), ui(std::make_unique<Ui::TfrmPesquisaBordero>())
{
    ui->setupUi(this);
    m_lista = new sql::Channel(Dados->Conexao, QStringLiteral("ClienteBorderos"), this);
    m_detalhes = new sql::Channel(Dados->Conexao, QStringLiteral("ClienteDetalhes"), this);
    m_modeloLista = new ModeloBorderos(m_lista, this);
    m_modeloLista->setColumns({QStringLiteral("NUM_BORDERO"), QStringLiteral("NOM_CLI"), QStringLiteral("DATA_BORDERO"),
                               QStringLiteral("TOTAL_BORDERO"), QStringLiteral("PAGO_BORDERO")},
                              {QStringLiteral("Numero"), QStringLiteral("Nome do Cliente"), QStringLiteral("Data Emissão"),
                               QStringLiteral("Total Bordero"), QStringLiteral("Total Líquido")},
                              {QString(), QString(), QString(), QStringLiteral("#,0.00"), QStringLiteral("#,0.00")});
    m_modeloDetalhes = new sql::ChannelModel(m_detalhes, this);
    m_modeloDetalhes->setColumns(
        {QStringLiteral("DATA_VENCIMENTO"), QStringLiteral("NUM_BANCO"), QStringLiteral("NUM_AGENCIA"),
         QStringLiteral("NUM_CONTA"), QStringLiteral("NUM_DOCUMENTO"), QStringLiteral("VALOR_CHEQUE"),
         QStringLiteral("NOM_CLIENTE")},
        {QStringLiteral("Vencimento"), QStringLiteral("Banco"), QStringLiteral("Agência"), QStringLiteral("Conta"),
         QStringLiteral("N.º Cheque"), QStringLiteral("Valor Cheque"), QStringLiteral("Nome do Sacado")},
        {QString(), QString(), QString(), QString(), QString(), QStringLiteral("#,0.00"), QString()});
    ui->dbgrdBorderos->setModel(m_modeloLista);
    ui->dbgrdDetalhes->setModel(m_modeloDetalhes);
    ui->dbgrdBorderos->verticalHeader()->setVisible(false);
    ui->dbgrdDetalhes->verticalHeader()->setVisible(false);
    ui->dbgrdBorderos->horizontalHeader()->setStretchLastSection(true);
    ui->dbgrdDetalhes->horizontalHeader()->setStretchLastSection(true);
    ui->dbgrdBorderos->horizontalHeader()->setSectionsClickable(true);
    for (QTableView *g : {ui->dbgrdBorderos, ui->dbgrdDetalhes}) {
        g->setWordWrap(false);
        g->verticalHeader()->setDefaultSectionSize(22);
    }
    const int lista[] = {80, 320, 100, 120};
    for (int c = 0; c < 4; ++c)
        ui->dbgrdBorderos->setColumnWidth(c, lista[c]);
    const int detalhes[] = {90, 60, 70, 100, 110, 100};
    for (int c = 0; c < 6; ++c)
        ui->dbgrdDetalhes->setColumnWidth(c, detalhes[c]);

    connect(ui->btbtnPesquisar, &QPushButton::clicked, this, &TfrmPesquisaBordero::btbtnPesquisarClick);
    connect(ui->btbtnSelecionar, &QPushButton::clicked, this, &TfrmPesquisaBordero::btbtnSelecionarClick);
    connect(ui->btbtnFechar, &QPushButton::clicked, this, &TfrmPesquisaBordero::btbtnFecharClick);
    connect(ui->btbtnBorderoPrevio, &QPushButton::clicked, this, &TfrmPesquisaBordero::btbtnBorderoPrevioClick);
    connect(ui->cmbbxCampo, &QComboBox::activated, this, &TfrmPesquisaBordero::cmbbxCampoChange);
    connect(ui->edtTextoPesquisa, &QLineEdit::textEdited, this, &TfrmPesquisaBordero::edtTextoPesquisaChange);
    connect(ui->edtTextoPesquisa, &QLineEdit::returnPressed, this, &TfrmPesquisaBordero::btbtnPesquisarClick);
    connect(ui->dbgrdBorderos->horizontalHeader(), &QHeaderView::sectionClicked, this,
            &TfrmPesquisaBordero::dbgrdBorderosTitleClick);
    connect(ui->dbgrdBorderos, &QAbstractItemView::doubleClicked, this, &TfrmPesquisaBordero::btbtnSelecionarClick);
    connect(ui->dbgrdBorderos->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &atual) {
                m_modeloLista->setCurrentRowFromView(atual);
                AtualizaDetalhes();
            });
    ui->edtTextoPesquisa->installEventFilter(this);
}

TfrmPesquisaBordero::~TfrmPesquisaBordero() = default;

QComboBox *TfrmPesquisaBordero::cmbbxCampo() const { return ui->cmbbxCampo; }
TMaskEdit *TfrmPesquisaBordero::edtTextoPesquisa() const { return ui->edtTextoPesquisa; }
QTableView *TfrmPesquisaBordero::dbgrdBorderos() const { return ui->dbgrdBorderos; }
QTableView *TfrmPesquisaBordero::dbgrdDetalhes() const { return ui->dbgrdDetalhes; }
QPushButton *TfrmPesquisaBordero::btbtnSelecionar() const { return ui->btbtnSelecionar; }
QPushButton *TfrmPesquisaBordero::btbtnFechar() const { return ui->btbtnFechar; }
QPushButton *TfrmPesquisaBordero::btbtnBorderoPrevio() const { return ui->btbtnBorderoPrevio; }

int TfrmPesquisaBordero::exec()
{
    if (respondedor()) {
        Retorno = respondedor()(Tipo);
        return Retorno.isEmpty() ? QDialog::Rejected : QDialog::Accepted;
    }
    return QDialog::exec();
}

void TfrmPesquisaBordero::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    if (!e->spontaneous()) {
        try {
            FormShow();
        } catch (const sql::Error &err) {
            dlg::Stop(err.text(), dlg::defaultCaption());
        }
    }
}

void TfrmPesquisaBordero::FormShow()
{
    Retorno.clear();
    ui->cmbbxCampo->clear();
    for (int c = 0; c < m_modeloLista->columnCount(); ++c)
        ui->cmbbxCampo->addItem(m_modeloLista->headerData(c, Qt::Horizontal).toString());
    ui->cmbbxCampo->setCurrentIndex(2);
    ui->edtTextoPesquisa->setEditMask(QString());
    ui->edtTextoPesquisa->setFocus();
    m_ordem = kOrdens[2];
    Consulta();
}

void TfrmPesquisaBordero::Consulta()
{
    m_lista->close();
    m_lista->setCommandText(kSelect + m_ordem);
    m_lista->setParam(QStringLiteral("P1"), Tipo);
    m_lista->open();
    m_modeloLista->reload();
    if (m_lista->recordCount() > 0)
        IrPara(0);
    else
        AtualizaDetalhes();
}

int TfrmPesquisaBordero::LinhaAtual() const
{
    const QModelIndex i = ui->dbgrdBorderos->currentIndex();
    return i.isValid() ? i.row() : -1;
}

void TfrmPesquisaBordero::IrPara(int linha)
{
    const QModelIndex i = m_modeloLista->index(linha, 0);
    ui->dbgrdBorderos->setCurrentIndex(i);
    ui->dbgrdBorderos->scrollTo(i);
    m_lista->setRecNo(linha);
    AtualizaDetalhes();
}

void TfrmPesquisaBordero::AtualizaDetalhes()
{
    m_detalhes->close();
    const int linha = LinhaAtual();
    if (linha >= 0 && linha < m_lista->recordCount()) {
        m_detalhes->setCommandText(QStringLiteral("Select * from ITEM_BORDERO where NUM_BORDERO = :N order by ITEM_BORDERO"));
        m_detalhes->setParam(QStringLiteral("N"), m_lista->valueAt(linha, m_lista->fieldIndex(QStringLiteral("NUM_BORDERO"))));
        m_detalhes->open();
    }
    m_modeloDetalhes->reload();
}

void TfrmPesquisaBordero::btbtnPesquisarClick()
{
    const QString texto = ui->edtTextoPesquisa->text().trimmed();
    const int antes = m_lista->recNo();
    bool achou = false;
    switch (ui->cmbbxCampo->currentIndex()) {
    case 0: {
        bool ok = false;
        const int n = texto.toInt(&ok);
        achou = ok && m_lista->locate(QStringLiteral("NUM_BORDERO"), n);
        break;
    }
    case 1:
        achou = !texto.isEmpty() && m_lista->locate(QStringLiteral("NOM_CLI"), texto, true, true);
        break;
    case 2: {
        const QDate d = Locale::StrToDate(texto);
        achou = d.isValid() && m_lista->locate(QStringLiteral("DATA_BORDERO"), d);
        break;
    }
    default:
        break;
    }
    if (achou)
        IrPara(m_lista->recNo());
    else if (antes >= 0)
        m_lista->setRecNo(antes);
    ui->edtTextoPesquisa->setFocus();
}

void TfrmPesquisaBordero::edtTextoPesquisaChange()
{
    if (ui->cmbbxCampo->currentIndex() == 1)
        btbtnPesquisarClick();
}

void TfrmPesquisaBordero::cmbbxCampoChange()
{
    ui->edtTextoPesquisa->setEditMask(ui->cmbbxCampo->currentIndex() == 2 ? kMascaraData : QString());
    ui->edtTextoPesquisa->setFocus();
}

void TfrmPesquisaBordero::dbgrdBorderosTitleClick(int coluna)
{
    if (coluna >= 0 && coluna < 3) {
        m_ordem = kOrdens[coluna];
        ui->cmbbxCampo->setCurrentIndex(coluna);
        ui->edtTextoPesquisa->setEditMask(coluna == 2 ? kMascaraData : QString());
    }
    Consulta();
    ui->edtTextoPesquisa->setFocus();
}

void TfrmPesquisaBordero::btbtnSelecionarClick()
{
    const int linha = LinhaAtual();
    if (linha >= 0 && linha < m_lista->recordCount())
        Retorno = m_lista->valueAt(linha, m_lista->fieldIndex(QStringLiteral("NUM_BORDERO"))).toString();
    else
        Retorno.clear();
    accept();
}

void TfrmPesquisaBordero::btbtnFecharClick()
{
    Retorno.clear();
    reject();
}

void TfrmPesquisaBordero::btbtnBorderoPrevioClick()
{
    const int linha = LinhaAtual();
    if (linha < 0 || linha >= m_lista->recordCount())
        return;
    auto valor = [&](const char *campo) {
        return m_lista->valueAt(linha, m_lista->fieldIndex(QLatin1String(campo))).toString().trimmed();
    };
    const QString numero = valor("NUM_BORDERO");
    try {
        if (valor("TIPO") != QLatin1String("F")) {
            TfrmReportBorderoPrevia f(this);
            f.GeraRelatorio(numero, 0);
        } else {
            // A SAC contract previews its amortisation schedule, the other plans their list.
            TfrmReportFinanciamentoPrevia f(this);
            if (valor("TIPO_FINANCIAMENTO") == QLatin1String("3"))
                f.GeraRelatorioParcelas(numero);
            else
                f.GeraRelatorio(numero);
        }
    } catch (const sql::Error &e) {
        dlg::Stop(e.text(), dlg::defaultCaption());
    }
}

void TfrmPesquisaBordero::keyPressEvent(QKeyEvent *e)
{
    if (e->key() == Qt::Key_Escape) {
        focusPreviousChild();
        e->accept();
        return;
    }
    QDialog::keyPressEvent(e);
}

bool TfrmPesquisaBordero::eventFilter(QObject *obj, QEvent *e)
{
    // Enter in the text box searches (and does not press the default button).
    if (obj == ui->edtTextoPesquisa && e->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(e);
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            btbtnPesquisarClick();
            return true;
        }
    }
    return QDialog::eventFilter(obj, e);
}
