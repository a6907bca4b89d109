/*
 * Edits one client over several pages. PreparaModo fills the seller, rate and attendant lists,
 * which must be there before CarregaCampos selects the stored entries. ExibeRegistro starts a
 * blinking warning when the SPC consultation has expired, and done stops it. GravaRegistro writes
 * the fields, posts them, picks up a new client's code and then offers the contract through the
 * callback given to InstalaContrato. The lists and the expiry test use Dados->ClienteAuxiliar one
 * after another.
 */
#include "registers/untCadastroCliente.h"
#include "platform/widgets/Telefone.h"

#include "ui_untCadastroCliente.h"

#include "platform/widgets/EnterAsTabFilter.h"

#include "kernel/Clock.h"
#include "kernel/Currency.h"
#include "kernel/Locale.h"
#include "core/untBiblioteca.h"
#include "core/untDados.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/sql/Channel.h"
#include "registers/AtendentesSpc.h"

#include <QTimer>

TfrmCadastroCliente *frmCadastroCliente = nullptr;

const QString TfrmCadastroCliente::MsgImprimeContrato = QStringLiteral("Deseja imprimir o contrato para este cliente?");
const QString TfrmCadastroCliente::MsgCpfInvalido = QStringLiteral("Cpf inválido, verifique! Tecle <ENTER>.");
const QString TfrmCadastroCliente::MsgCnpjInvalido = QStringLiteral("Cnpj inválido, verifique! Tecle <ENTER>.");

namespace {
// Keeps the callback in a local static, which is built on first use, so InstalaContrato works at
// any point of start-up. It is empty until then and shared by every instance of the form.
TfrmCadastroCliente::ImprimeContrato &contrato()
{
    static TfrmCadastroCliente::ImprimeContrato f;
    return f;
}

TfrmCadastroPadrao::Definicao definicao()
{
    TfrmCadastroPadrao::Definicao d;
    d.Caption = QStringLiteral("Cadastro de Clientes");
    d.SqlVazio = QStringLiteral("select * from CLIENTES where Codigo is null");
    d.SqlRegistro = QStringLiteral("select * from CLIENTES where CODIGO = :P1");
    d.SemBordas = true;
    return d;
}

// SPC codes: the first letter of the word; an empty or unknown code shows the empty entry.
int indiceCodigo(QComboBox *c, const QString &codigo)
{
    const QString k = codigo.trimmed();
    if (k.isEmpty())
        return 0;
    // The search starts at 1 to pass over the empty entry. It respects case and the first match
    // wins, so two words with the same first letter could not be told apart.
    for (int i = 1; i < c->count(); ++i)
        if (c->itemText(i).startsWith(k))
            return i;
    return 0;
}

// The dots and the hyphen are escaped literals around eleven digits: 11122233344 shows as
// 111.222.333-44.
const QString MascaraCpf = QStringLiteral("999\\.999\\.999\\-99;0;");
} // namespace

void TfrmCadastroCliente::InstalaContrato(ImprimeContrato f)
{
    // A later call replaces the callback, and an empty function turns the contract question off.
    contrato() = std::move(f);
}

