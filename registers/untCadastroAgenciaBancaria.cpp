/*
 * Edits one bank branch, identified by its own number together with the bank's. ExibeRegistro
 * opens the row, CarregaCampos copies its columns to the fields, CamposPreenchidos tells whether
 * the key is complete, and GravaRegistro writes the fields back and posts them. The bank's name is
 * for display: it is looked up in BANCOS and not written to AGENCIAS.
 */
#include "registers/untCadastroAgenciaBancaria.h"

#include "ui_untCadastroAgenciaBancaria.h"

#include "core/untDados.h"

TfrmCadastroAgenciaBancaria *frmCadastroAgenciaBancaria = nullptr;

namespace {
TfrmCadastroPadrao::Definicao definicao()
{
    TfrmCadastroPadrao::Definicao d;
    d.Caption = QStringLiteral("Cadastro de Agências Bancárias");
    // A numbered branch never matches this test, so the query brings the columns of AGENCIAS
    // without any of them.
    d.SqlVazio = QStringLiteral("select * from AGENCIAS where Num_Age is null");
    // With NUM_AGE alone, the same branch number used by two banks would match two rows.
    d.SqlRegistro = QStringLiteral("select * from AGENCIAS where NUM_AGE = :P1 and COD_BAN = :P2");
    d.EscFecha = true;
    d.FechaPrincipal = true;
    d.FechaAuxiliar = true;
    return d;
}
} // namespace

TfrmCadastroAgenciaBancaria::TfrmCadastroAgenciaBancaria(QWidget *parent)
    : TfrmCadastroPadrao(parent, definicao()), ui(new Ui::TfrmCadastroAgenciaBancaria)
{
    // Must come first: it creates the widgets that the lines below reach through `ui`.
    ui->setupUi(this);
    Prepara();
    SoDigitos(ui->cmbbxNumeroBanco);
    Pinta(ui->edtNomeBanco, CorInfo);
    connect(ui->cmbbxNumeroBanco, &TComboEdit::buttonClick, this,
            &TfrmCadastroAgenciaBancaria::cmbbxNumeroBancoButtonClick);
    AoSair(ui->cmbbxNumeroBanco, [this] { cmbbxNumeroBancoExit(); });
}

TfrmCadastroAgenciaBancaria::~TfrmCadastroAgenciaBancaria()
{
    // The global is cleared only when it points to this form, so destroying another instance
    // leaves it alone and no dangling pointer remains.
    if (frmCadastroAgenciaBancaria == this)
        frmCadastroAgenciaBancaria = nullptr;
}

TComboEdit *TfrmCadastroAgenciaBancaria::cmbbxNumeroBanco() const { return ui->cmbbxNumeroBanco; }
TMaskEdit *TfrmCadastroAgenciaBancaria::edtNomeBanco() const { return ui->edtNomeBanco; }
TMaskEdit *TfrmCadastroAgenciaBancaria::edtNumeroAgencia() const { return ui->edtNumeroAgencia; }
TMaskEdit *TfrmCadastroAgenciaBancaria::edtNomeAgencia() const { return ui->edtNomeAgencia; }
QCheckBox *TfrmCadastroAgenciaBancaria::chckbxDaPraca() const { return ui->chckbxDaPraca; }

bool TfrmCadastroAgenciaBancaria::ExibeRegistro(const QString &Modo, const QString &Agencia,
                                                const QString &Banco)
{
    return AbreRegistro(Modo, {{QStringLiteral("P1"), Agencia}, {QStringLiteral("P2"), ChaveInteira(Banco)}});
}

bool TfrmCadastroAgenciaBancaria::ExibeRegistro(const QString &Modo, const QString &Chave)
{
    // Meets the base class's one-key signature. The bank stays empty, so a given branch has to be
    // opened through the three-argument form.
    return ExibeRegistro(Modo, Chave, QString());
}

void TfrmCadastroAgenciaBancaria::CarregaCampos()
{
    ui->cmbbxNumeroBanco->setText(Texto(QStringLiteral("COD_BAN")));
    ui->edtNumeroAgencia->setText(Texto(QStringLiteral("NUM_AGE")));
    ui->edtNomeAgencia->setText(Texto(QStringLiteral("NOM_AGE")));
    // A value other than exactly "S" shows as unchecked, and GravaRegistro then stores it as "N".
    ui->chckbxDaPraca->setChecked(Texto(QStringLiteral("PRA_AGE")) == QLatin1String("S"));
    // Without a bank number no lookup is made and edtNomeBanco keeps what it had.
    if (!ui->cmbbxNumeroBanco->text().isEmpty())
        ui->edtNomeBanco->setText(LeNome(QStringLiteral("Select NOM_BAN from BANCOS where NUM_BAN = :P1"),
                                         ChaveInteira(ui->cmbbxNumeroBanco->text())));
}

bool TfrmCadastroAgenciaBancaria::CamposPreenchidos()
{
    // Both halves of the key must be filled; an empty branch name is accepted.
    if (ui->edtNumeroAgencia->text().isEmpty() || ui->cmbbxNumeroBanco->text().isEmpty()) {
        ui->cmbbxNumeroBanco->setFocus(Qt::OtherFocusReason);
        return false;
    }
    return true;
}

bool TfrmCadastroAgenciaBancaria::GravaRegistro()
{
    Grava(QStringLiteral("NUM_AGE"), ui->edtNumeroAgencia->text());
    Grava(QStringLiteral("NOM_AGE"), ui->edtNomeAgencia->text());
    Grava(QStringLiteral("COD_BAN"), ui->cmbbxNumeroBanco->text());
    Grava(QStringLiteral("PRA_AGE"), ui->chckbxDaPraca->isChecked() ? QStringLiteral("S") : QStringLiteral("N"));
    return PostaEAplica();
}

void TfrmCadastroAgenciaBancaria::cmbbxNumeroBancoButtonClick()
{
    PesquisaBanco(ui->cmbbxNumeroBanco);
}

void TfrmCadastroAgenciaBancaria::cmbbxNumeroBancoExit()
{
    ConfereBanco(ui->cmbbxNumeroBanco, ui->edtNomeBanco);
}
