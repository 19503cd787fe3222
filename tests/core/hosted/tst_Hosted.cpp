/*
 * Sets up and tears down the fixture that the hosted-service tests share, and supplies two
 * helpers. pictureFile writes a small PNG once into the temporary folder. playSignIn drives a
 * BrowserSignIn and acts as its browser: it opens the authorization address, follows the redirect
 * to the loopback listener, and waits until the sign-in reports tokens or a failure.
 */
#include "tst_Hosted.h"

#include "PythonServer.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QTest>

TestHosted::TestHosted() = default;
TestHosted::~TestHosted() = default;

void TestHosted::cleanupTestCase()
{
    // Ends the Ghost server that the rows of one test share. reset() on an empty pointer does
    // nothing.
    m_ghostServer.reset();
}

void TestHosted::initTestCase()
{
    // Every file the tests write lives in m_dir, so a folder that could not be made fails the run
    // at its start.
    QVERIFY(m_dir.isValid());
}

QString TestHosted::pictureFile()
{
    // 1x1 transparent PNG.
    static const QByteArray png = QByteArray::fromBase64(
        "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mNkYPhfDwAChwGA60e6kgAAAABJRU5"
        "ErkJggg==");
    // The name holds a blank and an accented letter, so uploads are exercised with a file name
    // that is not plain ASCII.
    const QString path = m_dir.filePath(QStringLiteral("pixel café.png"));
    QFile file(path);
    // The file is written only on the first call; later calls find it and return the same path.
    if (!file.exists() && file.open(QIODevice::WriteOnly))
        file.write(png);
    return path;
}

OAuthTokens TestHosted::playSignIn(const SignInEndpoints& endpoints, QString* error,
                                   QUrl* authorizeAddress)
{
    BrowserSignIn signIn(endpoints);
    QNetworkAccessManager browser;
    browser.setProxy(QNetworkProxy(QNetworkProxy::NoProxy));
    browser.setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
    OAuthTokens tokens;
    QString failure;
    bool done = false;
    // Both outcome handlers set done, which ends the wait loop. Using browser as the context ties
    // these connections to this call's lifetime.
    QObject::connect(&signIn, &BrowserSignIn::signedIn, &browser, [&](const OAuthTokens& t) {
        tokens = t;
        done = true;
    });
    QObject::connect(&signIn, &BrowserSignIn::failed, &browser, [&](const QString& message) {
        failure = message;
        done = true;
    });
    QObject::connect(&signIn, &BrowserSignIn::openAddress, &browser, [&](const QUrl& address) {
        if (authorizeAddress)
            *authorizeAddress = address;
        QNetworkReply* page = browser.get(QNetworkRequest(address));
        QObject::connect(page, &QNetworkReply::finished, &browser, [&, page]() {
            // deleteLater takes effect only when the event loop runs again, so page can still be
            // read for the rest of this handler.
            page->deleteLater();
            const QUrl to = page->header(QNetworkRequest::LocationHeader).toUrl();
            // No Location header means the authorization server answered with a page instead of a
            // redirect. Its body becomes the failure text.
            if (!to.isValid()) {
                failure = QStringLiteral("no redirect: ") + QString::fromUtf8(page->readAll());
                done = true;
                return;
            }
            // The Location value may be relative, so it is resolved against the page's address.
            // The loopback reply is not read: the listener reports through signedIn or failed.
            QNetworkReply* back = browser.get(QNetworkRequest(page->url().resolved(to)));
            QObject::connect(back, &QNetworkReply::finished, back, &QObject::deleteLater);
        });
    });
    signIn.start();
    // The deadline is 120000 ms. qWait runs the event loop in 20 ms steps, and that loop carries
    // the replies and the listener.
    QDeadlineTimer deadline(120000);
    while (!done && !deadline.hasExpired())
        QTest::qWait(20);
    // On a timeout the tokens stay default-constructed.
    if (!done)
        failure = QStringLiteral("the sign-in did not end");
    // On success the failure text is empty.
    if (error)
        *error = failure;
    return tokens;
}

QTEST_GUILESS_MAIN(TestHosted)
