/*
 * Moves one row of SOCIOS between the channel's current record and the boxes of a tabbed form.
 * ExibeRegistro hands the key to the base class, which runs PreparaModo before the row is opened
 * and CarregaCampos to fill the boxes. On saving, the data goes the other way: MostraCodigo puts a
 * new row's counter number into the code box and GravaRegistro reads it back from there, so the
 * number has to be shown before the fields are written. Leaving the company or CPF box starts the
 * checks of the base class.
 */
#include "registers/untCadastroSocio.h"
#include "platform/widgets/Telefone.h"

#include "ui_untCadastroSocio.h"

#include "kernel/Clock.h"
#include "kernel/Locale.h"
#include "kernel/Sessao.h"
#include "core/untBiblioteca.h"
#include "core/untDados.h"
#include "registers/AtendentesSpc.h"

TfrmCadastroSocio *frmCadastroSocio = nullptr;

const QString TfrmCadastroSocio::MsgCpfInvalido = QStringLiteral("Cpf inválido, verifique! Tecle <ENTER>.");

namespace {
// The query on a null key yields the columns without a row, which is what an inclusion starts
// from. EscFecha keeps its default, so Esc steps back one control instead of closing the form.
TfrmCadastroPadrao::Definicao definicao()
{
    TfrmCadastroPadrao::Definicao d;
    d.Caption = QStringLiteral("Cadastro de Sócios");
    d.SqlVazio = QStringLiteral("select * from SOCIOS where Cod_Socio is null");
    d.SqlRegistro = QStringLiteral("select * from SOCIOS where COD_SOCIO = :P1");
    d.ColunaContador = QStringLiteral("COD_SOCIO");
    return d;
}

// A stored word shows its entry; one not in the list shows the empty entry.
void mostraPalavra(QComboBox *c, const QString &palavra)
{
    // findText matches whole entries with case and gives -1 when there is none, so a stored "ok"
    // does not find an entry "OK" and entry 0 is shown. The stored word survives this, because
    // GravaRegistro leaves these combos out of a change unless the user picked something.
    const int i = c->findText(palavra.trimmed());
    c->setCurrentIndex(i > 0 ? i : 0);
}
} // namespace

TfrmCadastroSocio::TfrmCadastroSocio(QWidget *parent)
    : TfrmCadastroPadrao(parent, definicao()), ui(new Ui::TfrmCadastroSocio)
{
    ui->setupUi(this);
    // Telephones of 10 or 11 digits, in their usual form.
    for (QLineEdit *t : {ui->mskedtTelefone1, ui->mskedtTelefone2})
        CaixaTelefone(t);
    // Must follow setupUi, since it looks for the two buttons among the controls created there.
    Prepara();
    SoDigitos(ui->cmbbxCodigoEmpresa);
    Pinta(ui->mskedtDataCadastro, CorInfo);
    Pinta(ui->edtNomeEmpresa, CorInfo);
    Maiusculas(ui->cmbbxEstado);
    // GravaRegistro asks Alterado about three of these combos before writing them in a change; the
    // attendant combo is judged by its index instead.
    for (QComboBox *c : {ui->cmbbxAtentendeSpc, ui->cmbbxTipoConsulta, ui->cmbbxSituacaoSpc, ui->cmbbxEstadoCivil})
        Vigia(c);
    connect(ui->cmbbxCodigoEmpresa, &TComboEdit::buttonClick, this, &TfrmCadastroSocio::cmbbxCodigoEmpresaButtonClick);
    AoSair(ui->cmbbxCodigoEmpresa, [this] { cmbbxCodigoEmpresaExit(); });
    AoSair(ui->mskedtCpf, [this] { mskedtCpfExit(); });
    // The last field of Endereço opens Detalhes.
    AoTeclarEnter(ui->mskedtTelefone2, [this] {
        // The page comes to the front first, because a box on a hidden page cannot take the
        // keyboard focus.
        ui->pgcntrlDados->setCurrentWidget(ui->tbshtDetalhes);
        ui->mskedtCpf->setFocus(Qt::TabFocusReason);
    });
}

// Defined here and not in the header because unique_ptr needs the complete Ui type to delete it.
TfrmCadastroSocio::~TfrmCadastroSocio()
{
    // The global is cleared only when it points to this form, so destroying a second instance
    // leaves a pointer to the first one intact.
    if (frmCadastroSocio == this)
        frmCadastroSocio = nullptr;
}

void TfrmCadastroSocio::showEvent(QShowEvent *e)
{
    ui->pgcntrlDados->setCurrentWidget(ui->tbshtEndereco);
    TfrmCadastroPadrao::showEvent(e);
}

