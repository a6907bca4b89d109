/*
 * Gathers free functions for forms, text, documents, dates, holidays, INI files and the form font.
 * The helpers in the first unnamed namespace carry the common work: checkDigit serves both
 * document checks, while decodeText, splitLines, findSection and entryKey form the path shared by
 * GravaIni and LeIni. Bad input is answered in two ways: the validators return false, whereas the
 * functions that must turn a date into text throw EConvertError. The last three functions find a
 * character that does not fit in one byte and lead the user to the box holding it.
 */
#include "core/untBiblioteca.h"

#include "kernel/Clock.h"
#include "kernel/Locale.h"
#include "kernel/Paths.h"
#include "kernel/Rounding.h"
#include "core/untDados.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/sql/Sql.h"
#include "platform/widgets/TDateEdit.h"
#include "platform/widgets/TMaskEdit.h"
#include "platform/widgets/TMoneyEdit.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QLabel>
#include <climits>
#include <QFile>
#include <QFontDatabase>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QSaveFile>
#include <QTabWidget>
#include <QStringDecoder>
#include <QTextEdit>
#include <QWidget>

#include <cmath>

// what() carries the text as UTF-8; m_text keeps the QString, so no conversion back is needed to
// show it.
EConvertError::EConvertError(const QString &text)
    : std::runtime_error(text.toStdString()), m_text(text)
{
}

