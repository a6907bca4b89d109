/*
 * Shows and saves one row of FUNCIONARIOS, an employee tied to a client firm. The code is not
 * typed: it reaches its disabled box through MostraCodigo or a loaded row, and GravaRegistro takes
 * it from there. The client's code and the CPF are checked when their fields are left, and the
 * required-field test covers the name, client and CPF before a save.
 */
#include "registers/untCadastroFuncionario.h"

#include "ui_untCadastroFuncionario.h"

#include "kernel/Clock.h"
#include "kernel/Locale.h"
#include "core/untBiblioteca.h"
#include "platform/sql/Channel.h"

TfrmCadastroFuncionario *frmCadastroFuncionario = nullptr;

const QString TfrmCadastroFuncionario::MsgCpfInvalido = QStringLiteral("Cpf inválido, verifique! Tecle <ENTER>.");

namespace {
// COD_FUN is the key column of FUNCIONARIOS, while COD_FUNCIONARIO is the name given for the
// counter; the two are not interchangeable.
TfrmCadastroPadrao::Definicao definicao()
{
    TfrmCadastroPadrao::Definicao d;
    d.Caption = QStringLiteral("Cadastro de Funcionários");
    d.SqlVazio = QStringLiteral("select * from FUNCIONARIOS where COD_FUN is null");
    d.SqlRegistro = QStringLiteral("select * from FUNCIONARIOS where COD_FUN = :P1");
    d.ColunaContador = QStringLiteral("COD_FUNCIONARIO");
    return d;
}
} // namespace

TfrmCadastroFuncionario::TfrmCadastroFuncionario(QWidget *parent)
    : TfrmCadastroPadrao(parent, definicao()), ui(new Ui::TfrmCadastroFuncionario)
{
    ui->setupUi(this);
    Prepara();
    SoDigitos(ui->cmbbxCodigoEmpresa);
    Pinta(ui->mskedtDataCadastro, CorInfo);
    Pinta(ui->edtNomeEmpresa, CorInfo);
    connect(ui->cmbbxCodigoEmpresa, &TComboEdit::buttonClick, this,
            &TfrmCadastroFuncionario::cmbbxCodigoEmpresaButtonClick);
    AoSair(ui->cmbbxCodigoEmpresa, [this] { cmbbxCodigoEmpresaExit(); });
    AoSair(ui->mskedtCpf, [this] { mskedtCpfExit(); });
}

TfrmCadastroFuncionario::~TfrmCadastroFuncionario()
{
    if (frmCadastroFuncionario == this)
        frmCadastroFuncionario = nullptr;
}

// The key arrives as text and is turned into an integer value for P1.
bool TfrmCadastroFuncionario::ExibeRegistro(const QString &Modo, const QString &Chave)
{
    return AbreRegistro(Modo, {{QStringLiteral("P1"), ChaveInteira(Chave)}});
}

// Must come before CarregaCampos: today's date is the starting value for a new employee, and
// loading a row puts the stored date over it.
void TfrmCadastroFuncionario::PreparaModo()
{
    ui->mskedtCodigo->setEnabled(false);
    Pinta(ui->mskedtCodigo, CorInfo);
    ui->mskedtDataCadastro->setText(Locale::DateToStr(Clock::today()));
}

// The box is the one place where the new code is kept, so this has to happen before GravaRegistro
// reads it.
void TfrmCadastroFuncionario::MostraCodigo(int Codigo)
{
    ui->mskedtCodigo->setText(QString::number(Codigo));
}

void TfrmCadastroFuncionario::CarregaCampos()
{
    ui->mskedtCodigo->setText(Texto(QStringLiteral("COD_FUN")));
    ui->edtNome->setText(Texto(QStringLiteral("NOME_FUN")));
    ui->mskedtDataCadastro->setText(TextoData(Campo(QStringLiteral("DAT_CAD")).value()));
    ui->cmbbxCodigoEmpresa->setText(Texto(QStringLiteral("COD_CLIENTE")));
    ui->mskedtCpf->setText(Texto(QStringLiteral("CPF_FUN")));
    ui->edtCargo->setText(Texto(QStringLiteral("CARGO")));
    // Just "S" ticks the box; an empty column shows as unticked and is saved as "N" at the next
    // save.
    ui->chckbxAssina->setChecked(Texto(QStringLiteral("ASSINABORDERO")) == QLatin1String("S"));
    if (!ui->cmbbxCodigoEmpresa->text().isEmpty())
        ui->edtNomeEmpresa->setText(LeNome(QStringLiteral("Select NOM_CLI from CLIENTES where CODIGO = :P1"),
                                           ChaveInteira(ui->cmbbxCodigoEmpresa->text())));
}

bool TfrmCadastroFuncionario::CamposPreenchidos()
{
    // The CPF is trimmed first, so a box holding nothing but blanks counts as empty. The job title
    // may be missing. The focus goes to the name whichever field is lacking.
    if (ui->edtNome->text().isEmpty() || ui->cmbbxCodigoEmpresa->text().isEmpty() ||
        AllTrim(ui->mskedtCpf->text()).isEmpty()) {
        ui->edtNome->setFocus(Qt::OtherFocusReason);
        return false;
    }
    return true;
}

bool TfrmCadastroFuncionario::GravaRegistro()
{
    Grava(QStringLiteral("COD_FUN"), ui->mskedtCodigo->text());
    Grava(QStringLiteral("NOME_FUN"), ui->edtNome->text());
    Grava(QStringLiteral("CARGO"), ui->edtCargo->text());
    Grava(QStringLiteral("COD_CLIENTE"), ui->cmbbxCodigoEmpresa->text());
    // Trimmed in the same way as in the required-field test, so the blanks of a masked box do not
    // reach the column.
    Grava(QStringLiteral("CPF_FUN"), AllTrim(ui->mskedtCpf->text()));
    // A row kept without registration date is saved as such.
    Grava(QStringLiteral("DAT_CAD"), ValorData(ui->mskedtDataCadastro->text()));
    Grava(QStringLiteral("ASSINABORDERO"), ui->chckbxAssina->isChecked() ? QStringLiteral("S") : QStringLiteral("N"));
    return PostaEAplica();
}

void TfrmCadastroFuncionario::cmbbxCodigoEmpresaButtonClick()
{
    PesquisaCliente(ui->cmbbxCodigoEmpresa);
}

void TfrmCadastroFuncionario::cmbbxCodigoEmpresaExit()
{
    ConfereCliente(ui->cmbbxCodigoEmpresa, ui->edtNomeEmpresa);
}

void TfrmCadastroFuncionario::mskedtCpfExit()
{
    // The last argument is the punctuated CPF mask, under which 11 digits read as 999.999.999-99;
    // its "0" part keeps the punctuation out of the text, and so out of the saved column.
    ConfereCpf(ui->mskedtCpf, MsgCpfInvalido, QStringLiteral("999\\.999\\.999\\-99;0;"));
}
