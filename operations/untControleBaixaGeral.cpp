#include "operations/untControleBaixaGeral.h"

#include "kernel/Locale.h"
#include "core/untDados.h"
#include "core/untPesquisaRapidaPadrao.h"
#include "operations/ModeloTitulos.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/widgets/EnterAsTabFilter.h"
#include "platform/widgets/TDateEdit.h"
#include "platform/widgets/TMoneyEdit.h"
#include "platform/widgets/TComboEdit.h"

#include <QKeyEvent>
#include <QComboBox>
#include <QFocusEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressDialog>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include <tuple>

TfrmControleBaixaGeral *frmControleBaixaGeral = nullptr;

namespace {

const QString kCaption = QStringLiteral("NorvaskSoftware");

template <class W>
W *nomeado(W *w, const char *nome)
{
    w->setObjectName(QLatin1String(nome));
    return w;
}

QLabel *rotulo(const QString &texto, QWidget *pai) { return new QLabel(texto, pai); }

TMoneyEdit *total(const char *nome, QWidget *pai)
{
    auto *e = nomeado(new TMoneyEdit(pai), nome);
    e->setDisplayFormat(QStringLiteral("R$ ,0.00"));
    e->setReadOnly(true);
    e->setFocusPolicy(Qt::NoFocus);
    return e;
}

} // namespace

