/*
 * Common behaviour for report filter dialogs: it finds controls by object name, wires them, checks
 * codes when a box is left and exposes the chosen filters as plain values. PreparaControles() has
 * to run after the form's widgets exist, since it fills the control pointers and creates m_foco. A
 * control the form lacks stays null and its getter returns a neutral value. The code lookups and
 * the agency list share the channel Dados->ClienteAuxiliar, so a new query replaces the previous
 * result.
 */
#include "reports/untRelatorio.h"

#include "core/untBiblioteca.h"
#include "core/untDados.h"
#include "core/untPesquisaRapidaPadrao.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/widgets/EnterAsTabFilter.h"
#include "platform/widgets/FocoCampos.h"
#include "platform/widgets/TMaskEdit.h"
#include "reports/RelatorioConsulta.h"

#include <QAction>
#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// Typed letters go in upper case.
void maiusculas(QLineEdit *e)
{
    if (!e)
        return;
    if (auto *m = qobject_cast<TMaskEdit *>(e)) {
        m->setUpperCase(true);
        return;
    }
    // textEdited comes from typing and not from setText(), so the replacement below does not call
    // this handler again.
    QObject::connect(e, &QLineEdit::textEdited, e, [e](const QString &t) {
        const QString up = t.toUpper();
        if (up != t) {
            // setText() sends the cursor to the end. With "b" typed between the letters of "AC"
            // the text becomes "ABC", and the cursor would land at 3 instead of 2.
            const int pos = e->cursorPosition();
            e->setText(up);
            e->setCursorPosition(pos);
        }
    });
}

// A whole number typed in a code box, or nothing when the text is not one (no row can match).
bool inteiro(const QString &texto, qlonglong &valor)
{
    // Surrounding blanks are allowed: " 12 " gives 12, while "12A" and an empty text give false.
    bool ok = false;
    valor = texto.trimmed().toLongLong(&ok);
    return ok;
}

} // namespace

TfrmRelatorio::TfrmRelatorio(QWidget *owner) : QDialog(owner)
{
    // A single-border dialog without border icons.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint);
    setModal(true);
}

TfrmRelatorio::~TfrmRelatorio()
{
    delete m_foco;   // the child controls go after this body; their focus changes must not reach it
}

QIcon TfrmRelatorio::IconePesquisa()
{
    QPixmap pm(16, 16);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setPen(Qt::black);
    p.drawText(pm.rect(), Qt::AlignCenter, QStringLiteral("..."));
    return QIcon(pm);
}

QString TfrmRelatorio::TextoControle(const QLineEdit *edit)
{
    if (!edit)
        return QString();
    // QLineEdit::text() is not virtual, so a text() of TMaskEdit's own is reached only through
    // this cast.
    if (auto *m = qobject_cast<const TMaskEdit *>(edit))
        return m->text();
    return edit->text();
}

int TfrmRelatorio::IndiceRadio(const QGroupBox *grupo)
{
    if (!grupo)
        return -1;
    // Child order is the index. MarcaRadio() walks the same list, so both agree on which button is
    // number 0; -1 means no group or nothing checked.
    const QList<QRadioButton *> radios = grupo->findChildren<QRadioButton *>();
    for (int i = 0; i < radios.size(); ++i)
        if (radios[i]->isChecked())
            return i;
    return -1;
}

void TfrmRelatorio::MarcaRadio(QGroupBox *grupo, int indice)
{
    if (!grupo)
        return;
    const QList<QRadioButton *> radios = grupo->findChildren<QRadioButton *>();
    if (indice >= 0 && indice < radios.size())
        radios[indice]->setChecked(true);
}

QString TfrmRelatorio::DataIni() const { return TextoControle(mskedtDataIni); }
QString TfrmRelatorio::DataFim() const { return TextoControle(mskedtDataFim); }
QString TfrmRelatorio::CodigoEmpresa() const { return TextoControle(cmbbxCodigoEmpresa).trimmed(); }
QString TfrmRelatorio::NumeroBanco() const { return TextoControle(cmbbxNumeroBanco).trimmed(); }

