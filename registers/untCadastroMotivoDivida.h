/*
 * Supplies the base register with what is particular to a two-field record under an integer key:
 * opening by that key, a code box the user cannot edit, and the loading, checking and saving of
 * the boxes. The base class decides when each override runs.
 */
#pragma once
// The register of debt reasons (table MOTIVODIVIDAS), numbered from CONTADOR.COD_MOTIVODIVIDA.
#include "registers/untCadastroPadrao.h"

#include <memory>

namespace Ui { class TfrmCadastroMotivoDivida; }

class TfrmCadastroMotivoDivida : public TfrmCadastroPadrao {
    Q_OBJECT
public:
    explicit TfrmCadastroMotivoDivida(QWidget *parent = nullptr);
    ~TfrmCadastroMotivoDivida() override;

    bool ExibeRegistro(const QString &Modo, const QString &Chave) override;
    void CarregaCampos() override;
    bool GravaRegistro() override;

protected:
    bool CamposPreenchidos() override;
    void PreparaModo() override;
    void MostraCodigo(int Codigo) override;

private:
    std::unique_ptr<Ui::TfrmCadastroMotivoDivida> ui;
};

extern TfrmCadastroMotivoDivida *frmCadastroMotivoDivida;
