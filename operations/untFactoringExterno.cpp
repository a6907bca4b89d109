/*
 * Drives the screen for calculating a bordero: a header with client, rate and charges, a list of
 * documents, and their totals. Everything is worked on in memory in m_calculo, whose item list the
 * grid model reads directly, and only saving or deleting passes the calculation to the database.
 * The screen is idle, editing a new calculation or editing a loaded one, and Habilita sets the
 * controls for each. Header boxes are copied into m_calculo by PreencheCabecalho before repricing
 * or saving. Many handlers end in btbtnCancelarClick, the common way back to idle.
 */
#include "operations/untFactoringExterno.h"

#include "ui_untFactoringExterno.h"

#include "core/untBiblioteca.h"
#include "core/untDados.h"
#include "kernel/Clock.h"
#include "kernel/Locale.h"
#include "kernel/Sessao.h"
#include "operations/ModeloLista.h"
#include "operations/SaidaCampos.h"
#include "operations/untPesquisaCalculoBordero.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/sql/Sql.h"
#include "platform/widgets/EnterAsTabFilter.h"
#include "platform/widgets/FocoCampos.h"
#include "reports/untReportCalculoBordero.h"

#include <QAction>
#include <QKeyEvent>

TfrmFactoringExterno *frmFactoringExterno = nullptr;

namespace {

// Looks Dados up at each call, so nothing here keeps a reference to the connection from before
// Dados exists.
sql::Database &banco() { return Dados->Conexao; }

const QString kMascaraCpf = QStringLiteral("999\\.999\\.999\\-99;0;");
const QString &kMascaraCnpj = MascaraCnpj;

QString dinheiro(Currency c) { return Locale::FormatFloat(QStringLiteral("R$ ,0.00"), c.toDouble()); }


QString documentoFormatado(const QString &d)
{
    // Eleven characters are punctuated as a CPF, so 12345678901 becomes 123.456.789-01.
    if (d.size() == 11)
        return d.left(3) + u'.' + d.mid(3, 3) + u'.' + d.mid(6, 3) + u'-' + d.mid(9);
    // Fourteen are punctuated as a CNPJ, so 12345678000199 becomes 12.345.678/0001-99. Any other
    // length is returned as it came, so the grid still shows it.
    if (d.size() == 14)
        return d.left(2) + u'.' + d.mid(2, 3) + u'.' + d.mid(5, 3) + u'/' + d.mid(8, 4) + u'-' + d.mid(12);
    return d;
}

// Text typed into a box that must reach a ISO8859_1 column.
bool latin1(const QString &t)
{
    // The first 256 Unicode values coincide with ISO 8859-1, so one comparison per character is
    // enough: ã (U+00E3) passes, € (U+20AC) does not.
    for (QChar c : t)
        if (c.unicode() > 0xFF)
            return false;
    return true;
}

} // namespace

