// marlet-cli signin against the local test servers, with the tokens kept in a private keyring.
#include "HostedServices.h"
#include "KeyringTokenStore.h"
#include "MarletError.h"
#include "PythonServer.h"

#include <QDeadlineTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QTest>
#include <QThread>

namespace {

const QString kGhostKey = QStringLiteral(
    "6500c0ffee0000000000beef:a1b2c3d4e5f60718293a4b5c6d7e8f90a1b2c3d4e5f60718293a4b5c6d7e8f90");

QString cliPath()
{
    return QStringLiteral(MARLET_BIN_DIR "/marlet-cli");
}

BlogPost samplePost()
{
    BlogPost post;
    post.title = QStringLiteral("Café — “quotes” 日本語 😀");
    post.html = QStringLiteral("<p>from the keyring</p>");
    return post;
}

} // namespace

class TestHostedKeyring : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void ghostKeyGivenOnce();
    void micropubSignInInTheBrowser();
};

// True once the command has ended: QProcess::waitForFinished() answers false for a process that
// already ended while the test was busy being its browser.
static bool ended(QProcess& process)
{
    return process.state() == QProcess::NotRunning || process.waitForFinished(120000);
}

void TestHostedKeyring::ghostKeyGivenOnce()
{
    PythonServer server(QStringLiteral("ghost_test_server.py"));
    QVERIFY2(server.start(), qPrintable(server.errorText()));
    const QString site = server.base() + QStringLiteral("/");
    QProcess cli;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("MARLET_BLOG_PASSWORD"), kGhostKey);
    cli.setProcessEnvironment(env);
    cli.start(cliPath(), {QStringLiteral("signin"), QStringLiteral("--service"),
                          QStringLiteral("ghost"), QStringLiteral("--site"), site});
    QVERIFY(ended(cli));
    const QByteArray out = cli.readAllStandardOutput();
    const QByteArray err = cli.readAllStandardError();
    QVERIFY2(cli.exitCode() == 0, err.constData());
    QCOMPARE(QJsonDocument::fromJson(out).object().value(QStringLiteral("blog")).toString(),
             QStringLiteral("Test Ghost Blog"));
    QVERIFY(!out.contains("a1b2c3d4") && !err.contains("a1b2c3d4"));

    // Kept in the keyring: a publisher without a secret of its own finds it there.
    QCOMPARE(KeyringTokenStore(ServiceKind::Ghost, site).load().accessToken, kGhostKey);
    ServiceSettings settings;
    settings.kind = ServiceKind::Ghost;
    settings.site = site;
    QVERIFY(!HostedServices::create(settings)->publish(samplePost()).id.isEmpty());

    // A wrong key is refused and not kept.
    env.insert(QStringLiteral("MARLET_BLOG_PASSWORD"),
               QStringLiteral("6500c0ffee0000000000beef:0011"));
    cli.setProcessEnvironment(env);
    cli.start(cliPath(), {QStringLiteral("signin"), QStringLiteral("--service"),
                          QStringLiteral("ghost"), QStringLiteral("--site"), site});
    QVERIFY(ended(cli));
    QCOMPARE(cli.exitCode(), 1);
    QCOMPARE(KeyringTokenStore(ServiceKind::Ghost, site).load().accessToken, kGhostKey);
}

void TestHostedKeyring::micropubSignInInTheBrowser()
{
    PythonServer server(QStringLiteral("micropub_test_server.py"));
    QVERIFY2(server.start(), qPrintable(server.errorText()));
    const QString site = server.base() + QStringLiteral("/");
    QProcess cli;
    cli.start(cliPath(),
              {QStringLiteral("signin"), QStringLiteral("--service"), QStringLiteral("micropub"),
               QStringLiteral("--site"), site, QStringLiteral("--no-browser")});
    // The command prints the address to open; the test is the browser.
    QByteArray err;
    QDeadlineTimer deadline(120000);
    static const QRegularExpression address(QStringLiteral("(http://\\S+/auth\\?\\S+)"));
    QRegularExpressionMatch match;
    while (!deadline.hasExpired() && !match.hasMatch()) {
        cli.waitForReadyRead(1000);
        err += cli.readAllStandardError();
        match = address.match(QString::fromUtf8(err));
    }
    QVERIFY2(match.hasMatch(), err.constData());
    QNetworkAccessManager browser;
    browser.setProxy(QNetworkProxy(QNetworkProxy::NoProxy));
    browser.setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
    std::unique_ptr<QNetworkReply> page(browser.get(QNetworkRequest(QUrl(match.captured(1)))));
    QTRY_VERIFY_WITH_TIMEOUT(page->isFinished(), 60000);
    const QUrl back = page->header(QNetworkRequest::LocationHeader).toUrl();
    QVERIFY2(back.host() == QLatin1String("127.0.0.1"), page->readAll().constData());
    std::unique_ptr<QNetworkReply> loopback(browser.get(QNetworkRequest(back)));
    QTRY_VERIFY_WITH_TIMEOUT(loopback->isFinished(), 60000);
    QVERIFY(ended(cli));
    err += cli.readAllStandardError();
    const QByteArray out = cli.readAllStandardOutput();
    QVERIFY2(cli.exitCode() == 0, err.constData());

    const OAuthTokens kept = KeyringTokenStore(ServiceKind::Micropub, site).load();
    QVERIFY(!kept.accessToken.isEmpty());
    QVERIFY(!kept.refreshToken.isEmpty());
    QVERIFY(!out.contains(kept.accessToken.toUtf8()) && !err.contains(kept.accessToken.toUtf8()));
    QVERIFY(!out.contains(kept.refreshToken.toUtf8()) && !err.contains(kept.refreshToken.toUtf8()));

    // Later calls use the keyring; an expired token is refreshed and the new one kept there.
    // They run in a worker thread, as a job runs them.
    QCOMPARE(server.control("POST", QStringLiteral("/control/expire")), 200);
    ServiceSettings settings;
    settings.kind = ServiceKind::Micropub;
    settings.site = site;
    QString published;
    QString failure;
    std::unique_ptr<QThread> worker(QThread::create([&]() {
        try {
            published = HostedServices::create(settings)->publish(samplePost()).id;
        } catch (const MarletError& e) {
            failure = e.message();
        }
    }));
    worker->start();
    // The keyring's jobs are run by the main thread's event loop, which a window keeps running.
    QTRY_VERIFY_WITH_TIMEOUT(worker->isFinished(), 120000);
    worker->wait();
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
    QVERIFY(!published.isEmpty());
    const OAuthTokens refreshed = KeyringTokenStore(ServiceKind::Micropub, site).load();
    QVERIFY(refreshed.accessToken != kept.accessToken);
    QCOMPARE(refreshed.refreshToken, kept.refreshToken);
    QCOMPARE(server.state().value(QStringLiteral("posts")).toArray().size(), 1);
}

QTEST_GUILESS_MAIN(TestHostedKeyring)
#include "tst_HostedKeyring.moc"
