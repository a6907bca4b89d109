#include "core/untMensagens.h"

#include "ui_untMensagens.h"

#include <QCloseEvent>
#include <QKeyEvent>

// The resources of a static library are registered by hand (outside any namespace).
static void iniciaRecursosAcesso()
{
    Q_INIT_RESOURCE(resources_acesso);
}

namespace {
// Caption of the dialog; nothing else changes it.
const QString TituloMensagem = QStringLiteral("NorvaskSoftware");

TfrmMensagens::Respondedor &respondedor()
{
    static TfrmMensagens::Respondedor r;
    return r;
}
} // namespace

TfrmMensagens *frmMensagens = nullptr;

TfrmMensagens::TfrmMensagens(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::MSWindowsFixedSizeDialogHint),
      ui(new Ui::TfrmMensagens)
{
    iniciaRecursosAcesso();
    ui->setupUi(this);
    setFixedSize(501, 109);
    setModal(true);

    QFont f = ui->lblMensagem->font();
    f.setBold(true);
    f.setPixelSize(15);
    ui->lblMensagem->setFont(f);

    connect(ui->btnPrevio, &QPushButton::clicked, this, &TfrmMensagens::btnPrevioClick);
    connect(ui->btnDefinitivo, &QPushButton::clicked, this, &TfrmMensagens::btnDefinitivoClick);
    connect(ui->btbtnCancelar, &QPushButton::clicked, this, &TfrmMensagens::btbtnCancelarClick);
}

TfrmMensagens::~TfrmMensagens()
{
    if (frmMensagens == this)
        frmMensagens = nullptr;
}

TfrmMensagens::Respondedor TfrmMensagens::InstalaRespondedor(Respondedor r)
{
    Respondedor anterior = std::move(respondedor());
    respondedor() = std::move(r);
    return anterior;
}

QLabel *TfrmMensagens::lblMensagem() const { return ui->lblMensagem; }
QPushButton *TfrmMensagens::btnPrevio() const { return ui->btnPrevio; }
QPushButton *TfrmMensagens::btnDefinitivo() const { return ui->btnDefinitivo; }
QPushButton *TfrmMensagens::btbtnCancelar() const { return ui->btbtnCancelar; }

QLabel *TfrmMensagens::imagemDoIcone(QChar Icone) const
{
    switch (Icone.unicode()) {
    case 'C': return ui->imgCuidado;
    case 'D': return ui->imgDeletar;
    case 'E': return ui->imgErro;
    case 'I': return ui->imgInformacao;
    case 'P': return ui->imgPrinter;
    case 'Q': return ui->imgQuestao;
    default: return ui->imgInformacao;
    }
}

int TfrmMensagens::Mensagem(const QString &Texto, int Reservado, QChar Icone,
                            const QList<int> &Botoes)
{
    Q_UNUSED(Reservado);
    ui->btnPrevio->setVisible(false);
    ui->btnDefinitivo->setVisible(false);
    ui->btbtnCancelar->setVisible(false);

    ui->lblMensagem->setText(Texto);
    setWindowTitle(TituloMensagem);

    for (int codigo : Botoes) {
        switch (codigo) {
        case 0: ui->btnPrevio->setVisible(true); break;
        case 1: ui->btnDefinitivo->setVisible(true); break;
        case 2: ui->btbtnCancelar->setVisible(true); break;
        default: break;
        }
    }
    // Pictures of earlier calls stay visible; the one declared later lies on top.
    imagemDoIcone(Icone)->setVisible(true);

    if (respondedor()) {
        const int escolha = respondedor()(Texto, Icone, Botoes);
        if (escolha == 0 || escolha == 1 || escolha == 2)
            m_tag = escolha;
        return m_tag;
    }

    // Enter chooses the focused button; Prévio is the default when it is shown.
    QWidget *foco = this;
    for (QPushButton *b : {ui->btnPrevio, ui->btnDefinitivo, ui->btbtnCancelar}) {
        if (!b->isHidden()) {
            foco = b;
            break;
        }
    }
    foco->setFocus(Qt::OtherFocusReason);
    exec();
    return m_tag;
}

void TfrmMensagens::btnPrevioClick()
{
    m_tag = 1;
    done(m_tag);
}

void TfrmMensagens::btnDefinitivoClick()
{
    m_tag = 2;
    done(m_tag);
}

void TfrmMensagens::btbtnCancelarClick()
{
    m_tag = 0;
    done(m_tag);
}

void TfrmMensagens::FormKeyPress(QChar Key)
{
    if (Key.unicode() == 27)
        btbtnCancelarClick();
}

void TfrmMensagens::keyPressEvent(QKeyEvent *e)
{
    if (e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier) {
        // Esc is the Cancelar button's key while it is shown; with no button shown at all the
        // form's own handler clicks the hidden Cancelar. With other buttons shown and Cancelar
        // hidden Esc does nothing: only a shown button closes the dialog.
        const bool algumVisivel = !ui->btnPrevio->isHidden() || !ui->btnDefinitivo->isHidden();
        if (!ui->btbtnCancelar->isHidden() || !algumVisivel)
            FormKeyPress(QChar(27));
        e->accept();
        return;
    }
    QDialog::keyPressEvent(e);
}

void TfrmMensagens::closeEvent(QCloseEvent *e)
{
    // The dialog has no close box; Alt+F4 and the window manager cannot close it.
    e->ignore();
}
