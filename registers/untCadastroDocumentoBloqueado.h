#pragma once
// The register of blocked documents (table CPFBLOQUEADOS): the bordero screen warns when a
// drawer's document is found here. Each row names the client firm that asked for the block.
#include "registers/untCadastroDocumentoPadrao.h"

#include <memory>

namespace Ui { class TfrmCadastroDocumentoBloqueado; }

class TfrmCadastroDocumentoBloqueado : public TfrmCadastroDocumentoPadrao {
    Q_OBJECT
public:
    explicit TfrmCadastroDocumentoBloqueado(QWidget *parent = nullptr);
    ~TfrmCadastroDocumentoBloqueado() override;

    void CarregaCampos() override;
    bool GravaRegistro() override;

public slots:
    void cmbbxCodigoEmpresaButtonClick();
    void cmbbxCodigoEmpresaExit();

protected:
    bool CamposPreenchidos() override;

private:
    std::unique_ptr<Ui::TfrmCadastroDocumentoBloqueado> ui;
};

extern TfrmCadastroDocumentoBloqueado *frmCadastroDocumentoBloqueado;
