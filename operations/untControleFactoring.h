#pragma once
// "Factoring": the bordero entry screen. One bordero at a time, new (Incluir) or stored (found by
// Localizar): the header (client, rate, attendant, charge and kind boxes, limits and totals), the
// three item pages (cheque, bank slip, instalments) with their checks and pricing, the item grid,
// and storing, deleting and printing the bordero.
//
// The screen keeps the bordero in memory as a Bordero (operations/Bordero.h); the pricing, the
// store and the deletion are the plain functions of that unit. F4, F5, F6, F9 and F12 act through
// the screen's actions, so a key whose button is disabled does nothing.
#include "operations/Bordero.h"
#include "operations/Precificacao.h"
#include "operations/TeclasDocumento.h"

#include <QDialog>
#include <QHash>
#include <QPointer>
#include <functional>
#include <memory>

namespace Ui { class TfrmControleFactoring; }
class QAction;
class QMenu;
class ItensBorderoModelo;
class TDateEdit;
class FocoCampos;
class CabecalhoCliente;

class TfrmControleFactoring : public QDialog, public AcoesDocumento {
    Q_OBJECT
public:
    explicit TfrmControleFactoring(QWidget *owner = nullptr);
    ~TfrmControleFactoring() override;

    // --- the items menu (the function keys' actions, enabled with their buttons, are AcoesDocumento's)
    QMenu *pmnDados() const { return m_menu; }

    // --- state, for the callers and the tests
    bool NovoBordero() const { return m_novoBordero; }
    bool NovoItem() const { return m_novoItem; }
    const Bordero &BorderoAtual() const { return m_bordero; }
    // The IOF, ISS, CPMF and charges totals: always the sum over the items not refused.
    TotaisPrecificacao TotaisImpostos() const;
    double TaxaBordero() const { return m_taxaBordero; }

    // --- operations of the screen
    void LimpaCampos();
    void FinalizaOperacao();
    void CarregaBordero(int numero);
    bool GravaDocumento();
    bool GravaBordero();
    void ImprimeBordero();
    void CalculaDespesaBancaria();
    ResultadoPrecificacao CalculaValorLiquido(ItemBordero &item, TipoItem tipo);
    bool VerificaDocumentoBloqueado(const QString &documento);
    bool VerificaHistoricoDocumento(const QString &documento, const QString &codCliente,
                                    const QString &porEmpresa, Currency limite);
    bool VerificaQuantidadeDocumento(const QString &documento, int limite);

    // Opening the bank and branch registers for a number not yet registered; the default opens
    // the register forms. Each returns the code its form's code box holds when it closes.
    using AbreCadastroBanco = std::function<QString(QWidget *owner)>;
    using AbreCadastroAgencia = std::function<QString(QWidget *owner, const QString &agencia,
                                                      const QString &banco, const QString &nomeBanco)>;
    static AbreCadastroBanco InstalaCadastroBanco(AbreCadastroBanco f);
    static AbreCadastroAgencia InstalaCadastroAgencia(AbreCadastroAgencia f);

public slots:
    void FormShow();
    void btbtnIncluirClick();
    void btbtnGravarBorderoClick();
    void btbtnExcluirClick();
    void btbtnLocalizarClick();
    void btbtnCancelarClick();
    void cancelaPeloUsuario();     // F12 and its button: asks first when items would be lost
    void btbtnFecharClick();
    void btbtnRecalculaClick();

    // header
    void cmbbxCodigoEmpresaButtonClick();
    void cmbbxCodigoEmpresaExit();
    void crrncedtTaxaEnter();
    void crrncedtTaxaExit();
    void chckbxTACClick();
    void chckbxTACExit();
    void crrncedtArredondarEnter();
    void crrncedtArredondarExit();
    void crrncedtOutraDespesaEnter();
    void crrncedtOutraDespesaExit();
    void chckbxBoletoClick();
    void chckbxParcelamentoClick();
    void chckbxBoletoExit();
    void chckbxParcelamentoExit();