TfrmFactoringExterno::TfrmFactoringExterno(QWidget *owner)
    : TelaCalculo(owner), ui(std::make_unique<Ui::TfrmFactoringExterno>())
{
    ui->setupUi(this);
    using Col = ModeloLista<ItemCalculo>::Coluna;
    const Qt::Alignment dir = Qt::AlignRight | Qt::AlignVCenter;
    // The model gets the address of m_calculo.Itens, not a copy. m_calculo may be assigned as a
    // whole, since the member stays at the same address, but the grid must then be told through
    // recarrega().
    m_modelo = new ModeloLista<ItemCalculo>(
        &m_calculo.Itens,
        {Col{QStringLiteral("Documento"), [](const ItemCalculo &i) { return documentoFormatado(i.DOC_CLIENTE); }},
         Col{QStringLiteral("Nome do Emitente"), [](const ItemCalculo &i) { return i.NOM_CLIENTE; }},
         Col{QStringLiteral("N.º Documento"), [](const ItemCalculo &i) { return i.NUM_DOCUMENTO; }},
         Col{QStringLiteral("Vencimento"), [](const ItemCalculo &i) { return Locale::DateToStr(i.DATA_VENCIMENTO); }},
         Col{QStringLiteral("Valor"), [](const ItemCalculo &i) { return dinheiro(i.VALOR_CHEQUE); }, dir},
         Col{QStringLiteral("Liquído"), [](const ItemCalculo &i) { return dinheiro(i.VALOR_LIQUIDO); }, dir},
         Col{QStringLiteral("D.F."), [](const ItemCalculo &i) { return i.CHEQUE_FORA; }, Qt::AlignCenter}},
        this);
    ui->dbgrddados->setModel(m_modelo);
    // Six widths for seven columns: D.F., the last one, keeps the width it has.
    const int larguras[] = {130, 200, 120, 86, 100, 100};
    for (int c = 0; c < 6; ++c)
        ui->dbgrddados->setColumnWidth(c, larguras[c]);
    // A CNPJ with its punctuation takes 14 + 4 = 18 characters.
    ui->mskedtCnpjCpf->setMaxLength(18);
    ui->edtNumeroBanco->setValidator(new QIntValidator(0, 9999, ui->edtNumeroBanco));

    // Ties a button, a shortcut and a slot to one action. A click triggers the action instead of
    // the slot, so key and button share the same path and the same Protegido guard. The enabled
    // state flows from action to button, which is why Habilita sets the actions and leaves these
    // buttons alone.
    auto acao = [this](QPushButton *b, Qt::Key tecla, void (TfrmFactoringExterno::*slot)(), const char *nome) {
        auto *a = new QAction(b->text(), this);
        a->setObjectName(QLatin1String(nome));
        a->setShortcut(QKeySequence(tecla));
        a->setShortcutContext(Qt::WindowShortcut);
        addAction(a);
        connect(a, &QAction::triggered, this, [this, slot] { dlg::Protegido([this, slot] { (this->*slot)(); }); });
        connect(b, &QPushButton::clicked, a, &QAction::trigger);
        connect(a, &QAction::changed, b, [a, b] { b->setEnabled(a->isEnabled()); });
        return a;
    };
    m_actIncluir = acao(ui->btbtnIncluir, Qt::Key_F4, &TfrmFactoringExterno::btbtnIncluirClick, "actIncluir");
    m_actGravar = acao(ui->btbtnGravarBordero, Qt::Key_F5, &TfrmFactoringExterno::btbtnGravarBorderoClick, "actGravar");
    m_actExcluir = acao(ui->btbtnExcluir, Qt::Key_F6, &TfrmFactoringExterno::btbtnExcluirClick, "actExcluir");
    m_actLocalizar = acao(ui->btbtnLocalizar, Qt::Key_F9, &TfrmFactoringExterno::btbtnLocalizarClick, "actLocalizar");
    m_actCancelar = acao(ui->btbtnCancelar, Qt::Key_F12, &TfrmFactoringExterno::btbtnCancelarClick, "actCancelar");

    Configura(CaixasDe(*ui),
              {QStringLiteral("Informe a data do calculo do bordero corretamente."),
               QStringLiteral("A data de vencimento deve ser maior que a data do calculo do bordero.")});
    // Leaving the document box runs the check-digit test and puts the mask back; the FocusIn
    // branch of eventFilter takes the mask off again.
    Saidas().Saida(ui->mskedtCnpjCpf, [this] { mskedtCnpjCpfExit(); });

    connect(ui->btnPesquisaEmpresa, &QToolButton::clicked, this, &TfrmFactoringExterno::cmbbxCodigoEmpresaButtonClick);
    connect(ui->btbtnGravar, &QPushButton::clicked, this, &TfrmFactoringExterno::btbtnGravarClick);
    connect(ui->btbtnCancelaItem, &QPushButton::clicked, this, &TfrmFactoringExterno::btbtnCancelaItemClick);
    connect(ui->btbtnFechar, &QPushButton::clicked, this, &TfrmFactoringExterno::btbtnFecharClick);
    connect(ui->dbgrddados, &QAbstractItemView::doubleClicked, this, &TfrmFactoringExterno::dbgrddadosDblClick);
    ui->mskedtCnpjCpf->installEventFilter(this);
    // Enter moves on from every box but the client code (its own rule) and the Ad Valorem and ISS boxes.
    EnterAsTabFilter::exclude(ui->chckbxAdValorem);
    EnterAsTabFilter::exclude(ui->chckbxISS);
    EnterAsTabFilter::install(this);
}

