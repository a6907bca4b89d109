/*
 * Lists the open titles of a period, keeps the running totals of the listing and of its marked
 * rows, and settles or sends titles to collection. The header's codes are checked when focus
 * leaves their boxes and again by "Exibir", which fills the grid model. From there the marked rows
 * go as one batch through "Gravar", or the current row goes alone through the pop-up menu. The
 * model holds the marks, and the two totals must follow each change to it. btbtnCancelarClick is
 * the common way back to an empty screen: at opening, after a search that finds nothing and after
 * a batch that settled something.
 */
#include "operations/untControleBaixaGeral.h"
#include "ui_untControleBaixaGeral.h"

#include "kernel/Locale.h"
#include "core/untDados.h"
#include "core/untPesquisaRapidaPadrao.h"
#include "operations/ModeloTitulos.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/widgets/EnterAsTabFilter.h"
#include "platform/widgets/FocoCampos.h"
#include "platform/widgets/TDateEdit.h"
#include "platform/widgets/TMoneyEdit.h"
#include "platform/widgets/TComboEdit.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QProgressDialog>

#include <tuple>

TfrmControleBaixaGeral *frmControleBaixaGeral = nullptr;

namespace {

const QString kCaption = QStringLiteral("NorvaskSoftware");

// The name that `sql` reads, in `campo`, for a code of the header; none when the code is not a
// whole number or nothing has it.
std::optional<QString> nomeDoCodigo(const QString &codigo, const QString &sql, const QString &campo)
{
    // A code such as "12A" fails the conversion and is refused here without reaching the database.
    // "012" and "12" give the same number and so the same row.
    bool ok = false;
    const int n = codigo.toInt(&ok);
    if (!ok)
        return std::nullopt;
    // ClienteAuxiliar is a dataset shared through Dados, so the name is copied out and the dataset
    // closed before returning. A row whose name is blank still counts as found: the result then
    // holds an empty text, which differs from having no result.
    Abre(Dados->ClienteAuxiliar, sql, {{QStringLiteral("P1"), n}});
    std::optional<QString> nome;
    if (!Dados->ClienteAuxiliar->isEmpty())
        nome = Dados->ClienteAuxiliar->field(campo).asString().trimmed();
    Dados->ClienteAuxiliar->close();
    return nome;
}

} // namespace

