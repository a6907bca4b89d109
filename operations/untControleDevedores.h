#pragma once
// "Controle de Devedores": the titles sent to collection, due in a period. A double click opens
// one; its balance due (with late interest when charged) is shown, and each receipt recorded
// raises its advance and writes a bank movement; the receipt of the whole balance settles it.
// "Cancelar devedor" writes the debt off. Receipts and write-offs act on the title opened.
#include "operations/Titulos.h"

#include <QDialog>
#include <optional>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QTableView;
class QToolButton;
class TDateEdit;
class TMoneyEdit;
class ModeloTitulos;

class TfrmControleDevedores : public QDialog {
    Q_OBJECT
public:
    explicit TfrmControleDevedores(QWidget *owner = nullptr);
    ~TfrmControleDevedores() override;

    void ExibeDevedores();
    void CalculaSaldoDevido();
    void LimpaDetalhe();

    ModeloTitulos *modelo() const { return m_modelo; }
    const std::optional<Titulo> &TituloAberto() const { return m_aberto; }

public slots:
    void FormShow();
    void btbtnExibirDevedoresClick();
    void btbtnFecharClick();
    void edtPesquisaChange();
    void dbgrdDadosDblClick();
    void crrncedtAdiantamentoExit();
    void chckbxCobrarJurosClick();
    void btbtnGravarClick();
    void spdbttnCancelaDevedorClick();

protected:
    void keyPressEvent(QKeyEvent *e) override;   // Esc does not close the screen
    void showEvent(QShowEvent *e) override;
    bool eventFilter(QObject *obj, QEvent *e) override;

private:
    void fimDaOperacao();

    QLineEdit *edtPesquisa, *edtNomeEmpresa, *edtNumBordero;
    TDateEdit *mskedtDataIni, *mskedtDataFim, *mskedtDataVencimento, *mskedtDataEmissao;
    QPushButton *btbtnExibirDevedores, *btbtnGravar, *btbtnFechar;
    QTableView *dbgrdDados;
    TMoneyEdit *crrncedtValor, *crrncedtSaldoDevido, *crrncedtAdiantamento, *crrncedtRestante, *crrncedtJuros;
    QComboBox *cmbbxConta;
    QToolButton *spdbttnCancelaDevedor;
    QCheckBox *chckbxCobrarJuros;
    ModeloTitulos *m_modelo;
    std::optional<Titulo> m_aberto;
    bool m_mostrado = false;
};

extern TfrmControleDevedores *frmControleDevedores;
