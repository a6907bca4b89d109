#pragma once
// The branch register (table AGENCIAS, key NUM_AGE with COD_BAN, both typed). The bordero
// screen opens it with "Incluir", "0" and an empty bank, presets edtNumeroAgencia,
// cmbbxNumeroBanco and edtNomeBanco with what was typed there, and reads edtNumeroAgencia back.
#include "registers/untCadastroPadrao.h"

#include <memory>

namespace Ui { class TfrmCadastroAgenciaBancaria; }
class TComboEdit;
class TMaskEdit;
class QCheckBox;

class TfrmCadastroAgenciaBancaria : public TfrmCadastroPadrao {
    Q_OBJECT
public:
    explicit TfrmCadastroAgenciaBancaria(QWidget *parent = nullptr);
    ~TfrmCadastroAgenciaBancaria() override;

    bool ExibeRegistro(const QString &Modo, const QString &Agencia, const QString &Banco);
    bool ExibeRegistro(const QString &Modo, const QString &Chave) override;
    void CarregaCampos() override;
    bool GravaRegistro() override;

    TComboEdit *cmbbxNumeroBanco() const;
    TMaskEdit *edtNomeBanco() const;
    TMaskEdit *edtNumeroAgencia() const;
    TMaskEdit *edtNomeAgencia() const;
    QCheckBox *chckbxDaPraca() const;

public slots:
    void cmbbxNumeroBancoButtonClick();
    void cmbbxNumeroBancoExit();

protected:
    bool CamposPreenchidos() override;

private:
    std::unique_ptr<Ui::TfrmCadastroAgenciaBancaria> ui;
};

extern TfrmCadastroAgenciaBancaria *frmCadastroAgenciaBancaria;
