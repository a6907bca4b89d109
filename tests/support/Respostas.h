#pragma once
// The answers a screen test gives to the windows a screen opens modally, for the length of a
// scope: the message dialog, the quick look-up, the bordero search, the calculation search and the
// administrator's authorisation. Each answerer set replaces the running one; the guard puts back,
// when it ends, what was installed before it:
//
//   apoio::Respostas r;
//   r.pesquisaRapida([](const QString &titulo, const QString &) { return QStringLiteral("1"); });
//   r.autorizacao([] { return true; });
//
// Only the answerers a test sets are touched (and linked).
#include "core/untAcessoSenha.h"
#include "core/untMensagens.h"
#include "core/untPesquisaRapidaPadrao.h"
#include "operations/untPesquisaBordero.h"
#include "operations/untPesquisaCalculoBordero.h"

#include <functional>
#include <utility>
#include <vector>

namespace apoio {

class Respostas {
public:
    Respostas() = default;
    ~Respostas()
    {
        for (auto i = m_restaura.rbegin(); i != m_restaura.rend(); ++i)
            (*i)();
    }
    Respostas(const Respostas &) = delete;
    Respostas &operator=(const Respostas &) = delete;

    Respostas &mensagens(TfrmMensagens::Respondedor r)
    {
        return troca(&TfrmMensagens::InstalaRespondedor, std::move(r), m_mensagens);
    }
    Respostas &pesquisaRapida(TfrmPesquisaRapidaPadrao::Respondedor r)
    {
        return troca(&TfrmPesquisaRapidaPadrao::InstalaRespondedor, std::move(r), m_pesquisaRapida);
    }
    Respostas &pesquisaBordero(TfrmPesquisaBordero::Respondedor r)
    {
        return troca(&TfrmPesquisaBordero::InstalaRespondedor, std::move(r), m_pesquisaBordero);
    }
    Respostas &pesquisaCalculo(TfrmPesquisaCalculoBordero::Respondedor r)
    {
        return troca(&TfrmPesquisaCalculoBordero::InstalaRespondedor, std::move(r), m_pesquisaCalculo);
    }
    Respostas &autorizacao(RespondedorAutorizacao r)
    {
        return troca(&InstalaRespondedorAutorizacao, std::move(r), m_autorizacao);
    }

private:
    // Installs `r`; the first time for this answerer, keeps the one it replaced to put it back.
    template <class R>
    Respostas &troca(R (*instala)(R), R r, bool &trocado)
    {
        R anterior = instala(std::move(r));
        if (!trocado) {
            trocado = true;
            m_restaura.push_back([instala, anterior = std::move(anterior)]() mutable { instala(std::move(anterior)); });
        }
        return *this;
    }

    std::vector<std::function<void()>> m_restaura;
    bool m_mensagens = false;
    bool m_pesquisaRapida = false;
    bool m_pesquisaBordero = false;
    bool m_pesquisaCalculo = false;
    bool m_autorizacao = false;
};

} // namespace apoio
