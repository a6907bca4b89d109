#pragma once
// An operation screen opened from the menu by its class name: it comes up as `aberta` with the
// title `titulo`, closes with Fechar and leaves `aberta` empty.
#include "core/Telas.h"
#include "operations/RegistraTelasOperacoes.h"
#include "tests/support/ApoioTelas.h"

#include <QPushButton>
#include <QtTest>

namespace apoio {

template <class Tela>
void abreTelaRegistrada(const QString &classe, Tela *const &aberta, const QString &tituloEsperado)
{
    Telas::Limpa();
    RegistraTelasOperacoes();
    QString titulo;
    const bool abriu = apoio::naJanela<Tela>(
        [&] { QVERIFY(Telas::Abre(classe, nullptr)); },
        [&](Tela *t) {
            titulo = t->windowTitle();
            QVERIFY(aberta == t);
            filho<QPushButton>(t, "btbtnFechar")->click();
        });
    QVERIFY(abriu);
    QCOMPARE(titulo, tituloEsperado);
    QVERIFY(!aberta);
}

} // namespace apoio
