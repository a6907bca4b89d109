#include "core/Acessos.h"

#include "core/Telas.h"
#include "core/schema/Senha.h"
#include "core/untCadastroUsuario.h"
#include "core/untControleAcesso.h"
#include "core/untDados.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/sql/Sql.h"

#include <QAction>
#include <QApplication>
#include <QHash>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QSet>
#include <QToolBar>

#include <algorithm>
#include <atomic>
#include <optional>
#include <thread>
#include <vector>

namespace {

// The wait cursor while the password checks run.
struct CursorDeEspera {
    CursorDeEspera() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~CursorDeEspera() { QApplication::restoreOverrideCursor(); }
    CursorDeEspera(const CursorDeEspera &) = delete;
    CursorDeEspera &operator=(const CursorDeEspera &) = delete;
};

// Tool-bar buttons of the items that run the same action.
const QHash<int, QString> &botoesPorChave()
{
    static const QHash<int, QString> b = {
        {1, QStringLiteral("tlbttnFactoring")},
        {2, QStringLiteral("tlbttnFactoringExterno")},
        {3, QStringLiteral("tlbttnCalculaBordero")},
        {9, QStringLiteral("tlbttnFinanciamento")},
        {60, QStringLiteral("tlbttnHistCheque")},
        {44, QStringLiteral("tlbttnCliente")},
        {12, QStringLiteral("tlbttnCaixa")},
    };
    return b;
}

sql::Database &conexao()
{
    if (!Dados)
        throw sql::Error(QStringLiteral("Nenhuma conexão com o banco de dados"));
    return Dados->Conexao;
}

// The key of an item that carries a right; false for separators and items without a hint.
bool chaveDoItem(const QAction *a, int *chave)
{
    if (a->isSeparator() || a->statusTip().isEmpty())
        return false;
    bool ok = false;
    const int c = a->property("chave").toInt(&ok);
    if (!ok)
        return false;
    *chave = c;
    return true;
}

QString botaoDoItem(const QAction *a, int chave)
{
    const QString b = a->property("botao").toString();
    return b.isEmpty() ? botoesPorChave().value(chave) : b;
}

struct Direitos {
    int usuario = 0;
    bool administrador = false;
    QHash<int, QString> acesso;   // CHAVE -> ACESSO of the user's rows, as read and as inserted
    QSet<QAction *> decididos;    // items shown or hidden by a row so far
};

void mostraItem(QAction *a, bool visivel)
{
    a->setVisible(visivel);
    a->setEnabled(visivel);
}

// The row of a key the user has none for yet, created with its default unless another
// workstation created it meanwhile (the same user's first login on two stations at once); the
// access the row holds afterwards.
QString criaLinha(const Direitos &d, int chave, const QString &descricao)
{
    const QString padrao = (!d.administrador && ChaveRestrita(chave)) ? QStringLiteral("N")
                                                                      : QStringLiteral("S");
    const QVariantMap p = {{QStringLiteral("CHAVE"), chave},
                           {QStringLiteral("DESCRICAO"), descricao},
                           {QStringLiteral("ACESSO"), padrao},
                           {QStringLiteral("ID_USUARIO"), d.usuario}};
    try {
        // A row that exists is left as it stands: its access may already have been decided.
        conexao().execute(QStringLiteral("merge into MODULOS M using RDB$DATABASE "
                                         "on M.ID_USUARIO = :ID_USUARIO and M.CHAVE = :CHAVE "
                                         "when not matched then insert (CHAVE, DESCRICAO, ACESSO, ID_USUARIO) "
                                         "values (:CHAVE, :DESCRICAO, :ACESSO, :ID_USUARIO)"),
                          p);
    } catch (const sql::Error &e) {
        // Inserted by the other station after this one looked: its row stands.
        if (!e.isUniqueViolation())
            throw;
    }
    const QVariant v = conexao().scalar(
        QStringLiteral("select ACESSO from MODULOS where ID_USUARIO = :ID_USUARIO and CHAVE = :CHAVE"),
        {{QStringLiteral("ID_USUARIO"), d.usuario}, {QStringLiteral("CHAVE"), chave}});
    return v.toString().trimmed();
}

void aplica(const QList<QAction *> &filhos, Direitos &d)
{
    for (QAction *a : filhos) {
        int chave = 0;
        if (chaveDoItem(a, &chave)) {
            auto it = d.acesso.constFind(chave);
            if (it == d.acesso.constEnd())
                it = d.acesso.insert(chave, criaLinha(d, chave, a->statusTip()));
            // The users, rights and updates screens go by the administrator's flag alone: rows
            // that an earlier installation created allowed open them to nobody else.
            mostraItem(a, ChaveRestrita(chave) ? d.administrador : it.value() == QLatin1String("S"));
            d.decididos.insert(a);
        }
        if (a->menu())
            aplica(a->menu()->actions(), d);
    }
}

// After a failure: every item not yet decided is hidden and disabled.
void fechaRestantes(const QList<QAction *> &filhos, const QSet<QAction *> &decididos)
{
    for (QAction *a : filhos) {
        int chave = 0;
        if (chaveDoItem(a, &chave) && !decididos.contains(a))
            mostraItem(a, false);
        if (a->menu())
            fechaRestantes(a->menu()->actions(), decididos);
    }
}

QList<QToolBar *> barrasDe(QWidget *barra)
{
    QList<QToolBar *> r;
    if (!barra)
        return r;
    if (auto *tb = qobject_cast<QToolBar *>(barra))
        r << tb;
    else
        r = barra->findChildren<QToolBar *>();
    return r;
}

// The QActions of the menu tree that carry a right (a tool-bar entry may share one of them).
void itensDoMenu(const QList<QAction *> &filhos, QSet<QAction *> &itens)
{
    for (QAction *a : filhos) {
        int chave = 0;
        if (chaveDoItem(a, &chave))
            itens.insert(a);
        if (a->menu())
            itensDoMenu(a->menu()->actions(), itens);
    }
}

// Shows or hides the tool-bar entry called `nome`: a QAction of the bar, or a widget on it.
void mostraBotao(QWidget *barra, const QString &nome, bool visivel)
{
    if (!barra || nome.isEmpty())
        return;
    const QList<QToolBar *> barras = barrasDe(barra);
    for (QToolBar *tb : barras) {
        for (QAction *a : tb->actions()) {
            QWidget *w = tb->widgetForAction(a);
            if (a->objectName() == nome || (w && w->objectName() == nome)) {
                mostraItem(a, visivel);
                return;
            }
        }
    }
    if (QWidget *w = barra->findChild<QWidget *>(nome))
        w->setVisible(visivel);
}

void mostraTodosBotoes(QWidget *barra, const QSet<QAction *> &itensDoMenu)
{
    if (!barra)
        return;
    for (QToolBar *tb : barrasDe(barra)) {
        for (QAction *a : tb->actions()) {
            if (!a->isSeparator() && !itensDoMenu.contains(a))
                mostraItem(a, true);
        }
    }
}

void oculta(const QList<QAction *> &filhos, QWidget *barra)
{
    for (QAction *a : filhos) {
        int chave = 0;
        if (chaveDoItem(a, &chave) && !a->isVisible())
            mostraBotao(barra, botaoDoItem(a, chave), false);
        if (a->menu())
            oculta(a->menu()->actions(), barra);
    }
}

void aplicaAcessos(const QList<QAction *> &raiz, QWidget *barra, int usuario)
{
    Direitos d;
    d.usuario = usuario;
    try {
        conexao();
        Abre(Dados->ClienteAuxiliar,
             QStringLiteral("Select \"ADMIN\" from USUARIOS where CODIGO = :P1"),
             {{QStringLiteral("P1"), usuario}});
        d.administrador = !Dados->ClienteAuxiliar->isEmpty() &&
                          Dados->ClienteAuxiliar->field(0).asString().trimmed() == QLatin1String("1");
        Abre(Dados->ClienteAuxiliar,
             QStringLiteral("Select ACESSO, CHAVE from MODULOS where ID_USUARIO =:P1"),
             {{QStringLiteral("P1"), usuario}});
        sql::Channel *ch = Dados->ClienteAuxiliar;
        for (ch->first(); !ch->eof(); ch->next())
            d.acesso.insert(ch->field(QStringLiteral("CHAVE")).asInteger(),
                            ch->field(QStringLiteral("ACESSO")).asString().trimmed());
        aplica(raiz, d);
    } catch (...) {
        // Fails closed: what was not decided stays out of reach, then the error is told.
        fechaRestantes(raiz, d.decididos);
        QSet<QAction *> itens;
        itensDoMenu(raiz, itens);
        mostraTodosBotoes(barra, itens);
        oculta(raiz, barra);
        throw;
    }

    QSet<QAction *> itens;
    itensDoMenu(raiz, itens);
    mostraTodosBotoes(barra, itens);
    oculta(raiz, barra);
}

} // namespace

