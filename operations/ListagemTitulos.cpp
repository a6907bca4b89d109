/*
 * Drives a list of titles on boxes that the screen owns and passes in as Caixas. The usual path is
 * periodo to read the date range, mostra to fill the grid and select its first row, then abreAtual
 * to copy the selected title into the detail boxes. The grid's current row is the only selection
 * state, and the model holds the titles shown.
 */
#include "operations/ListagemTitulos.h"

#include "platform/dialogs/Dialogs.h"
#include "platform/widgets/TDateEdit.h"
#include "platform/widgets/TMoneyEdit.h"

#include <QHash>
#include <QLineEdit>
#include <QTableView>

namespace {

QList<ModeloTitulos::Coluna> colunas(const QStringList &campos, const QList<int> &larguras)
{
    static const QHash<QString, QString> titulos{
        {QStringLiteral("NUM_BORDERO"), QStringLiteral("N.º Documento")},
        {QStringLiteral("NOM_CLIENTE"), QStringLiteral("Nome do sacado")},
        {QStringLiteral("DOC_CLIENTE"), QStringLiteral("Doc. Cliente")},
        {QStringLiteral("NUM_DOCUMENTO"), QStringLiteral("N.º Cheque")},
        {QStringLiteral("DATA_VENCIMENTO"), QStringLiteral("Vencimento")},
        {QStringLiteral("VALOR_CHEQUE"), QStringLiteral("Valor")},
        {QStringLiteral("ADIANTAMENTO"), QStringLiteral("Adiantamento")},
        {QStringLiteral("NUM_CONTA"), QStringLiteral("N.º Conta")},
        {QStringLiteral("NUM_AGENCIA"), QStringLiteral("Agência")},
        {QStringLiteral("NUM_BANCO"), QStringLiteral("Banco")},
        {QStringLiteral("NOM_CLI"), QStringLiteral("Nome do Cliente")}};
    QList<ModeloTitulos::Coluna> r;
    // Column order is that of campos. A field without a title here gets an empty heading, and a
    // missing width becomes 0, since value falls back to a default instead of failing.
    for (int i = 0; i < campos.size(); ++i)
        r.append({campos.at(i), titulos.value(campos.at(i)), larguras.value(i)});
    return r;
}

} // namespace

ListagemTitulos::ListagemTitulos(const Caixas &caixas, const QStringList &campos, const QList<int> &larguras, QObject *dono)
    : m_caixas(caixas), m_modelo(new ModeloTitulos(colunas(campos, larguras), dono))
{
    ConfiguraGrade(m_caixas.grade, m_modelo);
}

Periodo ListagemTitulos::periodo(QDate &inicio, QDate &fim) const
{
    QString recusa;
    const Periodo p = LePeriodo(m_caixas.inicio, m_caixas.fim, inicio, fim, recusa);
    // Only Invalido is reported here; the caller must still act on the returned result before
    // using the dates.
    if (p == Periodo::Invalido)
        dlg::MessageBox(recusa, dlg::Icon::Stop);
    return p;
}

bool ListagemTitulos::mostra(const QList<Titulo> &titulos)
{
    m_modelo->define(titulos);
    // With no titles the selection step is skipped and false lets the caller react; the detail
    // boxes are not touched either way.
    if (m_modelo->vazio())
        return false;
    m_caixas.grade->setCurrentIndex(m_modelo->index(0, 0));
    return true;
}

const Titulo *ListagemTitulos::atual() const
{
    const QModelIndex i = m_caixas.grade->currentIndex();
    // The pointer refers to the model's own title, so use it before the next mostra replaces the
    // list.
    if (m_modelo->vazio() || !i.isValid())
        return nullptr;
    return &m_modelo->titulo(i.row());
}

const Titulo *ListagemTitulos::abreAtual()
{
    const Titulo *t = atual();
    // With no current row the detail boxes keep what they showed.
    if (!t)
        return nullptr;
    m_caixas.vencimento->setDate(t->DATA_VENCIMENTO);
    m_caixas.emissao->setDate(t->DATA_BORDERO);
    m_caixas.empresa->setText(t->NOM_CLI);
    m_caixas.bordero->setText(QString::number(t->NUM_BORDERO));
    m_caixas.valor->setValue(t->VALOR_CHEQUE.toDouble());
    return t;
}

void ListagemTitulos::limpaDetalhe()
{
    // Empties the same five boxes abreAtual fills; the period and the search text stay.
    m_caixas.empresa->clear();
    m_caixas.bordero->clear();
    m_caixas.vencimento->clear();
    m_caixas.emissao->clear();
    m_caixas.valor->clear();
}

void ListagemTitulos::localiza()
{
    LocalizaNaGrade(m_caixas.grade, m_modelo, m_caixas.pesquisa->text());
}
