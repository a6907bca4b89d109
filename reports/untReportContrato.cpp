/*
 * Prints a client's contract, or opens it for editing, as two independent pieces: a cover filled
 * from the database and a word-processor document used as it stands on disk. A code that is typed,
 * searched for or preset by OfereceContrato is checked against CLIENTES when the field is left,
 * yet the cover buttons read the field again themselves through LeCapa. There the row of SqlCapa
 * becomes, in MontaCapa, a dataset of at most one row, which is bound to the template under the
 * name in Conjunto. That name and the fields of CamposCapa tie the data, the built-in layout and
 * the template file together, so they must change together.
 */
#include "reports/untReportContrato.h"

#include "ui_untReportContrato.h"

#include "core/Acessos.h"
#include "core/TeclaEnter.h"
#include "core/Telas.h"
#include "kernel/Paths.h"
#include "core/untDados.h"
#include "core/untPesquisaRapidaPadrao.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/os/Os.h"
#include "platform/report/TemplateEditor.h"
#include "platform/widgets/FocoCampos.h"
#include "reports/RegistraTelasDocumentos.h"

#include <QAction>
#include <QFileInfo>
#include <QKeyEvent>
#include <QPalette>
#include <QShowEvent>
#include <QStyle>

TfrmReportContrato *frmReportContrato = nullptr;

const QString TfrmReportContrato::MsgEmpresaNaoEncontrada = QStringLiteral("Empresa não encontrada! Verifique.");

namespace {

// CapaPadrao declares its dataset under this name and both print and edit bind their rows to it; a
// template that uses another name would not find the data.
const QString Conjunto = QStringLiteral("frxDBDataset1");

const QString MsgContratoNaoEncontrado = QStringLiteral("Arquivo do contrato não encontrado: %1");
const QString MsgImpressaoContrato = QStringLiteral(
    "Não foi possível imprimir o contrato. Verifique se o LibreOffice está instalado.");
const QString MsgEdicaoContrato = QStringLiteral(
    "Não foi possível abrir o contrato no editor de textos. Verifique se o LibreOffice está instalado.");

// Reads the first row only. An empty dataset gives an empty string instead of an access to a row
// that is not there.
QString Texto(const rpt::DataSet &ds, const char *campo)
{
    return ds.isEmpty() ? QString() : ds.value(0, QLatin1String(campo)).toString();
}

} // namespace

TfrmReportContrato::TfrmReportContrato(QWidget *owner)
    : QDialog(owner), ui(std::make_unique<Ui::TfrmReportContrato>())
{
    // Creates the child controls, so it has to run before every other use of `ui` below.
    ui->setupUi(this);
    setObjectName(QStringLiteral("frmReportContrato"));
    acesso::MaiusculasAoDigitar(ui->cmbbxCodigoEmpresa);
    // The client's name is shown, not typed: info colour, italic.
    QPalette info = ui->edtNomeEmpresa->palette();
    info.setColor(QPalette::Base, info.color(QPalette::ToolTipBase));
    info.setColor(QPalette::Text, info.color(QPalette::ToolTipText));
    ui->edtNomeEmpresa->setPalette(info);
    QFont italico = ui->edtNomeEmpresa->font();
    italico.setItalic(true);
    ui->edtNomeEmpresa->setFont(italico);
    QAction *pesquisa = ui->cmbbxCodigoEmpresa->addAction(style()->standardIcon(QStyle::SP_FileDialogContentsView),
                                                          QLineEdit::TrailingPosition);
    pesquisa->setObjectName(QStringLiteral("actCodigoEmpresaPesquisa"));
    pesquisa->setToolTip(QStringLiteral("Pesquisar clientes"));
    connect(pesquisa, &QAction::triggered, this, &TfrmReportContrato::cmbbxCodigoEmpresaButtonClick);
    // Lets eventFilter see Enter before the field itself does.
    ui->cmbbxCodigoEmpresa->installEventFilter(this);
    // The second argument runs each function it is handed at once, without queuing it.
    m_foco = new FocoCampos(this, [](const std::function<void()> &f) { f(); });
    // The returned bool is dropped here: on failure the method has already shown the message and
    // put the focus back itself.
    m_foco->Saida(ui->cmbbxCodigoEmpresa, [this] { cmbbxCodigoEmpresaExit(); });

    connect(ui->btbtnImprimirCapa, &QPushButton::clicked, this, &TfrmReportContrato::btbtnImprimirCapaClick);
    connect(ui->btbtnImprimirContrato, &QPushButton::clicked, this, &TfrmReportContrato::btbtnImprimirContratoClick);
    connect(ui->btbtnEditarCapa, &QPushButton::clicked, this, &TfrmReportContrato::btbtnEditarCapaClick);
    // The cover's template is shared by every workstation: only an administrator edits it.
    ui->btbtnEditarCapa->setVisible(acesso::UsuarioAdministrador());
    connect(ui->btbtnEditarContrato, &QPushButton::clicked, this, &TfrmReportContrato::btbtnEditarContratoClick);
    connect(ui->btbtnFechar, &QPushButton::clicked, this, &TfrmReportContrato::btbtnFecharClick);
}

