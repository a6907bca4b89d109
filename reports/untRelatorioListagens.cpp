/*
 * Builds the filter windows of the register listings and of the mailing, and runs the chosen
 * report from each. Every constructor lays the form out through MontaFiltro in the order the
 * controls are to appear, then calls PreparaControles before it connects signals or loads names. A
 * print slot gives ExecutaLayout a callback that reads the filters and calls GeraRelatorio; all
 * the slots but the one for clients to visit then reset at least part of the form. Name lists come
 * through CarregaNomes, which borrows the channel Dados->ClienteAuxiliar.
 * RegistraTelasListagensCadastro ties window names to the code that opens them.
 */
#include "reports/untRelatorioListagens.h"

#include "core/Telas.h"
#include "core/untDados.h"
#include "reports/MontaFiltro.h"
#include "reports/untReportListagens.h"

#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// Adds a wrapped note at the point the form's layout has reached, so the place of the call decides
// where the text appears. Nothing is returned: a caller that needs the label again must pass a
// name and look it up, as the mailing form does.
void Nota(QWidget *form, const QString &texto, const QString &nome = {})
{
    auto *l = new QLabel(texto, form);
    l->setWordWrap(true);
    l->setObjectName(nome);
    MontaFiltro::Layout(form)->addWidget(l);
}

// A list of names read for the filter: an empty entry first, selected.
void CarregaNomes(QComboBox *lista, const QString &sql, const QVariantMap &p = {})
{
    // Old entries go first, so names of two clients never mix. With an empty sql only the blank
    // entry follows, which is how callers empty the list without a query.
    lista->clear();
    lista->addItem(QString());
    if (!sql.isEmpty()) {
        // The channel is borrowed, not owned: it is opened, read to the end and closed here, so no
        // cursor stays open between calls. Only the first column is read, so the name must come
        // first in the select.
        sql::Channel *ch = Dados->ClienteAuxiliar;
        Abre(ch, sql, p);
        for (ch->first(); !ch->eof(); ch->next())
            lista->addItem(ch->field(0).asString());
        ch->close();
    }
    lista->setCurrentIndex(0);
}

} // namespace

// ---------------------------------------------------------------- branches per bank

TfrmRelatorioAgenciaBanco::TfrmRelatorioAgenciaBanco(QWidget *owner) : TfrmRelatorio(owner)
{
    setObjectName(QStringLiteral("frmRelatorioAgenciaBanco"));
    MontaFiltro::Titulo(this, QStringLiteral("Relatório de Agências e Bancos"));
    MontaFiltro::Banco(this, QStringLiteral("&N.º Banco"), QStringLiteral("Nome"));
    Nota(this, QStringLiteral("Obs.: Deixe em branco para imprimir tudo ou se desejar poderá informar somente o banco para "
                              "imprimir suas agências ou também poderá ser selecionado uma agência apenas."));
    MontaFiltro::Botoes(this);
    PreparaControles();
}

void TfrmRelatorioAgenciaBanco::btbtnImprimirClick()
{
    // The filters are read inside the callback, so the boxes may be cleared only after
    // ExecutaLayout. Cleared earlier, they would be blank, and blank stands for printing
    // everything. The bank goes before the branch in this call.
    ExecutaLayout(this, frmReportAgenciaBanco, [&](TfrmReportAgenciaBanco &r) { r.GeraRelatorio(NumeroBanco(), Agencia()); });
    cmbbxNumeroBanco->clear();
    edtNomeBanco->clear();
    cmbbxNomeAgencia->clear();
    cmbbxNumeroBanco->setFocus();
}

// ---------------------------------------------------------------- client card

TfrmRelatorioCliente::TfrmRelatorioCliente(QWidget *owner) : TfrmRelatorio(owner)
{
    setObjectName(QStringLiteral("frmRelatorioCliente"));
    MontaFiltro::Titulo(this, QStringLiteral("Relatório de Clientes"));
    MontaFiltro::Cliente(this, QStringLiteral("Código :"), {}, QStringLiteral("Nome do cliente"));
    Nota(this, QStringLiteral("Obs.: Deixe em branco para imprimir tudo ou selecione o cliente desejado."));
    MontaFiltro::Botoes(this);
    PreparaControles();
}

