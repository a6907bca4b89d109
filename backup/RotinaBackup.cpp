/*
 * Backs up a Firebird database through the engine's service, copies configured folders, and
 * restores a backup over the installed database. A backup run dumps into m_pasta, copies the dump
 * to the configured folder, prunes old dumps and then copies the folders. A restore builds a new
 * database beside the current one, checks it and swaps it in. Both work on a temporary name and
 * rename it only once the result is whole. They share m_executado: while it is set, executaBackup
 * skips the database and copies only the folders.
 */
#include "backup/RotinaBackup.h"

#include "core/CopiaBanco.h"
#include "core/Instalacao.h"
#include "core/untBiblioteca.h"
#include "kernel/Paths.h"
#include "platform/sql/Servicos.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

// ---------------------------------------------------------------- settings

static bool marcado(const QString &v) { return v.trimmed().compare(QStringLiteral("S"), Qt::CaseInsensitive) == 0; }

ConfigBackup ConfigBackup::le(const QString &arquivo)
{
    ConfigBackup c;
    auto le = [&](const char *secao, const char *chave) {
        return LeIni(arquivo, QLatin1String(secao), QLatin1String(chave));
    };
    c.servidor = le("BACKUP_BANCO", "servidor");
    c.backup = le("BACKUP_BANCO", "backup");
    // Only S means yes, in either case and with blanks around it; an empty or different value
    // turns the option off.
    c.automatico = marcado(le("BACKUP_BANCO", "automatico"));
    c.apagaBkp = marcado(le("BACKUP_BANCO", "apaga_bkp"));
    bool ok = false;
    const int dias = le("BACKUP_BANCO", "dias_apaga_bkp").trimmed().toInt(&ok);
    // Numbers are pulled into the range 5 to 30, and text that is no number gives 7: "2" becomes
    // 5, "90" becomes 30, "abc" becomes 7.
    c.diasApagaBkp = ok ? qBound(5, dias, 30) : 7;
    c.xmlSaidaCaminho = le("BACKUP_XML_SAIDA", "caminho");
    c.xmlSaidaSalvar = le("BACKUP_XML_SAIDA", "salvar");
    c.xmlEntradaCaminho = le("BACKUP_XML_ENTRADA", "caminho");
    c.xmlEntradaSalvar = le("BACKUP_XML_ENTRADA", "salvar");
    // The array counts from 0 and the keys from 1: local[0] is caminho1 and local[3] is caminho4.
    // grava uses the same shift.
    for (int i = 0; i < 4; ++i)
        c.local[i] = LeIni(arquivo, QStringLiteral("ARQUIVO_COMUM"), QStringLiteral("caminho%1").arg(i + 1));
    c.salvaArquivoComum = le("ARQUIVO_COMUM", "salvar");
    return c;
}

// Writes the same sections and keys that le reads, so a key added to one must be added to the
// other. The number of days is written unchecked; the limits apply when it is read, so a stored 99
// comes back as 30.
void ConfigBackup::grava(const QString &arquivo) const
{
    auto grava = [&](const char *secao, const char *chave, const QString &v) {
        GravaIni(arquivo, QLatin1String(secao), QLatin1String(chave), v);
    };
    const QString S = QStringLiteral("S"), N = QStringLiteral("N");
    grava("BACKUP_BANCO", "servidor", servidor);
    grava("BACKUP_BANCO", "backup", backup);
    grava("BACKUP_BANCO", "automatico", automatico ? S : N);
    grava("BACKUP_BANCO", "apaga_bkp", apagaBkp ? S : N);
    grava("BACKUP_BANCO", "dias_apaga_bkp", QString::number(diasApagaBkp));
    grava("BACKUP_XML_SAIDA", "caminho", xmlSaidaCaminho);
    grava("BACKUP_XML_SAIDA", "salvar", xmlSaidaSalvar);
    grava("BACKUP_XML_ENTRADA", "caminho", xmlEntradaCaminho);
    grava("BACKUP_XML_ENTRADA", "salvar", xmlEntradaSalvar);
    for (int i = 0; i < 4; ++i)
        GravaIni(arquivo, QStringLiteral("ARQUIVO_COMUM"), QStringLiteral("caminho%1").arg(i + 1), local[i]);
    grava("ARQUIVO_COMUM", "salvar", salvaArquivoComum);
}

// ---------------------------------------------------------------- rules

