/*
 * Extends the common document form with address fields, an observation and a flag, by overriding
 * the load, required-field and save steps; the document check itself stays in
 * TfrmCadastroDocumentoPadrao.
 */
#pragma once
// The register of drawers' documents with a known address (table CPFENDERECOS).
#include "registers/untCadastroDocumentoPadrao.h"

#include <memory>

namespace Ui { class TfrmCadastroDocumentoEndereco; }

class TfrmCadastroDocumentoEndereco : public TfrmCadastroDocumentoPadrao {
    Q_OBJECT
public:
    explicit TfrmCadastroDocumentoEndereco(QWidget *parent = nullptr);
    ~TfrmCadastroDocumentoEndereco() override;

    void CarregaCampos() override;
    bool GravaRegistro() override;

protected:
    bool CamposPreenchidos() override;

private:
    std::unique_ptr<Ui::TfrmCadastroDocumentoEndereco> ui;
};

extern TfrmCadastroDocumentoEndereco *frmCadastroDocumentoEndereco;
