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

#include <sys/stat.h>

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
    c.automatico = marcado(le("BACKUP_BANCO", "automatico"));
    c.apagaBkp = marcado(le("BACKUP_BANCO", "apaga_bkp"));
    bool ok = false;
    const int dias = le("BACKUP_BANCO", "dias_apaga_bkp").trimmed().toInt(&ok);
    c.diasApagaBkp = ok ? qBound(5, dias, 30) : 7;
    c.xmlSaidaCaminho = le("BACKUP_XML_SAIDA", "caminho");
    c.xmlSaidaSalvar = le("BACKUP_XML_SAIDA", "salvar");
    c.xmlEntradaCaminho = le("BACKUP_XML_ENTRADA", "caminho");
    c.xmlEntradaSalvar = le("BACKUP_XML_ENTRADA", "salvar");
    for (int i = 0; i < 4; ++i)
        c.local[i] = LeIni(arquivo, QStringLiteral("ARQUIVO_COMUM"), QStringLiteral("caminho%1").arg(i + 1));
    c.salvaArquivoComum = le("ARQUIVO_COMUM", "salvar");
    return c;
}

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
    static const char *const dias[] = {"DOM", "SEG", "TER", "QUA", "QUI", "SEX", "SAB"};
    const QString data = hoje.toString(QStringLiteral("dd/MM/yyyy"));
    const QString nome = QStringLiteral("BACKUP-") + data.mid(0, 2) + data.mid(3, 2) + data.mid(6, 4)
                         + QLatin1Char('-') + QLatin1String(dias[hoje.dayOfWeek() % 7]);
    return nome + (banco.trimmed().toUpper().endsWith(QLatin1String("FDB")) ? QStringLiteral(".fbk")
                                                                           : QStringLiteral(".gbk"));
}

QString BancoRestaurado(const QString &pasta, const QString &arquivoBackup)
{
    return pasta + (arquivoBackup.trimmed().toUpper().endsWith(QLatin1String("FBK"))
                        ? QStringLiteral("/BDDADOS.fdb")
                        : QStringLiteral("/BDDADOS.gdb"));
}

bool BackupAntigo(const QDateTime &criacao, const QDate &hoje, int dias)
{
    const QDateTime meiaNoite(hoje, QTime(0, 0));
    const qint64 ms = criacao.msecsTo(meiaNoite);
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
    const QString usuario = s.value(QStringLiteral("Banco/Usuario")).toString().trimmed();
    if (!usuario.isEmpty())
        c.usuario = usuario;
    c.senha = Instalacao::DatabasePassword();
    return c;
}

// ---------------------------------------------------------------- the run

RotinaBackup::RotinaBackup(QObject *parent) : QObject(parent), m_pasta(Paths::home()) {}

void RotinaBackup::completaProgresso()
{
    for (int i = 0; i <= 1000; i += 100)
        emit progresso(i, 1000);
}

bool RotinaBackup::executaBackup()
{
    const ConfigBackup &c = m_config;
    if (c.servidor.trimmed().isEmpty() || c.backup.trimmed().isEmpty()) {
        if (!c.automatico) {
            log(QStringLiteral("Você precisa configurar o gerenciador de backup primeiro!"));
            return true;
        }
        copiaPastas();
        return true;
    }
    const QString arquivo = sql::Servico::arquivoDe(c.servidor);
    const bool remoto = !sql::Servico::servidorDe(c.servidor).isEmpty();
    if ((!remoto && !QFileInfo(arquivo).isFile()) || m_executado) {
        log(QStringLiteral("Banco de dados não encontrado! Verifique as configurações."));
        copiaPastas();
        return true;
    }
    if (!backupBanco())
        return false;
    copiaParaPastaBackup(m_ultimo);
    m_executado = true;
    completaProgresso();
    if (c.apagaBkp)
        apagaAntigos();
    copiaPastas();
    return true;
}