void TfrmRelatorioCliente::btbtnImprimirClick()
{
    // An empty code is passed on as it is and stands for all the clients, as the note on the form
    // tells the user.
    ExecutaLayout(this, frmReportCliente, [&](TfrmReportCliente &r) { r.GeraRelatorio(CodigoEmpresa()); });
    cmbbxCodigoEmpresa->clear();
    edtNomeEmpresa->clear();
    cmbbxCodigoEmpresa->setFocus();
}

// ---------------------------------------------------------------- partners and employees

TfrmRelatorioSocio::TfrmRelatorioSocio(QWidget *owner) : TfrmRelatorio(owner)
{
    setObjectName(QStringLiteral("frmRelatorioSocio"));
    MontaFiltro::Titulo(this, QStringLiteral("Relatório de Sócios por cliente"));
    MontaFiltro::Cliente(this, QStringLiteral("Código :"));
    // The single empty string gives the list its blank entry from the start, the same state
    // CarregaSocios leaves when no client is chosen.
    cmbbxNomeSocio = MontaFiltro::Lista(this, QStringLiteral("Sócios :"), QStringLiteral("cmbbxNomeSocio"), {QString()});
    Nota(this, QStringLiteral("Obs.: Deixe em branco para imprimir tudo ou se desejar poderá informar somente o cliente para "
                              "imprimir seus sócios ou também poderá ser selecionado um sócio apenas."));
    MontaFiltro::Botoes(this);
    PreparaControles();
    // The name box is filled when the client code is found.
    connect(edtNomeEmpresa, &QLineEdit::textChanged, this, &TfrmRelatorioSocio::CarregaSocios);
}

// Runs at each change of the client name, including when the code clears that box. It needs both a
// code and a name; if either is missing the query is empty and the list falls back to one blank
// entry, so partners of the former client cannot be picked.
void TfrmRelatorioSocio::CarregaSocios()
{
    const QString cod = CodigoEmpresa();
    // The parameter is built even when the code is empty; toInt then gives 0, which is never used
    // because the query is empty too. With code "15" and a name present, P1 is 15 and the list
    // gets the blank entry plus that client's partners in name order.
    CarregaNomes(cmbbxNomeSocio, cod.isEmpty() || edtNomeEmpresa->text().isEmpty() ? QString()
                 : QStringLiteral("select NOME_SOCIO from SOCIOS where COD_CLIENTE = :P1 order by NOME_SOCIO"),
                 {{QStringLiteral("P1"), cod.toInt()}});
}

void TfrmRelatorioSocio::btbtnImprimirClick()
{
    ExecutaLayout(this, frmReportSocio, [&](TfrmReportSocio &r) { r.GeraRelatorio(CodigoEmpresa(), cmbbxNomeSocio->currentText()); });
    cmbbxCodigoEmpresa->clear();
    // Emptying a filled name box fires textChanged, so CarregaSocios runs here and leaves one
    // blank entry. The clear below removes that one as well; the next client found fills the list
    // again.
    edtNomeEmpresa->clear();
    cmbbxNomeSocio->clear();
    cmbbxCodigoEmpresa->setFocus();
}