TfrmControleBaixaGeral::TfrmControleBaixaGeral(QWidget *owner)
    : TelaOperacao(owner), ui(std::make_unique<Ui::TfrmControleBaixaGeral>())
{
    ui->setupUi(this);
    // With these flags the window has a title but no close button, so the screen is left through
    // "Fechar", which stays disabled while a listing is open.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);

    // the branch may be typed, chosen or cleared (every branch of the bank), in upper case
    QLineEdit *agencia = ui->cmbbxNomeAgencia->lineEdit();
    // textEdited is raised by the user's typing and not by setText, so replacing the text here
    // does not call this handler again. setText moves the cursor to the end; putting it back lets
    // the user type in the middle of a name.
    connect(agencia, &QLineEdit::textEdited, this, [agencia](const QString &t) {
        const QString maiusculas = t.toUpper();
        if (maiusculas != t) {
            const int cursor = agencia->cursorPosition();
            agencia->setText(maiusculas);
            agencia->setCursorPosition(cursor);
        }
    });

    // Each entry gives the field, the heading and the width of a column. The order matters to this
    // class: column 0 carries the mark, and btbtnExibirClick puts the cursor on column 1, outside
    // it.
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
    ConfiguraGrade(ui->dbgrddados, m_modelo);

    m_menu = new QMenu(this);
    m_menu->setObjectName(QStringLiteral("pppmnOpcoes"));
    m_baixar = m_menu->addAction(QStringLiteral("Baixar documento"));
    m_baixar->setObjectName(QStringLiteral("Baixardocumento1"));
    m_menu->addSeparator();
    m_menu->addAction(QString());
    m_menu->addSeparator();
    m_cobranca = m_menu->addAction(QStringLiteral("Enviar para cobrança"));
    m_cobranca->setObjectName(QStringLiteral("Enviarparacobrana1"));

    connect(ui->btbtnExibir, &QPushButton::clicked, this, &TfrmControleBaixaGeral::btbtnExibirClick);
    connect(ui->btbtnGravar, &QPushButton::clicked, this, &TfrmControleBaixaGeral::btbtnGravarClick);
    connect(ui->btbtnCancelar, &QPushButton::clicked, this, &TfrmControleBaixaGeral::btbtnCancelarClick);
    connect(ui->btbtnFechar, &QPushButton::clicked, this, &TfrmControleBaixaGeral::btbtnFecharClick);
    connect(ui->dbgrddados, &QTableView::clicked, this, &TfrmControleBaixaGeral::dbgrddadosCellClick);
    connect(ui->cmbbxCodigoEmpresa, &TComboEdit::buttonClick, this, &TfrmControleBaixaGeral::cmbbxCodigoEmpresaButtonClick);
    connect(ui->cmbbxNumeroBanco, &TComboEdit::buttonClick, this, &TfrmControleBaixaGeral::cmbbxNumeroBancoButtonClick);
    connect(ui->edtPesquisa, &QLineEdit::textChanged, this, &TfrmControleBaixaGeral::edtPesquisaChange);
    connect(m_menu, &QMenu::aboutToShow, this, &TfrmControleBaixaGeral::pppmnOpcoesPopup);
    connect(m_baixar, &QAction::triggered, this, &TfrmControleBaixaGeral::Baixardocumento1Click);
    connect(m_cobranca, &QAction::triggered, this, &TfrmControleBaixaGeral::Enviarparacobrana1Click);
    // The pop-up's entries work on the current row, so a right click first makes the row under the
    // mouse current. A click below the last row keeps the current one.
    connect(ui->dbgrddados, &QWidget::customContextMenuRequested, this, [this](const QPoint &p) {
        const QModelIndex i = ui->dbgrddados->indexAt(p);
        if (i.isValid())
            ui->dbgrddados->setCurrentIndex(i);
        m_menu->popup(ui->dbgrddados->viewport()->mapToGlobal(p));
    });

    // The exit handlers run directly, without a wrapper. Their result is dropped here;
    // btbtnExibirClick is the caller that uses it.
    m_foco = new FocoCampos(this, [](const std::function<void()> &f) { f(); });
    m_foco->Saida(ui->cmbbxCodigoEmpresa, [this] { cmbbxCodigoEmpresaExit(); });
    m_foco->Saida(ui->cmbbxNumeroBanco, [this] { cmbbxNumeroBancoExit(); });
    EnterAsTabFilter::install(this);
    frmControleBaixaGeral = this;
}

TfrmControleBaixaGeral::~TfrmControleBaixaGeral()
{
    delete m_foco;   // the child controls go after this body; their focus changes must not reach it
    // The global pointer is cleared only if it still refers to this window, so that destroying an
    // older instance does not lose a newer one.
    if (frmControleBaixaGeral == this)
        frmControleBaixaGeral = nullptr;
}

void TfrmControleBaixaGeral::FormShow()
{
    btbtnCancelarClick();
}

