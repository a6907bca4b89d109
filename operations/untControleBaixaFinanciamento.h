#pragma once
// "Baixa de Financiamento": the receipt of the instalments of a financing contract. The user picks
// a contract, double-clicks an open instalment, confirms the receipt date and the amount proposed
// (less for an early payment, more for a late one) and stores it; the pop-up of the grid cancels a
// receipt. The receipts and cancellations are the plain functions of operations/Financiamento.h.
#include "operations/Financiamento.h"

#include <QDialog>
#include <memory>

namespace Ui { class TfrmControleBaixaFinanciamento; }
class QMenu;
class ParcelasRecebimentoModelo;
class FocoCampos;

class TfrmControleBaixaFinanciamento : public QDialog {
    Q_OBJECT
public:
    explicit TfrmControleBaixaFinanciamento(QWidget *owner = nullptr);
    ~TfrmControleBaixaFinanciamento() override;

    void CarregaParcelas(const QString &NumBordero);
    void CalculaTotaisFinanciamento();

    const ParcelasDoContrato &Contrato() const { return m_contrato; }
    QMenu *pmnDados() const { return m_menu; }

public slots:
    void cmbbxBorderoButtonClick();
    void cmbbxBorderoExit();
    void dbgrddadosDblClick();
    void dtedtDataRecebimentoExit();
    void btbtnGravarClick();
    void CancelarRecebimento1Click();
    void btbtnFecharClick();

protected:
    void keyPressEvent(QKeyEvent *e) override;    // Esc does not close the screen
    bool eventFilter(QObject *obj, QEvent *e) override;

private:
    int linhaAtual() const;
    void recarrega();
    void limpaRecebimento();
    void listaAberta(bool aberta);

    std::unique_ptr<Ui::TfrmControleBaixaFinanciamento> ui;
    ParcelasRecebimentoModelo *m_modelo = nullptr;
    QMenu *m_menu = nullptr;
    ParcelasDoContrato m_contrato;
    bool m_aberta = false;
    int m_itemEscolhido = 0;      // the instalment chosen by the double click (0: none)
    FocoCampos *m_foco = nullptr;
};

extern TfrmControleBaixaFinanciamento *frmControleBaixaFinanciamento;
