#pragma once
// The bank register (table BANCOS, key NUM_BAN typed by the user), on the Secundario channel.
// The bordero screen opens it with "Incluir" and "0" for a bank it does not know and reads the
// new number back from edtCodigo after the modal run.
#include "registers/untCadastroPadrao.h"

#include <memory>

namespace Ui { class TfrmCadastroBanco; }
class TMaskEdit;

class TfrmCadastroBanco : public TfrmCadastroPadrao {
    Q_OBJECT
public:
    explicit TfrmCadastroBanco(QWidget *parent = nullptr);
    ~TfrmCadastroBanco() override;

    bool ExibeRegistro(const QString &Modo, const QString &Chave) override;
    void CarregaCampos() override;
    bool GravaRegistro() override;

    TMaskEdit *edtCodigo() const;
    TMaskEdit *edtNomeBanco() const;

protected:
    sql::Channel *Canal() const override;
    bool CamposPreenchidos() override;

private:
    std::unique_ptr<Ui::TfrmCadastroBanco> ui;
};

extern TfrmCadastroBanco *frmCadastroBanco;
