#pragma once
// The promissory notes of a bordero or financing contract: one note per title, laid out by the
// template file "NotaPromissoria.fr3" in the program's home folder (the shipped default is
// installed there when it is missing). The template reads the dataset "frxDBDataset1" with the
// fields of CamposNota(); no text of a note is cut to a column width.
//
//   TfrmReportDuplicataBordero f(this);
//   f.GeraRelatorio(aval1, doc1, tel1, aval2, doc2, tel2, numero, tipo);
#include "platform/report/DataSet.h"
#include "platform/report/Report.h"
#include "reports/untReport.h"

#include <QString>
#include <QStringList>

class QWidget;


class TfrmReportDuplicataBordero : public TfrmReport {
    Q_OBJECT
public:
    explicit TfrmReportDuplicataBordero(QObject *owner = nullptr);

    // Shows the notes of every title of bordero NumBordero, whatever its state; nothing when it has
    // none. The telephones and Tipo are accepted and not printed.
    void GeraRelatorio(QString Avalista1, QString DocAvalista1, QString TelAvalista1, QString Avalista2,
                       QString DocAvalista2, QString TelAvalista2, QString NumBordero, QString Tipo);

    // "Editar Relatório": the template editor on NotaPromissoria.fr3, its preview showing the notes
    // of NumBordero with the guarantors given.
    void EditarRelatorio(const QString &Avalista1, const QString &DocAvalista1, const QString &Avalista2,
                         const QString &DocAvalista2, const QString &NumBordero, QWidget *parent = nullptr);

    // The titles of the bordero, with the number as the parameter :NUM_BORDERO.
    static QString SqlTitulos();
    // Paths::homeFile("NotaPromissoria.fr3").
    static QString ArquivoModelo();
    // The fields of the note dataset.
    static const QStringList &CamposNota();

    // One note per title row of SqlTitulos(): the note number (bordero "/" item), the amount (the
    // face value of a factoring title, BORDERO.TIPO "B"; the instalment of a financing contract),
    // the amount and the due date in words, the due day, month and year, the document number
    // (for a factoring bordero item "/" number of titles), issuer, payee and guarantors.
    static rpt::DataSet MontaNotas(const rpt::DataSet &Titulos, const QString &Avalista1,
                                   const QString &DocAvalista1, const QString &Avalista2,
                                   const QString &DocAvalista2);

    // The built-in description, shipped as reports/modelos/NotaPromissoria.fr3.
    static rpt::ReportDef LayoutPadrao();

    // The notes of the last call and the report handed to the preview.
    rpt::DataSet frxDBDataset1;
    rpt::Report frxReport1;

private:
    rpt::DataSet LeTitulos(const QString &NumBordero);
};

extern TfrmReportDuplicataBordero *frmReportDuplicataBordero;
