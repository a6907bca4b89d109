/*
 * Moves the one settings row between the database and the form through a single table that pairs
 * each control with its column and a kind of value. Showing the form opens the query and fills the
 * controls; saving walks the same table the other way, posts the row, applies it and then rewrites
 * the connection file of the external cash database. Both directions use the channel
 * Dados->ClientePrincipal, which others may reopen in between, so the save checks which query it
 * holds. A new setting needs a row in the table and a control of that name, with no other change
 * here.
 */
#include "core/untParametrosSistema.h"

#include "ui_untParametrosSistema.h"

#include "core/Instalacao.h"
#include "core/TeclaEnter.h"
#include "core/Telas.h"
#include "core/untBiblioteca.h"
#include "core/untDadosEmpresa.h"
#include "core/untDados.h"
#include "kernel/Paths.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/widgets/TMoneyEdit.h"

#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QShowEvent>

#include <cmath>
#include <limits>

namespace {

// Both the query and the mark by which btbtnGravarClick recognises its own result in the shared
// channel, so loading and saving must use this same constant.
const QString SelectParametros = QStringLiteral("Select * from PARAMETROS");

// Days, amounts and rates are all money edits with their own decimals.
double numero(const QWidget *w)
{
    // The cast is unchecked: only controls listed as Dias, Valor or Taxa may come here, and each
    // of them must be a TMoneyEdit.
    return static_cast<const TMoneyEdit *>(w)->value();
}

void defineNumero(QWidget *w, double v)
{
    static_cast<TMoneyEdit *>(w)->setValue(v);
}

} // namespace

const QList<TfrmParametrosSistema::Campo> &TfrmParametrosSistema::Campos()
{
    using T = Tipo;
    // Built once, at the first call. The names are matched at run time against object names and
    // result columns; an entry that finds no partner is skipped by both loading and saving. The
    // kind decides which widget class the control is cast to, so it must agree with the form.
    static const QList<Campo> campos = {
        // Informação do Sistema
        {"crrncedtConsultaSpc", "CONSULTA_SPC", T::Dias},
        // The two limits are stored crossed against their captions, as the bordero screen reads them.
        {"crrncedtLimiteDocumento", "CREDITO_POR_CPF", T::Valor},
        {"crrncedtLimitecpf", "CREDITO_POR_DOC", T::Valor},
        {"chckbxPorEmpresa", "POR_EMPRESA", T::Marca},
        {"crrncedtVisitaCliente", "DIAS_VISITA_CLIENTE", T::Dias},
        {"crrncedtLimitePrazo", "LIMITE_PRAZO", T::Dias},
        {"crrncedtJurosMora", "JUROS_MORA", T::Taxa},
        // Ticked means "do not shift", stored as MUDA_DIA_UTIL "N".
        {"chckbxNaoAlterarData", "MUDA_DIA_UTIL", T::MarcaInvertida},
        {"crrncedtDiaMinimo", "DIA_MINIMO", T::Dias},
        {"crrrnecedtDiaAdvalorem", "DIAS_ADVALOREM", T::Dias},
        // Compensação
        {"crrncedtCompensaDentroMenor", "DIAS_DOC_DENTRO", T::Dias},
        {"crrncedtCompensaValorMenorPraca", "VALOR_DOC_DENTRO", T::Valor},
        {"crrncedtCompensaDentroMaior", "DIAS_DOC_DENTRO_MAIOR", T::Dias},
        {"crrncedtCompensaValorMaiorPraca", "VALOR_DOC_DENTRO_MAIOR", T::Valor},
        {"crrncedtCompensaBoleto", "DIAS_BOLETO", T::Dias},
        {"crrncedtCompensaForaMenor", "DIAS_DOC_FORA", T::Dias},
        {"crrncedtCompensaValorMenorFora", "VALOR_DOC_FORA", T::Valor},
        {"crrncedtCompensaForaMaior", "DIAS_DOC_FORA_MAIOR", T::Dias},
        {"crrncedtCompensaValorMaiorFora", "VALOR_DOC_FORA_MAIOR", T::Valor},
        {"crrncedtDiaAdicional", "DIA_ADICIONAL", T::Dias},
        // Impostos e Taxas
        {"crrncedtCpmf", "CPMF_COBRAR", T::Taxa},
        {"crrncedtIof", "IOF_COBRAR", T::Taxa},
        {"crrncedtIss", "ISS_COBRAR", T::Taxa},
        {"crrncedtTaxaCheque", "TAXA_CHEQUE", T::Valor},
        {"crrncedtTAC", "TAC_COBRAR", T::Valor},
        {"chckbxExibeIOF", "EXIBE_IOF_BORDERO", T::Marca},
        {"crrncedtTaxaBoleto", "TAXA_BOLETO", T::Valor},
        // Taxas Promocionais
        {"crrncedtDiaPromocao", "DIA_PROMOCAO", T::Dias},
        {"crrncedtdiafinalPromocao", "DIAFIM_PROMOCAO", T::Dias},
        {"crrncedtValorPromocao", "VALOR_PROMOCAO", T::Valor},
        {"crrncedtTaxaPromocao", "TAXA_PROMOCAO", T::Taxa},
        {"crrncedtValorInferior", "VALOR_INFERIOR", T::Valor},
        {"crrncedtTaxaInferior", "TAXA_INFERIOR", T::Taxa},
        {"crrncedtValorSuperior", "VALOR_SUPERIOR", T::Valor},
        {"crrncedtTaxaSuperior", "TAXA_SUPERIOR", T::Taxa},
        // Outras Configurações
        {"chckbxImprimiTermoSimples", "TERMO_SIMPLES", T::Marca},
        {"chckbxExportaCaixa", "EXPORTA_CAIXA", T::Marca},
        {"edtCaminho", "CAMINHO_EXPORTA_CAIXA", T::Texto},
        {"chckbxBancoAutomatico", "BANCO_AUTOMATICO", T::Marca},
        {"chckbxCalculoVencimento", "CALCULO_VENCIMENTO", T::Marca},
        {"chckbxJurCompostoFactoring", "COMPOSTO_FACTORING", T::Marca},
    };
    return campos;
}