bool RotinaBackup::backupBanco()
{
    const QString destino = m_pasta + QLatin1Char('/') + NomeArquivoBackup(QDate::currentDate(), m_config.servidor);
    sql::Servico s;
    try {
        s.conecta(sql::Servico::servidorDe(m_config.servidor), m_conta.usuario, m_conta.senha);
        // The service writes the file itself: a backup of the same day is replaced.
        QFile::remove(destino);
        s.iniciaBackup(sql::Servico::arquivoDe(m_config.servidor), destino,
                       sql::Servico::IgnoraLimbo | sql::Servico::NaoTransportavel);
        QString l;
        while (s.proximaLinha(l))
            log(l);
        s.desconecta();
    } catch (const sql::Error &e) {
        s.desconecta();
        log(QString());
        log(QStringLiteral("Erro no backup do banco de dados: ") + e.text());
        return false;
    }
    if (!QFileInfo(destino).isFile()) {
        log(QStringLiteral("Erro no backup do banco de dados: o arquivo %1 não foi criado.").arg(destino));
        return false;
    }
    m_ultimo = destino;
    return true;
}

void RotinaBackup::copiaParaPastaBackup(const QString &arquivo)
{
    const QString destino = QDir(m_config.backup).filePath(QFileInfo(arquivo).fileName());
    if (MesmaPasta(QFileInfo(arquivo).absolutePath(), m_config.backup))
        return;
    QString erro;
    if (!CopiaArquivoSeguro(arquivo, destino, &erro))
        log(QStringLiteral("Cópia do backup para %1 falhou: %2").arg(m_config.backup, erro));
}

void RotinaBackup::apagaAntigos()
{
    const QDate hoje = QDate::currentDate();
    for (const char *padrao : {"*.fbk", "*.gbk"}) {
        QDir pasta(m_config.backup);
        const QFileInfoList arquivos = pasta.entryInfoList({QLatin1String(padrao)}, QDir::Files);
        for (const QFileInfo &f : arquivos) {
            // Linux keeps no creation time on every file system: the time of the last write
            // stands in for it (a backup file is written once).
            QDateTime criacao = f.birthTime();
            if (!criacao.isValid())
                criacao = f.lastModified();
            if (!criacao.isValid())
                criacao = QDateTime::currentDateTime();
            if (BackupAntigo(criacao, hoje, m_config.diasApagaBkp) && !QFile::remove(f.absoluteFilePath()))
                log(QStringLiteral("Não foi possível apagar o backup antigo %1.").arg(f.fileName()));
        }
    }
}

void RotinaBackup::copiaPastas()
{
    const ConfigBackup &c = m_config;
    copiaPasta(c.xmlSaidaCaminho, c.xmlSaidaSalvar, QStringLiteral("Backup XML Saída"), QStringLiteral("XML Saída"));
    copiaPasta(c.xmlEntradaCaminho, c.xmlEntradaSalvar, QStringLiteral("Backup XML Entrada"),
               QStringLiteral("XML Entrada"));
    for (int i = 0; i < 4; ++i)
        copiaPasta(c.local[i], c.salvaArquivoComum, QStringLiteral("Backup Local %1").arg(i + 1),
                   QStringLiteral("Local %1").arg(i + 1));
}

void RotinaBackup::copiaPasta(const QString &origem, const QString &destino, const QString &titulo,
                              const QString &nome)
{
    if (origem.trimmed().isEmpty())
        return;
    if (!QFileInfo(origem).isDir() || destino.trimmed().isEmpty() || !QFileInfo(destino).isDir()) {
        log(QString());
        log(titulo + QStringLiteral(" : Caminho não encontrado."));
        return;
    }
    QString erro;
    if (CopiaPastaPara(origem, destino, &erro))
        log(nome + QStringLiteral(" : Backup realizado com sucesso."));
    else
        log(nome + QStringLiteral(" : Houve um erro na cópia dos arquivos.") + QLatin1Char(' ') + erro);
}

