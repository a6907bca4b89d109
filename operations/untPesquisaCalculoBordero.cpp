#include "operations/untPesquisaCalculoBordero.h"

#include "ui_untPesquisaCalculoBordero.h"

#include "core/untDados.h"
#include "kernel/Locale.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/sql/Channel.h"
#include "platform/widgets/TMaskEdit.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>

namespace {

TfrmPesquisaCalculoBordero::Respondedor &respondedor()
{
    static TfrmPesquisaCalculoBordero::Respondedor r;
    return r;
}

const QString kSelect = QStringLiteral(
    "Select B.NUM_BORDERO,B.DATA_BORDERO,C.NOM_CLI from CALCBORDERO B,CLIENTES C where B.COD_CLIENTE = C.CODIGO ");
const QString kOrdens[3] = {QStringLiteral(" ORDER BY NUM_BORDERO"), QStringLiteral(" ORDER BY Nom_Cli"),
                            QStringLiteral(" ORDER BY DATA_BORDERO DESC")};
const QString kMascaraData = QStringLiteral("99\\/99\\/9999;1;");

} // namespace

TfrmPesquisaCalculoBordero::Respondedor TfrmPesquisaCalculoBordero::InstalaRespondedor(Respondedor r)
{
    Respondedor antes = respondedor();
    respondedor() = std::move(r);
    return antes;
}

QString TfrmPesquisaCalculoBordero::Pesquisa(QWidget *owner)
{
    TfrmPesquisaCalculoBordero f(owner);
    f.exec();
    return f.Retorno;
}

TfrmPesquisaCalculoBordero::TfrmPesquisaCalculoBordero(QWidget *owner)
    : QDialog(owner), ui(std::make_unique<Ui::TfrmPesquisaCalculoBordero>())
{
    ui->setupUi(this);
    m_lista = new sql::Channel(Dados->Conexao, QStringLiteral("ClienteCalculos"), this);
    m_modelo = new sql::ChannelModel(m_lista, this);
    m_modelo->setColumns({QStringLiteral("NUM_BORDERO"), QStringLiteral("NOM_CLI"), QStringLiteral("DATA_BORDERO")},
                         {QStringLiteral("Numero"), QStringLiteral("Nome do Cliente"), QStringLiteral("Data Emissão")},
                         {QString(), QString(), QString()});
    ui->dbgrdCalculos->setModel(m_modelo);
    ui->dbgrdCalculos->verticalHeader()->setVisible(false);
    ui->dbgrdCalculos->verticalHeader()->setDefaultSectionSize(22);
    ui->dbgrdCalculos->horizontalHeader()->setStretchLastSection(true);
    ui->dbgrdCalculos->horizontalHeader()->setSectionsClickable(true);
    ui->dbgrdCalculos->setWordWrap(false);
    ui->dbgrdCalculos->setColumnWidth(0, 80);
    ui->dbgrdCalculos->setColumnWidth(1, 360);

    connect(ui->btbtnPesquisar, &QPushButton::clicked, this, &TfrmPesquisaCalculoBordero::btbtnPesquisarClick);
    connect(ui->btbtnSelecionar, &QPushButton::clicked, this, &TfrmPesquisaCalculoBordero::btbtnSelecionarClick);
    connect(ui->btbtnFechar, &QPushButton::clicked, this, &TfrmPesquisaCalculoBordero::btbtnFecharClick);
    connect(ui->cmbbxCampo, &QComboBox::activated, this, &TfrmPesquisaCalculoBordero::cmbbxCampoChange);
    connect(ui->edtTextoPesquisa, &QLineEdit::textEdited, this, &TfrmPesquisaCalculoBordero::edtTextoPesquisaChange);
    connect(ui->dbgrdCalculos->horizontalHeader(), &QHeaderView::sectionClicked, this,
            &TfrmPesquisaCalculoBordero::dbgrdCalculosTitleClick);
    connect(ui->dbgrdCalculos, &QAbstractItemView::doubleClicked, this, &TfrmPesquisaCalculoBordero::btbtnSelecionarClick);
    connect(ui->dbgrdCalculos->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &atual) { m_modelo->setCurrentRowFromView(atual); });
    ui->edtTextoPesquisa->installEventFilter(this);
}

