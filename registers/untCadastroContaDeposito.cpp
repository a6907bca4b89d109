/*
 * Shows and saves one row of CONTAS by overriding the load, required-field and save steps of
 * TfrmCadastroPadrao. The bank number drives the branch combo: loading a row lists just that row's
 * branch, while leaving the bank field with an accepted bank lists the branches of that bank.
 * m_bancoAgencias remembers which bank the combo belongs to, so an unchanged bank keeps its
 * branch. The branch number travels as item data, from the query to the save.
 */
#include "registers/untCadastroContaDeposito.h"

#include "ui_untCadastroContaDeposito.h"

#include "kernel/Currency.h"
#include "core/untDados.h"
#include "platform/sql/Channel.h"

TfrmCadastroContaDeposito *frmCadastroContaDeposito = nullptr;

namespace {
// A free function, because its result goes to the base class constructor, before the members of
// this form exist. The query for a null key gives the columns of the table without a row, as a
// stored account has a key.
TfrmCadastroPadrao::Definicao definicao()
{
    TfrmCadastroPadrao::Definicao d;
    d.Caption = QStringLiteral("Cadastro de Contas para Depósito");
    d.SqlVazio = QStringLiteral("select * from CONTAS where Num_Con is null");
    d.SqlRegistro = QStringLiteral("select * from CONTAS where NUM_CON = :P1");
    d.FechaPrincipal = true;
    d.FechaAuxiliar = true;
    return d;
}
} // namespace

TfrmCadastroContaDeposito::TfrmCadastroContaDeposito(QWidget *parent)
    : TfrmCadastroPadrao(parent, definicao()), ui(new Ui::TfrmCadastroContaDeposito)
{
    ui->setupUi(this);
    Prepara();
    SoDigitos(ui->cmbbxNumeroBanco);
    Pinta(ui->edtNomeBanco, CorInfo);
    connect(ui->cmbbxNumeroBanco, &TComboEdit::buttonClick, this,
            &TfrmCadastroContaDeposito::cmbbxNumeroBancoButtonClick);
    AoSair(ui->cmbbxNumeroBanco, [this] { cmbbxNumeroBancoExit(); });
}

TfrmCadastroContaDeposito::~TfrmCadastroContaDeposito()
{
    if (frmCadastroContaDeposito == this)
        frmCadastroContaDeposito = nullptr;
}

void TfrmCadastroContaDeposito::CarregaCampos()
{
    ui->edtNumeroConta->setText(Texto(QStringLiteral("NUM_CON")));
    ui->edtNomeTitular->setText(Texto(QStringLiteral("TIT_CON")));
    ui->cmbbxNumeroBanco->setText(Texto(QStringLiteral("NUM_BAN")));
    ui->crrrncedtPorcentagem->setValue(Campo(QStringLiteral("PORCENTAGEM")).asCurrency().toDouble());
    const QString banco = ui->cmbbxNumeroBanco->text();
    const QString agencia = Texto(QStringLiteral("NUM_AGE"));
    if (!banco.isEmpty())
        ui->edtNomeBanco->setText(LeNome(QStringLiteral("Select NOM_BAN from BANCOS where NUM_BAN = :P1"),
                                         ChaveInteira(banco)));
    // Only the account's own branch, of the account's own bank; the whole list comes when the
    // bank field is left.
    ui->cmbbxNomeAgencia->clear();
    // Set together with the single branch below, so that leaving the bank field unchanged makes
    // CarregaAgencias look for this branch again in the full list.
    m_bancoAgencias = banco;
    sql::Channel *aux = Dados->ClienteAuxiliar;
    // The bank is part of the condition because two banks can have a branch of the same number.
    Abre(aux, QStringLiteral("Select NUM_AGE, NOM_AGE from AGENCIAS where NUM_AGE = :P1 and COD_BAN = :P2"),
         {{QStringLiteral("P1"), agencia}, {QStringLiteral("P2"), ChaveInteira(banco)}});
    if (!aux->isEmpty()) {
        // The text is for reading and the item data for saving: branch 12 named CENTRO shows as
        // "12 CENTRO" and carries "12".
        ui->cmbbxNomeAgencia->addItem(aux->field(QStringLiteral("NUM_AGE")).asString() + QLatin1Char(' ') +
                                          aux->field(QStringLiteral("NOM_AGE")).asString(),
                                      aux->field(QStringLiteral("NUM_AGE")).asString());
        ui->cmbbxNomeAgencia->setCurrentIndex(0);
    }
}

