#pragma once
// "Parâmetros do Sistema": edits the one PARAMETROS row (the first row is inserted when the table is
// empty) and rewrites DATAEXTERNA.INI, the connection file of the external cash database, at each save.
#include <QDialog>
#include <QString>
#include <QStringList>

#include <memory>

class QKeyEvent;
class QShowEvent;
namespace sql {
class Channel;
}

namespace Ui {
class TfrmParametrosSistema;
}

class TfrmParametrosSistema : public QDialog {
    Q_OBJECT
public:
    explicit TfrmParametrosSistema(QWidget *owner = nullptr);
    ~TfrmParametrosSistema() override;


    // The kinds of control of the form and the column each one edits.
    enum class Tipo { Dias, Valor, Taxa, Marca, MarcaInvertida, Texto };
    struct Campo {
        const char *controle;
        const char *coluna;
        Tipo tipo;
    };
    static const QList<Campo> &Campos();

    // The 13 lines of DATAEXTERNA.INI for an export folder (Database line third).
    static QStringList LinhasDataExterna(const QString &caminhoExporta);
    // Writes DATAEXTERNA.INI into the home folder, readable by its owner only (it carries the
    // database password). False with the reason in `erro` when it cannot be written.
    static bool GravaDataExterna(const QString &caminhoExporta, QString *erro = nullptr);
    static QString ArquivoDataExterna();   // Paths::homeFile("DATAEXTERNA.INI")

public slots:
    void FormShow();
    void btbtnGravarClick();
    void btbtnFecharClick();
    // Enter in an edit moves to the next control.
    void crrncedtConsultaSpcKeyDown(QKeyEvent *event);
    void SpeedButton1Click();

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void carrega();
    void escreveCampos(sql::Channel *ch) const;   // every column from its control
    std::unique_ptr<Ui::TfrmParametrosSistema> m_ui;
};

// Registers TfrmParametrosSistema and TfrmDadosEmpresa in the screen registry (core/Telas.h).
void RegistraTelasParametros();