TfrmParametrosSistema::TfrmParametrosSistema(QWidget *owner)
    : QDialog(owner), m_ui(std::make_unique<Ui::TfrmParametrosSistema>())
{
    m_ui->setupUi(this);
    // Set after setupUi, so this name stands whatever the form design gives.
    setObjectName(QStringLiteral("frmParametrosSistema"));
    connect(m_ui->btbtnGravar, &QPushButton::clicked, this, &TfrmParametrosSistema::btbtnGravarClick);
    connect(m_ui->btbtnFechar, &QPushButton::clicked, this, &TfrmParametrosSistema::btbtnFecharClick);
    connect(m_ui->SpeedButton1, &QAbstractButton::clicked, this, &TfrmParametrosSistema::SpeedButton1Click);
    // A day count is an INTEGER column: the box keeps it within that range, so what is shown is
    // what is stored.
    for (const Campo &c : Campos()) {
        // Amounts and rates are stored as floating values and get no integer limits.
        if (c.tipo != Tipo::Dias)
            continue;
        if (auto *e = findChild<TMoneyEdit *>(QLatin1String(c.controle))) {
            // The limits are -2147483648 and 2147483647, both exact in a double. escreveCampos
            // relies on them when it narrows the rounded value to int.
            e->setMinValue(double(std::numeric_limits<qint32>::min()));
            e->setMaxValue(double(std::numeric_limits<qint32>::max()));
        }
    }
    // Key presses go to the focused control, not to the dialog, so each editing control needs the
    // filter. Buttons are left out and keep their own answer to Enter.
    for (QWidget *w : findChildren<QWidget *>()) {
        if (qobject_cast<QLineEdit *>(w) || qobject_cast<QAbstractSpinBox *>(w)
            || qobject_cast<QCheckBox *>(w) || qobject_cast<QComboBox *>(w))
            w->installEventFilter(this);
    }
}

TfrmParametrosSistema::~TfrmParametrosSistema() = default;

void TfrmParametrosSistema::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // A spontaneous show comes from the window system, for instance on restoring a minimised
    // window; loading again then would overwrite what the user has typed.
    if (!event->spontaneous())
        FormShow();
}