namespace {

EConvertError notADate(const QString &text)
{
    return EConvertError(QStringLiteral("'%1' não é uma data válida").arg(text));
}

// Indexed from zero: NomeMes subtracts 1, so month 3 gives "Março".
const QStringList kMeses = {
    QStringLiteral("Janeiro"), QStringLiteral("Fevereiro"), QStringLiteral("Março"),
    QStringLiteral("Abril"),   QStringLiteral("Maio"),      QStringLiteral("Junho"),
    QStringLiteral("Julho"),   QStringLiteral("Agosto"),    QStringLiteral("Setembro"),
    QStringLiteral("Outubro"), QStringLiteral("Novembro"),  QStringLiteral("Dezembro")};

// A blank is outside this range, and so is an accented letter; AllTrim therefore removes both from
// the ends of a text.
bool printable(QChar c) { return c.unicode() >= 33 && c.unicode() <= 126; }

// Accepts ASCII digits only, since checkDigit subtracts the code of '0'. An empty string passes,
// so the validators check the length first.
bool digitsOnly(const QString &s)
{
    for (QChar c : s)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

// Modulo 11 over a weighted sum; digits must have at least as many characters as there are
// weights. For 111444777 with weights 10 down to 2 the sum is 162, the remainder 8 and the digit
// 3. Remainders 0 and 1 would give 11 and 10, which become 0.
int checkDigit(const QString &digits, const QList<int> &weights)
{
    int s = 0;
    for (int i = 0; i < weights.size(); ++i)
        s += (digits[i].unicode() - '0') * weights[i];
    const int c = 11 - (s % 11);
    return c >= 10 ? 0 : c;
}

// A text file as written by either program: UTF-8 when it decodes as such, else ISO8859_1.
QString decodeText(const QByteArray &bytes, bool *utf8 = nullptr)
{
    QStringDecoder dec(QStringDecoder::Utf8);
    QString s = dec(bytes);
    // Read after the conversion, which is what sets the error state. Plain ASCII counts as UTF-8,
    // and the ISO8859_1 fallback cannot fail because every byte has a character there.
    const bool ok = !dec.hasError();
    if (utf8)
        *utf8 = ok;
    return ok ? s : QString::fromLatin1(bytes);
}

QStringList splitLines(const QString &text)
{
    QStringList lines = text.split(QLatin1Char('\n'));
    for (QString &l : lines)
        if (l.endsWith(QLatin1Char('\r')))
            l.chop(1);
    // A final line break leaves one empty piece, which is dropped: "a\r\nb\r\n" gives "a" and "b".
    // Blank lines in the middle stay, and an empty text gives an empty list.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

// INI file lines: "[Section]" headers, "key=value" entries, comments and blanks kept verbatim.
bool isSectionHeader(const QString &line, QString *name = nullptr)
{
    const QString t = line.trimmed();
    if (!t.startsWith(QLatin1Char('[')))
        return false;
    // Text after the bracket is ignored, so "[ Banco ] x" is the section "Banco"; without a
    // closing bracket the line is no header.
    const int close = t.indexOf(QLatin1Char(']'));
    if (close < 0)
        return false;
    if (name)
        *name = t.mid(1, close - 1).trimmed();
    return true;
}

bool entryKey(const QString &line, QString *key, QString *value = nullptr)
{
    const QString t = line.trimmed();
    if (t.isEmpty() || t.startsWith(QLatin1Char(';')))
        return false;
    const int eq = t.indexOf(QLatin1Char('='));
    // Refuses a line with no "=" or with nothing before it. Only the first "=" separates, so
    // "a=b=c" has the key "a" and the value "b=c".
    if (eq <= 0)
        return false;
    *key = t.left(eq).trimmed();
    if (value)
        *value = t.mid(eq + 1).trimmed();
    return true;
}

// [begin, end) of the first section of that name (begin: the header line); false when absent.
bool findSection(const QStringList &lines, const QString &section, int *begin, int *end)
{
    for (int i = 0; i < lines.size(); ++i) {
        QString name;
        if (isSectionHeader(lines[i], &name) && name.compare(section.trimmed(), Qt::CaseInsensitive) == 0) {
            int j = i + 1;
            // The section runs to the next header or to the end of the file, so end may equal
            // lines.size() and is not always a valid index.
            while (j < lines.size() && !isSectionHeader(lines[j]))
                ++j;
            *begin = i;
            *end = j;
            return true;
        }
    }
    return false;
}

// Numbers below 20 and round tens are single words; the others are joined, so 47 gives "quarenta e
// sete". The tens table stops at fifty, and 0 would give an empty text.
QString yearWords(int n) // 1..50
{
    static const char *const units[] = {"", "um", "dois", "tres", "quatro", "cinco", "seis", "sete", "oito", "nove"};
    static const char *const teens[] = {"dez", "onze", "doze", "treze", "quatorze", "quinze",
                                        "dezesseis", "dezessete", "dezoito", "dezenove"};
    static const char *const tens[] = {"", "", "vinte", "trinta", "quarenta", "cinquenta"};
    if (n < 10)
        return QLatin1String(units[n]);
    if (n < 20)
        return QLatin1String(teens[n - 10]);
    QString w = QLatin1String(tens[n / 10]);
    if (n % 10)
        w += QStringLiteral(" e ") + QLatin1String(units[n % 10]);
    return w;
}

} // namespace

void LimpaEdits(QWidget *Form)
{
    if (!Form)
        return;
    const auto insideOther = [Form](QWidget *w) {
        // Line edits that are parts of other controls (spin boxes, grid cell editors) stay.
        for (QWidget *p = w->parentWidget(); p && p != Form; p = p->parentWidget())
            if (qobject_cast<QAbstractSpinBox *>(p) || qobject_cast<QAbstractItemView *>(p))
                return true;
        return false;
    };
    // findChildren goes down through all levels, so it also returns the inner parts of compound
    // controls, which insideOther filters out.
    for (QWidget *w : Form->findChildren<QWidget *>()) {
        if (insideOther(w))
            continue;
        // The specific edits are tried before QLineEdit, so one that derives from it is still
        // emptied by its own method.
        if (auto *m = qobject_cast<TMoneyEdit *>(w)) {
            m->clear();
        } else if (auto *d = qobject_cast<TDateEdit *>(w)) {
            d->clear();
        } else if (auto *k = qobject_cast<TMaskEdit *>(w)) {
            k->setText(QString());
        } else if (auto *c = qobject_cast<QComboBox *>(w)) {
            // A combo that is not editable keeps its selection.
            if (c->isEditable())
                c->setEditText(QString());
        } else if (auto *e = qobject_cast<QLineEdit *>(w)) {
            // The line edit of an editable combo is emptied through the combo, not here.
            if (!qobject_cast<QComboBox *>(e->parentWidget()))
                e->clear();
        } else if (auto *p = qobject_cast<QPlainTextEdit *>(w)) {
            p->clear();
        } else if (auto *t = qobject_cast<QTextEdit *>(w)) {
            t->clear();
        }
    }
}

QString AllTrim(const QString &Texto)
{
    int first = 0;
    while (first < Texto.size() && !printable(Texto[first]))
        ++first;
    int last = Texto.size() - 1;
    while (last >= first && !printable(Texto[last]))
        --last;
    if (last < first)
        return QString();
    // Blanks inside the text are kept, but the result is cut to 255 characters.
    return Texto.mid(first, qMin(last - first + 1, 255));
}

// Only the first 11 characters count, and they must be bare digits: a number with its punctuation
// fails, so DocumentoDigitado or the like has to come first.
bool ValidaCPF(const QString &Cpf)
{
    if (Cpf.size() < 11)
        return false;
    const QString d = Cpf.left(11);
    if (!digitsOnly(d))
        return false;
    const int c1 = checkDigit(d, {10, 9, 8, 7, 6, 5, 4, 3, 2});
    const QString withC1 = d.left(9) + QChar(u'0' + c1);
    // The second digit covers the nine digits plus the first computed one. Continuing with
    // 111444777 and 3, the sum is 204, the remainder 6 and the digit 5, so 11144477735 passes.
    const int c2 = checkDigit(withC1, {11, 10, 9, 8, 7, 6, 5, 4, 3, 2});
    return d[9].unicode() - '0' == c1 && d[10].unicode() - '0' == c2;
}

bool ValidaCNPJ(const QString &Cnpj)
{
    if (Cnpj.size() < 14)
        return false;
    const QString d = Cnpj.left(14);
    // The first twelve places take digits or capital letters, and lower case fails; the two check
    // digits must be numeric.
    for (int i = 0; i < 12; ++i) {
        const QChar c = d[i];
        if (!((c >= QLatin1Char('0') && c <= QLatin1Char('9')) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))))
            return false;
    }
    if (!digitsOnly(d.mid(12)))
        return false;
    // checkDigit takes each character's code minus '0': a digit its value, 'A' 17 ... 'Z' 42.
    const int c1 = checkDigit(d, {5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2});
    const QString withC1 = d.left(12) + QChar(u'0' + c1);
    // For 112223330001 the first sum is 102, giving 8, and the second, with that 8 appended, is
    // 120, giving 1; 11222333000181 passes.
    const int c2 = checkDigit(withC1, {6, 5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2});
    return d[12].unicode() - '0' == c1 && d[13].unicode() - '0' == c2;
}

