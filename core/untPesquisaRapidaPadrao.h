#pragma once
// The quick look-up: a modal pick-list over any table. The caller names the table, the columns
// and the titles; the user narrows the rows by typing (a locate by prefix, or with
// "Pesquisar qualquer parte?" a filter by any part) and picks one; the caller reads back the
// text of the first column of the chosen row from Retorno (empty when nothing was chosen).
//
//   frmPesquisaRapidaPadrao = new TfrmPesquisaRapidaPadrao(this);
//   frmPesquisaRapidaPadrao->ConfiguraPesquisa("Clientes", "CLIENTES", " ORDER BY Nom_Cli ", "",
//       "Codigo,Nom_Cli,CgcCpf,Telefone1", "Codigo,Nom_Cli,CgcCpf,Telefone1",
//       "Código, Nome do Cliente, CNPJ/CPF, Telefone", 4);
//   frmPesquisaRapidaPadrao->exec();
//   edtCodigo->setText(frmPesquisaRapidaPadrao->Retorno);
//   delete frmPesquisaRapidaPadrao; frmPesquisaRapidaPadrao = nullptr;
//
// or in one call: edtCodigo->setText(TfrmPesquisaRapidaPadrao::Pesquisa(this, ...same arguments...)).
//
// Every row is read into memory when the look-up is configured; the typed text only ever
// filters and locates those rows and never reaches the database.
#include <QDialog>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace Ui { class TfrmPesquisaRapidaPadrao; }
namespace sql { class Database; }
class QCheckBox;
class QLineEdit;
class QPushButton;
class QTableView;
class PesquisaRapidaModelo;

class TfrmPesquisaRapidaPadrao : public QDialog {
    Q_OBJECT
public:
    explicit TfrmPesquisaRapidaPadrao(QWidget *parent = nullptr);
    ~TfrmPesquisaRapidaPadrao() override;

    // Text of the first grid column of the chosen row; emptied when the dialog is shown.
    QString Retorno;

    // Caption "Pesquisa rápida de " + Titulo; the query is
    // "Select " + Lista + " from " + Tabela + Condicao + Ordem (texts of the program, never typed
    // by the user). Campos names the grid's fields (comma-separated, trimmed), Titulos their
    // titles (comma-separated, taken as written); grid columns from NumColunas on are hidden.
    // Floating-point columns show "#,0.00" when their title begins with "R$", else "#,0.000".
    // A query the database refuses throws sql::Error.
    void ConfiguraPesquisa(const QString &Titulo, const QString &Tabela, const QString &Ordem,
                           const QString &Condicao, const QString &Lista, const QString &Campos,
                           const QString &Titulos, int NumColunas,
                           Qt::Alignment Alinhamento1 = Qt::AlignLeft,
                           Qt::Alignment Alinhamento2 = Qt::AlignLeft,
                           Qt::Alignment Alinhamento3 = Qt::AlignLeft,
                           Qt::Alignment Alinhamento4 = Qt::AlignLeft,
                           Qt::Alignment Alinhamento5 = Qt::AlignLeft,
                           Qt::Alignment Alinhamento6 = Qt::AlignLeft,
                           Qt::Alignment Alinhamento7 = Qt::AlignLeft);

    // The whole caller protocol in one call: creates the look-up owned by `owner` (it is
    // frmPesquisaRapidaPadrao for the length of the run), configures it, runs it and returns
    // Retorno.
    static QString Pesquisa(QWidget *owner, const QString &Titulo, const QString &Tabela,
                            const QString &Ordem, const QString &Condicao, const QString &Lista,
                            const QString &Campos, const QString &Titulos, int NumColunas,
                            const QList<Qt::Alignment> &Alinhamentos = {});
    // The clients not cancelled, by name (code, name, CNPJ/CPF, phone); the chosen code.
    static QString PesquisaClientes(QWidget *owner, const QList<Qt::Alignment> &Alinhamentos = {});

    // The attachment the look-up reads (Dados->Conexao unless set).
    void setBanco(sql::Database *db) { m_banco = db; }

    // Tests of the calling screens: when an answerer is installed, exec() shows nothing and
    // Retorno becomes what the answerer returns for the configured caption and table.
    using Respondedor = std::function<QString(const QString &Titulo, const QString &Tabela)>;
    static Respondedor InstalaRespondedor(Respondedor r);

    int exec() override;
    void done(int r) override;   // FormClose: keeps the "any part" choice in Config.ini

    // The sort key: field names separated by ";" (empty: the query's order).
    QString ChavesOrdenacao() const;
    // Number of rows the grid shows (after the filter).
    int LinhasVisiveis() const;

    QLineEdit *edtTextoPesquisa() const;
    QCheckBox *chckbxPesquisa() const;
    QTableView *dbgrdDados() const;
    QPushButton *btbtnSelecionar() const;
    QPushButton *btbtnFechar() const;

public slots:
    void edtTextoPesquisaChange();
    void dbgrdDadosTitleClick(int coluna);
    void dbgrdDadosDblClick();
    void btbtnSelecionarClick();
    void btbtnFecharClick();

protected:
    void showEvent(QShowEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;     // FormKeyDown: Esc steps back one control
    bool eventFilter(QObject *obj, QEvent *e) override;

private:
    void FormShow();
    void LocalizaTexto();
    void IrParaLinha(int linha);
    int linhaAtual() const;

    std::unique_ptr<Ui::TfrmPesquisaRapidaPadrao> ui;
    std::unique_ptr<PesquisaRapidaModelo> m_modelo;
    sql::Database *m_banco = nullptr;

    QString m_tabela, m_lista, m_ordem, m_condicao, m_campos, m_titulos, m_titulo;
    int m_numColunas = 0;
    int m_colunaPesquisa = 1;        // grid column searched (the second)
    QStringList m_titulosConfigurados;
    int m_contadorOrdem = 0;
    QStringList m_chavesOrdem;
    bool m_ctrl = false;             // Ctrl held at the last press on the grid or its titles
};

// The caller's instance while a look-up runs.
extern TfrmPesquisaRapidaPadrao *frmPesquisaRapidaPadrao;
