/*
 * Offers four reports in one window, each with its own button and slot, all run through
 * frmReportTotalizador. The two totalizers share the year box, while the average and the IOF total
 * each have their own pair of dates. An empty date pair ends its slot quietly.
 */
#include "reports/untRelatorioTotalizador.h"

#include "core/untBiblioteca.h"
#include "reports/MontaFiltro.h"
#include "reports/untReportTotalizador.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

TfrmRelatorioTotalizador *frmRelatorioTotalizador = nullptr;

namespace {

QPushButton *Botao(QWidget *pai, QLayout *l, const QString &texto, const QString &nome)
{
    // In a QDialog, Enter can press an auto-default button. With that turned off, Enter in a date
    // box does not start a report by accident.
    auto *b = new QPushButton(texto, pai);
    b->setObjectName(nome);
    b->setAutoDefault(false);
    l->addWidget(b);
    return b;
}

// A button at the right of its own row of the form.
QPushButton *BotaoNaLinha(QWidget *form, const QString &texto, const QString &nome)
{
    // The stretch comes before the button and takes up the free width, which pushes the button to
    // the right.
    auto *h = new QHBoxLayout;
    h->addStretch();
    MontaFiltro::Layout(form)->addLayout(h);
    return Botao(form, h, texto, nome);
}

// True only when nothing was typed: the mask leaves its slashes, so an empty box such as "  /  /
// " trims to "/  /". A date with even one digit counts as filled.
bool Vazia(const QLineEdit *e)
{
    return AllTrim(TfrmRelatorio::TextoControle(e)) == QLatin1String("/  /");
}

} // namespace

TfrmRelatorioTotalizador::TfrmRelatorioTotalizador(QWidget *owner) : TfrmRelatorio(owner)
{
    setObjectName(QStringLiteral("frmRelatorioTotalizador"));
    // This form keeps its system menu.
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint
                   | Qt::MSWindowsFixedSizeDialogHint);
    MontaFiltro::Titulo(this, QStringLiteral("Relatório Totalizador"));
    auto *g = new QGroupBox(QStringLiteral("Selecione a opção desejada"), this);
    auto *gl = new QHBoxLayout(g);
    gl->addWidget(new QLabel(QStringLiteral("Informe o Ano ou zero para todos"), g));
    rxspnedtAno = new QSpinBox(g);
    rxspnedtAno->setObjectName(QStringLiteral("rxspnedtAno"));
    // The range must come before the value: a new QSpinBox stops at 99, so setting 2000 first
    // would leave 99. The lower end 0 is needed because zero asks for all years.
    rxspnedtAno->setRange(0, 9999);
    rxspnedtAno->setValue(2000);
    gl->addWidget(rxspnedtAno);
    btbtnImprimirReal = Botao(g, gl, QStringLiteral("Totalizador Real"), QStringLiteral("btbtnImprimirReal"));
    btbtnImprimirAnalitico = Botao(g, gl, QStringLiteral("Totalizador Analítico"), QStringLiteral("btbtnImprimirAnalitico"));
    MontaFiltro::Layout(this)->addWidget(g);

    // This pair takes the names mskedtDataIni and mskedtDataFim, while the IOF pair below has
    // names of its own, so that each pair can be found separately in the same form.
    MontaFiltro::Periodo(this, QStringLiteral("Mêdia de Compensação"), QStringLiteral("Data Inícial"), QStringLiteral("mskedtDataIni"),
                         QStringLiteral("mskedtDataFim"), QStringLiteral("Data Final"));
    btbtnMedia = BotaoNaLinha(this, QStringLiteral("Mêdia de compensação"), QStringLiteral("btbtnMedia"));
    MontaFiltro::Periodo(this, QStringLiteral("Total de IOF"), QStringLiteral("Período :"), QStringLiteral("dtedtDataIniIOF"),
                         QStringLiteral("dtedtDataFimIOF"));
    btbtnImprimeIOF = BotaoNaLinha(this, QStringLiteral("Imprimir"), QStringLiteral("btbtnImprimeIOF"));
    BotaoNaLinha(this, QStringLiteral("&Fechar"), QStringLiteral("btbtnFechar"));
    PreparaControles();
    // The lookup needs the same names that were given to Periodo above; findChild returns null for
    // a name it does not find, and the IOF slot uses both pointers without a test.
    dtedtDataIniIOF = findChild<QLineEdit *>(QStringLiteral("dtedtDataIniIOF"));
    dtedtDataFimIOF = findChild<QLineEdit *>(QStringLiteral("dtedtDataFimIOF"));
    connect(btbtnImprimirReal, &QPushButton::clicked, this, &TfrmRelatorioTotalizador::btbtnImprimirRealClick);
    connect(btbtnImprimirAnalitico, &QPushButton::clicked, this, &TfrmRelatorioTotalizador::btbtnImprimirAnaliticoClick);
    connect(btbtnMedia, &QPushButton::clicked, this, &TfrmRelatorioTotalizador::btbtnMediaClick);
    connect(btbtnImprimeIOF, &QPushButton::clicked, this, &TfrmRelatorioTotalizador::btbtnImprimeIOFClick);
}

void TfrmRelatorioTotalizador::btbtnImprimirRealClick()
{
    // The last argument picks the layout: 1 for the real totalizer, 2 for the analytic one in the
    // next slot. A year of 0 is passed on unchanged. No date is read, so the call goes without
    // Executa, which takes a date box.
    ExecutaLayout(this, frmReportTotalizador, [&](TfrmReportTotalizador &r) { r.GeraRelatorio(rxspnedtAno->value(), 1); });
}

void TfrmRelatorioTotalizador::btbtnImprimirAnaliticoClick()
{
    ExecutaLayout(this, frmReportTotalizador, [&](TfrmReportTotalizador &r) { r.GeraRelatorio(rxspnedtAno->value(), 2); });
}

void TfrmRelatorioTotalizador::btbtnMediaClick()
{
    // An empty date: nothing happens, and no message.
    if (Vazia(mskedtDataIni) || Vazia(mskedtDataFim))
        return;
    MontaFiltro::Executa(mskedtDataIni, [&] {
        ExecutaLayout(this, frmReportTotalizador, [&](TfrmReportTotalizador &r) { r.GeraRelatorioMedia(DataIni(), DataFim()); });
    });
}

void TfrmRelatorioTotalizador::btbtnImprimeIOFClick()
{
    if (Vazia(dtedtDataIniIOF) || Vazia(dtedtDataFimIOF))
        return;
    // DataIni and DataFim serve the average period, so this slot reads its own two boxes through
    // TextoControle and gives Executa the IOF start box as the control of the run.
    MontaFiltro::Executa(dtedtDataIniIOF, [&] {
        ExecutaLayout(this, frmReportTotalizador, [&](TfrmReportTotalizador &r) {
            r.GeraRelatorioIOF(TextoControle(dtedtDataIniIOF), TextoControle(dtedtDataFimIOF));
        });
    });
}
