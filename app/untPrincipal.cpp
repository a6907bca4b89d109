/*
 * Runs the main window, from connecting to the database to closing the program. The constructor
 * builds menu and tool bar from properties stored on the actions, then connects. The first show
 * queues FormShow(), which plays the splash, brings the database up to date, asks for the login
 * and applies the user's rights. Menu items and most buttons end in AbreItem(), which opens a
 * screen by name or a search by its configuration. The m_encerrando flag tells closeEvent()
 * whether the user still has to confirm.
 */
#include "app/untPrincipal.h"
#include "ui_untPrincipal.h"

#include "app/Figuras.h"
#include "app/Programas.h"
#include "app/untSobre.h"
#include "app/untSplash.h"
#include "kernel/Clock.h"
#include "kernel/Locale.h"
#include "kernel/Paths.h"
#include "kernel/Sessao.h"
#include "core/Acessos.h"
#include "core/untAcesso.h"
#include "core/untBiblioteca.h"
#include "core/untDados.h"
#include "core/schema/TotaisCaixa.h"
#include "core/schema/AtualizaEsquema.h"
#include "core/schema/CriaBanco.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/os/Os.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPixmap>
#include <QProcess>
#include <QStatusBar>
#include <QThread>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

// Set by the constructor and cleared by the destructor. Code outside the window, such as the
// signal callback in ExecutaPrograma(), must test it for null.
TfrmPrincipal *frmPrincipal = nullptr;

namespace {

const QString MsgFalhaBanco = QStringLiteral(
    "ocorreu um erro na abertura do banco de dados, entre em contato com o programador. (00) 5550-0100");
const QString MsgSair = QStringLiteral("Deseja realmente sair do sistema?");
const QString MsgCalculadora = QStringLiteral("Calculadora não encontrada! Tecle <ENTER>.");
const QString MsgReorganizacaoOk = QStringLiteral("Reorganização dos dados realizada com sucesso! Tecle <ENTER>.");
const QString MsgReorganizacaoErro = QStringLiteral("Erro na execução. Verifique com o programador.");

// Tool-bar buttons that act as a menu item.
struct Ligacao { const char *botao; const char *item; };
// Both names are objectNames. MontaBarraBotoes() looks them up at run time and skips a pair if
// either is absent, so a renamed action leaves its button without effect and without any error.
const Ligacao Ligacoes[] = {
    {"tlbttnFactoring", "mnitmFactoring"},
    {"tlbttnFactoringExterno", "mnitmFactoringExterno"},
    {"tlbttnCalculaBordero", "mnitmCalculaBordero"},
    {"tlbttnFinanciamento", "mnitmFinanciamento"},
    {"tlbttnHistCheque", "mnitmHistoricoCheque"},
    {"tlbttnCliente", "mnitmClientesFactoring"},
    {"tlbttnCaixa", "mnitmControleCaixa"},
};

// Packs one search into a ConfigPesquisa. The literals carry accents, hence fromUtf8(). Widths
// fill Larguras from index 0 in column order, so give one for each of the numColunas columns;
// Larguras must have room for them all.
ConfigPesquisa Config(const char *titulo, const char *tabela, const char *lista, const char *condicao,
                      const char *ordem, const char *campos, const char *titulos, int numColunas,
                      const char *chaveTabela, std::initializer_list<int> larguras)
{
    ConfigPesquisa c;
    c.Titulo = QString::fromUtf8(titulo);
    c.Tabela = QString::fromUtf8(tabela);
    c.Lista = QString::fromUtf8(lista);
    c.Condicao = QString::fromUtf8(condicao);
    c.Ordem = QString::fromUtf8(ordem);
    c.Campos = QString::fromUtf8(campos);
    c.Titulos = QString::fromUtf8(titulos);
    c.NumColunas = numColunas;
    c.ChaveTabela = QString::fromUtf8(chaveTabela);
    int i = 0;
    for (int l : larguras)
        c.Larguras[i++] = l;
    return c;
}

// Waits `ms` while the window keeps painting; typing and clicks wait until the end.
void Pausa(int ms)
{
    // For zero or less it returns at once, without processing any events.
    if (ms <= 0)
        return;
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, int(ms - t.elapsed()));
        // processEvents() returns as soon as nothing is pending, so this sleep keeps the loop from
        // spinning. It lasts 10 ms at most, or just the rest: with 4 ms left it sleeps 4. The
        // qMax() matters because time may run out after the loop's test, and msleep() takes an
        // unsigned number that a negative value would turn into a huge wait.
        QThread::msleep(qMin<qint64>(10, qMax<qint64>(0, ms - t.elapsed())));
    }
}

} // namespace