TfrmFactoringExterno::~TfrmFactoringExterno()
{
    if (frmFactoringExterno == this)
        frmFactoringExterno = nullptr;
}

void TfrmFactoringExterno::FormShow()
{
    // The parameters are read before the screen goes to its idle state, which every showing starts
    // from.
    LeParametros();
    btbtnCancelarClick();
}

bool TfrmFactoringExterno::eventFilter(QObject *obj, QEvent *e)
{
    if (e->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(e);
        if (obj == ui->mskedtCnpjCpf) {
            const QString s = k->text();
            // Keys that type nothing printable, such as Backspace, have an empty or non-printable
            // text and pass. Letters are upper-cased only for the test, so a and A both pass while
            // a dot, a space or Ç is swallowed.
            const QChar c = s.size() == 1 ? s.at(0).toUpper() : QChar();
            if (s.size() == 1 && c.isPrint() && !c.isDigit() && !(c >= QLatin1Char('A') && c <= QLatin1Char('Z')))
                return true;   // only digits, the letters of a CNPJ (and the editing keys) are typed
        }
        if (obj == ui->dbgrddados && k->key() == Qt::Key_Delete && (k->modifiers() & Qt::ControlModifier)) {
            dbgrddadosKeyDown();
            return true;
        }
    } else if (e->type() == QEvent::FocusIn && obj == ui->mskedtCnpjCpf) {
        // In the box the document is typed bare, without its mask.
        FocoCampos::Silencio s(Saidas());
        // The text is read before the mask is taken off, then written back bare. Changing the mask
        // first would alter the text being read.
        const QString d = DocumentoDigitado(ui->mskedtCnpjCpf->text());
        ui->mskedtCnpjCpf->setEditMask(QString());
        ui->mskedtCnpjCpf->setText(d);
    }
    return TelaCalculo::eventFilter(obj, e);
}

bool TfrmFactoringExterno::NovoDocumento() const
{
    // A negative Alterada() means no row is under change, so what is in the boxes is a new
    // document.
    return m_modelo->Alterada() < 0;
}

// ---------------------------------------------------------------------------------------------
// States

void TfrmFactoringExterno::Habilita(bool editando, bool carregado)
{
    // Three combinations are used: (false, false) is idle, (true, false) a new calculation and
    // (true, true) one loaded from the database. Excluir needs a loaded one, while Fechar is off
    // until that one is saved, deleted or cancelled.
    m_editando = editando;
    ui->pnlCabecalho->setEnabled(editando);
    ui->pnlDocumento->setEnabled(editando);
    ui->pnlGrade->setEnabled(editando);
    m_actIncluir->setEnabled(!editando);
    m_actGravar->setEnabled(editando);
    m_actExcluir->setEnabled(editando && carregado);
    m_actLocalizar->setEnabled(!carregado);   // a new calculation may still look another one up
    m_actCancelar->setEnabled(true);
    ui->btbtnFechar->setEnabled(!carregado);
}

void TfrmFactoringExterno::LimpaCampos()
{
    FocoCampos::Silencio s(Saidas());
    ui->edtNumBordero->clear();
    ui->mskedtData->clear();
    ui->cmbbxCodigoEmpresa->clear();
    ui->edtNomeEmpresa->clear();
    ui->crrncedtTaxa->clear();
    for (QCheckBox *c : {ui->chckbxIof, ui->chckbxCpmf, ui->chckbxAdValorem, ui->chckbxISS})
        c->setChecked(false);
    ui->crrncedtTotalReceber->clear();
    ui->crrncedtLiquido->clear();
    // Clears the document line too and ends any change of a row. m_editando still has its old
    // value here, so the focus may land in the document box until the caller moves it.
    btbtnCancelaItemClick();
}

void TfrmFactoringExterno::btbtnCancelarClick()
{
    LimpaCampos();
    // A fresh CalculoBordero drops the items and the list of deleted ones together. The reload
    // must follow at once, as the grid reads this same object.
    m_calculo = CalculoBordero();
    m_modelo->recarrega();
    Habilita(false, false);
    ui->btbtnIncluir->setFocus();
}