TfrmReportContrato::~TfrmReportContrato()
{
    delete m_foco;   // the child controls go after this body; their focus changes must not reach it
}

QLineEdit *TfrmReportContrato::cmbbxCodigoEmpresa() const { return ui->cmbbxCodigoEmpresa; }
QLineEdit *TfrmReportContrato::edtNomeEmpresa() const { return ui->edtNomeEmpresa; }
QPushButton *TfrmReportContrato::btbtnImprimirCapa() const { return ui->btbtnImprimirCapa; }
QPushButton *TfrmReportContrato::btbtnImprimirContrato() const { return ui->btbtnImprimirContrato; }
QPushButton *TfrmReportContrato::btbtnEditarCapa() const { return ui->btbtnEditarCapa; }
QPushButton *TfrmReportContrato::btbtnEditarContrato() const { return ui->btbtnEditarContrato; }
QPushButton *TfrmReportContrato::btbtnFechar() const { return ui->btbtnFechar; }

QString TfrmReportContrato::ArquivoCapa()
{
    return Paths::currentFile(QStringLiteral("contrato.fr3"));
}

QString TfrmReportContrato::ArquivoContrato()
{
    return Paths::currentFile(QStringLiteral("CONTRATO.DOC"));
}

// CLIENTES and EMPRESA have no join condition, so the client is paired with each row of EMPRESA;
// MontaCapa uses the first pair, and an empty EMPRESA gives no row at all. The aliases ending in
// _EMPRESA keep the company's address, district, city and telephone apart from the client's
// columns of the same name.
QString TfrmReportContrato::SqlCapa()
{
    return QStringLiteral(
        "Select C.CGCCPF, E.CNPJ, C.ENDERECO, C.NUMERO, C.COMPLEMENTO, C.BAIRRO, "
        "E.ENDERECO AS ENDERECO_EMPRESA, E.BAIRRO AS BAIRRO_EMPRESA, C.INSCESTADUAL, "
        "E.CIDADE AS CIDADE_EMPRESA, E.CEP AS CEP_EMPRESA, E.ESTADO, C.CIDADE, C.UF, C.NOM_CLI, E.RAZAO, "
        "C.CONTRATO, C.TELEFONE1, E.TELEFONE1 AS TELEFONE_EMPRESA, E.FAX "
        "from CLIENTES C, EMPRESA E where C.CODIGO = :CODIGO");
}

// Templates refer to these names in brackets, so the spelling is part of the template format. Note
// MUNICIPIOCEPUFEMPRESA against MUNICIPOCEPUFCLIENTE: the difference has to be kept here, in
// MontaCapa and in CapaPadrao alike.
const QStringList &TfrmReportContrato::CamposCapa()
{
    static const QStringList campos = {
        QStringLiteral("CNPJCLIENTE"),      QStringLiteral("CNPJEMPRESA"),
        QStringLiteral("ENDERECOCLIENTE"),  QStringLiteral("ENDERECOEMPRESA"),
        QStringLiteral("INSCRICAOCLIENTE"), QStringLiteral("MUNICIPIOCEPUFEMPRESA"),
        QStringLiteral("MUNICIPOCEPUFCLIENTE"), QStringLiteral("NOMECLIENTE"),
        QStringLiteral("NOMEEMPRESA"),      QStringLiteral("NUMEROCONTRATO"),
        QStringLiteral("TELEFONECLIENTE"),  QStringLiteral("TELEFONEEMPRESA"),
        QStringLiteral("FAXEMPRESA"),
    };
    return campos;
}

// Trims each part before joining, and a part of blanks counts as empty: {"Rua A", " ", "Sala 2",
// "Centro"} gives "Rua A, Sala 2, Centro". With no filled part the result is empty.
QString TfrmReportContrato::JuntaPartes(const QStringList &partes)
{
    QStringList cheias;
    for (const QString &p : partes)
        if (!p.trimmed().isEmpty())
            cheias << p.trimmed();
    return cheias.join(QStringLiteral(", "));
}