// Gives the search that belongs to a menu item's "chave" property. In each entry the aliases in
// the select list are the names used in the field list, and fields, titles and widths follow the
// same order, so a new column has to be added to all of them and to the column count.
ConfigPesquisa TfrmPrincipal::ConfiguracaoPesquisa(int chave)
{
    switch (chave) {
    case 35:
        return Config("Agências", " AGENCIAS A,BANCOS B ",
                      "A.NUM_AGE as Agencia, A.NOM_AGE as Descricao, A.COD_BAN as CodBanco, B.NOM_BAN as NomeBanco",
                      " where A.COD_BAN = B.NUM_BAN ", " ORDER BY A.NOM_AGE ",
                      "Agencia, Descricao, CodBanco, NomeBanco", "Nº Agência, Nome, Nº Banco, Banco", 4,
                      "AGENCIAS", {100, 250, 100, 250});
    case 36:
        return Config("Atendente SPC", "ATENDENTES", "NUM_ATE as Codigo, Nom_Ate as Nome", " ",
                      " ORDER BY Nom_Ate ", "Codigo, Nome", "Código, Nome do Atendente", 2, "ATENDENTE",
                      {100, 500});
    case 37:
        return Config("Bancos", "BANCOS", "Num_Ban as Numero, Nom_Ban as Descricao", "", " ORDER BY Nom_Ban ",
                      "Numero, Descricao", "Nº Banco, Nome do Banco", 2, "BANCOS", {100, 500});
    case 38:
        return Config("Contas Depósito", "CONTAS",
                      "NUM_CON as Conta, TIT_CON as Descricao, NUM_AGE as Agencia, NUM_BAN as Banco", "",
                      " ORDER BY TIT_CON ", "Conta, Descricao, Agencia, Banco",
                      "Nº Conta, Titulo, Nº Agência, Nº Banco", 4, "CONTAS", {100, 300, 100, 100});
    case 39:
        // The table aliases C and CL are used by the select list, the condition and the order
        // alike. The condition joins each document to its client, so a row without a matching
        // client is not listed.
        return Config("Documentos Bloqueados", " CPFBLOQUEADOS C, CLIENTES CL ",
                      "C.CPF_BLOQ as Documento, C.NOM_BLOQ as Nome, C.DAT_BLOQ as Data, CL.NOM_CLI as Cliente",
                      " where C.COD_CLIENTE = CL.CODIGO ", " ORDER BY C.NOM_BLOQ ",
                      "Documento, Nome, Data, Cliente", "Código, Nome do Cliente, Data Bloqueio, Nome da Empresa",
                      4, "CPFBLOQUEADOS", {100, 250, 90, 250});
    case 40:
        return Config("Documentos com Endereço", " CPFENDERECOS ",
                      "CPF_END as Documento,NOM_CLI_END as Nome,RUA_CLI_END as Endereco,BAI_CLI_END as Bairro",
                      " ", " ORDER BY NOM_CLI_END ", "Documento,Nome,Endereco,Bairro",
                      "Documento, Nome do Cliente, Lograduro, Bairro", 4, "CPFENDERECOS", {100, 250, 200, 200});
    case 41:
        return Config("Documentos Inaceitáveis", " DOCRECUSADOS ",
                      "CPFCGC_REC as Documento,NOM_REC as Nome,DATA_REC as Data", " ", " ORDER BY NOM_REC ",
                      "Documento,Nome,Data", "Documento, Nome do Cliente, Desde...", 3, "DOCRECUSADOS",
                      {100, 350, 120});
    case 42:
        return Config("Histórico de Devoluções", " HISTDEVOLUCOES ",
                      "CPFCGC_HIST as Documento,NOM_CLI_HIST as Nome,DAT_HIST as Data", " ",
                      " ORDER BY NOM_CLI_HIST ", "Documento,Nome,Data", "Documento, Nome do Cliente, Desde...", 3,
                      "HISTDEVOLUCOES", {100, 400, 120});
    case 44:
        // Cancelado is selected as a fifth column but is left out of the fields, titles and
        // widths, and the count stays at 4.
        return Config("Clientes", "CLIENTES",
                      "Codigo, Nom_Cli as Nome, CgcCpf as Documento, Telefone1 as Telefone, Cancelado", "",
                      " ORDER BY Nom_Cli ", "Codigo, Nome, Documento, Telefone",
                      "Código, Nome do Cliente, CNPJ / CPF, Telefone", 4, "CLIENTES", {80, 400, 140, 100});
    case 45:
        return Config("Sócios", " SOCIOS S, CLIENTES C ",
                      "S.Cod_Socio as Codigo,S.Nome_Socio as Nome, S.Cpf_Socio as Documento, C.Nom_Cli as Cliente",
                      " where S.Cod_Cliente = C.Codigo ", " ORDER BY S.Nome_Socio ",
                      "Codigo, Nome, Documento, Cliente", "Código, Nome do Sócio, CPF, Nome da Empresa", 4,
                      "SOCIOS", {100, 250, 120, 250});
    case 46:
        return Config("Funcionarios", " FUNCIONARIOS F, CLIENTES C ",
                      "COD_FUN as Codigo, NOME_FUN as Nome, CPF_FUN as Documento, NOM_CLI as Cliente",
                      " where F.Cod_Cliente = C.Codigo ", " ORDER BY NOME_FUN ", "Codigo, Nome, Documento, Cliente",
                      "Código, Nome do Funcionário, CPF, Nome da Empresa", 4, "FUNCIONARIOS", {100, 250, 120, 250});
    case 47:
        return Config("Taxas", "TAXAS", "Codigo, Valor", "", " ORDER BY Codigo ", "Codigo, Valor",
                      "Código, Valor das Taxas", 2, "TAXAS", {100, 250});
    case 48:
        return Config("Feriados", "FERIADOS", "Data, Des_Fer as Descricao", "", " ORDER BY Des_Fer ",
                      "Data, Descricao", "Data, Descrição", 2, "FERIADOS", {80, 500});
    case 49:
        return Config("Motivo das Dívidas", "MOTIVODIVIDAS", "Cod_Mot as Codigo, Des_Mot as Descricao", "",
                      " ORDER BY Des_Mot ", "Codigo, Descricao", "Código, Descrição", 2, "MOTIVODIVIDAS",
                      {100, 500});
    case 50:
        return Config("Vendedores", "VENDEDORES", "Cod_Ven as Codigo, Nom_Ven as Nome", "", " ORDER BY Nom_Ven ",
                      "Codigo, Nome", "Código, Nome do Vendedor", 2, "VENDEDORES", {80, 500});
    default:
        // A key without an entry, such as 43, gets an empty configuration. MontaMenu() would still
        // store it as a valid value, so a new search item needs its case here.
        return ConfigPesquisa();
    }
}