TfrmRelatorioFuncionario::TfrmRelatorioFuncionario(QWidget *owner) : TfrmRelatorio(owner)
{
    setObjectName(QStringLiteral("frmRelatorioFuncionario"));
    MontaFiltro::Titulo(this, QStringLiteral("Relatório de Funcionários"));
    MontaFiltro::Cliente(this, QStringLiteral("Código :"));
    cmbbxNomeFuncionario = MontaFiltro::Lista(this, QStringLiteral("Funcionários :"), QStringLiteral("cmbbxNomeFuncionario"), {QString()});
    Nota(this, QStringLiteral("Obs.: Deixe em branco para imprimir tudo ou se desejar poderá informar somente o cliente para "
                              "imprimir seus funcionários ou também poderá ser selecionado um funcionário apenas."));
    MontaFiltro::Botoes(this);
    PreparaControles();
    // Connected last, when edtNomeEmpresa exists and the setup is over, so that preparing the form
    // sets off no query.
    connect(edtNomeEmpresa, &QLineEdit::textChanged, this, &TfrmRelatorioFuncionario::CarregaFuncionarios);
}

// Works as CarregaSocios does, on the employee table: no code or no name means an empty query and
// a list with the blank entry alone. A change to the rule in one of the two belongs in the other.
void TfrmRelatorioFuncionario::CarregaFuncionarios()
{
    const QString cod = CodigoEmpresa();
    CarregaNomes(cmbbxNomeFuncionario, cod.isEmpty() || edtNomeEmpresa->text().isEmpty() ? QString()
                 : QStringLiteral("select NOME_FUN from FUNCIONARIOS where COD_CLIENTE = :P1 order by NOME_FUN"),
                 {{QStringLiteral("P1"), cod.toInt()}});
}

void TfrmRelatorioFuncionario::btbtnImprimirClick()
{
    // The list holds names without codes, so the employee reaches the report as text, next to the
    // client code. A blank name leaves the choice to the client alone.
    ExecutaLayout(this, frmReportFuncionario,
                  [&](TfrmReportFuncionario &r) { r.GeraRelatorio(CodigoEmpresa(), cmbbxNomeFuncionario->currentText()); });
    cmbbxCodigoEmpresa->clear();
    edtNomeEmpresa->clear();
    cmbbxNomeFuncionario->clear();
    cmbbxCodigoEmpresa->setFocus();
}

// ---------------------------------------------------------------- sellers

TfrmRelatorioVendedor::TfrmRelatorioVendedor(QWidget *owner) : TfrmRelatorio(owner)
{
    setObjectName(QStringLiteral("frmRelatorioVendedor"));
    MontaFiltro::Titulo(this, QStringLiteral("Relatório de Vendedores"));
    cmbbxNomeVendedor = MontaFiltro::Lista(this, QStringLiteral("Selecione o vendedor desejado"), QStringLiteral("cmbbxNomeVendedor"));
    Nota(this, QStringLiteral("(Deixe em branco para imprimir tudos)"));
    MontaFiltro::Botoes(this);
    PreparaControles();
    // The sellers depend on no other filter, so they are read once, here. One registered later
    // shows up only when CarregaVendedores runs again.
    CarregaVendedores();
}

void TfrmRelatorioVendedor::CarregaVendedores()
{
    CarregaNomes(cmbbxNomeVendedor, QStringLiteral("select NOM_VEN from VENDEDORES order by NOM_VEN"));
}

void TfrmRelatorioVendedor::btbtnImprimirClick()
{
    ExecutaLayout(this, frmReportVendedor, [&](TfrmReportVendedor &r) { r.GeraRelatorio(cmbbxNomeVendedor->currentText()); });
    // Goes back to the blank entry instead of clearing the list: nothing reloads the sellers after
    // a run, so a clear would leave no names to choose from.
    cmbbxNomeVendedor->setCurrentIndex(0);
}

// ---------------------------------------------------------------- clients to visit

TfrmRelatorioEventuaisClienteVisita::TfrmRelatorioEventuaisClienteVisita(QWidget *owner) : TfrmRelatorio(owner)
{
    setObjectName(QStringLiteral("frmRelatorioEventuaisClienteVisita"));
    MontaFiltro::Titulo(this, QStringLiteral("Clientes a visitar"));
    rdgrpOpcao = MontaFiltro::Radios(this, QStringLiteral("Selecione uma opção"), QStringLiteral("rdgrpOpcao"),
                                     {QStringLiteral("No período"), QStringLiteral("Todos")}, 2);
    MontaFiltro::Botoes(this);
    PreparaControles();
}

