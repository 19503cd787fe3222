#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QString>

// What a browser sign-in leaves behind. Kept as one JSON text in the keyring, never elsewhere.
struct OAuthTokens
{
    QString accessToken;
    QString refreshToken;
    QDateTime expiresAt; // invalid: the service gave no lifetime
    QString scope;
    QString me;       // the signed-in profile address (IndieAuth)
    QString tokenUrl; // where a refresh goes
    QString clientId; // the client the tokens were issued to (a refresh names it again)

    bool isEmpty() const { return accessToken.isEmpty(); }
    // Expired, or expiring within a minute (a call started now could meet the end).
    bool isExpired(const QDateTime& now = QDateTime::currentDateTimeUtc()) const;

    QString toSecret() const;
    // The JSON text of toSecret(), or a bare access token obtained elsewhere.
    static OAuthTokens fromSecret(const QString& secret);
    // A token endpoint's answer; fields it leaves out (the refresh token of a refresh answer)
    // are taken from `previous`.
    static OAuthTokens fromTokenAnswer(const QJsonObject& answer, const OAuthTokens& previous = {},
                                       const QDateTime& now = QDateTime::currentDateTimeUtc());
};
