#pragma once
// "Pesquisa de Calculo de Bordero": lists the stored bordero calculations with their clients,
// sorts them by a column, jumps to a row by typing, and returns the chosen number in Retorno
// (empty: no choice).
#include <QDialog>
#include <QString>

#include <functional>
#include <memory>

namespace Ui { class TfrmPesquisaCalculoBordero; }
namespace sql { class Channel; class ChannelModel; }

class TfrmPesquisaCalculoBordero : public QDialog {
    Q_OBJECT
public:
    explicit TfrmPesquisaCalculoBordero(QWidget *owner = nullptr);
    ~TfrmPesquisaCalculoBordero() override;

    QString Retorno;

    // Creates the search owned by `owner`, runs it and returns Retorno.
    static QString Pesquisa(QWidget *owner);

    // Tests of the calling screen: when an answerer is installed, exec() shows nothing and
    // Retorno becomes what it returns. Returns the previous one.
    using Respondedor = std::function<QString()>;
    static Respondedor InstalaRespondedor(Respondedor r);

    int exec() override;
    QString Ordem() const { return m_ordem; }

public slots:
    void FormShow();
    void btbtnPesquisarClick();
    void cmbbxCampoChange();
    void edtTextoPesquisaChange();
    void dbgrdCalculosTitleClick(int coluna);
    void btbtnSelecionarClick();
    void btbtnFecharClick();

protected:
    void showEvent(QShowEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;     // Esc steps back one control
    bool eventFilter(QObject *obj, QEvent *e) override;

private:
    void Consulta();
    void IrPara(int linha);
    int LinhaAtual() const;

    std::unique_ptr<Ui::TfrmPesquisaCalculoBordero> ui;
    sql::Channel *m_lista = nullptr;
    sql::ChannelModel *m_modelo = nullptr;
    QString m_ordem;
};
