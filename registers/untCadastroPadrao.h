#pragma once
// The register pattern shared by every master-data register: a small modal form that shows one
// row of one table and includes ("Incluir"), changes ("Alterar"), deletes ("Excluir") or only
// shows ("Consultar") it. The register edits the current record of one channel of the data
// module and keeps no copy of the row.
//
// Caller protocol: create the register owned by the calling form, call ExibeRegistro, show it
// modally only when that returned true, release it (ExecutaModal of core/Telas.h does all four).
//
// A concrete register builds its .ui, calls Prepara() and fills in CarregaCampos, GravaRegistro
// and CamposPreenchidos; the Definicao tells the rest (caption, queries, counter column, Esc).
#include <QColor>
#include <QDialog>
#include <QHash>
#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <functional>

class QComboBox;
class QLineEdit;
class QPushButton;
class QStatusBar;
class TMaskEdit;
namespace sql {
class Channel;
class Field;
}

class TfrmCadastroPadrao : public QDialog {
    Q_OBJECT
public:
    ~TfrmCadastroPadrao() override;

    // The mode given to ExibeRegistro: "Incluir", "Alterar", "Excluir" or "Consultar".
    QString CadastroModo;

    // Entry method: caption and confirm button for the mode, then the empty result ("Incluir")
    // or the row with the key. False, after "Registro foi excluído por outro usuário", when that
    // row no longer exists; the caller then releases the form without showing it.
    virtual bool ExibeRegistro(const QString &Modo, const QString &Chave);
    // Copies the fields of the channel's current record into the controls.
    virtual void CarregaCampos() = 0;
    // Copies the controls into the current record (put in insert or edit state by the caller),
    // posts it and applies the channel; true when nothing was refused.
    virtual bool GravaRegistro() = 0;

    // What tells one register from another.
    struct Definicao {
        QString Caption;          // design caption; the mode is appended in brackets
        QString SqlVazio;         // query with no row, for "Incluir"
        QString SqlRegistro;      // the row by its key, as :P1 (and :P2)
        QString ColunaContador;   // CONTADOR column numbering new rows; empty for typed keys
        bool EscFecha = false;    // Esc closes the form (else it steps back one control)
        bool FechaPrincipal = false;  // channels closed when the form closes
        bool FechaAuxiliar = false;
        bool SemBordas = false;   // no border icons at all
    };

    QPushButton *btbtnIncluir() const { return m_btbtnIncluir; }
    QPushButton *btbtnFechar() const { return m_btbtnFechar; }

    // Texts of the pattern.
    static const QString MsgRegistroExcluido;   // "Registro foi excluído por outro usuário"
    static const QString MsgConfirmaExclusao;   // "Confirma a exclusão?"
    // Background of read-only information boxes.
    static const QColor CorInfo;

public slots:
    // The confirm button: acts on its own caption (the mode).
    virtual void btbtnIncluirClick();
    void btbtnFecharClick();

protected:
    TfrmCadastroPadrao(QWidget *parent, const Definicao &def);

    // Called by the register after setupUi: finds the two buttons, connects them, and installs
    // the keyboard (Enter to the next control, Esc as the definition says).
    void Prepara();

    // The channel holding the record: the Principal one unless the register says otherwise.
    virtual sql::Channel *Canal() const;
    // Required fields of "Incluir" and "Alterar": false when one is missing, after moving the
    // focus as the register wants (no message).
    virtual bool CamposPreenchidos() = 0;
    // Steps of the register before its row is opened (combos, colours, today's date).
    virtual void PreparaModo() {}
    // Shows the number a counter gave the new record in the register's code field.
    virtual void MostraCodigo(int Codigo) { Q_UNUSED(Codigo) }

    // ExibeRegistro's steps with the key as bound parameters ({"P1", ...}).
    bool AbreRegistro(const QString &Modo, const QVariantMap &Chave);
    // Starts a new record (taking the counter's number) or edits the open one and runs
    // GravaRegistro; a failure or an error leaves nothing pending in the channel. True when stored.
    bool GravaNoCanal(bool Inclusao);
    // Posts the current record and applies the channel; a grave refusal closes the form.
    bool PostaEAplica();

