#pragma once
// "Salvar Dados": a copy of the database file into a chosen folder, made only while no other
// workstation has the database open.
#include "platform/sql/Sql.h"

#include <QDialog>
#include <functional>
#include <memory>

namespace Ui { class TfrmBackup; }

class TfrmBackup : public QDialog {
    Q_OBJECT
public:
    explicit TfrmBackup(QWidget *parent = nullptr);
    ~TfrmBackup() override;

    // Copies the database file of `database` (a path, or localhost:path) into `pasta` under its own
    // name. False with `erro` set when refused or failed.
    static bool CopiaBanco(const sql::ConnectParams &database, const QString &pasta, QString *erro,
                           const std::function<void(int)> &percentual = {});

public slots:
    void FormShow();
    void FormClose();
    void btbtnIniciaBackupClick();
    void btbtnFecharClick();

protected:
    void showEvent(QShowEvent *e) override;
    void done(int r) override;

private:
    std::unique_ptr<Ui::TfrmBackup> ui;
    sql::ConnectParams m_params;
    bool m_mostrado = false;
    bool m_fechado = false;
};