// Brings the screen back to its state before a search. The deposit accounts are read again each
// time, and a failure to read them is reported without stopping the rest of the reset. The dates
// of the period are left as they are, ready for the next search.
void TfrmControleBaixaGeral::btbtnCancelarClick()
{
    try {
        CarregaContas(ui->cmbbxConta);
    } catch (const sql::Error &e) {
        dlg::MessageBox(e.text(), dlg::Icon::Stop);
    }
    m_modelo->limpa();
    ui->pnlDados->setEnabled(false);
    ui->btbtnGravar->setEnabled(false);
    ui->btbtnExibir->setEnabled(true);
    ui->btbtnFechar->setEnabled(true);
    m_totalGeral = m_totalBaixar = Currency();
    mostraTotais();
    // The signals of the two code boxes are held back while they are emptied, so nothing connected
    // to them reacts to a change the user did not make.
    const QSignalBlocker b1(ui->cmbbxCodigoEmpresa), b2(ui->cmbbxNumeroBanco);
    ui->cmbbxCodigoEmpresa->setText(QString());
    ui->edtNomeEmpresa->clear();
    ui->cmbbxNumeroBanco->setText(QString());
    ui->edtNomeBanco->clear();
    ui->cmbbxNomeAgencia->clear();
    // Forgetting the bank along with the branches makes the next bank typed load its list, even
    // when it is the same bank as before. The refused codes go too, or btbtnExibirClick could
    // silently turn down a code typed afresh.
    m_bancoAgencias.reset();
    m_empresaRecusada.clear();
    m_bancoRecusado.clear();
    ui->mskedtDataIni->setFocus();
}

// Used whenever rows enter, leave or are read again. A click on a mark adjusts the total by itself
// in dbgrddadosCellClick, so both paths must count the same field, VALOR_CHEQUE.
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
    ui->crrncedtTotalGeral->setValue(m_totalGeral.toDouble());
    ui->crrncedtTotalBaixar->setValue(m_totalBaixar.toDouble());
}

// Gives -1 for an empty listing, and the first row when there are rows but none is current.
// Callers must test for a negative value before using the result.
int TfrmControleBaixaGeral::linhaAtual() const
{
    const QModelIndex i = ui->dbgrddados->currentIndex();
    return i.isValid() ? i.row() : (m_modelo->vazio() ? -1 : 0);
}

// Returns whether the search may go on: an empty box is accepted and means no client filter, while
// an unknown code is reported, gets the focus back and returns false.
bool TfrmControleBaixaGeral::cmbbxCodigoEmpresaExit()
{
    const QString codigo = ui->cmbbxCodigoEmpresa->text().trimmed();
    m_empresaRecusada.clear();
    if (codigo.isEmpty()) {
        ui->edtNomeEmpresa->clear();
        return true;
    }
    // The join makes a client count as found only when its COD_TAXA exists in TAXAS; a client
    // without that match is reported as not found.
    const std::optional<QString> nome = nomeDoCodigo(
        codigo, QStringLiteral("Select C.NOM_CLI from CLIENTES C join TAXAS T on C.COD_TAXA = T.CODIGO where C.CODIGO = :P1"),
        QStringLiteral("NOM_CLI"));
    if (!nome) {
        // The refused code is stored before the message is shown. When the focus left the box
        // because "Exibir" was clicked, btbtnExibirClick then recognises the same text and does
        // not report it again.
        m_empresaRecusada = codigo;
        dlg::ShowMessage(QStringLiteral("Empresa não encontrada! Verifique."));
        ui->edtNomeEmpresa->clear();
        ui->cmbbxCodigoEmpresa->setFocus();
        return false;
    }
    ui->edtNomeEmpresa->setText(*nome);
    return true;
}

// Same contract as the client box, with the branch list tied to it: an empty or unknown bank also
// empties the branches and forgets which bank they belonged to, so no branch of an earlier bank
// stays in the filter.
bool TfrmControleBaixaGeral::cmbbxNumeroBancoExit()
{
    const QString numero = ui->cmbbxNumeroBanco->text().trimmed();
    m_bancoRecusado.clear();
    if (numero.isEmpty()) {
        ui->edtNomeBanco->clear();
        ui->cmbbxNomeAgencia->clear();
        m_bancoAgencias.reset();
        return true;
    }
    const std::optional<QString> nome =
        nomeDoCodigo(numero, QStringLiteral("Select NOM_BAN from BANCOS where NUM_BAN = :P1"), QStringLiteral("NOM_BAN"));
    if (!nome) {
        m_bancoRecusado = numero;
        dlg::ShowMessage(QStringLiteral("Banco não encontrado! Verifique."));
        ui->edtNomeBanco->clear();
        ui->cmbbxNomeAgencia->clear();
        m_bancoAgencias.reset();
        ui->cmbbxNumeroBanco->setFocus();
        return false;
    }
    ui->edtNomeBanco->setText(*nome);
    // the branch chosen (or cleared) for this bank stays; another bank brings its own branches
    if (m_bancoAgencias != numero.toInt())
        CarregaAgencias();
    return true;
}