bool TfrmParametrosSistema::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        auto *ke = static_cast<QKeyEvent *>(event);
        if (ehEnter(ke)) {
            crrncedtConsultaSpcKeyDown(ke);
            // The key ends here: neither the control nor the dialog sees it, so Enter in a field
            // cannot press a default button and save too early.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TfrmParametrosSistema::crrncedtConsultaSpcKeyDown(QKeyEvent *event)
{
    if (!ehEnter(event))
        return;
    focusNextChild();
    event->accept();
}

void TfrmParametrosSistema::FormShow()
{
    m_ui->pgctrlParametros->setCurrentWidget(m_ui->tbshtInformacao);
    carrega();
    m_ui->crrncedtConsultaSpc->setFocus();
}

void TfrmParametrosSistema::carrega()
{
    sql::Channel *ch = Dados->ClientePrincipal;
    Abre(ch, SelectParametros);
    // btbtnGravarClick makes the same test and inserts the missing row.
    if (ch->isEmpty())
        return;   // the controls stay as designed: zero, clear, empty
    // With several rows in the table, the first one of the result is shown and later changed; the
    // others are not touched.
    ch->first();
    for (const Campo &c : Campos()) {
        QWidget *w = findChild<QWidget *>(QLatin1String(c.controle));
        const QString coluna = QLatin1String(c.coluna);
        // escreveCampos skips on the same condition, so a column that could not be shown is not
        // overwritten either.
        if (!w || ch->fieldIndex(coluna) < 0)
            continue;
        sql::Field f = ch->field(coluna);
        switch (c.tipo) {
        case Tipo::Dias:
            defineNumero(w, f.asInteger());
            break;
        case Tipo::Valor:
        case Tipo::Taxa:
            defineNumero(w, f.asFloat());
            break;
        case Tipo::Marca:
            // Trimming lets a blank-padded "S " count as "S". Anything else, a lower-case "s"
            // included, clears the box, and the next save then stores "N".
            static_cast<QCheckBox *>(w)->setChecked(f.asString().trimmed() == QLatin1String("S"));
            break;
        case Tipo::MarcaInvertida:
            // The reverse of Marca: only "N" ticks the box. An empty text leaves it clear, and the
            // next save stores "S".
            static_cast<QCheckBox *>(w)->setChecked(f.asString().trimmed() == QLatin1String("N"));
            break;
        case Tipo::Texto:
            static_cast<QLineEdit *>(w)->setText(f.asString());
            break;
        }
    }
}

// The channel must already be in insert or edit state. The values are only set here; posting or
// cancelling them is up to btbtnGravarClick.
void TfrmParametrosSistema::escreveCampos(sql::Channel *ch) const
{
    for (const Campo &c : Campos()) {
        const QWidget *w = findChild<QWidget *>(QLatin1String(c.controle));
        const QString coluna = QLatin1String(c.coluna);
        if (!w || ch->fieldIndex(coluna) < 0)
            continue;
        sql::Field f = ch->field(coluna);
        switch (c.tipo) {
        case Tipo::Dias:
            // Halves round away from zero: 2.5 is stored as 3 and -2.5 as -3.
            f.setValue(int(std::lround(numero(w))));
            break;
        case Tipo::Valor:
        case Tipo::Taxa:
            f.setValue(numero(w));
            break;
        case Tipo::Marca:
            f.setValue(static_cast<const QCheckBox *>(w)->isChecked() ? QStringLiteral("S") : QStringLiteral("N"));
            break;
        case Tipo::MarcaInvertida:
            // Must stay the mirror of the test in carrega, or each load and save would flip the
            // setting.
            f.setValue(static_cast<const QCheckBox *>(w)->isChecked() ? QStringLiteral("N") : QStringLiteral("S"));
            break;
        case Tipo::Texto:
            f.setValue(static_cast<const QLineEdit *>(w)->text());
            break;
        }
    }
}

void TfrmParametrosSistema::btbtnGravarClick()
{
    // The folder is the one free text among the fields. It is checked before the channel is
    // touched, so a refusal leaves no row half edited.
    if (!ConfereTextosGravaveis({m_ui->edtCaminho}))
        return;
    sql::Channel *ch = Dados->ClientePrincipal;
    // Another query may have used the shared channel since FormShow. Opening it again does not
    // lose the user's input, which is held in the controls.
    if (!ch->isActive() || ch->commandText() != SelectParametros)
        Abre(ch, SelectParametros);
    if (ch->isEmpty()) {
        ch->insert();
    } else {
        // Back to the row carrega showed, in case the channel has been moved since.
        ch->first();
        ch->edit();
    }
    try {
        escreveCampos(ch);
    } catch (...) {
        // A row left half-filled would be stored by the next save: it is dropped here.
        ch->cancel();
        // The error still reaches the caller after the row has been dropped.
        throw;
    }
    // Saving takes two steps: post closes the edit within the channel, applyUpdates sends the
    // change on. Each can fail separately, so each is checked before the next.
    ch->post();
    if (ch->state() != sql::ChannelState::Browse)
        return;   // the post failed and was reported
    if (ch->applyUpdates(-1) > 0) {
        // The row was refused and reported: nothing was stored, so the connection file is left
        // as it was; a grave error closes the form, any other leaves it open for a correction.
        if (Dados->ErroGrave)
            btbtnFecharClick();
        return;
    }

    QString erro;
    // The row is already stored at this point, so a failure of the file is reported but does not
    // undo the save or keep the form open.
    if (!GravaDataExterna(m_ui->edtCaminho->text(), &erro))
        dlg::Stop(QStringLiteral("Os parâmetros foram gravados, mas não foi possível gravar o arquivo ")
                  + ArquivoDataExterna() + QStringLiteral(": ") + erro);
    btbtnFecharClick();
}

void TfrmParametrosSistema::btbtnFecharClick()
{
    close();
}

void TfrmParametrosSistema::SpeedButton1Click()
{
    QString inicio = m_ui->edtCaminho->text();
    // The dialog starts from the folder already in the box, or from the home folder when the box
    // is empty.
    if (inicio.isEmpty())
        inicio = Paths::home();
    const QString pasta = dlg::current().chooseFolder(QStringLiteral("Caminho para ser exportado"), inicio);
    // An empty answer means no folder was chosen, and the old text stays. A chosen one only fills
    // the box; it is stored by Gravar.
    if (!pasta.isEmpty())
        m_ui->edtCaminho->setText(pasta);
}

QString TfrmParametrosSistema::ArquivoDataExterna()
{
    return Paths::homeFile(QStringLiteral("DATAEXTERNA.INI"));
}

QStringList TfrmParametrosSistema::LinhasDataExterna(const QString &caminhoExporta)
{
    // The database name is fixed and the folder goes before it: "C:/Caixa" gives
    // "C:/Caixa/Bddados.gdb".
    return Instalacao::LinhasDataIni(caminhoExporta + QStringLiteral("/Bddados.gdb"),
                                     Instalacao::DatabasePassword(), true);
}

bool TfrmParametrosSistema::GravaDataExterna(const QString &caminhoExporta, QString *erro)
{
    // A line break in the folder would add lines of its own to the connection file.
    if (caminhoExporta.contains(QLatin1Char('\n')) || caminhoExporta.contains(QLatin1Char('\r'))) {
        // The reason is optional: callers may pass null and use the result alone.
        if (erro)
            *erro = QStringLiteral("o caminho para ser exportado contém uma quebra de linha.");
        return false;
    }
    // The whole content is built in memory and handed over in one call, as UTF-8 with CR LF after
    // each line, the last one included.
    QByteArray conteudo;
    for (const QString &linha : LinhasDataExterna(caminhoExporta))
        conteudo += linha.toUtf8() + "\r\n";

    return Instalacao::GravaArquivoPrivado(ArquivoDataExterna(), conteudo, erro);
}

void RegistraTelasParametros()
{
    // Registering creates no form: the lambda builds and runs one each time the screen is opened.
    // The string is the key under which it is found, so it must match the name callers ask for.
    Telas::Registra(QStringLiteral("TfrmParametrosSistema"),
                    [](QWidget *owner) { ExecutaModal<TfrmParametrosSistema>(owner); });
    Telas::Registra(QStringLiteral("TfrmDadosEmpresa"),
                    [](QWidget *owner) { ExecutaModal<TfrmDadosEmpresa>(owner); });
}
