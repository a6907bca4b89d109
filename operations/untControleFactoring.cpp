#include "operations/untControleFactoring.h"

#include "ui_untControleFactoring.h"

#include "core/Telas.h"
#include "core/kernel/Clock.h"
#include "core/kernel/Locale.h"
#include "core/kernel/Sessao.h"
#include "core/untAcessoSenha.h"
#include "core/untBiblioteca.h"
#include "core/untDados.h"
#include "core/untMensagens.h"
#include "core/untPesquisaRapidaPadrao.h"
#include "operations/ArredondamentoCaixa.h"
#include "operations/BorderoVerificacoes.h"
#include "operations/untPesquisaBordero.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/sql/Sql.h"
#include "platform/widgets/EnterAsTabFilter.h"
#include "registers/TComboEdit.h"

#if __has_include("registers/untCadastroBanco.h")
#include "registers/untCadastroBanco.h"
#define MERIVANE_CADASTRO_BANCO 1
#endif
#if __has_include("registers/untCadastroAgenciaBancaria.h")
#include "registers/untCadastroAgenciaBancaria.h"
#define MERIVANE_CADASTRO_AGENCIA 1
#endif
#if __has_include("reports/untReportBorderoPrevia.h")
#include "reports/untReportBorderoPrevia.h"
#define MERIVANE_BORDERO_PREVIA 1
#endif
#if __has_include("reports/untReportBorderoDefinitivo.h")
#include "reports/untReportBorderoDefinitivo.h"
#define MERIVANE_BORDERO_DEFINITIVO 1
#endif
#if __has_include("reports/untReportBorderoParcelamento.h")
#include "reports/untReportBorderoParcelamento.h"
#define MERIVANE_BORDERO_PARCELAMENTO 1
#endif
#if __has_include("reports/untEmissaoNotaPromissoria.h")
#include "reports/untEmissaoNotaPromissoria.h"
#define MERIVANE_NOTA_PROMISSORIA 1
#endif

#include <QAbstractTableModel>
#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QFocusEvent>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QMenu>
#include <QTimer>

#include <cmath>

TfrmControleFactoring *frmControleFactoring = nullptr;

