#include "core/Acessos.h"

#include "core/Telas.h"
#include "core/schema/Senha.h"
#include "core/untCadastroUsuario.h"
#include "core/untControleAcesso.h"
#include "core/untDados.h"
#include "platform/sql/Sql.h"

#include <QAction>
#include <QHash>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QSet>
#include <QToolBar>

namespace {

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
};

void mostraItem(QAction *a, bool visivel)
{
    a->setVisible(visivel);
    a->setEnabled(visivel);
}

void aplica(const QList<QAction *> &filhos, Direitos &d)
{
    for (QAction *a : filhos) {
        int chave = 0;
        if (chaveDoItem(a, &chave)) {
            auto it = d.acesso.constFind(chave);
            if (it != d.acesso.constEnd()) {
                mostraItem(a, it.value() == QLatin1String("S"));
            } else {
                const QString acesso = (!d.administrador && ChaveRestrita(chave)) ? QStringLiteral("N")
                                                                                 : QStringLiteral("S");
                Executa(Dados->ClienteApoio,
                        QStringLiteral("insert into MODULOS (CHAVE, DESCRICAO, ACESSO, ID_USUARIO) "
                                       "values (:CHAVE, :DESCRICAO, :ACESSO, :ID_USUARIO)"),
                        {{QStringLiteral("CHAVE"), chave},
                         {QStringLiteral("DESCRICAO"), a->statusTip()},
                         {QStringLiteral("ACESSO"), acesso},
                         {QStringLiteral("ID_USUARIO"), d.usuario}});
                d.acesso.insert(chave, acesso);
                mostraItem(a, acesso == QLatin1String("S"));
            }
        }
        if (a->menu())
            aplica(a->menu()->actions(), d);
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
    conexao();
    Direitos d;
    d.usuario = usuario;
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
        ExecutaModal<TfrmCadastroUsuario>(owner, &frmCadastroUsuario);
    });
    Telas::Registra(QStringLiteral("TfrmControleAcesso"), [](QWidget *owner) {
        ExecutaModal<TfrmControleAcesso>(owner, &frmControleAcesso);
    });
}