void TfrmFactoringExterno::btbtnIncluirClick()
{
    // The slot checks its action itself, so it also keeps to the current state when it is called
    // without going through the action.
    if (!m_actIncluir->isEnabled())
        return;
    LimpaCampos();
    m_calculo = CalculoBordero();
    m_modelo->recarrega();
    // The panels are enabled before anything asks for focus, since a disabled box cannot take it.
    Habilita(true, false);
    FocoCampos::Silencio s(Saidas());
    ui->mskedtData->setDate(Clock::today());
    try {
        // The number is obtained as editing starts, not at saving. If that fails the screen goes
        // back to idle, so no calculation can be edited without one.
        m_calculo.NUM_BORDERO = TomaNumeroCalculo(banco());
    } catch (const Falha &f) {
        dlg::Stop(f.mensagem());
        btbtnCancelarClick();
        return;
    }
    m_calculo.Novo = true;
    ui->edtNumBordero->setText(QString::number(m_calculo.NUM_BORDERO));
    ui->cmbbxCodigoEmpresa->setFocus();
}

void TfrmFactoringExterno::btbtnFecharClick()
{
    close();
}

// ---------------------------------------------------------------------------------------------
// Header

void TfrmFactoringExterno::cmbbxCodigoEmpresaExit()
{
    // Outside editing there is nothing to validate, and leaving the box must not reset a screen
    // that is already idle.
    if (!m_editando)
        return;
    const std::optional<ClienteCalculo> c = LeCliente();
    if (c && c->CANCELADO == QLatin1String("S")) {
        dlg::ShowMessage(QStringLiteral("Cliente cancelado! Verifique o seu cadastro."));
        Sessao().Autorizado = false;
        // Back to the idle state, the client's name and rate still shown.
        m_calculo = CalculoBordero();
        m_modelo->recarrega();
        Habilita(false, false);
        ui->btbtnIncluir->setFocus();
    }
}

void TfrmFactoringExterno::PreencheCabecalho()
{
    // Rereads the header boxes into m_calculo, overwriting what was there. The rate comes from
    // Taxa(), not from its box, so whoever fills the box from a record must call DefineTaxa as
    // well. A client code that is not a number becomes 0.
    m_calculo.DATA_BORDERO = ui->mskedtData->date();
    m_calculo.COD_CLIENTE = ui->cmbbxCodigoEmpresa->text().trimmed().toInt();
    m_calculo.TAXA = Taxa();
    m_calculo.Iof = ui->chckbxIof->isChecked();
    m_calculo.Cpmf = ui->chckbxCpmf->isChecked();
    m_calculo.AdValorem = ui->chckbxAdValorem->isChecked();
    m_calculo.Iss = ui->chckbxISS->isChecked();
}

// ---------------------------------------------------------------------------------------------
// Document line

void TfrmFactoringExterno::mskedtCnpjCpfExit()
{
    const QString d = DocumentoDigitado(ui->mskedtCnpjCpf->text());
    if (d.isEmpty())
        return;
    // Below 12 characters the document is judged as a CPF, from 12 on as a CNPJ. A short entry
    // such as 5 digits is therefore tested, and reported, as a CPF.
    const bool cpf = d.size() < 12;
    if (cpf ? !ValidaCPF(d) : !ValidaCNPJ(d)) {
        dlg::ShowMessage(cpf ? QStringLiteral("Cpf inválido, verifique! Tecle <ENTER>.")
                             : QStringLiteral("Cnpj inválido, verifique! Tecle <ENTER>."));
        Saidas().Direciona(ui->mskedtCnpjCpf);
        return;
    }
    // The mask goes on before the bare document is written, so the text is laid out by the mask
    // that matches its kind.
    ui->mskedtCnpjCpf->setEditMask(cpf ? kMascaraCpf : kMascaraCnpj);
    ui->mskedtCnpjCpf->setText(d);
}

int TfrmFactoringExterno::LinhaAtual() const
{
    return m_modelo->Linha(ui->dbgrddados->currentIndex());
}