void TfrmCadastroContaDeposito::CarregaAgencias()
{
    const QString banco = ui->cmbbxNumeroBanco->text();
    if (banco.isEmpty())
        return;
    // Leaving the bank box with the same bank keeps the branch shown; another bank starts at its
    // first branch, even when it has one of the same number.
    const QVariant anterior = banco == m_bancoAgencias ? ui->cmbbxNomeAgencia->currentData() : QVariant();
    m_bancoAgencias = banco;
    sql::Channel *aux = Dados->ClienteAuxiliar;
    Abre(aux, QStringLiteral("Select NUM_AGE, NOM_AGE from AGENCIAS where COD_BAN = :P1 order by NOM_AGE"),
         {{QStringLiteral("P1"), ChaveInteira(banco)}});
    // The selected branch had to be read before this point, since clearing the combo drops its
    // item data.
    ui->cmbbxNomeAgencia->clear();
    for (aux->first(); !aux->eof(); aux->next())
        ui->cmbbxNomeAgencia->addItem(aux->field(QStringLiteral("NUM_AGE")).asString() + QLatin1Char(' ') +
                                          aux->field(QStringLiteral("NOM_AGE")).asString(),
                                      aux->field(QStringLiteral("NUM_AGE")).asString());
    // With three branches listed and the former one second, i is 1 and it stays selected. When it
    // is no longer there, or the bank changed, i is -1 and the first entry is taken; an empty list
    // ends with no selection.
    const int i = anterior.isValid() ? ui->cmbbxNomeAgencia->findData(anterior) : -1;
    ui->cmbbxNomeAgencia->setCurrentIndex(i >= 0 ? i : (ui->cmbbxNomeAgencia->count() > 0 ? 0 : -1));
}

bool TfrmCadastroContaDeposito::CamposPreenchidos()
{
    // The holder and the percentage may stay empty. Whichever of the three fields is missing, the
    // focus goes to the bank.
    if (ui->cmbbxNumeroBanco->text().isEmpty() || ui->cmbbxNomeAgencia->currentText().isEmpty() ||
        ui->edtNumeroConta->text().isEmpty()) {
        ui->cmbbxNumeroBanco->setFocus(Qt::OtherFocusReason);
        return false;
    }
    return true;
}

bool TfrmCadastroContaDeposito::GravaRegistro()
{
    Grava(QStringLiteral("NUM_CON"), ui->edtNumeroConta->text());
    Grava(QStringLiteral("TIT_CON"), ui->edtNomeTitular->text());
    Grava(QStringLiteral("NUM_BAN"), ui->cmbbxNumeroBanco->text());
    // The branch number itself, not a cut of the entry's text.
    Grava(QStringLiteral("NUM_AGE"), ui->cmbbxNomeAgencia->currentData().toString());
    Grava(QStringLiteral("PORCENTAGEM"), ToCurrency(ui->crrrncedtPorcentagem->value()));
    return PostaEAplica();
}

void TfrmCadastroContaDeposito::cmbbxNumeroBancoButtonClick()
{
    PesquisaBanco(ui->cmbbxNumeroBanco);
}

void TfrmCadastroContaDeposito::cmbbxNumeroBancoExit()
{
    // A bank that fails the check stops here, so the combo and m_bancoAgencias still agree on the
    // former bank.
    if (!ui->cmbbxNumeroBanco->text().isEmpty() && ConfereBanco(ui->cmbbxNumeroBanco, ui->edtNomeBanco))
        CarregaAgencias();
}