TfrmCadastroCliente::TfrmCadastroCliente(QWidget *parent)
    : TfrmCadastroPadrao(parent, definicao()), ui(new Ui::TfrmCadastroCliente), m_timer(new QTimer(this))
{
    ui->setupUi(this);
    // Telephones of 10 or 11 digits, in their usual form.
    for (QLineEdit *t : {ui->mskedtTelefone1, ui->mskedtTelefone2, ui->mskedtFax, ui->mskedtTelAvalista1, ui->mskedtTelAvalista2})
        CaixaTelefone(t);
    Prepara();
    m_timer->setObjectName(QStringLiteral("Timer1"));
    m_timer->setInterval(500);
    connect(m_timer, &QTimer::timeout, this, &TfrmCadastroCliente::Timer1Timer);

    for (QWidget *w : {static_cast<QWidget *>(ui->crrncedtDisponivel), static_cast<QWidget *>(ui->crrncedtSaldoDevedor)})
        Pinta(w, CorInfo);
    Maiusculas(ui->cmbbxEstado);
    // textEdited comes from the user's typing and not from setText, so the rewrite below does not
    // call this handler again. setText moves the cursor to the end, which is why its position is
    // saved and put back; otherwise a capital typed in the middle would throw the user to the end.
    connect(ui->edtEmail, &QLineEdit::textEdited, ui->edtEmail, [this](const QString &t) {
        const QString m = t.toLower();
        if (m != t) {
            const int pos = ui->edtEmail->cursorPosition();
            ui->edtEmail->setText(m);
            ui->edtEmail->setCursorPosition(pos);
        }
    });
    // These are the five boxes about which GravaRegistro asks Alterado; another coded box that
    // relies on Alterado belongs in this list.
    for (QComboBox *c : {ui->cmbbxVendedor, ui->cmbbxTaxa, ui->cmbbxAtentendeSpc, ui->cmbbxTipoConsulta,
                         ui->cmbbxSituacaoSpc})
        Vigia(c);

    // The document is typed freely; the mask of what was accepted shows it when the field is left.
    AoEntrar(ui->mskedtCnpjCpf, [this] {
        ui->stsbrAjuda->showMessage(ui->mskedtCnpjCpf->statusTip());
        // The text is read while the mask is still on and set again once it is gone, so the user
        // edits 11122233344 and not 111.222.333-44. mskedtCnpjCpfExit puts a mask back.
        if (!ui->mskedtCnpjCpf->editMask().isEmpty()) {
            const QString digitos = AllTrim(ui->mskedtCnpjCpf->text());
            ui->mskedtCnpjCpf->setEditMask(QString());
            ui->mskedtCnpjCpf->setText(digitos);
        }
    });
    AoSair(ui->mskedtCnpjCpf, [this] { mskedtCnpjCpfExit(); });
    // `d` is captured by value, since the loop variable no longer exists when a field is left.
    for (QWidget *d : {ui->mskedtDataInauguracao, ui->mskedtDataCadastro, ui->mskedtDataVisita, ui->mskedtDataSpc})
        AoSair(d, [this, d] { ConfereData(d); });
    AoTeclarEnter(ui->edtEmail, [this] { edtEmailKeyDown(); });
    // Enter goes through every page in turn, the credit limits of Informações included.
    EnterAsTabFilter::walkPages(ui->pgcntrlDados);
    MostraDicas(ui->stsbrAjuda);
}

TfrmCadastroCliente::~TfrmCadastroCliente()
{
    if (frmCadastroCliente == this)
        frmCadastroCliente = nullptr;
}

void TfrmCadastroCliente::showEvent(QShowEvent *e)
{
    // Without this the form would reappear on the page last used, for instance tbshtDetalhes after
    // edtEmailKeyDown.
    ui->pgcntrlDados->setCurrentWidget(ui->tbshtEndereco);
    TfrmCadastroPadrao::showEvent(e);
}

void TfrmCadastroCliente::done(int r)
{
    // In QDialog both accept() and reject() pass through done(), so this one place stops the
    // blinking for either way out.
    m_timer->stop();
    TfrmCadastroPadrao::done(r);
}