TfrmPesquisaCalculoBordero::~TfrmPesquisaCalculoBordero() = default;

int TfrmPesquisaCalculoBordero::exec()
{
    if (respondedor()) {
        Retorno = respondedor()();
        return Retorno.isEmpty() ? QDialog::Rejected : QDialog::Accepted;
    }
    return QDialog::exec();
}

void TfrmPesquisaCalculoBordero::showEvent(QShowEvent *e)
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

void TfrmPesquisaCalculoBordero::FormShow()
{
    Retorno.clear();
    ui->cmbbxCampo->clear();
    for (int c = 0; c < m_modelo->columnCount(); ++c)
        ui->cmbbxCampo->addItem(m_modelo->headerData(c, Qt::Horizontal).toString());
    ui->cmbbxCampo->setCurrentIndex(2);
    ui->edtTextoPesquisa->setEditMask(QString());
    ui->edtTextoPesquisa->setFocus();
    m_ordem = kOrdens[2];
    Consulta();
}

void TfrmPesquisaCalculoBordero::Consulta()
{
    m_lista->close();
    m_lista->setCommandText(kSelect + m_ordem);
    m_lista->open();
    m_modelo->reload();
    if (m_lista->recordCount() > 0)
        IrPara(0);
}

int TfrmPesquisaCalculoBordero::LinhaAtual() const
{
    const QModelIndex i = ui->dbgrdCalculos->currentIndex();
    return i.isValid() ? i.row() : -1;
}

void TfrmPesquisaCalculoBordero::IrPara(int linha)
{
    const QModelIndex i = m_modelo->index(linha, 0);
    ui->dbgrdCalculos->setCurrentIndex(i);
    ui->dbgrdCalculos->scrollTo(i);
    m_lista->setRecNo(linha);
}

void TfrmPesquisaCalculoBordero::btbtnPesquisarClick()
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

void TfrmPesquisaCalculoBordero::edtTextoPesquisaChange()
{
    if (ui->cmbbxCampo->currentIndex() == 1)
        btbtnPesquisarClick();
}

void TfrmPesquisaCalculoBordero::cmbbxCampoChange()
{
    ui->edtTextoPesquisa->setEditMask(ui->cmbbxCampo->currentIndex() == 2 ? kMascaraData : QString());
    ui->edtTextoPesquisa->setFocus();
}

void TfrmPesquisaCalculoBordero::dbgrdCalculosTitleClick(int coluna)
{
    if (coluna >= 0 && coluna < 3) {
        m_ordem = kOrdens[coluna];
        ui->cmbbxCampo->setCurrentIndex(coluna);
        ui->edtTextoPesquisa->setEditMask(coluna == 2 ? kMascaraData : QString());
    }
    Consulta();
    ui->edtTextoPesquisa->setFocus();
}

void TfrmPesquisaCalculoBordero::btbtnSelecionarClick()
{
    const int linha = LinhaAtual();
    if (linha >= 0 && linha < m_lista->recordCount())
        Retorno = m_lista->valueAt(linha, m_lista->fieldIndex(QStringLiteral("NUM_BORDERO"))).toString();
    else
        Retorno.clear();
    accept();
}

void TfrmPesquisaCalculoBordero::btbtnFecharClick()
{
    Retorno.clear();
    reject();
}

void TfrmPesquisaCalculoBordero::keyPressEvent(QKeyEvent *e)
{
    if (e->key() == Qt::Key_Escape) {
        focusPreviousChild();
        e->accept();
        return;
    }
    QDialog::keyPressEvent(e);
}

bool TfrmPesquisaCalculoBordero::eventFilter(QObject *obj, QEvent *e)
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
