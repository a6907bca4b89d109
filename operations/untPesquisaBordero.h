#pragma once
// "Pesquisa de Bordero": lists the stored borderos of one kind (Tipo "B" factoring, "F" financing
// contracts) with their clients, sorts them by a column, jumps to a row by typing, shows the
// documents of the highlighted row, colours the rows by kind and prints the preview sheet of the
// highlighted row. The caller sets Tipo, runs it modally and reads Retorno (empty: no choice).
#include "operations/PesquisaDocumentos.h"

#include <functional>
#include <memory>

namespace Ui { class TfrmPesquisaBordero; }

class TfrmPesquisaBordero : public PesquisaDocumentos {
    Q_OBJECT
public:
    explicit TfrmPesquisaBordero(QWidget *owner = nullptr);
    ~TfrmPesquisaBordero() override;

    QString Tipo = QStringLiteral("B");

    // The whole caller protocol: creates the search owned by `owner` with Tipo `tipo`, runs it and
    // returns Retorno.
    static QString Pesquisa(QWidget *owner, const QString &tipo);

    // Tests of the calling screens: when an answerer is installed, exec() shows nothing and
    // Retorno becomes what it returns for the Tipo. Returns the previous one.
    using Respondedor = std::function<QString(const QString &Tipo)>;
    static Respondedor InstalaRespondedor(Respondedor r);

    sql::Channel *ClienteBorderos() const { return Lista(); }
    sql::Channel *ClienteDetalhes() const { return m_detalhes; }

    QComboBox *cmbbxCampo() const;
    TMaskEdit *edtTextoPesquisa() const;
    QTableView *dbgrdBorderos() const;
    QTableView *dbgrdDetalhes() const;
    QPushButton *btbtnSelecionar() const;
    QPushButton *btbtnFechar() const;
    QPushButton *btbtnBorderoPrevio() const;

public slots:
    void dbgrdBorderosTitleClick(int coluna);
    void btbtnBorderoPrevioClick();
    void AtualizaDetalhes();

protected:
    void Parametros(sql::Channel &lista) override;
    void LinhaMudou() override { AtualizaDetalhes(); }
    std::optional<QString> Resposta() override;

private:
    std::unique_ptr<Ui::TfrmPesquisaBordero> ui;
    sql::Channel *m_detalhes = nullptr;
    sql::ChannelModel *m_modeloDetalhes = nullptr;
};
