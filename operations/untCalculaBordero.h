#pragma once
// "Calcula Bordero": the bordero simulator. Prices a list of cheques for a client with the reduced
// pricing (operations/CalculoBordero.h) and stores nothing: the rows live in memory for the
// window's life. The list can be printed on the simulation sheet.
#include "operations/CalculoBordero.h"

#include <QDialog>
#include <memory>

namespace Ui { class TfrmCalculaBordero; }
class FocoCampos;
template <class T> class ModeloLista;

class TfrmCalculaBordero : public QDialog {
    Q_OBJECT
public:
    explicit TfrmCalculaBordero(QWidget *owner = nullptr);
    ~TfrmCalculaBordero() override;

    const QList<LinhaSimulacao> &Linhas() const { return m_linhas; }
    Currency TotalLiquido() const { return m_total; }
    double Taxa() const { return m_taxa; }
    bool NovoDocumento() const { return m_linhaAlterada < 0; }

public slots:
    void FormShow();
    void cmbbxCodigoEmpresaButtonClick();
    void cmbbxCodigoEmpresaExit();
    void crrncedtTaxaExit();
    void mskedtVencimentoExit();
    void crrncedtValorExit();
    void btbtnGravarClick();
    void btbtnCancelaItemClick();
    void dbgrddadosDblClick();
    void dbgrddadosKeyDown();
    void btbtnCancelarClick();
    void btbtnImprimirClick();
    void btbtnFecharClick();

protected:
    void keyPressEvent(QKeyEvent *e) override;   // Esc does not close the screen
    void showEvent(QShowEvent *e) override;
    bool eventFilter(QObject *obj, QEvent *e) override;

private:
    // Net value of the document line, or empty when its due date is not filled.
    std::optional<Currency> PrecificaLinha();
    void MostraTotal();
    int LinhaAtual() const;

    std::unique_ptr<Ui::TfrmCalculaBordero> ui;
    FocoCampos *m_saidas = nullptr;
    ModeloLista<LinhaSimulacao> *m_modelo = nullptr;
    QList<LinhaSimulacao> m_linhas;
    Currency m_total;
    double m_taxa = 0;
    QString m_mudaDiaUtil;
    int m_linhaAlterada = -1;   // the row in change, -1 for a new document
};

extern TfrmCalculaBordero *frmCalculaBordero;
