#include "operations/Titulos.h"

#include "kernel/Clock.h"
#include "core/mensagens/MensagensDados.h"
#include "operations/Concorrencia.h"
#include "operations/LinhasBordero.h"
#include "platform/sql/Sql.h"

#include <map>
#include <memory>

namespace {

const QString kC = QStringLiteral("C");
const QString kV = QStringLiteral("V");

QVariant dataOuNulo(const QDate &d) { return d.isValid() ? QVariant(d) : QVariant(); }
int inteiro(const QVariant &v) { return v.isValid() && !v.isNull() ? v.toInt() : 0; }
double flutuante(const QVariant &v) { return v.isValid() && !v.isNull() ? v.toDouble() : 0.0; }
QString texto(const QVariant &v) { return v.isValid() && !v.isNull() ? v.toString().trimmed() : QString(); }
Currency moeda(const QVariant &v) { return Currency::fromDouble(flutuante(v)); }

// The title was not in the state the change names: nothing of it is written.
struct Alterado {};

// The prepared statements of one kind of change, reused from one title's transaction to the
// next (a batch of thousands of titles prepares each of them once).
class Comandos {
public:
    explicit Comandos(sql::Database &db) : m_db(db) {}
    sql::Database &db() { return m_db; }
    sql::Statement &operator()(const QString &sqlText, sql::Transaction &tr)
    {
        std::unique_ptr<sql::Statement> &s = m_cache[sqlText];
        if (!s)
            s = std::make_unique<sql::Statement>(m_db, sqlText, &tr);
        else
            s->setTransaction(&tr);
        return *s;
    }

private:
    sql::Database &m_db;
    std::map<QString, std::unique_ptr<sql::Statement>> m_cache;
};

// Runs `f` in a transaction of its own and commits it. Another workstation holding the same row
// (the title, or the client's credit) makes the server refuse the later write once the first
// commits: the change then starts again from the top after a pause, and the title's state
// decides anew. Returns false when the title was no longer in the state named (nothing written).
template <class F>
bool MudaNaTransacao(sql::Database &db, F &&f)
{
    try {
        sql::EmTransacao(db, kPoliticaTitulos, [&](sql::Transaction &tr) { f(tr); });
        return true;
    } catch (const Alterado &) {
        return false;
    } catch (const sql::Error &e) {
        throw FalhaDoBanco(e, sql::UpdateKind::Modify);
    }
}

// What the title's row held when its state changed.
struct Mudanca {
    Currency Valor;
    int Bordero = 0;
    QDate Vencimento;
    QDate Compensa;
    QString Documento;   // DOC_CLIENTE
    QString Cheque;      // NUM_DOCUMENTO
};

// Changes the title's state with `sets` from `estado` (the state the screen saw) in one UPDATE;
// throws Alterado when the row is no longer in that state. `extra` binds the names `sets` uses.
template <class Liga>
Mudanca MudaEstado(Comandos &cmd, sql::Transaction &tr, int controle, const QString &sets,
                   const QString &condicao, Liga &&extra)
{
    sql::Statement &s = cmd(QStringLiteral("UPDATE ITEM_BORDERO SET %1 WHERE CONTROLE = :C AND %2 "
                                           "RETURNING CONTROLE, VALOR_CHEQUE, NUM_BORDERO, DATA_VENCIMENTO, "
                                           "DATA_COMPENSA, DOC_CLIENTE, NUM_DOCUMENTO")
                                .arg(sets, condicao),
                            tr);
    s.bind(kC, controle);
    extra(s);
    Mudanca m;
    Passo(sql::UpdateKind::Modify, [&] {
        s.execute();
        const bool achou = s.fetch() && !s.value(0).isNull();
        if (achou) {
            m.Valor = moeda(s.value(1));
            m.Bordero = inteiro(s.value(2));
            m.Vencimento = s.value(3).toDate();
            m.Compensa = s.value(4).toDate();
            m.Documento = texto(s.value(5));
            m.Cheque = texto(s.value(6));
        }
        s.close();
        if (!achou)
            throw Alterado{};
    });
    return m;
}

struct Bordero {
    bool Existe = false;
    int Cliente = 0;
    QDate Data;
};

Bordero LeBordero(Comandos &cmd, sql::Transaction &tr, int numero)
{
    sql::Statement &s = cmd(QStringLiteral("SELECT COD_CLIENTE, DATA_BORDERO FROM BORDERO WHERE NUM_BORDERO = :N"), tr);
    s.bind(QStringLiteral("N"), numero);
    Bordero b;
    s.execute();
    if (s.fetch()) {
        b.Existe = true;
        b.Cliente = inteiro(s.value(0));
        b.Data = s.value(1).toDate();
    }
    s.close();
    return b;
}

struct Cliente {
    bool Existe = false;
    std::optional<int> Vendedor;
    QDate Cadastro;
};

// Gives `valor` back to the client's credit (DISPONIVEL up, SALDO_DEVEDOR down); a negative
// value takes it. One update applied to the row as it is, so two workstations moving the same
// client's credit both count. Returns the client's seller and registration date.
Cliente MoveCredito(Comandos &cmd, sql::Transaction &tr, int cliente, Currency valor)
{
    sql::Statement &s = cmd(
        QStringLiteral("UPDATE CLIENTES SET "
                       "DISPONIVEL = ROUND(COALESCE(DISPONIVEL, 0) + CAST(:V AS DOUBLE PRECISION), 4), "
                       "SALDO_DEVEDOR = ROUND(COALESCE(SALDO_DEVEDOR, 0) - CAST(:V AS DOUBLE PRECISION), 4) "
                       "WHERE CODIGO = :C RETURNING CODIGO, COD_VEN, DATA_CAD"),
        tr);
    s.bind(kV, valor.toDouble());
    s.bind(kC, cliente);
    Cliente c;
    Passo(sql::UpdateKind::Modify, [&] {
        s.execute();
        if (s.fetch() && !s.value(0).isNull()) {
            c.Existe = true;
            if (!s.value(1).isNull())
                c.Vendedor = s.value(1).toInt();
            c.Cadastro = s.value(2).toDate();
        }
        s.close();
    });
    return c;
}

// The seller's commission period; empty when the seller does not exist.
std::optional<double> PeriodoVendedor(Comandos &cmd, sql::Transaction &tr, const std::optional<int> &vendedor)
{
    if (!vendedor)
        return std::nullopt;
    sql::Statement &s = cmd(QStringLiteral("SELECT PERIODO_COMISSAO FROM VENDEDORES WHERE COD_VEN = :V"), tr);
    s.bind(kV, *vendedor);
    s.execute();
    std::optional<double> p;
    if (s.fetch())
        p = flutuante(s.value(0));
    s.close();
    return p;
}

// The commission row of a title paid off by debtor receipts, written as paid: an existing row
// keeps its seller, bordero and kind; a new one takes them as a settlement does.
void GravaComissaoRecebimento(Comandos &cmd, sql::Transaction &tr, int controle, const Cliente &cli,
                              const Mudanca &m)
{
    const std::optional<double> periodo = PeriodoVendedor(cmd, tr, cli.Vendedor);
    if (!periodo)
        return;
    sql::Statement &upd = cmd(QStringLiteral("UPDATE COM_VENDEDORES SET PAGO = 'S', DATA_DOC = :D WHERE CONTROLE = :C"), tr);
    upd.bind(kC, controle);
    upd.bind(QStringLiteral("D"), dataOuNulo(m.Vencimento));
    Passo(sql::UpdateKind::Modify, [&] { upd.execute(); });
    if (upd.rowsAffected() > 0)
        return;
    sql::Statement &ins = cmd(QStringLiteral("INSERT INTO COM_VENDEDORES (CONTROLE, COD_VEN, NUM_BORDERO, DATA_DOC, "
                                             "TIPO_COM, PAGO) VALUES (:C, :V, :N, :D, :T, 'S')"),
                              tr);
    ins.bind(kC, controle);
    ins.bind(kV, *cli.Vendedor);
    ins.bind(QStringLiteral("N"), m.Bordero);
    ins.bind(QStringLiteral("D"), dataOuNulo(m.Vencimento));
    ins.bind(QStringLiteral("T"), TipoComissao(*periodo, cli.Cadastro, Clock::today()));
    Passo(sql::UpdateKind::Insert, [&] { ins.execute(); });
}

struct Movimento {
    QString Conta;
    QDate Emissao;
    QDate Compensado;
    Currency Valor;
    QString Historico;
    QString Documento;
    QString Cheque;
    std::optional<int> Bordero;
    int Controle = 0;
};

// A credit movement of the title, linked to it by CONTROLE.
void InsereMovimento(Comandos &cmd, sql::Transaction &tr, const Movimento &m)
{
    sql::Statement &s = cmd(QStringLiteral("INSERT INTO MOVIMENTO (NUM_CONTA, NUM_CHEQUE, NUM_DOC, DATA_EMISSAO, "
                                           "DATA_COMPENSADO, VALOR, HISTORICO, DC, NUM_BORDERO, CONTROLE) "
                                           "VALUES (:CONTA, :CHEQUE, :DOC, :EMISSAO, :COMPENSADO, :VALOR, :HIST, 'C', "
                                           ":BORDERO, :CONTROLE)"),
                            tr);
    s.bind(QStringLiteral("CONTA"), m.Conta);
    s.bind(QStringLiteral("CHEQUE"), m.Cheque);
    s.bind(QStringLiteral("DOC"), m.Documento.isEmpty() ? QVariant() : QVariant(m.Documento));
    s.bind(QStringLiteral("EMISSAO"), dataOuNulo(m.Emissao));
    s.bind(QStringLiteral("COMPENSADO"), dataOuNulo(m.Compensado));
    s.bind(QStringLiteral("VALOR"), m.Valor.toDouble());
    s.bind(QStringLiteral("HIST"), m.Historico);
    s.bind(QStringLiteral("BORDERO"), m.Bordero ? QVariant(*m.Bordero) : QVariant());
    s.bind(QStringLiteral("CONTROLE"), m.Controle);
    Passo(sql::UpdateKind::Insert, [&] { s.execute(); });
}

void exigeConta(const QString &conta)
{
    if (conta.trimmed().isEmpty())
        throw Falha(MsgTitulos::ContaDeposito, false);
}

// The settlement of one open title as one statement: its state, the client's credit, the
// seller's commission row (an existing row gets the new seller, bordero, date and kind and keeps
// its PAGO; a new one is unpaid) and the credit movement into the account. A statement that fails
// leaves nothing of itself behind, so inside a batch it is the title's own savepoint. It answers
// one row: ACHOU 0 when the title was no longer open (nothing written); VALOR the face value the
// database held.
const char *const kBlocoBaixa = R"(EXECUTE BLOCK (C INTEGER = ?, HOJE DATE = ?, CONTA VARCHAR(12) = ?, LOTE SMALLINT = ?,
  HIST VARCHAR(40) = ?)
