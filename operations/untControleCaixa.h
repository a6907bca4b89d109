#pragma once
// "Controle de Caixa": the company's cash book. The "Consulta" page shows one day of a month (a
// tab per day of that month) with the nine balances, and takes manual entries in the floating
// panel (F4 add, F8 change, Delete remove); "Cheques Devolvidos" follows returned cheques and
// their receipt; "Relatórios" prints the grouped list or the extract of a period, with the
// e-mail of the report offered in the preview.
#include "operations/Caixa.h"
#include "operations/ChequesDevolvidos.h"

#include <QDialog>
#include <functional>
#include <memory>

namespace Ui { class TfrmControleCaixa; }
class QAction;
class QMenu;
class QTabBar;
class DiaCaixaModelo;
class DevolvidosModelo;
class FocoCampos;

class TfrmControleCaixa : public QDialog {
    Q_OBJECT
public:
    explicit TfrmControleCaixa(QWidget *owner = nullptr);
    ~TfrmControleCaixa() override;

    // --- the actions of the keys (enabled only where they can act)
    QAction *actIncluir() const { return m_actIncluir; }     // F4
    QAction *actAlterar() const { return m_actAlterar; }     // F8
    QAction *actExcluir() const { return m_actExcluir; }     // Delete in the day grid
    QTabBar *PageControl2() const { return m_dias; }
    QMenu *pmnImprimir() const { return m_menuImprimir; }

    // --- the day shown
    QDate DiaSelecionado() const;
    const QList<LinhaCaixa> &LinhasDoDia() const;
    void CalculaSaldos(const QString &Dia, const QString &Mes, const QString &Ano);
    void CarregaDia(const QString &Dia, const QString &Mes, const QString &Ano);
    void ExibeDiaSelecionado();

    // --- returned cheques
    void FiltraDevolvidos();
    void CalculaJuros(double Taxa);
    const QList<ChequeDevolvido> &Devolvidos() const;

public slots:
    void FormShow();
    void btbtnExibirClick();
    void cmbbxTipoExit();
    void btbtnSalvarClick();
    void btbtnVoltarClick();
    void btbtnImprimirClick();
    void EditarRelatrio1Click();
    void btbtnFecharClick();

    void TabSheet1Show();
    void btbtnDevolvidoClick();
    void btbtnCancelarClick();
    void dbgrdChequeDevolvidoDblClick();
    void dtedtDataRecebimentoExit();
    void crrncedtJuroExit();
    void btbtnSalvaRecebimentoClick();
    void btbtnVoltaRecebimentoClick();

protected:
    void keyPressEvent(QKeyEvent *e) override;   // Esc does not close the screen
    void showEvent(QShowEvent *e) override;
    bool eventFilter(QObject *obj, QEvent *e) override;

private:
    void refazDias(int diaDesejado);
    void mostraSaldos(const SaldosCaixa &s);
    void abreLancamento(bool inclusao);
    void excluiLancamento();
    void habilitaTeclas();
    int linhaDoDia() const;
    int linhaDevolvido() const;
    void alteraDevolvido();      // F12
    void excluiDevolvido();      // Delete in the cheque grid
    void mostraFalha(const Falha &f);
    // How the guard of this screen shows a service's refusal.
    const std::function<void(const Falha &)> m_aoFalhar = [this](const Falha &f) { mostraFalha(f); };

    std::unique_ptr<Ui::TfrmControleCaixa> ui;
    QTabBar *m_dias = nullptr;
    DiaCaixaModelo *m_modeloDia = nullptr;
    DevolvidosModelo *m_modeloDevolvidos = nullptr;
    QAction *m_actIncluir = nullptr, *m_actAlterar = nullptr, *m_actExcluir = nullptr;
    QMenu *m_menuImprimir = nullptr;
    FocoCampos *m_foco = nullptr;
    bool m_mostrado = false;
    // The balances before the month shown, read once per month: the day tabs of that month then
    // read only the month's rows. "Exibir" and every change made here read them again.
    std::optional<SaldosAnteriores> m_anteriores;

    // the entry panel
    bool m_inclusao = true;
    int m_idAlterado = 0;
    // returned cheques
    bool m_editaDevolvido = false;
    int m_idDevolvido = 0;
    int m_idRecebimento = 0;
};

extern TfrmControleCaixa *frmControleCaixa;