void TfrmRelatorioEventuaisClienteVisita::btbtnImprimirClick()
{
    ExecutaLayout(this, frmReportEventuaisClienteVisita,
                  [&](TfrmReportEventuaisClienteVisita &r) { r.GeraRelatorio(IndiceRadio(rdgrpOpcao)); });
}

// ---------------------------------------------------------------- drawees

TfrmRelatorioRelacaoSacado::TfrmRelatorioRelacaoSacado(QWidget *owner) : TfrmRelatorio(owner)
{
    setObjectName(QStringLiteral("frmRelatorioRelacaoSacado"));
    MontaFiltro::Titulo(this, QStringLiteral("Relatório de Relação de Sacados"));
    MontaFiltro::Periodo(this, QStringLiteral("Informe o Período Desejado"));
    // The order of the texts is part of the contract with the report, which receives the position
    // and not the caption. Swapping them would swap the date that is filtered.
    RadioGroup1 = MontaFiltro::Radios(this, QStringLiteral("Filtrar por"), QStringLiteral("RadioGroup1"),
                                      {QStringLiteral("Data de Lançamento"), QStringLiteral("Data de Vencimento")}, 2);
    MontaFiltro::Botoes(this);
    PreparaControles();
}

void TfrmRelatorioRelacaoSacado::btbtnImprimirClick()
{
    if (!VerificaPeriodo())
        return;
    // Becomes true only when the layout call returns normally. If an exception leaves that call
    // and Executa absorbs it, the flag stays false and the dates typed are kept for correction.
    bool feito = false;
    MontaFiltro::Executa(mskedtDataIni, [&] {
        ExecutaLayout(this, frmReportRelacaoSacado, [&](TfrmReportRelacaoSacado &r) {
            // The choice travels as text here, unlike the other forms: "0" filters by "Data de
            // Lançamento", "1" by "Data de Vencimento".
            r.GeraRelatorio(DataIni(), DataFim(), QString::number(IndiceRadio(RadioGroup1)));
        });
        feito = true;
    });
    if (!feito)
        return;
    mskedtDataIni->clear();
    mskedtDataFim->clear();
    mskedtDataIni->setFocus();
}

// ---------------------------------------------------------------- mailing

TfrmRelatorioClienteMalaDireta::TfrmRelatorioClienteMalaDireta(QWidget *owner) : TfrmRelatorio(owner)
{
    setObjectName(QStringLiteral("frmRelatorioClienteMalaDireta"));
    MontaFiltro::Titulo(this, QStringLiteral("Relatório de Clientes (Mala Direta)"));
    rdgrpSelecione = MontaFiltro::Radios(this, QStringLiteral("Selecione a opção desejada"), QStringLiteral("rdgrpSelecione"),
                                         {QStringLiteral("Própria Carta"), QStringLiteral("Etiqueta")}, 2);
    // The name is what the findChild below looks for. If the two texts differ, the pointer is null
    // and the setStyleSheet call fails on it.
    Nota(this, QStringLiteral("Não esqueça de colocar a etiqueta 6281 na impressora."), QStringLiteral("rxlblMensagem"));
    rxlblMensagem = findChild<QLabel *>(QStringLiteral("rxlblMensagem"));
    rxlblMensagem->setStyleSheet(QStringLiteral("color: #b00000; font-weight: bold;"));
    MontaFiltro::Cliente(this, QStringLiteral("Código :"), QStringLiteral("Selecione o cliente  (deixe em branco para imprimir todos)"),
                         QStringLiteral("Nome da empresa"));
    rdgrpStatus = MontaFiltro::Radios(this, QStringLiteral("Status"), QStringLiteral("rdgrpStatus"),
                                      {QStringLiteral("Todos"), QStringLiteral("Liberado"), QStringLiteral("Cancelado")}, 3);
    MontaFiltro::Botoes(this);
    PreparaControles();
    // Changing the option toggles two buttons, the one left and the one chosen, so the handler
    // runs twice. It asks the group for its index instead of trusting the signal's own value, so
    // the last run shows the message for "Etiqueta" (1) and hides it for "Própria Carta" (0).
    const auto botoes = rdgrpSelecione->findChildren<QRadioButton *>();
    for (QRadioButton *b : botoes)
        connect(b, &QRadioButton::toggled, this, [this] { rxlblMensagem->setVisible(IndiceRadio(rdgrpSelecione) == 1); });
    rxlblMensagem->hide();
}

