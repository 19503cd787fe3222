/*
 * Parses a Ghost Admin API key of the form id:hexsecret and signs compact HS256 JWTs with it. The
 * constructor checks the text once and splits it. token() then builds the header and payload for a
 * given time and signs them with the secret's bytes.
 */
#include "GhostAdminKey.h"

#include "BlogError.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMessageAuthenticationCode>
#include <QRegularExpression>

namespace {

// Uses base64url without '=' padding, the form JWT segments take.
QByteArray base64Url(const QByteArray& data)
{
    return data.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
}

} // namespace

GhostAdminKey::GhostAdminKey(const QString& key)
{
    const QString text = key.trimmed();
    const qsizetype colon = text.indexOf(QLatin1Char(':'));
    static const QRegularExpression hex(QStringLiteral("^([0-9a-fA-F]{2})+$"));
    // The id must be non-empty and the secret an even number of hex digits. "abc:0a1b" gives id
    // "abc" and the bytes 0x0a, 0x1b, while "abc:0a1" or ":0a1b" throws.
    if (colon <= 0 || !hex.match(text.mid(colon + 1)).hasMatch())
        throw BlogError(QCoreApplication::translate(
            "GhostAdminKey",
            "The Ghost Admin API key must look like ID:SECRET (the secret in hex digits). Copy "
            "it from Ghost Admin › Settings › Integrations › your custom integration."));
    m_id = text.left(colon);
    m_secret = QByteArray::fromHex(text.mid(colon + 1).toLatin1());
}

QByteArray GhostAdminKey::token(const QDateTime& now) const
{
    // Times are in whole seconds: with now at 1000 s, exp is 1300.
    const qint64 iat = now.toSecsSinceEpoch();
    const QJsonObject header{{QStringLiteral("alg"), QStringLiteral("HS256")},
                             {QStringLiteral("kid"), m_id},
                             {QStringLiteral("typ"), QStringLiteral("JWT")}};
    const QJsonObject payload{{QStringLiteral("iat"), iat},
                              {QStringLiteral("exp"), iat + kLifetimeSeconds},
                              {QStringLiteral("aud"), QStringLiteral("/admin/")}};
    const QByteArray signingInput =
        base64Url(QJsonDocument(header).toJson(QJsonDocument::Compact)) + '.' +
        base64Url(QJsonDocument(payload).toJson(QJsonDocument::Compact));
    const QByteArray signature =
        QMessageAuthenticationCode::hash(signingInput, m_secret, QCryptographicHash::Sha256);
    return signingInput + '.' + base64Url(signature);
}
