#pragma once
// "Pesquisa de Calculo de Bordero": lists the stored bordero calculations with their clients,
// sorts them by a column, jumps to a row by typing, and returns the chosen number in Retorno
// (empty: no choice).
#include "operations/PesquisaDocumentos.h"

#include <functional>
#include <memory>

namespace Ui { class TfrmPesquisaCalculoBordero; }

class TfrmPesquisaCalculoBordero : public PesquisaDocumentos {
    Q_OBJECT
public:
    explicit TfrmPesquisaCalculoBordero(QWidget *owner = nullptr);
    ~TfrmPesquisaCalculoBordero() override;

    // Creates the search owned by `owner`, runs it and returns Retorno.
    static QString Pesquisa(QWidget *owner);

    // Tests of the calling screen: when an answerer is installed, exec() shows nothing and
    // Retorno becomes what it returns. Returns the previous one.
    using Respondedor = std::function<QString()>;
    static Respondedor InstalaRespondedor(Respondedor r);

public slots:
    void dbgrdCalculosTitleClick(int coluna);

protected:
    std::optional<QString> Resposta() override;

private:
    std::unique_ptr<Ui::TfrmPesquisaCalculoBordero> ui;
};
