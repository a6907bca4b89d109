#pragma once
// The program's own choice dialog: a bold text, one of six pictures and a chosen subset of the
// buttons "&Prévio" (1), "&Definitivo" (2) and "&Cancelar" (0). One instance lives for the whole
// run (frmMensagens, created by the program start after the main window); callers only call
// Mensagem on it.
#include <QDialog>
#include <QList>

#include <functional>
#include <memory>

namespace Ui { class TfrmMensagens; }
class QLabel;
class QPushButton;

class TfrmMensagens : public QDialog {
    Q_OBJECT
public:
    explicit TfrmMensagens(QWidget *parent = nullptr);
    ~TfrmMensagens() override;

    // Shows `Texto` with the picture of `Icone` ("C" caution, "D" delete, "E" error,
    // "I" information, "P" printer, "Q" question; anything else information) and the buttons of
    // the codes in `Botoes` (0 Prévio, 1 Definitivo, 2 Cancelar; others ignored), runs modally
    // and returns the result of the last choice: 1 Prévio, 2 Definitivo, 0 Cancelar.
    // The result is kept between calls (it starts as 1) and pictures shown by earlier calls stay
    // visible. `Reservado` is ignored.
    int Mensagem(const QString &Texto, int Reservado, QChar Icone, const QList<int> &Botoes);

    int Tag() const { return m_tag; }

    // Tests of the screens that ask the dialog: when an answerer is installed, Mensagem prepares
    // the dialog as usual but, instead of the modal run, takes the button code it returns
    // (1, 2 or 0) as the choice. Returns the previous answerer; an empty one restores the run.
    using Respondedor = std::function<int(const QString &Texto, QChar Icone, const QList<int> &Botoes)>;
    static Respondedor InstalaRespondedor(Respondedor r);

    QLabel *lblMensagem() const;
    QPushButton *btnPrevio() const;
    QPushButton *btnDefinitivo() const;
    QPushButton *btbtnCancelar() const;

public slots:
    void btnPrevioClick();
    void btnDefinitivoClick();
    void btbtnCancelarClick();

protected:
    void keyPressEvent(QKeyEvent *e) override;   // FormKeyPress: Esc
    void closeEvent(QCloseEvent *e) override;    // no close box: only a button closes the dialog

private:
    QLabel *imagemDoIcone(QChar Icone) const;
    void FormKeyPress(QChar Key);

    std::unique_ptr<Ui::TfrmMensagens> ui;
    int m_tag = 1;
};

// The single instance (null until the program start creates it).
extern TfrmMensagens *frmMensagens;
