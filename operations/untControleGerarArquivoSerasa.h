#pragma once
// "Gerador de Arquivo para o Serasa": the folder, the periodicity, the kind of delivery and the
// period of the credit-bureau files; "Gerar Arquivo" writes the four files (operations/Serasa.h).
#include <QDialog>
#include <memory>

namespace Ui { class TfrmControleGerarArquivoSerasa; }

class TfrmControleGerarArquivoSerasa : public QDialog {
    Q_OBJECT
public:
    explicit TfrmControleGerarArquivoSerasa(QWidget *owner = nullptr);
    ~TfrmControleGerarArquivoSerasa() override;

public slots:
    void btbtnGeraArquivoClick();
    void btbtnFecharClick();
    void drctedtLocalArquivoKeyDown();   // the browse button (and F3 in the folder box)

protected:
    bool eventFilter(QObject *obj, QEvent *e) override;

private:
    std::unique_ptr<Ui::TfrmControleGerarArquivoSerasa> ui;
};

extern TfrmControleGerarArquivoSerasa *frmControleGerarArquivoSerasa;