namespace {

sql::Database &banco() { return Dados->Conexao; }

const QString kVerifiqueItem = QStringLiteral("Verifique se todos os dados foram informados corretamente.");
const QString kVerifiqueBordero =
    QStringLiteral("Verifique se todas as informações do bordero foi preenchida corretamente.");
const QString kMascaraCpf = QStringLiteral("999\\.999\\.999\\-99;0;");
const QString kMascaraCnpj = QStringLiteral("99\\.999\\.999\\/9999\\-99;0;");

double caixa(long double v) { return double(ArredondaCaixa(v)); }

std::optional<int> inteiro(const QString &t)
{
    bool ok = false;
    const int v = t.trimmed().toInt(&ok);
    return ok ? std::optional<int>(v) : std::nullopt;
}

QString somenteDigitos(const QString &t)
{
    QString r;
    for (QChar c : t)
        if (c.isDigit())
            r += c;
    return r;
}

TfrmControleFactoring::AbreCadastroBanco &cadastroBanco()
{
    static TfrmControleFactoring::AbreCadastroBanco f = [](QWidget *owner) -> QString {
#ifdef MERIVANE_CADASTRO_BANCO
        std::unique_ptr<TfrmCadastroBanco> form(new TfrmCadastroBanco(owner));
        frmCadastroBanco = form.get();
        struct Limpa { ~Limpa() { frmCadastroBanco = nullptr; } } limpa;
        if (form->ExibeRegistro(QStringLiteral("Incluir"), QStringLiteral("0")))
            form->exec();
        return form->edtCodigo()->text().trimmed();
#else
        Telas::Abre(QStringLiteral("TfrmCadastroBanco"), owner);
        return QString();
#endif
    };
    return f;
}

TfrmControleFactoring::AbreCadastroAgencia &cadastroAgencia()
{
    static TfrmControleFactoring::AbreCadastroAgencia f =
        [](QWidget *owner, const QString &agencia, const QString &banco, const QString &nomeBanco) -> QString {
#ifdef MERIVANE_CADASTRO_AGENCIA
        std::unique_ptr<TfrmCadastroAgenciaBancaria> form(new TfrmCadastroAgenciaBancaria(owner));
        frmCadastroAgenciaBancaria = form.get();
        struct Limpa { ~Limpa() { frmCadastroAgenciaBancaria = nullptr; } } limpa;
        if (form->ExibeRegistro(QStringLiteral("Incluir"), QStringLiteral("0"), QString())) {
            form->edtNumeroAgencia()->setText(agencia);
            form->cmbbxNumeroBanco()->setText(banco);
            form->edtNomeBanco()->setText(nomeBanco);
            form->exec();
        }
        return form->edtNumeroAgencia()->text().trimmed();
#else
        Q_UNUSED(banco);
        Q_UNUSED(nomeBanco);
        Telas::Abre(QStringLiteral("TfrmCadastroAgenciaBancaria"), owner);
        return agencia;
#endif
    };
    return f;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// The item grid: the bordero's items, refused ones in red, the net column editable on request.

class ItensBorderoModelo : public QAbstractTableModel {
public:
    enum Coluna { cItem, cParcela, cDocumento, cNome, cBanco, cConta, cNumDoc, cVencimento, cValor, cFora,
                  cBaixa, cLiquido, cCompensa, cDias, cIof, cAdValorem, cLancamento, cFator, cTotal };

    ItensBorderoModelo(QList<ItemBordero> *itens, QObject *parent)
        : QAbstractTableModel(parent), m_itens(itens) {}

    void recarrega()
    {
        beginResetModel();
        endResetModel();
    }
    void setEditavel(bool on) { m_editavel = on; }

    int rowCount(const QModelIndex &p = {}) const override { return p.isValid() ? 0 : int(m_itens->size()); }
    int columnCount(const QModelIndex &p = {}) const override { return p.isValid() ? 0 : cTotal; }

    QVariant headerData(int section, Qt::Orientation o, int role) const override
    {
        static const char *const titulos[cTotal] = {
            "N.º", "Parcela", "Documento", "Nome do Emitente", "N.º Banco", "N.º Conta", "N.º Documento",
            "Vencimento", "Valor", "D.F.", "Baixa", "Liquído", "Data compensa", "Dias", "IOF", "Ad Valorem",
            "Data Lançamento", "Fator"};
        if (o == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < cTotal)
            return QString::fromUtf8(titulos[section]);
        return QAbstractTableModel::headerData(section, o, role);
    }

    Qt::ItemFlags flags(const QModelIndex &i) const override
    {
        Qt::ItemFlags f = QAbstractTableModel::flags(i);
        if (m_editavel && i.column() == cLiquido)
            f |= Qt::ItemIsEditable;
        return f;
    }

    QVariant data(const QModelIndex &idx, int role) const override
    {
        if (!idx.isValid() || idx.row() >= m_itens->size())
            return {};
        const ItemBordero &i = m_itens->at(idx.row());
        if (role == Qt::ForegroundRole)
            return i.Recusado() ? QVariant(QColor(Qt::red)) : QVariant();
        if (role == Qt::TextAlignmentRole) {
            switch (idx.column()) {
            case cItem: case cParcela: case cBanco: case cValor: case cLiquido: case cDias: case cIof:
            case cAdValorem: case cFator:
                return int(Qt::AlignRight | Qt::AlignVCenter);
            default:
                return int(Qt::AlignLeft | Qt::AlignVCenter);
            }
        }
        if (role == Qt::EditRole && idx.column() == cLiquido)
            return Locale::FloatToStr(i.VALOR_LIQUIDO.toDouble(), 2);
        if (role != Qt::DisplayRole)
            return {};
        auto dinheiro = [](Currency c) { return Locale::FormatFloat(QStringLiteral("#,0.00"), c.toDouble()); };
        switch (idx.column()) {
        case cItem: return i.ITEM_BORDERO;
        case cParcela: return i.PARCELA ? QVariant(*i.PARCELA) : QVariant();
        case cDocumento: return i.DOC_CLIENTE;
        case cNome: return i.NOM_CLIENTE;
        case cBanco: return i.NUM_BANCO;
        case cConta: return i.NUM_CONTA;
        case cNumDoc: return i.NUM_DOCUMENTO;
        case cVencimento: return Locale::DateToStr(i.DATA_VENCIMENTO);
        case cValor: return dinheiro(i.VALOR_CHEQUE);
        case cFora: return i.CHEQUE_FORA;
        case cBaixa: return i.BAIXADO;
        case cLiquido: return dinheiro(i.VALOR_LIQUIDO);
        case cCompensa: return Locale::DateToStr(i.DATA_COMPENSA);
        case cDias: return i.DIAS;
        case cIof: return dinheiro(i.TAXA_IOF);
        case cAdValorem: return dinheiro(i.ADVALOREM);
        case cLancamento: return Locale::DateToStr(i.DATA_LANCAMENTO);
        case cFator: return i.FATOR ? Locale::FormatFloat(QStringLiteral("#,0.0000"), *i.FATOR) : QString();
        }
        return {};
    }

    bool setData(const QModelIndex &idx, const QVariant &v, int role) override
    {
        if (role != Qt::EditRole || idx.column() != cLiquido || idx.row() >= m_itens->size())
            return false;
        double valor = 0;
        if (!Locale::StrToFloat(v.toString(), valor))
            return false;
        (*m_itens)[idx.row()].VALOR_LIQUIDO = Currency::fromDouble(valor);
        emit dataChanged(idx, idx);
        return true;
    }

private:
    QList<ItemBordero> *m_itens;
    bool m_editavel = false;
};

// ---------------------------------------------------------------------------------------------

struct TfrmControleFactoring::Silencio {
    explicit Silencio(TfrmControleFactoring *f) : form(f) { ++form->m_silencio; }
    ~Silencio() { --form->m_silencio; }
    TfrmControleFactoring *form;
};

template <class F>
void TfrmControleFactoring::protegido(F &&f)
{
    try {
        f();
    } catch (const FalhaBordero &e) {
        dlg::Stop(e.mensagem(), dlg::defaultCaption());
    } catch (const sql::Error &e) {
        dlg::Stop(e.text(), dlg::defaultCaption());
    } catch (const std::exception &e) {
        mostraErro(e);
    }
}

void TfrmControleFactoring::mostraErro(const std::exception &e)
{
    dlg::Stop(QString::fromUtf8(e.what()), dlg::defaultCaption());
}

TfrmControleFactoring::AbreCadastroBanco TfrmControleFactoring::InstalaCadastroBanco(AbreCadastroBanco f)
{
    AbreCadastroBanco antes = cadastroBanco();
    cadastroBanco() = std::move(f);
    return antes;
}

TfrmControleFactoring::AbreCadastroAgencia TfrmControleFactoring::InstalaCadastroAgencia(AbreCadastroAgencia f)
{
    AbreCadastroAgencia antes = cadastroAgencia();
    cadastroAgencia() = std::move(f);
    return antes;
}

TfrmControleFactoring::TfrmControleFactoring(QWidget *owner)
    : QDialog(owner), ui(std::make_unique<Ui::TfrmControleFactoring>())
{
    ui->setupUi(this);

    m_modelo = new ItensBorderoModelo(&m_bordero.Itens, this);
    ui->dbgrddados->setModel(m_modelo);
    ui->dbgrddados->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ui->dbgrddados->verticalHeader()->setVisible(false);
    ui->dbgrddados->verticalHeader()->setDefaultSectionSize(22);
    ui->dbgrddados->horizontalHeader()->setStretchLastSection(true);
    ui->dbgrddados->setColumnWidth(ItensBorderoModelo::cItem, 40);
    ui->dbgrddados->setColumnWidth(ItensBorderoModelo::cParcela, 55);
    ui->dbgrddados->setColumnWidth(ItensBorderoModelo::cNome, 200);
    ui->dbgrddados->setColumnWidth(ItensBorderoModelo::cDocumento, 120);

    // Function keys through actions, enabled with their buttons.
    auto acao = [this](const QString &nome, Qt::Key tecla, void (TfrmControleFactoring::*slot)()) {
        auto *a = new QAction(this);
        a->setObjectName(nome);
        a->setShortcut(QKeySequence(tecla));
        a->setShortcutContext(Qt::WindowShortcut);
        addAction(a);
        connect(a, &QAction::triggered, this, [this, slot] { (this->*slot)(); });
        return a;
    };
    m_actIncluir = acao(QStringLiteral("actIncluir"), Qt::Key_F4, &TfrmControleFactoring::btbtnIncluirClick);
    m_actGravar = acao(QStringLiteral("actGravar"), Qt::Key_F5, &TfrmControleFactoring::btbtnGravarBorderoClick);
    m_actExcluir = acao(QStringLiteral("actExcluir"), Qt::Key_F6, &TfrmControleFactoring::btbtnExcluirClick);
    m_actLocalizar = acao(QStringLiteral("actLocalizar"), Qt::Key_F9, &TfrmControleFactoring::btbtnLocalizarClick);
    m_actCancelar = acao(QStringLiteral("actCancelar"), Qt::Key_F12, &TfrmControleFactoring::btbtnCancelarClick);

    connect(ui->btbtnIncluir, &QPushButton::clicked, this, &TfrmControleFactoring::btbtnIncluirClick);
    connect(ui->btbtnGravarBordero, &QPushButton::clicked, this, &TfrmControleFactoring::btbtnGravarBorderoClick);
    connect(ui->btbtnExcluir, &QPushButton::clicked, this, &TfrmControleFactoring::btbtnExcluirClick);
    connect(ui->btbtnLocalizar, &QPushButton::clicked, this, &TfrmControleFactoring::btbtnLocalizarClick);
    connect(ui->btbtnCancelar, &QPushButton::clicked, this, &TfrmControleFactoring::btbtnCancelarClick);
    connect(ui->btbtnFechar, &QPushButton::clicked, this, &TfrmControleFactoring::btbtnFecharClick);
    connect(ui->btbtnRecalcula, &QPushButton::clicked, this, &TfrmControleFactoring::btbtnRecalculaClick);
    connect(ui->btbtnGravar, &QPushButton::clicked, this, &TfrmControleFactoring::btbtnGravarClick);
    connect(ui->btbtnGravar1, &QPushButton::clicked, this, &TfrmControleFactoring::btbtnGravar1Click);
    connect(ui->btbtnGravaParcela, &QPushButton::clicked, this, &TfrmControleFactoring::btbtnGravaParcelaClick);
    connect(ui->btbtnCancelaItem, &QPushButton::clicked, this, &TfrmControleFactoring::btbtnCancelaItemClick);
    connect(ui->btbtnCancelaItem1, &QPushButton::clicked, this, &TfrmControleFactoring::btbtnCancelaItem1Click);
    connect(ui->btbtnCancelaItem2, &QPushButton::clicked, this, &TfrmControleFactoring::btbtnCancelaItem2Click);
    connect(ui->cmbbxCodigoEmpresa, &TComboEdit::buttonClick, this,
            &TfrmControleFactoring::cmbbxCodigoEmpresaButtonClick);
    connect(ui->chckbxTAC, &QCheckBox::clicked, this, &TfrmControleFactoring::chckbxTACClick);
    connect(ui->chckbxBoleto, &QCheckBox::clicked, this, &TfrmControleFactoring::chckbxBoletoClick);
    connect(ui->chckbxParcelamento, &QCheckBox::clicked, this, &TfrmControleFactoring::chckbxParcelamentoClick);
    connect(ui->dbgrddados, &QAbstractItemView::doubleClicked, this, &TfrmControleFactoring::dbgrddadosDblClick);
    connect(ui->dbgrddados->selectionModel(), &QItemSelectionModel::currentColumnChanged, this,
            &TfrmControleFactoring::dbgrddadosColEnter);

    m_menu = new QMenu(this);
    m_menu->setObjectName(QStringLiteral("pmnDados"));
    m_mnitmCancela = m_menu->addAction(QStringLiteral("Cancelar"));
    m_mnitmCancela->setObjectName(QStringLiteral("mnitmCancela"));
    m_mnitmLibera = m_menu->addAction(QStringLiteral("Liberar"));
    m_mnitmLibera->setObjectName(QStringLiteral("mnitmLibera"));
    connect(m_mnitmCancela, &QAction::triggered, this, &TfrmControleFactoring::mnitmCancelaClick);
    connect(m_mnitmLibera, &QAction::triggered, this, &TfrmControleFactoring::mnitmLiberaClick);
    connect(ui->dbgrddados, &QWidget::customContextMenuRequested, this, [this](const QPoint &p) {
        const QModelIndex i = ui->dbgrddados->indexAt(p);
        if (i.isValid())
            ui->dbgrddados->setCurrentIndex(i);
        if (!m_bordero.Itens.isEmpty())
            m_menu->exec(ui->dbgrddados->viewport()->mapToGlobal(p));
    });

    // Enter and Exit handlers of the boxes.
    registraFoco(ui->cmbbxCodigoEmpresa, {}, [this] { cmbbxCodigoEmpresaExit(); });
    registraFoco(ui->crrncedtTaxa, [this] { crrncedtTaxaEnter(); }, [this] { crrncedtTaxaExit(); });
    registraFoco(ui->chckbxTAC, {}, [this] { chckbxTACExit(); });
    registraFoco(ui->crrncedtArredondar, [this] { crrncedtArredondarEnter(); }, [this] { crrncedtArredondarExit(); });
    registraFoco(ui->crrncedtOutraDespesa, [this] { crrncedtOutraDespesaEnter(); },
                 [this] { crrncedtOutraDespesaExit(); });
    registraFoco(ui->chckbxBoleto, {}, [this] { chckbxBoletoExit(); });
    registraFoco(ui->chckbxParcelamento, {}, [this] { chckbxParcelamentoExit(); });
    registraFoco(ui->mskedtData, {}, [this] { mskedtVencimentoExit(); });
    registraFoco(ui->mskedtCnpjCpf, [this] { mskedtCnpjCpfEnter(); }, [this] { mskedtCnpjCpfExit(); });
    registraFoco(ui->mskedtCnpjCpf1, [this] { mskedtCnpjCpf1Enter(); }, [this] { mskedtCnpjCpf1Exit(); });
    registraFoco(ui->cmbbxNumeroBanco, [this] { cmbbxNumeroBancoEnter(); }, [this] { cmbbxNumeroBancoExit(); });
    registraFoco(ui->cmbbxNumeroAgencia, {}, [this] { cmbbxNumeroAgenciaExit(); });
    registraFoco(ui->mskedtVencimento, {}, [this] { mskedtVencimentoExit(); });
    registraFoco(ui->mskedtVencimento1, {}, [this] { mskedtVencimento1Exit(); });
    registraFoco(ui->crrncedtValor, {}, [this] { crrncedtValorExit(); });
    registraFoco(ui->crrncedtValor1, {}, [this] { crrncedtValor1Exit(); });
    registraFoco(ui->crrncedtQtdParcela, {}, [this] { crrncedtQtdParcelaExit(); });
    registraFoco(ui->crrncedtValorBrutoParcela, {}, [this] { crrncedtValorBrutoParcelaExit(); });
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *antes, QWidget *agora) {
        auto naGrade = [this](QWidget *w) {
            return w && (w == ui->dbgrddados || ui->dbgrddados->isAncestorOf(w));
        };
        if (naGrade(agora))
            m_gradeComFoco = true;
        else if (naGrade(antes) && agora && agora->window() == this && m_gradeComFoco) {
            m_gradeComFoco = false;
            if (m_silencio == 0)
                dbgrddadosExit();
        }
    });