QString NomeArquivoBackup(const QDate &hoje, const QString &banco)
{
    // Qt numbers the days from Monday 1 to Sunday 7. The remainder by 7 sends Sunday to index 0,
    // where the table starts, and leaves the others alone: Wednesday, 3, gives QUA.
    static const char *const dias[] = {"DOM", "SEG", "TER", "QUA", "QUI", "SEX", "SAB"};
    const QString data = hoje.toString(QStringLiteral("dd/MM/yyyy"));
    const QString nome = QStringLiteral("BACKUP-") + data.mid(0, 2) + data.mid(3, 2) + data.mid(6, 4)
                         + QLatin1Char('-') + QLatin1String(dias[hoje.dayOfWeek() % 7]);
    // The extension follows the database's: a path ending in FDB, in any case, gives .fbk and the
    // rest .gbk. With only the day in the name, a second backup on the same day gets the same
    // name.
    return nome + (banco.trimmed().toUpper().endsWith(QLatin1String("FDB")) ? QStringLiteral(".fbk")
                                                                           : QStringLiteral(".gbk"));
}

// Measures the age back from the midnight that begins hoje, not from the present moment. With dias
// 7, a backup made eight days ago at 10:00 is 7 days and 14 hours old and goes; one made seven
// days ago at 10:00 is 6 days and 14 hours old and stays. Exactly 7 days also stays.
bool BackupAntigo(const QDateTime &criacao, const QDate &hoje, int dias)
{
    const QDateTime meiaNoite(hoje, QTime(0, 0));
    const qint64 ms = criacao.msecsTo(meiaNoite);
    // The 64-bit factor comes first because the product outgrows an int: 30 days are 2,592,000,000
    // ms.
    return ms > qint64(dias) * 24 * 3600 * 1000;
}

ContaBanco ContaBanco::daInstalacao()
{
    ContaBanco c;
    const QString arquivo = Instalacao::ArquivoConfiguracao();
    // The file holds the database password: readable by its owner only.
    if (QFile::exists(arquivo))
        ::chmod(QFile::encodeName(arquivo).constData(), 0600);
    QSettings s(arquivo, QSettings::IniFormat);
    // A blank or absent user name keeps the one that c was constructed with.
    const QString usuario = s.value(QStringLiteral("Banco/Usuario")).toString().trimmed();
    if (!usuario.isEmpty())
        c.usuario = usuario;
    c.senha = Instalacao::DatabasePassword();
    return c;
}

// ---------------------------------------------------------------- the run

RotinaBackup::RotinaBackup(QObject *parent) : QObject(parent), m_pasta(Paths::home()) {}

// Sends eleven signals, 0 to 1000 in steps of 100, in one burst. It is called after the work has
// succeeded, so it marks the end and does not measure the progress of the work.
void RotinaBackup::completaProgresso()
{
    for (int i = 0; i <= 1000; i += 100)
        emit progresso(i, 1000);
}

// The engine's message, with what to do for the failures a user can mend.
static QString motivoDoServico(const QString &texto)
{
    if (texto.contains(QLatin1String("already opened with engine instance"), Qt::CaseInsensitive))
        return QStringLiteral("o banco de dados está aberto por outro programa. Com o banco de dados local "
                              "(sem servidor Firebird), feche o sistema em todas as janelas e tente novamente. (%1)")
            .arg(texto);
    return texto;
}