void TfrmFactoringExterno::AtualizaGrade(int linha)
{
    // The reload comes first and the selection after it. A linha of -1, or one past the end,
    // selects nothing, which is how an empty list is handled.
    m_modelo->recarrega();
    if (linha >= 0 && linha < m_calculo.Itens.size())
        ui->dbgrddados->setCurrentIndex(m_modelo->index(linha, 0));
}

void TfrmFactoringExterno::MostraTotais()
{
    const TotaisCalculo t = SomaCalculo(m_calculo.Itens);
    ui->crrncedtTotalReceber->setValue(t.TotalReceber.toDouble());
    ui->crrncedtLiquido->setValue(t.Liquido.toDouble());
}

void TfrmFactoringExterno::btbtnGravarClick()
{
    dlg::Protegido([this] {
        const QString doc = DocumentoDigitado(ui->mskedtCnpjCpf->text());
        const QStringList textos = {ui->edtNome->text().trimmed(), ui->edtNumeroAgencia->text().trimmed(),
                                    ui->edtNumeroConta->text().trimmed(), ui->mskedtDocumento->text().trimmed()};
        // Pricing is tried only when the basic data is there. An empty liquido after that means
        // either missing data or a line that could not be priced, and both get the same message.
        bool ok = !doc.isEmpty() && !ui->edtNumeroBanco->text().trimmed().isEmpty()
            && ui->mskedtVencimento->date().isValid() && ui->crrncedtValor->value() > 0;
        for (const QString &t : textos)
            ok = ok && !t.isEmpty();
        std::optional<Currency> liquido;
        if (ok)
            liquido = PrecificaLinha();
        if (!liquido) {
            dlg::ShowMessage(QStringLiteral("Verifique se todos os dados foram informados corretamente."));
            return;
        }
        for (const QString &t : textos) {
            // Checked before the item is built, so a text the database column cannot hold is
            // refused here, naming the text, and not when the whole calculation is saved.
            if (!latin1(t)) {
                dlg::ShowMessage(QStringLiteral("O texto \"%1\" contém caracteres que não podem ser gravados.").arg(t));
                return;
            }
        }
        ItemCalculo i;
        // A row under change keeps its CONTROLE, which ties it to its stored record. A new
        // document has none, and dbgrddadosKeyDown uses that difference when a row is deleted.
        if (const ItemCalculo *antes = m_modelo->EmAlteracao())
            i.CONTROLE = antes->CONTROLE;
        i.DOC_CLIENTE = doc.left(LarguraItemCalculo::DOC_CLIENTE);
        i.NOM_CLIENTE = textos[0];
        i.NUM_BANCO = ui->edtNumeroBanco->text().trimmed().toInt();
        i.NUM_AGENCIA = textos[1];
        i.NUM_CONTA = textos[2];
        i.NUM_DOCUMENTO = textos[3];
        i.DATA_VENCIMENTO = ui->mskedtVencimento->date();
        i.VALOR_CHEQUE = Currency::fromDouble(ui->crrncedtValor->value());
        i.VALOR_LIQUIDO = *liquido;
        const bool fora = ui->chckbxFora->isChecked();
        i.CHEQUE_FORA = fora ? QStringLiteral("S") : QStringLiteral("N");
        // The compensation date is worked out from the due date and the D.F. mark, with parameters
        // read again for each line recorded.
        i.DATA_COMPENSA = DataCompensacaoCalculo(fora, i.DATA_VENCIMENTO, CarregaParametros(banco()));
        // Grava returns the row to select after the reload. The boxes are cleared last, because
        // btbtnCancelaItemClick also ends the change that Grava relies on.
        AtualizaGrade(m_modelo->Grava(i, LinhaAtual()));
        MostraTotais();
        btbtnCancelaItemClick();
    });
}