TfrmControleBaixaGeral::TfrmControleBaixaGeral(QWidget *owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("frmControleBaixaGeral"));
    setWindowTitle(QStringLiteral("Baixa Geral"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);

    auto *raiz = new QVBoxLayout(this);
    auto *cab = new QGridLayout;
    raiz->addLayout(cab);
    cab->addWidget(rotulo(QStringLiteral("Período :"), this), 0, 0);
    mskedtDataIni = nomeado(new TDateEdit(this), "mskedtDataIni");
    cab->addWidget(mskedtDataIni, 0, 1);
    cab->addWidget(rotulo(QStringLiteral("até"), this), 0, 2);
    mskedtDataFim = nomeado(new TDateEdit(this), "mskedtDataFim");
    cab->addWidget(mskedtDataFim, 0, 3, Qt::AlignLeft);
    mskedtDataIni->setMaximumWidth(130);
    mskedtDataFim->setMaximumWidth(130);

    cab->addWidget(rotulo(QStringLiteral("Empresa :"), this), 1, 0);
    cmbbxCodigoEmpresa = nomeado(new TComboEdit(this), "cmbbxCodigoEmpresa");
    cmbbxCodigoEmpresa->setUpperCase(true);
    cab->addWidget(cmbbxCodigoEmpresa, 1, 1);
    edtNomeEmpresa = nomeado(new QLineEdit(this), "edtNomeEmpresa");
    edtNomeEmpresa->setFocusPolicy(Qt::ClickFocus);
    edtNomeEmpresa->setReadOnly(true);
    cab->addWidget(edtNomeEmpresa, 1, 2, 1, 4);

    auto *lblBanco = rotulo(QStringLiteral("&N.º Banco :"), this);
    cab->addWidget(lblBanco, 2, 0);
    cmbbxNumeroBanco = nomeado(new TComboEdit(this), "cmbbxNumeroBanco");
    cmbbxNumeroBanco->setUpperCase(true);
    lblBanco->setBuddy(cmbbxNumeroBanco);
    cab->addWidget(cmbbxNumeroBanco, 2, 1);
    edtNomeBanco = nomeado(new QLineEdit(this), "edtNomeBanco");
    edtNomeBanco->setReadOnly(true);
    edtNomeBanco->setFocusPolicy(Qt::NoFocus);
    cab->addWidget(edtNomeBanco, 2, 2, 1, 2);
    cab->addWidget(rotulo(QStringLiteral("Agência :"), this), 2, 4);
    cmbbxNomeAgencia = nomeado(new QComboBox(this), "cmbbxNomeAgencia");
    cmbbxNomeAgencia->setMinimumWidth(180);
    // the branch may be typed, chosen or cleared (every branch of the bank)
    cmbbxNomeAgencia->setEditable(true);
    cmbbxNomeAgencia->setInsertPolicy(QComboBox::NoInsert);
    QLineEdit *agencia = cmbbxNomeAgencia->lineEdit();
    connect(agencia, &QLineEdit::textEdited, this, [agencia](const QString &t) {
        const QString maiusculas = t.toUpper();
        if (maiusculas != t) {
            const int cursor = agencia->cursorPosition();
            agencia->setText(maiusculas);
            agencia->setCursorPosition(cursor);
        }
    });
    cab->addWidget(cmbbxNomeAgencia, 2, 5);

    btbtnExibir = nomeado(new QPushButton(QStringLiteral("Exibir"), this), "btbtnExibir");
    cab->addWidget(btbtnExibir, 0, 5);
    cab->addWidget(rotulo(QStringLiteral("Digite o nome do sacado ou o CPF/CNPJ para localizar"), this), 3, 0, 1, 4);
    edtPesquisa = nomeado(new QLineEdit(this), "edtPesquisa");
    cab->addWidget(edtPesquisa, 4, 0, 1, 6);
    cab->setColumnStretch(2, 1);

    pnlDados = nomeado(new QWidget(this), "pnlDados");
    raiz->addWidget(pnlDados, 1);
    auto *dados = new QVBoxLayout(pnlDados);
    dados->setContentsMargins(0, 0, 0, 0);
    dbgrddados = nomeado(new QTableView(pnlDados), "dbgrddados");
    dbgrddados->setContextMenuPolicy(Qt::CustomContextMenu);
    m_modelo = new ModeloTitulos({{QStringLiteral("BAIXAR"), QStringLiteral("Baixar?"), 40},
                                  {QStringLiteral("ITEM_BORDERO"), QStringLiteral("N.º"), 30},
                                  {QStringLiteral("DOC_CLIENTE"), QStringLiteral("Documento"), 90},
                                  {QStringLiteral("NOM_CLIENTE"), QStringLiteral("Nome do Emitente"), 180},
                                  {QStringLiteral("NUM_BANCO"), QStringLiteral("Banco"), 50},
                                  {QStringLiteral("NUM_CONTA"), QStringLiteral("N.º Conta"), 65},
                                  {QStringLiteral("NUM_DOCUMENTO"), QStringLiteral("N.º Cheque"), 78},
                                  {QStringLiteral("NUM_AGENCIA"), QStringLiteral("Agência"), 50},
                                  {QStringLiteral("DATA_VENCIMENTO"), QStringLiteral("Vencimento"), 70},
                                  {QStringLiteral("VALOR_CHEQUE"), QStringLiteral("Valor"), 80},
                                  {QStringLiteral("CHEQUE_FORA"), QStringLiteral("D.F."), 23},
                                  {QStringLiteral("VALOR_LIQUIDO"), QStringLiteral("Liquído"), 80}},
                                 this);
    ConfiguraGrade(dbgrddados, m_modelo);
    dados->addWidget(dbgrddados, 1);
    dados->addWidget(rotulo(QStringLiteral("Clique com o botão direito para baixa/cobrança individual."), pnlDados));
    auto *totais = new QHBoxLayout;
    dados->addLayout(totais);
    totais->addWidget(rotulo(QStringLiteral("Total geral :"), pnlDados));
    crrncedtTotalGeral = total("crrncedtTotalGeral", pnlDados);
    totais->addWidget(crrncedtTotalGeral);
    totais->addWidget(rotulo(QStringLiteral("Total a baixar :"), pnlDados));
    crrncedtTotalBaixar = total("crrncedtTotalBaixar", pnlDados);
    totais->addWidget(crrncedtTotalBaixar);
    totais->addStretch(1);
    auto *lblConta = rotulo(QStringLiteral("Selecione a Conta para Depósito"), pnlDados);
    lblConta->setStyleSheet(QStringLiteral("color: red"));
    totais->addWidget(lblConta);
    cmbbxConta = nomeado(new QComboBox(pnlDados), "cmbbxConta");
    cmbbxConta->setMinimumWidth(220);
    totais->addWidget(cmbbxConta);

    auto *botoes = new QHBoxLayout;
    raiz->addLayout(botoes);
    botoes->addWidget(rotulo(QStringLiteral("Obs.: Data Final será a data gravada no caixa."), this));
    botoes->addStretch(1);
    btbtnGravar = nomeado(new QPushButton(QStringLiteral("F4 - Gravar"), this), "btbtnGravar");
    btbtnCancelar = nomeado(new QPushButton(QStringLiteral("F12 - Cancelar"), this), "btbtnCancelar");
    btbtnFechar = nomeado(new QPushButton(QStringLiteral("&Fechar"), this), "btbtnFechar");
    for (QPushButton *b : {btbtnGravar, btbtnCancelar, btbtnFechar}) {
        b->setAutoDefault(false);
        botoes->addWidget(b);
    }
    btbtnExibir->setAutoDefault(false);

    m_menu = nomeado(new QMenu(this), "pppmnOpcoes");
    m_baixar = m_menu->addAction(QStringLiteral("Baixar documento"));
    m_baixar->setObjectName(QStringLiteral("Baixardocumento1"));
    m_menu->addSeparator();
    m_menu->addAction(QString());
    m_menu->addSeparator();
    m_cobranca = m_menu->addAction(QStringLiteral("Enviar para cobrança"));
    m_cobranca->setObjectName(QStringLiteral("Enviarparacobrana1"));

    connect(btbtnExibir, &QPushButton::clicked, this, &TfrmControleBaixaGeral::btbtnExibirClick);
    connect(btbtnGravar, &QPushButton::clicked, this, &TfrmControleBaixaGeral::btbtnGravarClick);
    connect(btbtnCancelar, &QPushButton::clicked, this, &TfrmControleBaixaGeral::btbtnCancelarClick);
    connect(btbtnFechar, &QPushButton::clicked, this, &TfrmControleBaixaGeral::btbtnFecharClick);
    connect(dbgrddados, &QTableView::clicked, this, &TfrmControleBaixaGeral::dbgrddadosCellClick);
    connect(cmbbxCodigoEmpresa, &TComboEdit::buttonClick, this, &TfrmControleBaixaGeral::cmbbxCodigoEmpresaButtonClick);
    connect(cmbbxNumeroBanco, &TComboEdit::buttonClick, this, &TfrmControleBaixaGeral::cmbbxNumeroBancoButtonClick);
    connect(edtPesquisa, &QLineEdit::textChanged, this, &TfrmControleBaixaGeral::edtPesquisaChange);
    connect(m_menu, &QMenu::aboutToShow, this, &TfrmControleBaixaGeral::pppmnOpcoesPopup);
    connect(m_baixar, &QAction::triggered, this, &TfrmControleBaixaGeral::Baixardocumento1Click);
    connect(m_cobranca, &QAction::triggered, this, &TfrmControleBaixaGeral::Enviarparacobrana1Click);
    connect(dbgrddados, &QWidget::customContextMenuRequested, this, [this](const QPoint &p) {
        const QModelIndex i = dbgrddados->indexAt(p);
        if (i.isValid())
            dbgrddados->setCurrentIndex(i);
        m_menu->popup(dbgrddados->viewport()->mapToGlobal(p));
    });

    cmbbxCodigoEmpresa->installEventFilter(this);
    cmbbxNumeroBanco->installEventFilter(this);
    EnterAsTabFilter::install(this);
    resize(1000, 600);
    frmControleBaixaGeral = this;
}