    // The client box handles Enter itself; every other box moves on with it.
    EnterAsTabFilter::exclude(ui->cmbbxCodigoEmpresa);
    EnterAsTabFilter::install(this);
    qApp->installEventFilter(this);

    ui->crrncedtQtdParcela->setMaxValue(999);
    ui->crrncedtQtdParcela->setMinValue(0);
}

TfrmControleFactoring::~TfrmControleFactoring()
{
    qApp->removeEventFilter(this);
    if (frmControleFactoring == this)
        frmControleFactoring = nullptr;
}

void TfrmControleFactoring::registraFoco(QWidget *w, std::function<void()> entrada, std::function<void()> saida)
{
    Foco f;
    f.entrada = std::move(entrada);
    f.saida = std::move(saida);
    m_foco.insert(w, f);
}

void TfrmControleFactoring::DirecionaFoco(QWidget *w)
{
    if (!w)
        return;
    if (m_emSaida) {
        m_focoDesejado = w;
        return;
    }
    w->setFocus(Qt::OtherFocusReason);
}

bool TfrmControleFactoring::eventFilter(QObject *obj, QEvent *e)
{
    const QEvent::Type t = e->type();
    if (t != QEvent::FocusIn && t != QEvent::FocusOut && t != QEvent::KeyPress)
        return QDialog::eventFilter(obj, e);
    auto *w = qobject_cast<QWidget *>(obj);
    if (!w || w->window() != this)
        return QDialog::eventFilter(obj, e);

    if (t == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(e);
        if (w == ui->cmbbxCodigoEmpresa && (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter)
            && (k->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
            // Enter: on to the next control when the box holds a code, else the look-up.
            if (!ui->cmbbxCodigoEmpresa->text().trimmed().isEmpty())
                focusNextChild();
            else
                cmbbxCodigoEmpresaButtonClick();
            return true;
        }
        if (w == ui->mskedtCnpjCpf) {
            const QString s = k->text();
            if (s.size() == 1 && s.at(0).isPrint() && !s.at(0).isDigit())
                return true;   // only digits (and the editing keys) are typed
        }
        if (w == ui->dbgrddados && k->key() == Qt::Key_Delete && k->modifiers() == Qt::ControlModifier) {
            dbgrddadosKeyDown();
            return true;
        }
        return QDialog::eventFilter(obj, e);
    }

    auto *fe = static_cast<QFocusEvent *>(e);
    const Qt::FocusReason razao = fe->reason();
    if (razao == Qt::ActiveWindowFocusReason || razao == Qt::PopupFocusReason)
        return QDialog::eventFilter(obj, e);
    auto it = m_foco.find(w);

    if (t == QEvent::FocusIn) {
        if (m_focoDesejado) {
            QWidget *alvo = m_focoDesejado;
            if (w != alvo) {
                // An Exit handler kept the focus for another box: this one never gets it.
                alvo->setFocus(Qt::OtherFocusReason);
                return true;
            }
            m_focoDesejado = nullptr;
            if (it != m_foco.end())
                it->ativo = true;
            return QDialog::eventFilter(obj, e);
        }
        if (it != m_foco.end()) {
            it->ativo = true;
            if (m_silencio == 0 && it->entrada)
                protegido(it->entrada);
        }
        return QDialog::eventFilter(obj, e);
    }

    // FocusOut
    if (it == m_foco.end() || !it->ativo)
        return QDialog::eventFilter(obj, e);
    it->ativo = false;
    if (m_silencio > 0 || !it->saida)
        return QDialog::eventFilter(obj, e);
    const std::function<void()> saida = it->saida;
    QWidget *anterior = m_emSaida;
    m_emSaida = w;
    protegido(saida);
    m_emSaida = anterior;
    if (m_focoDesejado) {
        // When no other control takes the focus (it went to another window), put it there later.
        QTimer::singleShot(0, this, [this] {
            if (m_focoDesejado) {
                QWidget *alvo = m_focoDesejado;
                m_focoDesejado = nullptr;
                alvo->setFocus(Qt::OtherFocusReason);
            }
        });
    }
    return QDialog::eventFilter(obj, e);
}

void TfrmControleFactoring::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    if (!e->spontaneous()) {
        frmControleFactoring = this;
        protegido([this] { FormShow(); });
    }
}

