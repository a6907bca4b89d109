#pragma once
// "Relatório Contábil": the operations of a period with their net value, IOF and loss; the
// invoice number of each is typed in the grid, stored in BORDERO.NOTA_FISCAL and printed through
// Contabil.fr3.
#include "platform/report/Report.h"
#include "reports/RelatorioContabil.h"

#include <QAbstractTableModel>
#include <QDialog>

class QLineEdit;
class QPushButton;
class QTableView;
class TMoneyEdit;

class ModeloContabil : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit ModeloContabil(QList<LinhaContabil> *linhas, QObject *parent = nullptr)
        : QAbstractTableModel(parent), m_linhas(linhas) {}
    int rowCount(const QModelIndex & = {}) const override { return int(m_linhas->size()); }
    int columnCount(const QModelIndex & = {}) const override { return 7; }
    QVariant data(const QModelIndex &i, int role) const override;
    QVariant headerData(int s, Qt::Orientation o, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &i) const override;
    bool setData(const QModelIndex &i, const QVariant &v, int role) override;
    void recarrega() { beginResetModel(); endResetModel(); }
    static constexpr int ColunaNota = 3;

private:
    QList<LinhaContabil> *m_linhas;
};

class TfrmRelatorioContabil : public QDialog {
    Q_OBJECT
public:
    explicit TfrmRelatorioContabil(QWidget *owner = nullptr);

    QLineEdit *mskedtDataIni = nullptr;
    QLineEdit *mskedtDataFim = nullptr;
    QPushButton *btbtnExibir = nullptr;
    QTableView *dbgrdDados = nullptr;
    TMoneyEdit *crrncedtTotalIof = nullptr;
    TMoneyEdit *crrncedtTotalLiquido = nullptr;
    TMoneyEdit *crrncedtTotalPrejuizo = nullptr;
    QPushButton *btbtnImprimir = nullptr;
    QPushButton *btbtnFechar = nullptr;

    const QList<LinhaContabil> &Linhas() const { return m_linhas; }
    ModeloContabil *Modelo() const { return m_modelo; }
    bool Pendentes() const;   // typed invoice numbers not yet stored

    static rpt::ReportDef LayoutPadrao();
    static QString ArquivoModelo();

public slots:
    void btbtnExibirClick();
    void btbtnImprimirClick();
    void EditarRelatorioClick();
    void btbtnFecharClick();
    void reject() override;   // every way out of the screen

private:
    bool GravaNotas();
    void TerminaEdicao();
    // Unsaved numbers are stored or given up after a question; false when the store failed.
    bool ResolvePendentes(const QString &pergunta);
    void MostraTotais();
    QList<LinhaContabil> m_linhas;
    ModeloContabil *m_modelo = nullptr;
    QString m_dataIni, m_dataFim;
};

extern TfrmRelatorioContabil *frmRelatorioContabil;
