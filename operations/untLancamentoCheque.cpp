/*
 * Binds one MOVIMENTO row to the entry form. Opening resolves the row by account and cheque number
 * or directly by ID, sets m_inclusao and loads the boxes through the base form's record handling.
 * Saving runs the box checks, the cash check, the account lookup and the duplicate check in that
 * order, and the form is accepted only when GravaNoCanal reports success. GravaRegistro copies the
 * boxes back into the row and posts it. The exit handlers give earlier warnings for the account
 * and D/C, but saving repeats both checks.
 */
#include "operations/untLancamentoCheque.h"

#include "ui_untLancamentoCheque.h"

#include "kernel/Currency.h"
#include "core/untDados.h"
#include "core/untPesquisaRapidaPadrao.h"
#include "operations/MovimentoBancario.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/sql/Channel.h"

#include <QPushButton>

TfrmLancamentoCheque *frmLancamentoCheque = nullptr;

namespace {

const QString kDadosIncorretos = QStringLiteral("Informe os dados corretamente! Tecle <ENTER>.");
const QString kContaNaoEncontrada = QStringLiteral("Conta não encontrada! Verifique.");
const QString kDcInvalido = QStringLiteral("No campo D/C informe D (débito) ou C (crédito). Tecle <ENTER>.");
const QString kGravar = QStringLiteral("&Gravar");

// Built as a constructor argument for the base class, so it must not depend on the form or its
// widgets. The P1 in SqlRegistro is filled with the movement's ID by ExibeRegistroId.
TfrmCadastroPadrao::Definicao definicao()
{
    TfrmCadastroPadrao::Definicao d;
    d.Caption = QStringLiteral("Controle de Lançamento");
    d.SqlVazio = QStringLiteral("select * from MOVIMENTO where NUM_CONTA is null");
    d.SqlRegistro = QStringLiteral("select * from MOVIMENTO where ID = :P1");
    d.FechaPrincipal = true;
    return d;
}

// The comparison is exact and upper case: "D" passes, while "d", "D " and an empty text fail, so
// callers trim first.
bool dcValido(const QString &dc) { return dc == QLatin1String("D") || dc == QLatin1String("C"); }

} // namespace

TfrmLancamentoCheque::TfrmLancamentoCheque(QWidget *parent)
    : TfrmCadastroPadrao(parent, definicao()), ui(new Ui::TfrmLancamentoCheque)
{
    ui->setupUi(this);
    Prepara();
    setWindowTitle(m_def.Caption);
    Pinta(ui->edtNomeBanco, CorInfo);
    connect(ui->cmbbxConta, &TComboEdit::buttonClick, this, &TfrmLancamentoCheque::cmbbxContaButtonClick);
    AoSair(ui->cmbbxConta, [this] { cmbbxContaExit(); });
    AoSair(ui->mskedtDC, [this] { mskedtDCExit(); });
}

TfrmLancamentoCheque::~TfrmLancamentoCheque()
{
    // Only the instance the global points to clears it, so destroying another copy of the form
    // leaves the global usable.
    if (frmLancamentoCheque == this)
        frmLancamentoCheque = nullptr;
}

bool TfrmLancamentoCheque::ExibeRegistro(const QString &Modo, const QString &Conta, const QString &Cheque)
{
    // An addition ignores Conta and Cheque; no existing row is looked up.
    if (Modo == QLatin1String("Incluir"))
        return ExibeRegistroId(Modo, 0);
    // When no movement matches, the ID becomes -1, so this case takes the same route through
    // AbreRegistro as a key whose row is gone.
    const std::optional<int> id = MovimentoDoCheque(Dados->Conexao, Conta.trimmed(), Cheque.trimmed());
    return ExibeRegistroId(Modo, id.value_or(-1));
}

bool TfrmLancamentoCheque::ExibeRegistroId(const QString &Modo, int Id)
{
    // Any mode but exactly "Incluir" counts as a change. btbtnIncluirClick relies on this flag for
    // the duplicate check and for the way GravaNoCanal saves, so it must be set at each opening.
    m_inclusao = Modo == QLatin1String("Incluir");
    const bool achou = AbreRegistro(Modo, {{QStringLiteral("P1"), Id}});
    // One button adds or changes; its caption stays "&Gravar" in every mode.
    btbtnIncluir()->setText(kGravar);
    // Caption and visibility are set after AbreRegistro so that they prevail over what it chose
    // for the mode, and they are set even when no row was found.
    btbtnIncluir()->show();
    return achou;
}

void TfrmLancamentoCheque::CarregaCampos()
{
    ui->cmbbxConta->setText(Texto(QStringLiteral("NUM_CONTA")));
    ui->dtedtDataEmissao->setDate(Campo(QStringLiteral("DATA_EMISSAO")).asDate());
    ui->dtedtDataCompensando->setDate(Campo(QStringLiteral("DATA_COMPENSADO")).asDate());
    ui->crrncedtValor->setValue(Campo(QStringLiteral("VALOR")).asCurrency().toDouble());
    ui->edtDescricao->setText(Texto(QStringLiteral("HISTORICO")));
    ui->mskedtDC->setText(Texto(QStringLiteral("DC")));
    ui->edtDocCliente->setText(Texto(QStringLiteral("NUM_DOC")));
    ui->edtNumeroCheque->setText(Texto(QStringLiteral("NUM_CHEQUE")));
    // The bank name is looked up from the account instead of being read from the movement. An
    // unknown account just leaves the box empty here, without the message that cmbbxContaExit
    // shows.
    ui->edtNomeBanco->setText(BancoDaConta(Dados->Conexao, ui->cmbbxConta->text()).value_or(QString()));
}