void TfrmControleFactoring::closeEvent(QCloseEvent *e)
{
    // FormClose: the data module's channels and the item list are closed.
    if (Dados) {
        Dados->ClienteAuxiliar->close();
        Dados->ClienteSecundario->close();
        Dados->ClientePrincipal->close();
    }
    {
        Silencio s(this);
        m_bordero = Bordero();
        m_modelo->recarrega();
    }
    QDialog::closeEvent(e);
}

void TfrmControleFactoring::keyPressEvent(QKeyEvent *e)
{
    if (e->key() == Qt::Key_Escape) {
        e->accept();   // the screen closes by Fechar only
        return;
    }
    QDialog::keyPressEvent(e);
}

// ---------------------------------------------------------------------------------------------
// States

void TfrmControleFactoring::habilitaBotoes(bool idle)
{
    auto liga = [](QPushButton *b, QAction *a, bool on) {
        b->setEnabled(on);
        if (a)
            a->setEnabled(on);
    };
    liga(ui->btbtnIncluir, m_actIncluir, idle);
    liga(ui->btbtnLocalizar, m_actLocalizar, idle);
    liga(ui->btbtnFechar, nullptr, idle);
    liga(ui->btbtnGravarBordero, m_actGravar, !idle);
    liga(ui->btbtnExcluir, m_actExcluir, !idle);
    liga(ui->btbtnCancelar, m_actCancelar, !idle);
}