// Takes the file's last modification date as the release date. A file that does not exist gives an
// empty string, and the window title then ends after "Release: ".
QString TfrmPrincipal::DataRelease(const QString &executavel)
{
    const QFileInfo fi(executavel);
    if (!fi.exists())
        return QString();
    return Locale::DateToStr(fi.lastModified().date());
}

// The order matters: setupUi() creates the widgets and actions that everything after it uses, and
// the connection comes last because it may fail. A failure does not throw; it leaves Conectado()
// false, and ExecutaPrograma() then never shows the window.
TfrmPrincipal::TfrmPrincipal(QWidget *parent)
    : QMainWindow(parent)
    , ui(new Ui::TfrmPrincipal)
{
    ui->setupUi(this);
    // Set before the connection attempt, so that a termination signal handled during its dialogs
    // already finds the window.
    frmPrincipal = this;

    m_painelDica = new QLabel(this);
    m_painelDica->setObjectName(QStringLiteral("pnlDica"));
    m_painelDica->setFixedWidth(650);
    m_painelRelogio = new QLabel(this);
    m_painelRelogio->setObjectName(QStringLiteral("pnlRelogio"));
    m_painelRelogio->setAlignment(Qt::AlignCenter);
    // 100 wide, or as wide as the date and time need in the font of the workstation.
    m_painelRelogio->setFixedWidth(qMax(100, m_painelRelogio->fontMetrics().horizontalAdvance(
                                                   QStringLiteral("00/00/0000 - 00:00:00")) + 12));
    ui->ststbrBarraStatus->addWidget(m_painelDica);
    ui->ststbrBarraStatus->addWidget(m_painelRelogio);

    // Works on a copy of the panel's palette, so that its other colours stay as they were.
    QPalette branco = ui->pnlPrincipal->palette();
    branco.setColor(QPalette::Window, Qt::white);
    ui->pnlPrincipal->setPalette(branco);

    MontaMenu();
    MontaBarraBotoes();

    m_relogio = new QTimer(this);
    m_relogio->setObjectName(QStringLiteral("tmrRelogio"));
    m_relogio->setInterval(1000);
    connect(m_relogio, &QTimer::timeout, this, &TfrmPrincipal::tmrRelogioTimer);
    // The clock label stays empty until the first tick, a second later.
    m_relogio->start();

    // Creation: the font, the connection attempt counter, the locale, the database.
    AjustaFonte(this);
    Sessao().TentativaConexao = 1;
    Locale::apply();
    ConectaBanco();
}

