#include "core/schema/AtualizaEsquema.h"

#include "core/schema/CriaBanco.h"
#include "platform/sql/Sql.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>

namespace {

struct Coluna {
    const char *tabela;
    const char *nome;
    const char *tipo;
};

// Columns this program reads and writes that an older database may lack.
const Coluna kColunas[] = {
    {"MODULOS", "ACESSO", "CHAR(1)"},
    {"MODULOS", "ID_USUARIO", "INTEGER"},
    {"PARAMETROS", "COMPOSTO_FACTORING", "CHAR(1)"},
    {"BORDERO", "TIPO_JURO_FACTORING", "CHAR(1)"},
    {"CALCBORDERO", "ADVALOREM_BORDERO", "CHAR(1)"},
    {"CALCBORDERO", "ISS_BORDERO", "CHAR(1)"},
    // a movement's own key, and the title a settlement or a debtor receipt wrote it for
    {"MOVIMENTO", "ID", "INTEGER"},
    {"MOVIMENTO", "CONTROLE", "INTEGER"},
};

struct Largura {
    const char *tabela;
    const char *nome;
    int caracteres;
};

// Text columns this program writes longer values into than older databases hold: password
// hashes, the protected mail password, document numbers of up to 15 characters, longer
// cash-book descriptions.
const Largura kLarguras[] = {
    {"USUARIOS", "SENHA", 255},
    {"EMPRESA", "SENHA", 255},
    {"MOVIMENTO", "NUM_CHEQUE", 15},
    {"ITEM_BORDERO", "NUM_DOCUMENTO", 15},
    {"ITEM_CALCBORDERO", "NUM_DOCUMENTO", 15},
    {"CAIXA", "JUSTIFICATIVA", 120},
};

// Objects of the schema script added when missing, by name. The movement's unique index needs
// the keys of the existing movements, so it comes in the last step.
const char *const kObjetos[] = {
    "GEN_MOVIMENTO_ID",
    "MOVIMENTO_BI",
    "IDX_ITEM_BORDERO_NUM_BORDERO",
    "IDX_ITEM_BORDERO_VENCIMENTO",
    "IDX_ITEM_BORDERO_DOC_CLIENTE",
    "IDX_CAIXA_DATA",
    "IDX_CAIXA_NUM_BORDERO",
    "IDX_MOVIMENTO__CONTROLE",
    "IDX_MOVIMENTO__NUM_BORDERO",
    "JUROSCOMP",
    "PROCESSA_CAIXA",
};
const char *const kIndiceUnicoMovimento = "UNQ_MOVIMENTO__CONTA_CHEQUE";

const int kVarchar = 37, kChar = 14;

// What the catalogue holds.
struct Catalogo {
    QHash<QString, QPair<int, int>> colunas;   // "TABLE.COLUMN" -> type, characters
    QSet<QString> objetos;                     // generators, indexes, triggers, procedures
    QStringList chaveMovimento;                // columns of MOVIMENTO's primary key
    QString nomeChaveMovimento;
    bool movimentoSemId = false;               // movements without a key of their own
};

QStringList lista(sql::Database &db, sql::Transaction &tr, const QString &sqlText)
{
    sql::Statement s(db, sqlText, &tr);
    s.execute();
    QStringList r;
    while (s.fetch())
        r << s.value(0).toString().trimmed();
    return r;
}

Catalogo leCatalogo(sql::Database &db)
{
    Catalogo c;
    sql::Transaction tr(db);
    {
        sql::Statement s(db,
                         QStringLiteral("select trim(RF.RDB$RELATION_NAME), trim(RF.RDB$FIELD_NAME), F.RDB$FIELD_TYPE, "
                                        "coalesce(F.RDB$CHARACTER_LENGTH, 0) from RDB$RELATION_FIELDS RF "
                                        "join RDB$FIELDS F on F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE "
                                        "where coalesce(RF.RDB$SYSTEM_FLAG, 0) = 0"),
                         &tr);
        s.execute();
        while (s.fetch())
            c.colunas.insert(s.value(0).toString() + u'.' + s.value(1).toString(), {s.value(2).toInt(), s.value(3).toInt()});
    }
    for (const char *q : {"select RDB$GENERATOR_NAME from RDB$GENERATORS", "select RDB$INDEX_NAME from RDB$INDICES",
                          "select RDB$TRIGGER_NAME from RDB$TRIGGERS", "select RDB$PROCEDURE_NAME from RDB$PROCEDURES"})
        for (const QString &n : lista(db, tr, QString::fromLatin1(q)))
            c.objetos.insert(n.toUpper());
    {
        sql::Statement s(db,
                         QStringLiteral("select trim(RC.RDB$CONSTRAINT_NAME), trim(S.RDB$FIELD_NAME) "
                                        "from RDB$RELATION_CONSTRAINTS RC "
                                        "join RDB$INDEX_SEGMENTS S on S.RDB$INDEX_NAME = RC.RDB$INDEX_NAME "
                                        "where RC.RDB$RELATION_NAME = 'MOVIMENTO' and RC.RDB$CONSTRAINT_TYPE = 'PRIMARY KEY' "
                                        "order by S.RDB$FIELD_POSITION"),
                         &tr);
        s.execute();
        while (s.fetch()) {
            c.nomeChaveMovimento = s.value(0).toString();
            c.chaveMovimento << s.value(1).toString();
        }
    }
    if (c.colunas.contains(QStringLiteral("MOVIMENTO.ID")))
        c.movimentoSemId = lista(db, tr, QStringLiteral("select first 1 1 from MOVIMENTO where ID is null")).size() > 0;
    tr.commit();
    return c;
}

// The statement of the schema script that creates `nome`.
QString definicao(const QString &nome)
{
    static const QStringList comandos = DivideScript(ScriptPrincipal());
    const QRegularExpression rx(QStringLiteral(R"(^\s*CREATE\s+(UNIQUE\s+)?(INDEX|GENERATOR|TRIGGER|PROCEDURE)\s+%1\b)")
                                    .arg(QRegularExpression::escape(nome)),
                                QRegularExpression::CaseInsensitiveOption);
    for (const QString &c : comandos)
        if (rx.match(c).hasMatch())
            return c;
    throw FalhaAtualizacaoEsquema(MsgEsquema::Falhou + QStringLiteral("definição de %1 ausente").arg(nome));
}

struct Plano {
    QStringList definicoes;   // first step
    bool preencheMovimento = false;
    QStringList finais;       // last step
    QStringList faltas;
};

Plano planeja(const Catalogo &c)
{
    Plano p;
    for (const Coluna &x : kColunas) {
        const QString chave = QLatin1String(x.tabela) + u'.' + QLatin1String(x.nome);
        if (!c.colunas.contains(chave)) {
            p.definicoes << QStringLiteral("ALTER TABLE %1 ADD %2 %3").arg(QLatin1String(x.tabela), QLatin1String(x.nome),
                                                                           QLatin1String(x.tipo));
            p.faltas << QStringLiteral("coluna %1").arg(chave);
        }
    }
    // the old key of the movements (account and cheque number) gives way to the movement's own
    const bool chaveAntiga = !c.chaveMovimento.isEmpty() && c.chaveMovimento != QStringList{QStringLiteral("ID")};
    if (chaveAntiga) {
        p.definicoes << QStringLiteral("ALTER TABLE MOVIMENTO DROP CONSTRAINT %1").arg(c.nomeChaveMovimento);
        p.faltas << QStringLiteral("chave de MOVIMENTO por ID");
    }
    for (const Largura &x : kLarguras) {
        const QString chave = QLatin1String(x.tabela) + u'.' + QLatin1String(x.nome);
        const auto it = c.colunas.constFind(chave);
        if (it == c.colunas.constEnd() || (it->first != kVarchar && it->first != kChar) || it->second >= x.caracteres)
            continue;
        p.definicoes << QStringLiteral("ALTER TABLE %1 ALTER %2 TYPE VARCHAR(%3)")
                            .arg(QLatin1String(x.tabela), QLatin1String(x.nome))
                            .arg(x.caracteres);
        p.faltas << QStringLiteral("largura de %1").arg(chave);
    }
    for (const char *o : kObjetos) {
        const QString nome = QLatin1String(o);
        if (!c.objetos.contains(nome)) {
            p.definicoes << definicao(nome);
            p.faltas << nome;
        }
    }
    const bool semId = !c.colunas.contains(QStringLiteral("MOVIMENTO.ID")) || c.movimentoSemId;
    if (semId) {
        p.preencheMovimento = true;
        if (c.colunas.contains(QStringLiteral("MOVIMENTO.ID")))
            p.faltas << QStringLiteral("chaves dos movimentos existentes");
    }
    if (c.chaveMovimento != QStringList{QStringLiteral("ID")}) {
        p.finais << QStringLiteral("ALTER TABLE MOVIMENTO ALTER ID SET NOT NULL")
                 << QStringLiteral("ALTER TABLE MOVIMENTO ADD CONSTRAINT PK_MOVIMENTO__ID PRIMARY KEY (ID)");
        if (!chaveAntiga)
            p.faltas << QStringLiteral("chave de MOVIMENTO por ID");
    }
    if (!c.objetos.contains(QLatin1String(kIndiceUnicoMovimento))) {
        p.finais << definicao(QLatin1String(kIndiceUnicoMovimento));
        p.faltas << QLatin1String(kIndiceUnicoMovimento);
    }
    return p;
}

void executa(sql::Database &db, const QStringList &comandos)
{
    if (comandos.isEmpty())
        return;
    sql::Transaction tr(db);
    try {
        for (const QString &c : comandos) {
            sql::Statement s(db, c, &tr);
            s.execute();
        }
        tr.commit();
    } catch (const sql::Error &e) {
        tr.rollback();
        throw FalhaAtualizacaoEsquema(MsgEsquema::Falhou + e.text());
    }
}

// The existing movements get keys of their own, and each one a settlement or a debtor receipt
// wrote is linked to its title when exactly one title has its drawer's document and its number
// (and, for a settlement, its value) among the titles settled or in collection.
const char *const kPreencheMovimento[] = {
    "UPDATE MOVIMENTO SET ID = GEN_ID(GEN_MOVIMENTO_ID, 1) WHERE ID IS NULL",
    R"(UPDATE MOVIMENTO M SET M.CONTROLE = (
         SELECT MIN(I.CONTROLE) FROM ITEM_BORDERO I
          WHERE I.NUM_DOCUMENTO = M.NUM_CHEQUE AND I.DOC_CLIENTE = M.NUM_DOC AND I.BAIXADO IN ('S', 'D')
            AND (M.HISTORICO NOT STARTING WITH 'DOCUMENTO COMPENSADO'
                 OR ABS(COALESCE(I.VALOR_CHEQUE, 0) - COALESCE(M.VALOR, 0)) < 0.005))
       WHERE M.CONTROLE IS NULL AND M.DC = 'C'
         AND (M.HISTORICO STARTING WITH 'DOCUMENTO COMPENSADO' OR M.HISTORICO STARTING WITH 'DOCUMENTO DEVOLVIDO')
         AND (SELECT COUNT(*) FROM ITEM_BORDERO I
               WHERE I.NUM_DOCUMENTO = M.NUM_CHEQUE AND I.DOC_CLIENTE = M.NUM_DOC AND I.BAIXADO IN ('S', 'D')
                 AND (M.HISTORICO NOT STARTING WITH 'DOCUMENTO COMPENSADO'
                      OR ABS(COALESCE(I.VALOR_CHEQUE, 0) - COALESCE(M.VALOR, 0)) < 0.005)) = 1)",
};

} // namespace