// Reduces typed text to the form the validators expect: "12.abc.345/01de-35" becomes
// "12ABC34501DE35". The length is not checked.
QString DocumentoDigitado(const QString &Texto)
{
    QString r;
    r.reserve(Texto.size());
    for (QChar c : Texto) {
        const QChar u = c.toUpper();
        if ((u >= QLatin1Char('0') && u <= QLatin1Char('9')) || (u >= QLatin1Char('A') && u <= QLatin1Char('Z')))
            r += u;
    }
    return r;
}

// Twelve "a" places and two "9" places, the same split that ValidaCNPJ makes between the body and
// its check digits.
const QString MascaraCnpj = QStringLiteral(">aa\\.aaa\\.aaa\\/aaaa\\-99;0;");

// Data is both input and output: a two-digit year is widened in place, while other accepted texts
// are left as typed.
bool ValidaData(QString &Data)
{
    const QDate d = Locale::StrToDate(Data);
    if (d.isValid()) {
        // Only a real "dd/mm/yy" is widened ("1/2/2005" is also eight characters long).
        static const QRegularExpression shortYear(QStringLiteral("^\\d\\d/\\d\\d/\\d\\d$"));
        const QString t = AllTrim(Data);
        if (shortYear.match(t).hasMatch()) {
            // The century is that of today's date, so while the year starts with 20, "05/03/99"
            // becomes "05/03/2099".
            const QString century = QString::number(Clock::today().year()).left(2);
            Data = t.left(6) + century + t.mid(6, 2);
        }
        return true;
    }
    // A date mask with nothing typed in it counts as valid, so an optional date can be left blank.
    if (Data.trimmed() == QStringLiteral("/  /"))
        return true;
    dlg::MessageBox(QStringLiteral("Data Inválida"), dlg::Icon::Stop);
    return false;
}