// Fills the branch box for the bank typed and selects the first branch, which then narrows the
// search unless the user clears the box. A bank that is not a whole number leaves the list
// untouched.
void TfrmControleBaixaGeral::CarregaAgencias()
{
    bool ok = false;
    const int banco = ui->cmbbxNumeroBanco->text().trimmed().toInt(&ok);
    if (!ok)
        return;
    ui->cmbbxNomeAgencia->clear();
    Abre(Dados->ClienteAuxiliar, QStringLiteral("Select Num_Age, Nom_Age from AGENCIAS where Cod_Ban = :P1 order by Nom_Age"),
         {{QStringLiteral("P1"), banco}});
    // Each entry is the branch number, a hyphen and the name, as in "0123- CENTRO".
    // ExibeTitulosAbertos takes the number back from the text before the first hyphen, so the two
    // must change together.
    for (Dados->ClienteAuxiliar->first(); !Dados->ClienteAuxiliar->eof(); Dados->ClienteAuxiliar->next())
        ui->cmbbxNomeAgencia->addItem(Dados->ClienteAuxiliar->field(QStringLiteral("NUM_AGE")).asString().trimmed()
                                  + QStringLiteral("- ")
                                  + Dados->ClienteAuxiliar->field(QStringLiteral("NOM_AGE")).asString().trimmed());
    Dados->ClienteAuxiliar->close();
    // Recorded after the rows were read, so a read that fails does not mark this bank as loaded.
    m_bancoAgencias = banco;
    if (ui->cmbbxNomeAgencia->count() > 0)
        ui->cmbbxNomeAgencia->setCurrentIndex(0);
}

void TfrmControleBaixaGeral::cmbbxCodigoEmpresaButtonClick()
{
    const QString r = TfrmPesquisaRapidaPadrao::Pesquisa(
        this, QStringLiteral("Clientes"), QStringLiteral("CLIENTES"), QStringLiteral(" ORDER BY Nom_Cli "),
        QStringLiteral(" where CANCELADO <> 'S'"), QStringLiteral("Codigo,Nom_Cli,CgcCpf,Telefone1"),
        QStringLiteral("Codigo,Nom_Cli,CgcCpf,Telefone1"), QStringLiteral("Código, Nome do Cliente, CNPJ/CPF, Telefone"), 4,
        {Qt::AlignLeft, Qt::AlignLeft, Qt::AlignLeft, Qt::AlignLeft, Qt::AlignRight});
    // Only the code is filled in here. The focus goes to the box so that leaving it runs
    // cmbbxCodigoEmpresaExit, which checks the code and shows the name; the bank lookup relies on
    // its own exit handler in the same way, for the name and the branches.
    ui->cmbbxCodigoEmpresa->setText(r);
    ui->cmbbxCodigoEmpresa->setFocus();
}

void TfrmControleBaixaGeral::cmbbxNumeroBancoButtonClick()
{
    const QString r = TfrmPesquisaRapidaPadrao::Pesquisa(
        this, QStringLiteral("Banco"), QStringLiteral("BANCOS"), QStringLiteral(" ORDER BY Nom_Ban "), QStringLiteral(" "),
        QStringLiteral("Num_Ban, Nom_Ban"), QStringLiteral("Num_Ban, Nom_Ban"), QStringLiteral("Nº Banco,Nome do Banco"), 2,
        {Qt::AlignLeft, Qt::AlignLeft, Qt::AlignCenter, Qt::AlignRight, Qt::AlignRight});
    ui->cmbbxNumeroBanco->setText(r);
    ui->cmbbxNumeroBanco->setFocus();
}