void TfrmCadastroCliente::PreparaModo()
{
    // The label may still be showing from an earlier record; from here on only Timer1Timer makes
    // it visible.
    ui->lblAviso->hide();
    // One channel serves the three lists in turn. Each Abre replaces the rows before it, so a list
    // has to be read to its end before the next query.
    sql::Channel *aux = Dados->ClienteAuxiliar;

    ui->cmbbxVendedor->clear();
    Abre(aux, QStringLiteral("Select COD_VEN, NOM_VEN from VENDEDORES order by NOM_VEN"));
    for (aux->first(); !aux->eof(); aux->next())
        ui->cmbbxVendedor->addItem(aux->field(QStringLiteral("NOM_VEN")).asString(),
                                   aux->field(QStringLiteral("COD_VEN")).value());
    // For a new client the first seller is a real default: GravaRegistro stores it unless the user
    // picks another. CarregaCampos replaces it with the stored seller, or with no entry.
    ui->cmbbxVendedor->setCurrentIndex(ui->cmbbxVendedor->count() > 0 ? 0 : -1);

    ui->cmbbxTaxa->clear();
    Abre(aux, QStringLiteral("Select CODIGO, VALOR from TAXAS order by CODIGO"));
    // An entry shows the code and the rate with three decimals, so code 3 with 2.5 reads as 3, a
    // space and 2.500 in the locale's separators. Its data is the code as text, because
    // CarregaCampos searches for it with a string.
    for (aux->first(); !aux->eof(); aux->next())
        ui->cmbbxTaxa->addItem(aux->field(QStringLiteral("CODIGO")).asString() + QLatin1Char(' ') +
                                   Locale::FormatFloat(QStringLiteral("#,##0.000"),
                                                       aux->field(QStringLiteral("VALOR")).asFloat()),
                               aux->field(QStringLiteral("CODIGO")).asString());
    ui->cmbbxTaxa->setCurrentIndex(ui->cmbbxTaxa->count() > 0 ? 0 : -1);

    // Comes after the other two lists because CarregaAtendentesSpc closes the channel when it is
    // done.
    CarregaAtendentesSpc(ui->cmbbxAtentendeSpc, aux);

    ui->mskedtCodigo->setEnabled(false);
    Pinta(ui->mskedtCodigo, CorInfo);
    // A default for new clients; CarregaCampos overwrites it with DATA_CAD.
    ui->mskedtDataCadastro->setText(Locale::DateToStr(Clock::today()));
}

bool TfrmCadastroCliente::ExibeRegistro(const QString &Modo, const QString &Chave)
{
    if (!AbreRegistro(Modo, {{QStringLiteral("P1"), ChaveInteira(Chave)}}))
        return false;
    // The test has to follow AbreRegistro, because ConsultaVencida reads DATA_SPC from the row
    // just opened. A client being added has no such row, so "Incluir" is left out.
    if (Modo != QLatin1String("Incluir") && ConsultaVencida())
        m_timer->start();
    return true;
}

bool TfrmCadastroCliente::ConsultaVencida()
{
    // A client never consulted counts from day zero, so it always gets the warning.
    sql::Channel *aux = Dados->ClienteAuxiliar;
    Abre(aux, QStringLiteral("Select CONSULTA_SPC from PARAMETROS"));
    // Without a row in PARAMETROS the period is zero days, and any consultation before today has
    // expired.
    const int dias = aux->isEmpty() ? 0 : aux->field(QStringLiteral("CONSULTA_SPC")).asInteger();
    aux->close();
    QDate consulta = Campo(QStringLiteral("DATA_SPC")).asDate();
    if (!consulta.isValid())
        consulta = QDate(1899, 12, 30);
    // The last day of the period still counts as current. With 30 days, a consultation on 1 March
    // gives 31 March, and the warning starts on 1 April.
    return consulta.addDays(dias) < Clock::today();
}

void TfrmCadastroCliente::Timer1Timer()
{
    // At the interval of 500 ms the label is shown for half a second and hidden for half a second.
    ui->lblAviso->setVisible(!ui->lblAviso->isVisible());
}