QString Replicate(const QString &Texto, int Quantidade)
{
    // A negative count gives an empty text, which lets the padding functions pass a plain
    // difference of lengths.
    return Quantidade > 0 ? Texto.repeated(Quantidade) : QString();
}

QString ZeroEsquerda(const QString &Texto, int Tamanho)
{
    return Replicate(QStringLiteral("0"), Tamanho - int(Texto.size())) + AllTrim(Texto);
}

// Pads but never cuts: "7" with size 3 gives "007", and "12345" with size 3 stays whole.
QString StrZero(const QString &Texto, int Tamanho)
{
    return Replicate(QStringLiteral("0"), Tamanho - int(Texto.size())) + Texto;
}

QString CopiaAte(const QString &Texto, const QString &Separador)
{
    // Only a single-character separator is searched for; with an empty or longer one the text
    // comes back whole.
    if (Separador.size() != 1)
        return Texto;
    const int i = Texto.indexOf(Separador.at(0));
    return i < 0 ? Texto : Texto.left(i);
}

QString DiaSemana(const QString &Data)
{
    const QDate d = Locale::StrToDate(Data);
    if (!d.isValid())
        throw notADate(Data);
    // Qt counts Monday as 1 and Sunday as 7; the remainder turns this into Sunday 1, Monday 2 and
    // Saturday 7.
    return QString::number(d.dayOfWeek() % 7 + 1);
}

double Arredonda(double Valor, int Casas)
{
    return static_cast<double>(ArredondaL(Valor, Casas));
}

void InputCaminho(const QString &Titulo, const QString &Prompt, QString &Valor)
{
    QStringList items;
    QFile f(Paths::currentFile(QStringLiteral("caminho.txt")));
    if (f.open(QIODevice::ReadOnly))
        items = splitLines(decodeText(f.readAll()));
    QString v;
    // Valor changes only when the user confirms. A missing caminho.txt just leaves the list of
    // suggestions empty.
    if (dlg::current().inputFolder(Titulo, Prompt, v, items))
        Valor = v;
}

bool ValidaDiaMes(const QString &DiaMes)
{
    // One or two digits on each side, with blanks allowed around them. "29/02" is accepted and
    // "31/04" is not.
    static const QRegularExpression forma(QStringLiteral("^\\s*(\\d{1,2})\\s*/\\s*(\\d{1,2})\\s*$"));
    const QRegularExpressionMatch m = forma.match(DiaMes);
    // 2000 is a leap year: every day and month that any year has.
    return m.hasMatch() && QDate(2000, m.captured(2).toInt(), m.captured(1).toInt()).isValid();
}

namespace {
// Steps over holidays and weekends; `isHoliday` is asked once per day looked at.
template <typename IsHoliday>
QString nextBusinessDay(QDate d, IsHoliday isHoliday)
{
    if (!d.isValid())
        throw notADate(QString());
    // A holiday table naming every day of the year would never end; ten years is the limit.
    for (int steps = 0; steps < 3660; ++steps) {
        // Holidays are matched by day and month, without the year. Each move returns to this test,
        // so a holiday on Friday goes to Saturday, then to Monday, and Monday is itself looked up
        // before being returned.
        if (isHoliday(d.toString(QStringLiteral("dd/MM")))) {
            d = d.addDays(1);
        } else if (d.dayOfWeek() == Qt::Sunday) {
            d = d.addDays(1);
        } else if (d.dayOfWeek() == Qt::Saturday) {
            d = d.addDays(2);
        } else {
            return Locale::DateToStr(d);
        }
    }
    throw EConvertError(QStringLiteral("Nenhum dia útil encontrado a partir de %1").arg(Locale::DateToStr(d)));
}
} // namespace

