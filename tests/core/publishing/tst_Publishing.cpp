#include "tst_Publishing.h"

#include <QCoreApplication>
#include <QTest>

QString describe(const TXmlRpcValue& v)
{
    switch (v.kind()) {
    case TXmlRpcKind::None:
        return QStringLiteral("none");
    case TXmlRpcKind::Int:
        return QStringLiteral("i:") + QString::number(v.asInt());
    case TXmlRpcKind::Boolean:
        return QStringLiteral("b:") + QString::number(v.asBoolean() ? 1 : 0);
    case TXmlRpcKind::String:
        return QStringLiteral("s:") + v.asString();
    case TXmlRpcKind::Double:
        return QStringLiteral("d:") + QString::number(v.asDouble());
    case TXmlRpcKind::Date:
        return QStringLiteral("t:") + v.asDate().toString(Qt::ISODate);
    case TXmlRpcKind::Base64:
        return QStringLiteral("64:") + QString::fromLatin1(v.asBase64Text());
    case TXmlRpcKind::Struct: {
        QStringList parts;
        for (qsizetype i = 0; i < v.memberCount(); ++i)
            parts << v.memberName(i) + QLatin1Char('=') + describe(v.memberValue(i));
        return QLatin1Char('{') + parts.join(QLatin1Char(',')) + QLatin1Char('}');
    }
    case TXmlRpcKind::Array: {
        QStringList parts;
        for (qsizetype i = 0; i < v.count(); ++i)
            parts << describe(v.at(i));
        return QLatin1Char('[') + parts.join(QLatin1Char(',')) + QLatin1Char(']');
    }
    case TXmlRpcKind::Fault:
        return QStringLiteral("fault:%1:%2").arg(v.faultCode()).arg(v.faultString());
    }
    return QString();
}

void TestPublishing::initTestCase()
{
    m_dataDir = QStringLiteral(MARLET_TEST_DATA_DIR "/publishing");
}

QTEST_GUILESS_MAIN(TestPublishing)
