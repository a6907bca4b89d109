#pragma once
// What the four document watch lists share (blocked, refused and returned documents and drawer
// addresses): the typed CPF or CNPJ as key, checked on its digits when the field is left, the
// drawer's name, a date, and the user who entered the row (COD_USU), shown in "Bloqueador por"
// as the code, blanks up to five characters, one blank and the name.
#include "registers/untCadastroPadrao.h"

class QLineEdit;
class TDateEdit;
class TMaskEdit;

class TfrmCadastroDocumentoPadrao : public TfrmCadastroPadrao {
    Q_OBJECT
public:
    // "7     ADMIN": the code, blanks up to five characters, one blank, the name.
    static QString TextoUsuario(int Codigo, const QString &Nome);
    // The user stamped on the row at the next save.
    int CodigoUsuario() const { return m_usuario; }

    static const QString MsgCpfInvalido;    // "Cpf inválido, verifique! Tecle <ENTER>."
    static const QString MsgCnpjInvalido;   // "Cnpj inválido, verifique! Tecle <ENTER>."

public slots:
    void mskedtDocumentoExit();

protected:
    // Columns of the document, the name and the date.
    struct Colunas {
        QString Documento, Nome, Data;
    };
    TfrmCadastroDocumentoPadrao(QWidget *parent, const Definicao &def, const Colunas &col);

    // After setupUi and Prepara: finds the common controls and connects their checks.
    void PreparaDocumento();
    void PreparaModo() override;     // the logged-in user in "Bloqueador por"
    // The common columns to and from their controls, and their required-field test (the focus
    // goes to the document when one is missing).
    void CarregaComuns();
    void GravaComuns();
    bool ComunsPreenchidos();

    TMaskEdit *m_documento = nullptr;
    QLineEdit *m_bloqueador = nullptr;
    QLineEdit *m_nome = nullptr;
    TDateEdit *m_data = nullptr;

private:
    Colunas m_col;
    int m_usuario = 0;
};