bool TfrmCadastroSocio::ExibeRegistro(const QString &Modo, const QString &Chave)
{
    // The key "12" is bound as the integer 12. Text that is no number becomes null, which equals
    // no COD_SOCIO, so it ends like a deleted row: message and false.
    return AbreRegistro(Modo, {{QStringLiteral("P1"), ChaveInteira(Chave)}});
}

void TfrmCadastroSocio::PreparaModo()
{
    // The list has to be filled before the row is loaded, because CarregaCampos shows the stored
    // attendant in it.
    CarregaAtendentesSpc(ui->cmbbxAtentendeSpc, Dados->ClienteAuxiliar);

    ui->mskedtCodigo->setEnabled(false);
    Pinta(ui->mskedtCodigo, CorInfo);
    // Today is the starting value for a new partner; CarregaCampos replaces it with the stored
    // DATA_CAD, which may be empty.
    ui->mskedtDataCadastro->setText(Locale::DateToStr(Clock::today()));
}

// More than display: GravaRegistro takes COD_SOCIO from this box, so a new row gets its key
// through here.
void TfrmCadastroSocio::MostraCodigo(int Codigo)
{
    ui->mskedtCodigo->setText(QString::number(Codigo));
}

void TfrmCadastroSocio::CarregaCampos()
{
    ui->mskedtCodigo->setText(Texto(QStringLiteral("COD_SOCIO")));
    ui->edtNome->setText(Texto(QStringLiteral("NOME_SOCIO")));
    ui->mskedtDataCadastro->setText(TextoData(Campo(QStringLiteral("DATA_CAD")).value()));
    ui->cmbbxCodigoEmpresa->setText(Texto(QStringLiteral("COD_CLIENTE")));
    ui->edtEndereco->setText(Texto(QStringLiteral("ENDERECO")));
    ui->edtNumero->setText(Texto(QStringLiteral("NUMERO")));
    ui->edtComplemento->setText(Texto(QStringLiteral("COMPLEMENTO")));
    ui->edtBairro->setText(Texto(QStringLiteral("BAIRRO")));
    ui->mskedtCep->setText(Texto(QStringLiteral("CEP")));
    ui->edtCidade->setText(Texto(QStringLiteral("CIDADE")));
    ui->cmbbxEstado->setCurrentText(Texto(QStringLiteral("UF")));
    ui->mskedtTelefone1->setText(Texto(QStringLiteral("TELEFONE1")));
    ui->mskedtTelefone2->setText(Texto(QStringLiteral("TELEFONE2")));
    // The mask is cleared before the stored CPF goes in, so the text is not fitted into the
    // punctuated mask that ConfereCpf sets after accepting a number.
    ui->mskedtCpf->setEditMask(QString());
    ui->mskedtCpf->setText(Texto(QStringLiteral("CPF_SOCIO")));
    ui->edtIdentidade->setText(Texto(QStringLiteral("IDENTIDADE")));
    ui->edtNacionalidade->setText(Texto(QStringLiteral("NACIONALIDADE")));
    ui->edtProfissao->setText(Texto(QStringLiteral("PROFISSAO")));
    mostraPalavra(ui->cmbbxEstadoCivil, Texto(QStringLiteral("ESTADOCIVIL")));
    ui->mskedtDataNascimento->setDate(Campo(QStringLiteral("DATA_NASCIMENTO")).asDate());
    // Anything but "0" ticks the box. A null field reads as "" and is therefore shown ticked, and
    // the next save stores it as "1".
    ui->chckbxAssina->setChecked(Texto(QStringLiteral("ASSINABORDERO")) != QLatin1String("0"));
    ui->mskedtDataSpc->setDate(Campo(QStringLiteral("DATA_SPC")).asDate());
    MostraAtendenteSpc(ui->cmbbxAtentendeSpc, Campo(QStringLiteral("NUM_ATENDENTE_SPC")).value());
    mostraPalavra(ui->cmbbxTipoConsulta, Texto(QStringLiteral("CONSULTA_SPC")));
    mostraPalavra(ui->cmbbxSituacaoSpc, Texto(QStringLiteral("SITUACAO_SPC")));
    ui->edtObservacaoSpc->setText(Texto(QStringLiteral("OBS_SPC")));
    // LeNome reads on the Auxiliar channel, so the look-up does not disturb the record being
    // loaded. With no such client the name box is left empty.
    if (!ui->cmbbxCodigoEmpresa->text().isEmpty())
        ui->edtNomeEmpresa->setText(LeNome(QStringLiteral("Select NOM_CLI from CLIENTES where CODIGO = :P1"),
                                           ChaveInteira(ui->cmbbxCodigoEmpresa->text())));
}

bool TfrmCadastroSocio::CamposPreenchidos()
{
    if (ui->edtNome->text().isEmpty() || ui->cmbbxCodigoEmpresa->text().isEmpty() ||
        AllTrim(ui->mskedtCpf->text()).isEmpty()) {
        // The focus goes to the name whichever of the three fields is missing.
        ui->edtNome->setFocus(Qt::OtherFocusReason);
        return false;
    }
    return true;
}

