#pragma once
// "Planilha de Fator de Parcelamento": the factor of each number of instalments (TABELA_FATOR),
// edited in the grid and saved together.
#include "platform/sql/Channel.h"

#include <QAbstractTableModel>
#include <QDialog>
#include <memory>

namespace Ui { class TfrmPlanilhaFatorParcelamento; }
class QTableView;

// The grid's editable model over the form's channel: PARCELA and FATOR, a new row below the last.
class ModeloFator : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit ModeloFator(sql::Channel *ch, QObject *parent = nullptr);
    int rowCount(const QModelIndex & = {}) const override;
    int columnCount(const QModelIndex & = {}) const override { return 2; }
    QVariant data(const QModelIndex &i, int role) const override;
    QVariant headerData(int s, Qt::Orientation o, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &i) const override;
    bool setData(const QModelIndex &i, const QVariant &v, int role) override;
    void recarrega();
    int acrescenta();            // a new empty row at the end; its index
    void exclui(int linha);

private:
    sql::Channel *m_ch;
};

class TfrmPlanilhaFatorParcelamento : public QDialog {
    Q_OBJECT
public:
    explicit TfrmPlanilhaFatorParcelamento(QWidget *parent = nullptr);
    ~TfrmPlanilhaFatorParcelamento() override;

    QTableView *DBGrid1() const;
    sql::Channel &ClienteAuxiliar() { return *m_ch; }
    ModeloFator &modelo() { return *m_modelo; }

public slots:
    void FormShow();
    void btbtnSalvarClick();
    void btbtnFecharClick();

protected:
    void showEvent(QShowEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;
    void closeEvent(QCloseEvent *e) override;

private:
    bool Salva();
    std::unique_ptr<Ui::TfrmPlanilhaFatorParcelamento> ui;
    std::unique_ptr<sql::Channel> m_ch;
    std::unique_ptr<ModeloFator> m_modelo;
    bool m_mostrado = false;
    bool m_salvando = false;
};
