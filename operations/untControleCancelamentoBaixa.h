#pragma once
// "Cancelamento de baixa": the settled titles of a period, by due date or by settlement date;
// "Cancelar Baixa" reopens the current one, the pop-up menu every listed one: the title is open
// again, its own movements are deleted, the client's credit is taken again and its unpaid
// commission row deleted.
#include "operations/Titulos.h"

#include "operations/TelaOperacao.h"

#include <memory>

namespace Ui { class TfrmControleCancelamentoBaixa; }
class QAction;
class QMenu;
class ListagemTitulos;
class ModeloTitulos;

class TfrmControleCancelamentoBaixa : public TelaOperacao {
    Q_OBJECT
public:
    explicit TfrmControleCancelamentoBaixa(QWidget *owner = nullptr);
    ~TfrmControleCancelamentoBaixa() override;

    bool ExibeBaixas();
    void LimpaDetalhe();

    ModeloTitulos *modelo() const;
    QMenu *PopupMenu1() const { return m_menu; }

public slots:
    void btbtnExibirDadosClick();
    void dbgrdDadosDblClick();
    void edtPesquisaChange();
    void spdbttnCancelaDevedorClick();
    void Cancelartodososdocumentos1Click();

private:
    std::unique_ptr<Ui::TfrmControleCancelamentoBaixa> ui;
    QMenu *m_menu;
    QAction *m_todos;
    std::unique_ptr<ListagemTitulos> m_lista;
    bool m_dataInvalida = false;   // the last listing met a box that is not a date (the user was told)
};

extern TfrmControleCancelamentoBaixa *frmControleCancelamentoBaixa;
