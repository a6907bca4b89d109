#pragma once
// "Impressão de Contrato": the factoring contract of a client in two pieces. The cover sheet is
// laid out by the template "contrato.fr3" in the current folder (the shipped default is installed
// there when it is missing) over the dataset "frxDBDataset1" of CamposCapa(); the contract text is
// the word-processor document "CONTRATO.DOC" in the current folder, printed or opened for editing
// in the desktop's word processor (platform/os).
#include "platform/report/DataSet.h"
#include "platform/report/Report.h"

#include <QDialog>
#include <QString>
#include <QStringList>

#include <memory>

namespace Ui {
class TfrmReportContrato;
}
class FocoCampos;
class QEvent;
class QLineEdit;
class QPushButton;
class QShowEvent;

class TfrmReportContrato : public QDialog {
    Q_OBJECT
public:
    explicit TfrmReportContrato(QWidget *owner = nullptr);
    ~TfrmReportContrato() override;

    QLineEdit *cmbbxCodigoEmpresa() const;
    QLineEdit *edtNomeEmpresa() const;
    QPushButton *btbtnImprimirCapa() const;
    QPushButton *btbtnImprimirContrato() const;
    QPushButton *btbtnEditarCapa() const;
    QPushButton *btbtnEditarContrato() const;
    QPushButton *btbtnFechar() const;

    // The client's row for the cover, with the code as the parameter :CODIGO.
    static QString SqlCapa();
    // The fields of the cover dataset.
    static const QStringList &CamposCapa();
    // The cover dataset from a row of SqlCapa(): the address and city fields join their parts with
    // ", ", leaving out the empty ones, so that one empty part does not blank the whole text.
    static rpt::DataSet MontaCapa(const rpt::DataSet &linha);
    static QString JuntaPartes(const QStringList &partes);
    // The built-in cover sheet, shipped as reports/modelos/contrato.fr3.
    static rpt::ReportDef CapaPadrao();
    // Paths::currentFile("contrato.fr3") and Paths::currentFile("CONTRATO.DOC").
    static QString ArquivoCapa();
    static QString ArquivoContrato();

    static const QString MsgEmpresaNaoEncontrada;   // "Empresa não encontrada! Verifique."

    // The cover of the last print and the report handed to the preview.
    rpt::DataSet frxDBDataset1;
    rpt::Report frxReport1;

public slots:
    // The quick look-up of the clients that are not cancelled; the chosen code goes into the code.
    void cmbbxCodigoEmpresaButtonClick();
    // Leaving a filled code shows the client's name, or the message and the focus back on the code.
    // True when the code is empty or found.
    bool cmbbxCodigoEmpresaExit();
    void btbtnImprimirCapaClick();
    void btbtnImprimirContratoClick();
    void btbtnEditarCapaClick();
    void btbtnEditarContratoClick();
    void btbtnFecharClick();

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    std::unique_ptr<Ui::TfrmReportContrato> ui;
    FocoCampos *m_foco = nullptr;
    rpt::DataSet LeCapa(const QString &codigo) const;
};

extern TfrmReportContrato *frmReportContrato;

// After a client is saved: asks "Deseja imprimir o contrato para este cliente?" (No by default)
// and on Yes shows the contract print with the client's code filled in.
void OfereceContrato(QWidget *owner, int codigoCliente);