TfrmPrincipal::~TfrmPrincipal()
{
    // The splash is still here when FormShow() never ran, for example after a failed connection.
    // Otherwise the pointer is already null and the delete does nothing.
    delete m_splash;
    if (frmPrincipal == this)
        frmPrincipal = nullptr;
    // Frees only the structure of pointers; the widgets themselves are children of the window and
    // go with it.
    delete ui;
}

void TfrmPrincipal::ConectaBanco()
{
    // The leading :: selects the free function; without it the method would call itself.
    m_conectado = ::ConectaBanco();
    if (m_conectado)
        return;
    // After its third failed attempt ConectaBanco has shown its own final message.
    if (!EncerramentoSolicitado())
        dlg::ShowMessage(MsgFalhaBanco);
}

// Turns the properties set on the actions into behaviour: "chave" is the item's number, also
// copied to its data, and "tela" names the screen to open. When "tela" is "pesquisa", the matching
// search configuration is stored on the action for AbreItem(). Actions without "tela" get no
// connection from the loop and must be connected by hand, as the three at the end are.
void TfrmPrincipal::MontaMenu()
{
    for (QAction *a : findChildren<QAction *>()) {
        const QVariant chave = a->property("chave");
        if (chave.isValid())
            a->setData(chave.toInt());
        if (a->property("tela").toString() == QLatin1String("pesquisa"))
            a->setProperty("pesquisa", QVariant::fromValue(ConfiguracaoPesquisa(chave.toInt())));
        if (a->property("tela").isValid())
            connect(a, &QAction::triggered, this, [this, a] { AbreItem(a); });
    }
    // A menu header's action takes the menu's name, so that the tree can be walked by name.
    for (QMenu *m : ui->mnMenu->findChildren<QMenu *>())
        m->menuAction()->setObjectName(m->objectName());
    // The separator after "Gerar Arquivo Serasa" is never shown.
    const QList<QAction *> operacoes = ui->mnitmOperacoes->actions();
    const int serasa = operacoes.indexOf(ui->mnitmGerarArquivoSerasa);
    // Nothing is hidden if the item is absent (index -1), is the last one, or is followed by
    // something other than a separator.
    if (serasa >= 0 && serasa + 1 < operacoes.size() && operacoes.at(serasa + 1)->isSeparator())
        operacoes.at(serasa + 1)->setVisible(false);

    connect(ui->mnitmReorganizarDados, &QAction::triggered, this, &TfrmPrincipal::mnitmReorganizarDadosClick);
    connect(ui->mnitmSobre, &QAction::triggered, this, &TfrmPrincipal::mnitmSobreClick);
    connect(ui->mnitmHelp, &QAction::triggered, this, &TfrmPrincipal::mnitmHelpClick);
}

