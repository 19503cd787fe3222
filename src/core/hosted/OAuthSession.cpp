/*
 * Adds a bearer token to each request and keeps that token usable. Tokens are loaded from the
 * TokenStore on first need, refreshed at the token endpoint when expired or refused, and saved
 * back after each successful refresh. send is the path for service calls; tokens() also serves
 * callers that want the stored profile. Each path that cannot get an accepted token ends in
 * signInAgain, which throws SignInNeededError with the service name and sign-in hint.
 */
#include "OAuthSession.h"

#include "SignInNeededError.h"

#include <QCoreApplication>

OAuthSession::OAuthSession(HttpSession& http, std::shared_ptr<TokenStore> store,
                           QString serviceName, QString signInHint)
    : m_http(http), m_store(std::move(store)), m_serviceName(std::move(serviceName)),
      m_signInHint(std::move(signInHint))
{
}

// These values are fallbacks only; refresh prefers the token address and client id stored with the
// tokens.
void OAuthSession::setRefreshClient(const QUrl& tokenUrl, const QString& clientId,
                                    const QString& clientSecret)
{
    m_tokenUrl = tokenUrl;
    m_clientId = clientId;
    m_clientSecret = clientSecret;
}

void OAuthSession::signInAgain(const QString& reason) const
{
    throw SignInNeededError(QCoreApplication::translate("OAuthSession",
                                                        "%1 no longer accepts the sign-in (%2). "
                                                        "Sign in again: %3")
                                .arg(m_serviceName, reason, m_signInHint));
}

// The store is read once per session. If it held nothing, every later call throws again without
// rereading it.
OAuthTokens OAuthSession::tokens()
{
    if (!m_loaded) {
        m_tokens = m_store->load();
        m_loaded = true;
    }
    if (m_tokens.isEmpty())
        throw SignInNeededError(
            QCoreApplication::translate("OAuthSession", "Not signed in to %1. Sign in: %2")
                .arg(m_serviceName, m_signInHint));
    return m_tokens;
}

bool OAuthSession::refresh(QString& refusal)
{
    // The token address saved with the tokens wins over the one set by setRefreshClient. Without a
    // refresh token or a valid address, refresh gives up as expired.
    const QUrl tokenUrl = m_tokens.tokenUrl.isEmpty() ? m_tokenUrl : QUrl(m_tokens.tokenUrl);
    if (m_tokens.refreshToken.isEmpty() || !tokenUrl.isValid()) {
        refusal = QCoreApplication::translate("OAuthSession", "the token has expired");
        return false;
    }
    HttpRequest request;
    request.method = "POST";
    request.url = tokenUrl;
    request.setHeader("Accept", "application/json");
    // Standard refresh-token form. The client id comes from the tokens, else from
    // setRefreshClient, and a secret is added only when one is set.
    QList<std::pair<QString, QString>> form{
        {QStringLiteral("grant_type"), QStringLiteral("refresh_token")},
        {QStringLiteral("refresh_token"), m_tokens.refreshToken},
        {QStringLiteral("client_id"), m_tokens.clientId.isEmpty() ? m_clientId : m_tokens.clientId},
    };
    if (!m_clientSecret.isEmpty())
        form.append({QStringLiteral("client_secret"), m_clientSecret});
    request.setForm(form);
    const HttpAnswer answer = m_http.send(request);
    const QJsonObject json = answer.json();
    if (!answer.ok() || json.value(QStringLiteral("access_token")).toString().isEmpty()) {
        const QString description = json.value(QStringLiteral("error_description")).toString();
        const QString error = json.value(QStringLiteral("error")).toString();
        // The reason shown is the description, else the error code, else e.g. "HTTP 400".
        refusal = !description.isEmpty() ? description
                  : !error.isEmpty()     ? error
                                         : QStringLiteral("HTTP %1").arg(answer.status);
        return false;
    }
    // Fields the answer leaves out, such as the refresh token, are kept from the current tokens
    // before saving.
    m_tokens = OAuthTokens::fromTokenAnswer(json, m_tokens);
    m_store->save(m_tokens);
    return true;
}

// Sends with at most one refresh and one retry. A second 401 throws SignInNeededError; any other
// answer, OK or not, is returned to the caller.
HttpAnswer OAuthSession::send(HttpRequest request)
{
    // Called for its loading side effect, and it throws when there is no token.
    tokens();
    QString refusal;
    // Refreshes ahead of sending when the token ends within a minute.
    if (m_tokens.isExpired() && !refresh(refusal))
        signInAgain(refusal);
    // The request is a copy, so setting the header again for the retry replaces the old token.
    request.setHeader("Authorization", "Bearer " + m_tokens.accessToken.toUtf8());
    HttpAnswer answer = m_http.send(request);
    if (answer.status != 401)
        return answer;
    // Refused before its time: revoked, or its lifetime was not told. One refresh, one retry.
    if (!refresh(refusal))
        signInAgain(refusal);
    request.setHeader("Authorization", "Bearer " + m_tokens.accessToken.toUtf8());
    answer = m_http.send(request);
    if (answer.status == 401)
        signInAgain(QCoreApplication::translate("OAuthSession", "the new token was refused"));
    return answer;
}
