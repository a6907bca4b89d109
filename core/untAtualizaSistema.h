/*
 * Declares the dialog that previews and runs an update script, and the function that registers the
 * utility screens.
 */
#pragma once
// "Atualiza Sistema": runs an update script against the database, statement by statement.
#include <QDialog>
#include <memory>

namespace Ui { class TfrmAtualizaSistema; }

class TfrmAtualizaSistema : public QDialog {
    Q_OBJECT
public:
    explicit TfrmAtualizaSistema(QWidget *parent = nullptr);
    // Defined in the .cpp, where Ui::TfrmAtualizaSistema is complete; unique_ptr cannot delete the
    // forward-declared type from here.
    ~TfrmAtualizaSistema() override;

public slots:
    void FormShow();
    void flnmedtScriptExit();
    void btbtnExecutaAtualizacaoClick();
    void btbtnFecharClick();

protected:
    void showEvent(QShowEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    std::unique_ptr<Ui::TfrmAtualizaSistema> ui;
    bool m_mostrado = false;
};

void RegistraTelasUtilitarios();
