#pragma once
// The seller register (table VENDEDORES), numbered from CONTADOR.COD_VENDEDOR, with the two
// commission percentages and the period that separates them.
#include "registers/untCadastroPadrao.h"

#include <memory>

namespace Ui { class TfrmCadastroVendedor; }

class TfrmCadastroVendedor : public TfrmCadastroPadrao {
    Q_OBJECT
public:
    explicit TfrmCadastroVendedor(QWidget *parent = nullptr);
    ~TfrmCadastroVendedor() override;

    bool ExibeRegistro(const QString &Modo, const QString &Chave) override;
    void CarregaCampos() override;
    bool GravaRegistro() override;

    static const QString MsgCpfInvalido;   // "Cpf inválido, verifique! Tecle <ENTER>. Deixe em branco para continuar."

public slots:
    void mskedtCpfExit();

protected:
    bool CamposPreenchidos() override;
    void PreparaModo() override;
    void MostraCodigo(int Codigo) override;

private:
    std::unique_ptr<Ui::TfrmCadastroVendedor> ui;
};

extern TfrmCadastroVendedor *frmCadastroVendedor;
