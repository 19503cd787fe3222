#pragma once

#include "OAuthTokens.h"

#include <QObject>
#include <QString>
#include <QTimer>
#include <QUrl>

class QNetworkAccessManager;
class QNetworkReply;
class QOAuth2AuthorizationCodeFlow;
class QOAuthHttpServerReplyHandler;

// Where and as whom a browser sign-in asks.
struct SignInEndpoints
{
    QUrl authorizeUrl;
    QUrl tokenUrl;
    QString clientId; // empty: the loopback address of the sign-in itself (IndieAuth)
    QString clientSecret;
    QString scope;
    QString issuer; // IndieAuth: the `iss` the redirect must carry; empty: not checked
    QString me;     // IndieAuth: the user's address, sent along and checked in the answer
};

// The sign-in in the system browser: OAuth 2.0 authorization code with PKCE (S256), the
// redirect answered on 127.0.0.1 at a random port. openAddress() tells the address to open in
// the browser (the window opens it, the command line prints it as well); the result arrives
// through signedIn() or failed(). Asynchronous: nothing here waits.
//
// Qt's flow builds the authorization address, makes the state and answers the loopback
// redirect; the code is exchanged here, because the flow of Qt 6.4 neither sends the PKCE
// verifier nor reports a refused token request.
class BrowserSignIn : public QObject
{
    Q_OBJECT

public:
    explicit BrowserSignIn(SignInEndpoints endpoints, QObject* parent = nullptr);
    ~BrowserSignIn() override;

    // Listens on the loopback address and emits openAddress(); fails at once when it cannot.
    void start();
    void cancel();
    QString redirectAddress() const;
    int timeoutSeconds = 600;

Q_SIGNALS:
    void openAddress(const QUrl& address);
    void signedIn(const OAuthTokens& tokens);
    void failed(const QString& message);

private:
    void callbackReceived(const QVariantMap& values);
    void tokenAnswered(QNetworkReply* reply);
    void fail(const QString& message);
    void finish();

    SignInEndpoints m_endpoints;
    QNetworkAccessManager* m_manager = nullptr;
    QOAuthHttpServerReplyHandler* m_handler = nullptr;
    QOAuth2AuthorizationCodeFlow* m_flow = nullptr;
    QByteArray m_verifier;
    QString m_clientId;
    QTimer m_deadline;
    bool m_done = false;
};