    // Field access on the register's channel.
    sql::Field Campo(const QString &Nome) const;
    QString Texto(const QString &Nome) const;         // the field as text ("" for null)
    void Grava(const QString &Nome, const QVariant &Valor);

    // A date box's text as a column value: null for an empty box (blank or the empty mask),
    // else the date; throws EConvertError on a text that is no date.
    static QVariant ValorData(const QString &Texto);
    static bool DataVazia(const QString &Texto);
    // A stored date as the text of a date box ("" when null).
    static QString TextoData(const QVariant &Valor);
    // An integer key typed or listed as text; null (no row) when it is not a number.
    static QVariant ChaveInteira(const QString &Texto);

    // Runs `f` after the focus has left `w` by the keyboard or the mouse (the name checks of
    // coded fields, the document checks). The check may give the focus back with VoltaFoco.
    void AoSair(QWidget *w, std::function<void()> f);
    void VoltaFoco(QWidget *w);
    // Runs `f` instead of moving on when Enter is pressed in `w`.
    void AoTeclarEnter(QWidget *w, std::function<void()> f);
    // Runs `f` whenever `w` receives the focus.
    void AoEntrar(QWidget *w, std::function<void()> f);

    // Background (and text colour) of a box in every state.
    static void Pinta(QWidget *w, const QColor &Fundo, const QColor &Texto = QColor());

    // The typed text of an editable combo in upper case.
    static void Maiusculas(QComboBox *c);
    // A box holding an integer code (a bank or client number): only digits can be typed, up to
    // nine, so the number always fits the column.
    static void SoDigitos(QLineEdit *e);

    // Shows the status tip of each control of the form in `barra` when it receives the focus
    // (the text stays until a control with a tip of its own is entered).
    void MostraDicas(QStatusBar *barra);

    // Combos whose stored value is kept unless the user picks an entry.
    void Vigia(QComboBox *c);
    bool Alterado(QComboBox *c) const;
    void LimpaAlteracoes();

    // Coded fields shared by several registers. The look-ups put the chosen code (or the empty
    // text) into the field and give it the focus; the checks run on leaving a filled field, show
    // the name found or the message and give the focus back (false).
    void PesquisaBanco(QLineEdit *Campo);
    bool ConfereBanco(QLineEdit *Campo, QLineEdit *Nome);   // "Banco não encontrado! Verifique."
    void PesquisaCliente(QLineEdit *Campo);                  // clients not cancelled
    bool ConfereCliente(QLineEdit *Campo, QLineEdit *Nome); // "Empresa não encontrada! Verifique."
    // The CPF check on leaving a field: a filled field is tested on its digits (shown without
    // punctuation while wrong, with `MascaraValida` once accepted); false after `Mensagem`.
    bool ConfereCpf(TMaskEdit *Campo, const QString &Mensagem, const QString &MascaraValida);

    // Checks the boxes before an inclusion or a change is written: every filled date box holds a
    // date ("Data Inválida" otherwise) and every text can be held by the database's character
    // set. At the first box that fails: the message, its tab page to the front, the focus in it,
    // and false. Runs before a counter is taken, so bad input costs no number.
    bool ConfereCaixas();

    // A name read on the Auxiliar channel by a key ("" when there is no such row).
    static QString LeNome(const QString &Sql, const QVariant &Chave, bool *Achou = nullptr);

    // The Esc key: closes the form or steps back one control.
    void TeclaEsc();

    // Puts the cursor of an empty masked box on its first position.
    static void CursorNoInicio(QObject *obj);

    void keyPressEvent(QKeyEvent *e) override;
    bool eventFilter(QObject *obj, QEvent *e) override;
    void done(int r) override;   // FormClose: closes the channels of the definition

    Definicao m_def;

private:
    // Takes the next number of the counter column; false (after the message) when refused.
    bool TomaContador(int &Numero);

    QPushButton *m_btbtnIncluir = nullptr;
    QPushButton *m_btbtnFechar = nullptr;
    QHash<QObject *, std::function<void()>> m_aoSair;
    QHash<QObject *, std::function<void()>> m_aoEnter;
    QHash<QObject *, std::function<void()>> m_aoEntrar;
    QHash<QObject *, bool> m_alterados;
};
