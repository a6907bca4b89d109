/*
 * Asks for a period, a seller and a paid/unpaid choice, then runs the commission report with them.
 * The seller box is built by hand here, so its look-up, upper case and exit check are wired in
 * this class and not by the base. The look-up only fills in the code; leaving the box checks it
 * against VENDEDORES and shows the name. Printing needs both dates and a seller code, and
 * afterwards the form is emptied for the next seller.
 */
#include "reports/untRelatorioComissaoVendedor.h"

#include "core/untDados.h"
#include "core/untPesquisaRapidaPadrao.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/widgets/TDateEdit.h"
#include "reports/MontaFiltro.h"
#include "reports/untReportComissaoVendedor.h"

#include <QAction>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

TfrmRelatorioComissaoVendedor *frmRelatorioComissaoVendedor = nullptr;

TfrmRelatorioComissaoVendedor::TfrmRelatorioComissaoVendedor(QWidget *owner) : TfrmRelatorio(owner)
{
    setObjectName(QStringLiteral("frmRelatorioComissaoVendedor"));
    MontaFiltro::Titulo(this, QStringLiteral("Relatório de comissões de vendedores"));
    MontaFiltro::Periodo(this, QString());
    auto *linha = new QHBoxLayout;
    MontaFiltro::Layout(this)->addLayout(linha);
    linha->addWidget(new QLabel(QStringLiteral("Vendedor :"), this));
    cmbbxCodigoVendedor = new QLineEdit(this);
    cmbbxCodigoVendedor->setObjectName(QStringLiteral("cmbbxCodigoVendedor"));
    // Nine digits at most, so the largest number typed, 999999999, still fits the int that
    // cmbbxCodigoVendedorExit() converts it to.
    cmbbxCodigoVendedor->setMaxLength(9);
    cmbbxCodigoVendedor->setFixedWidth(90);
    // textEdited comes from the user's typing and not from setText(), so the handler does not call
    // itself. setText() moves the cursor to the end, which is why its position is saved and put
    // back: a letter typed in the middle of the code leaves the cursor where it was.
    connect(cmbbxCodigoVendedor, &QLineEdit::textEdited, this, [this](const QString &t) {
        if (t != t.toUpper()) {
            const int p = cmbbxCodigoVendedor->cursorPosition();
            cmbbxCodigoVendedor->setText(t.toUpper());
            cmbbxCodigoVendedor->setCursorPosition(p);
        }
    });
    QAction *a = cmbbxCodigoVendedor->addAction(IconePesquisa(), QLineEdit::TrailingPosition);
    a->setText(QStringLiteral("..."));
    a->setObjectName(QStringLiteral("actPesquisaVendedor"));
    connect(a, &QAction::triggered, this, &TfrmRelatorioComissaoVendedor::cmbbxCodigoVendedorButtonClick);
    linha->addWidget(cmbbxCodigoVendedor);
    edtNomeVendedor = new QLineEdit(this);
    edtNomeVendedor->setObjectName(QStringLiteral("edtNomeVendedor"));
    edtNomeVendedor->setReadOnly(true);
    edtNomeVendedor->setFocusPolicy(Qt::NoFocus);
    edtNomeVendedor->setMinimumWidth(300);
    linha->addWidget(edtNomeVendedor);
    cmbbxComissaoPaga = MontaFiltro::Lista(this, QStringLiteral("Comissões pagas?"), QStringLiteral("cmbbxComissaoPaga"),
                                           {QStringLiteral("SIM"), QStringLiteral("NÃO"), QStringLiteral("TODAS")});
    cmbbxComissaoPaga->setCurrentText(QStringLiteral("TODAS"));
    MontaFiltro::Botoes(this);
    PreparaControles();
    // The base class does not know this box, so its exit check is registered here; the lambda
    // drops the bool result, which a void handler has no use for.
    RegistraSaida(cmbbxCodigoVendedor, [this] { cmbbxCodigoVendedorExit(); });
}

void TfrmRelatorioComissaoVendedor::cmbbxCodigoVendedorButtonClick()
{
    // Only the code is set here. The focus goes back to the box so that leaving it runs the exit
    // check, which finds the name.
    cmbbxCodigoVendedor->setText(TfrmPesquisaRapidaPadrao::Pesquisa(
        this, QStringLiteral("Vendedores"), QStringLiteral("VENDEDORES"), QStringLiteral(" ORDER BY Nom_Ven "), QString(),
        QStringLiteral("Cod_Ven, Nom_Ven"), QStringLiteral("Cod_Ven, Nom_Ven"), QStringLiteral("Código,Nome do Vendedor"), 2));
    cmbbxCodigoVendedor->setFocus();
}

bool TfrmRelatorioComissaoVendedor::cmbbxCodigoVendedorExit()
{
    const QString codigo = cmbbxCodigoVendedor->text().trimmed();
    // An empty code may be left without a message; btbtnImprimirClick() is where a seller becomes
    // compulsory.
    if (codigo.isEmpty())
        return true;
    bool ok = false;
    const int n = codigo.toInt(&ok);
    QString nome;
    // Text that is not a number, such as "12A", skips the query and ends in the same message as a
    // code without a row.
    if (ok) {
        Abre(Dados->ClienteAuxiliar, QStringLiteral("Select COD_VEN, NOM_VEN from VENDEDORES where COD_VEN = :P1"),
             {{QStringLiteral("P1"), n}});
        ok = !Dados->ClienteAuxiliar->isEmpty();
        if (ok)
            nome = Dados->ClienteAuxiliar->field(QStringLiteral("NOM_VEN")).asString().trimmed();
        Dados->ClienteAuxiliar->close();
    }
    if (!ok) {
        dlg::ShowMessage(QStringLiteral("Vendedor não encontrado! Verifique."));
        edtNomeVendedor->clear();
        cmbbxCodigoVendedor->setFocus();
        return false;
    }
    edtNomeVendedor->setText(nome);
    return true;
}

void TfrmRelatorioComissaoVendedor::btbtnImprimirClick()
{
    auto vazia = [](const QLineEdit *e) { return TextoControle(e).trimmed() == QLatin1String("/  /"); };
    if (vazia(mskedtDataIni) || vazia(mskedtDataFim) || cmbbxCodigoVendedor->text().trimmed().isEmpty()) {
        dlg::ShowMessage(QStringLiteral("Informe os dados corretamente."));
        mskedtDataIni->setFocus();
        return;
    }
    MontaFiltro::Executa(mskedtDataIni, [&] {
        ExecutaLayout(this, frmReportComissaoVendedor, [&](TfrmReportComissaoVendedor &r) {
            r.GeraRelatorio(DataIni(), DataFim(), cmbbxCodigoVendedor->text().trimmed(), cmbbxComissaoPaga->currentText());
        });
    });
    // Reached only after a run: a refused print returns above and keeps what was typed.
    // cmbbxComissaoPaga keeps its choice for the next report.
    for (QLineEdit *e : {mskedtDataIni, mskedtDataFim}) {
        if (auto *d = qobject_cast<TDateEdit *>(e))
            d->clear();
    }
    cmbbxCodigoVendedor->clear();
    edtNomeVendedor->clear();
    mskedtDataIni->setFocus();
}