// Each time the form becomes the active window (when it opens, after the preview closes) the
// output goes back to the letter.
bool TfrmRelatorioClienteMalaDireta::event(QEvent *e)
{
    if (e->type() == QEvent::WindowActivate) {
        MarcaRadio(rdgrpSelecione, 0);
        rxlblMensagem->hide();
    }
    // The base class must still receive every event, this one included, since painting, keys and
    // showing the window all pass through here.
    return TfrmRelatorio::event(e);
}

void TfrmRelatorioClienteMalaDireta::btbtnImprimirClick()
{
    ExecutaLayout(this, frmReportClienteMalaDireta, [&](TfrmReportClienteMalaDireta &r) {
        // The three values are worked out before GeraRelatorio starts. A preview that closes and
        // activates this form again, putting the option back to the letter, therefore cannot alter
        // the call under way.
        r.GeraRelatorio(IndiceRadio(rdgrpStatus), IndiceRadio(rdgrpSelecione), CodigoEmpresa());
    });
    // Only the client is emptied here; the status group keeps its choice for the next run.
    cmbbxCodigoEmpresa->clear();
    edtNomeEmpresa->clear();
}

// ---------------------------------------------------------------- registry

void RegistraTelasListagensCadastro()
{
    // Each window is registered under its class name, and that text must match what callers ask
    // for. The lambda captures nothing: the form is built only when the entry is run, with o as
    // its owner.
    Telas::Registra(QStringLiteral("TfrmRelatorioAgenciaBanco"), [](QWidget *o) { ExecutaModal<TfrmRelatorioAgenciaBanco>(o); });
    Telas::Registra(QStringLiteral("TfrmRelatorioCliente"), [](QWidget *o) { ExecutaModal<TfrmRelatorioCliente>(o); });
    Telas::Registra(QStringLiteral("TfrmRelatorioSocio"), [](QWidget *o) { ExecutaModal<TfrmRelatorioSocio>(o); });
    Telas::Registra(QStringLiteral("TfrmRelatorioFuncionario"), [](QWidget *o) { ExecutaModal<TfrmRelatorioFuncionario>(o); });
    Telas::Registra(QStringLiteral("TfrmRelatorioVendedor"), [](QWidget *o) { ExecutaModal<TfrmRelatorioVendedor>(o); });
    Telas::Registra(QStringLiteral("TfrmRelatorioEventuaisClienteVisita"),
                    [](QWidget *o) { ExecutaModal<TfrmRelatorioEventuaisClienteVisita>(o); });
    Telas::Registra(QStringLiteral("TfrmRelatorioRelacaoSacado"), [](QWidget *o) { ExecutaModal<TfrmRelatorioRelacaoSacado>(o); });
    Telas::Registra(QStringLiteral("TfrmRelatorioClienteMalaDireta"),
                    [](QWidget *o) { ExecutaModal<TfrmRelatorioClienteMalaDireta>(o); });
    // "Relação de Clientes" runs the list straight from the menu.
    Telas::Registra(QStringLiteral("TfrmReportRelacaoCliente"), [](QWidget *o) {
        // There is no filter form in this case, so the caller's widget o takes its place as owner
        // and GeraRelatorio needs no arguments.
        ExecutaLayout(o, frmReportRelacaoCliente, [](TfrmReportRelacaoCliente &r) { r.GeraRelatorio(); });
    });
}
