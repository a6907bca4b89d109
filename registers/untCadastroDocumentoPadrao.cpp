/*
 * Gives the document forms their shared fields: it loads, checks and saves the document, name,
 * date and user through the column names in m_col. PreparaDocumento must run before the other
 * steps, which use the control pointers it finds. On leaving the document field, the length of the
 * text picks the CPF or CNPJ check and mask; on entering it the mask is taken off again. m_usuario
 * starts as the logged-in user, gives way to the one stored in a loaded row, and is written by
 * GravaComuns.
 */
#include "registers/untCadastroDocumentoPadrao.h"

#include "kernel/Sessao.h"
#include "core/untBiblioteca.h"
#include "core/untDados.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/sql/Channel.h"
#include "platform/widgets/TDateEdit.h"
#include "platform/widgets/TMaskEdit.h"

const QString TfrmCadastroDocumentoPadrao::MsgCpfInvalido = QStringLiteral("Cpf inválido, verifique! Tecle <ENTER>.");
const QString TfrmCadastroDocumentoPadrao::MsgCnpjInvalido = QStringLiteral("Cnpj inválido, verifique! Tecle <ENTER>.");

TfrmCadastroDocumentoPadrao::TfrmCadastroDocumentoPadrao(QWidget *parent, const Definicao &def, const Colunas &col)
    : TfrmCadastroPadrao(parent, def), m_col(col)
{
}

QString TfrmCadastroDocumentoPadrao::TextoUsuario(int Codigo, const QString &Nome)
{
    // The padding does not cut longer codes: 7 takes five characters and 123456 keeps its six,
    // each followed by one blank and the name.
    return QString::number(Codigo).leftJustified(5, QLatin1Char(' ')) + QLatin1Char(' ') + Nome;
}

void TfrmCadastroDocumentoPadrao::PreparaDocumento()
{
    // findChild gives null when no control has this name and type, so the .ui of a derived form
    // must use these four names.
    m_documento = findChild<TMaskEdit *>(QStringLiteral("mskedtDocumento"));
    m_bloqueador = findChild<QLineEdit *>(QStringLiteral("edtBloqueadorpor"));
    m_nome = findChild<QLineEdit *>(QStringLiteral("edtNome"));
    m_data = findChild<TDateEdit *>(QStringLiteral("mskedtData"));
    Q_ASSERT(m_documento && m_bloqueador && m_nome && m_data);
    Pinta(m_bloqueador, CorInfo);
    AoSair(m_documento, [this] { mskedtDocumentoExit(); });
    // The document is typed freely; the mask of what was accepted shows it when the field is left.
    AoEntrar(m_documento, [this] {
        if (!m_documento->editMask().isEmpty()) {
            // The text is read while the mask is still on and put back after the mask is gone, so
            // the user edits the bare characters.
            const QString digitos = AllTrim(m_documento->text());
            m_documento->setEditMask(QString());
            m_documento->setText(digitos);
        }
    });
}

// Has to run before CarregaComuns, which replaces this user with the one stored in the row; a new
// row keeps the logged-in one.
void TfrmCadastroDocumentoPadrao::PreparaModo()
{
    m_usuario = Sessao().UsuarioCodigo;
    m_bloqueador->setText(TextoUsuario(m_usuario, Sessao().UsuarioNome));
}

void TfrmCadastroDocumentoPadrao::CarregaComuns()
{
    // The mask goes first, so that one left from the former document does not shape the text of
    // this one.
    m_documento->setEditMask(QString());
    m_documento->setText(Texto(m_col.Documento));
    m_nome->setText(Texto(m_col.Nome));
    m_data->setDate(Campo(m_col.Data).asDate());
    // The user who entered the row, kept by its code; an unknown one leaves the logged-in user.
    const QVariant usuario = Campo(QStringLiteral("COD_USU")).value();
    if (!usuario.isNull()) {
        sql::Channel *aux = Dados->ClienteAuxiliar;
        Abre(aux, QStringLiteral("Select CODIGO, NOME from USUARIOS where CODIGO = :P1"),
             {{QStringLiteral("P1"), usuario}});
        if (!aux->isEmpty()) {
            m_usuario = aux->field(QStringLiteral("CODIGO")).asInteger();
            m_bloqueador->setText(TextoUsuario(m_usuario, aux->field(QStringLiteral("NOME")).asString()));
        }
    }
}

bool TfrmCadastroDocumentoPadrao::ComunsPreenchidos()
{
    if (m_documento->text().isEmpty() || m_nome->text().isEmpty() || DataVazia(m_data->text())) {
        m_documento->setFocus(Qt::OtherFocusReason);
        return false;
    }
    return true;
}

void TfrmCadastroDocumentoPadrao::GravaComuns()
{
    Grava(m_col.Documento, AllTrim(m_documento->text()));
    Grava(m_col.Nome, m_nome->text());
    Grava(m_col.Data, ValorData(m_data->text()));
    Grava(QStringLiteral("COD_USU"), m_usuario);
}

void TfrmCadastroDocumentoPadrao::mskedtDocumentoExit()
{
    // Measured on its digits, so a CPF typed with its punctuation is still a CPF.
    // Letters of an alphanumeric CNPJ count as typed, in upper case.
    const QString digitos = DocumentoDigitado(m_documento->text());
    if (digitos.isEmpty())
        return;   // the confirm refuses an empty document
    // A CPF has 11 digits and a CNPJ 14 characters, so 11 or fewer are checked as a CPF and 12 or
    // more as a CNPJ. A short entry such as 10 digits gets the CPF message.
    if (digitos.size() < 12) {
        // A plain mask without punctuation serves during the check, so a refused document stays
        // visible as typed characters; the punctuated one is set after it passes.
        m_documento->setEditMask(QStringLiteral("99999999999;0;"));
        m_documento->setText(digitos);
        if (!ValidaCPF(digitos)) {
            dlg::ShowMessage(MsgCpfInvalido);
            VoltaFoco(m_documento);
            return;
        }
        m_documento->setEditMask(QStringLiteral("999\\.999\\.999\\-99;0;"));
    } else {
        m_documento->setEditMask(QStringLiteral(">aaaaaaaaaaaa99;0;"));
        m_documento->setText(digitos);
        if (!ValidaCNPJ(AllTrim(m_documento->text()))) {
            dlg::ShowMessage(MsgCnpjInvalido);
            VoltaFoco(m_documento);
            return;
        }
        m_documento->setEditMask(MascaraCnpj);
    }
    // Set again because the mask has just changed. Refused documents have already returned above.
    m_documento->setText(digitos);
}
