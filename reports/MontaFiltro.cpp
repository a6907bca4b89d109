/*
 * Builds the rows of a filter form from code. Each row function asks Linha for a horizontal
 * layout, which Linha appends to the form's vertical layout, with or without a group box around
 * it, and then fills it with controls. The controls are found later by object name, so those names
 * are part of the contract with the code that reads the form. Calls append in order, so the
 * sequence of calls sets both the row order and the field order. Executa stands apart and wraps
 * the report call itself.
 */
#include "reports/MontaFiltro.h"

#include "core/untBiblioteca.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/widgets/TDateEdit.h"
#include "reports/RelatorioConsulta.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QFontMetrics>
#include <QSpacerItem>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace MontaFiltro {

namespace {

// Returns the empty row and, through pai, the widget that must own its controls: the group box
// when a title is given, otherwise the form. Controls created on that owner are placed inside the
// group from the start.
QHBoxLayout *Linha(QWidget *form, const QString &grupo = {}, QWidget **pai = nullptr)
{
    QWidget *dono = form;
    auto *h = new QHBoxLayout;
    if (!grupo.isEmpty()) {
        auto *g = new QGroupBox(grupo, form);
        g->setLayout(h);
        Layout(form)->addWidget(g);
        dono = g;
    } else {
        Layout(form)->addLayout(h);
    }
    if (pai)
        *pai = dono;
    return h;
}

} // namespace

QVBoxLayout *Layout(QWidget *form)
{
    if (auto *v = qobject_cast<QVBoxLayout *>(form->layout()))
        return v;
    auto *v = new QVBoxLayout(form);
    // The form takes the size its rows ask for and cannot be resized by the user; rows added later
    // enlarge it.
    v->setSizeConstraint(QLayout::SetFixedSize);
    return v;
}

void Titulo(QWidget *form, const QString &caption)
{
    form->setWindowTitle(caption);
    // Room for the caption in a bold title bar beside the window's buttons.
    QFont bold = form->font();
    bold.setBold(true);
    // The spacer has no height and only forces a minimum width: a caption 200 pixels wide in bold
    // makes the row 320 wide.
    const int largura = QFontMetrics(bold).horizontalAdvance(caption) + 120;
    Layout(form)->addItem(new QSpacerItem(largura, 0, QSizePolicy::Fixed, QSizePolicy::Fixed));
}

void Periodo(QWidget *form, const QString &titulo, const QString &rotulo, const QString &nomeIni, const QString &nomeFim,
             const QString &rotuloFim)
{
    QWidget *pai = nullptr;
    // An empty title gives a row without a group box, as FiltrosDeItens uses it.
    QHBoxLayout *h = Linha(form, titulo, &pai);
    if (!rotulo.isEmpty())
        h->addWidget(new QLabel(rotulo, pai));
    auto *ini = new TDateEdit(pai);
    ini->setObjectName(nomeIni);
    h->addWidget(ini);
    h->addWidget(new QLabel(rotuloFim, pai));
    auto *fim = new TDateEdit(pai);
    fim->setObjectName(nomeFim);
    h->addWidget(fim);
    h->addStretch();
}

void Cliente(QWidget *form, const QString &rotulo, const QString &grupo, const QString &rotuloNome)
{
    QWidget *pai = nullptr;
    QHBoxLayout *h = Linha(form, grupo, &pai);
    if (!rotulo.isEmpty())
        h->addWidget(new QLabel(rotulo, pai));
    auto *codigo = new QLineEdit(pai);
    codigo->setObjectName(QStringLiteral("cmbbxCodigoEmpresa"));
    codigo->setMaxLength(9);
    codigo->setFixedWidth(90);
    h->addWidget(codigo);
    if (!rotuloNome.isEmpty())
        h->addWidget(new QLabel(rotuloNome, pai));
    auto *nome = new QLineEdit(pai);
    nome->setObjectName(QStringLiteral("edtNomeEmpresa"));
    nome->setMinimumWidth(300);
    h->addWidget(nome);
}

