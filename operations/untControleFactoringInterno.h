#pragma once
// What the units of the bordero screen share (untControleFactoring.cpp: set-up, focus, states and
// header; untControleFactoringItens.cpp: pricing, document checks, bank and branch, items and
// grid; untControleFactoringGravacao.cpp: storing, deleting and printing): the data module's
// attachment, the screen's messages and masks, small text helpers and the quiet scope of the
// Exit handlers. Not for other units.
#include "operations/untControleFactoring.h"

#include "core/untBiblioteca.h"
#include "core/untDados.h"
#include "kernel/ArredondamentoCaixa.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/sql/Sql.h"
#include "platform/widgets/FocoCampos.h"

#include <QString>
#include <optional>

namespace telaFactoring {

inline sql::Database &banco() { return Dados->Conexao; }

inline const QString kVerifiqueItem = QStringLiteral("Verifique se todos os dados foram informados corretamente.");
inline const QString kVerifiqueBordero =
    QStringLiteral("Verifique se todas as informações do bordero foi preenchida corretamente.");
inline const QString kDataInvalida = QStringLiteral("Data inválida! Verifique.");
inline const QString kHoraInvalida = QStringLiteral("Hora inválida! Verifique.");
inline const QString kBancoNaoCadastrado = QStringLiteral("Banco não cadastrado! Verifique.");
inline const QString kCancelaBordero = QStringLiteral("Deseja cancelar o bordero? Os documentos informados serão perdidos.");
inline const QString kMascaraCpf = QStringLiteral("999\\.999\\.999\\-99;0;");
inline const QString &kMascaraCnpj = MascaraCnpj;

inline double caixa(long double v) { return double(ArredondaCaixa(v)); }

inline std::optional<int> inteiro(const QString &t)
{
    bool ok = false;
    const int v = t.trimmed().toInt(&ok);
    return ok ? std::optional<int>(v) : std::nullopt;
}

inline QString somenteDigitos(const QString &t)
{
    QString r;
    for (QChar c : t)
        if (c.isDigit())
            r += c;
    return r;
}

// A telephone of 10 or 11 digits, typed bare or with its usual signs, as "(99)9999-9999" or
// "(99)99999-9999"; any other text is kept as it is, so a stored number is never cut.
inline QString formataTelefone(const QString &t)
{
    const QString d = somenteDigitos(t);
    for (QChar c : t)
        if (!c.isDigit() && !QStringLiteral("()- ").contains(c))
            return t;
    if (d.size() == 10)
        return QStringLiteral("(%1)%2-%3").arg(d.left(2), d.mid(2, 4), d.mid(6));
    if (d.size() == 11)
        return QStringLiteral("(%1)%2-%3").arg(d.left(2), d.mid(2, 5), d.mid(7));
    return t;
}

} // namespace telaFactoring

struct TfrmControleFactoring::Silencio : FocoCampos::Silencio {
    explicit Silencio(TfrmControleFactoring *f) : FocoCampos::Silencio(*f->m_foco) {}
};
