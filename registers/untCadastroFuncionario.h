#pragma once
// The register of the employees of client firms (table FUNCIONARIOS), numbered from
// CONTADOR.COD_FUNCIONARIO and tied to a client by its code.
#include "registers/untCadastroPadrao.h"

#include <memory>

namespace Ui { class TfrmCadastroFuncionario; }

class TfrmCadastroFuncionario : public TfrmCadastroPadrao {
    Q_OBJECT
public:
    explicit TfrmCadastroFuncionario(QWidget *parent = nullptr);
    ~TfrmCadastroFuncionario() override;

    bool ExibeRegistro(const QString &Modo, const QString &Chave) override;
    void CarregaCampos() override;
    bool GravaRegistro() override;

    static const QString MsgCpfInvalido;   // "Cpf inválido, verifique! Tecle <ENTER>."

public slots:
    void cmbbxCodigoEmpresaButtonClick();
    void cmbbxCodigoEmpresaExit();
    void mskedtCpfExit();

protected:
    bool CamposPreenchidos() override;
    void PreparaModo() override;
    void MostraCodigo(int Codigo) override;

private:
    std::unique_ptr<Ui::TfrmCadastroFuncionario> ui;
};

extern TfrmCadastroFuncionario *frmCadastroFuncionario;