void TfrmControleFactoring::habilitaPaineis(bool on)
{
    Silencio s(this);
    ui->pnlCabecalho->setEnabled(on);
    ui->pnlCheque->setEnabled(on);
    ui->pnlDados->setEnabled(on);
}

void TfrmControleFactoring::FormShow()
{
    Dados->ClienteSecundario->close();
    carregaAtendentes();
    btbtnCancelarClick();
    m_novoBordero = true;
    m_novoItem = true;
}

void TfrmControleFactoring::carregaAtendentes()
{
    ui->cmbbxAtendente->clear();
    sql::Statement s(banco(), QStringLiteral("Select Nome from Usuarios order by Nome"));
    s.execute();
    while (s.fetch())
        ui->cmbbxAtendente->addItem(s.value(0).toString().trimmed());
}

void TfrmControleFactoring::carregaParametros()
{
    m_parametros = CarregaParametros(banco());
    m_cache = CacheParametros::De(m_parametros);
    if (m_cache.Composto)
        ui->rdbtnComposto->setChecked(true);
    else
        ui->rdbtnSimples->setChecked(true);
    marcaEncargosDosParametros();
}

void TfrmControleFactoring::marcaEncargosDosParametros()
{
    if (m_parametros.IOF_COBRAR > Currency())
        ui->chckbxIof->setChecked(true);
    if (m_parametros.CPMF_COBRAR > Currency())
        ui->chckbxCpmf->setChecked(true);
    if (m_parametros.ISS_COBRAR > Currency())
        ui->chckbxISS->setChecked(true);
    if (m_parametros.TAC_COBRAR > 0)
        ui->chckbxTAC->setChecked(true);
    if (m_parametros.TAXA_CHEQUE > Currency())
        ui->chckbxTaxaCheque->setChecked(true);
}