FalhaAtualizacaoEsquema::FalhaAtualizacaoEsquema(const QString &mensagem)
    : std::runtime_error(mensagem.toStdString()), m_mensagem(mensagem)
{
}

QStringList FaltasEsquema(sql::Database &db)
{
    return planeja(leCatalogo(db)).faltas;
}

bool AtualizaEsquema(sql::Database &db)
{
    Plano p = planeja(leCatalogo(db));
    if (p.faltas.isEmpty() && !p.preencheMovimento && p.finais.isEmpty())
        return false;
    // changing tables that other attachments use would wait on them or be refused half-way; the
    // monitoring tables are read in a transaction of their own, whose snapshot is taken now
    int outras = 0;
    {
        sql::Transaction tr(db);
        outras = lista(db, tr,
                       QStringLiteral("select count(*) from MON$ATTACHMENTS where MON$ATTACHMENT_ID <> "
                                      "CURRENT_CONNECTION and coalesce(MON$SYSTEM_FLAG, 0) = 0"))
                     .value(0)
                     .toInt();
        tr.commit();
    }
    if (outras > 0)
        throw FalhaAtualizacaoEsquema(MsgEsquema::OutrasEstacoes);
    executa(db, p.definicoes);
    if (p.preencheMovimento) {
        QStringList comandos;
        for (const char *c : kPreencheMovimento)
            comandos << QString::fromLatin1(c);
        executa(db, comandos);
    }
    executa(db, p.finais);
    return true;
}
