#pragma once
// "Controle de Financiamento": creates, changes, stores, deletes and prints financing contracts.
// One contract at a time, new (Incluir, which takes its number from the counter shared with the
// borderos) or stored (found by Localizar): the header (client, attendant, rate, expenses, limits
// and totals), the instalment line that generates rows by one of the four plans, the editable
// instalment grid, and the documents and promissory notes after storing.
//
// The screen keeps the contract in memory as a ContratoFinanciamento (operations/Financiamento.h);
// the plans, the store and the deletion are the plain functions of that unit and of
// operations/PlanosFinanciamento.h. F4, F5, F6, F9 and F12 act through the screen's actions, so a
// key whose button is disabled does nothing.
#include "operations/Financiamento.h"
#include "operations/TeclasDocumento.h"

#include <QDialog>
#include <functional>
#include <memory>

namespace Ui { class TfrmControleFinanciamento; }
class QAction;
class QButtonGroup;
class ParcelasFinanciamentoModelo;
class FocoCampos;
class CabecalhoCliente;

class TfrmControleFinanciamento : public QDialog, public AcoesDocumento {
    Q_OBJECT
public:
    explicit TfrmControleFinanciamento(QWidget *owner = nullptr);
    ~TfrmControleFinanciamento() override;

    bool NovoFinanciamento() const { return m_novo; }
    const ContratoFinanciamento &Contrato() const { return m_contrato; }
    PlanoFinanciamento Plano() const;

    void LimpaCampos();
    void InicializaTela();
    bool GravaFinanciamento();
    void CarregaFinanciamento();
    void RenumeraParcelas();
    void OpcoesImpressao(const QString &NumBordero);
    bool IncluiParcelas();
    void CalculaValorParcela();

public slots:
    void FormShow();
    void btbtnIncluirClick();
    void btbtnGravarBorderoClick();
    void btbtnExcluirClick();
    void btbtnLocalizarClick();
    void btbtnCancelarClick();
    void btbtnFecharClick();
    void btbtnGravarClick();
    void cmbbxCodigoEmpresaButtonClick();
    void cmbbxCodigoEmpresaExit();
    void crrncedtTaxaEnter();
    void crrncedtTaxaExit();
    void crrncedtDespesaBancariaExit();
    void crrncedtOutraDespesaExit();
    void crrncedtValorExit();
    void mskedtVencimentoExit();
    void rdgrpTipoCalculoClick();
    void dbgrddadosKeyDown();     // Delete
    void dbgrddadosColEnter();
    void dbgrddadosExit();

protected:
    void showEvent(QShowEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;    // Esc does not close the screen
    bool eventFilter(QObject *obj, QEvent *e) override;

private:
    struct Silencio;
    bool leCliente(bool testaCancelado, bool taxaDoCliente);
    void selecionaAtendente(int codigo);
    int codigoAtendente() const;
    void atualizaGrade(int linhaAtual = -1);
    void totaisPeloInvariante();
    void confirmaEdicaoGrade();   // an open cell edit of the grid is taken and the totals rebuilt
    void mostraFalha(const Falha &f);
    // How the guard of this screen shows a service's refusal.
    const std::function<void(const Falha &)> m_aoFalhar = [this](const Falha &f) { mostraFalha(f); };

    std::unique_ptr<Ui::TfrmControleFinanciamento> ui;
    ParcelasFinanciamentoModelo *m_modelo = nullptr;
    QButtonGroup *m_planos = nullptr;
    FocoCampos *m_foco = nullptr;
    BotoesDocumento m_botoes;   // buttons, keys and panels of the document
    CabecalhoCliente *m_cabecalho = nullptr;

    ContratoFinanciamento m_contrato;
    bool m_novo = false;
    bool m_parcelasAlteradas = false;   // instalments added, changed or removed since the last store or load
    QString m_cgccpf;
    double m_limiteCredito = 0;
    double m_taxaEntrada = 0;
    double m_despesaBancariaConta = 0;   // the expense amounts last taken into "Líquido"
    double m_outraDespesaConta = 0;
    QString m_termoSimples;
    bool m_fechaAoVoltar = false;
};

extern TfrmControleFinanciamento *frmControleFinanciamento;