// An empty `linha` gives a dataset that has its columns but no row; the print button takes that as
// nothing to print, while the template editor still gets the field names.
rpt::DataSet TfrmReportContrato::MontaCapa(const rpt::DataSet &linha)
{
    rpt::DataSet capa(CamposCapa());
    if (linha.isEmpty())
        return capa;
    QVariantMap c;
    c.insert(QStringLiteral("CNPJCLIENTE"), Texto(linha, "CGCCPF"));
    c.insert(QStringLiteral("CNPJEMPRESA"), Texto(linha, "CNPJ"));
    c.insert(QStringLiteral("ENDERECOCLIENTE"), JuntaPartes({Texto(linha, "ENDERECO"), Texto(linha, "NUMERO"),
                                                             Texto(linha, "COMPLEMENTO"), Texto(linha, "BAIRRO")}));
    c.insert(QStringLiteral("ENDERECOEMPRESA"), JuntaPartes({Texto(linha, "ENDERECO_EMPRESA"), Texto(linha, "BAIRRO_EMPRESA")}));
    c.insert(QStringLiteral("INSCRICAOCLIENTE"), Texto(linha, "INSCESTADUAL"));
    c.insert(QStringLiteral("MUNICIPIOCEPUFEMPRESA"),
             JuntaPartes({Texto(linha, "CIDADE_EMPRESA"), Texto(linha, "CEP_EMPRESA"), Texto(linha, "ESTADO")}));
    c.insert(QStringLiteral("MUNICIPOCEPUFCLIENTE"), JuntaPartes({Texto(linha, "CIDADE"), Texto(linha, "UF")}));
    c.insert(QStringLiteral("NOMECLIENTE"), Texto(linha, "NOM_CLI"));
    c.insert(QStringLiteral("NOMEEMPRESA"), Texto(linha, "RAZAO"));
    c.insert(QStringLiteral("NUMEROCONTRATO"), Texto(linha, "CONTRATO"));
    c.insert(QStringLiteral("TELEFONECLIENTE"), Texto(linha, "TELEFONE1"));
    c.insert(QStringLiteral("TELEFONEEMPRESA"), Texto(linha, "TELEFONE_EMPRESA"));
    c.insert(QStringLiteral("FAXEMPRESA"), Texto(linha, "FAX"));
    capa.addRow(c);
    return capa;
}