// Returns false when the database or one of the folders fails. Without a configured database, a
// run that is not automatic only logs a message and returns true. A failed dump ends the run
// before the folders are copied, whereas a failed copy of the finished dump only turns the result
// to false and lets the rest go on.
bool RotinaBackup::executaBackup()
{
    const ConfigBackup &c = m_config;
    if (c.servidor.trimmed().isEmpty() || c.backup.trimmed().isEmpty()) {
        if (!c.automatico) {
            log(QStringLiteral("Você precisa configurar o gerenciador de backup primeiro!"));
            return true;
        }
        // Unattended: the folders are still copied; with none of them either there was
        // nothing to back up at all, which is a failure of the run.
        log(QStringLiteral("O banco de dados não foi copiado: o caminho do banco de dados e a pasta "
                           "\"Salvar em\" não estão configurados."));
        const Copias k = copiaPastas();
        // A blank source folder adds to neither count, so a sum of zero means that none of the six
        // folders is configured.
        if (k.feitas + k.falhas == 0) {
            log(QStringLiteral("Nada para copiar: configure o backup na página Configurações do programa Backup "
                               "(ou em Config.ini, seção [BACKUP_BANCO], chaves servidor e backup)."));
            return false;
        }
        return k.falhas == 0;
    }
    const QString arquivo = sql::Servico::arquivoDe(c.servidor);
    const bool remoto = !sql::Servico::servidorDe(c.servidor).isEmpty();
    if (m_executado) {
        log(QStringLiteral("Banco de dados não encontrado! Verifique as configurações."));
        return copiaPastas().falhas == 0;
    }
    // Only a database without a server part can be looked up on this disk; a path on a server is
    // left for the service to judge. The folders are still copied here, but the result stays false
    // whatever they return.
    if (!remoto && !QFileInfo(arquivo).isFile()) {
        log(QStringLiteral("Banco de dados não encontrado! Verifique as configurações."));
        log(QStringLiteral("O arquivo %1 não existe.").arg(arquivo));
        copiaPastas();
        return false;
    }
    if (!backupBanco())
        return false;
    bool ok = copiaParaPastaBackup(m_ultimo);
    m_executado = true;
    completaProgresso();
    if (c.apagaBkp)
        apagaAntigos();
    if (copiaPastas().falhas > 0)
        ok = false;
    return ok;
}

// Dumps the database to a temporary file next to the final name and renames it at the end.
// Failures remove the temporary file and leave an earlier dump of the same day untouched. m_ultimo
// is set only on success, and executaBackup then copies that file to the backup folder.
bool RotinaBackup::backupBanco()
{
    const QString destino = m_pasta + QLatin1Char('/') + NomeArquivoBackup(QDate::currentDate(), m_config.servidor);
    RemoveTemporariosOrfaos(m_pasta);
    const bool remoto = !sql::Servico::servidorDe(m_config.servidor).isEmpty();
    QString erro;
    // The service writes a temporary file of its own: the day's earlier backup stays until the
    // new one is whole. On the embedded engine the file is made here first, private; a server
    // makes its own file.
    const QString temp = CriaTemporarioAoLado(destino, &erro);
    if (temp.isEmpty()) {
        log(QStringLiteral("Erro no backup do banco de dados: ") + erro);
        return false;
    }
    if (remoto)
        QFile::remove(temp);
    sql::Servico s;
    try {
        s.conecta(sql::Servico::servidorDe(m_config.servidor), m_conta.usuario, m_conta.senha);
        s.iniciaBackup(sql::Servico::arquivoDe(m_config.servidor), temp,
                       sql::Servico::IgnoraLimbo | sql::Servico::NaoTransportavel);
        QString l;
        while (s.proximaLinha(l))
            log(l);
        s.desconecta();
    } catch (const sql::Error &e) {
        s.desconecta();
        QFile::remove(temp);
        log(QString());
        log(QStringLiteral("Erro no backup do banco de dados: ") + motivoDoServico(e.text()));
        return false;
    }
    const QFileInfo feito(temp);
    // A service that ends without an exception is not proof enough: an absent or empty file counts
    // as a failure. The test looks at this machine's file system, so a file made by a server must
    // be visible here under the same path.
    if (!feito.isFile() || feito.size() == 0) {
        QFile::remove(temp);
        log(QStringLiteral("Erro no backup do banco de dados: o arquivo %1 não foi criado.").arg(destino));
        return false;
    }
    ::chmod(QFile::encodeName(temp).constData(), 0600);
    // The contents must reach the disk before the rename; otherwise a power cut could leave the
    // final name on an incomplete file. The folder is synchronised after the rename for the same
    // reason.
    if (!SincronizaArquivo(temp)) {
        QFile::remove(temp);
        log(QStringLiteral("Erro no backup do banco de dados: não foi possível gravar %1.").arg(temp));
        return false;
    }
    // Both names are in the same folder, so rename replaces the day's earlier dump in one step and
    // a reader sees either the old file or the new one.
    if (::rename(QFile::encodeName(temp).constData(), QFile::encodeName(destino).constData()) != 0) {
        QFile::remove(temp);
        log(QStringLiteral("Erro no backup do banco de dados: não foi possível gravar %1.").arg(destino));
        return false;
    }
    SincronizaPasta(m_pasta);
    m_ultimo = destino;
    return true;
}

