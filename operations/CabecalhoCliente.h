#pragma once
// The client header of the bordero and financing screens. Enter in the client box goes on to the
// next control when the box holds a code, else it opens the client look-up, whose choice is
// typed into the box. Leaving the box reads the client: one not found is told and the box keeps
// the focus; a cancelled one is told and the session's authorisation is withdrawn. The header
// then shows the name and the limits. The rate changes only with an administrator's
// authorisation: refused, the box goes back to the rate it had when entered.
#include "operations/LeituraCliente.h"

#include <QObject>

#include <functional>

class FocoCampos;
class QLineEdit;
class QWidget;
class TComboEdit;
class TMoneyEdit;

class CabecalhoCliente : public QObject {
public:
    struct Caixas {
        TComboEdit *Codigo;
        QLineEdit *Nome;
        TMoneyEdit *Taxa, *LimiteConcedido, *LimiteDisponivel;
    };
    CabecalhoCliente(QWidget *form, const Caixas &caixas, FocoCampos *foco);

    // The look-up: its choice (empty when none) typed into the box, the focus back in it.
    void Pesquisa();
    // The client typed in the box, or none after telling the user why. A cancelled client
    // (when `testaCancelado`) runs `aoCancelado` after the message.
    std::optional<ClienteCabecalho> Le(bool testaCancelado, const std::function<void()> &aoCancelado);
    // Name and limits of the client in the header.
    void Mostra(const ClienteCabecalho &c);

    // Leaving the rate box, `entrada` the rate it had when entered: the same rate, a change the
    // administrator refused (the box back to `entrada`) or one he authorised (`entrada` takes it).
    enum class Taxa { Igual, Recusada, Autorizada };
    Taxa SaiTaxa(double &entrada);

protected:
    bool eventFilter(QObject *obj, QEvent *e) override;

private:
    QWidget *m_form;
    Caixas m_caixas;
    FocoCampos *m_foco;
};