TfrmControleBaixaGeral::~TfrmControleBaixaGeral()
{
    if (frmControleBaixaGeral == this)
        frmControleBaixaGeral = nullptr;
}

void TfrmControleBaixaGeral::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    if (!m_mostrado) {
        m_mostrado = true;
        FormShow();
    }
}

bool TfrmControleBaixaGeral::eventFilter(QObject *obj, QEvent *e)
{
    if (e->type() == QEvent::FocusOut) {
        const Qt::FocusReason r = static_cast<QFocusEvent *>(e)->reason();
        // leaving for a look-up or a message is not leaving the box
        if (r != Qt::ActiveWindowFocusReason && r != Qt::PopupFocusReason) {
            if (obj == cmbbxCodigoEmpresa)
                cmbbxCodigoEmpresaExit();
            else if (obj == cmbbxNumeroBanco)
                cmbbxNumeroBancoExit();
        }
    }
    return QDialog::eventFilter(obj, e);
}

void TfrmControleBaixaGeral::FormShow()
{
    btbtnCancelarClick();
}

void TfrmControleBaixaGeral::btbtnCancelarClick()
{
    try {
        CarregaContas(cmbbxConta);
    } catch (const sql::Error &e) {
        dlg::MessageBox(e.text(), dlg::Icon::Stop);
    }
    m_modelo->limpa();
    pnlDados->setEnabled(false);
    btbtnGravar->setEnabled(false);
    btbtnExibir->setEnabled(true);
    btbtnFechar->setEnabled(true);
    m_totalGeral = m_totalBaixar = Currency();
    mostraTotais();
    const QSignalBlocker b1(cmbbxCodigoEmpresa), b2(cmbbxNumeroBanco);
    cmbbxCodigoEmpresa->setText(QString());
    edtNomeEmpresa->clear();
    cmbbxNumeroBanco->setText(QString());
    edtNomeBanco->clear();
    cmbbxNomeAgencia->clear();
    m_bancoAgencias.reset();
    m_empresaRecusada.clear();
    m_bancoRecusado.clear();
    mskedtDataIni->setFocus();
}