rpt::ReportDef TfrmReportContrato::CapaPadrao()
{
    rpt::ReportDef d;
    d.name = QStringLiteral("contrato");
    d.caption = QStringLiteral("Capa do Contrato");
    d.page.margins(15, 15, 15, 15);
    d.datasets << rpt::DatasetDecl{Conjunto, CamposCapa()};
    // The margins of 15 on both sides take 30 from a page width of 210.
    const double w = d.page.printableWidth();   // 180

    rpt::Block &b = d.addBlock(QStringLiteral("Capa"), Conjunto);
    rpt::Band &t = b.addDetail(QStringLiteral("Titulo"), 52);
    t.addText(QStringLiteral("CONTRATO DE FOMENTO MERCANTIL"), 0, 10, w, 9).bold().size(18).center();
    t.addText(QStringLiteral("CONTRATO DE FOMENTO COMERCIAL ATRAVÉS DE PROMESSA DE ALIENAÇÃO TRANSFERÊNCIA DE "
                             "TÍTULOS DE  CRÉDITO,  POR  ENDOSSO,   PRESTAÇÃO  DE SERVIÇOS E OUTRAS AVENÇAS."),
              10, 23, w - 20, 14)
        .bold()
        .size(10.5)
        .center()
        .wrap();
    t.addMemo(QStringLiteral("Número : [NUMEROCONTRATO]"), 0, 41, w, 6).bold().size(12).center();

    struct Linha {
        const char *memo;
        double x, largura, altura;
        bool nova;   // starts a new line
    };
    auto quadro = [&](const QString &nomeBanda, const QString &titulo, const QList<Linha> &linhas) {
        rpt::Band &q = b.addDetail(nomeBanda, 8);
        q.addBox(0, 0, w, 8).filled(QColor(0xdd, 0xdd, 0xdd));
        q.addText(titulo, 3, 0, w - 6, 8).bold().size(11).middle();
        double y = 10;
        double alturaLinha = 0;
        for (const Linha &l : linhas) {
            // The step down is taken when the next line starts, not after each element, so that
            // elements side by side share the same y. The first line finds alturaLinha at 0 and
            // stays at 10.
            if (l.nova && alturaLinha > 0) {
                y += alturaLinha;
                alturaLinha = 0;
            }
            // The memo texts are narrow literals with accented letters, which have to be decoded
            // as UTF-8.
            rpt::Element &e = q.addMemo(QString::fromUtf8(l.memo), l.x, y, l.largura, l.altura).size(10.5);
            if (l.altura > 6)
                e.wrap(false);
            // The tallest element of a line sets the step, with 1.5 of space added: 5.5 gives 7
            // and the address of 11 gives 12.5.
            alturaLinha = qMax(alturaLinha, l.altura + 1.5);
        }
        // The last line has no successor to trigger its step, so it is added here; without it the
        // frame would cut through that line.
        y += alturaLinha;
        q.height = y + 2;
        q.framed(rpt::AllSides, 0.3);
        b.addDetail(nomeBanda + QStringLiteral("Espaco"), 10);
    };
    // CNPJ and Insc. Estadual share one line: the first runs from 3 to 88, the second from 92 to
    // 177, which is also the right edge of the full-width lines (3 + w - 6).
    quadro(QStringLiteral("QuadroI"), QStringLiteral("QUADRO I - CONTRATANTE"),
           {{"Razão Social : [NOMECLIENTE]", 3, w - 6, 5.5, true},
            {"CNPJ : [CNPJCLIENTE]", 3, 85, 5.5, true},
            {"Insc. Estadual : [INSCRICAOCLIENTE]", 92, w - 95, 5.5, false},
            {"Endereço : [ENDERECOCLIENTE]", 3, w - 6, 11, true},
            {"Município/CEP/UF : [MUNICIPOCEPUFCLIENTE]", 3, w - 6, 5.5, true},
            {"Telefone/Fax : [TELEFONECLIENTE]", 3, w - 6, 5.5, true}});
    quadro(QStringLiteral("QuadroII"), QStringLiteral("QUADRO II - CONTRATADA"),
           {{"Razão Social : [NOMEEMPRESA]", 3, w - 6, 5.5, true},
            {"CNPJ : [CNPJEMPRESA]", 3, w - 6, 5.5, true},
            {"Endereço : [ENDERECOEMPRESA]", 3, w - 6, 11, true},
            {"Município/CEP/UF : [MUNICIPIOCEPUFEMPRESA]", 3, w - 6, 5.5, true},
            {"Telefone/Fax : [TELEFONEEMPRESA]", 3, w - 6, 5.5, true}});
    return d;
}

void TfrmReportContrato::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, for instance when a minimised window is
    // restored; they must not move the focus or repeat the look-up.
    if (event->spontaneous())
        return;
    ui->cmbbxCodigoEmpresa->setFocus();
    // A code filled in by the opener (the client register after a save) shows its client at once.
    if (!ui->cmbbxCodigoEmpresa->text().trimmed().isEmpty())
        cmbbxCodigoEmpresaExit();
}

