/*
 * Declares one filter form for each listing, all built on TfrmRelatorio, which supplies the shared
 * client, bank and period boxes. Each form overrides btbtnImprimirClick to read its filters and
 * run its report, and keeps pointers only to the controls it adds itself. The constructors fill
 * those pointers.
 */
#pragma once
// The filter forms of the register listings and of the mailing.
#include "reports/untRelatorio.h"

class QLabel;

class TfrmRelatorioAgenciaBanco : public TfrmRelatorio {
    Q_OBJECT
public:
    explicit TfrmRelatorioAgenciaBanco(QWidget *owner = nullptr);
public slots:
    void btbtnImprimirClick() override;
};

class TfrmRelatorioCliente : public TfrmRelatorio {
    Q_OBJECT
public:
    explicit TfrmRelatorioCliente(QWidget *owner = nullptr);
public slots:
    void btbtnImprimirClick() override;
};

// Partners (or employees) of a client: the name list follows the client found.
class TfrmRelatorioSocio : public TfrmRelatorio {
    Q_OBJECT
public:
    explicit TfrmRelatorioSocio(QWidget *owner = nullptr);
    // Entry 0 is blank after a load and stands for all partners of the client.
    QComboBox *cmbbxNomeSocio = nullptr;
    void CarregaSocios();
public slots:
    void btbtnImprimirClick() override;
};

class TfrmRelatorioFuncionario : public TfrmRelatorio {
    Q_OBJECT
public:
    explicit TfrmRelatorioFuncionario(QWidget *owner = nullptr);
    QComboBox *cmbbxNomeFuncionario = nullptr;
    void CarregaFuncionarios();
public slots:
    void btbtnImprimirClick() override;
};

class TfrmRelatorioVendedor : public TfrmRelatorio {
    Q_OBJECT
public:
    explicit TfrmRelatorioVendedor(QWidget *owner = nullptr);
    // Loaded by the constructor and kept between runs; printing only moves the selection back to
    // the blank entry.
    QComboBox *cmbbxNomeVendedor = nullptr;
    void CarregaVendedores();
public slots:
    void btbtnImprimirClick() override;
};

class TfrmRelatorioEventuaisClienteVisita : public TfrmRelatorio {
    Q_OBJECT
public:
    explicit TfrmRelatorioEventuaisClienteVisita(QWidget *owner = nullptr);
    QGroupBox *rdgrpOpcao = nullptr;
public slots:
    void btbtnImprimirClick() override;
};

class TfrmRelatorioRelacaoSacado : public TfrmRelatorio {
    Q_OBJECT
public:
    explicit TfrmRelatorioRelacaoSacado(QWidget *owner = nullptr);
    QGroupBox *RadioGroup1 = nullptr;
public slots:
    void btbtnImprimirClick() override;
};

class TfrmRelatorioClienteMalaDireta : public TfrmRelatorio {
    Q_OBJECT
public:
    explicit TfrmRelatorioClienteMalaDireta(QWidget *owner = nullptr);
    QGroupBox *rdgrpSelecione = nullptr;
    QGroupBox *rdgrpStatus = nullptr;
    // Reminder about the label sheet, visible only while "Etiqueta" is chosen in rdgrpSelecione.
    QLabel *rxlblMensagem = nullptr;
public slots:
    void btbtnImprimirClick() override;
protected:
    // Resets the output option on window activation, then passes the event on.
    bool event(QEvent *e) override;
};

// Must run before a menu entry asks for one of these windows by name.
void RegistraTelasListagensCadastro();