void TfrmControleBaixaGeral::btbtnFecharClick()
{
    close();
}

void TfrmControleBaixaGeral::recalculaTotais()
{
    m_totalGeral = m_totalBaixar = Currency();
    for (int i = 0; i < m_modelo->rowCount(); ++i) {
        const Currency v = m_modelo->titulo(i).VALOR_CHEQUE;
        m_totalGeral += v;
        if (m_modelo->marcado(i))
            m_totalBaixar += v;
    }
    mostraTotais();
}

void TfrmControleBaixaGeral::mostraTotais()
{
    crrncedtTotalGeral->setValue(m_totalGeral.toDouble());
    crrncedtTotalBaixar->setValue(m_totalBaixar.toDouble());
}

int TfrmControleBaixaGeral::linhaAtual() const
{
    const QModelIndex i = dbgrddados->currentIndex();
    return i.isValid() ? i.row() : (m_modelo->vazio() ? -1 : 0);
}

bool TfrmControleBaixaGeral::cmbbxCodigoEmpresaExit()
{
    const QString codigo = cmbbxCodigoEmpresa->text().trimmed();
    m_empresaRecusada.clear();
    if (codigo.isEmpty()) {
        edtNomeEmpresa->clear();
        return true;
    }
    bool ok = false;
    const int n = codigo.toInt(&ok);
    QString nome;
    if (ok) {
        Abre(Dados->ClienteAuxiliar,
             QStringLiteral("Select C.NOM_CLI from CLIENTES C join TAXAS T on C.COD_TAXA = T.CODIGO where C.CODIGO = :P1"),
             {{QStringLiteral("P1"), n}});
        ok = !Dados->ClienteAuxiliar->isEmpty();
        if (ok)
            nome = Dados->ClienteAuxiliar->field(QStringLiteral("NOM_CLI")).asString().trimmed();
        Dados->ClienteAuxiliar->close();
    }
    if (!ok) {
        m_empresaRecusada = codigo;
        dlg::ShowMessage(QStringLiteral("Empresa não encontrada! Verifique."));
        edtNomeEmpresa->clear();
        cmbbxCodigoEmpresa->setFocus();
        return false;
    }
    edtNomeEmpresa->setText(nome);
    return true;
}

