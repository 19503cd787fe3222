#pragma once

#include <QObject>
#include <QString>
#include <QTemporaryDir>
#include <QUrl>

#include "BrowserSignIn.h"

#include <memory>

class PythonServer;

// The text every round trip sends: accents, dashes, curly quotes, Japanese and an emoji.
inline const QString kText = QStringLiteral("Café — “quotes” 日本語 😀");

class TestHosted : public QObject
{
    Q_OBJECT

public:
    TestHosted();
    ~TestHosted() override;

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();

    // The HTTP calls' deadline, answer limit and cancel
    void httpLimits_data();
    void httpLimits();

    // Ghost Admin API
    void ghostRoundTrip();
    void ghostLostRaceIsReported();
    void ghostTokenChecks_data();
    void ghostTokenChecks();
    void ghostRefusedKey();

    // Blogger API v3
    void bloggerRoundTrip();
    void bloggerExpiredAndRevokedTokens();
    void bloggerNeedsAClient();

    // Micropub
    void micropubRoundTrip();
    void micropubRevokedTokenLosesNothing();

    // Browser sign-in and discovery
    void signInChecks_data();
    void signInChecks();
    void discovery();

private:
    // Runs the browser sign-in with the test as the browser: it follows the authorization
    // address and carries the redirect to the loopback listener. Returns the tokens, or the
    // failure in `error`.
    OAuthTokens playSignIn(const SignInEndpoints& endpoints, QString* error = nullptr,
                           QUrl* authorizeAddress = nullptr);
    // A small PNG in the temporary folder.
    QString pictureFile();
    QTemporaryDir m_dir;
    std::unique_ptr<PythonServer> m_ghostServer; // shared by the rows of one test
};