// Copies the open row to the fields. The coded boxes can only find entries that are already in
// their lists, so PreparaModo must have run first.
void TfrmCadastroCliente::CarregaCampos()
{
    ui->mskedtCodigo->setText(Texto(QStringLiteral("CODIGO")));
    ui->edtNome->setText(Texto(QStringLiteral("NOM_CLI")));
    ui->mskedtDataInauguracao->setText(TextoData(Campo(QStringLiteral("DATA_INAUG")).value()));
    ui->chckbxCancelado->setChecked(Texto(QStringLiteral("CANCELADO")) == QLatin1String("S"));
    ui->edtNomeFantasia->setText(Texto(QStringLiteral("NOM_FAN")));
    ui->edtEndereco->setText(Texto(QStringLiteral("ENDERECO")));
    ui->edtNumero->setText(Texto(QStringLiteral("NUMERO")));
    ui->edtComplemento->setText(Texto(QStringLiteral("COMPLEMENTO")));
    ui->edtBairro->setText(Texto(QStringLiteral("BAIRRO")));
    ui->mskedtCep->setText(Texto(QStringLiteral("CEP")));
    ui->edtCidade->setText(Texto(QStringLiteral("CIDADE")));
    ui->cmbbxEstado->setCurrentText(Texto(QStringLiteral("UF")));
    ui->mskedtTelefone1->setText(Texto(QStringLiteral("TELEFONE1")));
    ui->mskedtTelefone2->setText(Texto(QStringLiteral("TELEFONE2")));
    ui->mskedtFax->setText(Texto(QStringLiteral("FAX")));
    ui->edtEmail->setText(Texto(QStringLiteral("EMAIL_CLI")));
    // A mask left from an earlier document may be of the other kind, CPF against CNPJ, so it is
    // removed before the stored text goes in.
    ui->mskedtCnpjCpf->setEditMask(QString());
    ui->mskedtCnpjCpf->setText(Texto(QStringLiteral("CGCCPF")));
    ui->edtInscricao->setText(Texto(QStringLiteral("INSCESTADUAL")));
    ui->edtNumeroContrato->setText(Texto(QStringLiteral("CONTRATO")));
    ui->mskedtDataCadastro->setText(TextoData(Campo(QStringLiteral("DATA_CAD")).value()));
    ui->edtAtividade->setText(Texto(QStringLiteral("ATIVIDADE")));
    ui->edtContato->setText(Texto(QStringLiteral("CONTATO")));
    ui->mskedtDataVisita->setText(TextoData(Campo(QStringLiteral("DATA_VISITA")).value()));
    ui->crrncedtAdValorem->setValue(Campo(QStringLiteral("AD_VALOREM")).asCurrency().toDouble());
    ui->edtAvalista1->setText(Texto(QStringLiteral("NOME_AVALISTA1")));
    ui->edtAvalista2->setText(Texto(QStringLiteral("NOME_AVALISTA2")));
    ui->edtDocAvalista1->setText(Texto(QStringLiteral("DOC_AVALISTA1")));
    ui->edtDocAvalista2->setText(Texto(QStringLiteral("DOC_AVALISTA2")));
    ui->mskedtTelAvalista1->setText(Texto(QStringLiteral("TEL_AVALISTA1")));
    ui->mskedtTelAvalista2->setText(Texto(QStringLiteral("TEL_AVALISTA2")));
    ui->mmObservacao->setPlainText(Texto(QStringLiteral("OBSERVACAO")));
    ui->mskedtDataSpc->setText(TextoData(Campo(QStringLiteral("DATA_SPC")).value()));
    ui->edtObservacaoSpc->setText(Texto(QStringLiteral("OBSERVACAO_SPC")));
    ui->crrncedtLimiteCredito->setValue(Campo(QStringLiteral("LIMITE_CREDITO")).asCurrency().toDouble());
    ui->crrncedtLimiteCheque->setValue(Campo(QStringLiteral("LIMITE_CHEQUE")).asCurrency().toDouble());
    ui->crrncedtDisponivel->setValue(Campo(QStringLiteral("DISPONIVEL")).asCurrency().toDouble());
    ui->crrncedtSaldoDevedor->setValue(Campo(QStringLiteral("SALDO_DEVEDOR")).asCurrency().toDouble());
    ui->edtJuros->setText(Texto(QStringLiteral("JUROS")));
    ui->crrncedtQtdChequeFactoring->setValue(Campo(QStringLiteral("LIMITE_QTD_CHEQUE")).asCurrency().toDouble());

    // A stored seller, rate or attendant that is not in its list shows no entry (the empty one
    // for the attendant) and stays stored unless the user picks another.
    const QVariant vendedor = Campo(QStringLiteral("COD_VEN")).value();
    // A negative index also tells GravaRegistro to skip COD_VEN, which is how a stored seller
    // missing from the list survives a save.
    ui->cmbbxVendedor->setCurrentIndex(vendedor.isNull() ? -1 : ui->cmbbxVendedor->findData(vendedor));
    ui->cmbbxTaxa->setCurrentIndex(ui->cmbbxTaxa->findData(Texto(QStringLiteral("COD_TAXA")).trimmed()));
    MostraAtendenteSpc(ui->cmbbxAtentendeSpc, Campo(QStringLiteral("NUM_ATENDENTE_SPC")).value());
    ui->cmbbxTipoConsulta->setCurrentIndex(indiceCodigo(ui->cmbbxTipoConsulta, Texto(QStringLiteral("TIPO_CONSULTA"))));
    ui->cmbbxSituacaoSpc->setCurrentIndex(indiceCodigo(ui->cmbbxSituacaoSpc, Texto(QStringLiteral("SITUACAO_SPC"))));
}