RETURNS (ACHOU SMALLINT, VALOR DOUBLE PRECISION)
AS
  DECLARE VARIABLE NB INTEGER;
  DECLARE VARIABLE VENC DATE;
  DECLARE VARIABLE COMP DATE;
  DECLARE VARIABLE DOC VARCHAR(14);
  DECLARE VARIABLE CH VARCHAR(15);
  DECLARE VARIABLE CLI INTEGER;
  DECLARE VARIABLE EMISSAO DATE;
  DECLARE VARIABLE VEN INTEGER;
  DECLARE VARIABLE CAD DATE;
  DECLARE VARIABLE PER DOUBLE PRECISION;
BEGIN
  ACHOU = 0;
  UPDATE ITEM_BORDERO SET BAIXADO = 'S', DATA_BAIXA = :HOJE WHERE CONTROLE = :C AND BAIXADO = 'N'
    RETURNING VALOR_CHEQUE, NUM_BORDERO, DATA_VENCIMENTO, DATA_COMPENSA, TRIM(DOC_CLIENTE), TRIM(NUM_DOCUMENTO)
    INTO :VALOR, :NB, :VENC, :COMP, :DOC, :CH;
  IF (ROW_COUNT = 0) THEN
  BEGIN
    SUSPEND;
    EXIT;
  END
  ACHOU = 1;
  VALOR = ROUND(COALESCE(VALOR, 0), 4);
  SELECT COD_CLIENTE, DATA_BORDERO FROM BORDERO WHERE NUM_BORDERO = :NB INTO :CLI, :EMISSAO;
  IF (ROW_COUNT > 0) THEN
  BEGIN
    UPDATE CLIENTES SET DISPONIVEL = ROUND(COALESCE(DISPONIVEL, 0) + :VALOR, 4),
      SALDO_DEVEDOR = ROUND(COALESCE(SALDO_DEVEDOR, 0) - :VALOR, 4)
      WHERE CODIGO = :CLI RETURNING COD_VEN, DATA_CAD INTO :VEN, :CAD;
    IF (ROW_COUNT > 0 AND VEN IS NOT NULL) THEN
    BEGIN
      SELECT COALESCE(PERIODO_COMISSAO, 0) FROM VENDEDORES WHERE COD_VEN = :VEN INTO :PER;
      IF (ROW_COUNT > 0) THEN
      BEGIN
        UPDATE COM_VENDEDORES SET COD_VEN = :VEN, NUM_BORDERO = :NB, DATA_DOC = :VENC,
          TIPO_COM = IIF(:PER <= 0 OR (:CAD IS NOT NULL AND :HOJE - :CAD <= :PER), 'C', 'M')
          WHERE CONTROLE = :C;
        IF (ROW_COUNT = 0) THEN
          INSERT INTO COM_VENDEDORES (CONTROLE, COD_VEN, NUM_BORDERO, DATA_DOC, TIPO_COM, PAGO)
            VALUES (:C, :VEN, :NB, :VENC, IIF(:PER <= 0 OR (:CAD IS NOT NULL AND :HOJE - :CAD <= :PER), 'C', 'M'), 'N');
      END
    END
  END
  ELSE
    EMISSAO = NULL;
  INSERT INTO MOVIMENTO (NUM_CONTA, NUM_CHEQUE, NUM_DOC, DATA_EMISSAO, DATA_COMPENSADO, VALOR, HISTORICO, DC,
      NUM_BORDERO, CONTROLE)
    VALUES (:CONTA, COALESCE(:CH, ''), NULLIF(:DOC, ''), :EMISSAO, :COMP, :VALOR, :HIST || COALESCE(:CH, ''), 'C',
      IIF(:LOTE = 1, :NB, NULL), :C);
  SUSPEND;
