#pragma once
// The register of the partners of client firms (table SOCIOS), numbered from
// CONTADOR.COD_SOCIO: personal and postal data, the last credit-bureau consultation (type and
// situation kept as whole words) and the user who saved the row last.
#include "registers/untCadastroPadrao.h"

#include <memory>

namespace Ui { class TfrmCadastroSocio; }

class TfrmCadastroSocio : public TfrmCadastroPadrao {
    Q_OBJECT
public:
    explicit TfrmCadastroSocio(QWidget *parent = nullptr);
    ~TfrmCadastroSocio() override;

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
    void showEvent(QShowEvent *e) override;   // FormActivate: the page Endereço

private:
    std::unique_ptr<Ui::TfrmCadastroSocio> ui;
};

extern TfrmCadastroSocio *frmCadastroSocio;
