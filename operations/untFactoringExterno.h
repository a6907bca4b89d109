#pragma once
// "Calcula Bordero" of the stored calculations: a numbered calculation for a client, its documents
// priced with the reduced pricing (operations/CalculoBordero.h), stored in CALCBORDERO and
// ITEM_CALCBORDERO without making a bordero, found again, changed, deleted and printed on the
// calculation sheet. F4, F5, F6, F9 and F12 act through the screen's actions, so a key whose
// button is disabled does nothing.
#include "operations/CalculoBordero.h"

#include <QDialog>
#include <memory>

namespace Ui { class TfrmFactoringExterno; }
class QAction;
class FocoCampos;
template <class T> class ModeloLista;

class TfrmFactoringExterno : public QDialog {
    Q_OBJECT
public:
    explicit TfrmFactoringExterno(QWidget *owner = nullptr);
    ~TfrmFactoringExterno() override;

    QAction *actIncluir() const { return m_actIncluir; }
    QAction *actGravar() const { return m_actGravar; }
    QAction *actExcluir() const { return m_actExcluir; }
    QAction *actLocalizar() const { return m_actLocalizar; }
    QAction *actCancelar() const { return m_actCancelar; }

    const CalculoBordero &Calculo() const { return m_calculo; }
    bool Editando() const { return m_editando; }
    bool NovoDocumento() const { return m_itemAlterado < 0; }
    double Taxa() const { return m_taxa; }

public slots:
    void FormShow();
    void btbtnIncluirClick();
    void btbtnGravarBorderoClick();
    void btbtnExcluirClick();
    void btbtnLocalizarClick();
    void btbtnCancelarClick();
    void btbtnFecharClick();
    void cmbbxCodigoEmpresaButtonClick();
    void cmbbxCodigoEmpresaExit();
    void crrncedtTaxaExit();
    void mskedtCnpjCpfExit();
    void mskedtVencimentoExit();
    void crrncedtValorExit();
    void btbtnGravarClick();
    void btbtnCancelaItemClick();
    void dbgrddadosDblClick();
    void dbgrddadosKeyDown();

protected:
    void keyPressEvent(QKeyEvent *e) override;   // Esc does not close the screen
    void showEvent(QShowEvent *e) override;
    bool eventFilter(QObject *obj, QEvent *e) override;

private:
    void Habilita(bool editando, bool carregado);
    void LimpaCampos();
    void PreencheCabecalho();     // the header boxes into m_calculo
    void Recalcula();
    void MostraTotais();
    void AtualizaGrade(int linha);
    std::optional<Currency> PrecificaLinha();
    int LinhaAtual() const;

    std::unique_ptr<Ui::TfrmFactoringExterno> ui;
    FocoCampos *m_saidas = nullptr;
    ModeloLista<ItemCalculo> *m_modelo = nullptr;
    QAction *m_actIncluir = nullptr, *m_actGravar = nullptr, *m_actExcluir = nullptr;
    QAction *m_actLocalizar = nullptr, *m_actCancelar = nullptr;
    CalculoBordero m_calculo;
    bool m_editando = false;
    double m_taxa = 0;
    QString m_mudaDiaUtil;
    int m_itemAlterado = -1;
};

extern TfrmFactoringExterno *frmFactoringExterno;
