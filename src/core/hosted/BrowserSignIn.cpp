/*
 * Runs an OAuth 2.0 authorization-code sign-in with PKCE, with the browser's redirect answered by
 * a listener on the loopback address. start() uses Qt's flow only to build the authorization
 * address and the state, then takes the listener's callback for itself. callbackReceived() checks
 * the browser's answer and posts the code exchange, and tokenAnswered() checks the token answer.
 * Every ending, including the deadline timer and cancel(), goes through fail() or finish(). m_done
 * lets at most one of signedIn() or failed() be emitted and makes late callbacks and replies do
 * nothing.
 */
#include "BrowserSignIn.h"

#include "HttpSession.h"
#include "Pkce.h"

#include <QHostAddress>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QOAuth2AuthorizationCodeFlow>
#include <QOAuthHttpServerReplyHandler>
#include <QUrlQuery>

namespace {

// Redirect values are percent-decoded before they are compared or sent on; for example "a%2Bb"
// becomes "a+b".
QString decoded(const QVariant& value)
{
    return QUrl::fromPercentEncoding(value.toString().toUtf8());
}

QString sameHost(const QString& address)
{
    return QUrl(address).host().toLower();
}

} // namespace

BrowserSignIn::BrowserSignIn(SignInEndpoints endpoints, QObject* parent)
    : QObject(parent), m_endpoints(std::move(endpoints))
{
    // The timer fires once per start() and turns the wait into a failure; with the default
    // timeoutSeconds of 600, the message says 10 minutes.
    m_deadline.setSingleShot(true);
    connect(&m_deadline, &QTimer::timeout, this, [this]() {
        fail(tr("The sign-in was not finished within %1 minutes. Start it again.")
                 .arg(timeoutSeconds / 60));
    });
}

BrowserSignIn::~BrowserSignIn() = default;

QString BrowserSignIn::redirectAddress() const
{
    // Empty until start() has created the handler; after that it is the handler's callback
    // address, which carries the chosen port.
    return m_handler ? m_handler->callback() : QString();
}

void BrowserSignIn::start()
{
    // Port 0 lets the system pick a free port.
    m_handler = new QOAuthHttpServerReplyHandler(QHostAddress(QHostAddress::LocalHost), 0, this);
    // When the port cannot be opened, failed() is emitted from inside start(), before any browser
    // address is given.
    if (!m_handler->isListening()) {
        fail(tr("The sign-in could not listen for the browser's answer on 127.0.0.1."));
        return;
    }
    m_handler->setCallbackPath(QStringLiteral("callback"));
    m_handler->setCallbackText(
        tr("Marlet has the answer of the sign-in. You can close this page and return to Marlet."));
    // An IndieAuth client is named by an address; a desktop program's is its loopback address.
    m_clientId = m_endpoints.clientId.isEmpty()
                     ? QStringLiteral("http://127.0.0.1:%1/").arg(m_handler->port())
                     : m_endpoints.clientId;
    // The verifier stays here. Only its S256 challenge goes into the authorization address, and
    // the verifier itself is sent with the code in callbackReceived().
    m_verifier = Pkce::makeVerifier();

    m_manager = new QNetworkAccessManager(this);
    m_flow = new QOAuth2AuthorizationCodeFlow(m_manager, this);
    m_flow->setAuthorizationUrl(m_endpoints.authorizeUrl);
    m_flow->setAccessTokenUrl(m_endpoints.tokenUrl);
    m_flow->setClientIdentifier(m_clientId);
    m_flow->setScope(m_endpoints.scope);
    m_flow->setReplyHandler(m_handler);
    const QByteArray challenge = Pkce::challengeOf(m_verifier);
    const QString me = m_endpoints.me;
    // The function runs for every stage of the flow, but it adds the challenge and the optional
    // IndieAuth me only to the authorization request. The lambda captures copies, not members.
    m_flow->setModifyParametersFunction(
        [challenge, me](QAbstractOAuth::Stage stage, QMultiMap<QString, QVariant>* parameters) {
            if (stage != QAbstractOAuth::Stage::RequestingAuthorization)
                return;
            parameters->insert(QStringLiteral("code_challenge"), QString::fromLatin1(challenge));
            parameters->insert(QStringLiteral("code_challenge_method"), QStringLiteral("S256"));
            if (!me.isEmpty())
                parameters->insert(QStringLiteral("me"), me);
        });
    connect(m_flow, &QAbstractOAuth::authorizeWithBrowser, this, &BrowserSignIn::openAddress);
    // The deadline starts before grant(), so a browser that never answers still ends the sign-in.
    // max(1, ...) turns a zero or negative setting into one second.
    m_deadline.start(std::max(1, timeoutSeconds) * 1000);
    m_flow->grant();
    // The code is exchanged here (with the verifier), not by the flow.
    disconnect(m_handler, nullptr, m_flow, nullptr);
    // From here on callbackReceived() handles the redirect in place of the flow.
    connect(m_handler, &QAbstractOAuthReplyHandler::callbackReceived, this,
            &BrowserSignIn::callbackReceived);
}

void BrowserSignIn::cancel()
{
    fail(tr("The sign-in was cancelled."));
}

