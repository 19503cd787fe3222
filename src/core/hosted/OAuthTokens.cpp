/*
 * Converts sign-in tokens between three forms: the compact JSON text kept as the stored secret, a
 * bare access token pasted in, and a token endpoint's answer merged into earlier tokens. isExpired
 * reads expiresAt with a one-minute margin. A token with no lifetime is never treated as expired.
 */
#include "OAuthTokens.h"

#include <QJsonDocument>

bool OAuthTokens::isExpired(const QDateTime& now) const
{
    // Example: expiresAt 12:00:00 and now 11:59:00 gives 11:59 + 60 s ≥ 12:00, so the token counts
    // as expired.
    return expiresAt.isValid() && now.addSecs(60) >= expiresAt;
}

// Only non-empty fields are written, and expires_at as whole seconds since the epoch in UTC.
QString OAuthTokens::toSecret() const
{
    QJsonObject o{{QStringLiteral("access_token"), accessToken}};
    if (!refreshToken.isEmpty())
        o.insert(QStringLiteral("refresh_token"), refreshToken);
    if (expiresAt.isValid())
        o.insert(QStringLiteral("expires_at"), expiresAt.toSecsSinceEpoch());
    if (!scope.isEmpty())
        o.insert(QStringLiteral("scope"), scope);
    if (!me.isEmpty())
        o.insert(QStringLiteral("me"), me);
    if (!tokenUrl.isEmpty())
        o.insert(QStringLiteral("token_url"), tokenUrl);
    if (!clientId.isEmpty())
        o.insert(QStringLiteral("client_id"), clientId);
    return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact));
}

OAuthTokens OAuthTokens::fromSecret(const QString& secret)
{
    OAuthTokens tokens;
    const QString text = secret.trimmed();
    // Text that does not open a JSON object is taken as a bare access token, with no refresh or
    // expiry.
    if (!text.startsWith(QLatin1Char('{'))) {
        tokens.accessToken = text;
        return tokens;
    }
    const QJsonObject o = QJsonDocument::fromJson(text.toUtf8()).object();
    tokens.accessToken = o.value(QStringLiteral("access_token")).toString();
    tokens.refreshToken = o.value(QStringLiteral("refresh_token")).toString();
    if (o.contains(QStringLiteral("expires_at")))
        tokens.expiresAt = QDateTime::fromSecsSinceEpoch(
            qint64(o.value(QStringLiteral("expires_at")).toDouble()), Qt::UTC);
    tokens.scope = o.value(QStringLiteral("scope")).toString();
    tokens.me = o.value(QStringLiteral("me")).toString();
    tokens.tokenUrl = o.value(QStringLiteral("token_url")).toString();
    tokens.clientId = o.value(QStringLiteral("client_id")).toString();
    return tokens;
}

OAuthTokens OAuthTokens::fromTokenAnswer(const QJsonObject& answer, const OAuthTokens& previous,
                                         const QDateTime& now)
{
    // Starting from previous keeps tokenUrl and clientId, which a token answer does not carry.
    OAuthTokens tokens = previous;
    tokens.accessToken = answer.value(QStringLiteral("access_token")).toString();
    const QString refresh = answer.value(QStringLiteral("refresh_token")).toString();
    if (!refresh.isEmpty())
        tokens.refreshToken = refresh;
    // Going through toVariant accepts a number or numeric text. Example: 3600 gives now plus one
    // hour; missing, zero or negative gives an invalid time, meaning no expiry.
    const double lifetime = answer.value(QStringLiteral("expires_in")).toVariant().toDouble();
    tokens.expiresAt = lifetime > 0 ? now.addSecs(qint64(lifetime)) : QDateTime();
    const QString scope = answer.value(QStringLiteral("scope")).toString();
    if (!scope.isEmpty())
        tokens.scope = scope;
    const QString me = answer.value(QStringLiteral("me")).toString();
    if (!me.isEmpty())
        tokens.me = me;
    return tokens;
}
