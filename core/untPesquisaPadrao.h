#pragma once
// The standard search: the list screen through which every register table is kept. The caller
// configures it for one table; the user finds a row by typing (a locate by prefix, or with
// "Pesquisar qualquer parte?" a filter by any part) or by sorting on a column title, and the
// buttons Incluir, Alterar, Excluir and Consultar open that table's register in that mode on the
// current row. After the register closes the list is read again and the cursor returns to the
// row that was current.
//
// The registers live in a library above this one, so they are reached through a table filled
// at start-up: RegistraCadastro("BANCOS", ...) for each table key word (registers/
// RegistraTelasCadastro.h does it). The rows are read into memory; typed text only filters and
// locates those rows and never reaches the database.
#include "core/Telas.h"

#include <QDialog>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace Ui { class TfrmPesquisaPadrao; }
class QCheckBox;
class QLineEdit;
class QTableView;
class QToolButton;
class PesquisaPadraoModelo;

class TfrmPesquisaPadrao : public QDialog {
    Q_OBJECT
public:
    explicit TfrmPesquisaPadrao(QWidget *parent = nullptr);
    ~TfrmPesquisaPadrao() override;

    // Caption "Pesquisa de " + Titulo; the query is
    // "Select " + Lista + " from " + Tabela + Condicao + Ordem (texts of the program). The seven
    // grid columns take the trimmed names of Campos and the titles of Titulos as written; columns
    // from NumColunas on are hidden. The four flags enable the buttons; ChaveTabela chooses the
    // register; the widths are those of the seven columns. A query the database refuses throws
    // sql::Error.
    void ConfiguraPesquisa(const QString &Titulo, const QString &Tabela, const QString &Ordem,
                           const QString &Condicao, const QString &Lista, const QString &Campos,
                           const QString &Titulos, int NumColunas, bool BotaoIncluir,
                           bool BotaoAlterar, bool BotaoExcluir, bool BotaoConsultar,
                           const QString &ChaveTabela, int Largura1, int Largura2, int Largura3,
                           int Largura4, int Largura5, int Largura6, int Largura7);
    void ConfiguraPesquisa(const ConfigPesquisa &Config);

    // Opens the register of the configured table in the mode Modo ("Incluir", "Alterar",
    // "Excluir" or "Consultar") on the current row, then reads the list again and locates the
    // row that was current. An error of the register reaches the caller; the list is then not
    // read again.
    void ExecutaOperacao(const QString &Modo);

    // --- the register dispatch ---
    // Opens the register of a table in Modo on a row: `Linha` holds the texts of the seven grid
    // columns of the current row (empty texts when the list has no rows). The entry creates the
    // register owned by `owner`, calls its ExibeRegistro, shows it modally when that returned
    // true and releases it.
    using AbreCadastro = std::function<void(QWidget *owner, const QString &Modo, const QStringList &Linha)>;
    static void RegistraCadastro(const QString &ChaveTabela, AbreCadastro Abre);
    static bool CadastroRegistrado(const QString &ChaveTabela);
    static void LimpaCadastros();

    // The entry of Telas::AbrePesquisaPadrao: creates the search owned by `owner`, configures it,
    // runs it modally and releases it. Registra() installs it there.
    static void Abre(const ConfigPesquisa &Config, QWidget *owner);
    static void Registra();

    // --- what the screen shows ---
    QString TextoCelula(int Linha, int Coluna) const;   // text of a grid cell
    QString TextoAtual(int Coluna) const;               // of the current row ("" when none)
    int LinhaAtual() const;                             // -1 when the list is empty
    int LinhasVisiveis() const;
    int ColunaPesquisa() const { return m_colunaPesquisa; }
    QString ChaveLembrada() const { return m_chaveLembrada; }
    QString ChaveTabela() const { return m_chaveTabela; }
    void IrParaLinha(int Linha);

    QLineEdit *edtTextoPesquisa() const;
    QCheckBox *chckbxPesquisa() const;
    QTableView *dbgrdDados() const;
    QToolButton *btbtnIncluir() const;
    QToolButton *btbtnAlterar() const;
    QToolButton *btbtnExcluir() const;
    QToolButton *btbtnConsultar() const;
    QToolButton *btbtnFechar() const;

public slots:
    void edtTextoPesquisaChange();
    void dbgrdDadosTitleClick(int Coluna);
    void btbtnIncluirClick();
    void btbtnAlterarClick();
    void btbtnExcluirClick();
    void btbtnConsultarClick();
    void btbtnFecharClick();

protected:
    void showEvent(QShowEvent *e) override;
    void done(int r) override;                      // FormClose: keeps the "any part" choice
    void keyPressEvent(QKeyEvent *e) override;      // Esc closes
    bool eventFilter(QObject *obj, QEvent *e) override;

private:
    void FormShow();
    void Consulta();   // reads the rows with the configured query
    // Gives each shown column its configured width, grown to its widest text (or its title with
    // a sort mark) when that is at most a quarter (or 40 pixels) wider: a CPF, a CNPJ or a date
    // shows whole; longer texts are cut as before.
    void AjustaLarguras();
    void Localiza(int Coluna, const QString &Texto);

    std::unique_ptr<Ui::TfrmPesquisaPadrao> ui;
    std::unique_ptr<PesquisaPadraoModelo> m_modelo;

    QString m_titulo, m_tabela, m_lista, m_condicao, m_ordem, m_campos, m_titulos, m_chaveTabela;
    int m_numColunas = 0;
    int m_larguras[7] = {};
    QString m_chaveLembrada;
    int m_colunaPesquisa = 1;
    int m_sentido = 1;   // 1: the next title click sorts descending; 2: ascending
};

// The instance while the search runs.
extern TfrmPesquisaPadrao *frmPesquisaPadrao;
