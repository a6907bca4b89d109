#pragma once
// "Calcula Bordero": the bordero simulator. Prices a list of cheques for a client with the reduced
// pricing (operations/CalculoBordero.h) and stores nothing: the rows live in memory for the
// window's life. The list can be printed on the simulation sheet.
#include "operations/TelaCalculo.h"

#include <memory>

namespace Ui { class TfrmCalculaBordero; }
template <class T> class ModeloLista;

class TfrmCalculaBordero : public TelaCalculo {
    Q_OBJECT
public:
    explicit TfrmCalculaBordero(QWidget *owner = nullptr);
    ~TfrmCalculaBordero() override;

    const QList<LinhaSimulacao> &Linhas() const { return m_linhas; }
    Currency TotalLiquido() const { return m_total; }
    bool NovoDocumento() const;

public slots:
    void FormShow() override;
    void cmbbxCodigoEmpresaExit() override;
    void btbtnGravarClick();
    void btbtnCancelaItemClick();
    void dbgrddadosDblClick();
    void dbgrddadosKeyDown();
    void btbtnCancelarClick();
    void btbtnImprimirClick();
    void btbtnFecharClick();

protected:
    bool eventFilter(QObject *obj, QEvent *e) override;

private:
    void MostraTotal();
    int LinhaAtual() const;

    std::unique_ptr<Ui::TfrmCalculaBordero> ui;
    ModeloLista<LinhaSimulacao> *m_modelo = nullptr;
    QList<LinhaSimulacao> m_linhas;
    Currency m_total;
};

extern TfrmCalculaBordero *frmCalculaBordero;
