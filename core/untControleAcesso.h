#pragma once
// "Controle de Acesso": shows a user's MODULOS rows and switches each menu item between shown
// ("S") and hidden ("N"). Changes take effect at that user's next login or user switch.
#include <QDialog>
#include <QPixmap>

#include <memory>

namespace Ui { class TfrmControleAcesso; }
namespace sql { class Channel; class ChannelModel; }
class QComboBox;
class QMenu;
class QPushButton;
class QTableView;
class QWidget;

class TfrmControleAcesso : public QDialog {
    Q_OBJECT
public:
    explicit TfrmControleAcesso(QWidget *parent = nullptr);
    ~TfrmControleAcesso() override;

    // The screen's own query chains on the shared connection.
    sql::Channel *SQLUsuarios = nullptr;   // "Select * from USUARIOS ORDER BY NOME"
    sql::Channel *SQLAcessos = nullptr;    // "Select * from MODULOS where ID_USUARIO =:COD"

    QWidget *pnlIdentificacao() const;
    QComboBox *cmbbxUsuario() const;
    QPushButton *btbtnExibirAcesso() const;
    QTableView *dbgrdDados() const;
    QPushButton *btbtnGravar() const;
    QPushButton *btbtnCancelar() const;
    QPushButton *btbtnFechar() const;
    QMenu *PopupMenu() const { return m_popup; }

    // The images of the "Liberado" cells: 0 the box, 1 the tick (shown), 2 the cross (hidden).
    static QPixmap Imagem(int i);

public slots:
    void FormShow();
    void btbtnExibirAcessoClick();
    void btbtnGravarClick();
    void btbtnCancelarClick();
    void btbtnFecharClick();
    void dbgrdDadosCellClick(const QModelIndex &index);
    void MarcarTodosClick();
    void DesmarcarTodosClick();

protected:
    void showEvent(QShowEvent *e) override;
    bool eventFilter(QObject *obj, QEvent *e) override;

private:
    void Alterna(int linha);
    void MarcaTodos(const QString &acesso);
    void Atualiza(int linha);
    bool Restrita(int linha) const;   // a row of an item that only administrators open

    std::unique_ptr<Ui::TfrmControleAcesso> ui;
    sql::ChannelModel *m_modelo = nullptr;
    QObject *m_restritas = nullptr;     // the grid's model: m_modelo with those rows marked
    QMenu *m_popup = nullptr;
};

extern TfrmControleAcesso *frmControleAcesso;
