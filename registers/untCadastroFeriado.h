#pragma once
// The holiday register (table FERIADOS): the key is the day and month typed as "dd/mm", a
// holiday of every year.
#include "registers/untCadastroPadrao.h"

#include <memory>

namespace Ui { class TfrmCadastroFeriado; }

class TfrmCadastroFeriado : public TfrmCadastroPadrao {
    Q_OBJECT
public:
    explicit TfrmCadastroFeriado(QWidget *parent = nullptr);
    ~TfrmCadastroFeriado() override;

    void CarregaCampos() override;
    bool GravaRegistro() override;

protected:
    bool CamposPreenchidos() override;

private:
    std::unique_ptr<Ui::TfrmCadastroFeriado> ui;
};

extern TfrmCadastroFeriado *frmCadastroFeriado;