bool RotinaBackup::copiaParaPastaBackup(const QString &arquivo)
{
    const QString destino = QDir(m_config.backup).filePath(QFileInfo(arquivo).fileName());
    // When both paths are the same folder the dump is already in place, which counts as success
    // and avoids copying the file onto itself.
    if (MesmaPasta(QFileInfo(arquivo).absolutePath(), m_config.backup))
        return true;
    RemoveTemporariosOrfaos(m_config.backup);
    QString erro;
    if (!CopiaArquivoSeguro(arquivo, destino, &erro)) {
        log(QStringLiteral("Cópia do backup para %1 falhou: %2").arg(m_config.backup, erro));
        return false;
    }
    return true;
}

void RotinaBackup::apagaAntigos()
{
    const QDate hoje = QDate::currentDate();
    auto apaga = [&](const QString &pastaBackup, const QStringList &padroes) {
        for (const QString &padrao : padroes) {
            const QFileInfoList arquivos = QDir(pastaBackup).entryInfoList({padrao}, QDir::Files);
            for (const QFileInfo &f : arquivos) {
                // The age of a backup is that of its contents: a backup file is written once, and
                // a copy that kept its dates (or a file system without creation times) has only
                // the time of its last write to tell it.
                QDateTime criacao = f.birthTime();
                const QDateTime escrita = f.lastModified();
                if (!criacao.isValid() || (escrita.isValid() && escrita < criacao))
                    criacao = escrita;
                // With neither time readable the file counts as made now. That lies after today's
                // midnight, so its age is negative and it is kept.
                if (!criacao.isValid())
                    criacao = QDateTime::currentDateTime();
                // A file that cannot be removed is only logged; it does not change the result of
                // the backup run.
                if (BackupAntigo(criacao, hoje, m_config.diasApagaBkp) && !QFile::remove(f.absoluteFilePath()))
                    log(QStringLiteral("Não foi possível apagar o backup antigo %1.").arg(f.fileName()));
            }
        }
    };
    // In the backup folder the rule covers all .fbk and .gbk files directly inside it, whatever
    // their names, so a foreign backup stored there is deleted too once it is old enough.
    apaga(m_config.backup, {QStringLiteral("*.fbk"), QStringLiteral("*.gbk")});
    // The program's folder keeps the first file of every backup: the same rule, for the files
    // this program names only (a backup put there to be restored is left alone).
    if (!MesmaPasta(m_pasta, m_config.backup))
        apaga(m_pasta, {QStringLiteral("BACKUP-*.fbk"), QStringLiteral("BACKUP-*.gbk")});
}

// Tries all six folders even when one fails, and returns how many were copied and how many failed.
// One copied, one with a missing path and four blank give feitas 1 and falhas 1.
RotinaBackup::Copias RotinaBackup::copiaPastas()
{
    const ConfigBackup &c = m_config;
    Copias k;
    auto conta = [&k](int r) {
        if (r > 0)
            ++k.feitas;
        else if (r < 0)
            ++k.falhas;
    };
    conta(copiaPasta(c.xmlSaidaCaminho, c.xmlSaidaSalvar, QStringLiteral("Backup XML Saída"), QStringLiteral("XML Saída")));
    conta(copiaPasta(c.xmlEntradaCaminho, c.xmlEntradaSalvar, QStringLiteral("Backup XML Entrada"),
                     QStringLiteral("XML Entrada")));
    // The four folders share one destination. CopiaPastaPara puts a source in a subfolder with the
    // source's own last name, so two sources both called docs end up in the same one.
    for (int i = 0; i < 4; ++i)
        conta(copiaPasta(c.local[i], c.salvaArquivoComum, QStringLiteral("Backup Local %1").arg(i + 1),
                         QStringLiteral("Local %1").arg(i + 1)));
    return k;
}

// Returns 1 for a copied folder, 0 for a blank source, which is simply not in use, and -1 for a
// failure.
int RotinaBackup::copiaPasta(const QString &origem, const QString &destino, const QString &titulo,
                             const QString &nome)
{
    if (origem.trimmed().isEmpty())
        return 0;
    // The destination must already exist. It is not created here, so a missing folder is reported
    // as a failure.
    if (!QFileInfo(origem).isDir() || destino.trimmed().isEmpty() || !QFileInfo(destino).isDir()) {
        log(QString());
        log(titulo + QStringLiteral(" : Caminho não encontrado."));
        return -1;
    }
    QString erro;
    if (CopiaPastaPara(origem, destino, &erro)) {
        log(nome + QStringLiteral(" : Backup realizado com sucesso."));
        return 1;
    }
    log(nome + QStringLiteral(" : Houve um erro na cópia dos arquivos.") + QLatin1Char(' ') + erro);
    return -1;
}