// Builds the filter from the header and replaces the listing; returns whether it found anything.
// The codes are converted without a check, so cmbbxCodigoEmpresaExit and cmbbxNumeroBancoExit must
// have accepted them first, as btbtnExibirClick arranges.
bool TfrmControleBaixaGeral::ExibeTitulosAbertos()
{
    FiltroTitulos f;
    QString recusa;
    // Three outcomes are told apart: a period that was read goes on, an invalid one is explained
    // to the user, and any other ends the search without a message.
    const Periodo p = LePeriodo(ui->mskedtDataIni, ui->mskedtDataFim, f.Inicio, f.Fim, recusa);
    if (p == Periodo::Invalido)
        dlg::MessageBox(recusa, dlg::Icon::Stop);
    if (p != Periodo::Lido)
        return false;
    if (f.Inicio > f.Fim) {
        dlg::MessageBox(QStringLiteral("A data inicial é maior que a data final."), dlg::Icon::Warning);
        return false;
    }
    const QString cliente = ui->cmbbxCodigoEmpresa->text().trimmed();
    if (!cliente.isEmpty())
        f.Cliente = cliente.toInt();
    const QString banco = ui->cmbbxNumeroBanco->text().trimmed();
    if (!banco.isEmpty()) {
        f.Banco = banco.toInt();
        // the branch as the box shows it when "Exibir" is pressed; an empty box: every branch
        const QString entrada = ui->cmbbxNomeAgencia->currentText();
        const int h = entrada.indexOf(u'-');
        // "0123- CENTRO" has its hyphen at position 4, which gives "0123". A typed "0123" has no
        // hyphen and is used whole. The branch is considered only together with a bank.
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
         {std::tuple{ui->cmbbxCodigoEmpresa, &m_empresaRecusada, &TfrmControleBaixaGeral::cmbbxCodigoEmpresaExit},
          std::tuple{ui->cmbbxNumeroBanco, &m_bancoRecusado, &TfrmControleBaixaGeral::cmbbxNumeroBancoExit}}) {
        const QString texto = caixa->text().trimmed();
        // The stored refusal holds only for the same text: once the user corrects the code, the
        // comparison fails and the check runs again.
        if (!texto.isEmpty() && texto == *recusado) {
            caixa->setFocus();
            return;
        }
        if (!(this->*confere)())
            return;
    }
    m_totalGeral = m_totalBaixar = Currency();
    // The screen switches to its listing state before the query. If the query fails or finds
    // nothing, btbtnCancelarClick undoes all of this, including the disabled "Fechar".
    ui->btbtnGravar->setEnabled(true);
    ui->pnlDados->setEnabled(true);
    ui->btbtnFechar->setEnabled(false);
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
    ui->dbgrddados->setCurrentIndex(m_modelo->index(0, 1));
}

// Turns the mark of the clicked row and adjusts the total by that row alone. With 300.00 marked,
// unmarking a title of 100.00 adds -100.00 and leaves 200.00. Clicks in other columns change no
// mark.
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
    LocalizaNaGrade(ui->dbgrddados, m_modelo, ui->edtPesquisa->text(), 1);
}

void TfrmControleBaixaGeral::btbtnGravarClick()
{
    if (m_modelo->vazio())
        return;
    // The listing is cleared as soon as one title was settled, even if others failed; those were
    // named in a message and come back with a new search. When nothing was settled the listing and
    // its marks stay.
    if (BaixaTitulosMarcados())
        btbtnCancelarClick();
}

