#pragma once
// "Controle de Lançamento": the entry form of one bank movement (MOVIMENTO), a cheque or other
// entry typed by hand into a deposit account, or a change to a listed movement. It follows the
// register pattern: the row lives on the data module's Principal channel, and the caller shows the
// form only when ExibeRegistro found the movement.
#include "registers/untCadastroPadrao.h"

#include <memory>
#include <optional>

namespace Ui { class TfrmLancamentoCheque; }

class TfrmLancamentoCheque : public TfrmCadastroPadrao {
    Q_OBJECT
public:
    explicit TfrmLancamentoCheque(QWidget *parent = nullptr);
    ~TfrmLancamentoCheque() override;

    // "Incluir" opens an empty movement; any other mode the movement of that account with that
    // cheque number (a hand-typed one first). False, after "Registro foi excluído por outro
    // usuário", when there is none: the caller then releases the form without showing it.
    bool ExibeRegistro(const QString &Modo, const QString &Conta, const QString &Cheque);
    // The same for the movement with that key (the rows of the movement list).
    bool ExibeRegistroId(const QString &Modo, int Id);

    void CarregaCampos() override;
    bool GravaRegistro() override;

    // True while "&Gravar" adds a movement (else it changes the open one).
    bool Inclusao() const { return m_inclusao; }

public slots:
    void cmbbxContaButtonClick();
    void cmbbxContaExit();
    void mskedtDCExit();
    void btbtnIncluirClick() override;

protected:
    bool CamposPreenchidos() override;

private:
    std::unique_ptr<Ui::TfrmLancamentoCheque> ui;
    bool m_inclusao = true;
};

extern TfrmLancamentoCheque *frmLancamentoCheque;