// ---------------------------------------------------------------- restore

// A server on this machine: its files are this machine's files.
static bool servidorLocal(const QString &servidor)
{
    // The part after a slash, such as a port, is cut off before comparing: localhost/3050 becomes
    // localhost.
    const QString host = servidor.section(QLatin1Char('/'), 0, 0).toLower();
    return servidor.isEmpty() || host == QLatin1String("localhost") || host == QLatin1String("127.0.0.1")
           || host == QLatin1String("::1");
}

// Finds the database to restore. DATA.INI in m_pasta comes first; if it is absent, unreadable or
// names no database, the backup settings are used. The result may be empty, and executaRestore
// then refuses to go on.
QString RotinaBackup::bancoDaInstalacao() const
{
    const QString ini = m_pasta + QStringLiteral("/DATA.INI");
    if (QFileInfo(ini).isFile()) {
        try {
            const QString banco = sql::ConnectParams::fromFile(ini).database.trimmed();
            if (!banco.isEmpty()) {
                const QString servidor = sql::Servico::servidorDe(banco);
                const QString arquivo = sql::Servico::arquivoDe(banco);
                // A relative path without a server is taken from m_pasta, not from the current
                // directory: DADOS.FDB becomes m_pasta/DADOS.FDB. With a server the text is
                // returned unchanged.
                if (servidor.isEmpty() && QFileInfo(arquivo).isRelative())
                    return QDir(m_pasta).absoluteFilePath(arquivo);
                return banco;
            }
        } catch (const sql::Error &) {
        }
    }
    return m_config.servidor.trimmed();
}

// The name the replaced database keeps: its name with "old" for its last three characters, or,
// when that is taken by an earlier restore, the same with the moment of this one.
static QString nomeAntigo(const QString &alvo)
{
    // Counts on a three-letter extension: BANCO.FDB loses FDB and becomes BANCO.old.
    const QString base = alvo.left(alvo.size() - 3);
    QString nome = base + QStringLiteral("old");
    if (!QFileInfo::exists(nome))
        return nome;
    const QString quando = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-hhmmss"));
    QFileInfo f(alvo);
    const QString semExtensao = f.absolutePath() + QLatin1Char('/') + f.completeBaseName();
    nome = semExtensao + QLatin1Char('-') + quando + QStringLiteral(".old");
    // Two restores within the same second would give the same name, so -2, -3 and so on are tried
    // until one is free; an earlier saved database is not overwritten.
    for (int i = 2; QFileInfo::exists(nome); ++i)
        nome = semExtensao + QLatin1Char('-') + quando + QStringLiteral("-%1.old").arg(i);
    return nome;
}