END)";

// Reopening one settled title as one statement: open again without its settlement date, its own
// movements deleted, the face value taken from the client's credit again and its unpaid
// commission row deleted (a paid one stays). ACHOU 0: the title was no longer settled.
const char *const kBlocoReabre = R"(EXECUTE BLOCK (C INTEGER = ?)
RETURNS (ACHOU SMALLINT, VALOR DOUBLE PRECISION)
AS
  DECLARE VARIABLE NB INTEGER;
  DECLARE VARIABLE CLI INTEGER;
BEGIN
  ACHOU = 0;
  UPDATE ITEM_BORDERO SET BAIXADO = 'N', DATA_BAIXA = NULL WHERE CONTROLE = :C AND BAIXADO = 'S'
    RETURNING VALOR_CHEQUE, NUM_BORDERO INTO :VALOR, :NB;
  IF (ROW_COUNT = 0) THEN
  BEGIN
    SUSPEND;
    EXIT;
  END
  ACHOU = 1;
  VALOR = ROUND(COALESCE(VALOR, 0), 4);
  DELETE FROM MOVIMENTO WHERE CONTROLE = :C;
  SELECT COD_CLIENTE FROM BORDERO WHERE NUM_BORDERO = :NB INTO :CLI;
  IF (ROW_COUNT = 0) THEN
  BEGIN
    SUSPEND;
    EXIT;
  END
  UPDATE CLIENTES SET DISPONIVEL = ROUND(COALESCE(DISPONIVEL, 0) - :VALOR, 4),
    SALDO_DEVEDOR = ROUND(COALESCE(SALDO_DEVEDOR, 0) + :VALOR, 4)
    WHERE CODIGO = :CLI;
  IF (ROW_COUNT > 0) THEN
    DELETE FROM COM_VENDEDORES WHERE CONTROLE = :C AND COALESCE(PAGO, 'N') <> 'S';
  SUSPEND;
