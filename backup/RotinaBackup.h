#pragma once
// The work of the backup program without its window: its settings in Config.ini, the backup of
// the database through the engine's backup service with a copy into the safe folder, the clean-up
// of old backups, the copies of the XML and common folders, and the restore into a new file.
// The window (UFrmBackup) and the unattended command line both drive this class.
#include <QDate>
#include <QDateTime>
#include <QObject>
#include <QString>
#include <functional>

// The four sections of Config.ini that belong to the backup program.
struct ConfigBackup {
    QString servidor;            // [BACKUP_BANCO] servidor: the database (a path, or host:path)
    QString backup;              // [BACKUP_BANCO] backup: the folder that keeps a copy of each backup
    bool automatico = false;     // [BACKUP_BANCO] automatico "S"
    bool apagaBkp = false;       // [BACKUP_BANCO] apaga_bkp "S"
    int diasApagaBkp = 7;        // [BACKUP_BANCO] dias_apaga_bkp, 5..30
    QString xmlSaidaCaminho, xmlSaidaSalvar;       // [BACKUP_XML_SAIDA] caminho / salvar
    QString xmlEntradaCaminho, xmlEntradaSalvar;   // [BACKUP_XML_ENTRADA] caminho / salvar
    QString local[4];                              // [ARQUIVO_COMUM] caminho1..caminho4
    QString salvaArquivoComum;                     // [ARQUIVO_COMUM] salvar

    static ConfigBackup le(const QString &arquivo);
    // Writes the four sections; every other section and key of the file stays as it was.
    // Throws std::runtime_error when the file cannot be written.
    void grava(const QString &arquivo) const;
};

// "BACKUP-ddmmyyyy-DOW" + ".fbk" for a database whose name ends in FDB (any case), else ".gbk".
QString NomeArquivoBackup(const QDate &hoje, const QString &banco);
// A backup made at `criacao` is old when today's midnight minus that moment is more than `dias` days.
bool BackupAntigo(const QDateTime &criacao, const QDate &hoje, int dias);

// The database account of the backup and restore services: the installation's database account
// (merivane.conf in the home folder, readable by its owner only).
struct ContaBanco {
    QString usuario = QStringLiteral("SYSDBA");
    QString senha;
    static ContaBanco daInstalacao();
};

class RotinaBackup : public QObject {
    Q_OBJECT
public:
    explicit RotinaBackup(QObject *parent = nullptr);

    void setConfig(const ConfigBackup &c) { m_config = c; }
    const ConfigBackup &config() const { return m_config; }
    void setConta(const ContaBanco &c) { m_conta = c; }
    // The folder that receives the backup file first and the restored database (the home folder).
    void setPastaPrograma(const QString &p) { m_pasta = p; }
    QString pastaPrograma() const { return m_pasta; }

    // One backup per visit of the settings page: set after every backup or restore.
    bool executado() const { return m_executado; }
    void setExecutado(bool v) { m_executado = v; }

    // The whole "Iniciar Backup": false when anything failed, each failure with a line in the log:
    // the database backup (the folder copies are then not made), its copy into the safe folder,
    // a folder copy, a database that does not exist, and, unattended, nothing configured to back
    // up. Without settings, or a second click in the same visit, only the log says so.
    bool executaBackup();
    // Restores `arquivoBackup` over the installation's database (bancoDaInstalacao()): into a new
    // file beside it, checked, then swapped in; the database replaced keeps a second name
    // (ultimoAntigo()). On success `banco` holds the path restored; on failure `erro` says why
    // (also logged) and the database is as it was.
    bool executaRestore(const QString &arquivoBackup, QString *banco = nullptr, QString *erro = nullptr);
    // The database the installation works on: the one DATA.INI of the program's folder names,
    // else the database of the settings.
    QString bancoDaInstalacao() const;
    // Where the last restore kept the database it replaced (empty when there was none).
    QString ultimoAntigo() const { return m_antigo; }

    // The path of the last backup file made (in the program's folder), empty before one.
    QString ultimoBackup() const { return m_ultimo; }

signals:
    void linha(const QString &texto);     // one line of the log
    void progresso(int valor, int maximo);

private:
    struct Copias {
        int feitas = 0;
        int falhas = 0;
    };
    bool backupBanco();
    bool copiaParaPastaBackup(const QString &arquivo);
    void apagaAntigos();
    Copias copiaPastas();
    // 1 copied, 0 not asked for, -1 failed.
    int copiaPasta(const QString &origem, const QString &destino, const QString &titulo, const QString &nome);
    void log(const QString &t) { emit linha(t); }
    void completaProgresso();

    ConfigBackup m_config;
    ContaBanco m_conta;
    QString m_pasta;
    QString m_ultimo;
    QString m_antigo;
    bool m_executado = false;
};

// Copies the folder `origem` with everything in it into `destino` (as destino/<name of origem>),
// replacing files of the same name; each file is written whole, for its owner only. Refused when
// the target lies inside the source (links resolved); links are not followed out of the source.
// False with `erro` set when something could not be copied.
bool CopiaPastaPara(const QString &origem, const QString &destino, QString *erro);