void TfrmControleFactoring::btbtnCancelarClick()
{
    FinalizaOperacao();
    ui->btbtnCancelar->setEnabled(false);
    m_actCancelar->setEnabled(false);
    protegido([this] { carregaParametros(); });
}

void TfrmControleFactoring::btbtnFecharClick()
{
    close();
}

void TfrmControleFactoring::LimpaCampos()
{
    Silencio s(this);
    for (QLineEdit *e : {static_cast<QLineEdit *>(ui->edtNumBordero), static_cast<QLineEdit *>(ui->edtDataAlterado),
                         static_cast<QLineEdit *>(ui->edtNomeEmpresa), static_cast<QLineEdit *>(ui->edtQtdDocumento)})
        e->clear();
    ui->mskedtData->clear();
    ui->mskedtHora->setText(QString());
    ui->cmbbxCodigoEmpresa->setText(QString());
    for (TMoneyEdit *m : {static_cast<TMoneyEdit *>(ui->crrncedtTaxa), ui->crrncedtTotalReceber, ui->crrncedtLiquido,
                          ui->crrncedtArredondar, ui->crrncedtDespesaBancaria, ui->crrncedtOutraDespesa,
                          ui->crrncedtTaxaAbertura, ui->crrncedtLimiteConcedido, ui->crrncedtLimiteDisponivel})
        m->clear();
    // cheque page
    ui->mskedtCnpjCpf->setEditMask(QString());
    for (TMaskEdit *m : {ui->mskedtCnpjCpf, ui->edtNome, ui->mskedtTelefone, static_cast<TMaskEdit *>(ui->cmbbxNumeroBanco),
                         static_cast<TMaskEdit *>(ui->cmbbxNumeroAgencia), ui->edtNumeroConta, ui->mskedtDocumento})
        m->setText(QString());
    ui->edtNomeBanco->clear();
    ui->edtNomeAgencia->clear();
    ui->mskedtVencimento->clear();
    ui->crrncedtValor->clear();
    // slip page
    ui->mskedtCnpjCpf1->setEditMask(QString());
    for (TMaskEdit *m : {ui->mskedtCnpjCpf1, ui->edtNome1, ui->mskedtTelefone1, ui->mskedtDocumento1})
        m->setText(QString());
    ui->mskedtVencimento1->clear();
    ui->crrncedtValor1->clear();
    // instalment page
    ui->crrncedtQtdParcela->clear();
    ui->crrncedtValorBrutoParcela->clear();
    ui->dtedtLancamentoParcela->clear();
    ui->crrncedtFator->clear();
    ui->crrncedtValorLiquidoParcela->clear();
    ui->crrncedtValorLiquido->clear();
    for (QCheckBox *c : {ui->chckbxIof, ui->chckbxCpmf, ui->chckbxAdValorem, ui->chckbxISS, ui->chckbxTaxaCheque,
                         ui->chckbxTAC, ui->chckbxFora, ui->chckbxBoleto, ui->chckbxParcelamento})
        c->setChecked(false);
    if (ui->cmbbxAtendente->count() > 0)
        ui->cmbbxAtendente->setCurrentIndex(0);
    m_clienteLido.clear();
    m_cgccpf.clear();
    m_limiteCredito = 0;
    m_limiteQtdCheque = 0;
    m_taxaBordero = 0;
    m_taxaEntrada = 0;
    m_tacAplicado = 0;
    m_itemAlterado = 0;
    m_novoItem = true;
}

void TfrmControleFactoring::FinalizaOperacao()
{
    Silencio s(this);
    LimpaCampos();
    if (Dados)
        Dados->ClienteSecundario->close();
    m_bordero = Bordero();
    atualizaGrade();
    ui->pgcntrlDados->setCurrentWidget(ui->tbshtCheque);
    habilitaBotoes(true);
    habilitaPaineis(false);
    ui->btbtnIncluir->setFocus();
}