END)";

const QString kHistoricoCompensado = QStringLiteral("DOCUMENTO COMPENSADO N.º ");

// A refusal of a title's statement as the system's message: a key or reference refused comes
// from one of its inserts, anything else from its updates.
Falha falhaDoBloco(const sql::Error &e)
{
    return FalhaDoBanco(e, e.isUniqueViolation() || e.isForeignKey() ? sql::UpdateKind::Insert : sql::UpdateKind::Modify);
}

// Runs a title's statement inside `tr`. Another workstation that changed the same rows and
// committed makes the server refuse it with an update conflict: it then runs again after a pause
// and the title's state decides anew (a failed run left nothing behind). A wait that ran out of
// the lock timeout gives up at once. Returns the face value, or nothing when the title was no
// longer in the state named; throws Falha when the database refuses it.
std::optional<Currency> ExecutaBloco(sql::Statement &s, sql::Transaction &tr, const std::function<void()> &liga)
{
    s.setTransaction(&tr);
    try {
        return sql::ComRetentativa(kPoliticaTitulos, sql::EsperaMaxima(tr.database()), [&] {
            liga();
            s.execute();
            std::optional<Currency> r;
            if (s.fetch() && inteiro(s.value(0)) == 1)
                r = moeda(s.value(1));
            s.close();
            return r;
        });
    } catch (const sql::Error &e) {
        throw falhaDoBloco(e);
    }
}