bool TfrmControleBaixaGeral::BaixaTitulosMarcados()
{
    // The batch works on a list taken before it starts, and with no marks it ends before touching
    // the database.
    const QList<Titulo> marcados = m_modelo->marcados();
    if (marcados.isEmpty())
        return false;
    ResultadoLote r;
    QProgressDialog progresso(QStringLiteral("Baixando os documentos..."), QString(), 0, int(marcados.size()), this);
    // A window-modal progress dialog lets events run each time its value is set. Blocking this
    // window keeps clicks from changing the listing in the middle of the batch. The empty button
    // text leaves the dialog without a cancel button, and it appears only for work estimated to
    // pass half a second.
    progresso.setWindowModality(Qt::WindowModal);
    progresso.setMinimumDuration(500);
    try {
        r = BaixaLote(Dados->Conexao, marcados, ContaSelecionada(ui->cmbbxConta), ui->mskedtDataFim->date(),
                      [&](int feitos) { progresso.setValue(feitos); });
        progresso.reset();
    } catch (const Falha &f) {
        // The progress dialog is put away before the message, so the two are not on screen
        // together.
        progresso.reset();
        dlg::MessageBox(QStringLiteral("Nenhum documento foi baixado:\n") + f.mensagem(), dlg::Icon::Stop);
        return false;
    }
    // The external cash is told after the batch has returned and only if it wrote cash rows. A
    // failure here is reported on its own and does not change the result, because the titles are
    // already settled.
    if (r.CaixaGravado) {
        try {
            Dados->ExportaCaixa(QStringLiteral("B"), QStringLiteral("0"), QStringLiteral("CH COMPENSADO"),
                                ui->mskedtDataFim->text(), r.Total.toDouble(), r.Total.toDouble());
        } catch (const sql::Error &e) {
            dlg::MessageBox(QStringLiteral("O caixa externo não recebeu os lançamentos da baixa:\n") + e.text(),
                            dlg::Icon::Stop);
        }
    }
    if (!r.Falhas.isEmpty())
        dlg::MessageBox(QStringLiteral("Os documentos abaixo não foram baixados:\n") + TextoFalhas(r.Falhas),
                        dlg::Icon::Warning);
    // One settled title is enough for true, which makes btbtnGravarClick clear the listing.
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
    umTitulo(QStringLiteral("Confirma a baixa deste documento?"), [this](const Titulo &t) {
        return BaixaTitulo(Dados->Conexao, t, ContaSelecionada(ui->cmbbxConta));
    });
}

void TfrmControleBaixaGeral::umTitulo(const QString &pergunta, const std::function<bool(const Titulo &)> &grava)
{
    const int linha = linhaAtual();
    if (linha < 0)
        return;
    if (dlg::Question(pergunta, dlg::Button::No, kCaption) != dlg::Button::Yes)
        return;
    // Three endings: true from `grava` removes the row, false means the stored title is no longer
    // the one shown and its row is read again, and a Falha leaves the row as it was. Both totals
    // are rebuilt whenever the row changed or left.
    try {
        if (!grava(m_modelo->titulo(linha))) {
            dlg::MessageBox(MsgDados::AlteradoOutroUsuario, dlg::Icon::Warning);
            atualizaLinha(linha);
            return;
        }
    } catch (const Falha &f) {
        dlg::MessageBox(f.mensagem(), dlg::Icon::Stop);
        return;
    }
    m_modelo->remove(linha);
    recalculaTotais();
}

void TfrmControleBaixaGeral::atualizaLinha(int linha)
{
    try {
        // The title is looked up by CONTROLE, not by its position. If it can no longer be read the
        // old row stays in the listing.
        if (const std::optional<Titulo> t = LeTitulo(Dados->Conexao, m_modelo->titulo(linha).CONTROLE))
            m_modelo->substitui(linha, *t);
    } catch (const sql::Error &e) {
        dlg::MessageBox(e.text(), dlg::Icon::Stop);
    }
    recalculaTotais();
}

void TfrmControleBaixaGeral::Enviarparacobrana1Click()
{
    umTitulo(QStringLiteral("Confirma o envio deste documento para cobrança?"),
             [](const Titulo &t) { return EnviaCobranca(Dados->Conexao, t); });
}
