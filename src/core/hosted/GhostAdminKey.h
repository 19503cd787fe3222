#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

// A Ghost Admin API key ("id:secret", the secret in hex) and the short-lived tokens it signs:
// HS256, kid = id, aud = /admin/, valid for five minutes from now.
class GhostAdminKey
{
public:
    // Throws BlogError naming what is wrong with the text (never the text itself: it is secret).
    explicit GhostAdminKey(const QString& key);

    const QString& id() const { return m_id; }
    QByteArray token(const QDateTime& now = QDateTime::currentDateTimeUtc()) const;

    static constexpr int kLifetimeSeconds = 5 * 60;

private:
    QString m_id;
    QByteArray m_secret;
};
