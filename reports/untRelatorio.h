#pragma once
// The filter half of every report (TfrmRelatorio + report name): a fixed dialog, centred, without
// border icons, where Enter moves to the next field. It collects the period and the optional
// filters, checks them, creates the layout with itself as owner, calls the layout's GeraRelatorio
// once with plain values and frees the layout (ExecutaLayout of reports/untReport.h).
//
// A filter form builds its controls (its .ui), then calls PreparaControles(): the controls of the
// pattern are found by their names and wired (look-up buttons, exit checks, upper case, lists):
//   mskedtDataIni, mskedtDataFim      period ("dd/mm/yyyy"; empty reads "/  /" once trimmed)
//   cmbbxCodigoEmpresa, edtNomeEmpresa client code with a look-up button, and the name found
//   cmbbxNumeroBanco, edtNomeBanco     bank number with a look-up button, and the name found
//   cmbbxNomeAgencia                   the bank's branches, "number - name", typing accepted
//   cmbbxSituacao, cmbbxTipo, rdgrpTipo situation list, document-type list, "Tipo" radio group
//   btbtnImprimir, btbtnFechar
//
//   void TfrmRelatorioMovimentacao::btbtnImprimirClick()
//   {
//       if (!VerificaPeriodo())
//           return;
//       ExecutaLayout(this, frmReportMovimento, [&](TfrmReportMovimento &r) {
//           r.GeraRelatorio(DataIni(), DataFim(), CodigoTipo(), TipoDocumento(), ...);
//       });
//       mskedtDataIni->setFocus();
//   }
#include <QIcon>
#include <QDialog>
#include <QString>

#include <functional>

class FocoCampos;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;

class TfrmRelatorio : public QDialog {
    Q_OBJECT
public:
    explicit TfrmRelatorio(QWidget *owner = nullptr);
    ~TfrmRelatorio() override;

    // The controls of the pattern (null where the form has none), set by PreparaControles().
    QLineEdit *mskedtDataIni = nullptr;
    QLineEdit *mskedtDataFim = nullptr;
    QLineEdit *cmbbxCodigoEmpresa = nullptr;
    QLineEdit *edtNomeEmpresa = nullptr;
    QLineEdit *cmbbxNumeroBanco = nullptr;
    QLineEdit *edtNomeBanco = nullptr;
    QComboBox *cmbbxNomeAgencia = nullptr;
    QComboBox *cmbbxSituacao = nullptr;
    QComboBox *cmbbxTipo = nullptr;
    QGroupBox *rdgrpTipo = nullptr;
    QPushButton *btbtnImprimir = nullptr;
    QPushButton *btbtnFechar = nullptr;

    // The values handed to GeraRelatorio.
    QString DataIni() const;            // the start date's text as typed
    QString DataFim() const;
    QString CodigoEmpresa() const;      // trimmed
    QString NumeroBanco() const;        // trimmed
    QString Agencia() const;            // CopiaAte(branch list text, "-"): the branch number
    int Situacao() const;               // the situation list's index
    QString TextoSituacao() const;      // its text
    QString TipoDocumento() const;      // the document-type list's text, AllTrim-ed
    QString CodigoTipo() const;         // the "Tipo" radio group's index as decimal text

    // The text of an edit as the masked edits give it ("  /  /    " for an empty date box).
    static QString TextoControle(const QLineEdit *edit);
    // The "..." picture of the look-up buttons in the code boxes.
    static QIcon IconePesquisa();
    // The index of the checked radio button of a group (-1 when none), and checking one.
    static int IndiceRadio(const QGroupBox *grupo);
    static void MarcaRadio(QGroupBox *grupo, int indice);

public slots:
    // Runs the report (each filter form has its own).
    virtual void btbtnImprimirClick();
    void btbtnFecharClick();
    // The client look-up ("Clientes") and the check of a typed code.
    void cmbbxCodigoEmpresaButtonClick();
    void cmbbxCodigoEmpresaExit();
    // The bank look-up ("Banco"), the check of a typed number and the branch list.
    void cmbbxNumeroBancoButtonClick();
    void cmbbxNumeroBancoExit();
    // The branches of the bank, ordered by name, each "number - name", after an empty entry
    // that is selected (no branch condition until the user picks one).
    void CarregaAgencias(const QString &NumBanco);

protected:
    // Finds and wires the controls of the pattern; call it once the form's controls exist.
    void PreparaControles();
    // The period check: an empty start or end date shows `mensagem` (a plain message window)
    // and puts the focus on the start date.
    bool VerificaPeriodo(const QString &mensagem = QStringLiteral("Informe o período corretamente."));
    // The Exit handler of a box of the form (leaving it for another control of the form).
    void RegistraSaida(QWidget *box, std::function<void()> saida);

private:
    FocoCampos *m_foco = nullptr;
};