void TfrmControleFactoring::btbtnIncluirClick()
{
    if (!ui->btbtnIncluir->isEnabled())
        return;
    protegido([this] {
        Silencio s(this);
        m_novoBordero = true;
        m_bordero = Bordero();
        habilitaPaineis(true);
        LimpaCampos();
        ui->mskedtData->setDate(Clock::today());
        ui->mskedtHora->setText(Locale::TimeToStr(Clock::time()));
        habilitaBotoes(false);
        // A new bordero starts with the charges the parameters ask for.
        marcaEncargosDosParametros();
        m_numeroProposto = ProximoNumeroProposto(banco());
        atualizaGrade();
        ui->edtNumBordero->setText(QString::number(m_numeroProposto));
        ui->edtQtdDocumento->setText(QStringLiteral("0"));
        ui->pgcntrlDados->setCurrentWidget(ui->tbshtCheque);
    });
    ui->cmbbxCodigoEmpresa->setFocus();
}

void TfrmControleFactoring::btbtnLocalizarClick()
{
    if (!ui->btbtnLocalizar->isEnabled())
        return;
    const QString numero = TfrmPesquisaBordero::Pesquisa(this, QStringLiteral("B"));
    ui->edtNumBordero->setText(numero);
    if (const std::optional<int> n = inteiro(numero))
        CarregaBordero(*n);
    else
        btbtnCancelarClick();
}

void TfrmControleFactoring::CarregaBordero(int numero)
{
    std::optional<Bordero> lido;
    try {
        lido = ::CarregaBordero(banco(), numero);
    } catch (const sql::Error &e) {
        dlg::Stop(e.text(), dlg::defaultCaption());
        btbtnCancelarClick();
        return;
    }
    if (!lido) {
        dlg::Stop(MsgDados::AlteradoOutroUsuario, dlg::defaultCaption());
        btbtnCancelarClick();
        return;
    }
    protegido([&] {
        Silencio s(this);
        LimpaCampos();
        m_numeroProposto = numero;
        m_novoBordero = false;
        habilitaBotoes(false);
        habilitaPaineis(true);
        m_bordero = *lido;
        const CabecalhoBordero &c = m_bordero.Cabecalho;
        ui->edtNumBordero->setText(QString::number(numero));
        ui->mskedtData->setDate(c.DATA_BORDERO);
        ui->mskedtHora->setText(c.HORA_BORDERO.isValid() ? Locale::TimeToStr(c.HORA_BORDERO) : QString());
        ui->edtDataAlterado->setText(m_bordero.Lido->DATA_ALTERADO.isValid()
                                         ? Locale::DateTimeToStr(m_bordero.Lido->DATA_ALTERADO)
                                         : QString());
        ui->chckbxBoleto->setChecked(c.Tipo == TipoBordero::Boleto);
        ui->chckbxParcelamento->setChecked(c.Tipo == TipoBordero::Parcelamento);
        (c.Composto ? ui->rdbtnComposto : ui->rdbtnSimples)->setChecked(true);
        ui->crrncedtTaxa->setValue(c.TAXA);
        m_taxaBordero = ui->crrncedtTaxa->value();
        ui->chckbxIof->setChecked(c.Iof);
        ui->chckbxCpmf->setChecked(c.Cpmf);
        ui->chckbxAdValorem->setChecked(c.AdValorem);
        ui->chckbxISS->setChecked(c.Iss);
        ui->chckbxTaxaCheque->setChecked(c.TaxaCheque);
        ui->chckbxTAC->setChecked(c.Tac);
        sql::Statement q(banco(), QStringLiteral("Select QTD_DOCUMENTO, PAGO_BORDERO from BORDERO where NUM_BORDERO = :N"));
        q.bind(QStringLiteral("N"), numero);
        q.execute();
        int qtd = int(m_bordero.Itens.size());
        double pago = 0;
        if (q.fetch()) {
            qtd = q.value(0).isNull() ? 0 : q.value(0).toInt();
            pago = q.value(1).isNull() ? 0.0 : q.value(1).toDouble();
        }
        q.close();
        ui->edtQtdDocumento->setText(QString::number(qtd));
        ui->crrncedtTotalReceber->setValue(m_bordero.Lido->TOTAL_BORDERO);
        ui->crrncedtLiquido->setValue(pago);
        ui->crrncedtArredondar->setValue(c.ARREDONDA);
        ui->crrncedtDespesaBancaria->setValue(c.DESPESA_BANCARIA);
        ui->crrncedtOutraDespesa->setValue(c.OUTRA_DESPESA);
        ui->crrncedtTaxaAbertura->setValue(c.TAXA_ABERTURA);
        ui->cmbbxCodigoEmpresa->setText(c.COD_CLIENTE ? QString::number(c.COD_CLIENTE) : QString());
        if (!textoCliente().isEmpty()) {
            m_clienteLido = textoCliente();
            leCliente(false, c.TAXA == 0);
            m_clienteLido = textoCliente();
        }
        if (c.COD_ATENDENTE) {
            sql::Statement u(banco(), QStringLiteral("Select Codigo,Nome from Usuarios where Codigo = :P1 order by Nome"));
            u.bind(QStringLiteral("P1"), *c.COD_ATENDENTE);
            u.execute();
            if (u.fetch()) {
                const QString nome = u.value(1).toString().trimmed();
                for (int i = 0; i < ui->cmbbxAtendente->count(); ++i)
                    if (ui->cmbbxAtendente->itemText(i).trimmed() == nome) {
                        ui->cmbbxAtendente->setCurrentIndex(i);
                        break;
                    }
            }
        }
        // The TAC in the stored fees is the one of the client's limit.
        m_tacAplicado = c.Tac ? ValorTAC(m_parametros.TAC_COBRAR, m_limiteCredito) : 0.0L;
        atualizaGrade(m_bordero.Itens.isEmpty() ? -1 : 0);
        mostraPagina();
    });
}

