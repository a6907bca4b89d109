#pragma once
// "Emissão de Nota Promissória": shows the bordero (or financing contract) and its client's two
// guarantors, lets the user correct the guarantors for these notes (the client's register keeps
// its own values) and prints one promissory note per title.
//
//   ExecutaModal<TfrmEmissaoNotaPromissoria>(this, [&](TfrmEmissaoNotaPromissoria &f) {
//       f.NumBordero = numero;
//       f.Tipo = tipo;   // "B", "P" or empty; handed on, does not change the notes
//   });
#include <QDialog>
#include <QString>

#include <memory>

namespace Ui {
class TfrmEmissaoNotaPromissoria;
}
class QLineEdit;
class QPushButton;
class QShowEvent;
class TMaskEdit;

class TfrmEmissaoNotaPromissoria : public QDialog {
    Q_OBJECT
public:
    explicit TfrmEmissaoNotaPromissoria(QWidget *owner = nullptr);
    ~TfrmEmissaoNotaPromissoria() override;

    // Set by the caller before showing.
    QString NumBordero;
    QString Tipo;

    QLineEdit *edtNomeCliente() const;
    QLineEdit *edtNumBordero() const;
    QLineEdit *edtDataEmissao() const;
    QLineEdit *edtAvalista1() const;
    QLineEdit *edtDocAvalista1() const;
    TMaskEdit *mskedtTelAvalista1() const;
    QLineEdit *edtAvalista2() const;
    QLineEdit *edtDocAvalista2() const;
    TMaskEdit *mskedtTelAvalista2() const;
    QPushButton *btbtnImprimir() const;
    QPushButton *btbtnFechar() const;

public slots:
    // Reads the bordero and the client's guarantors into the fields.
    void FormShow();
    // "&Imprimir": the notes with the guarantors as typed.
    void btbtnImprimirClick();
    // "Editar Relatório" (pop-up menu of "&Imprimir"): the template editor of the notes.
    void mnitmEditarRelatorioClick();
    void btbtnFecharClick();

protected:
    void showEvent(QShowEvent *event) override;

private:
    std::unique_ptr<Ui::TfrmEmissaoNotaPromissoria> ui;
};

extern TfrmEmissaoNotaPromissoria *frmEmissaoNotaPromissoria;
