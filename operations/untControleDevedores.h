#pragma once
// "Controle de Devedores": the titles sent to collection, due in a period. A double click opens
// one; its balance due (with late interest when charged) is shown, and each receipt recorded
// raises its advance and writes a bank movement; the receipt of the whole balance settles it.
// "Cancelar devedor" writes the debt off. Receipts and write-offs act on the title opened.
#include "operations/Titulos.h"

#include "operations/TelaOperacao.h"

#include <memory>
#include <optional>

namespace Ui { class TfrmControleDevedores; }
class ListagemTitulos;
class ModeloTitulos;
class FocoCampos;

class TfrmControleDevedores : public TelaOperacao {
    Q_OBJECT
public:
    explicit TfrmControleDevedores(QWidget *owner = nullptr);
    ~TfrmControleDevedores() override;

    void ExibeDevedores();
    void CalculaSaldoDevido();
    void LimpaDetalhe();

    ModeloTitulos *modelo() const;
    const std::optional<Titulo> &TituloAberto() const { return m_aberto; }

public slots:
    void FormShow() override;
    void btbtnExibirDevedoresClick();
    void edtPesquisaChange();
    void dbgrdDadosDblClick();
    void crrncedtAdiantamentoExit();
    void chckbxCobrarJurosClick();
    void btbtnGravarClick();
    void spdbttnCancelaDevedorClick();

protected:
    bool eventFilter(QObject *obj, QEvent *e) override;

private:
    FocoCampos *m_foco = nullptr;
    void fimDaOperacao();

    std::unique_ptr<Ui::TfrmControleDevedores> ui;
    std::unique_ptr<ListagemTitulos> m_lista;
    std::optional<Titulo> m_aberto;
};

extern TfrmControleDevedores *frmControleDevedores;
