/*
 * Defines describe, which turns an XmlRpcValue, nested values included, into short tagged text so
 * tests can compare whole values as one string, and the test object's startup, which sets the
 * folder of publishing fixtures; QTEST_GUILESS_MAIN runs the tests without a GUI.
 */
#include "tst_Publishing.h"

#include <QCoreApplication>
#include <QTest>

QString describe(const XmlRpcValue& v)
{
    switch (v.kind()) {
    case XmlRpcKind::None:
        return QStringLiteral("none");
    case XmlRpcKind::Int:
        return QStringLiteral("i:") + QString::number(v.asInt());
    case XmlRpcKind::Boolean:
        return QStringLiteral("b:") + QString::number(v.asBoolean() ? 1 : 0);
    case XmlRpcKind::String:
        return QStringLiteral("s:") + v.asString();
    case XmlRpcKind::Double:
        return QStringLiteral("d:") + QString::number(v.asDouble());
    case XmlRpcKind::Date:
        return QStringLiteral("t:") + v.asDate().toString(Qt::ISODate);
    case XmlRpcKind::Base64:
        return QStringLiteral("64:") + QString::fromLatin1(v.asBase64Text());
    // Struct members come out in index order, each value described recursively; a struct with a =
    // 4 and b = an array holding "x" gives {a=i:4,b=[s:x]}.
    case XmlRpcKind::Struct: {
        QStringList parts;
        for (qsizetype i = 0; i < v.memberCount(); ++i)
            parts << v.memberName(i) + QLatin1Char('=') + describe(v.memberValue(i));
        return QLatin1Char('{') + parts.join(QLatin1Char(',')) + QLatin1Char('}');
    }
    case XmlRpcKind::Array: {
        QStringList parts;
        for (qsizetype i = 0; i < v.count(); ++i)
            parts << describe(v.at(i));
        return QLatin1Char('[') + parts.join(QLatin1Char(',')) + QLatin1Char(']');
    }
    case XmlRpcKind::Fault:
        return QStringLiteral("fault:%1:%2").arg(v.faultCode()).arg(v.faultString());
    }
    // Reached only for a kind that none of the cases name, giving an empty string.
    return QString();
}

void TestPublishing::initTestCase()
{
    // MARLET_TEST_DATA_DIR is a string-literal macro, joined to "/publishing" at compile time.
    m_dataDir = QStringLiteral(MARLET_TEST_DATA_DIR "/publishing");
}

QTEST_GUILESS_MAIN(TestPublishing)
