#pragma once
// What the two calculation screens share, the bordero simulator (untCalculaBordero) and the
// stored calculations (untFactoringExterno): the client box with its look-up (Enter on an empty
// code opens it) and its rate, the document line (due date after the calculation's date, face
// value, "Doc. de fora") priced with the reduced pricing as the boxes are left, and Esc that does
// not close the screen. Each screen hands its boxes to this piece after its setupUi.
#include "kernel/Currency.h"
#include "operations/CalculoBordero.h"

#include <QDialog>
#include <QString>

#include <optional>

class QCheckBox;
class QLineEdit;
class QTableView;
class FocoCampos;
class TDateEdit;
class TMoneyEdit;

class TelaCalculo : public QDialog {
    Q_OBJECT
public:
    double Taxa() const { return m_taxa; }

public slots:
    virtual void FormShow() = 0;
    virtual void cmbbxCodigoEmpresaExit() = 0;
    void cmbbxCodigoEmpresaButtonClick();
    void crrncedtTaxaExit();
    void mskedtVencimentoExit();
    void crrncedtValorExit();

protected:
    // The header (date, client code and name, rate, ticks), the document line and the grid.
    struct Caixas {
        TDateEdit *data = nullptr, *vencimento = nullptr;
        QLineEdit *codigo = nullptr, *nome = nullptr;
        TMoneyEdit *taxa = nullptr, *valor = nullptr, *valorLiquido = nullptr;
        QCheckBox *iof = nullptr, *cpmf = nullptr, *adValorem = nullptr, *iss = nullptr, *fora = nullptr;
        QTableView *grade = nullptr;
    };
    // The boxes of a screen's form, which gives them the same names.
    template <class Form> static Caixas CaixasDe(const Form &ui)
    {
        return {.data = ui.mskedtData, .vencimento = ui.mskedtVencimento, .codigo = ui.cmbbxCodigoEmpresa,
                .nome = ui.edtNomeEmpresa, .taxa = ui.crrncedtTaxa, .valor = ui.crrncedtValor,
                .valorLiquido = ui.crrncedtValorLiquido, .iof = ui.chckbxIof, .cpmf = ui.chckbxCpmf,
                .adValorem = ui.chckbxAdValorem, .iss = ui.chckbxISS, .fora = ui.chckbxFora, .grade = ui.dbgrddados};
    }
    // What the due date's check says when the calculation's date is missing, and when the due
    // date is not after it.
    struct Mensagens {
        QString semData;
        QString vencimentoAntes;
    };

    explicit TelaCalculo(QWidget *owner);
    // The exit handlers go first: the boxes, destroyed afterwards, lose their focus with no
    // screen left to handle it.
    ~TelaCalculo() override;

    // After setupUi: the boxes and their exit handlers, the grid's look. The screen installs
    // the Enter filter itself, after excluding its own boxes.
    void Configura(const Caixas &caixas, const Mensagens &mensagens);

    FocoCampos &Saidas() const { return *m_saidas; }

    // PARAMETROS.MUDA_DIA_UTIL, read when the screen opens.
    void LeParametros();
    const QString &MudaDiaUtil() const { return m_mudaDiaUtil; }

    // The typed client looked up: its name and rate go into the boxes and the rate in use. An
    // unknown code says so and keeps the focus in the box; nothing for an empty code.
    std::optional<ClienteCalculo> LeCliente();
    void DefineTaxa(double taxa) { m_taxa = taxa; }

    // Net value of the document line, or empty when its due date is not filled.
    std::optional<Currency> PrecificaLinha();

    void showEvent(QShowEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;   // Esc does not close the screen
    bool eventFilter(QObject *obj, QEvent *e) override;

private:
    Caixas m_caixas;
    Mensagens m_mensagens;
    FocoCampos *m_saidas = nullptr;
    double m_taxa = 0;
    QString m_mudaDiaUtil;
};