bool TfrmControleBaixaGeral::cmbbxNumeroBancoExit()
{
    const QString numero = cmbbxNumeroBanco->text().trimmed();
    m_bancoRecusado.clear();
    if (numero.isEmpty()) {
        edtNomeBanco->clear();
        cmbbxNomeAgencia->clear();
        m_bancoAgencias.reset();
        return true;
    }
    bool ok = false;
    const int n = numero.toInt(&ok);
    QString nome;
    if (ok) {
        Abre(Dados->ClienteAuxiliar, QStringLiteral("Select NOM_BAN from BANCOS where NUM_BAN = :P1"),
             {{QStringLiteral("P1"), n}});
        ok = !Dados->ClienteAuxiliar->isEmpty();
        if (ok)
            nome = Dados->ClienteAuxiliar->field(QStringLiteral("NOM_BAN")).asString().trimmed();
        Dados->ClienteAuxiliar->close();
    }
    if (!ok) {
        m_bancoRecusado = numero;
        dlg::ShowMessage(QStringLiteral("Banco não encontrado! Verifique."));
        edtNomeBanco->clear();
        cmbbxNomeAgencia->clear();
        m_bancoAgencias.reset();
        cmbbxNumeroBanco->setFocus();
        return false;
    }
    edtNomeBanco->setText(nome);
    // the branch chosen (or cleared) for this bank stays; another bank brings its own branches
    if (m_bancoAgencias != n)
        CarregaAgencias();
    return true;
}

void TfrmControleBaixaGeral::CarregaAgencias()
{
    bool ok = false;
    const int banco = cmbbxNumeroBanco->text().trimmed().toInt(&ok);
    if (!ok)
        return;
    cmbbxNomeAgencia->clear();
    Abre(Dados->ClienteAuxiliar, QStringLiteral("Select Num_Age, Nom_Age from AGENCIAS where Cod_Ban = :P1 order by Nom_Age"),
         {{QStringLiteral("P1"), banco}});
    for (Dados->ClienteAuxiliar->first(); !Dados->ClienteAuxiliar->eof(); Dados->ClienteAuxiliar->next())
        cmbbxNomeAgencia->addItem(Dados->ClienteAuxiliar->field(QStringLiteral("NUM_AGE")).asString().trimmed()
                                  + QStringLiteral("- ")
                                  + Dados->ClienteAuxiliar->field(QStringLiteral("NOM_AGE")).asString().trimmed());
    Dados->ClienteAuxiliar->close();
    m_bancoAgencias = banco;
    if (cmbbxNomeAgencia->count() > 0)
        cmbbxNomeAgencia->setCurrentIndex(0);
}

void TfrmControleBaixaGeral::cmbbxCodigoEmpresaButtonClick()
{
    const QString r = TfrmPesquisaRapidaPadrao::Pesquisa(
        this, QStringLiteral("Clientes"), QStringLiteral("CLIENTES"), QStringLiteral(" ORDER BY Nom_Cli "),
        QStringLiteral(" where CANCELADO <> 'S'"), QStringLiteral("Codigo,Nom_Cli,CgcCpf,Telefone1"),
        QStringLiteral("Codigo,Nom_Cli,CgcCpf,Telefone1"), QStringLiteral("Código, Nome do Cliente, CNPJ/CPF, Telefone"), 4,
        {Qt::AlignLeft, Qt::AlignLeft, Qt::AlignLeft, Qt::AlignLeft, Qt::AlignRight});
    cmbbxCodigoEmpresa->setText(r);
    cmbbxCodigoEmpresa->setFocus();
}

void TfrmControleBaixaGeral::cmbbxNumeroBancoButtonClick()
{
    const QString r = TfrmPesquisaRapidaPadrao::Pesquisa(
        this, QStringLiteral("Banco"), QStringLiteral("BANCOS"), QStringLiteral(" ORDER BY Nom_Ban "), QStringLiteral(" "),
        QStringLiteral("Num_Ban, Nom_Ban"), QStringLiteral("Num_Ban, Nom_Ban"), QStringLiteral("Nº Banco,Nome do Banco"), 2,
        {Qt::AlignLeft, Qt::AlignLeft, Qt::AlignCenter, Qt::AlignRight, Qt::AlignRight});
    cmbbxNumeroBanco->setText(r);
    cmbbxNumeroBanco->setFocus();
}

