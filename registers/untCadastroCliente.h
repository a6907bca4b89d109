#pragma once
// The client register (table CLIENTES, key CODIGO given by the database when the row is
// inserted): postal data, documents and guarantors, the seller and the rate, the last credit-
// bureau (SPC) consultation with a blinking warning once it is older than the parameters allow,
// the credit limits with the available credit recomputed at every save, and the cancelled flag.
#include "registers/untCadastroPadrao.h"

#include <functional>
#include <memory>

namespace Ui { class TfrmCadastroCliente; }
class QTimer;

class TfrmCadastroCliente : public TfrmCadastroPadrao {
    Q_OBJECT
public:
    explicit TfrmCadastroCliente(QWidget *parent = nullptr);
    ~TfrmCadastroCliente() override;

    bool ExibeRegistro(const QString &Modo, const QString &Chave) override;
    void CarregaCampos() override;
    bool GravaRegistro() override;

    // The client's contract, offered after every successful save with
    // "Deseja imprimir o contrato para este cliente?" (RegistraTelasCadastro installs the contract
    // form here; it receives the client's code). With nothing installed the register saves
    // without the offer.
    using ImprimeContrato = std::function<void(QWidget *owner, const QString &CodigoCliente)>;
    static void InstalaContrato(ImprimeContrato f);
    static const QString MsgImprimeContrato;

    static const QString MsgCpfInvalido;    // "Cpf inválido, verifique! Tecle <ENTER>."
    static const QString MsgCnpjInvalido;   // "Cnpj inválido, verifique! Tecle <ENTER>."

    QTimer *Timer1() const { return m_timer; }

public slots:
    void mskedtCnpjCpfExit();
    void Timer1Timer();

protected:
    bool CamposPreenchidos() override;
    void PreparaModo() override;
    void showEvent(QShowEvent *e) override;   // FormActivate: the page Endereço
    void done(int r) override;

private:
    void ConfereData(QWidget *campo);
    void edtEmailKeyDown();
    // True when the consultation of DATA_SPC is older than PARAMETROS.CONSULTA_SPC days.
    bool ConsultaVencida();

    std::unique_ptr<Ui::TfrmCadastroCliente> ui;
    QTimer *m_timer;
};

extern TfrmCadastroCliente *frmCadastroCliente;
