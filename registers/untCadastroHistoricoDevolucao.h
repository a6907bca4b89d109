/*
 * Adds a notes box to the document register: the overrides call the base's common steps for
 * loading, checking and saving, then handle that box, whose widgets belong to the form through ui.
 */
#pragma once
// The register of the history of returned documents (table HISTDEVOLUCOES).
#include "registers/untCadastroDocumentoPadrao.h"

#include <memory>

namespace Ui { class TfrmCadastroHistoricoDevolucao; }

class TfrmCadastroHistoricoDevolucao : public TfrmCadastroDocumentoPadrao {
    Q_OBJECT
public:
    explicit TfrmCadastroHistoricoDevolucao(QWidget *parent = nullptr);
    ~TfrmCadastroHistoricoDevolucao() override;

    void CarregaCampos() override;
    bool GravaRegistro() override;

protected:
    bool CamposPreenchidos() override;

private:
    std::unique_ptr<Ui::TfrmCadastroHistoricoDevolucao> ui;
};

extern TfrmCadastroHistoricoDevolucao *frmCadastroHistoricoDevolucao;