// The value must be above zero: 0.01 passes, 0 and -5 do not, because D/C and not the sign tells
// debit from credit. The first message covers three boxes, and the focus goes to the account
// whichever of them failed.
bool TfrmLancamentoCheque::CamposPreenchidos()
{
    if (ui->cmbbxConta->text().trimmed().isEmpty() || ui->edtNumeroCheque->text().trimmed().isEmpty() ||
        ui->crrncedtValor->value() <= 0) {
        dlg::ShowMessage(kDadosIncorretos);
        ui->cmbbxConta->setFocus(Qt::OtherFocusReason);
        return false;
    }
    if (!dcValido(ui->mskedtDC->text().trimmed())) {
        dlg::ShowMessage(kDcInvalido);
        ui->mskedtDC->setFocus(Qt::OtherFocusReason);
        return false;
    }
    return true;
}

void TfrmLancamentoCheque::btbtnIncluirClick()
{
    // The short circuit keeps ConfereCaixas from running while the boxes are still incomplete.
    if (!CamposPreenchidos() || !ConfereCaixas())
        return;
    sql::Database &db = Dados->Conexao;
    const QString conta = ui->cmbbxConta->text().trimmed();
    const QString cheque = ui->edtNumeroCheque->text().trimmed();
    // The account is looked up again so that saving does not depend on the exit handler having run
    // or on its result.
    const std::optional<QString> banco = BancoDaConta(db, conta);
    if (!banco) {
        dlg::ShowMessage(kContaNaoEncontrada);
        ui->cmbbxConta->setFocus(Qt::OtherFocusReason);
        return;
    }
    ui->edtNomeBanco->setText(*banco);
    // A movement typed by hand is unique per account and cheque number; one written for a
    // settled title is not, and keeps its link when it is changed here.
    const bool manual = m_inclusao || Campo(QStringLiteral("CONTROLE")).isNull();
    // A change passes its own ID so that the row does not count as its own duplicate: movement 12
    // can be saved again with its cheque number unchanged. An addition has no ID to exclude.
    const std::optional<int> proprio =
        m_inclusao ? std::nullopt : std::optional<int>(Campo(QStringLiteral("ID")).asInteger());
    if (manual && ChequeJaLancado(db, conta, cheque, proprio)) {
        dlg::Stop(MsgDados::JaExiste);
        ui->edtNumeroCheque->setFocus(Qt::OtherFocusReason);
        return;
    }
    // A failed save leaves the form open with the typed values still in the boxes.
    if (GravaNoCanal(m_inclusao))
        accept();
}

// Account, D/C and cheque number are stored trimmed, matching the values checked before saving,
// while the description and client document go in as typed. CONTROLE is not written, which is how
// a settled title's movement keeps its link.
bool TfrmLancamentoCheque::GravaRegistro()
{
    Grava(QStringLiteral("NUM_CONTA"), ui->cmbbxConta->text().trimmed());
    // An empty date box leaves the column as it was.
    if (!ui->dtedtDataEmissao->isEmpty())
        Grava(QStringLiteral("DATA_EMISSAO"), ui->dtedtDataEmissao->date());
    if (!ui->dtedtDataCompensando->isEmpty())
        Grava(QStringLiteral("DATA_COMPENSADO"), ui->dtedtDataCompensando->date());
    Grava(QStringLiteral("VALOR"), ToCurrency(ui->crrncedtValor->value()));
    Grava(QStringLiteral("HISTORICO"), ui->edtDescricao->text());
    Grava(QStringLiteral("DC"), ui->mskedtDC->text().trimmed());
    Grava(QStringLiteral("NUM_DOC"), ui->edtDocCliente->text());
    Grava(QStringLiteral("NUM_CHEQUE"), ui->edtNumeroCheque->text().trimmed());
    return PostaEAplica();
}

void TfrmLancamentoCheque::cmbbxContaButtonClick()
{
    const QString conta = TfrmPesquisaRapidaPadrao::Pesquisa(
        this, QStringLiteral("Conta Depósito"), QStringLiteral("CONTAS"), QStringLiteral(" ORDER BY TIT_CON "),
        QStringLiteral(" "), QStringLiteral("NUM_CON,TIT_CON,NUM_AGE,NUM_BAN"),
        QStringLiteral("NUM_CON,TIT_CON,NUM_AGE,NUM_BAN"),
        QStringLiteral("Nº Conta, Nome do Títular, Nº Agência, Nº Banco"), 4,
        {Qt::AlignLeft, Qt::AlignLeft, Qt::AlignLeft, Qt::AlignLeft, Qt::AlignRight});
    // An empty answer means nothing was chosen, so the typed account stays. The bank name is
    // refreshed later, when the focus leaves the box and cmbbxContaExit runs.
    if (!conta.isEmpty())
        ui->cmbbxConta->setText(conta);
    ui->cmbbxConta->setFocus(Qt::OtherFocusReason);
}

void TfrmLancamentoCheque::cmbbxContaExit()
{
    const QString conta = ui->cmbbxConta->text().trimmed();
    // An empty account may be left without a message; CamposPreenchidos refuses it when saving.
    if (conta.isEmpty())
        return;
    const std::optional<QString> banco = BancoDaConta(Dados->Conexao, conta);
    if (banco) {
        ui->edtNomeBanco->setText(*banco);
        return;
    }
    ui->edtNomeBanco->clear();
    dlg::ShowMessage(kContaNaoEncontrada);
    VoltaFoco(ui->cmbbxConta);
}

// Unlike the account, an empty D/C is not let through: it fails dcValido, so the message appears
// and the focus returns to the box.
void TfrmLancamentoCheque::mskedtDCExit()
{
    if (dcValido(ui->mskedtDC->text().trimmed()))
        return;
    dlg::ShowMessage(kDcInvalido);
    VoltaFoco(ui->mskedtDC);
}