QString ProximoDiaUtil(const QDate &Data)
{
    // Runs one query for each day looked at and takes over Dados->ClienteApoio, so a caller must
    // not be in the middle of reading another result from it.
    return nextBusinessDay(Data, [](const QString &diaMes) {
        Abre(Dados->ClienteApoio, QStringLiteral("Select DATA from FERIADOS where DATA = :P1"),
             {{QStringLiteral("P1"), diaMes}});
        return !Dados->ClienteApoio->isEmpty();
    });
}

QString ProximoDiaUtil(const QDate &Data, const QSet<QString> &Feriados)
{
    // The set must hold "dd/MM" texts, as FeriadosCadastrados reads them; loading it once spares a
    // query per day when many dates are worked out.
    return nextBusinessDay(Data, [&Feriados](const QString &diaMes) { return Feriados.contains(diaMes); });
}

QSet<QString> FeriadosCadastrados(sql::Database &Conexao)
{
    QSet<QString> set;
    sql::Statement st(Conexao, QStringLiteral("Select DATA from FERIADOS"));
    st.execute();
    // Blanks around a stored value are removed, since the set is searched for an exact "dd/MM"
    // text.
    while (st.fetch())
        set.insert(st.value(0).toString().trimmed());
    return set;
}

QString DataExtenso(const QDate &Data)
{
    if (!Data.isValid())
        throw notADate(QString());
    // The day has two digits and the month a capital: 5 March 2024 gives "05 de Março de 2024".
    return QStringLiteral("%1 de %2 de %3")
        .arg(Data.day(), 2, 10, QLatin1Char('0'))
        .arg(NomeMes(Data.month()))
        .arg(Data.year());
}

QString NomeMes(int Mes)
{
    return (Mes >= 1 && Mes <= 12) ? kMeses[Mes - 1] : QString();
}

QString NomeMes(double Mes)
{
    // Converting NaN, infinity or a value beyond int's range to int is undefined, so these leave
    // before the cast. In the default rounding mode halves go to the even number: 2.5 gives month
    // 2.
    if (!std::isfinite(Mes) || std::fabs(Mes) > 1e6)
        return QString();
    return NomeMes(int(std::nearbyint(Mes)));
}

QString NomeMes(const QString &Mes)
{
    bool ok = false;
    const int m = Mes.trimmed().toInt(&ok);
    // "03" and " 3 " both give "Março"; text that is not a whole number gives an empty name.
    return ok ? NomeMes(m) : QString();
}

QString NomeMes(const QDate &Data) { return Data.isValid() ? NomeMes(Data.month()) : QString(); }

void AjustaFonte(QWidget *Form)
{
    AjustaFonte(Form, QFontDatabase::families().contains(QStringLiteral("Segoe UI"), Qt::CaseInsensitive));
}

void AjustaFonte(QWidget *Form, bool SegoeInstalada)
{
    if (!Form)
        return;
    QFont f = Form->font();
    // A form already in this font is left alone, so a second call does not enlarge it again.
    if (f.family().compare(QStringLiteral("Segoe UI"), Qt::CaseInsensitive) == 0)
        return;
    if (SegoeInstalada) {
        f.setFamily(QStringLiteral("Segoe UI"));
        // A QFont has its size in points or in pixels, and the unused one reads as -1; the one in
        // use grows by 1, so 8 points become 9. The Tahoma branch keeps the size.
        if (f.pointSizeF() > 0)
            f.setPointSizeF(f.pointSizeF() + 1);
        else if (f.pixelSize() > 0)
            f.setPixelSize(f.pixelSize() + 1);
    } else {
        f.setFamily(QStringLiteral("Tahoma"));
    }
    Form->setFont(f);
}

