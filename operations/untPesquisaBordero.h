#pragma once
// "Pesquisa de Bordero": lists the stored borderos of one kind (Tipo "B" factoring, "F" financing
// contracts) with their clients, sorts them by a column, jumps to a row by typing, shows the
// documents of the highlighted row, colours the rows by kind and prints the preview sheet of the
// highlighted row. The caller sets Tipo, runs it modally and reads Retorno (empty: no choice).
#include <QDialog>
#include <QString>

#include <functional>
#include <memory>

namespace Ui { class TfrmPesquisaBordero; }
namespace sql { class Channel; class ChannelModel; }
class QComboBox;
class QPushButton;
class QTableView;
class TMaskEdit;

class TfrmPesquisaBordero : public QDialog {
    Q_OBJECT
public:
    explicit TfrmPesquisaBordero(QWidget *owner = nullptr);
    ~TfrmPesquisaBordero() override;

    QString Tipo = QStringLiteral("B");
    QString Retorno;

    // The whole caller protocol: creates the search owned by `owner` with Tipo `tipo`, runs it and
    // returns Retorno.
    static QString Pesquisa(QWidget *owner, const QString &tipo);

    // Tests of the calling screens: when an answerer is installed, exec() shows nothing and
    // Retorno becomes what it returns for the Tipo. Returns the previous one.
    using Respondedor = std::function<QString(const QString &Tipo)>;
    static Respondedor InstalaRespondedor(Respondedor r);

    int exec() override;

    QString Ordem() const { return m_ordem; }
    int LinhaAtual() const;
    sql::Channel *ClienteBorderos() const { return m_lista; }
    sql::Channel *ClienteDetalhes() const { return m_detalhes; }

    QComboBox *cmbbxCampo() const;
    TMaskEdit *edtTextoPesquisa() const;
    QTableView *dbgrdBorderos() const;
    QTableView *dbgrdDetalhes() const;
    QPushButton *btbtnSelecionar() const;
    QPushButton *btbtnFechar() const;
    QPushButton *btbtnBorderoPrevio() const;

public slots:
    void FormShow();
    void btbtnPesquisarClick();
    void cmbbxCampoChange();
    void edtTextoPesquisaChange();
    void dbgrdBorderosTitleClick(int coluna);
    void btbtnSelecionarClick();
    void btbtnFecharClick();
    void btbtnBorderoPrevioClick();
    void AtualizaDetalhes();

protected:
    void showEvent(QShowEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;     // Esc steps back one control
    bool eventFilter(QObject *obj, QEvent *e) override;

private:
    void Consulta();
    void IrPara(int linha);

    std::unique_ptr<Ui::TfrmPesquisaBordero> ui;
    sql::Channel *m_lista = nullptr;
    sql::Channel *m_detalhes = nullptr;
    sql::ChannelModel *m_modeloLista = nullptr;
    sql::ChannelModel *m_modeloDetalhes = nullptr;
    QString m_ordem = QStringLiteral(" ORDER BY DATA_BORDERO DESC");
};