bool TfrmReportContrato::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == ui->cmbbxCodigoEmpresa) {
        // Enter on an empty code opens the client search. On a filled one it only moves the focus
        // on, and the check is left to the exit handler registered in the constructor.
        if (event->type() == QEvent::KeyPress && ehEnter(static_cast<QKeyEvent *>(event))) {
            if (ui->cmbbxCodigoEmpresa->text().trimmed().isEmpty())
                cmbbxCodigoEmpresaButtonClick();
            else
                focusNextChild();
            // Consumed here; otherwise Enter could travel on to QDialog, which presses its default
            // button.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// The result replaces the typed code without any test. The name is not filled in here: the focus
// returns to the field, and leaving it runs the look-up.
void TfrmReportContrato::cmbbxCodigoEmpresaButtonClick()
{
    const QString codigo = TfrmPesquisaRapidaPadrao::PesquisaClientes(this);
    ui->cmbbxCodigoEmpresa->setText(codigo);
    ui->cmbbxCodigoEmpresa->setFocus();
}

bool TfrmReportContrato::cmbbxCodigoEmpresaExit()
{
    const QString texto = ui->cmbbxCodigoEmpresa->text().trimmed();
    if (texto.isEmpty())
        return true;
    // Text that gives no valid number skips the query and ends in the same message as a code that
    // does not exist.
    const QVariant codigo = Documentos::NumeroInteiro(texto);
    QString nome;
    bool achou = false;
    if (codigo.isValid()) {
        sql::Channel *ch = Dados->ClienteAuxiliar;
        Abre(ch, QStringLiteral("Select CODIGO, NOM_CLI from CLIENTES where CODIGO = :CODIGO"),
             {{QStringLiteral("CODIGO"), codigo}});
        achou = !ch->isEmpty();
        if (achou)
            nome = ch->field(QStringLiteral("NOM_CLI")).asString();
        // The name has been copied by now. The auxiliary channel is shared, so it is closed before
        // the message below can hold up the method.
        ch->close();
    }
    if (!achou) {
        dlg::ShowMessage(MsgEmpresaNaoEncontrada);
        ui->cmbbxCodigoEmpresa->setFocus();
        return false;
    }
    ui->edtNomeEmpresa->setText(nome);
    return true;
}

// Queries afresh at each call from the code it is given, so print and edit do not depend on the
// name shown in the dialog. A code that is no valid number never reaches the database and gives
// the cover without rows.
rpt::DataSet TfrmReportContrato::LeCapa(const QString &codigo) const
{
    const QVariant c = Documentos::NumeroInteiro(codigo);
    if (!c.isValid())
        return MontaCapa({});
    return MontaCapa(rpt::DataSet::fromQuery(Dados->Conexao, SqlCapa(), {{QStringLiteral("CODIGO"), c}}));
}

void TfrmReportContrato::btbtnImprimirCapaClick()
{
    // Replaced even when nothing is found, so after a fruitless attempt the member is empty and no
    // longer holds the previous cover.
    frxDBDataset1 = LeCapa(ui->cmbbxCodigoEmpresa->text());
    if (frxDBDataset1.isEmpty())
        return;
    frxReport1 = rpt::Report(Documentos::CarregaModelo(ArquivoCapa(), CapaPadrao()));
    // The rows have to be bound before the preview, which would otherwise have no data for the
    // bracketed fields.
    frxReport1.setData(Conjunto, frxDBDataset1);
    frxReport1.preview();
}

void TfrmReportContrato::btbtnEditarCapaClick()
{
    // Comes before the editor opens, so that the editor finds a file to work on.
    Documentos::InstalaModelo(ArquivoCapa());
    const rpt::DataSet capa = LeCapa(ui->cmbbxCodigoEmpresa->text());
    // `capa` is captured by value, so the callback owns its data. Unlike printing, there is no
    // check for rows: the template can be edited with no client chosen.
    rpt::editTemplate(ArquivoCapa(), CapaPadrao(), [capa](rpt::Report &r) { r.setData(Conjunto, capa); }, this);
}

void TfrmReportContrato::btbtnImprimirContratoClick()
{
    const QString arquivo = ArquivoContrato();
    // isFile() also rejects a directory of that name. The client code plays no part in this
    // method: the document goes to the printer unchanged.
    if (!QFileInfo(arquivo).isFile()) {
        dlg::Stop(MsgContratoNaoEncontrado.arg(arquivo));
        return;
    }
    if (!os::PrintDocument(arquivo))
        dlg::Stop(MsgImpressaoContrato);
}

void TfrmReportContrato::btbtnEditarContratoClick()
{
    const QString arquivo = ArquivoContrato();
    if (!QFileInfo(arquivo).isFile()) {
        dlg::Stop(MsgContratoNaoEncontrado.arg(arquivo));
        return;
    }
    // An absolute path does not depend on the working directory of the program that will open it.
    const QString caminho = QFileInfo(arquivo).absoluteFilePath();
    // Tries the desktop's own handler, then "libreoffice", then "soffice". Evaluation stops at the
    // first success, so just one program is started and the message appears only when all three
    // fail.
    if (!os::OpenDocument(caminho) && !os::StartProgram(QStringLiteral("libreoffice"), {caminho})
        && !os::StartProgram(QStringLiteral("soffice"), {caminho}))
        dlg::Stop(MsgEdicaoContrato);
}

void TfrmReportContrato::btbtnFecharClick()
{
    close();
}

void OfereceContrato(QWidget *owner, int codigoCliente)
{
    // Any answer other than Yes, including a dialog closed without a choice, leaves without
    // opening the contract.
    if (dlg::Question(QStringLiteral("Deseja imprimir o contrato para este cliente?"), dlg::Button::No) != dlg::Button::Yes)
        return;
    // The code is only put into the field as text; showEvent finds it there and looks up the
    // client's name.
    ExecutaModal<TfrmReportContrato>(
        owner, [codigoCliente](TfrmReportContrato &f) { f.cmbbxCodigoEmpresa()->setText(QString::number(codigoCliente)); },
        &frmReportContrato);
}
