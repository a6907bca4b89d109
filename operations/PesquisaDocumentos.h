#pragma once
// The search of stored documents that the bordero search and the calculation search share: a
// list of numbered documents with their clients and dates, newest first, sorted by a click on the
// number, name or date title, a row found by the typed number, name (letter by letter) or date,
// and the chosen number returned in Retorno (empty: no choice). Each search is a form of its own
// (its .ui, its channel and grid columns, its query) that hands its boxes to this piece.
#include <QDialog>
#include <QList>
#include <QString>

#include <optional>
#include <utility>

namespace sql { class Channel; class ChannelModel; }
class QComboBox;
class QPushButton;
class QTableView;
class TMaskEdit;

class PesquisaDocumentos : public QDialog {
    Q_OBJECT
public:
    QString Retorno;

    int exec() override;

    // The sort order appended to the query (" ORDER BY DATA_BORDERO DESC" when the form opens).
    QString Ordem() const { return m_ordem; }
    // The highlighted row of the list, -1 when none.
    int LinhaAtual() const;

public slots:
    void FormShow();
    void btbtnPesquisarClick();
    void cmbbxCampoChange();
    void edtTextoPesquisaChange();
    void btbtnSelecionarClick();
    void btbtnFecharClick();

protected:
    // The boxes of the form: the drop-down of the searched column, the text box, the search button,
    // the list, and the buttons that choose and close.
    struct Caixas {
        QComboBox *campo = nullptr;
        TMaskEdit *texto = nullptr;
        QPushButton *pesquisar = nullptr;
        QTableView *lista = nullptr;
        QPushButton *selecionar = nullptr;
        QPushButton *fechar = nullptr;
    };

    explicit PesquisaDocumentos(QWidget *owner);

    // Called by the form after its setupUi: the boxes, the list's channel and model (its first
    // three columns are NUM_BORDERO, NOM_CLI and DATA_BORDERO), the query without its order, and
    // the widths of the list's first columns.
    void Configura(const Caixas &caixas, sql::Channel *lista, sql::ChannelModel *modelo, const QString &select,
                   const QList<int> &larguras);

    // A click on a column title of the list: number, name and date sort it and search by it.
    void TituloClick(int coluna);

    sql::Channel *Lista() const { return m_lista; }

    // Binds the query's parameters before each opening (none by default).
    virtual void Parametros(sql::Channel &) {}
    // After the highlighted row moved, or the list came back empty.
    virtual void LinhaMudou() {}
    // Tests of the calling screens: the reply of the installed answerer, nothing when none is.
    virtual std::optional<QString> Resposta() = 0;

    // Installs a test answerer `novo` in `atual`, returning the one that was there.
    template <class R> static R TrocaRespondedor(R &atual, R novo)
    {
        R antes = std::move(atual);
        atual = std::move(novo);
        return antes;
    }

    void showEvent(QShowEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;     // Esc steps back one control
    bool eventFilter(QObject *obj, QEvent *e) override;

private:
    void Consulta();
    void IrPara(int linha);

    Caixas m_caixas;
    sql::Channel *m_lista = nullptr;
    sql::ChannelModel *m_modelo = nullptr;
    QString m_select;
    QString m_ordem = QStringLiteral(" ORDER BY DATA_BORDERO DESC");
};
