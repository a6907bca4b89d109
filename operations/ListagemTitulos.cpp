#include "operations/ListagemTitulos.h"

#include "platform/dialogs/Dialogs.h"
#include "platform/widgets/TDateEdit.h"
#include "platform/widgets/TMoneyEdit.h"

#include <QLineEdit>
#include <QTableView>

ListagemTitulos::ListagemTitulos(const Caixas &caixas, QList<ModeloTitulos::Coluna> colunas, QObject *dono)
    : m_caixas(caixas), m_modelo(new ModeloTitulos(std::move(colunas), dono))
{
    ConfiguraGrade(m_caixas.grade, m_modelo);
}

Periodo ListagemTitulos::periodo(QDate &inicio, QDate &fim) const
{
    QString recusa;
    const Periodo p = LePeriodo(m_caixas.inicio, m_caixas.fim, inicio, fim, recusa);
    if (p == Periodo::Invalido)
        dlg::MessageBox(recusa, dlg::Icon::Stop);
    return p;
}

bool ListagemTitulos::mostra(const QList<Titulo> &titulos)
{
    m_modelo->define(titulos);
    if (m_modelo->vazio())
        return false;
    m_caixas.grade->setCurrentIndex(m_modelo->index(0, 0));
    return true;
}

const Titulo *ListagemTitulos::atual() const
{
    const QModelIndex i = m_caixas.grade->currentIndex();
    if (m_modelo->vazio() || !i.isValid())
        return nullptr;
    return &m_modelo->titulo(i.row());
}

const Titulo *ListagemTitulos::abreAtual()
{
    const Titulo *t = atual();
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
