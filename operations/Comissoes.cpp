/*
 * Reads sellers and their unpaid commission rows, works out what is due at two percentage rates,
 * and marks chosen rows paid. Rows come out of ComissoesAbertas unticked; the caller sets Pagar,
 * CalculaTotaisComissao sums without touching the database, and PagaComissoes takes only the
 * CONTROLE keys. No state is kept between calls, so the payment tests each row again in its own
 * UPDATE instead of relying on the list read earlier.
 */
#include "operations/Comissoes.h"

#include "kernel/Clock.h"
#include "core/mensagens/MensagensDados.h"
#include "operations/Titulos.h"
#include "platform/sql/Sql.h"

namespace {

// The trim matters to the kind of a row: Comissao() compares TIPO_COM exactly, so "C " left as
// read would count as maintenance.
QString texto(const QVariant &v) { return v.isValid() && !v.isNull() ? v.toString().trimmed() : QString(); }
int inteiro(const QVariant &v) { return v.isValid() && !v.isNull() ? v.toInt() : 0; }
double flutuante(const QVariant &v) { return v.isValid() && !v.isNull() ? v.toDouble() : 0.0; }

Vendedor leVendedor(const sql::Statement &s)
{
    // Columns are read by position, so both SELECTs on VENDEDORES must keep this order.
    Vendedor v;
    v.COD_VEN = inteiro(s.value(0));
    v.NOM_VEN = texto(s.value(1));
    v.COMIS_VEN1 = flutuante(s.value(2));
    v.COMIS_VEN2 = flutuante(s.value(3));
    return v;
}

// Not rounded to cents: a base of 1234.56 at 1.5 percent gives 18.5184.
double taxa(Currency base, double percentual) { return double(base.toLongDouble() * percentual / 100.0L); }

} // namespace

QList<Vendedor> ListaVendedores(sql::Database &db)
{
    sql::Statement s(db, QStringLiteral("SELECT COD_VEN, NOM_VEN, COMIS_VEN1, COMIS_VEN2 FROM VENDEDORES ORDER BY NOM_VEN, COD_VEN"));
    s.execute();
    QList<Vendedor> r;
    while (s.fetch())
        r.append(leVendedor(s));
    return r;
}

std::optional<Vendedor> LeVendedor(sql::Database &db, int codigo)
{
    sql::Statement s(db, QStringLiteral("SELECT COD_VEN, NOM_VEN, COMIS_VEN1, COMIS_VEN2 FROM VENDEDORES WHERE COD_VEN = :C"));
    s.bind(QStringLiteral("C"), codigo);
    s.execute();
    std::optional<Vendedor> v;
    if (s.fetch())
        v = leVendedor(s);
    s.close();
    return v;
}

QList<LinhaComissao> ComissoesAbertas(sql::Database &db, int vendedor, const QDate &inicio, const QDate &fim)
{
    // PAGO IS NULL is tested apart because NULL <> 'S' is not true in SQL and would drop those
    // rows. The join is inner, so a commission without its title is not listed, and BETWEEN
    // includes both end dates.
    sql::Statement s(db,
                     QStringLiteral("SELECT C.CONTROLE, C.COD_VEN, C.NUM_BORDERO, C.PAGO, C.DATA_DOC, C.DATA_PAG, C.TIPO_COM, "
                                    "I.NOM_CLIENTE, I.NUM_BANCO, I.NUM_AGENCIA, I.NUM_DOCUMENTO, I.NUM_CONTA, I.VALOR_CHEQUE "
                                    "FROM COM_VENDEDORES C JOIN ITEM_BORDERO I ON I.NUM_BORDERO = C.NUM_BORDERO "
                                    "AND I.CONTROLE = C.CONTROLE "
                                    "WHERE (C.PAGO IS NULL OR C.PAGO <> 'S') AND C.COD_VEN = :V "
                                    "AND C.DATA_DOC BETWEEN :INI AND :FIM ORDER BY C.DATA_DOC, C.CONTROLE"));
    s.bind(QStringLiteral("V"), vendedor);
    s.bind(QStringLiteral("INI"), inicio);
    s.bind(QStringLiteral("FIM"), fim);
    s.execute();
    QList<LinhaComissao> r;
    while (s.fetch()) {
        LinhaComissao l;
        l.CONTROLE = inteiro(s.value(0));
        l.COD_VEN = inteiro(s.value(1));
        l.NUM_BORDERO = inteiro(s.value(2));
        l.PAGO = texto(s.value(3));
        l.DATA_DOC = s.value(4).toDate();
        l.DATA_PAG = s.value(5).toDate();
        l.TIPO_COM = texto(s.value(6));
        l.NOM_CLIENTE = texto(s.value(7));
        l.NUM_BANCO = inteiro(s.value(8));
        l.NUM_AGENCIA = texto(s.value(9));
        l.NUM_DOCUMENTO = texto(s.value(10));
        l.NUM_CONTA = texto(s.value(11));
        l.VALOR_CHEQUE = Currency::fromDouble(flutuante(s.value(12)));
        r.append(l);
    }
    return r;
}

TotaisComissao CalculaTotaisComissao(const QList<LinhaComissao> &linhas, double taxaComissao, double taxaManutencao)
{
    TotaisComissao t;
    // With ticked rows of 1000 (kind "C") and 500 (another kind), an unticked one of 200 and rates
    // 2 and 1, Geral is 1700, Comissao 20, Manutencao 5 and Pagar 25.
    for (const LinhaComissao &l : linhas) {
        t.Geral += l.VALOR_CHEQUE;
        if (!l.Pagar)
            continue;
        (l.Comissao() ? t.BaseComissao : t.BaseManutencao) += l.VALOR_CHEQUE;
    }
    t.Comissao = taxa(t.BaseComissao, taxaComissao);
    t.Manutencao = taxa(t.BaseManutencao, taxaManutencao);
    t.Pagar = t.Manutencao + t.Comissao;
    return t;
}

int PagaComissoes(sql::Database &db, const QList<int> &controles)
{
    if (controles.isEmpty())
        return 0;
    sql::Transaction tr(db);
    try {
        // The PAGO test repeats the list's condition, so a row paid since it was listed matches
        // nothing.
        sql::Statement s(db,
                         QStringLiteral("UPDATE COM_VENDEDORES SET DATA_PAG = :HOJE, PAGO = 'S' "
                                        "WHERE CONTROLE = :C AND (PAGO IS NULL OR PAGO <> 'S')"),
                         &tr);
        for (int c : controles) {
            s.bind(QStringLiteral("HOJE"), Clock::today());
            s.bind(QStringLiteral("C"), c);
            s.execute();
            // A key given twice also ends here: its second UPDATE finds PAGO already 'S', changes
            // no row, and the whole payment is undone.
            if (s.rowsAffected() != 1) {
                tr.rollback();
                throw Falha(MsgDados::AlteradoOutroUsuario, false);
            }
        }
        tr.commit();
    } catch (const sql::Error &e) {
        tr.rollback();
        bool grave = true;
        const QString msg = MensagemReconcile(e, sql::UpdateKind::Modify, &grave);
        throw Falha(msg, grave);
    }
    return int(controles.size());
}
