/*
 * Collects period, client, report kind and instalment situation for the financings report. The
 * chosen radio button decides whether the situation list is visible, and printing passes the
 * choices on as index numbers in text form.
 */
#include "reports/untRelatorioFinanciamento.h"

#include "reports/MontaFiltro.h"
#include "reports/untReportFinanciamento.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

TfrmRelatorioFinanciamento *frmRelatorioFinanciamento = nullptr;

TfrmRelatorioFinanciamento::TfrmRelatorioFinanciamento(QWidget *owner) : TfrmRelatorio(owner)
{
    setObjectName(QStringLiteral("frmRelatorioFinanciamento"));
    MontaFiltro::Titulo(this, QStringLiteral("Relatório de Financiamentos"));
    MontaFiltro::Periodo(this, QString());
    MontaFiltro::Cliente(this);
    rdgrpExibir = MontaFiltro::Radios(this, QStringLiteral("Exibir"), QStringLiteral("rdgrpExibir"),
                                      {QStringLiteral("Resumido (Emissão)"), QStringLiteral("Detalhado (Vencimento)")}, 2);
    MontaFiltro::Lista(this, QStringLiteral("Situação :"), QStringLiteral("cmbbxSituacao"),
                       {QStringLiteral("TODOS"), QStringLiteral("ABERTO"), QStringLiteral("BAIXADO")});
    MontaFiltro::Botoes(this);
    PreparaControles();
    for (QRadioButton *r : rdgrpExibir->findChildren<QRadioButton *>())
        connect(r, &QRadioButton::toggled, this, &TfrmRelatorioFinanciamento::rdgrpExibirClick);
    // toggled reports changes only, so the starting choice needs this call to show or hide the
    // list.
    rdgrpExibirClick();
}

void TfrmRelatorioFinanciamento::rdgrpExibirClick()
{
    // Index 1 is the second button, "Detalhado (Vencimento)"; no choice (-1) counts as summary.
    const bool detalhado = IndiceRadio(rdgrpExibir) == 1;
    cmbbxSituacao->setVisible(detalhado);
    if (auto *l = findChild<QLabel *>(QStringLiteral("lblSituacao")))
        l->setVisible(detalhado);
}

void TfrmRelatorioFinanciamento::btbtnImprimirClick()
{
    if (!VerificaPeriodo())
        return;
    MontaFiltro::Executa(mskedtDataIni, [&] {
        ExecutaLayout(this, frmReportFinanciamento, [&](TfrmReportFinanciamento &r) {
            r.GeraRelatorio(DataIni(), DataFim(), QString::number(qMax(0, IndiceRadio(rdgrpExibir))), CodigoEmpresa(),
                            QString::number(qMax(0, Situacao())));
        });
    });
    mskedtDataIni->setFocus();
}