QString TfrmRelatorio::Agencia() const
{
    // CarregaAgencias() builds its entries as "number - name". Cutting at the dash and trimming
    // leaves the number, so "12 - CENTRO" filters by "12".
    return cmbbxNomeAgencia ? CopiaAte(cmbbxNomeAgencia->currentText(), QStringLiteral("-")).trimmed() : QString();
}

int TfrmRelatorio::Situacao() const { return cmbbxSituacao ? cmbbxSituacao->currentIndex() : 0; }
QString TfrmRelatorio::TextoSituacao() const { return cmbbxSituacao ? cmbbxSituacao->currentText() : QString(); }
QString TfrmRelatorio::TipoDocumento() const { return cmbbxTipo ? AllTrim(cmbbxTipo->currentText()) : QString(); }
QString TfrmRelatorio::CodigoTipo() const { return QString::number(qMax(0, IndiceRadio(rdgrpTipo))); }

// Call it once: a second call would add the search actions and the click connections again.
// findChild() gives null for a name the form does not have, hence the tests before the controls
// are used.
void TfrmRelatorio::PreparaControles()
{
    auto edit = [this](const char *name) { return findChild<QLineEdit *>(QLatin1String(name)); };
    auto combo = [this](const char *name) { return findChild<QComboBox *>(QLatin1String(name)); };
    mskedtDataIni = edit("mskedtDataIni");
    mskedtDataFim = edit("mskedtDataFim");
    cmbbxCodigoEmpresa = edit("cmbbxCodigoEmpresa");
    edtNomeEmpresa = edit("edtNomeEmpresa");
    cmbbxNumeroBanco = edit("cmbbxNumeroBanco");
    edtNomeBanco = edit("edtNomeBanco");
    cmbbxNomeAgencia = combo("cmbbxNomeAgencia");
    cmbbxSituacao = combo("cmbbxSituacao");
    cmbbxTipo = combo("cmbbxTipo");
    rdgrpTipo = findChild<QGroupBox *>(QStringLiteral("rdgrpTipo"));
    btbtnImprimir = findChild<QPushButton *>(QStringLiteral("btbtnImprimir"));
    btbtnFechar = findChild<QPushButton *>(QStringLiteral("btbtnFechar"));

    EnterAsTabFilter::install(this);
    // Created before the Saida() calls below. The function given to it runs a handler at once,
    // without deferring it.
    m_foco = new FocoCampos(this, [](const std::function<void()> &f) { f(); });

    if (cmbbxCodigoEmpresa) {
        maiusculas(cmbbxCodigoEmpresa);
        QAction *a = cmbbxCodigoEmpresa->addAction(IconePesquisa(), QLineEdit::TrailingPosition);
        a->setObjectName(QStringLiteral("actPesquisaEmpresa"));
        connect(a, &QAction::triggered, this, &TfrmRelatorio::cmbbxCodigoEmpresaButtonClick);
        m_foco->Saida(cmbbxCodigoEmpresa, [this] { cmbbxCodigoEmpresaExit(); });
    }
    if (edtNomeEmpresa) {
        edtNomeEmpresa->setReadOnly(true);
        QPalette pal = edtNomeEmpresa->palette();
        pal.setColor(QPalette::Base, pal.color(QPalette::ToolTipBase));
        edtNomeEmpresa->setPalette(pal);
        QFont f = edtNomeEmpresa->font();
        f.setItalic(true);
        edtNomeEmpresa->setFont(f);
        edtNomeEmpresa->setFocusPolicy(Qt::NoFocus);
    }
    if (cmbbxNumeroBanco) {
        maiusculas(cmbbxNumeroBanco);
        QAction *a = cmbbxNumeroBanco->addAction(IconePesquisa(), QLineEdit::TrailingPosition);
        a->setObjectName(QStringLiteral("actPesquisaBanco"));
        connect(a, &QAction::triggered, this, &TfrmRelatorio::cmbbxNumeroBancoButtonClick);
        m_foco->Saida(cmbbxNumeroBanco, [this] { cmbbxNumeroBancoExit(); });
    }
    if (edtNomeBanco) {
        edtNomeBanco->setReadOnly(true);
        edtNomeBanco->setFocusPolicy(Qt::NoFocus);
    }
    if (cmbbxNomeAgencia) {
        // Must come first: lineEdit() is null while a combo is not editable, and maiusculas()
        // would then do nothing.
        cmbbxNomeAgencia->setEditable(true);
        maiusculas(cmbbxNomeAgencia->lineEdit());
    }
    if (cmbbxSituacao && cmbbxSituacao->count() == 0) {
        cmbbxSituacao->addItems(RelatorioConsulta::ItensSituacao());
        cmbbxSituacao->setCurrentIndex(0);
    }
    if (cmbbxTipo && cmbbxTipo->count() == 0)
        cmbbxTipo->addItems(RelatorioConsulta::ItensTipoDocumento());
    if (rdgrpTipo && rdgrpTipo->findChildren<QRadioButton *>().isEmpty()) {
        auto *layout = rdgrpTipo->layout() ? rdgrpTipo->layout() : new QVBoxLayout(rdgrpTipo);
        const QStringList itens = RelatorioConsulta::ItensTipo();
        for (int i = 0; i < itens.size(); ++i) {
            auto *r = new QRadioButton(itens[i], rdgrpTipo);
            r->setObjectName(QStringLiteral("rdgrpTipo%1").arg(i));
            layout->addWidget(r);
        }
    }
    if (rdgrpTipo && IndiceRadio(rdgrpTipo) < 0)
        MarcaRadio(rdgrpTipo, 0);
    if (btbtnImprimir)
        connect(btbtnImprimir, &QPushButton::clicked, this, &TfrmRelatorio::btbtnImprimirClick);
    if (btbtnFechar)
        connect(btbtnFechar, &QPushButton::clicked, this, &TfrmRelatorio::btbtnFecharClick);
}