bool TfrmControleBaixaGeral::ExibeTitulosAbertos()
{
    FiltroTitulos f;
    if (LePeriodo(mskedtDataIni, mskedtDataFim, f.Inicio, f.Fim) != Periodo::Lido)
        return false;
    if (f.Inicio > f.Fim) {
        dlg::MessageBox(QStringLiteral("A data inicial é maior que a data final."), dlg::Icon::Warning);
        return false;
    }
    const QString cliente = cmbbxCodigoEmpresa->text().trimmed();
    if (!cliente.isEmpty())
        f.Cliente = cliente.toInt();
    const QString banco = cmbbxNumeroBanco->text().trimmed();
    if (!banco.isEmpty()) {
        f.Banco = banco.toInt();
        // the branch as the box shows it when "Exibir" is pressed; an empty box: every branch
        const QString entrada = cmbbxNomeAgencia->currentText();
        const int h = entrada.indexOf(u'-');
        f.Agencia = (h < 0 ? entrada : entrada.left(h)).trimmed();
    }
    m_modelo->define(ListaTitulosAbertos(Dados->Conexao, f), true);
    return !m_modelo->vazio();
}

void TfrmControleBaixaGeral::btbtnExibirClick()
{
    // the header's codes are checked first, as leaving their boxes does; a code that leaving
    // its box just refused is not reported a second time
    for (auto [caixa, recusado, confere] :
         {std::tuple{cmbbxCodigoEmpresa, &m_empresaRecusada, &TfrmControleBaixaGeral::cmbbxCodigoEmpresaExit},
          std::tuple{cmbbxNumeroBanco, &m_bancoRecusado, &TfrmControleBaixaGeral::cmbbxNumeroBancoExit}}) {
        const QString texto = caixa->text().trimmed();
        if (!texto.isEmpty() && texto == *recusado) {
            caixa->setFocus();
            return;
        }
        if (!(this->*confere)())
            return;
    }
    m_totalGeral = m_totalBaixar = Currency();
    btbtnGravar->setEnabled(true);
    pnlDados->setEnabled(true);
    btbtnFechar->setEnabled(false);
    bool achou = false;
    try {
        achou = ExibeTitulosAbertos();
    } catch (const sql::Error &e) {
        dlg::MessageBox(e.text(), dlg::Icon::Stop);
    }
    if (!achou) {
        btbtnCancelarClick();
        return;
    }
    recalculaTotais();
    dbgrddados->setCurrentIndex(m_modelo->index(0, 1));
}

void TfrmControleBaixaGeral::dbgrddadosCellClick(const QModelIndex &i)
{
    if (!i.isValid() || i.column() != m_modelo->colunaMarca())
        return;
    const bool marcado = m_modelo->marcado(i.row());
    m_modelo->marca(i.row(), !marcado);
    const Currency v = m_modelo->titulo(i.row()).VALOR_CHEQUE;
    m_totalBaixar += marcado ? -v : v;
    mostraTotais();
}

void TfrmControleBaixaGeral::edtPesquisaChange()
{
    if (m_modelo->vazio())
        return;
    const int linha = LocalizaTitulo(m_modelo->titulos(), edtPesquisa->text());
    if (linha >= 0)
        dbgrddados->setCurrentIndex(m_modelo->index(linha, qMax(1, dbgrddados->currentIndex().column())));
}

void TfrmControleBaixaGeral::btbtnGravarClick()
{
    if (m_modelo->vazio())
        return;
    if (BaixaTitulosMarcados())
        btbtnCancelarClick();
}

