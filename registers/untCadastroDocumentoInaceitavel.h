#pragma once
// The register of refused documents (table DOCRECUSADOS): the bordero screen warns when a
// drawer's document is found here.
#include "registers/untCadastroDocumentoPadrao.h"

#include <memory>

namespace Ui { class TfrmCadastroDocumentoInaceitavel; }

class TfrmCadastroDocumentoInaceitavel : public TfrmCadastroDocumentoPadrao {
    Q_OBJECT
public:
    explicit TfrmCadastroDocumentoInaceitavel(QWidget *parent = nullptr);
    ~TfrmCadastroDocumentoInaceitavel() override;

    void CarregaCampos() override;
    bool GravaRegistro() override;

protected:
    bool CamposPreenchidos() override;

private:
    std::unique_ptr<Ui::TfrmCadastroDocumentoInaceitavel> ui;
};

extern TfrmCadastroDocumentoInaceitavel *frmCadastroDocumentoInaceitavel;
