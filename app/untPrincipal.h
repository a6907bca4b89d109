#pragma once
// The main window: the menu and tool bar that open every screen, the status bar with the hint
// of the item under the mouse and a clock, the outside programs, and the exit confirmation.
//
// For the rights code every menu item that opens a screen is a QAction named mnitm... with
//   property "chave" (int, also its data()): the module key;
//   statusTip and toolTip: the module description (the hint);
//   property "botao": objectName of the tool-bar button hidden together with it (when linked).
// The tool-bar buttons are the QActions of tlbrBotoes named tlbttn...; the QToolButton of each
// carries the same objectName. A button is hidden through its action (QAction::setVisible).
// Items of the standard search carry their configuration in the property "pesquisa"
// (a ConfigPesquisa); items that open a screen carry its class name in the property "tela".
#include "core/Telas.h"

#include <QMainWindow>

namespace Ui { class TfrmPrincipal; }
class QAction;
class QLabel;
class QMenuBar;
class QTimer;
class QToolBar;
class TfrmSplash;

class TfrmPrincipal : public QMainWindow {
    Q_OBJECT
public:
    // Creating the window sets the locale and connects to the database (see Conectado()).
    explicit TfrmPrincipal(QWidget *parent = nullptr);
    ~TfrmPrincipal() override;

    // False when the database could not be opened: the program ends without logging in.
    bool Conectado() const { return m_conectado; }

    QMenuBar *mnMenu() const;
    QToolBar *tlbrBotoes() const;
    QLabel *PainelDica() const { return m_painelDica; }       // status panel 0
    QLabel *PainelRelogio() const { return m_painelRelogio; } // status panel 1
    QTimer *tmrRelogio() const { return m_relogio; }
    QAction *Acao(const QString &objectName) const;            // menu item or tool-bar button
    QAction *AcaoPorChave(int chave) const;                    // menu item by module key

    // Ends the program as the exit button does once confirmed, asking nothing.
    void Encerra();

    // The splash window that the first showing moves forward and then frees (owned from here on).
    void setSplash(TfrmSplash *splash);

    // Pause after each splash step, in ms (tests shorten it).
    int PausaSplash = 30;

    // Configuration of the standard search of a Tabelas item, by its module key (NumColunas 0
    // for a key without one).
    static ConfigPesquisa ConfiguracaoPesquisa(int chave);
    // The executable's modification date as a short date ("" when the file cannot be read).
    static QString DataRelease(const QString &executavel);

public slots:
    // The first showing: splash steps, pictures, caption, schema extensions, login and rights.
    void FormShow();
    void tmrRelogioTimer();
    void tlbttnCalculadoraClick();
    void tlbttnSairClick();
    void tlbttnAlteraUsuarioClick();
    void mnitmHelpClick();
    void mnitmReorganizarDadosClick();
    void mnitmSobreClick();

protected:
    bool event(QEvent *e) override;            // hints of the item under the mouse -> panel 0
    void showEvent(QShowEvent *e) override;
    void closeEvent(QCloseEvent *e) override;  // the exit confirmation

private:
    void ConectaBanco();
    void MontaMenu();
    void MontaBarraBotoes();
    void CarregaFiguras();
    void ExecutaExtensoes();
    bool Login(bool inicio);
    void AplicaAcessos();
    void AbreItem(QAction *item);

    Ui::TfrmPrincipal *ui;
    QLabel *m_painelDica = nullptr;
    QLabel *m_painelRelogio = nullptr;
    QTimer *m_relogio = nullptr;
    TfrmSplash *m_splash = nullptr;
    bool m_conectado = false;
    bool m_mostrado = false;
    bool m_encerrando = false;
    bool m_esquemaRecusado = false;   // the database could not be upgraded: the start ends
};

// The single instance for the whole run (null before the start creates it).
extern TfrmPrincipal *frmPrincipal;