// ---------------------------------------------------------------------------------------------
// Header

QString TfrmControleFactoring::textoCliente() const
{
    return ui->cmbbxCodigoEmpresa->text().trimmed();
}

void TfrmControleFactoring::cmbbxCodigoEmpresaButtonClick()
{
    const QString r = TfrmPesquisaRapidaPadrao::Pesquisa(
        this, QStringLiteral("Clientes"), QStringLiteral("CLIENTES"), QStringLiteral(" ORDER BY Nom_Cli "),
        QStringLiteral(" where CANCELADO <> 'S'"), QStringLiteral("Codigo,Nom_Cli,CgcCpf,Telefone1"),
        QStringLiteral("Codigo,Nom_Cli,CgcCpf,Telefone1"), QStringLiteral("Código, Nome do Cliente, CNPJ/CPF, Telefone"),
        4, {Qt::AlignLeft, Qt::AlignLeft, Qt::AlignLeft, Qt::AlignLeft, Qt::AlignRight});
    ui->cmbbxCodigoEmpresa->setText(r);
    DirecionaFoco(ui->cmbbxCodigoEmpresa);
}

bool TfrmControleFactoring::leCliente(bool testaCancelado, bool podeMudarTaxa)
{
    const QString codigo = textoCliente();
    if (codigo.isEmpty())
        return false;
    auto naoEncontrada = [this] {
        dlg::ShowMessage(QStringLiteral("Empresa não encontrada! Verifique."));
        DirecionaFoco(ui->cmbbxCodigoEmpresa);
        return false;
    };
    const std::optional<int> c = inteiro(codigo);
    if (!c)
        return naoEncontrada();
    sql::Statement s(banco(), QStringLiteral(
        "Select C.CODIGO, C.NOM_CLI, C.COD_TAXA, C.LIMITE_CREDITO, C.LIMITE_CHEQUE, C.CGCCPF, C.DISPONIVEL, "
        "C.CANCELADO, T.VALOR, C.DATA_SPC, C.LIMITE_QTD_CHEQUE from CLIENTES C, TAXAS T "
        "where C.COD_TAXA = T.CODIGO and C.CODIGO = :P1"));
    s.bind(QStringLiteral("P1"), *c);
    s.execute();
    if (!s.fetch())
        return naoEncontrada();
    auto num = [&](const char *col) { const QVariant v = s.value(QLatin1String(col)); return v.isNull() ? 0.0 : v.toDouble(); };
    auto txt = [&](const char *col) { const QVariant v = s.value(QLatin1String(col)); return v.isNull() ? QString() : v.toString().trimmed(); };
    if (testaCancelado && txt("CANCELADO") == QLatin1String("S")) {
        s.close();
        dlg::ShowMessage(QStringLiteral("Cliente cancelado! Verifique o seu cadastro."));
        Sessao().Autorizado = false;
        DirecionaFoco(ui->cmbbxCodigoEmpresa);
        return false;
    }
    // The rate follows the client only when the client changes: leaving the box of a loaded
    // bordero keeps the bordero's rate.
    const bool outroCliente = codigo != m_clienteLido;
    if (podeMudarTaxa && outroCliente) {
        ui->crrncedtTaxa->setValue(num("VALOR"));
        m_taxaBordero = ui->crrncedtTaxa->value();
        m_taxaEntrada = m_taxaBordero;
    }
    ui->edtNomeEmpresa->setText(txt("NOM_CLI"));
    m_cgccpf = txt("CGCCPF");
    m_limiteCredito = num("LIMITE_CREDITO");
    m_limiteQtdCheque = int(std::lround(num("LIMITE_QTD_CHEQUE")));
    ui->crrncedtLimiteConcedido->setValue(m_limiteCredito);
    ui->crrncedtLimiteDisponivel->setValue(num("DISPONIVEL"));
    s.close();
    m_clienteLido = codigo;
    if (outroCliente && ui->chckbxTAC->isChecked())
        aplicaTAC();
    return true;
}

void TfrmControleFactoring::cmbbxCodigoEmpresaExit()
{
    if (!textoCliente().isEmpty())
        leCliente(true, true);
}

void TfrmControleFactoring::crrncedtTaxaEnter()
{
    m_taxaEntrada = ui->crrncedtTaxa->value();
}

void TfrmControleFactoring::crrncedtTaxaExit()
{
    const double nova = ui->crrncedtTaxa->value();
    if (nova == m_taxaEntrada)
        return;
    AutorizaAdministrador(this);
    if (!Sessao().Autorizado) {
        ui->crrncedtTaxa->setValue(m_taxaEntrada);
        return;
    }
    m_taxaEntrada = nova;
    m_taxaBordero = nova;
    btbtnRecalculaClick();
}

