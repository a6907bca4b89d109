#pragma once
// The listing that the debtors and the cancellation screens share: the titles of a period in a
// grid, the search box that locates one of them, and the detail boxes that show the title a
// double click opens.
#include "operations/ModeloTitulos.h"

class QLineEdit;
class QTableView;
class TDateEdit;
class TMoneyEdit;

class ListagemTitulos {
public:
    struct Caixas {
        QTableView *grade;
        QLineEdit *pesquisa;
        TDateEdit *inicio, *fim;                  // the period
        QLineEdit *empresa, *bordero;             // the detail of the opened title
        TDateEdit *vencimento, *emissao;
        TMoneyEdit *valor;
    };
    // The boxes of a form that names them as both screens do.
    template <class Form>
    static Caixas caixasDe(const Form &f)
    {
        return {f.dbgrdDados,     f.edtPesquisa,          f.mskedtDataIni,     f.mskedtDataFim, f.edtNomeEmpresa,
                f.edtNumBordero, f.mskedtDataVencimento, f.mskedtDataEmissao, f.crrncedtValor};
    }
    // The grid shows `campos` (fields of the title, see ModeloTitulos::Coluna) in that order, each
    // under the title both screens give it, `larguras` wide (0: the grid's default).
    ListagemTitulos(const Caixas &caixas, const QStringList &campos, const QList<int> &larguras, QObject *dono);

    ModeloTitulos *modelo() const { return m_modelo; }

    // Reads the period boxes; a box that is not a date is told to the user (Invalido).
    Periodo periodo(QDate &inicio, QDate &fim) const;
    // Shows the titles with the first one current; false when there is none.
    bool mostra(const QList<Titulo> &titulos);
    // The title of the current row; null when there is none.
    const Titulo *atual() const;
    // Shows the current title in the detail boxes and returns it; null (nothing shown) when there
    // is none.
    const Titulo *abreAtual();
    void limpaDetalhe();
    // Makes current the title that the search box's text locates.
    void localiza();

private:
    Caixas m_caixas;
    ModeloTitulos *m_modelo;
};