// Changes one key and writes the whole file again, keeping the other lines' content and the
// encoding where possible. A missing file is created, and a missing section or key is added.
void GravaIni(const QString &Arquivo, const QString &Secao, const QString &Chave, const QString &Valor)
{
    QStringList lines;
    bool utf8 = true;
    bool bom = false;
    {
        QFile in(Arquivo);
        if (in.exists()) {
            // An existing file that cannot be read stops the write; going on with no lines would
            // replace its contents with this single key.
            if (!in.open(QIODevice::ReadOnly))
                throw std::runtime_error(QStringLiteral("Não foi possível ler o arquivo %1").arg(Arquivo).toStdString());
            QByteArray bytes = in.readAll();
            // The mark is remembered so that the file is written back with it.
            bom = bytes.startsWith("\xEF\xBB\xBF");
            if (bom)
                bytes.remove(0, 3);
            lines = splitLines(decodeText(bytes, &utf8));
        }
    }
    // A line break in the value would start another key or section.
    QString value = Valor;
    value.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    const QString key = Chave.trimmed();

    int begin = 0, end = 0;
    if (findSection(lines, Secao, &begin, &end)) {
        int lastContent = begin;
        bool done = false;
        for (int i = begin + 1; i < end; ++i) {
            QString k;
            if (entryKey(lines[i], &k) && k.compare(key, Qt::CaseInsensitive) == 0) {
                // The key keeps the spelling found in the file, since the match ignores case.
                lines[i] = k + QLatin1Char('=') + value;
                done = true;
                break;
            }
            if (!lines[i].trimmed().isEmpty())
                lastContent = i;
        }
        // A new key goes after the section's last line with content, ahead of the blanks before
        // the next header: header at 0, key at 1 and blank at 2 put it at 2. In an empty section
        // it follows the header.
        if (!done)
            lines.insert(lastContent + 1, key + QLatin1Char('=') + value);
    } else {
        lines << QLatin1Char('[') + Secao.trimmed() + QLatin1Char(']') << key + QLatin1Char('=') + value;
    }

    // Lines go out with CRLF endings, whichever they came with.
    QString text = lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
    QByteArray out;
    if (!utf8) {
        // A file read as ISO8859_1 goes back the same way unless some character lies above 0xFF;
        // the whole file then becomes UTF-8, which decodeText recognises on the next reading.
        bool latin1 = true;
        for (QChar c : text)
            if (c.unicode() > 0xFF) {
                latin1 = false;
                break;
            }
        out = latin1 ? text.toLatin1() : text.toUtf8();
    } else {
        out = (bom ? QByteArray("\xEF\xBB\xBF") : QByteArray()) + text.toUtf8();
    }
    // QSaveFile writes to a temporary file and replaces the target only at commit, so a failed
    // write leaves the old file intact.
    QSaveFile f(Arquivo);
    if (!f.open(QIODevice::WriteOnly) || f.write(out) != out.size() || !f.commit())
        throw std::runtime_error(QStringLiteral("Não foi possível gravar o arquivo %1").arg(Arquivo).toStdString());
}

// A missing file, section or key gives the same empty text as an empty value, so the caller cannot
// tell them apart.
QString LeIni(const QString &Arquivo, const QString &Secao, const QString &Chave)
{
    QFile f(Arquivo);
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    QByteArray bytes = f.readAll();
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    const QStringList lines = splitLines(decodeText(bytes));
    int begin = 0, end = 0;
    if (!findSection(lines, Secao, &begin, &end))
        return QString();
    for (int i = begin + 1; i < end; ++i) {
        QString k, v;
        if (entryKey(lines[i], &k, &v) && k.compare(Chave.trimmed(), Qt::CaseInsensitive) == 0) {
            // One matching pair of quotes is removed; the length test keeps a lone quote from
            // being taken as both ends.
            if (v.size() >= 2 && (v.front() == QLatin1Char('"') || v.front() == QLatin1Char('\''))
                && v.back() == v.front())
                v = v.mid(1, v.size() - 2);
            return v;
        }
    }
    return QString();
}

