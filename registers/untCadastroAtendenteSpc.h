/*
 * Declares a form that adapts TfrmCadastroPadrao to a record with a generated number and a typed
 * name.
 */
#pragma once
// The register of the credit-bureau (SPC) attendants (table ATENDENTES), numbered from the
// counter CONTADOR.COD_ATENDENTE.
#include "registers/untCadastroPadrao.h"

#include <memory>

namespace Ui { class TfrmCadastroAtendenteSpc; }

class TfrmCadastroAtendenteSpc : public TfrmCadastroPadrao {
    Q_OBJECT
public:
    explicit TfrmCadastroAtendenteSpc(QWidget *parent = nullptr);
    // Defined in the .cpp, because the unique_ptr below can delete its Ui object only where that
    // type is complete.
    ~TfrmCadastroAtendenteSpc() override;

    bool ExibeRegistro(const QString &Modo, const QString &Chave) override;
    void CarregaCampos() override;
    bool GravaRegistro() override;

protected:
    bool CamposPreenchidos() override;
    void PreparaModo() override;
    void MostraCodigo(int Codigo) override;

private:
    std::unique_ptr<Ui::TfrmCadastroAtendenteSpc> ui;
};

extern TfrmCadastroAtendenteSpc *frmCadastroAtendenteSpc;
