#pragma once
// The shared routines every screen calls: texts, check digits, dates, rounding, business days,
// the connection folder prompt, fonts, INI files, masks and generators. They keep no state.
#include "kernel/Mascara.h"

#include <QDate>
#include <QSet>
#include <QString>
#include <QVariant>

#include <stdexcept>

class QWidget;
namespace sql {
class Database;
}

// A text that is not a date (or a number) where one is required; the message names the text.
class EConvertError : public std::runtime_error {
public:
    explicit EConvertError(const QString &text);
    QString text() const { return m_text; }

private:
    QString m_text;
};

// Empties every edit of the form: line, masked, money, date and multi-line edits and the text
// of editable combo boxes (money edits go to 0, date edits to the empty mask).
void LimpaEdits(QWidget *Form);

// The span from the first to the last character in "!".."~" (blanks, control characters and
// anything above "~", accented letters too, are cut at both ends); at most 255 characters.
QString AllTrim(const QString &Texto);

// The second argument when the condition holds, else the third.
template <typename T>
T IIf(bool Condicao, T SeVerdadeiro, T SeFalso)
{
    return Condicao ? SeVerdadeiro : SeFalso;
}
inline QVariant IIf(bool Condicao, const QVariant &SeVerdadeiro, const QVariant &SeFalso)
{
    return Condicao ? SeVerdadeiro : SeFalso;
}

// Check digits of a CPF (11 digits) and a CNPJ (14 characters); the mask must be removed first.
// Characters after the number are ignored; shorter texts are invalid. A CPF is digits only. A
// CNPJ's first twelve characters are digits or upper-case letters (the alphanumeric CNPJ of the
// companies registered since July 2026), each worth its character code minus 48 ('A' is 17),
// and its last two are the numeric check digits.
bool ValidaCPF(const QString &Cpf);
bool ValidaCNPJ(const QString &Cnpj);

// A CPF or CNPJ as typed in a box, as it is stored: its digits and letters, letters in upper
// case, without the mask's punctuation and blanks.
QString DocumentoDigitado(const QString &Texto);

// The display mask of a CNPJ box: letters or digits in the first twelve places (typed letters
// become upper case), digits in the last two; the text holds the fourteen characters.
extern const QString MascaraCnpj;

// Validates a date text and widens a "dd/mm/yy" one in place to "dd/mm/" + the current century
// + "yy". The empty date mask ("  /  /    ") is valid and stays as it is; an invalid date shows
// "Data Inválida" (stop icon) and gives false.
bool ValidaData(QString &Data);

QString Replicate(const QString &Texto, int Quantidade);       // empty when Quantidade <= 0
// "0" x (Tamanho - length of the untrimmed text) + AllTrim(Texto): (" 12", 5) gives "0012".
QString ZeroEsquerda(const QString &Texto, int Tamanho);
// "0" x (Tamanho - length) + the text unchanged: ("7", 2) gives "07", ("123", 2) "123".
QString StrZero(const QString &Texto, int Tamanho);
// The text before the first occurrence of the one-character separator (the whole text when
// there is none or the separator is not exactly one character).
QString CopiaAte(const QString &Texto, const QString &Separador);

// Weekday digit of a date text: "1" Sunday .. "7" Saturday. Throws EConvertError on a non-date.
QString DiaSemana(const QString &Data);

// Cuts one place beyond Casas, then rounds that half to even: Arredonda(2.5, 0) = 2,
// Arredonda(3.5, 0) = 4, Arredonda(0.125, 2) = 0.12, Arredonda(0.155, 2) = 0.15.
double Arredonda(double Valor, int Casas);

// The folder prompt: an editable list of the lines of caminho.txt (current folder), empty at
// first; OK puts the text into Valor, Cancel leaves Valor as it was.
void InputCaminho(const QString &Titulo, const QString &Prompt, QString &Valor);

// The next business day from Data (Data itself when it is one), as a short date text: a day
// whose "dd/mm" is in FERIADOS (every year) is skipped, then Sunday and Saturday. The holidays
// are read through Dados->ClienteApoio. Throws EConvertError on an invalid date.
QString ProximoDiaUtil(const QDate &Data);
// The same over a holiday set of "dd/mm" texts loaded once (FeriadosCadastrados).
QString ProximoDiaUtil(const QDate &Data, const QSet<QString> &Feriados);
QSet<QString> FeriadosCadastrados(sql::Database &Conexao);
// A holiday's "dd/mm" names a day that some year has (29/02 included).
bool ValidaDiaMes(const QString &DiaMes);

// "05 de Março de 2010". Throws EConvertError on an invalid date.
QString DataExtenso(const QDate &Data);
// Month name "Janeiro".."Dezembro"; anything outside 1..12 or not a number gives "".
QString NomeMes(int Mes);
QString NomeMes(double Mes);            // rounded (halves to even)
QString NomeMes(const QString &Mes);    // a whole number as text
QString NomeMes(const QDate &Data);

// A form not in "Segoe UI" gets "Segoe UI" one point larger when that font is installed, else
// "Tahoma" at its size.
void AjustaFonte(QWidget *Form);
void AjustaFonte(QWidget *Form, bool SegoeInstalada);

// One value of a Windows-style INI file ([section], key=value, CR LF, case-insensitive names).
// GravaIni creates the file when missing and keeps every other section, key, comment and blank
// line as it was; it throws std::runtime_error when the file cannot be written.
void GravaIni(const QString &Arquivo, const QString &Secao, const QString &Chave, const QString &Valor);
// The value, or "" when the file, the section or the key is missing.
QString LeIni(const QString &Arquivo, const QString &Secao, const QString &Chave);

// The current value of a generator of the schema (GEN_CLIENTES_ID, GEN_CAIXA_ID) without
// changing it. Any other name, and any database error, throws sql::Error.
int ValorGenerator(const QString &Generator, sql::Database &Conexao);

// "dia vinte e cinco do mês de dezembro do ano de dois mil e treze". A year outside
// 2000..2050 is written in digits. Throws EConvertError on an invalid date.
QString DataPorExtenso(const QDate &Data);

// The first character of Texto that the database's character set (ISO8859_1) cannot hold, as a
// text (a surrogate pair is one character); empty when every character fits.
QString CaractereNaoGravavel(const QString &Texto);

// Text of the message shown by ConfereTextosGravaveis; %1 is the character, %2 the box.
inline const QString MsgCaractereNaoGravavel =
    QStringLiteral("O caractere \"%1\" da caixa \"%2\" não pode ser gravado no banco de dados. Tecle <ENTER>.");

// The name a user knows a box by: the text of its label (the label whose buddy it is, else the
// label just left of it or above it), without the accelerator mark and the closing colon; the
// accessible name or the object name when no label stands by it.
QString NomeDaCaixa(const QWidget *Caixa);

// Looks through the boxes (line edits and editable combo boxes, in the order given) before a
// save: at the first one holding a character the database cannot hold, shows
// MsgCaractereNaoGravavel in a plain message window, brings the box's tab page to the front,
// puts the focus in the box and returns false. True when every text can be stored.
bool ConfereTextosGravaveis(const QList<QWidget *> &Caixas);
