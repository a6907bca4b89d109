#pragma once
// "Movimento Bancário": the movements of one deposit account over a period, by issue or by
// clearing date, with the debit, credit and balance totals; the D/C filter buttons, ordering by
// a column title, the entry form for a new or changed movement, the deletion of one movement and
// the printed statement.
#include "operations/MovimentoBancario.h"

#include <QDialog>
#include <memory>

namespace Ui { class TfrmControleMovimentoBancario; }
class QAction;
class QMenu;
class MovimentoModelo;

class TfrmControleMovimentoBancario : public QDialog {
    Q_OBJECT
public:
    explicit TfrmControleMovimentoBancario(QWidget *owner = nullptr);
    ~TfrmControleMovimentoBancario() override;

    // Reads the list of the chosen account and period with the current D/C filter and order and
    // recomputes the totals; false (after the message) when a date or the account is missing.
    bool GeraMovimento();

    // State, for the tests.
    QString FiltroDC() const { return m_dc; }
    QString Ordem() const { return m_ordem; }
    const QList<LinhaMovimento> &Linhas() const;
    TotaisMovimento Totais() const { return m_totais; }
    QMenu *pmnDados() const { return m_menu; }

public slots:
    void FormShow();
    void btbtnGerarClick();
    void btbtnDevolvidoClick();
    void btbtnRecebidoClick();
    void btbtnTodosClick();
    void dbgrdDadosTitleClick(int coluna);
    void dbgrdDadosDblClick();
    void btbtnImprimirClick();
    void btbtnLancamentoClick();
    void ExcluirLanamento1Click();
    void btbtnFecharClick();

protected:
    void keyPressEvent(QKeyEvent *e) override;   // Esc does not close the screen
    void showEvent(QShowEvent *e) override;

private:
    // Reads the list again with the filter of the last reading (after an entry or a change).
    void Recarrega();
    void mostraTotais();
    int linhaAtual() const;

    std::unique_ptr<Ui::TfrmControleMovimentoBancario> ui;
    MovimentoModelo *m_modelo = nullptr;
    QMenu *m_menu = nullptr;
    QString m_dc;
    QString m_ordem = QStringLiteral("DATA_EMISSAO");
    bool m_mostrado = false;
    // The list shown and what selected it.
    bool m_gerado = false;
    FiltroExtrato m_filtro;
    QString m_textoInicial, m_textoFinal;
    TotaisMovimento m_totais;
};

extern TfrmControleMovimentoBancario *frmControleMovimentoBancario;