// The settlement statement of titles into `conta`, prepared once for a whole batch.
class Baixa {
public:
    Baixa(sql::Database &db, const QString &conta, bool lote)
        : m_s(db, QString::fromLatin1(kBlocoBaixa)), m_conta(conta.trimmed()), m_lote(lote)
    {
    }
    std::optional<Currency> operator()(sql::Transaction &tr, const Titulo &t)
    {
        return ExecutaBloco(m_s, tr, [&] {
            m_s.bind(0, t.CONTROLE);
            m_s.bind(1, Clock::today());
            m_s.bind(2, m_conta);
            m_s.bind(3, m_lote ? 1 : 0);
            m_s.bind(4, kHistoricoCompensado);
        });
    }

private:
    sql::Statement m_s;
    QString m_conta;
    bool m_lote;
};

class Reabertura {
public:
    explicit Reabertura(sql::Database &db) : m_s(db, QString::fromLatin1(kBlocoReabre)) {}
    std::optional<Currency> operator()(sql::Transaction &tr, const Titulo &t)
    {
        return ExecutaBloco(m_s, tr, [&] { m_s.bind(0, t.CONTROLE); });
    }

private:
    sql::Statement m_s;
};

// The two cash rows of a settled batch: cash in, cheques out, both of the batch's total.
void GravaCaixaDoLote(sql::Database &db, sql::Transaction &tr, const QDate &data, Currency total)
{
    sql::Statement s(db, QStringLiteral("INSERT INTO CAIXA (ENT_SAI, TIPO, DATA, VALOR, JUSTIFICATIVA) "
                                        "VALUES (:E, :T, :D, :V, 'CH COMPENSADO')"),
                     &tr);
    for (const auto &[entSai, tipo] : {std::pair{"ENTRADA", "DINHEIRO"}, std::pair{"SAIDA", "CHEQUE"}}) {
        s.bind(QStringLiteral("E"), QLatin1String(entSai));
        s.bind(QStringLiteral("T"), QLatin1String(tipo));
        s.bind(QStringLiteral("D"), dataOuNulo(data));
        s.bind(kV, total.toDouble());
        s.execute();
    }
}