// Restores arquivoBackup over the installed database. Either output pointer may be null: erro is
// filled only on failure, banco only on success. The order matters: the checks on place and use
// come first, then the restore to a temporary file, then its examination, and the swap last.
bool RotinaBackup::executaRestore(const QString &arquivoBackup, QString *banco, QString *erro)
{
    auto falhou = [&](const QString &texto) {
        log(texto);
        if (erro)
            *erro = texto;
        return false;
    };
    const QString conexao = bancoDaInstalacao();
    if (conexao.isEmpty())
        return falhou(QStringLiteral("Não há banco de dados a restaurar: o arquivo DATA.INI da pasta %1 não foi "
                                     "encontrado e o caminho do banco de dados não está configurado.").arg(m_pasta));
    const QString servidor = sql::Servico::servidorDe(conexao);
    const QString alvo = sql::Servico::arquivoDe(conexao);
    // The swap links and renames files directly, so the database's folder must be on this machine.
    if (!servidorLocal(servidor))
        return falhou(QStringLiteral("O banco de dados %1 está no servidor %2: faça a restauração no próprio servidor.")
                          .arg(alvo, servidor));
    const QString pasta = QFileInfo(alvo).absolutePath();
    if (!QFileInfo(pasta).isDir())
        return falhou(QStringLiteral("A pasta do banco de dados %1 não existe.").arg(pasta));
    // Puts the server part back before a path, so that the temporary file is opened through the
    // same server as the database itself.
    auto naConexao = [&](const QString &arquivo) {
        return servidor.isEmpty() ? arquivo : servidor + QLatin1Char(':') + arquivo;
    };
    RemoveTemporariosOrfaos(pasta);
    const bool existe = QFileInfo::exists(alvo);
    if (existe) {
        // The database being replaced must not be in use: replacing it under another program
        // would leave that program writing to the old file.
        QString motivo;
        const int outras = OutrasConexoes(conexao, m_conta.usuario, m_conta.senha, &motivo);
        // A positive count means other connections, and a negative one that the database could not
        // be opened, with the reason in motivo. Both stop the restore before a file has been
        // created.
        if (outras != 0)
            return falhou(outras > 0
                ? QStringLiteral("O banco de dados %1 está em uso por outra estação. Feche os programas que o usam e tente novamente.").arg(alvo)
                : QStringLiteral("O banco de dados %1 não pôde ser aberto para a restauração: %2").arg(alvo, motivoDoServico(motivo)));
    }

    // The backup is restored into a new file beside the database, checked, and only then put
    // in its place; until then the database stays as it was.
    QString motivo;
    const QString temp = CriaTemporarioAoLado(alvo, &motivo);
    if (temp.isEmpty())
        return falhou(QStringLiteral("Erro na restauração do banco de dados: ") + motivo);
    QFile::remove(temp);   // the service creates the file itself
    // From here on failures go through desiste, which deletes the temporary file and sets
    // m_executado. The earlier checks use falhou and leave m_executado as it was.
    auto desiste = [&](const QString &texto) {
        QFile::remove(temp);
        m_executado = true;
        return falhou(texto);
    };
    {
        // The inner block destroys the service object before the restored file is opened as a
        // database below.
        sql::Servico s;
        try {
            s.conecta(servidor, m_conta.usuario, m_conta.senha);
            s.iniciaRestore(arquivoBackup, temp, sql::Servico::CriaNovo);
            QString l;
            while (s.proximaLinha(l))
                log(l);
            s.desconecta();
        } catch (const sql::Error &e) {
            s.desconecta();
            return desiste(QStringLiteral("Erro na restauração do banco de dados: ") + motivoDoServico(e.text()));
        }
    }
    if (!QFileInfo(temp).isFile())
        return desiste(QStringLiteral("Erro na restauração do banco de dados: o arquivo %1 não foi criado.").arg(temp));
    // The restored file gets the permissions of the database it replaces (the other accounts
    // of a server installation keep their access), else its owner's only.
    struct stat st {};
    const mode_t permissoes = existe && ::stat(QFile::encodeName(alvo).constData(), &st) == 0 ? (st.st_mode & 0777) : 0600;
    ::chmod(QFile::encodeName(temp).constData(), permissoes);
    // The restored database must open and hold the tables of the system.
    try {
        sql::ConnectParams p;
        p.database = naConexao(temp);
        p.user = m_conta.usuario;
        p.password = m_conta.senha;
        sql::Database d;
        d.open(p);
        // Relation names are unique in the system table, so the count is 6 only when all six
        // tables exist; with one missing it is 5 and the backup is refused.
        const int tabelas = d.scalar(QStringLiteral(
            "select count(*) from RDB$RELATIONS where RDB$RELATION_NAME in "
            "('CONTADOR', 'PARAMETROS', 'EMPRESA', 'USUARIOS', 'CLIENTES', 'BORDERO')")).toInt();
        d.close();
        if (tabelas != 6)
            return desiste(QStringLiteral("Erro na restauração do banco de dados: o backup %1 não é um banco de "
                                          "dados do sistema (faltam tabelas).").arg(arquivoBackup));
    } catch (const sql::Error &e) {
        return desiste(QStringLiteral("Erro na restauração do banco de dados: o banco restaurado não abre: ") + e.text());
    }
    if (!SincronizaArquivo(temp))
        return desiste(QStringLiteral("Erro na restauração do banco de dados: não foi possível gravar %1.").arg(temp));

    // The swap: the old database first gets its second name (a link, so that the database's own
    // name never goes missing), then the restored file takes the name.
    QString antigo;
    if (existe) {
        antigo = nomeAntigo(alvo);
        const QByteArray a = QFile::encodeName(alvo), o = QFile::encodeName(antigo);
        // After link both names lead to the same file, and alvo stays present until the next
        // rename replaces it. Where the file system refuses hard links, the database is moved
        // instead and alvo is missing for a moment.
        if (::link(a.constData(), o.constData()) != 0 && ::rename(a.constData(), o.constData()) != 0)
            return desiste(QStringLiteral("Não foi possível renomear %1 para %2.").arg(alvo, antigo));
    }
    if (::rename(QFile::encodeName(temp).constData(), QFile::encodeName(alvo).constData()) != 0) {
        // The error text is taken first, because the calls that follow may change errno.
        const QString texto = QString::fromLocal8Bit(std::strerror(errno));
        // alvo is missing only if the old database was moved rather than linked; it then gets its
        // name back.
        if (existe && !QFileInfo::exists(alvo))
            QFile::rename(antigo, alvo);
        return desiste(QStringLiteral("Não foi possível gravar %1: %2").arg(alvo, texto));
    }
    SincronizaPasta(pasta);
    m_executado = true;
    m_antigo = antigo;
    log(QString());
    log(QStringLiteral("Banco de dados restaurado: %1").arg(alvo));
    if (!antigo.isEmpty())
        log(QStringLiteral("O banco de dados anterior foi guardado em %1.").arg(antigo));
    completaProgresso();
    if (banco)
        *banco = alvo;
    return true;
}