// Usable after PreparaControles(), which creates m_foco.
void TfrmRelatorio::RegistraSaida(QWidget *box, std::function<void()> saida)
{
    m_foco->Saida(box, std::move(saida));
}

void TfrmRelatorio::btbtnImprimirClick() {}

void TfrmRelatorio::btbtnFecharClick()
{
    close();
}

bool TfrmRelatorio::VerificaPeriodo(const QString &mensagem)
{
    for (QLineEdit *e : {mskedtDataIni, mskedtDataFim}) {
        // An untouched date mask "  /  /    " trims to "/  /". A partly typed date such as "01/
        // /" passes this test, as does a control the form lacks, whose text is empty.
        if (AllTrim(TextoControle(e)) == QLatin1String("/  /")) {
            dlg::ShowMessage(mensagem);
            if (mskedtDataIni)
                mskedtDataIni->setFocus();
            return false;
        }
    }
    return true;
}

void TfrmRelatorio::cmbbxCodigoEmpresaButtonClick()
{
    if (!cmbbxCodigoEmpresa)
        return;
    // The search offers clients not marked CANCELADO 'S'; the check on leaving the box goes by
    // code alone.
    const QString codigo = TfrmPesquisaRapidaPadrao::Pesquisa(
        this, QStringLiteral("Clientes"), QStringLiteral("CLIENTES"), QStringLiteral(" ORDER BY Nom_Cli "),
        QStringLiteral(" where CANCELADO <> 'S' "), QStringLiteral("Codigo,Nom_Cli,CgcCpf,Telefone1"),
        QStringLiteral("Codigo,Nom_Cli,CgcCpf,Telefone1"), QStringLiteral("Código, Nome do Cliente, CNPJ/CPF, Telefone"), 4);
    cmbbxCodigoEmpresa->setText(codigo);
    // With the focus back in the box, leaving it runs cmbbxCodigoEmpresaExit(), which shows the
    // name for the chosen code.
    cmbbxCodigoEmpresa->setFocus();
}

