#pragma once
// "Controle de Comissão de Vendedores": a seller's unpaid commission rows of a period, ticked to
// pay; what is due at the seller's two rates is worked out on the screen, and "F4 - Gravar"
// marks the ticked rows paid in one transaction and offers the closing report.
#include "operations/Comissoes.h"

#include "operations/TelaOperacao.h"

#include <memory>

namespace Ui { class TfrmControleBaixaComissaoVendedor; }
class QMenu;
class ModeloComissoes;

class TfrmControleBaixaComissaoVendedor : public TelaOperacao {
    Q_OBJECT
public:
    explicit TfrmControleBaixaComissaoVendedor(QWidget *owner = nullptr);
    ~TfrmControleBaixaComissaoVendedor() override;

    void CarregaVendedores();
    bool ExibeComissoes();
    void CalculaTotaisComissao();
    bool BaixaComissoesMarcadas();

    const QList<LinhaComissao> &Linhas() const;
    QMenu *pppmnMenu() const { return m_menu; }

public slots:
    void FormShow() override;
    void btbtnExibirClick();
    void btbtnGravarClick();
    void btbtnCancelarClick();
    void dbgrddadosCellClick(const QModelIndex &i);
    void Marcartodas1Click();
    void Desmarcartodas1Click();

private:
    std::unique_ptr<Ui::TfrmControleBaixaComissaoVendedor> ui;
    QMenu *m_menu;
    ModeloComissoes *m_modelo;
    Vendedor m_vendedor;
    TotaisComissao m_totais;
};

extern TfrmControleBaixaComissaoVendedor *frmControleBaixaComissaoVendedor;