// Walks `titulos` in one transaction, each title through `passoTitulo` (its statement is its
// savepoint: a title that fails leaves nothing and is reported, a title no longer in the state
// listed is reported as changed by another user), then runs `fim` with the total done and
// commits: the batch lands whole or not at all. A failure of `fim` or of the commit undoes the
// batch and is thrown as Falha.
template <class Passo, class Fim>
ResultadoLote EmLote(sql::Database &db, const QList<Titulo> &titulos, Passo &&passoTitulo, Fim &&fim,
                     const std::function<void(int)> &progresso)
{
    ResultadoLote r;
    sql::Transaction tr(db);
    int feitos = 0;
    for (const Titulo &t : titulos) {
        if (progresso && feitos > 0)
            progresso(feitos);
        ++feitos;
        FalhaNoLote f;
        f.CONTROLE = t.CONTROLE;
        f.Documento = t.NUM_DOCUMENTO;
        f.Nome = t.NOM_CLIENTE;
        try {
            if (const std::optional<Currency> valor = passoTitulo(tr, t)) {
                r.Baixados.append(t.CONTROLE);
                r.Total += *valor;   // the value the database held
                continue;
            }
            f.Mensagem = MsgDados::AlteradoOutroUsuario;
        } catch (const Falha &e) {
            if (!tr.isActive())
                throw;
            f.Mensagem = e.mensagem();
            f.ErroGrave = e.erroGrave();
        }
        r.Falhas.append(f);
    }
    try {
        fim(tr, r);
        tr.commit();
    } catch (const sql::Error &e) {
        tr.rollback();
        throw FalhaDoBanco(e, sql::UpdateKind::Insert);
    }
    return r;
}

void leTitulo(const sql::Statement &s, Titulo &t)
{
    t.CONTROLE = inteiro(s.value(QStringLiteral("CONTROLE")));
    t.NUM_BORDERO = inteiro(s.value(QStringLiteral("NUM_BORDERO")));
    t.ITEM_BORDERO = inteiro(s.value(QStringLiteral("ITEM_BORDERO")));
    linhas::LeDocumento(s, t);
    t.NUM_DOCUMENTO = texto(s.value(QStringLiteral("NUM_DOCUMENTO")));
    t.BAIXADO = texto(s.value(QStringLiteral("BAIXADO")));
    t.DATA_BAIXA = s.value(QStringLiteral("DATA_BAIXA")).toDate();
    t.ADIANTAMENTO = moeda(s.value(QStringLiteral("ADIANTAMENTO")));
    t.DATA_BORDERO = s.value(QStringLiteral("DATA_BORDERO")).toDate();
    t.CODIGO = inteiro(s.value(QStringLiteral("CODIGO")));
    t.NOM_CLI = texto(s.value(QStringLiteral("NOM_CLI")));
}

// The titles of factoring borderos in state `baixado` whose `campoData` lies in the period.
QList<Titulo> lista(sql::Database &db, const QString &baixado, const QString &campoData, const QDate &inicio,
                    const QDate &fim, const QString &filtros, const QVariantMap &extra, const QString &ordem)
{
    sql::Transaction tr(db);
    sql::Statement s(db,
                     QStringLiteral("SELECT I.*, C.CODIGO, C.NOM_CLI, B.DATA_BORDERO "
                                    "FROM BORDERO B JOIN ITEM_BORDERO I ON I.NUM_BORDERO = B.NUM_BORDERO "
                                    "JOIN CLIENTES C ON C.CODIGO = B.COD_CLIENTE "
                                    "WHERE I.BAIXADO = '%1' AND B.TIPO = 'B' AND I.%2 BETWEEN :INI AND :FIM%3 "
                                    "ORDER BY %4")
                         .arg(baixado, campoData, filtros, ordem),
                     &tr);
    s.bind(QStringLiteral("INI"), inicio);
    s.bind(QStringLiteral("FIM"), fim);
    for (auto it = extra.begin(); it != extra.end(); ++it)
        s.bind(it.key(), it.value());
    s.execute();
    QList<Titulo> r;
    while (s.fetch()) {
        Titulo t;
        leTitulo(s, t);
        r.append(t);
    }
    s.close();
    tr.commit();
    return r;
}

} // namespace

QString TipoComissao(double periodo, const QDate &dataCadastro, const QDate &hoje)
{
    if (periodo <= 0)
        return QStringLiteral("C");
    if (dataCadastro.isValid() && dataCadastro.daysTo(hoje) <= periodo)
        return QStringLiteral("C");
    return QStringLiteral("M");
}