void TfrmFactoringExterno::btbtnCancelaItemClick()
{
    FocoCampos::Silencio s(Saidas());
    // The mask is removed first, so clearing leaves the box truly empty and ready for a bare
    // document of either kind.
    ui->mskedtCnpjCpf->setEditMask(QString());
    // The boxes are of different classes, and a braced list in a for loop needs one common type,
    // hence the casts to QLineEdit.
    for (QLineEdit *e : {static_cast<QLineEdit *>(ui->mskedtCnpjCpf), static_cast<QLineEdit *>(ui->edtNome),
                         static_cast<QLineEdit *>(ui->edtNumeroBanco), static_cast<QLineEdit *>(ui->edtNumeroAgencia),
                         static_cast<QLineEdit *>(ui->edtNumeroConta), static_cast<QLineEdit *>(ui->mskedtDocumento)})
        e->clear();
    ui->mskedtVencimento->clear();
    ui->crrncedtValor->clear();
    ui->crrncedtValorLiquido->clear();
    ui->chckbxFora->setChecked(false);
    m_modelo->Novo();
    // With the panel disabled the focus has nowhere to go, so it is moved only while editing.
    if (m_editando)
        ui->mskedtCnpjCpf->setFocus();
}

void TfrmFactoringExterno::dbgrddadosDblClick()
{
    const int r = LinhaAtual();
    if (r < 0)
        return;
    FocoCampos::Silencio s(Saidas());
    // A reference into the live list: nothing until the end of this method adds or removes items,
    // so it stays valid.
    const ItemCalculo &i = m_calculo.Itens[r];
    ui->mskedtCnpjCpf->setEditMask(QString());
    ui->mskedtCnpjCpf->setText(i.DOC_CLIENTE);
    ui->edtNome->setText(i.NOM_CLIENTE);
    ui->edtNumeroBanco->setText(QString::number(i.NUM_BANCO));
    ui->edtNumeroAgencia->setText(i.NUM_AGENCIA);
    ui->edtNumeroConta->setText(i.NUM_CONTA);
    ui->mskedtDocumento->setText(i.NUM_DOCUMENTO);
    ui->mskedtVencimento->setDate(i.DATA_VENCIMENTO);
    ui->crrncedtValor->setValue(i.VALOR_CHEQUE.toDouble());
    ui->crrncedtValorLiquido->setValue(i.VALOR_LIQUIDO.toDouble());
    ui->chckbxFora->setChecked(i.CHEQUE_FORA == QLatin1String("S"));
    // Marks row r as the one under change, so the next Gravar updates it instead of adding a
    // document, and NovoDocumento() answers false.
    m_modelo->Altera(r);
}

void TfrmFactoringExterno::Recalcula()
{
    // The header goes into m_calculo first, because the repricing takes its rate, date and charges
    // from there. Reload and totals follow, since the values of the items may have changed.
    PreencheCabecalho();
    FontePrecificacaoBanco fonte(banco());
    FeriadosBanco feriados(banco());
    RecalculaCalculo(m_calculo, fonte, MudaDiaUtil(), feriados);
    m_modelo->recarrega();
    MostraTotais();
}

void TfrmFactoringExterno::dbgrddadosKeyDown()
{
    if (dlg::Question(QStringLiteral("Deseja excluir o documento selecionado?"), dlg::Button::No) != dlg::Button::Yes)
        return;
    const int r = LinhaAtual();
    if (r >= 0) {
        // Only a line that is already stored has a CONTROLE. It is noted in Excluidos before
        // Remove, which takes the item and its key away; a line never saved just disappears.
        if (m_calculo.Itens[r].CONTROLE)
            m_calculo.Excluidos << *m_calculo.Itens[r].CONTROLE;
        m_modelo->Remove(r);
        dlg::Protegido([this] { Recalcula(); });
        // Selects the row that took the place of the removed one. Removing row 2 of three gives
        // qMin(2, 1) = 1; removing the only row gives -1 and no selection.
        AtualizaGrade(qMin(r, int(m_calculo.Itens.size()) - 1));
    }
    ui->mskedtCnpjCpf->setFocus();
}

// ---------------------------------------------------------------------------------------------
// The calculation

