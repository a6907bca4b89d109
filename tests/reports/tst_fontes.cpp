// The families that the shipped templates name lay out on installed faces with the same metrics,
// so a page breaks its lines alike on every machine.
#include "platform/report/Fonts.h"
#include "platform/report/Template.h"
#include "reports/RegistraTelasDocumentos.h"

#include <QFontInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <QSet>
#include <QtTest>

namespace {

void familias(const QJsonValue &v, QSet<QString> &out)
{
    if (v.isArray()) {
        for (const QJsonValue &x : v.toArray())
            familias(x, out);
    } else if (v.isObject()) {
        const QJsonObject o = v.toObject();
        for (auto it = o.begin(); it != o.end(); ++it) {
            if (it.key() == QLatin1String("family") && it.value().isString())
                out.insert(it.value().toString());
            else
                familias(it.value(), out);
        }
    }
}

// Why a family would lay out with other metrics; empty when it lands on its own face.
QString problema(const QString &family)
{
    if (!rpt::knownFamily(family))
        return QStringLiteral("\"%1\" não tem face de medidas equivalentes na tabela").arg(family);
    const QString face = rpt::faceFor(family);
    const QFontInfo info(rpt::reportFont(rpt::FontSpec{family, 10}));
    if (info.family().compare(face, Qt::CaseInsensitive) != 0)
        return QStringLiteral("\"%1\" cai em \"%2\" em vez de \"%3\"").arg(family, info.family(), face);
    return QString();
}

} // namespace

class TstFontes : public QObject {
    Q_OBJECT
private slots:
    void familiasDosModelos();
    void familiaSemFaceEquivalente();
};

void TstFontes::familiasDosModelos()
{
    QSet<QString> usadas{rpt::FontSpec().family};
    for (const char *nome : {"NotaPromissoria.fr3", "contrato.fr3", "Aditivo.rav"}) {
        const QByteArray conteudo = Documentos::ModeloPadrao(QString::fromLatin1(nome));
        QVERIFY2(!conteudo.isEmpty(), nome);
        familias(rpt::toJson(rpt::parseTemplate(conteudo), true), usadas);
    }
    // The names that hand-made templates commonly carry.
    usadas += {"Times New Roman", "Courier New", "MS Sans Serif", "arial"};
    for (const QString &f : std::as_const(usadas)) {
        const QString p = problema(f);
        QVERIFY2(p.isEmpty(), qPrintable(p));
    }
}

void TstFontes::familiaSemFaceEquivalente()
{
    QVERIFY(!problema(QStringLiteral("Comic Sans MS")).isEmpty());
    QCOMPARE(rpt::faceFor(QStringLiteral("Comic Sans MS")), QStringLiteral("Comic Sans MS"));
    // The three faces are different fonts: a serif is no sans.
    QCOMPARE(rpt::faceFor(QStringLiteral("Times New Roman")), QStringLiteral("Liberation Serif"));
    QCOMPARE(rpt::faceFor(QStringLiteral("Courier New")), QStringLiteral("Liberation Mono"));
    QCOMPARE(rpt::faceFor(QStringLiteral("Arial")), QStringLiteral("Liberation Sans"));
}

QTEST_MAIN(TstFontes)
#include "tst_fontes.moc"