void TfrmPrincipal::MontaBarraBotoes()
{
    QToolBar *barra = ui->tlbrBotoes;
    barra->setStyleSheet(QStringLiteral("QToolBar { background: transparent; border: none; }"));
    QFont fonte(QStringLiteral("Arial"));
    fonte.setBold(true);
    for (QAction *a : barra->actions()) {
        if (a->isSeparator())
            continue;
        a->setIcon(Figuras::IconeBotao(a->objectName()));
        if (QWidget *w = barra->widgetForAction(a)) {
            // The button gets the same name as its action. Acao() still finds the right object
            // because it searches for QAction only.
            w->setObjectName(a->objectName());
            w->setFixedSize(87, 53);
            w->setFont(fonte);
        }
    }
    for (const Ligacao &l : Ligacoes) {
        QAction *botao = Acao(QLatin1String(l.botao));
        QAction *item = Acao(QLatin1String(l.item));
        // Calls AbreItem() directly instead of triggering the menu item, so a disabled item does
        // not stop its button. Rights must therefore reach the button as well, and AplicaAcessos()
        // passes on both the menu and the bar.
        if (botao && item)
            connect(botao, &QAction::triggered, this, [this, item] { AbreItem(item); });
    }
    connect(ui->tlbttnCalculadora, &QAction::triggered, this, &TfrmPrincipal::tlbttnCalculadoraClick);
    connect(ui->tlbttnSair, &QAction::triggered, this, &TfrmPrincipal::tlbttnSairClick);
    connect(ui->tlbttnAlteraUsuario, &QAction::triggered, this, &TfrmPrincipal::tlbttnAlteraUsuarioClick);
}

QMenuBar *TfrmPrincipal::mnMenu() const { return ui->mnMenu; }
QToolBar *TfrmPrincipal::tlbrBotoes() const { return ui->tlbrBotoes; }

// Returns null when no action has that name.
QAction *TfrmPrincipal::Acao(const QString &objectName) const
{
    return findChild<QAction *>(objectName);
}

QAction *TfrmPrincipal::AcaoPorChave(int chave) const
{
    for (QAction *a : findChildren<QAction *>()) {
        const QVariant c = a->property("chave");
        // The validity test keeps actions without a key from matching 0, which is what toInt()
        // gives for an invalid value. If two actions share a key, the first one found is returned.
        if (c.isValid() && c.toInt() == chave)
            return a;
    }
    return nullptr;
}

// The window owns the splash from here on. Passing null removes it from the screen; passing the
// one already held changes nothing.
void TfrmPrincipal::setSplash(TfrmSplash *splash)
{
    if (m_splash != splash)
        delete m_splash;
    m_splash = splash;
}

void TfrmPrincipal::AbreItem(QAction *item)
{
    // Must be tested first: a search item also has a "tela", but its value "pesquisa" is only a
    // marker for MontaMenu().
    const QVariant pesquisa = item->property("pesquisa");
    if (pesquisa.isValid())
        Telas::AbrePesquisaPadrao(pesquisa.value<ConfigPesquisa>(), this);
    else
        Telas::Abre(item->property("tela").toString(), this);
}

bool TfrmPrincipal::event(QEvent *e)
{
    // Qt sends this event when the mouse moves over a menu item or button, with an empty tip to
    // clear it. Left to QMainWindow, the tip would become a temporary status bar message and cover
    // the two labels, the clock included. Returning true ends the handling here.
    if (e->type() == QEvent::StatusTip) {
        m_painelDica->setText(static_cast<QStatusTipEvent *>(e)->tip());
        return true;
    }
    return QMainWindow::event(e);
}