void TfrmFactoringExterno::btbtnGravarBorderoClick()
{
    if (!m_actGravar->isEnabled())
        return;
    if (ui->cmbbxCodigoEmpresa->text().trimmed().isEmpty() || m_calculo.Itens.isEmpty()) {
        dlg::ShowMessage(QStringLiteral("Verifique se todas as informações do calculo do bordero foi preenchida corretamente."));
        return;
    }
    // The client is looked up again at saving time, so a code typed without a matching record is
    // refused before anything is written.
    if (!LeClienteCalculo(banco(), ui->cmbbxCodigoEmpresa->text())) {
        dlg::ShowMessage(QStringLiteral("Empresa não encontrada! Verifique."));
        ui->cmbbxCodigoEmpresa->setFocus();
        return;
    }
    if (!ui->mskedtData->date().isValid()) {
        dlg::ShowMessage(QStringLiteral("Informe a data do calculo do bordero corretamente."));
        ui->mskedtData->setFocus();
        return;
    }
    // Picks up header changes made since the last recalculation, so the record gets what is on
    // screen.
    PreencheCabecalho();
    try {
        GravaCalculo(banco(), m_calculo);
    } catch (const Falha &f) {
        dlg::Stop(f.mensagem());
        // Returning here keeps the whole calculation on screen, so the user can correct it or try
        // again without retyping.
        return;
    }
    const QString numero = QString::number(m_calculo.NUM_BORDERO);
    dlg::Protegido([&] {
        // The calculation is already stored at this point. The report gets only its number, and a
        // failure in it does not undo the saving.
        ExecutaLayout(this, frmReportCalculoBordero, [&](TfrmReportCalculoBordero &r) { r.GeraRelatorio(numero); });
    });
    btbtnCancelarClick();
}

void TfrmFactoringExterno::btbtnLocalizarClick()
{
    if (!m_actLocalizar->isEnabled())
        return;
    const QString r = TfrmPesquisaCalculoBordero::Pesquisa(this);
    bool ok = false;
    // Any answer that is not an integer, an empty one included, counts as no choice and takes the
    // screen back to idle. That also ends a new calculation that was being typed.
    const int numero = r.trimmed().toInt(&ok);
    if (!ok) {
        btbtnCancelarClick();
        return;
    }
    std::optional<CalculoBordero> c = CarregaCalculo(banco(), numero);
    if (!c) {
        dlg::ShowMessage(QStringLiteral("Calculo de bordero não encontrado."));
        btbtnCancelarClick();
        return;
    }
    // The boxes are cleared before the loaded record replaces m_calculo, and only after it was
    // found.
    LimpaCampos();
    m_calculo = *c;
    Habilita(true, true);
    {
        FocoCampos::Silencio s(Saidas());
        ui->edtNumBordero->setText(QString::number(numero));
        ui->mskedtData->setDate(c->DATA_BORDERO);
        ui->chckbxCpmf->setChecked(c->Cpmf);
        ui->chckbxIof->setChecked(c->Iof);
        ui->chckbxAdValorem->setChecked(c->AdValorem);
        ui->chckbxISS->setChecked(c->Iss);
        ui->cmbbxCodigoEmpresa->setText(QString::number(c->COD_CLIENTE));
        ui->crrncedtTaxa->setValue(c->TAXA);
        // Sets the rate that Taxa() returns. Without it the Recalcula below would overwrite the
        // loaded rate through PreencheCabecalho.
        DefineTaxa(c->TAXA);
        if (const std::optional<ClienteCalculo> cli = LeClienteCalculo(banco(), QString::number(c->COD_CLIENTE)))
            ui->edtNomeEmpresa->setText(cli->NOM_CLI);
    }
    // Has to come after all header boxes are filled, as it reads them back into m_calculo. It also
    // reloads the grid, which still shows the rows from before the assignment.
    Recalcula();
    AtualizaGrade(m_calculo.Itens.isEmpty() ? -1 : 0);
    ui->cmbbxCodigoEmpresa->setFocus();
}

void TfrmFactoringExterno::btbtnExcluirClick()
{
    if (!m_actExcluir->isEnabled())
        return;
    if (dlg::Question(QStringLiteral("Confirma a exclusão deste calculo de bordero?"), dlg::Button::No) != dlg::Button::Yes)
        return;
    try {
        // Deletes by the number held in m_calculo, not by the text of the box. A failure leaves
        // the loaded calculation on screen.
        ExcluiCalculo(banco(), m_calculo.NUM_BORDERO);
    } catch (const Falha &f) {
        dlg::Stop(f.mensagem());
        return;
    }
    btbtnCancelarClick();
}