    // item pages
    void mskedtCnpjCpfEnter();
    void mskedtCnpjCpfExit();
    void mskedtCnpjCpf1Enter();
    void mskedtCnpjCpf1Exit();
    void cmbbxNumeroBancoEnter();
    void cmbbxNumeroBancoButtonClick();
    void cmbbxNumeroAgenciaButtonClick();
    void cmbbxNumeroBancoExit();
    void cmbbxNumeroAgenciaExit();
    void mskedtHoraExit();
    void mskedtVencimentoExit();
    void mskedtVencimento1Exit();
    void crrncedtValorExit();
    void crrncedtValor1Exit();
    void crrncedtQtdParcelaExit();
    void crrncedtValorBrutoParcelaExit();
    void btbtnGravarClick();
    void btbtnGravar1Click();
    void btbtnGravaParcelaClick();
    void btbtnCancelaItemClick();
    void btbtnCancelaItem1Click();
    void btbtnCancelaItem2Click();
    void ClienteBorderoAfterPost();

    // grid
    void dbgrddadosDblClick();
    void dbgrddadosKeyDown();     // Ctrl+Delete
    void mnitmCancelaClick();
    void mnitmLiberaClick();
    void dbgrddadosColEnter();
    void dbgrddadosExit();

protected:
    void showEvent(QShowEvent *e) override;
    void closeEvent(QCloseEvent *e) override;     // FormClose
    void keyPressEvent(QKeyEvent *e) override;    // Esc does not close the screen
    bool eventFilter(QObject *obj, QEvent *e) override;

private:
    // focus: the Enter and Exit handlers of the boxes
    void registraFoco(QWidget *w, std::function<void()> entrada, std::function<void()> saida);
    // Sends the focus to `w`: at once, or, inside an Exit handler, in place of the control the
    // focus was going to (whose Enter and Exit handlers do not run).
    void DirecionaFoco(QWidget *w);
    struct Silencio;          // Exit handlers off while the screen clears or disables its boxes

    void carregaParametros();
    void marcaEncargosDosParametros();
    void carregaAtendentes();
    bool leCliente(bool testaCancelado, bool podeMudarTaxa, bool ajustaTAC = true);
    QString textoCliente() const;
    CabecalhoBordero montaCabecalho() const;
    int numeroBordero() const;
    void mostraPagina();
    void atualizaGrade(int linhaAtual = -1);
    int linhaAtual() const;
    int linhaDoItem(int numeroItem) const;
    void aplicaTAC();
    void somaTotaisDosItens(bool aplicaAjustes);
    void mostraDocumento(QWidget *box, bool comMascara);
    QString digitos(QWidget *box) const;
    bool verificaDocumento(bool cheque);
    void verificaLimites(bool cheque);
    void verificaVencimento(QWidget *vencimento);
    bool verificaData(TDateEdit *box);
    bool bancoCadastrado(int numero);
    QWidget *primeiraCaixaDaPagina() const;
    bool gravaCheque();
    bool gravaBoleto();
    ItemBordero itemDaTela(int linha, const QString &doc, const QString &nome, double valor) const;
    void LimpaPaginaCheque();
    bool gravaParcelas();
    bool postaItem(const ItemBordero &item);
    void SomaItemNaTela(bool novo, double valor, const ItemBordero &item);
    void excluiItem();
    int codigoAtendente();

    std::unique_ptr<Ui::TfrmControleFactoring> ui;
    ItensBorderoModelo *m_modelo = nullptr;
    QMenu *m_menu = nullptr;
    QAction *m_mnitmCancela = nullptr, *m_mnitmLibera = nullptr;

    FocoCampos *m_foco = nullptr;
    BotoesDocumento m_botoes;   // buttons, keys and panels of the document
    CabecalhoCliente *m_cabecalho = nullptr;

    // bordero state
    Bordero m_bordero;
    bool m_novoBordero = true;
    bool m_novoItem = true;
    int m_numeroProposto = 0;
    double m_taxaBordero = 0;
    double m_taxaEntrada = 0;
    QString m_clienteLido;                 // the client code whose data the header shows
    QString m_cgccpf;
    double m_limiteCredito = 0;
    int m_limiteQtdCheque = 0;
    long double m_tacAplicado = 0;
    double m_arredondarEntrada = 0;
    double m_outraDespesaEntrada = 0;
    // item being changed
    int m_itemAlterado = 0;
    double m_valorAntigo = 0;
    double m_liquidoAntigo = 0;
    bool m_editaLiquido = false;
    bool m_itensAlterados = false;         // items typed, changed or removed since the last load or store

    ParametrosPrecificacao m_parametros;   // the row read at the last reset
    CacheParametros m_cache;
};

// The caller's instance while the screen runs.
extern TfrmControleFactoring *frmControleFactoring;