void TfrmPrincipal::showEvent(QShowEvent *e)
{
    QMainWindow::showEvent(e);
    // A window gets a show event each time it reappears, but the start-up sequence must run only
    // once.
    if (m_mostrado)
        return;
    m_mostrado = true;
    // The login runs once the window is on the screen.
    QMetaObject::invokeMethod(this, &TfrmPrincipal::FormShow, Qt::QueuedConnection);
}

// The start-up steps, in an order that has to be kept: the database is brought up to date before
// anyone logs in, and rights are applied only after a successful login, since they depend on the
// user. The splash stays up until the end unless an error message has to be shown earlier.
void TfrmPrincipal::FormShow()
{
    if (m_splash) {
        for (int i = 1; i <= 19; ++i) {
            m_splash->Avanca(i);
            Pausa(PausaSplash);
        }
    }
    Sessao().Autorizado = false;
    CarregaFiguras();
    // Adds to the caption the window already has, so a second run would append the version twice.
    setWindowTitle(windowTitle() + QStringLiteral(" - Versão: 2.0 - Release: ")
                   + DataRelease(Paths::executable()));
    ExecutaExtensoes();
    // ExecutaExtensoes() has already removed the splash and shown the reason.
    if (m_esquemaRecusado) {
        Encerra();
        return;
    }
    try {
        // When this login is cancelled, Login() has already called Encerra(), so there is nothing
        // more to do than remove the splash.
        if (Login(true))
            AplicaAcessos();
    } catch (...) {
        // Without this the splash would stay on the screen after a failed login. The exception
        // goes on to TAplicacao::notify(), which shows its text.
        setSplash(nullptr);
        throw;
    }
    setSplash(nullptr);
}

void TfrmPrincipal::CarregaFiguras()
{
    // Both pictures are optional: a missing or unreadable file leaves the plain background.
    const QPixmap fundo(Paths::currentFile(QStringLiteral("FundoBotao.BMP")));
    if (!fundo.isNull()) {
        QPalette p = ui->clbBotoes->palette();
        p.setBrush(QPalette::Window, QBrush(fundo));
        ui->clbBotoes->setPalette(p);
        // A child widget paints its palette's background only when this is on.
        ui->clbBotoes->setAutoFillBackground(true);
    }
    const QPixmap logo(Paths::currentFile(QStringLiteral("LogoMarca.bmp")));
    if (!logo.isNull())
        ui->mgPapelParede->setPixmap(logo);
}

// Runs three steps of falling importance. If the schema update fails, the program ends; if the
// cash totals fail, the user gets a message and goes on; if the grants fail, nothing is said. The
// grants come last so that they cover whatever the first two have added. Without an open
// connection nothing is done.
void TfrmPrincipal::ExecutaExtensoes()
{
    if (!Dados || !Dados->Conexao.isOpen())
        return;
    // a database of the program this one replaces gets what this one added; when that cannot be
    // done the program cannot work on it and ends
    try {
        AtualizaEsquema(Dados->Conexao);
    } catch (const FalhaAtualizacaoEsquema &e) {
        setSplash(nullptr);
        dlg::MessageBox(e.mensagem(), dlg::Icon::Stop);
        // Only records the refusal; FormShow() reads the flag and ends the program.
        m_esquemaRecusado = true;
    } catch (const sql::Error &e) {
        setSplash(nullptr);
        dlg::MessageBox(MsgEsquema::Falhou + e.text(), dlg::Icon::Stop);
        m_esquemaRecusado = true;
    }
    if (m_esquemaRecusado)
        return;
    // The cash book's totals, which a database of an earlier version does not have yet.
    try {
        InstalaTotaisCaixa(Dados->Conexao);
    } catch (const sql::Error &e) {
        dlg::Stop(QStringLiteral("Não foi possível atualizar o banco de dados (totais do caixa):\n%1").arg(e.text()));
    }
    // The program's role gets its rights on what the database gained since it was made. Only
    // SYSDBA and the file's owner may grant: for another account this waits for their start.
    if (Dados->Conexao.isOpen()) {
        try {
            ConcedePapelPrograma(Dados->Conexao);
        } catch (const sql::Error &) {
        }
    }
}