bool ChaveRestrita(int chave)
{
    return chave == 54 || chave == 55 || chave == 56;
}

bool AbreSomenteAdministrador(const std::function<void()> &abre)
{
    if (!acesso::UsuarioAdministrador()) {
        dlg::ShowMessage(QStringLiteral("Somente um administrador pode abrir esta tela."));
        return false;
    }
    abre();
    return true;
}

void AplicaAcessos(QMenuBar *menu, QWidget *barra, int usuario)
{
    if (menu)
        aplicaAcessos(menu->actions(), barra, usuario);
}

void AplicaAcessos(QMenu *item, QWidget *barra, int usuario)
{
    if (item)
        aplicaAcessos(item->actions(), barra, usuario);
}

void OcultaBotoes(QMenuBar *menu, QWidget *barra)
{
    if (menu)
        oculta(menu->actions(), barra);
}

void OcultaBotoes(QMenu *item, QWidget *barra)
{
    if (item)
        oculta(item->actions(), barra);
}

namespace acesso {

QList<Usuario> LeUsuarios()
{
    QList<Usuario> r;
    sql::Statement st(conexao(), QStringLiteral("Select * from USUARIOS"));
    st.execute();
    const int cCodigo = st.columnIndex(QStringLiteral("CODIGO"));
    const int cNome = st.columnIndex(QStringLiteral("NOME"));
    const int cFuncao = st.columnIndex(QStringLiteral("FUNCAO"));
    const int cSenha = st.columnIndex(QStringLiteral("SENHA"));
    const int cAdmin = st.columnIndex(QStringLiteral("ADMIN"));
    while (st.fetch()) {
        Usuario u;
        u.Codigo = st.value(cCodigo).toInt();
        u.Nome = st.value(cNome).toString();
        if (cFuncao >= 0)
            u.Funcao = st.value(cFuncao).toString();
        u.Senha = st.value(cSenha).toString();
        if (cAdmin >= 0)
            u.Admin = st.value(cAdmin).toString().trimmed();
        r << u;
    }
    return r;
}

bool UsuarioAdministrador()
{
    if (!Sessao().Logado || !Dados || !Dados->Conexao.isOpen())
        return false;
    try {
        sql::Statement st(conexao(),
                          QStringLiteral("Select \"ADMIN\" from USUARIOS where CODIGO = :P1"));
        st.bind(QStringLiteral("P1"), Sessao().UsuarioCodigo);
        st.execute();
        return st.fetch() && st.value(0).toString().trimmed() == QLatin1String("1");
    } catch (const sql::Error &) {
        return false;
    }
}

bool ConfereSenhaUsuario(const Usuario &u, const QString &digitada)
{
    bool clara = false;
    if (!ConfereSenha(u.Senha, digitada, &clara))
        return false;
    if (clara) {
        conexao().execute(QStringLiteral("Update USUARIOS set SENHA = :SENHA where CODIGO = :CODIGO"),
                          {{QStringLiteral("SENHA"), HashSenha(digitada)},
                           {QStringLiteral("CODIGO"), u.Codigo}});
    }
    return true;
}

int PrimeiroQueConfere(const QList<Usuario> &usuarios, const QString &digitada)
{
    const int n = int(usuarios.size());
    if (n == 0)
        return -1;
    std::optional<CursorDeEspera> espera;
    if (qobject_cast<QApplication *>(QCoreApplication::instance()))
        espera.emplace();
    // Each check of a protected password costs tens of milliseconds by design; the rows are
    // shared among the cores, and the first match in list order wins.
    std::vector<char> confere(size_t(n), 0);
    std::atomic<int> proximo{0};
    std::atomic<int> achado{n};
    auto trabalha = [&] {
        for (;;) {
            const int i = proximo.fetch_add(1);
            if (i >= n || i > achado.load())
                return;
            if (ConfereSenha(usuarios[i].Senha, digitada)) {
                confere[size_t(i)] = 1;
                int atual = achado.load();
                while (i < atual && !achado.compare_exchange_weak(atual, i)) {
                }
            }
        }
    };
    const int nucleos = int(std::max(1u, std::thread::hardware_concurrency()));
    std::vector<std::thread> threads;
    for (int t = 1; t < std::min(nucleos, n); ++t)
        threads.emplace_back(trabalha);
    trabalha();
    for (std::thread &t : threads)
        t.join();
    for (int i = 0; i < n; ++i) {
        if (!confere[size_t(i)])
            continue;
        if (!SenhaProtegida(usuarios[i].Senha))
            ConfereSenhaUsuario(usuarios[i], digitada);   // rewrites it hashed
        return i;
    }
    return -1;
}

void MaiusculasAoDigitar(QLineEdit *e)
{
    QObject::connect(e, &QLineEdit::textEdited, e, [e](const QString &t) {
        const QString m = t.toUpper();
        if (m != t) {
            const int pos = e->cursorPosition();
            e->setText(m);
            e->setCursorPosition(pos);
        }
    });
}

} // namespace acesso

void RegistraTelasAcesso()
{
    Telas::Registra(QStringLiteral("TfrmCadastroUsuario"), [](QWidget *owner) {
        AbreSomenteAdministrador([owner] { ExecutaModal<TfrmCadastroUsuario>(owner, &frmCadastroUsuario); });
    });
    Telas::Registra(QStringLiteral("TfrmControleAcesso"), [](QWidget *owner) {
        AbreSomenteAdministrador([owner] { ExecutaModal<TfrmControleAcesso>(owner, &frmControleAcesso); });
    });
}
