#pragma once
// What the settlement, debtors and cancellation screens share: the grid model over a list of
// titles (with an optional mark column), the locate rule of their search box, the deposit-account
// list and the reading of the period. Nothing here talks to the user: a refusal comes back to
// the screen, which shows it.
#include "operations/Titulos.h"

#include <QAbstractTableModel>
#include <QList>
#include <QString>
#include <QVariant>

class QComboBox;
class QTableView;
class TDateEdit;

class ModeloTitulos : public QAbstractTableModel {
public:
    struct Coluna {
        QString campo;    // ITEM_BORDERO field shown ("BAIXAR" for the mark), or NOM_CLI / DATA_BORDERO
        QString titulo;
        int largura = 0;  // pixels; 0 leaves the grid's default
    };
    ModeloTitulos(QList<Coluna> colunas, QObject *parent = nullptr);

    void define(const QList<Titulo> &titulos, bool marcados = false);
    void limpa() { define({}); }
    const QList<Titulo> &titulos() const { return m_titulos; }
    const Titulo &titulo(int linha) const { return m_titulos.at(linha); }
    bool vazio() const { return m_titulos.isEmpty(); }
    void remove(int linha);
    void substitui(int linha, const Titulo &t);   // keeps the row's mark

    bool marcado(int linha) const { return m_marcas.value(linha); }
    void marca(int linha, bool sim);
    QList<Titulo> marcados() const;
    int colunaMarca() const;        // -1 without one

    // Sets each column's width on the grid.
    void ajustaLarguras(QTableView *grade) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation o, int role) const override;

private:
    QList<Coluna> m_colunas;
    QList<Titulo> m_titulos;
    QList<bool> m_marcas;
};

// Row of the search box's text: a whole number within the 32-bit signed range (other than
// 999999999) is looked for at the start of DOC_CLIENTE, any other text at the start of
// NOM_CLIENTE, letters of either case; -1 when nothing matches.
int LocalizaTitulo(const QList<Titulo> &titulos, const QString &texto);
// Makes current the grid's row that `texto` locates, in the current column (at least
// `colunaMinima`); the current row stays when nothing matches.
void LocalizaNaGrade(QTableView *grade, const ModeloTitulos *modelo, const QString &texto, int colunaMinima = 0);

// Refills the deposit-account box with the accounts and selects the first one.
void CarregaContas(QComboBox *box);
// The account number of the selected entry (empty when none).
QString ContaSelecionada(const QComboBox *box);

// Text of the failed titles of a batch, one line each, for the message that reports them.
QString TextoFalhas(const QList<FalhaNoLote> &falhas);

// Reads the two period boxes. An empty box gives Vazio (the caller decides what that means); a
// box whose text is not a date gives Invalido, and in `recusa` the message for the user.
enum class Periodo { Vazio, Invalido, Lido };
Periodo LePeriodo(const TDateEdit *inicio, const TDateEdit *fim, QDate &dataInicio, QDate &dataFim, QString &recusa);

// The listing grid of these screens: read only, whole rows, one at a time, the model's widths.
void ConfiguraGrade(QTableView *grade, ModeloTitulos *modelo);
