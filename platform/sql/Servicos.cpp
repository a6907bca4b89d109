/*
 * Runs backup and restore through the Firebird services manager and hands the output back a line
 * at a time. A session goes conecta, then iniciaBackup or iniciaRestore, then proximaLinha until
 * it returns false. The two start methods pack their request into a byte string of tags and
 * values, which inicia sends. Impl carries the handle, the running state and the text still to be
 * split, so a line may span several answers from the server.
 */
#include "platform/sql/Servicos.h"

#include "platform/sql/SqlInternal.h"

#include <QRegularExpression>

#include <ibase.h>

namespace sql {

using detail::check;

struct Servico::Impl {
    isc_svc_handle handle = 0;
    // Set once inicia has started a task; cleared when the output is used up, on failure and on
    // disconnect.
    bool rodando = false;
    QByteArray pendente;   // output received but not yet split into lines
    bool fim = false;      // the service said its output has ended
};

Servico::Servico() : d(std::make_unique<Impl>()) {}

Servico::~Servico() { desconecta(); }

// "host:path" and "host/port:path" name a server; "/path", "C:\path" and "path" are local.
static const QRegularExpression &remotoRx()
{
    // The host needs at least two characters, which keeps the drive letter in C:\db.fdb from being
    // taken for a server. host/3051:/data/x.fdb gives host/3051 and /data/x.fdb.
    static const QRegularExpression rx(QStringLiteral("^([^:/\\\\]{2,}(?:/\\d+)?):(.+)$"));
    return rx;
}

QString Servico::servidorDe(const QString &database)
{
    const auto m = remotoRx().match(database.trimmed());
    return m.hasMatch() ? m.captured(1) : QString();
}

QString Servico::arquivoDe(const QString &database)
{
    const auto m = remotoRx().match(database.trimmed());
    return m.hasMatch() ? m.captured(2) : database.trimmed();
}

// Attach parameters carry a one-byte length, the file names of a task a two-byte one, so the
// caller must pick the form that goes with the tag. The long form is low byte first: 300 is
// written as 2C 01.
static void addString(std::string &spb, char tag, const QByteArray &v, bool longLength)
{
    spb += tag;
    if (longLength) {
        const unsigned n = unsigned(v.size());
        spb += char(n & 0xFF);
        spb += char((n >> 8) & 0xFF);
    } else {
        spb += char(v.size());
    }
    spb.append(v.constData(), size_t(v.size()));
}

static void addInt(std::string &spb, char tag, quint32 v)
{
    spb += tag;
    for (int i = 0; i < 4; ++i)
        spb += char((v >> (8 * i)) & 0xFF);
}

void Servico::conecta(const QString &servidor, const QString &usuario, const QString &senha)
{
    desconecta();
    std::string spb;
    spb += char(isc_spb_version);
    spb += char(isc_spb_current_version);
    addString(spb, char(isc_spb_user_name), usuario.toUtf8(), false);
    addString(spb, char(isc_spb_password), senha.toUtf8(), false);
    const QByteArray nome = servidor.trimmed().isEmpty()
        ? QByteArray("service_mgr")
        : servidor.trimmed().toUtf8() + ":service_mgr";
    ISC_STATUS_ARRAY st;
    isc_svc_handle h = 0;
    isc_service_attach(st, 0, nome.constData(), &h, static_cast<unsigned short>(spb.size()), spb.data());
    check(st);
    // Stored only after check has passed the status, so a failed attach leaves the object
    // disconnected.
    d->handle = h;
}

void Servico::desconecta()
{
    if (!d->handle)
        return;
    ISC_STATUS_ARRAY st;
    isc_service_detach(st, &d->handle);
    d->handle = 0;
    d->rodando = false;
    d->pendente.clear();
    d->fim = false;
}

bool Servico::conectado() const { return d->handle != 0; }

void Servico::inicia(const std::string &spb)
{
    if (!d->handle)
        throw Error(QStringLiteral("O serviço do banco de dados não está conectado."));
    ISC_STATUS_ARRAY st;
    isc_service_start(st, &d->handle, nullptr, static_cast<unsigned short>(spb.size()), spb.data());
    check(st);
    // Text left from an earlier task is dropped here, so its lines cannot mix with the new task's
    // output.
    d->rodando = true;
    d->fim = false;
    d->pendente.clear();
}

void Servico::iniciaBackup(const QString &banco, const QString &arquivoBackup, int opcoes, bool verbose)
{
    std::string spb;
    spb += char(isc_action_svc_backup);
    addString(spb, char(isc_spb_dbname), banco.toUtf8(), true);
    addString(spb, char(isc_spb_bkp_file), arquivoBackup.toUtf8(), true);
    if (verbose)
        spb += char(isc_spb_verbose);
    addInt(spb, char(isc_spb_options), quint32(opcoes));
    inicia(spb);
}

void Servico::iniciaRestore(const QString &arquivoBackup, const QString &banco, int opcoes, bool verbose)
{
    std::string spb;
    spb += char(isc_action_svc_restore);
    addString(spb, char(isc_spb_bkp_file), arquivoBackup.toUtf8(), true);
    addString(spb, char(isc_spb_dbname), banco.toUtf8(), true);
    if (verbose)
        spb += char(isc_spb_verbose);
    addInt(spb, char(isc_spb_options), quint32(opcoes));
    inicia(spb);
}

// Serves a complete line from the buffer first, then the unfinished rest once the output has
// ended, and asks the server only when neither is there. A blank line comes back as true with an
// empty string, so only the return value tells the end.
bool Servico::proximaLinha(QString &linha)
{
    for (;;) {
        const int nl = d->pendente.indexOf('\n');
        if (nl >= 0) {
            // Decoding waits until the line is whole, since an answer may stop in the middle of a
            // UTF-8 character.
            linha = QString::fromUtf8(d->pendente.left(nl)).trimmed();
            d->pendente.remove(0, nl + 1);
            return true;
        }
        if (d->fim) {
            if (!d->pendente.isEmpty()) {
                linha = QString::fromUtf8(d->pendente).trimmed();
                d->pendente.clear();
                return true;
            }
            d->rodando = false;
            return false;
        }
        if (!d->handle || !d->rodando)
            return false;
        // As much output as the buffer holds; an empty answer that is not "not ready yet"
        // means the service has ended. A failure of the service comes back in the status.
        char pedido[] = {char(isc_info_svc_to_eof)};
        char resposta[32768];
        ISC_STATUS_ARRAY st;
        isc_service_query(st, &d->handle, nullptr, 0, nullptr, sizeof pedido, pedido, sizeof resposta, resposta);
        // The state is closed before the throw: a further call finds fim set and nothing pending,
        // and returns false.
        if (st[0] == 1 && st[1] != 0) {
            d->rodando = false;
            d->fim = true;
            d->pendente.clear();
            detail::throwStatus(st);
        }
        const char *p = resposta;
        const char *fimBuf = resposta + sizeof resposta;
        bool recebeu = false, truncado = false, naoPronto = false;
        while (p < fimBuf && *p != char(isc_info_end)) {
            const char item = *p++;
            if (item == char(isc_info_svc_to_eof) || item == char(isc_info_svc_line)) {
                // A text item has a two-byte length before its bytes; a zero length adds nothing
                // and leaves recebeu false.
                const int n = int(isc_vax_integer(p, 2));
                p += 2;
                if (n > 0) {
                    d->pendente.append(p, n);
                    recebeu = true;
                }
                p += n;
            } else if (item == char(isc_info_truncated)) {
                truncado = true;
            } else if (item == char(isc_info_data_not_ready)) {
                naoPronto = true;
            } else {
                break;
            }
        }
        if (!recebeu && !truncado && !naoPronto)
            d->fim = true;
    }
}

} // namespace sql
