#pragma once
// The register of the company's deposit accounts (table CONTAS, key NUM_CON typed): the bank
// with its look-up and name check, the branch chosen among the bank's branches, the holder and
// the percentage used by the profitability report.
#include "registers/untCadastroPadrao.h"

#include <memory>

namespace Ui { class TfrmCadastroContaDeposito; }

class TfrmCadastroContaDeposito : public TfrmCadastroPadrao {
    Q_OBJECT
public:
    explicit TfrmCadastroContaDeposito(QWidget *parent = nullptr);
    ~TfrmCadastroContaDeposito() override;

    void CarregaCampos() override;
    bool GravaRegistro() override;

public slots:
    void cmbbxNumeroBancoButtonClick();
    void cmbbxNumeroBancoExit();

protected:
    bool CamposPreenchidos() override;

private:
    // Fills the branch combo with the branches of the bank in cmbbxNumeroBanco.
    void CarregaAgencias();
    QString m_bancoAgencias;   // the bank whose branches the combo lists

    std::unique_ptr<Ui::TfrmCadastroContaDeposito> ui;
};

extern TfrmCadastroContaDeposito *frmCadastroContaDeposito;
