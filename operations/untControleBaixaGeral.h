#pragma once
// "Baixa Geral": the open titles of the factoring borderos due in a period (optionally of one
// client, bank and branch), all marked; the marked ones are settled into the chosen deposit
// account in one batch, whose two cash rows carry what it settled. The grid's pop-up menu
// settles one title at once or sends it to collection. The work is done by operations/Titulos.
#include "operations/Titulos.h"

#include "operations/TelaOperacao.h"


#include <functional>
#include <memory>
#include <optional>

namespace Ui { class TfrmControleBaixaGeral; }
class QAction;
class QMenu;
class ModeloTitulos;
class FocoCampos;

class TfrmControleBaixaGeral : public TelaOperacao {
    Q_OBJECT
public:
    explicit TfrmControleBaixaGeral(QWidget *owner = nullptr);
    ~TfrmControleBaixaGeral() override;

    bool ExibeTitulosAbertos();
    bool BaixaTitulosMarcados();
    void CarregaAgencias();

    ModeloTitulos *modelo() const { return m_modelo; }
    QMenu *pppmnOpcoes() const { return m_menu; }
    // The total of the marked titles, as the screen keeps it.
    Currency TotalBaixar() const { return m_totalBaixar; }

public slots:
    void FormShow() override;
    void btbtnExibirClick();
    void btbtnGravarClick();
    void btbtnCancelarClick();
    void dbgrddadosCellClick(const QModelIndex &i);
    void cmbbxCodigoEmpresaButtonClick();
    bool cmbbxCodigoEmpresaExit();
    void cmbbxNumeroBancoButtonClick();
    bool cmbbxNumeroBancoExit();
    void edtPesquisaChange();
    void pppmnOpcoesPopup();
    void Baixardocumento1Click();
    void Enviarparacobrana1Click();

private:
    FocoCampos *m_foco = nullptr;
    void mostraTotais();
    // Both totals from the listing as it stands: every row, and the marked ones.
    void recalculaTotais();
    // Rereads a title that another workstation changed, in its row.
    void atualizaLinha(int linha);
    // The pop-up's work on the current title, once the user confirms `pergunta`: the title leaves
    // the listing when `grava` has done it, and is read again when another workstation changed it.
    void umTitulo(const QString &pergunta, const std::function<bool(const Titulo &)> &grava);
    int linhaAtual() const;

    std::unique_ptr<Ui::TfrmControleBaixaGeral> ui;
    QMenu *m_menu;
    QAction *m_baixar, *m_cobranca;
    ModeloTitulos *m_modelo;
    Currency m_totalGeral, m_totalBaixar;
    std::optional<int> m_bancoAgencias;        // the bank whose branches the branch box holds
    QString m_empresaRecusada, m_bancoRecusado; // codes that leaving their box reported unknown
};

extern TfrmControleBaixaGeral *frmControleBaixaGeral;