int ValorGenerator(const QString &Generator, sql::Database &Conexao)
{
    // The name goes into the statement's text, so only the schema's own generators are taken.
    static const QStringList known = {
        QStringLiteral("GEN_CLIENTES_ID"),     QStringLiteral("GEN_CAIXA_ID"),
        QStringLiteral("GEN_USUARIOS_ID"),     QStringLiteral("GEN_ITEM_BORDERO_ID"),
        QStringLiteral("GEN_ITEM_CALCBORDERO_ID"), QStringLiteral("GEN_CH_DEVOLVIDO_ID")};
    const QString name = Generator.trimmed().toUpper();
    if (!known.contains(name))
        throw sql::Error(QStringLiteral("Generator desconhecido: %1").arg(Generator));
    // An increment of 0 reads the generator without advancing it. The value is not reserved:
    // another connection may move it right after.
    sql::Statement st(Conexao, QStringLiteral("Select Cast(Gen_Id(%1,0) as Integer) as Codigo From Rdb$Database").arg(name));
    st.execute();
    if (!st.fetch())
        throw sql::Error(QStringLiteral("Generator sem valor: %1").arg(name));
    // The database folds the unquoted alias Codigo to capitals, hence this spelling.
    const int v = st.value(QStringLiteral("CODIGO")).toInt();
    st.close();
    return v;
}

// Spells out day, month and year: 5 March 2024 gives "dia cinco do mês de março do ano de dois mil
// e vinte e quatro".
QString DataPorExtenso(const QDate &Data)
{
    // Read through QLatin1String, so the words here must stay ASCII; the months need "ç" and are
    // therefore QStringLiteral.
    static const char *const dias[] = {
        "primeiro", "dois", "treis", "quatro", "cinco", "seis", "sete", "oito", "nove", "dez",
        "onze", "doze", "treze", "quatorze", "quinze", "dezesseis", "dezessete", "dezoito", "dezenove",
        "vinte", "vinte e um", "vinte e dois", "vinte e tres", "vinte e quatro", "vinte e cinco",
        "vinte e seis", "vinte e sete", "vinte e oito", "vinte e nove", "trinta", "trinta e um"};
    static const QStringList meses = {
        QStringLiteral("janeiro"), QStringLiteral("fevereiro"), QStringLiteral("março"),
        QStringLiteral("abril"),   QStringLiteral("maio"),      QStringLiteral("junho"),
        QStringLiteral("julho"),   QStringLiteral("agosto"),    QStringLiteral("setembro"),
        QStringLiteral("outubro"), QStringLiteral("novembro"),  QStringLiteral("dezembro")};
    if (!Data.isValid())
        throw notADate(QString());
    const int y = Data.year();
    QString ano;
    // Kept apart because yearWords(0) is empty and would leave the phrase hanging after "e".
    if (y == 2000) {
        ano = QStringLiteral("dois mil");
    } else if (y > 2000 && y <= 2050) {
        ano = QStringLiteral("dois mil e ") + yearWords(y - 2000);
        // The printed phrases of these four years end with a blank.
        if (y == 2027 || y == 2037 || y == 2041 || y == 2047)
            ano += QLatin1Char(' ');
    } else {
        ano = QString::number(y); // no phrase for the year: its digits
    }
    return QStringLiteral("dia ") + QLatin1String(dias[Data.day() - 1]) + QStringLiteral(" do mês de ")
           + meses[Data.month() - 1] + QStringLiteral(" do ano de ") + ano;
}

// Returns the first character above 0xFF, or an empty text when everything fits: "Ação €" gives
// "€".
QString CaractereNaoGravavel(const QString &Texto)
{
    for (qsizetype i = 0; i < Texto.size(); ++i) {
        const QChar c = Texto.at(i);
        if (c.unicode() <= 0xFF)
            continue;
        // A character stored as a surrogate pair is returned with both halves, as one alone could
        // not be displayed.
        if (c.isHighSurrogate() && i + 1 < Texto.size() && Texto.at(i + 1).isLowSurrogate())
            return Texto.mid(i, 2);
        return QString(c);
    }
    return QString();
}