double CalculaSaldoDevido(Currency valor, Currency adiantamento, bool cobrarJuros, double taxaMensal,
                          const QDate &vencimento, const QDate &hoje)
{
    const long double saldo = (valor - adiantamento).toLongDouble();
    if (!cobrarJuros || taxaMensal <= 0 || !vencimento.isValid())
        return double(saldo);
    const long double dias = vencimento.daysTo(hoje);
    return double(saldo + saldo * (taxaMensal / 100.0L / 30.0L) * dias);
}

QList<Titulo> ListaTitulosAbertos(sql::Database &db, const FiltroTitulos &f)
{
    QString filtros;
    QVariantMap extra;
    if (f.Cliente) {
        filtros += QStringLiteral(" AND C.CODIGO = :CLIENTE");
        extra.insert(QStringLiteral("CLIENTE"), *f.Cliente);
    }
    if (f.Banco) {
        filtros += QStringLiteral(" AND I.NUM_BANCO = :BANCO");
        extra.insert(QStringLiteral("BANCO"), *f.Banco);
        if (!f.Agencia.trimmed().isEmpty()) {
            filtros += QStringLiteral(" AND I.NUM_AGENCIA = :AGENCIA");
            extra.insert(QStringLiteral("AGENCIA"), f.Agencia.trimmed());
        }
    }
    return lista(db, QStringLiteral("N"), QStringLiteral("DATA_VENCIMENTO"), f.Inicio, f.Fim, filtros, extra,
                 QStringLiteral("I.NOM_CLIENTE"));
}

std::optional<Titulo> LeTitulo(sql::Database &db, int controle)
{
    sql::Transaction tr(db);
    sql::Statement s(db,
                     QStringLiteral("SELECT I.*, C.CODIGO, C.NOM_CLI, B.DATA_BORDERO "
                                    "FROM ITEM_BORDERO I LEFT JOIN BORDERO B ON B.NUM_BORDERO = I.NUM_BORDERO "
                                    "LEFT JOIN CLIENTES C ON C.CODIGO = B.COD_CLIENTE WHERE I.CONTROLE = :C"),
                     &tr);
    s.bind(kC, controle);
    s.execute();
    std::optional<Titulo> r;
    if (s.fetch()) {
        Titulo t;
        leTitulo(s, t);
        r = t;
    }
    s.close();
    tr.commit();
    return r;
}

QList<Titulo> ListaDevedores(sql::Database &db, const QDate &inicio, const QDate &fim)
{
    return lista(db, QStringLiteral("D"), QStringLiteral("DATA_VENCIMENTO"), inicio, fim, {}, {},
                 QStringLiteral("I.DATA_VENCIMENTO"));
}

QList<Titulo> ListaBaixados(sql::Database &db, const QDate &inicio, const QDate &fim, bool porBaixa)
{
    return lista(db, QStringLiteral("S"), porBaixa ? QStringLiteral("DATA_BAIXA") : QStringLiteral("DATA_VENCIMENTO"),
                 inicio, fim, {}, {}, QStringLiteral("C.NOM_CLI, I.NOM_CLIENTE, I.CONTROLE"));
}

namespace {

// One title through one step (settle or reopen) in a transaction of its own; false when the step
// finds the title changed by someone else.
template <class Passo>
bool UmTitulo(sql::Database &db, Passo &passo, const Titulo &t)
{
    sql::Transaction tr(db);
    if (!passo(tr, t))
        return false;
    try {
        tr.commit();
    } catch (const sql::Error &e) {
        tr.rollback();
        throw FalhaDoBanco(e, sql::UpdateKind::Modify);
    }
    return true;
}

}

bool BaixaTitulo(sql::Database &db, const Titulo &t, const QString &conta, bool lote)
{
    exigeConta(conta);
    Baixa baixa(db, conta, lote);
    return UmTitulo(db, baixa, t);
}