bool RotinaBackup::executaRestore(const QString &arquivoBackup, QString *banco, QString *erro)
{
    auto falhou = [&](const QString &texto) {
        log(texto);
        if (erro)
            *erro = texto;
        return false;
    };
    const QString alvo = BancoRestaurado(m_pasta, arquivoBackup);
    const QString servidor = sql::Servico::servidorDe(m_config.servidor);
    if (QFileInfo::exists(alvo)) {
        // The database being replaced must not be in use: renaming it under another program
        // would leave that program writing to the old file.
        QString motivo;
        const QString conexao = servidor.isEmpty() ? alvo : servidor + QLatin1Char(':') + alvo;
        const int outras = OutrasConexoes(conexao, m_conta.usuario, m_conta.senha, &motivo);
        if (outras != 0)
            return falhou(outras > 0
                ? QStringLiteral("O banco de dados %1 está em uso por outra estação. Feche os programas que o usam e tente novamente.").arg(alvo)
                : QStringLiteral("O banco de dados %1 não pôde ser aberto para a restauração: %2").arg(alvo, motivo));
        const QString antigo = alvo.left(alvo.size() - 3) + QStringLiteral("old");
        if (QFileInfo::exists(antigo))
            return falhou(QStringLiteral("O arquivo %1 já existe. Remova-o ou renomeie-o antes de restaurar.").arg(antigo));
        if (!QFile::rename(alvo, antigo))
            return falhou(QStringLiteral("Não foi possível renomear %1 para %2.").arg(alvo, antigo));
    }
    sql::Servico s;
    try {
        s.conecta(servidor, m_conta.usuario, m_conta.senha);
        s.iniciaRestore(arquivoBackup, alvo, sql::Servico::CriaNovo);
        QString l;
        while (s.proximaLinha(l))
            log(l);
        s.desconecta();
    } catch (const sql::Error &e) {
        s.desconecta();
        m_executado = true;
        return falhou(QStringLiteral("Erro na restauração do banco de dados: ") + e.text());
    }
    m_executado = true;
    if (!QFileInfo(alvo).isFile())
        return falhou(QStringLiteral("Erro na restauração do banco de dados: o arquivo %1 não foi criado.").arg(alvo));
    completaProgresso();
    if (banco)
        *banco = alvo;
    return true;
}

// ---------------------------------------------------------------- folders

static bool copiaArvore(const QString &origem, const QString &destino, QString *erro)
{
    if (!QDir().mkpath(destino)) {
        if (erro)
            *erro = QStringLiteral("Não foi possível criar a pasta %1.").arg(destino);
        return false;
    }
    QDir o(origem);
    const QFileInfoList itens = o.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    for (const QFileInfo &f : itens) {
        const QString alvo = destino + QLatin1Char('/') + f.fileName();
        if (f.isDir() && !f.isSymLink()) {
            if (!copiaArvore(f.absoluteFilePath(), alvo, erro))
                return false;
        } else if (f.isFile()) {
            if (QFileInfo::exists(alvo) && !QFile::remove(alvo)) {
                if (erro)
                    *erro = QStringLiteral("Não foi possível substituir %1.").arg(alvo);
                return false;
            }
            if (!QFile::copy(f.absoluteFilePath(), alvo)) {
                if (erro)
                    *erro = QStringLiteral("Não foi possível copiar %1.").arg(f.absoluteFilePath());
                return false;
            }
        }
    }
    return true;
}

bool CopiaPastaPara(const QString &origem, const QString &destino, QString *erro)
{
    const QString nome = QFileInfo(QDir::cleanPath(origem)).fileName();
    const QString alvo = QDir::cleanPath(destino) + QLatin1Char('/') + nome;
    if (MesmaPasta(origem, alvo) || QDir::cleanPath(QFileInfo(alvo).absoluteFilePath())
                                        .startsWith(QDir::cleanPath(QFileInfo(origem).absoluteFilePath()) + QLatin1Char('/'))) {
        if (erro)
            *erro = QStringLiteral("A pasta de destino está dentro da pasta de origem.");
        return false;
    }
    return copiaArvore(origem, alvo, erro);
}