// The inicio flag decides what a cancelled login means: at start-up the program ends, while on a
// change of user the session simply goes on.
bool TfrmPrincipal::Login(bool inicio)
{
    const bool entrou = ExecutaLogin(this, inicio);
    if (!entrou && inicio)
        Encerra();   // a cancelled start-up login ends the program
    return entrou;
}

void TfrmPrincipal::AplicaAcessos()
{
    ::AplicaAcessos(ui->mnMenu, ui->tlbrBotoes, Sessao().UsuarioCodigo);
}

void TfrmPrincipal::Encerra()
{
    // Has to be set before close(), because closeEvent() runs inside that call and would otherwise
    // ask for confirmation. The termination signals also come through here, where no question may
    // appear.
    m_encerrando = true;
    close();
    QCoreApplication::quit();
}

void TfrmPrincipal::tmrRelogioTimer()
{
    // The constructor measured the label for text of this shape; a longer format needs a wider
    // label.
    m_painelRelogio->setText(Locale::DateToStr(Clock::today()) + QStringLiteral(" - ")
                             + Locale::TimeToStr(Clock::time()));
}

void TfrmPrincipal::tlbttnCalculadoraClick()
{
    const LinhaComando c = Programas::Calculadora();
    if (!os::StartProgram(c.programa, c.argumentos))
        dlg::ShowMessage(MsgCalculadora);
}

void TfrmPrincipal::tlbttnSairClick()
{
    // Only asks to close; the confirmation and the actual exit are in closeEvent().
    close();
}

void TfrmPrincipal::tlbttnAlteraUsuarioClick()
{
    // A cancelled switch keeps the previous user, whose rights are applied again.
    Login(false);
    AplicaAcessos();
}

void TfrmPrincipal::mnitmHelpClick()
{
    // A missing help program is ignored.
    const LinhaComando c = Programas::Ajuda();
    os::StartProgram(c.programa, c.argumentos);
}

void TfrmPrincipal::mnitmReorganizarDadosClick()
{
    // The success message comes only once the reorganisation has ended well.
    const LinhaComando c = Programas::Reorganizar();
    QProcess proc;
    // Sends the child's output to the program's own standard output and error instead of
    // collecting it in memory.
    proc.setProcessChannelMode(QProcess::ForwardedChannels);
    proc.start(c.programa, c.argumentos);
    // Fails, for instance, when the program does not exist; in that case there is no exit code to
    // look at.
    if (!proc.waitForStarted()) {
        dlg::ShowMessage(MsgReorganizacaoErro);
        return;
    }
    // The window keeps painting while the reorganisation runs; typing and clicks wait.
    setCursor(Qt::WaitCursor);
    // Waits in slices of 50 ms and repaints between them. waitForFinished() returns false both on
    // a timeout and when the process has already ended, so the state test is needed to leave the
    // loop in the second case.
    while (!proc.waitForFinished(50) && proc.state() != QProcess::NotRunning)
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    unsetCursor();
    // The exit code means something only after a normal exit, so a crash is ruled out first. Any
    // code other than 0 counts as a failure.
    if (proc.exitStatus() == QProcess::NormalExit && proc.exitCode() == 0)
        dlg::ShowMessage(MsgReorganizacaoOk);
    else
        dlg::ShowMessage(MsgReorganizacaoErro);
}

void TfrmPrincipal::mnitmSobreClick()
{
    ExecutaModal<TfrmSobre>(this);
}

void TfrmPrincipal::closeEvent(QCloseEvent *e)
{
    // Encerra() or an earlier Yes has already decided, so the window closes without a question.
    if (m_encerrando) {
        e->accept();
        return;
    }
    if (dlg::Question(MsgSair, dlg::Button::No) == dlg::Button::Yes) {
        // Set before quit(), so that a further close event during the shutdown does not ask again.
        m_encerrando = true;
        e->accept();
        QCoreApplication::quit();
    } else {
        // Any answer other than Yes leaves the window open and the program running.
        e->ignore();
    }
}