bool TfrmControleBaixaGeral::BaixaTitulosMarcados()
{
    const QList<Titulo> marcados = m_modelo->marcados();
    if (marcados.isEmpty())
        return false;
    ResultadoLote r;
    QProgressDialog progresso(QStringLiteral("Baixando os documentos..."), QString(), 0, int(marcados.size()), this);
    progresso.setWindowModality(Qt::WindowModal);
    progresso.setMinimumDuration(500);
    try {
        r = BaixaLote(Dados->Conexao, marcados, ContaSelecionada(cmbbxConta), mskedtDataFim->date(),
                      [&](int feitos) { progresso.setValue(feitos); });
        progresso.reset();
    } catch (const FalhaTitulo &f) {
        progresso.reset();
        dlg::MessageBox(QStringLiteral("Nenhum documento foi baixado:\n") + f.mensagem(), dlg::Icon::Stop);
        return false;
    }
    if (r.CaixaGravado) {
        try {
            Dados->ExportaCaixa(QStringLiteral("B"), QStringLiteral("0"), QStringLiteral("CH COMPENSADO"),
                                mskedtDataFim->text(), r.Total.toDouble(), r.Total.toDouble());
        } catch (const sql::Error &e) {
            dlg::MessageBox(QStringLiteral("O caixa externo não recebeu os lançamentos da baixa:\n") + e.text(),
                            dlg::Icon::Stop);
        }
    }
    if (!r.Falhas.isEmpty())
        dlg::MessageBox(QStringLiteral("Os documentos abaixo não foram baixados:\n") + TextoFalhas(r.Falhas),
                        dlg::Icon::Warning);
    return !r.Baixados.isEmpty();
}

void TfrmControleBaixaGeral::pppmnOpcoesPopup()
{
    const bool tem = !m_modelo->vazio();
    m_baixar->setEnabled(tem);
    m_cobranca->setEnabled(tem);
}

void TfrmControleBaixaGeral::Baixardocumento1Click()
{
    const int linha = linhaAtual();
    if (linha < 0)
        return;
    if (dlg::Question(QStringLiteral("Confirma a baixa deste documento?"), dlg::Button::No, kCaption) != dlg::Button::Yes)
        return;
    try {
        if (!BaixaTitulo(Dados->Conexao, m_modelo->titulo(linha), ContaSelecionada(cmbbxConta))) {
            dlg::MessageBox(MsgDados::AlteradoOutroUsuario, dlg::Icon::Warning);
            atualizaLinha(linha);
            return;
        }
    } catch (const FalhaTitulo &f) {
        dlg::MessageBox(f.mensagem(), dlg::Icon::Stop);
        return;
    }
    m_modelo->remove(linha);
    recalculaTotais();
}

void TfrmControleBaixaGeral::atualizaLinha(int linha)
{
    try {
        if (const std::optional<Titulo> t = LeTitulo(Dados->Conexao, m_modelo->titulo(linha).CONTROLE))
            m_modelo->substitui(linha, *t);
    } catch (const sql::Error &e) {
        dlg::MessageBox(e.text(), dlg::Icon::Stop);
    }
    recalculaTotais();
}

void TfrmControleBaixaGeral::Enviarparacobrana1Click()
{
    const int linha = linhaAtual();
    if (linha < 0)
        return;
    if (dlg::Question(QStringLiteral("Confirma o envio deste documento para cobrança?"), dlg::Button::No, kCaption)
        != dlg::Button::Yes)
        return;
    try {
        if (!EnviaCobranca(Dados->Conexao, m_modelo->titulo(linha))) {
            dlg::MessageBox(MsgDados::AlteradoOutroUsuario, dlg::Icon::Warning);
            atualizaLinha(linha);
            return;
        }
    } catch (const FalhaTitulo &f) {
        dlg::MessageBox(f.mensagem(), dlg::Icon::Stop);
        return;
    }
    m_modelo->remove(linha);
    recalculaTotais();
}

void TfrmControleBaixaGeral::keyPressEvent(QKeyEvent *e)
{
    // Esc would throw away what is typed or marked: the screen closes by Fechar only.
    if (e->key() == Qt::Key_Escape) {
        e->accept();
        return;
    }
    QDialog::keyPressEvent(e);
}
