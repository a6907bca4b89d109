#pragma once
// "Histórico de Cheques": the documents bought from a drawer or under a cheque number, with their
// totals by state, the bordero of the row clicked and a printed list (Historico.fr3).
#include "platform/report/Report.h"
#include "platform/sql/Channel.h"
#include "registers/HistoricoCheque.h"

#include <QDialog>
#include <memory>

namespace Ui { class TfrmCadastroHistoricoCheque; }
class QLineEdit;
class QTableView;
class TMoneyEdit;
class QPushButton;

class TfrmCadastroHistoricoCheque : public QDialog {
    Q_OBJECT
public:
    explicit TfrmCadastroHistoricoCheque(QWidget *parent = nullptr);
    ~TfrmCadastroHistoricoCheque() override;

    QLineEdit *edtPesquisa() const;
    QTableView *dbgrdDados() const;
    TMoneyEdit *crrncedtTotal() const;
    sql::Channel &sqlclntdtstHistorico() { return *m_historico; }

    // The list's layout when Historico.fr3 is missing, and the template file.
    static rpt::ReportDef LayoutPadrao();
    static QString ArquivoModelo();
    // The rows and the company heading the list prints (null report when there are no rows).
    rpt::Report MontaRelatorio();

public slots:
    void btbtnPesquisaClick();
    void dbgrdDadosCellClick();
    void btbtnImprimeClick();
    void EditarRelatrio1Click();
    void btbtnFecharClick();

private:
    void MostraTotais(const TotaisHistorico &t);
    void LimpaBordero();
    std::unique_ptr<Ui::TfrmCadastroHistoricoCheque> ui;
    std::unique_ptr<sql::Channel> m_historico;
    std::unique_ptr<sql::ChannelModel> m_modelo;
};