void Banco(QWidget *form, const QString &rotulo, const QString &rotuloNome)
{
    // The bank takes two rows, number and name in the first and the branch list in the second,
    // both without a group.
    QHBoxLayout *h = Linha(form);
    auto *l = new QLabel(rotulo, form);
    h->addWidget(l);
    auto *numero = new QLineEdit(form);
    numero->setObjectName(QStringLiteral("cmbbxNumeroBanco"));
    numero->setMaxLength(9);
    numero->setFixedWidth(90);
    l->setBuddy(numero);
    h->addWidget(numero);
    if (!rotuloNome.isEmpty())
        h->addWidget(new QLabel(rotuloNome, form));
    auto *nome = new QLineEdit(form);
    nome->setObjectName(QStringLiteral("edtNomeBanco"));
    nome->setMinimumWidth(300);
    h->addWidget(nome);
    QHBoxLayout *a = Linha(form);
    a->addWidget(new QLabel(QStringLiteral("Agência :"), form));
    auto *agencia = new QComboBox(form);
    agencia->setObjectName(QStringLiteral("cmbbxNomeAgencia"));
    agencia->setMinimumWidth(300);
    a->addWidget(agencia);
    a->addStretch();
}

QComboBox *Lista(QWidget *form, const QString &rotulo, const QString &nome, const QStringList &itens)
{
    QHBoxLayout *h = Linha(form);
    auto *l = new QLabel(rotulo, form);
    // The label's name comes from the combo's by replacing its first five characters:
    // "cmbbxSituacao" gives "lblSituacao". The name passed in therefore needs a prefix of that
    // length.
    l->setObjectName(QStringLiteral("lbl") + nome.mid(5));
    h->addWidget(l);
    auto *c = new QComboBox(form);
    c->setObjectName(nome);
    c->addItems(itens);
    c->setMinimumWidth(160);
    h->addWidget(c);
    h->addStretch();
    return c;
}

QGroupBox *Radios(QWidget *form, const QString &titulo, const QString &nome, const QStringList &itens, int colunas)
{
    auto *g = new QGroupBox(titulo, form);
    g->setObjectName(nome);
    auto *grid = new QGridLayout(g);
    const int porColuna = (itens.size() + colunas - 1) / qMax(1, colunas);
    for (int i = 0; i < itens.size(); ++i) {
        auto *r = new QRadioButton(itens[i], g);
        // Buttons are named by position from zero, so "rdgrpTipo" gives "rdgrpTipo0", "rdgrpTipo1"
        // and so on. Reordering the items changes which option each name stands for.
        r->setObjectName(nome + QString::number(i));
        if (colunas > 1)
            grid->addWidget(r, 0, i);
        else
            grid->addWidget(r, i % qMax(1, porColuna), i / qMax(1, porColuna));
        // Radio buttons with the same parent exclude one another, so checking the first guarantees
        // that one option is always selected.
        if (i == 0)
            r->setChecked(true);
    }
    Layout(form)->addWidget(g);
    return g;
}

QCheckBox *Marca(QWidget *form, const QString &texto, const QString &nome, const QString &grupo)
{
    QWidget *pai = nullptr;
    QHBoxLayout *h = Linha(form, grupo, &pai);
    auto *c = new QCheckBox(texto, pai);
    c->setObjectName(nome);
    h->addWidget(c);
    h->addStretch();
    return c;
}

void FiltrosDeItens(QWidget *form)
{
    Periodo(form, QString());
    Cliente(form);
    Banco(form);
    Lista(form, QStringLiteral("Situação :"), QStringLiteral("cmbbxSituacao"));
    Lista(form, QStringLiteral("Tipo Doc. :"), QStringLiteral("cmbbxTipo"));
    Radios(form, QStringLiteral("Tipo"), QStringLiteral("rdgrpTipo"),
           RelatorioConsulta::ItensTipo(), 3);
}

void Botoes(QWidget *form)
{
    QHBoxLayout *h = Linha(form);
    // The stretch comes before the buttons and pushes them to the right edge.
    h->addStretch();
    auto *imprimir = new QPushButton(QStringLiteral("&Imprimir"), form);
    imprimir->setObjectName(QStringLiteral("btbtnImprimir"));
    // In a dialog, a push button is auto-default and Enter in a field could press it; turning this
    // off leaves Enter free to move between fields.
    imprimir->setAutoDefault(false);
    h->addWidget(imprimir);
    auto *fechar = new QPushButton(QStringLiteral("&Fechar"), form);
    fechar->setObjectName(QStringLiteral("btbtnFechar"));
    fechar->setAutoDefault(false);
    h->addWidget(fechar);
}

// Only conversion errors are caught here. The focus widget may be null, in which case just the
// message is shown.
void Executa(QWidget *foco, const std::function<void()> &chamada)
{
    try {
        chamada();
    } catch (const EConvertError &e) {
        dlg::ShowMessage(e.text());
        if (foco)
            foco->setFocus();
    }
}

} // namespace MontaFiltro