ResultadoLote BaixaLote(sql::Database &db, const QList<Titulo> &titulos, const QString &conta, const QDate &dataCaixa,
                        const std::function<void(int)> &progresso)
{
    exigeConta(conta);
    Baixa baixa(db, conta, true);
    return EmLote(
        db, titulos, baixa,
        [&](sql::Transaction &tr, ResultadoLote &r) {
            if (r.Total > Currency()) {
                GravaCaixaDoLote(db, tr, dataCaixa, r.Total);
                r.CaixaGravado = true;
            }
        },
        progresso);
}

ResultadoLote ReabreLote(sql::Database &db, const QList<Titulo> &titulos, const std::function<void(int)> &progresso)
{
    Reabertura reabre(db);
    return EmLote(db, titulos, reabre, [](sql::Transaction &, ResultadoLote &) {}, progresso);
}

bool EnviaCobranca(sql::Database &db, const Titulo &t)
{
    Comandos cmd(db);
    return MudaNaTransacao(db, [&](sql::Transaction &tr) {
        MudaEstado(cmd, tr, t.CONTROLE, QStringLiteral("BAIXADO = 'D'"), QStringLiteral("BAIXADO = 'N'"),
                   [](sql::Statement &) {});
    });
}

Recebimento RecebeTitulo(sql::Database &db, const Titulo &t, Currency valor, Currency saldoDevido, const QString &conta)
{
    if (valor <= Currency() || valor > saldoDevido)
        throw Falha(MsgTitulos::ValorAdiantamento, false);
    exigeConta(conta);
    const bool quitado = valor >= saldoDevido;
    Comandos cmd(db);
    const bool feito = MudaNaTransacao(db, [&](sql::Transaction &tr) {
        const QString sets = QStringLiteral("ADIANTAMENTO = ROUND(COALESCE(ADIANTAMENTO, 0) + CAST(:V AS DOUBLE PRECISION), 4)")
                             + (quitado ? QStringLiteral(", BAIXADO = 'S', DATA_BAIXA = :HOJE") : QString());
        // the advance the balance was worked out from must still be the stored one
        const Mudanca m = MudaEstado(cmd, tr, t.CONTROLE, sets,
                                     QStringLiteral("BAIXADO = 'D' AND ABS(COALESCE(ADIANTAMENTO, 0) - "
                                                    "CAST(:LIDO AS DOUBLE PRECISION)) < 0.00005"),
                                     [&](sql::Statement &s) {
                                         s.bind(kV, valor.toDouble());
                                         s.bind(QStringLiteral("LIDO"), t.ADIANTAMENTO.toDouble());
                                         if (quitado)
                                             s.bind(QStringLiteral("HOJE"), Clock::today());
                                     });
        const Bordero b = LeBordero(cmd, tr, m.Bordero);
        Movimento mov;
        mov.Conta = conta.trimmed();
        mov.Emissao = b.Data;
        mov.Compensado = Clock::today();
        mov.Valor = valor;
        mov.Historico = QStringLiteral("DOCUMENTO DEVOLVIDO N.º ") + m.Cheque;
        mov.Documento = m.Documento;
        mov.Cheque = m.Cheque;
        mov.Controle = t.CONTROLE;
        InsereMovimento(cmd, tr, mov);
        if (quitado && b.Existe) {
            const Cliente cli = MoveCredito(cmd, tr, b.Cliente, m.Valor);
            if (cli.Existe)
                GravaComissaoRecebimento(cmd, tr, t.CONTROLE, cli, m);
        }
    });
    if (!feito)
        return Recebimento::Alterado;
    return quitado ? Recebimento::Quitado : Recebimento::Parcial;
}

bool CancelaDevedor(sql::Database &db, const Titulo &t)
{
    Comandos cmd(db);
    return MudaNaTransacao(db, [&](sql::Transaction &tr) {
        const Mudanca m = MudaEstado(cmd, tr, t.CONTROLE, QStringLiteral("BAIXADO = 'S'"),
                                     QStringLiteral("BAIXADO = 'D'"), [](sql::Statement &) {});
        const Bordero b = LeBordero(cmd, tr, m.Bordero);
        if (b.Existe)
            MoveCredito(cmd, tr, b.Cliente, m.Valor);
    });
}

bool ReabreTitulo(sql::Database &db, const Titulo &t)
{
    Reabertura reabre(db);
    return UmTitulo(db, reabre, t);
}