bool TfrmCadastroCliente::CamposPreenchidos()
{
    const bool incluindo = CadastroModo == QLatin1String("Incluir");
    // A stored rate that is not in the list is kept: the box then counts as filled.
    const bool taxaGuardada = !incluindo && !Alterado(ui->cmbbxTaxa) && ui->cmbbxTaxa->currentIndex() < 0 &&
                              !Texto(QStringLiteral("COD_TAXA")).trimmed().isEmpty();
    if (ui->edtNome->text().isEmpty()) {
        ui->edtNome->setFocus(Qt::OtherFocusReason);
        return false;
    }
    // A rate, a registration date and a document are needed besides the name. The rate is judged
    // by the box's text, and a stored rate that is not in the list shows none, hence taxaGuardada
    // as the alternative.
    return (!AllTrim(ui->cmbbxTaxa->currentText()).isEmpty() || taxaGuardada) &&
           !DataVazia(ui->mskedtDataCadastro->text()) && !AllTrim(ui->mskedtCnpjCpf->text()).isEmpty();
}

bool TfrmCadastroCliente::GravaRegistro()
{
    const bool incluindo = CadastroModo == QLatin1String("Incluir");
    // CODIGO and SALDO_DEVEDOR are not among the columns written here: the code comes back from
    // the insert, and the debit balance is only shown and used to work out DISPONIVEL.
    Grava(QStringLiteral("NOM_CLI"), ui->edtNome->text());
    Grava(QStringLiteral("DATA_INAUG"), ValorData(ui->mskedtDataInauguracao->text()));
    Grava(QStringLiteral("CANCELADO"), ui->chckbxCancelado->isChecked() ? QStringLiteral("S") : QStringLiteral("N"));
    Grava(QStringLiteral("NOM_FAN"), ui->edtNomeFantasia->text());
    Grava(QStringLiteral("ENDERECO"), ui->edtEndereco->text());
    Grava(QStringLiteral("NUMERO"), ui->edtNumero->text());
    Grava(QStringLiteral("COMPLEMENTO"), ui->edtComplemento->text());
    Grava(QStringLiteral("BAIRRO"), ui->edtBairro->text());
    Grava(QStringLiteral("CEP"), ui->mskedtCep->text().trimmed());
    Grava(QStringLiteral("CIDADE"), ui->edtCidade->text());
    Grava(QStringLiteral("UF"), ui->cmbbxEstado->currentText());
    Grava(QStringLiteral("TELEFONE1"), ui->mskedtTelefone1->text());
    Grava(QStringLiteral("TELEFONE2"), ui->mskedtTelefone2->text());
    Grava(QStringLiteral("FAX"), ui->mskedtFax->text());
    Grava(QStringLiteral("EMAIL_CLI"), ui->edtEmail->text());
    Grava(QStringLiteral("CGCCPF"), ui->mskedtCnpjCpf->text().trimmed());
    Grava(QStringLiteral("INSCESTADUAL"), ui->edtInscricao->text());
    Grava(QStringLiteral("CONTRATO"), ui->edtNumeroContrato->text());
    Grava(QStringLiteral("DATA_CAD"), ValorData(ui->mskedtDataCadastro->text()));
    Grava(QStringLiteral("ATIVIDADE"), ui->edtAtividade->text());
    Grava(QStringLiteral("CONTATO"), ui->edtContato->text());
    Grava(QStringLiteral("DATA_VISITA"), ValorData(ui->mskedtDataVisita->text()));
    Grava(QStringLiteral("AD_VALOREM"), ToCurrency(ui->crrncedtAdValorem->value()));
    Grava(QStringLiteral("NOME_AVALISTA1"), ui->edtAvalista1->text());
    Grava(QStringLiteral("NOME_AVALISTA2"), ui->edtAvalista2->text());
    Grava(QStringLiteral("DOC_AVALISTA1"), ui->edtDocAvalista1->text());
    Grava(QStringLiteral("DOC_AVALISTA2"), ui->edtDocAvalista2->text());
    Grava(QStringLiteral("TEL_AVALISTA1"), ui->mskedtTelAvalista1->text());
    Grava(QStringLiteral("TEL_AVALISTA2"), ui->mskedtTelAvalista2->text());
    Grava(QStringLiteral("OBSERVACAO"), ui->mmObservacao->toPlainText());
    Grava(QStringLiteral("DATA_SPC"), ValorData(ui->mskedtDataSpc->text()));
    Grava(QStringLiteral("OBSERVACAO_SPC"), ui->edtObservacaoSpc->text());
    // This limit also feeds DISPONIVEL further down: a limit of 5000 with a debit balance of 1200
    // stores 3800 as available.
    Grava(QStringLiteral("LIMITE_CREDITO"), ToCurrency(ui->crrncedtLimiteCredito->value()));
    Grava(QStringLiteral("LIMITE_CHEQUE"), ToCurrency(ui->crrncedtLimiteCheque->value()));
    Grava(QStringLiteral("JUROS"), ui->edtJuros->text());
    Grava(QStringLiteral("LIMITE_QTD_CHEQUE"), ToCurrency(ui->crrncedtQtdChequeFactoring->value()));
    // The available credit from the limit and the debit balance as shown.
    Grava(QStringLiteral("DISPONIVEL"), (Currency::fromDouble(ui->crrncedtLimiteCredito->value()) -
                                         Currency::fromDouble(ui->crrncedtSaldoDevedor->value()))
                                            .toDouble());

    // The coded boxes write their entry for a new client or when the user picked one.
    if ((incluindo || Alterado(ui->cmbbxVendedor)) && ui->cmbbxVendedor->currentIndex() >= 0)
        Grava(QStringLiteral("COD_VEN"), ui->cmbbxVendedor->currentData());
    // Index -1 means that no entry is shown; COD_TAXA is then left as stored and not overwritten
    // with an empty value.
    if ((incluindo || Alterado(ui->cmbbxTaxa)) && ui->cmbbxTaxa->currentIndex() >= 0)
        Grava(QStringLiteral("COD_TAXA"), ui->cmbbxTaxa->currentData());
    // Entry 0 is the empty one, with no attendant number behind it, hence > 0 where the two boxes
    // above use >= 0.
    if ((incluindo || Alterado(ui->cmbbxAtentendeSpc)) && ui->cmbbxAtentendeSpc->currentIndex() > 0)
        Grava(QStringLiteral("NUM_ATENDENTE_SPC"), ui->cmbbxAtentendeSpc->currentData());
    // The first letter of the word is the code that indiceCodigo looks up again on loading. There
    // is no test of the index here, so the empty entry is written too, as an empty text.
    if (incluindo || Alterado(ui->cmbbxTipoConsulta))
        Grava(QStringLiteral("TIPO_CONSULTA"), ui->cmbbxTipoConsulta->currentText().left(1));
    if (incluindo || Alterado(ui->cmbbxSituacaoSpc))
        Grava(QStringLiteral("SITUACAO_SPC"), ui->cmbbxSituacaoSpc->currentText().left(1));

    // Nothing below may run after a failed post: there might be no new key to read, and the
    // contract would be offered for a client that was not saved.
    if (!PostaEAplica())
        return false;

    // A new client's code is the one its own insert returned.
    if (AllTrim(ui->mskedtCodigo->text()).isEmpty())
        ui->mskedtCodigo->setText(Canal()->lastInsertedKey().value(QStringLiteral("CODIGO")).toString());
    // Comes only after a successful post, so that after a failed one the user's picks still count
    // as changes for the next attempt.
    LimpaAlteracoes();

    // The callback is tested first, so no question appears when none is installed. This has to
    // follow the lines that fill mskedtCodigo, because the callback receives that text as the
    // client's code.
    if (contrato() && dlg::Question(MsgImprimeContrato, dlg::Button::No) == dlg::Button::Yes)
        contrato()(this, ui->mskedtCodigo->text());
    return true;
}