void TfrmRelatorio::cmbbxCodigoEmpresaExit()
{
    if (!cmbbxCodigoEmpresa)
        return;
    const QString codigo = CodigoEmpresa();
    // No code means no filter, so an empty box may be left freely.
    if (codigo.isEmpty())
        return;
    qlonglong valor = 0;
    bool achou = false;
    // A text that is not a whole number skips the query and ends in the same "not found" message.
    if (inteiro(codigo, valor)) {
        Abre(Dados->ClienteAuxiliar, QStringLiteral("Select CODIGO, NOM_CLI from CLIENTES where CODIGO = :P1"),
             {{QStringLiteral("P1"), valor}});
        achou = !Dados->ClienteAuxiliar->isEmpty();
        if (achou && edtNomeEmpresa)
            edtNomeEmpresa->setText(Dados->ClienteAuxiliar->value(QStringLiteral("NOM_CLI")).toString());
    }
    if (!achou) {
        dlg::ShowMessage(QStringLiteral("Empresa não encontrada! Verifique."));
        // Returning the focus holds the user here until the code exists or is erased.
        cmbbxCodigoEmpresa->setFocus();
    }
}

void TfrmRelatorio::cmbbxNumeroBancoButtonClick()
{
    if (!cmbbxNumeroBanco)
        return;
    const QString numero = TfrmPesquisaRapidaPadrao::Pesquisa(
        this, QStringLiteral("Banco"), QStringLiteral("BANCOS"), QStringLiteral(" ORDER BY Nom_Ban "), QString(),
        QStringLiteral("Num_Ban,Nom_Ban"), QStringLiteral("Num_Ban,Nom_Ban"), QStringLiteral("Nº Banco, Nome do Banco"), 2);
    cmbbxNumeroBanco->setText(numero);
    cmbbxNumeroBanco->setFocus();
}

void TfrmRelatorio::cmbbxNumeroBancoExit()
{
    if (!cmbbxNumeroBanco)
        return;
    const QString numero = NumeroBanco();
    if (numero.isEmpty())
        return;
    qlonglong valor = 0;
    bool achou = false;
    if (inteiro(numero, valor)) {
        Abre(Dados->ClienteAuxiliar, QStringLiteral("Select NOM_BAN from BANCOS where NUM_BAN = :P1"),
             {{QStringLiteral("P1"), valor}});
        achou = !Dados->ClienteAuxiliar->isEmpty();
        if (achou) {
            if (edtNomeBanco)
                edtNomeBanco->setText(Dados->ClienteAuxiliar->value(QStringLiteral("NOM_BAN")).toString());
            // Last in this block: it opens another query on the same channel, so the bank's name
            // must have been read before.
            CarregaAgencias(numero);
        }
    }
    if (!achou) {
        dlg::ShowMessage(QStringLiteral("Banco não encontrado! Verifique."));
        cmbbxNumeroBanco->setFocus();
    }
}

void TfrmRelatorio::CarregaAgencias(const QString &NumBanco)
{
    if (!cmbbxNomeAgencia)
        return;
    cmbbxNomeAgencia->clear();
    // The blank first entry stands for no agency; it is also all that remains when the bank has
    // none.
    cmbbxNomeAgencia->addItem(QString());
    qlonglong banco = 0;
    if (inteiro(NumBanco, banco)) {
        Abre(Dados->ClienteAuxiliar,
             QStringLiteral("Select NUM_AGE, NOM_AGE from AGENCIAS where COD_BAN = :P1 order by NOM_AGE"),
             {{QStringLiteral("P1"), banco}});
        sql::Channel *ch = Dados->ClienteAuxiliar;
        for (ch->first(); !ch->eof(); ch->next())
            cmbbxNomeAgencia->addItem(ch->value(QStringLiteral("NUM_AGE")).toString() + QStringLiteral(" - ")
                                      + ch->value(QStringLiteral("NOM_AGE")).toString());
    }
    // Starts on the blank entry, so a newly chosen bank begins without an agency filter.
    cmbbxNomeAgencia->setCurrentIndex(0);
}
