#pragma once
// "Calcula Bordero" of the stored calculations: a numbered calculation for a client, its documents
// priced with the reduced pricing (operations/CalculoBordero.h), stored in CALCBORDERO and
// ITEM_CALCBORDERO without making a bordero, found again, changed, deleted and printed on the
// calculation sheet. F4, F5, F6, F9 and F12 act through the screen's actions, so a key whose
// button is disabled does nothing.
#include "operations/TeclasDocumento.h"
#include "operations/TelaCalculo.h"

#include <memory>

namespace Ui { class TfrmFactoringExterno; }
class QAction;
template <class T> class ModeloLista;

class TfrmFactoringExterno : public TelaCalculo, public AcoesDocumento {
    Q_OBJECT
public:
    explicit TfrmFactoringExterno(QWidget *owner = nullptr);
    ~TfrmFactoringExterno() override;

    const CalculoBordero &Calculo() const { return m_calculo; }
    bool Editando() const { return m_editando; }
    bool NovoDocumento() const;

public slots:
    void FormShow() override;
    void btbtnIncluirClick();
    void btbtnGravarBorderoClick();
    void btbtnExcluirClick();
    void btbtnLocalizarClick();
    void btbtnCancelarClick();
    void btbtnFecharClick();
    void cmbbxCodigoEmpresaExit() override;
    void mskedtCnpjCpfExit();
    void btbtnGravarClick();
    void btbtnCancelaItemClick();
    void dbgrddadosDblClick();
    void dbgrddadosKeyDown();

protected:
    bool eventFilter(QObject *obj, QEvent *e) override;

private:
    void Habilita(bool editando, bool carregado);
    void LimpaCampos();
    void PreencheCabecalho();     // the header boxes into m_calculo
    void Recalcula();
    void MostraTotais();
    void AtualizaGrade(int linha);
    int LinhaAtual() const;

    std::unique_ptr<Ui::TfrmFactoringExterno> ui;
    ModeloLista<ItemCalculo> *m_modelo = nullptr;
    CalculoBordero m_calculo;
    bool m_editando = false;
};

extern TfrmFactoringExterno *frmFactoringExterno;