bool TfrmCadastroSocio::GravaRegistro()
{
    // The mode decides whether the watched combos are written unconditionally: a new row has no
    // earlier word to protect.
    const bool incluindo = CadastroModo == QLatin1String("Incluir");
    Grava(QStringLiteral("COD_CLIENTE"), ui->cmbbxCodigoEmpresa->text());
    Grava(QStringLiteral("COD_SOCIO"), ui->mskedtCodigo->text());
    Grava(QStringLiteral("COD_USU"), Sessao().UsuarioCodigo);
    Grava(QStringLiteral("NOME_SOCIO"), ui->edtNome->text());
    // A row kept without registration date is saved as such.
    Grava(QStringLiteral("DATA_CAD"), ValorData(ui->mskedtDataCadastro->text()));
    Grava(QStringLiteral("ENDERECO"), ui->edtEndereco->text());
    Grava(QStringLiteral("NUMERO"), ui->edtNumero->text());
    Grava(QStringLiteral("COMPLEMENTO"), ui->edtComplemento->text());
    Grava(QStringLiteral("BAIRRO"), ui->edtBairro->text());
    Grava(QStringLiteral("CEP"), ui->mskedtCep->text().trimmed());
    Grava(QStringLiteral("CIDADE"), ui->edtCidade->text());
    Grava(QStringLiteral("UF"), ui->cmbbxEstado->currentText());
    Grava(QStringLiteral("TELEFONE1"), ui->mskedtTelefone1->text());
    Grava(QStringLiteral("TELEFONE2"), ui->mskedtTelefone2->text());
    Grava(QStringLiteral("CPF_SOCIO"), AllTrim(ui->mskedtCpf->text()));
    Grava(QStringLiteral("IDENTIDADE"), ui->edtIdentidade->text());
    Grava(QStringLiteral("PROFISSAO"), ui->edtProfissao->text());
    Grava(QStringLiteral("NACIONALIDADE"), ui->edtNacionalidade->text());
    // In a change, an untouched combo may be showing entry 0 for a word missing from its list;
    // writing it would replace that word.
    if (incluindo || Alterado(ui->cmbbxEstadoCivil))
        Grava(QStringLiteral("ESTADOCIVIL"), ui->cmbbxEstadoCivil->currentText());
    // An emptied birth or consultation date leaves the stored one.
    if (!DataVazia(ui->mskedtDataNascimento->text()))
        Grava(QStringLiteral("DATA_NASCIMENTO"), ValorData(ui->mskedtDataNascimento->text()));
    if (!DataVazia(ui->mskedtDataSpc->text()))
        Grava(QStringLiteral("DATA_SPC"), ValorData(ui->mskedtDataSpc->text()));
    Grava(QStringLiteral("ASSINABORDERO"), ui->chckbxAssina->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
    Grava(QStringLiteral("OBS_SPC"), ui->edtObservacaoSpc->text());
    // Entry 0 stands for no attendant chosen and is not written, so going back to it in a change
    // keeps the stored attendant.
    if (ui->cmbbxAtentendeSpc->currentIndex() > 0)
        Grava(QStringLiteral("NUM_ATENDENTE_SPC"), ui->cmbbxAtentendeSpc->currentData());
    if (incluindo || Alterado(ui->cmbbxTipoConsulta))
        Grava(QStringLiteral("CONSULTA_SPC"), ui->cmbbxTipoConsulta->currentText());
    if (incluindo || Alterado(ui->cmbbxSituacaoSpc))
        Grava(QStringLiteral("SITUACAO_SPC"), ui->cmbbxSituacaoSpc->currentText());
    // The writes above only fill the current record; this call posts it and applies the channel,
    // and its result tells the caller whether the row was stored.
    return PostaEAplica();
}

void TfrmCadastroSocio::cmbbxCodigoEmpresaButtonClick()
{
    PesquisaCliente(ui->cmbbxCodigoEmpresa);
}

void TfrmCadastroSocio::cmbbxCodigoEmpresaExit()
{
    // The result can be ignored, since the check itself shows the name or the message and returns
    // the focus.
    ConfereCliente(ui->cmbbxCodigoEmpresa, ui->edtNomeEmpresa);
}

void TfrmCadastroSocio::mskedtCpfExit()
{
    // The 0 in the middle part of the mask, by the VCL mask convention, keeps the punctuation out
    // of the box's text, so an accepted CPF reaches CPF_SOCIO as bare digits.
    ConfereCpf(ui->mskedtCpf, MsgCpfInvalido, QStringLiteral("999\\.999\\.999\\-99;0;"));
}
