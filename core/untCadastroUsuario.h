#pragma once
// "Manutenção de Usuários": adds, changes and removes the users of USUARIOS. The list is the data
// module's Auxiliar channel; a user's password is stored in the protected form and must not be
// held by any other user (the administrator prompt finds a user by the password alone).
#include <QDialog>

#include <memory>

namespace Ui { class TfrmCadastroUsuario; }
namespace sql { class ChannelModel; }
class QCheckBox;
class QLineEdit;
class QPushButton;
class QTableView;
class QWidget;

class TfrmCadastroUsuario : public QDialog {
    Q_OBJECT
public:
    explicit TfrmCadastroUsuario(QWidget *parent = nullptr);
    ~TfrmCadastroUsuario() override;

    enum class Modo { Nenhum, Inclusao, Alteracao };
    Modo modo() const { return m_modo; }

    QPushButton *btbtnIncluir() const;
    QPushButton *btbtnCancelar() const;
    QPushButton *btbtnExcluir() const;
    QPushButton *btbtnFechar() const;
    QWidget *pnlDados() const;
    QWidget *pnlGrid() const;
    QLineEdit *edtNome() const;
    QLineEdit *edtFuncao() const;
    QLineEdit *edtSenha() const;
    QCheckBox *chckbxAdministrador() const;
    QTableView *dbgrdDados() const;

public slots:
    void FormActivate();
    void btbtnIncluirClick();
    void btbtnCancelarClick();
    void btbtnExcluirClick();
    void btbtnFecharClick();
    void dbgrdDadosDblClick();

protected:
    void showEvent(QShowEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    bool eventFilter(QObject *obj, QEvent *e) override;
    void done(int r) override;   // closing the screen closes the Auxiliar and Secundario channels

private:
    void Grava();
    void AbreLista();

    std::unique_ptr<Ui::TfrmCadastroUsuario> ui;
    sql::ChannelModel *m_modelo = nullptr;
    bool m_administrador = false;   // the logged-in user, when the screen opened
    Modo m_modo = Modo::Nenhum;
    int m_codigoAlterado = 0;   // CODIGO of the row being changed
};

extern TfrmCadastroUsuario *frmCadastroUsuario;
