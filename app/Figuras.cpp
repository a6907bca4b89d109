/*
 * Paints the program's pictures with QPainter straight into pixmaps. The functions share the
 * colours at the top, and Splash() and Emblema() also share Marca(), which draws the emblem around
 * a given centre. A new QPixmap holds undefined pixels, so each picture is first covered
 * completely, with a gradient or with transparency, and then drawn from back to front.
 */
#include "app/Figuras.h"

#include <QFont>
#include <QHash>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QtMath>

namespace {

const QColor Azul(0x1f, 0x4e, 0x79);
const QColor AzulClaro(0x5b, 0x9b, 0xd5);
const QColor Dourado(0xd8, 0xa7, 0x2a);

void Marca(QPainter &p, const QPointF &centro, qreal raio)
{
    // Three rising bars inside a ring: the emblem of the program.
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Dourado, raio * 0.12));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(centro, raio, raio);
    const qreal w = raio * 0.28;
    for (int i = 0; i < 3; ++i) {
        const qreal h = raio * (0.5 + 0.35 * i);
        const QRectF r(centro.x() - raio * 0.55 + i * (w + raio * 0.08), centro.y() + raio * 0.55 - h, w, h);
        p.fillRect(r, i == 2 ? Dourado : QColor(Qt::white));
    }
    // Gives the caller back its own pen, brush and antialiasing setting.
    p.restore();
}

} // namespace

namespace Figuras {

QPixmap Splash(const QSize &tamanho)
{
    QPixmap px(tamanho);
    QPainter p(&px);
    QLinearGradient g(0, 0, 0, tamanho.height());
    g.setColorAt(0, AzulClaro);
    g.setColorAt(1, Azul);
    p.fillRect(px.rect(), g);
    // With its pen the ring reaches to about x = 129, so the texts, which start at 140 and 142,
    // stay clear of it.
    Marca(p, QPointF(80, 110), 46);
    p.setPen(Qt::white);
    QFont f(QStringLiteral("Arial"));
    f.setPixelSize(40);
    f.setBold(true);
    p.setFont(f);
    p.drawText(QRect(140, 70, tamanho.width() - 150, 50), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("Merivane"));
    // The painter keeps its own copy of the font, so a change to f counts only after the next
    // setFont().
    f.setPixelSize(15);
    f.setBold(false);
    p.setFont(f);
    p.drawText(QRect(142, 118, tamanho.width() - 150, 24), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("Sistema de Controle de Factoring"));
    f.setPixelSize(12);
    p.setFont(f);
    // This line ends at y = 240; a lower card would cut it off.
    p.drawText(QRect(0, 220, tamanho.width(), 20), Qt::AlignCenter, QStringLiteral("Carregando..."));
    return px;
}

QPixmap FundoSobre(const QSize &tamanho)
{
    QPixmap px(tamanho);
    QPainter p(&px);
    QLinearGradient g(0, 0, tamanho.width(), tamanho.height());
    g.setColorAt(0, QColor(0xf4, 0xf7, 0xfb));
    g.setColorAt(1, QColor(0xd6, 0xe4, 0xf0));
    p.fillRect(px.rect(), g);
    p.fillRect(QRect(0, 0, tamanho.width(), 6), Azul);
    return px;
}

// Twelve frames make one turn, 30 degrees each, clockwise because y grows downwards: quadro 0 is
// at the right, 3 at the bottom, and 12 would equal 0.
QPixmap Emblema(int quadro, int lado)
{
    QPixmap px(lado, lado);
    px.fill(Qt::transparent);
    QPainter p(&px);
    p.setRenderHint(QPainter::Antialiasing);
    const QPointF c(lado / 2.0, lado / 2.0);
    p.setBrush(Azul);
    p.setPen(Qt::NoPen);
    p.drawEllipse(c, lado / 2.0 - 1, lado / 2.0 - 1);
    // A bright dot running around the ring.
    const qreal a = quadro * (2 * M_PI / 12);
    // The dot's outer edge ends at lado / 2 - 1.5, just inside the disc's edge at lado / 2 - 1.
    const qreal r = lado / 2.0 - 5;
    p.setBrush(Dourado);
    p.drawEllipse(QPointF(c.x() + r * qCos(a), c.y() + r * qSin(a)), 3.5, 3.5);
    Marca(p, c, lado * 0.3);
    return px;
}

QIcon IconeBotao(const QString &botao)
{
    struct Desenho { QColor cor; QString sinal; };
    static const QHash<QString, Desenho> desenhos = {
        {QStringLiteral("tlbttnFactoring"), {QColor(0x2e, 0x7d, 0x32), QStringLiteral("$")}},
        {QStringLiteral("tlbttnFactoringExterno"), {QColor(0x00, 0x83, 0x8f), QStringLiteral("E")}},
        {QStringLiteral("tlbttnCalculaBordero"), {QColor(0x6a, 0x1b, 0x9a), QStringLiteral("%")}},
        {QStringLiteral("tlbttnFinanciamento"), {QColor(0xef, 0x6c, 0x00), QStringLiteral("F")}},
        {QStringLiteral("tlbttnHistCheque"), {QColor(0x45, 0x5a, 0x64), QStringLiteral("H")}},
        {QStringLiteral("tlbttnCliente"), {QColor(0x15, 0x65, 0xc0), QStringLiteral("C")}},
        {QStringLiteral("tlbttnCaixa"), {QColor(0x55, 0x8b, 0x2f), QStringLiteral("R$")}},
        {QStringLiteral("tlbttnCalculadora"), {QColor(0x5d, 0x40, 0x37), QStringLiteral("=")}},
        {QStringLiteral("tlbttnSair"), {QColor(0xc6, 0x28, 0x28), QStringLiteral("X")}},
        {QStringLiteral("tlbttnAlteraUsuario"), {QColor(0x37, 0x47, 0x4f), QStringLiteral("L")}},
    };
    // A name without an entry still gets an icon, a "?" on blue.
    const Desenho d = desenhos.value(botao, Desenho{Azul, QStringLiteral("?")});
    const int lado = 32;
    QPixmap px(lado, lado);
    px.fill(Qt::transparent);
    QPainter p(&px);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, 0, lado);
    g.setColorAt(0, d.cor.lighter(135));
    g.setColorAt(1, d.cor);
    QPainterPath caminho;
    caminho.addRoundedRect(QRectF(1, 1, lado - 2, lado - 2), 6, 6);
    p.fillPath(caminho, g);
    p.setPen(Qt::white);
    QFont f(QStringLiteral("Arial"));
    f.setBold(true);
    // Two characters, as in "R$", need the smaller size to fit the 32-pixel square.
    f.setPixelSize(d.sinal.size() > 1 ? 13 : 18);
    p.setFont(f);
    p.drawText(QRect(0, 0, lado, lado), Qt::AlignCenter, d.sinal);
    return QIcon(px);
}

} // namespace Figuras