// Looks for the name a user would know the box by: its buddy label, then a nearby label, then the
// accessible name, and the object name as the last resort.
QString NomeDaCaixa(const QWidget *Caixa)
{
    if (!Caixa)
        return QString();
    // Removes the shortcut mark and the closing punctuation, so "&Nome:" becomes "Nome".
    auto limpa = [](QString t) {
        t.remove(QLatin1Char('&'));
        t = t.simplified();
        while (t.endsWith(QLatin1Char(':')) || t.endsWith(QLatin1Char('.')))
            t = t.left(t.size() - 1).trimmed();
        return t;
    };
    // A box inside a compound one (the line edit of a combo) takes its owner's label.
    const QWidget *caixa = Caixa;
    if (auto *combo = qobject_cast<const QComboBox *>(Caixa->parentWidget()))
        caixa = combo;
    const QWidget *janela = caixa->window();
    const QList<QLabel *> rotulos = janela->findChildren<QLabel *>();
    for (QLabel *l : rotulos)
        if (l->buddy() == caixa && !limpa(l->text()).isEmpty())
            return limpa(l->text());
    // Failing a buddy: the nearest label on the same line to its left, or just above it.
    const QRect r(caixa->mapTo(janela, QPoint(0, 0)), caixa->size());
    QLabel *melhor = nullptr;
    int distancia = INT_MAX;
    for (QLabel *l : rotulos) {
        // A label with a buddy was already examined above and belongs to another box.
        if (limpa(l->text()).isEmpty() || l->buddy())
            continue;
        const QRect q(l->mapTo(janela, QPoint(0, 0)), l->size());
        // Positions are in window coordinates, so labels and boxes with different parents compare
        // directly. A label neither to the left nor above keeps INT_MAX and cannot win; one ending
        // at 90 beside a box starting at 100 scores 10. Edges may overlap by two pixels.
        int d = INT_MAX;
        if (q.right() <= r.left() + 2 && q.bottom() > r.top() && q.top() < r.bottom())
            d = r.left() - q.right();
        else if (q.bottom() <= r.top() + 2 && q.left() < r.right() && q.right() > r.left() && r.top() - q.bottom() < 30)
            d = r.top() - q.bottom();
        if (d < distancia) {
            distancia = d;
            melhor = l;
        }
    }
    if (melhor && distancia < 200)
        return limpa(melhor->text());
    if (!caixa->accessibleName().isEmpty())
        return caixa->accessibleName();
    return caixa->objectName();
}

// Stops at the first combo or line edit with such a character, tells the user, moves the focus
// there and returns false; other kinds of widget are skipped. True means that none was found.
bool ConfereTextosGravaveis(const QList<QWidget *> &Caixas)
{
    for (QWidget *w : Caixas) {
        QString texto;
        if (auto *c = qobject_cast<QComboBox *>(w))
            texto = c->currentText();
        else if (auto *e = qobject_cast<QLineEdit *>(w))
            texto = e->text();
        else
            continue;
        const QString caractere = CaractereNaoGravavel(texto);
        if (caractere.isEmpty())
            continue;
        // The two-argument arg() fills both places in one pass, so a "%" in the character or the
        // name is not taken for a place marker.
        dlg::ShowMessage(MsgCaractereNaoGravavel.arg(caractere, NomeDaCaixa(w)));
        // A box on a page behind another is brought to the front first, so the focus can reach it.
        for (QTabWidget *abas : w->window()->findChildren<QTabWidget *>()) {
            // All the window's tab widgets are visited, so with nested tabs each level turns to
            // the page that contains the box.
            for (int i = 0; i < abas->count(); ++i)
                if (abas->widget(i)->isAncestorOf(w))
                    abas->setCurrentIndex(i);
        }
        w->setFocus(Qt::OtherFocusReason);
        return false;
    }
    return true;
}
