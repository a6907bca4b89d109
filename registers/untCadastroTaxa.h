#pragma once
// The register of the clients' rates (table TAXAS): a one-character code typed by the user and
// the monthly rate in percent.
#include "registers/untCadastroPadrao.h"

#include <memory>

namespace Ui { class TfrmCadastroTaxa; }

class TfrmCadastroTaxa : public TfrmCadastroPadrao {
    Q_OBJECT
public:
    explicit TfrmCadastroTaxa(QWidget *parent = nullptr);
    ~TfrmCadastroTaxa() override;

    void CarregaCampos() override;
    bool GravaRegistro() override;

protected:
    bool CamposPreenchidos() override;

private:
    std::unique_ptr<Ui::TfrmCadastroTaxa> ui;
};

extern TfrmCadastroTaxa *frmCadastroTaxa;