void TfrmCadastroCliente::mskedtCnpjCpfExit()
{
    TMaskEdit *c = ui->mskedtCnpjCpf;
    // Letters of an alphanumeric CNPJ count as typed, in upper case.
    const QString digitos = DocumentoDigitado(c->text());
    if (digitos.isEmpty())
        return;   // the confirm refuses an empty document
    // The length picks the kind of document: up to 11 characters go to the CPF check, 12 or more
    // to the CNPJ check. A CNPJ typed with two characters missing, 12 in all, therefore gets the
    // CNPJ message if it is refused.
    if (digitos.size() < 12) {
        if (!ValidaCPF(digitos)) {
            dlg::ShowMessage(MsgCpfInvalido);
            // The early return leaves the text as typed and sets no mask, so the user corrects the
            // plain characters.
            VoltaFoco(c);
            return;
        }
        c->setEditMask(MascaraCpf);
    } else {
        if (!ValidaCNPJ(digitos)) {
            dlg::ShowMessage(MsgCnpjInvalido);
            VoltaFoco(c);
            return;
        }
        c->setEditMask(MascaraCnpj);
    }
    // Set after the mask, so that the text is shown through it. `digitos` replaces what was typed,
    // so the field holds the same text that was checked.
    c->setText(digitos);
}

void TfrmCadastroCliente::ConfereData(QWidget *campo)
{
    // The cast checks nothing, so `campo` must really be a TMaskEdit; the constructor connects the
    // four date fields to this method.
    auto *c = static_cast<TMaskEdit *>(campo);
    QString texto = c->text();
    // The text is put back as ValidaData leaves it. A refused date is wiped and the focus returns
    // to the field, so no refused text stays there to be read by GravaRegistro.
    if (ValidaData(texto)) {
        c->setText(texto);
    } else {
        c->setText(QString());
        VoltaFoco(c);
    }
}

void TfrmCadastroCliente::edtEmailKeyDown()
{
    // The page is turned first, because a field on a hidden page cannot take the focus at once.
    // Entering mskedtCnpjCpf then runs the handler that removes its mask.
    ui->pgcntrlDados->setCurrentWidget(ui->tbshtDetalhes);
    ui->mskedtCnpjCpf->setFocus(Qt::TabFocusReason);
}
