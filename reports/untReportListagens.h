#pragma once
// The register listings: branches per bank, the client card and the client list, partners and
// employees per client, the sellers, the clients due for a visit, the drawees of a period and the
// mailing (letters or two-column labels).
#include "reports/untReport.h"

#include <QDate>

class TfrmReportAgenciaBanco : public TfrmReport {
    Q_OBJECT
public:
    explicit TfrmReportAgenciaBanco(QObject *owner = nullptr);
    rpt::Report QuickRep1;
    void GeraRelatorio(const QString &Banco, const QString &Agencia);
};

class TfrmReportCliente : public TfrmReport {
    Q_OBJECT
public:
    explicit TfrmReportCliente(QObject *owner = nullptr);
    rpt::Report QuickRep1;
    void GeraRelatorio(const QString &CodCliente);
};

class TfrmReportRelacaoCliente : public TfrmReport {
    Q_OBJECT
public:
    explicit TfrmReportRelacaoCliente(QObject *owner = nullptr);
    rpt::Report qckrpRelatorio;
    void GeraRelatorio();
};

class TfrmReportSocio : public TfrmReport {
    Q_OBJECT
public:
    explicit TfrmReportSocio(QObject *owner = nullptr);
    rpt::Report QuickRep1;
    void GeraRelatorio(const QString &CodCliente, const QString &NomeSocio);
};

class TfrmReportFuncionario : public TfrmReport {
    Q_OBJECT
public:
    explicit TfrmReportFuncionario(QObject *owner = nullptr);
    rpt::Report QuickRep1;
    void GeraRelatorio(const QString &CodCliente, const QString &NomeFuncionario);
};

class TfrmReportVendedor : public TfrmReport {
    Q_OBJECT
public:
    explicit TfrmReportVendedor(QObject *owner = nullptr);
    rpt::Report QuickRep1;
    void GeraRelatorio(const QString &NomeVendedor);
};

class TfrmReportEventuaisClienteVisita : public TfrmReport {
    Q_OBJECT
public:
    explicit TfrmReportEventuaisClienteVisita(QObject *owner = nullptr);
    rpt::Report QuickRep1;
    // 0 "No período": clients whose last visit is at least DIAS_VISITA_CLIENTE days old; 1 "Todos".
    void GeraRelatorio(int Opcao);
    // The visits are due from this day on (today less DIAS_VISITA_CLIENTE days).
    static QDate DataLimite(const QDate &hoje, int dias) { return hoje.addDays(-dias); }
    // The week named in the heading: back (weekday 1..7 from Sunday) + 2 days, and six days on.
    static QPair<QDate, QDate> Semana(const QDate &hoje);
};

class TfrmReportRelacaoSacado : public TfrmReport {
    Q_OBJECT
public:
    explicit TfrmReportRelacaoSacado(QObject *owner = nullptr);
    rpt::Report QuickRep1;
    void GeraRelatorio(const QString &DataIni, const QString &DataFim, const QString &TipoData);
};

class TfrmReportClienteMalaDireta : public TfrmReport {
    Q_OBJECT
public:
    explicit TfrmReportClienteMalaDireta(QObject *owner = nullptr);
    rpt::Report qckrpCarta;
    rpt::Report qckrpEtiqueta;
    // Status 0 all, 1 active, 2 cancelled; output 0 letter, 1 labels.
    void GeraRelatorio(int Status, int Saida, const QString &CodCliente);
};

extern TfrmReportAgenciaBanco *frmReportAgenciaBanco;
extern TfrmReportCliente *frmReportCliente;
extern TfrmReportRelacaoCliente *frmReportRelacaoCliente;
extern TfrmReportSocio *frmReportSocio;
extern TfrmReportFuncionario *frmReportFuncionario;
extern TfrmReportVendedor *frmReportVendedor;
extern TfrmReportEventuaisClienteVisita *frmReportEventuaisClienteVisita;
extern TfrmReportRelacaoSacado *frmReportRelacaoSacado;
extern TfrmReportClienteMalaDireta *frmReportClienteMalaDireta;