void BrowserSignIn::callbackReceived(const QVariantMap& values)
{
    // After a success, failure, cancel or timeout, a late browser request is ignored.
    if (m_done)
        return;
    const QString error = decoded(values.value(QStringLiteral("error")));
    if (!error.isEmpty()) {
        const QString description = decoded(values.value(QStringLiteral("error_description")));
        fail(error == QLatin1String("access_denied")
                 ? tr("The sign-in was refused in the browser.")
                 : tr("The sign-in failed: %1").arg(description.isEmpty() ? error : description));
        return;
    }
    // An answer with another state did not come from the sign-in started here.
    if (decoded(values.value(QStringLiteral("state"))) != m_flow->state()) {
        fail(tr("The browser's answer does not belong to this sign-in (its state differs). "
                "Start the sign-in again."));
        return;
    }
    // The check runs only when an issuer is configured; a redirect without iss then decodes to an
    // empty string and fails.
    if (!m_endpoints.issuer.isEmpty() &&
        decoded(values.value(QStringLiteral("iss"))) != m_endpoints.issuer) {
        fail(tr("The browser's answer came from another server than %1. Start the sign-in again.")
                 .arg(m_endpoints.issuer));
        return;
    }
    const QString code = decoded(values.value(QStringLiteral("code")));
    if (code.isEmpty()) {
        fail(tr("The browser's answer holds no authorization code."));
        return;
    }
    QUrlQuery form;
    // add() percent-encodes each value, so a '&' or '=' inside a value stays inside its own field.
    auto add = [&form](const QString& name, const QString& value) {
        form.addQueryItem(name, QString::fromLatin1(QUrl::toPercentEncoding(value)));
    };
    add(QStringLiteral("grant_type"), QStringLiteral("authorization_code"));
    add(QStringLiteral("code"), code);
    add(QStringLiteral("redirect_uri"), m_handler->callback());
    add(QStringLiteral("client_id"), m_clientId);
    add(QStringLiteral("code_verifier"), QString::fromLatin1(m_verifier));
    // The secret is sent only when one is configured; otherwise the PKCE verifier alone backs the
    // exchange.
    if (!m_endpoints.clientSecret.isEmpty())
        add(QStringLiteral("client_secret"), m_endpoints.clientSecret);
    QNetworkRequest request(m_endpoints.tokenUrl);
    request.setHeader(QNetworkRequest::ContentTypeHeader,
                      QStringLiteral("application/x-www-form-urlencoded"));
    request.setRawHeader("Accept", "application/json");
    // The proxy is chosen for the token address by the same rule HttpSession uses.
    m_manager->setProxy(HttpSession::proxyFor(m_endpoints.tokenUrl));
    QNetworkReply* reply = m_manager->post(request, form.toString(QUrl::FullyEncoded).toLatin1());
    connect(reply, &QNetworkReply::finished, this, [this, reply]() { tokenAnswered(reply); });
}

void BrowserSignIn::tokenAnswered(QNetworkReply* reply)
{
    // The reply is scheduled for deletion first, so it is released on every return below,
    // including when the sign-in has already ended.
    reply->deleteLater();
    if (m_done)
        return;
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QJsonObject answer = QJsonDocument::fromJson(reply->readAll()).object();
    // A status of 0 means no HTTP answer arrived, so the network error text is shown instead of a
    // status.
    if (status == 0) {
        fail(tr("The sign-in could not reach %1: %2")
                 .arg(m_endpoints.tokenUrl.host(), reply->errorString()));
        return;
    }
    const QString error = answer.value(QStringLiteral("error")).toString();
    // A 2xx answer that still carries an error field counts as a refusal. The message uses
    // error_description, then error, then the network error text.
    if (status < 200 || status >= 300 || !error.isEmpty()) {
        const QString description = answer.value(QStringLiteral("error_description")).toString();
        fail(tr("The server refused the sign-in (HTTP %1): %2")
                 .arg(status)
                 .arg(description.isEmpty() ? (error.isEmpty() ? reply->errorString() : error)
                                            : description));
        return;
    }
    OAuthTokens tokens = OAuthTokens::fromTokenAnswer(answer);
    if (tokens.isEmpty()) {
        fail(tr("The server's answer to the sign-in holds no access token."));
        return;
    }
    // IndieAuth: the profile signed in must be the one asked for, not any other on the server.
    if (!m_endpoints.me.isEmpty() && sameHost(tokens.me) != sameHost(m_endpoints.me)) {
        fail(tr("The sign-in answered for %1 instead of %2.")
                 .arg(tokens.me.isEmpty() ? tr("nobody") : tokens.me, m_endpoints.me));
        return;
    }
    tokens.tokenUrl = m_endpoints.tokenUrl.toString();
    tokens.clientId = m_clientId;
    // finish() runs before the signal, so the listener is closed and m_done is set before any slot
    // runs.
    finish();
    Q_EMIT signedIn(tokens);
}

void BrowserSignIn::fail(const QString& message)
{
    // The first ending wins: a timeout after a cancel, or a second error, emits nothing more.
    if (m_done)
        return;
    finish();
    Q_EMIT failed(message);
}

void BrowserSignIn::finish()
{
    // Emits nothing itself; fail() and tokenAnswered() emit their signal after calling it.
    m_done = true;
    m_deadline.stop();
    if (m_handler)
        m_handler->close();
}