// ---------------------------------------------------------------- folders

// Copies the entries of `origem` into `destino`. Links are followed only to files inside the
// folder being copied (`raiz`); a link to a folder is never followed.
static bool copiaArvore(const QString &origem, const QString &destino, const QString &raiz, QString *erro)
{
    // mkpath also succeeds on an existing folder, so a repeated copy goes into the earlier one.
    // Files that have since left the source are not removed from the copy.
    if (!QDir().mkpath(destino)) {
        if (erro)
            *erro = QStringLiteral("Não foi possível criar a pasta %1.").arg(destino);
        return false;
    }
    QDir o(origem);
    const QFileInfoList itens = o.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    for (const QFileInfo &f : itens) {
        const QString alvo = destino + QLatin1Char('/') + f.fileName();
        if (f.isSymLink()) {
            const QString real = f.canonicalFilePath();
            // The slash after raiz keeps a sibling out: /dados/xml2/a must not pass as being
            // inside /dados/xml. A rejected link is skipped without counting as an error.
            if (real.isEmpty() || !QFileInfo(real).isFile() || !real.startsWith(raiz + QLatin1Char('/')))
                continue;
        }
        if (f.isDir() && !f.isSymLink()) {
            // The first failure ends the whole copy; what was copied before it stays in the
            // destination.
            if (!copiaArvore(f.absoluteFilePath(), alvo, raiz, erro))
                return false;
        } else if (f.isFile()) {
            QString motivo;
            if (!CopiaArquivoSeguro(f.absoluteFilePath(), alvo, &motivo)) {
                if (erro)
                    *erro = QStringLiteral("Não foi possível copiar %1: %2").arg(f.absoluteFilePath(), motivo);
                return false;
            }
        }
    }
    return true;
}

bool CopiaPastaPara(const QString &origem, const QString &destino, QString *erro)
{
    // cleanPath drops a trailing slash, which would leave the name empty: /dados/xml/ gives xml.
    // The name comes from the path as given, so a linked folder keeps the link's name.
    const QString nome = QFileInfo(QDir::cleanPath(origem)).fileName();
    // Compared resolved: a link must not hide that the target lies inside the source.
    const QString raiz = QFileInfo(origem).canonicalFilePath();
    const QString pastaDestino = QFileInfo(destino).canonicalFilePath();
    if (raiz.isEmpty() || pastaDestino.isEmpty()) {
        if (erro)
            *erro = QStringLiteral("Caminho não encontrado.");
        return false;
    }
    const QString alvo = pastaDestino + QLatin1Char('/') + nome;
    // With the source /dados/xml, the destination /dados would make the target the source itself,
    // and /dados/xml/copias would put the copy inside what is being copied. Both are refused,
    // while /dados/xml2 is accepted.
    if (alvo == raiz || alvo.startsWith(raiz + QLatin1Char('/')) || pastaDestino == raiz
        || pastaDestino.startsWith(raiz + QLatin1Char('/'))) {
        if (erro)
            *erro = QStringLiteral("A pasta de destino está dentro da pasta de origem.");
        return false;
    }
    RemoveTemporariosOrfaos(pastaDestino);
    // The resolved path serves as both source and root, because copiaArvore compares resolved link
    // targets with it.
    return copiaArvore(raiz, alvo, raiz, erro);
}
