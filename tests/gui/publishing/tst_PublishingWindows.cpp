// The publishing windows against local blog servers on 127.0.0.1: the Python blog server of
// tests/support for real exchanges, and the scripted in-process server where an answer must be
// shaped (RSD documents, blog lists, odd identifiers).

#include "BlogClient.h"
#include "BlogManagerPage.h"
#include "ContentStore.h"
#include "Gui.h"
#include "HostedBlogs.h"
#include "JobProgressBar.h"
#include "Messages.h"
#include "PublishPanel.h"
#include "PublisherListDialog.h"
#include "PublisherWizard.h"
#include "PublishingGui.h"
#include "PythonServer.h"
#include "SortArrowStyle.h"
#include "TestBlogServer.h"
#include "TestHttpServer.h"
#include "UploadDialog.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QImage>
#include <QInputDialog>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QMap>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QProxyStyle>
#include <QPushButton>
#include <QScopeGuard>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QUrl>
#include <QtTest>

#include <functional>
#include <memory>

using Messages::MessageKind;

namespace {

// Status labels and message texts in the publishing windows break lines with CR LF pairs, so every
// expected string that spans lines is built from this constant rather than from a bare newline.
const QString kCRLF = QStringLiteral("\r\n");

// The blog client's user interface as the main program wires it: messages become the message
// wrappers (recorded by the test hooks), the dialogs are the real windows.
class WindowsBlogUI : public BlogUserInterface
{
public:
    // Dereferenced by the three dialog methods below, so it must point at the client before any of
    // them runs; initTestCase sets it right after creating the BlogClient that owns this
    // interface.
    BlogClient* blog = nullptr;
    // Counts upload dialogs the client asked for, before the window opens;
    // blogManagerWithBloggerOnlyPublisher resets it to zero and checks it stays there when the
    // command is refused.
    int uploadDialogs = 0;

    // Only NoticeKind::Error becomes an error box; every other kind is shown as information, which
    // is why tests count the recorded messages by MessageKind instead of by NoticeKind.
    void showMessage(NoticeKind kind, const QString& text) override
    {
        if (kind == NoticeKind::Error)
            Messages::MessageError(nullptr, text);
        else
            Messages::MessageInfo(nullptr, text);
    }
    // Busy state goes straight to Gui; cleanup calls Gui::ForceEndBusy so a test that ends with an
    // unbalanced begin does not leave the busy state to the next one.
    void beginBusy() override { Gui::BeginBusy(); }
    void endBusy() override { Gui::EndBusy(); }
    void showPublisherList(ListClosed done) override
    {
        // The callback is moved into the publisher list, which runs it when it closes; the call
        // itself returns with the window open, as dialogsOpenWithoutWaiting checks.
        PublishingGui::ShowPublisherList(nullptr, *blog, std::move(done));
    }
    void uploadFileDialog(const QString& localFile, UploadClosed done) override
    {
        // Counted before the dialog is requested, so the count reflects every request from the
        // client even if the window then fails to appear.
        ++uploadDialogs;
        PublishingGui::UploadFileDialog(nullptr, *blog, localFile, std::move(done));
    }
    void uploadFileList(const QStringList& files, UploadsClosed done) override
    {
        PublishingGui::UploadFileList(nullptr, *blog, files, std::move(done));
    }
};

// Runs `action` on the next modal window of type T once it is showing.
template <typename T> void whenModal(std::function<void(T*)> action)
{
    // Parented to qApp so the timer outlives the caller's frame: the caller usually registers the
    // action and then makes the call that opens the dialog, and the polling runs inside the later
    // QTRY waits that spin the event loop.
    auto* timer = new QTimer(qApp);
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, qApp, [timer, action] {
        // Polls every 5 ms; while the active modal widget is missing or of another type, nothing
        // happens and polling continues, so the action runs only once a window of type T is on
        // top.
        if (auto* window = qobject_cast<T*>(QApplication::activeModalWidget())) {
            // Stopping and scheduling deletion before running the action means it fires exactly
            // once, and lets the action register a fresh whenModal for a following window, as
            // uploadFileListSkipsEmptyPaths does.
            timer->stop();
            timer->deleteLater();
            action(window);
        }
    });
    timer->start();
}

// Keeps the order in which Messages recorded them, so index 0 is the earliest message of that kind
// since the last ClearShownMessages.
QList<Messages::ShownMessage> messagesOf(MessageKind kind)
{
    QList<Messages::ShownMessage> result;
    for (const auto& message : Messages::ShownMessages())
        if (message.kind == kind)
            result << message;
    return result;
}

// Wraps one XML-RPC value in a complete methodResponse with a single param; for example
// "<boolean>1</boolean>" becomes the success answer to a delete call.
QByteArray xmlAnswer(const QByteArray& value)
{
    return TestHttpServer::xmlResponse(
        "<?xml version=\"1.0\"?>\r\n<methodResponse><params><param><value>" + value +
        "</value></param></params></methodResponse>");
}

// One entry of a getUsersBlogs-style list, members in the order url, blogid, blogName;
// blogListPreselection feeds three of these in an array.
QByteArray blogStruct(const QByteArray& id, const QByteArray& name, const QByteArray& url)
{
    return "<struct><member><name>url</name><value><string>" + url +
           "</string></value></member><member><name>blogid</name><value><string>" + id +
           "</string></value></member><member><name>blogName</name><value><string>" + name +
           "</string></value></member></struct>";
}

// A 200 answer with an HTML content type, used for the home page the wizard fetches first during
// discovery.
QByteArray htmlAnswer(const QByteArray& html)
{
    return TestHttpServer::httpResponse(200, html, {{"Content-Type", "text/html"}});
}

// With MARLET_TEST_SHOTS set to a folder, the window as it is drawn is saved there (a look at
// the windows under a real display; nothing is checked).
void shot(QWidget* window, const char* name)
{
    // Without the variable the function returns at once, so ordinary runs neither wait nor write
    // files.
    const QString folder = qEnvironmentVariable("MARLET_TEST_SHOTS");
    if (folder.isEmpty())
        return;
    // The short wait lets queued layout and paint events finish, so the grabbed picture shows the
    // window as it settled.
    QTest::qWait(200);
    window->grab().save(folder + QLatin1Char('/') + QLatin1String(name) + QStringLiteral(".png"));
}

// Looks the object up by objectName among all descendants; qFatal ends the whole run instead of
// letting a test go on with a null pointer.
template <typename T> T* child(QObject* parent, const char* name)
{
    T* found = parent->findChild<T*>(QLatin1String(name));
    if (!found)
        qFatal("no child %s", name);
    return found;
}

// Plays the system browser: the wizard's QDesktopServices::openUrl lands here. With `approve`
// it opens the page as a user who approves would, and follows the redirect back to Marlet.
class PlayedBrowser : public QObject
{
    Q_OBJECT

public:
    PlayedBrowser()
    {
        m_net.setProxy(QNetworkProxy(QNetworkProxy::NoProxy));
        // With manual redirects the reply to the approval page finishes carrying its Location
        // header, which open() reads and follows by hand.
        m_net.setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
        // QDesktopServices::openUrl for these schemes now invokes the slot named "open" on this
        // object instead of a real browser; the destructor unregisters both so later tests get
        // default handling again.
        QDesktopServices::setUrlHandler(QStringLiteral("http"), this, "open");
        QDesktopServices::setUrlHandler(QStringLiteral("https"), this, "open");
    }
    ~PlayedBrowser() override
    {
        QDesktopServices::unsetUrlHandler(QStringLiteral("http"));
        QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
    }
    // Every URL handed over is recorded in order, whether or not it is approved, so tests can
    // check how many addresses were opened and which.
    QList<QUrl> opened;
    // False only records the address; true also fetches the page and follows its redirect once.
    bool approve = false;

public Q_SLOTS:
    void open(const QUrl& url)
    {
        opened.append(url);
        if (!approve)
            return;
        QNetworkReply* page = m_net.get(QNetworkRequest(url));
        connect(page, &QNetworkReply::finished, this, [this, page] {
            // deleteLater only takes effect back in the event loop, so the reply can still be read
            // in the rest of this handler.
            page->deleteLater();
            const QUrl to = page->header(QNetworkRequest::LocationHeader).toUrl();
            // A page that does not redirect ends the played sign-in here; nothing further is
            // requested.
            if (!to.isValid())
                return;
            // The Location is resolved against the page's own URL so a relative redirect also
            // works; the follow-up reply is only needed to reach its target, and it deletes itself
            // when finished.
            QNetworkReply* back = m_net.get(QNetworkRequest(page->url().resolved(to)));
            connect(back, &QNetworkReply::finished, back, &QObject::deleteLater);
        });
    }

private:
    QNetworkAccessManager m_net;
};

// A static site's folder with its configuration and one post in its front-matter format.
void makeSite(const QString& root, const QString& kind)
{
    // Creates any missing parent folders first, so nested names such as "content/blog/first.md"
    // can be written in one call.
    const auto write = [&root](const QString& name, const QByteArray& bytes) {
        QDir().mkpath(QFileInfo(root + QLatin1Char('/') + name).path());
        QFile f(root + QLatin1Char('/') + name);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    };
    // Hugo: a TOML configuration and a post under content/blog with +++ front matter;
    // discoveryOffersEachKind expects the posts folder "content/blog" and the format "toml" from
    // this layout.
    if (kind == QLatin1String("hugo")) {
        write(QStringLiteral("hugo.toml"), "title = 'Field Notes'\n");
        write(QStringLiteral("content/blog/first.md"), "+++\ntitle = 'First'\n+++\nText\n");
    } else if (kind == QLatin1String("jekyll")) {
        write(QStringLiteral("_config.yml"), "title: Garden Log\n");
        write(QStringLiteral("_posts/2024-01-02-first.md"), "---\ntitle: First\n---\nText\n");
    } else {
        write(QStringLiteral("pages/first.md"), "---\ntitle: First\n---\nText\n");
    }
}

// The answer of a WordPress blog whose every address gives the signed-in user and the blog's
// name, and whose Link header names its REST root.
QByteArray wordpressAnswer(const QString& base)
{
    return TestHttpServer::httpResponse(
        200, QByteArray(R"({"id": 1, "name": "Peer Blog"})"),
        {{"Content-Type", "application/json"},
         {"Link", "<" + base.toUtf8() + "/wp-json/>; rel=\"https://api.w.org/\""}});
}

// The fixed secret typed into the wizard for the Ghost row; storedRecordPerKind expects it back as
// the publisher's password and checks that its first eight characters never appear in the stored
// service options.
const QString kGhostKey = QStringLiteral(
    "6500c0ffee0000000000beef:a1b2c3d4e5f60718293a4b5c6d7e8f90a1b2c3d4e5f60718293a4b5c6d7e8f90");

} // namespace

// Drives the wizard, publisher list, upload dialog, Blog Manager page and publishing panel against
// real servers. One store, client, interface and blog server are shared by every test:
// initTestCase creates them once, init clears the stored publishers and recorded messages before
// each test, and cleanup fails a test that leaves a modal window or busy state behind.
class TestPublishingWindows : public QObject
{
    Q_OBJECT

private:
    // Members are destroyed in reverse order, so the server and client go first and the temporary
    // folder holding the database goes last, after the store that uses it.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<ContentStore> m_store;
    std::unique_ptr<WindowsBlogUI> m_ui;
    // Holds raw pointers to m_store and m_ui, which is why it is declared after them and therefore
    // destroyed before them.
    std::unique_ptr<BlogClient> m_blog;
    // Started once and shared, so its posts, uploads and deletions accumulate across tests; checks
    // therefore read the last upload or post, or use time-stamped titles.
    TestBlogServer m_server;

    // A row aimed at the shared blog server: the real port travels inside Host, while Port stays
    // 80. The credentials alice/secret are the ones loginTest shows the server accepting, and api
    // selects the interface the client speaks.
    PublisherRecord serverPublisher(int api, const QString& name = QStringLiteral("Test Blog"))
    {
        PublisherRecord row;
        row.DisplayName = name;
        row.SupportedAPI = api;
        row.Host = m_server.hostWithPort();
        row.EndPoint = QStringLiteral("/xmlrpc");
        row.Port = 80;
        row.UName = QStringLiteral("alice");
        row.PWD = QStringLiteral("secret");
        row.BlogID = QStringLiteral("1");
        row.URL = m_server.baseAddress() + QLatin1Char('/');
        return row;
    }
    void clearPublishers()
    {
        // Each stored row is deleted by its UniqueID, leaving the store with no publishers.
        for (const PublisherRecord& row : m_store->Publishers())
            m_store->DeletePublisher(row.UniqueID);
    }
    QLabel* label(QObject* window, const char* name) { return child<QLabel>(window, name); }
    QLineEdit* edit(QObject* window, const char* name) { return child<QLineEdit>(window, name); }
    // Next, and the server calls it started (discovery, the blog list) run to their end.
    void clickNext(PublisherWizard& wizard)
    {
        child<QPushButton>(&wizard, "cxbtn_Next")->click();
        // Discovery, login and the blog list run as jobs, so the click returns before they end;
        // waiting up to 30 seconds for isBusy to clear means every check after clickNext sees the
        // page the wizard settled on.
        QTRY_VERIFY_WITH_TIMEOUT(!wizard.isBusy(), 30000);
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        // The database lives under the temporary folder, so a run never touches a user's own data.
        m_store = std::make_unique<ContentStore>(AppFolders::AppPathsForFolder(m_dir->path()));
        m_store->OpenDatabase();
        m_ui = std::make_unique<WindowsBlogUI>();
        m_blog = std::make_unique<BlogClient>(m_store.get(), m_ui.get());
        // Twenty seconds is below the thirty that clickNext and the other long waits allow, so a
        // server that stalls makes the call fail before the test's own wait gives up.
        m_blog->TimeoutSeconds = 20;
        m_ui->blog = m_blog.get();
        // The blog server must be running before any test builds a publisher from hostWithPort or
        // baseAddress.
        QVERIFY2(m_server.start(), qPrintable(m_server.errorText()));
        // Message boxes are answered without being shown (confirmations get queued answers).
        Messages::SetAutoAnswer(true);
    }

    void init()
    {
        // Each test starts with no recorded messages and no stored publishers, so counts such as
        // "exactly one error" refer to that test alone.
        Messages::ClearShownMessages();
        clearPublishers();
        // Clears the publisher the client had selected, since the rows it referred to were just
        // deleted.
        m_blog->ResetPublisher();
    }

    void cleanup()
    {
        Gui::ForceEndBusy();
        // A test that leaves any modal dialog open fails here rather than blocking the tests that
        // follow.
        QVERIFY(!QApplication::activeModalWidget());
    }

    // ---- Wizard: discovery -----------------------------------------------------------------

    void discovery_data()
    {
        QTest::addColumn<QByteArray>("page"); // home page at /blog/ ("" = no server)
        QTest::addColumn<QByteArray>("rsd");  // RSD document at /rsd.xml
        QTest::addColumn<QString>("server");  // "Server" box afterwards
        QTest::addColumn<QString>("endPoint");
        QTest::addColumn<QString>("blogID");
        QTest::addColumn<int>("pageAfterNext");

        // A generator tag alone, no RSD link: the endpoint is built from the page's path "/blog/"
        // plus "xmlrpc.php", no blog ID is known, and the wizard stays on the manual server page.
        QTest::newRow("generator WordPress")
            << QByteArray("<html><head><meta name=\"generator\" content=\"WordPress 6.1\" />"
                          "</head></html>")
            << QByteArray() << QStringLiteral("WordPress") << QStringLiteral("/blog/xmlrpc.php")
            << QStringLiteral("") << int(PublisherWizard::PageBlogServer);
        // The first api entry wins even though the second is marked preferred: endpoint
        // "/api/first", blog ID "77", and the engine name picks "Blogger" in the server box.
        QTest::newRow("RSD engine decides, first entry taken")
            << QByteArray("<html><head><link rel=\"EditURI\" type=\"application/rsd+xml\" "
                          "href=\"@/rsd.xml\" /></head></html>")
            << QByteArray("<?xml version=\"1.0\"?><rsd version=\"1.0\"><service>"
                          "<engineName>Blogger</engineName><apis>"
                          "<api name=\"MetaWeblog\" apiLink=\"@/api/first\" blogID=\"77\"/>"
                          "<api name=\"Blogger\" preferred=\"true\" apiLink=\"@/api/second\" "
                          "blogID=\"88\"/></apis></service></rsd>")
            << QStringLiteral("Blogger") << QStringLiteral("/api/first") << QStringLiteral("77")
            << int(PublisherWizard::PageLogin);
        // The Atom entry is passed over; the MetaWeblog entry is taken and shown as "MetaWebLog
        // API". The RSD also mixes newlines, tabs and CR LF between its tags.
        QTest::newRow("RSD api walk skips unknown names")
            << QByteArray("<html><head><link rel=\"EditURI\" href=\"@/rsd.xml\"></head></html>")
            << QByteArray("<?xml version=\"1.0\"?>\n<rsd version=\"1.0\">\n\t<service>\r\n"
                          "<apis><api name=\"Atom\" apiLink=\"@/atom\" blogID=\"5\"/>"
                          "<api name=\"MetaWeblog\" apiLink=\"@/xmlrpc.php\" blogID=\"6\"/>"
                          "</apis></service></rsd>")
            << QStringLiteral("MetaWebLog API") << QStringLiteral("/xmlrpc.php")
            << QStringLiteral("6") << int(PublisherWizard::PageLogin);
        // Neither a generator nor an RSD link: nothing is filled in and the status offers manual
        // setup.
        QTest::newRow("plain page") << QByteArray("<html><head><title>x</title></head></html>")
                                    << QByteArray() << QStringLiteral("") << QStringLiteral("")
                                    << QStringLiteral("") << int(PublisherWizard::PageBlogServer);
    }

    void discovery()
    {
        QFETCH(QByteArray, page);
        QFETCH(QByteArray, rsd);
        QFETCH(QString, server);
        QFETCH(QString, endPoint);
        QFETCH(QString, blogID);
        QFETCH(int, pageAfterNext);

        // Queued responses are served in order, so the home page answers the first request and the
        // RSD document, when present, the second.
        TestHttpServer http;
        QVERIFY(http.listen());
        const QByteArray base = http.baseAddress().toUtf8();
        // Each '@' in the row's page becomes the server's base address, so relative-looking links
        // such as "@/rsd.xml" point back at this server.
        http.addResponse(htmlAnswer(page.replace('@', base)));
        if (!rsd.isEmpty())
            http.addResponse(TestHttpServer::xmlResponse(rsd.replace('@', base)));

        PublisherWizard wizard(*m_blog);
        wizard.show();
        // The page lives under "/blog/", which the generator row needs to derive
        // "/blog/xmlrpc.php".
        edit(&wizard, "cxte_RSDURL")->setText(http.baseAddress() + QStringLiteral("/blog/"));
        clickNext(wizard);

        QCOMPARE(wizard.currentPage(), pageAfterNext);
        QVERIFY(wizard.isEnabled());
        QCOMPARE(child<QComboBox>(&wizard, "cxcb_Server")->currentText(), server);
        QCOMPARE(wizard.DiscoveredBlogID(), blogID);
        // Discovery must leave no override cursor behind, whether it found a server or not.
        QCOMPARE(QApplication::overrideCursor(), nullptr);
        const QString status = label(&wizard, "cxlbl_RSD")->text();
        // An empty expected server means discovery failed; the status must then start with the
        // failure line and end with the manual setup hint, with the reason in between.
        if (server.isEmpty()) {
            QVERIFY2(
                status.startsWith(QStringLiteral("Unable to discover Blog information.") + kCRLF +
                                  kCRLF) &&
                    status.endsWith(kCRLF + kCRLF + QStringLiteral("Proceed to Manual Setup.")),
                qPrintable(status));
            return;
        }
        // The host and its port are shown apart, and stored together as before.
        QCOMPARE(edit(&wizard, "cxte_Host")->text(), QStringLiteral("127.0.0.1"));
        QCOMPARE(edit(&wizard, "cxte_ServerPort")->text(), QString::number(http.port()));
        QCOMPARE(edit(&wizard, "cxte_EndPoint")->text(), endPoint);
        // The status starts with the success line and ends with the chosen server name followed by
        // the login hint.
        QVERIFY2(status.startsWith(QStringLiteral("Success.") + kCRLF +
                                   QStringLiteral("Blog server found at ")),
                 qPrintable(status));
        QVERIFY(status.endsWith(QStringLiteral("Using ") + server + kCRLF + kCRLF +
                                QStringLiteral("Proceed to Login.")));
    }

    void discoveryOfHostedBlogSendsNothing_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("writtenBack");
        QTest::addColumn<QString>("port");
        // The domain comes from HostedBlogs; the test asserts it begins with a dot, so "carol"
        // plus the domain forms a full host name.
        const QString domain = HostedBlogs::HostedBlogDomain(10);
        // Typed without a protocol: it is put in front and written back.
        QTest::newRow("no protocol")
            << QStringLiteral("  carol") + domain + QStringLiteral("/ ")
            << QStringLiteral("http://carol") + domain + QStringLiteral("/")
            << QStringLiteral("80");
        // Typed with https, the address is kept as it is and the port shows 443.
        QTest::newRow("https") << QStringLiteral("https://carol") + domain + QStringLiteral("/")
                               << QStringLiteral("https://carol") + domain + QStringLiteral("/")
                               << QStringLiteral("443");
    }

    void discoveryOfHostedBlogSendsNothing()
    {
        QFETCH(QString, typed);
        QFETCH(QString, writtenBack);
        QFETCH(QString, port);
        QVERIFY(HostedBlogs::HostedBlogDomain(10).startsWith(QLatin1Char('.')));
        PublisherWizard wizard(*m_blog);
        wizard.show();
        edit(&wizard, "cxte_RSDURL")->setText(typed);
        clickNext(wizard);
        // Blogger's current API is offered and chosen first; its old interface is still there.
        QCOMPARE(wizard.currentPage(), int(PublisherWizard::PageRSD));
        auto* offers = child<QListWidget>(&wizard, "cxlst_Services");
        QCOMPARE(offers->count(), 2);
        // The preselected row is the Blogger offer and row 0 the XML-RPC one; the test then picks
        // row 0 and the server box still reads "Blogger".
        QCOMPARE(wizard.offers().at(offers->currentRow()).settings.kind, ServiceKind::Blogger);
        QCOMPARE(wizard.offers().at(0).settings.kind, ServiceKind::XmlRpc);
        offers->setCurrentRow(0);
        clickNext(wizard);
        QCOMPARE(edit(&wizard, "cxte_RSDURL")->text(), writtenBack);
        // The user name is taken from the sub-domain the user typed, "carol".
        QCOMPARE(edit(&wizard, "cxte_UserName")->text(), QStringLiteral("carol"));
        QCOMPARE(child<QComboBox>(&wizard, "cxcb_Server")->currentText(),
                 QStringLiteral("Blogger"));
        QCOMPARE(wizard.currentPage(), int(PublisherWizard::PageLogin));
        // For a hosted blog the host is fixed and its field disabled; the port follows the scheme
        // of the written-back address.
        QVERIFY(!edit(&wizard, "cxte_Host")->isEnabled());
        QCOMPARE(edit(&wizard, "cxte_ServerPort")->text(), port);
    }

    void discoveryOfUnreachableAddress()
    {
        TestHttpServer closed;
        QVERIFY(closed.listen());
        const QString address = closed.baseAddress() + QStringLiteral("/");
        // The server listens but queues addClose instead of a response, so the home page request
        // fails rather than hanging.
        closed.addClose();
        PublisherWizard wizard(*m_blog);
        wizard.show();
        edit(&wizard, "cxte_RSDURL")->setText(address);
        clickNext(wizard);
        QCOMPARE(wizard.currentPage(), int(PublisherWizard::PageBlogServer));
        // The status says why: the page did not answer.
        const QString status = label(&wizard, "cxlbl_RSD")->text();
        QVERIFY2(status.startsWith(QStringLiteral("Unable to discover Blog information.") + kCRLF +
                                   kCRLF + QStringLiteral("The page did not answer: ")),
                 qPrintable(status));
        QVERIFY(status.endsWith(QStringLiteral("Proceed to Manual Setup.")));
        QVERIFY(wizard.isEnabled());
        // The reason appears only in the status label; no error box is recorded.
        QVERIFY(messagesOf(MessageKind::Error).isEmpty());
    }

    // ---- Wizard: every kind of blog ---------------------------------------------------------

    // From the address alone (or a folder), discovery offers the service and its page follows.
    void discoveryOffersEachKind_data()
    {
        QTest::addColumn<QString>("blog"); // what serves the address
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("detail"); // static: posts folder; else the offer's words
        QTest::newRow("wordpress")
            << "wordpress" << int(ServiceKind::WordPressRest) << "WordPress REST API";
        QTest::newRow("blogger") << "blogger" << int(ServiceKind::Blogger) << "Blogger API";
        QTest::newRow("ghost") << "ghost" << int(ServiceKind::Ghost) << "Ghost Admin API";
        QTest::newRow("micropub") << "micropub" << int(ServiceKind::Micropub) << "Micropub";
        QTest::newRow("hugo") << "hugo" << int(ServiceKind::StaticSite) << "content/blog";
        QTest::newRow("jekyll") << "jekyll" << int(ServiceKind::StaticSite) << "_posts";
        QTest::newRow("other generator") << "other" << int(ServiceKind::StaticSite) << "";
    }

    void discoveryOffersEachKind()
    {
        QFETCH(QString, blog);
        QFETCH(int, kind);
        QFETCH(QString, detail);
        TestHttpServer http;
        // Each row needs at most one backend; all three locals live to the end of the test so the
        // chosen server stays up while the wizard runs.
        std::unique_ptr<PythonServer> script;
        QTemporaryDir site;
        QString address;
        if (blog == QLatin1String("wordpress")) {
            QVERIFY(http.listen());
            http.addResponse(wordpressAnswer(http.baseAddress()));
            address = http.baseAddress() + QLatin1Char('/');
        } else if (blog == QLatin1String("ghost") || blog == QLatin1String("micropub")) {
            // The script is named after the row's kind, for example "ghost_test_server.py" for the
            // ghost row.
            script = std::make_unique<PythonServer>(blog + QStringLiteral("_test_server.py"));
            QVERIFY2(script->start(), qPrintable(script->errorText()));
            address = script->base() + QLatin1Char('/');
        } else if (blog == QLatin1String("blogger")) {
            // The Blogger row starts no server at all; the offer comes from the address alone.
            address = QStringLiteral("https://carol.blogspot.com/");
        } else {
            // Static sites are given as a folder path, not a URL, and discovery reads the files
            // makeSite wrote.
            makeSite(site.path(), blog);
            address = site.path();
        }

        PublisherWizard wizard(*m_blog);
        wizard.show();
        // The user types at once: the address field has the focus.
        QCOMPARE(wizard.focusWidget(), edit(&wizard, "cxte_RSDURL"));
        edit(&wizard, "cxte_RSDURL")->setText(address);
        clickNext(wizard);
        // Static sites skip the offer list and open their own page with the posts folder,
        // generator and front-matter format filled in.
        if (kind == int(ServiceKind::StaticSite)) {
            QCOMPARE(wizard.currentPage(), int(PublisherWizard::PageStaticSite));
            QCOMPARE(edit(&wizard, "cxte_PostsFolder")->text(), detail);
            const QString generator =
                child<QComboBox>(&wizard, "cxcb_Generator")->currentData().toString();
            const QString format =
                child<QComboBox>(&wizard, "cxcb_FrontMatter")->currentData().toString();
            QCOMPARE(generator, blog);
            // Only Hugo gets TOML front matter; Jekyll and the unrecognised layout are expected to
            // use YAML.
            QCOMPARE(format, blog == QLatin1String("hugo") ? QStringLiteral("toml")
                                                           : QStringLiteral("yaml"));
            shot(&wizard, qPrintable(QStringLiteral("wizard-site-") + blog));
            return;
        }
        QCOMPARE(wizard.currentPage(), int(PublisherWizard::PageRSD));
        auto* offers = child<QListWidget>(&wizard, "cxlst_Services");
        QVERIFY(offers->isVisible());
        // The offer under the list's current row is the one the wizard preselected.
        const PublisherWizard::Offer chosen = wizard.offers().at(offers->currentRow());
        QCOMPARE(int(chosen.settings.kind), kind);
        QVERIFY2(offers->currentItem()->text().startsWith(detail),
                 qPrintable(offers->currentItem()->text()));
        shot(&wizard, qPrintable(QStringLiteral("wizard-found-") + blog));
        clickNext(wizard);
        QCOMPARE(wizard.currentPage(), int(PublisherWizard::PageService));
        // The browser sign-in button is expected for every kind but Ghost, and the client help
        // label only for Blogger.
        QCOMPARE(child<QPushButton>(&wizard, "cxbtn_BrowserSignIn")->isVisibleTo(&wizard),
                 kind != int(ServiceKind::Ghost));
        QCOMPARE(label(&wizard, "cxlbl_ClientHelp")->isVisibleTo(&wizard),
                 kind == int(ServiceKind::Blogger));
        shot(&wizard, qPrintable(QStringLiteral("wizard-signin-") + blog));
    }

    // WordPress's approval in the browser: the address Marlet opens, and the answer a second
    // start hands over, which fills the waiting wizard (a refused one fills nothing).
    void wordpressBrowserSignIn()
    {
        TestHttpServer http;
        QVERIFY(http.listen());
        http.addResponse(wordpressAnswer(http.baseAddress()));
        PlayedBrowser browser;
        PublisherWizard wizard(*m_blog);
        wizard.show();
        edit(&wizard, "cxte_RSDURL")->setText(http.baseAddress() + QStringLiteral("/blog/"));
        // The first Next runs discovery; the second accepts the preselected WordPress offer and
        // opens the service page.
        clickNext(wizard);
        clickNext(wizard);
        QCOMPARE(wizard.currentPage(), int(PublisherWizard::PageService));
        // Nobody waits before the button was pressed.
        const QUrl approved(QStringLiteral("marlet://wp-auth/callback?site_url=x&user_login="
                                           "alice&password=abcd%20EFGH%20ijkl"));
        // Before the sign-in button is pressed no wizard is waiting, so the answer is not taken
        // and nothing is filled.
        QVERIFY(!PublisherWizard::takeSignInAnswer(approved));

        child<QPushButton>(&wizard, "cxbtn_BrowserSignIn")->click();
        // The PlayedBrowser only records, since approve is false, so exactly one address reaches
        // it per click.
        QCOMPARE(browser.opened.size(), 1);
        const QUrl opened = browser.opened.first();
        QCOMPARE(opened.path(), QStringLiteral("/blog/wp-admin/authorize-application.php"));
        const QUrlQuery query(opened);
        QCOMPARE(query.queryItemValue(QStringLiteral("app_name")), QStringLiteral("Marlet"));
        QVERIFY(!query.queryItemValue(QStringLiteral("app_id")).isEmpty());
        // The success address is compared fully decoded, since it sits percent-encoded inside the
        // query.
        QCOMPARE(query.queryItemValue(QStringLiteral("success_url"), QUrl::FullyDecoded),
                 QStringLiteral("marlet://wp-auth/callback"));

        // A refusal is still taken, returning true, but leaves the password field empty.
        QVERIFY(PublisherWizard::takeSignInAnswer(
            QUrl(QStringLiteral("marlet://wp-auth/callback?success=false"))));
        QVERIFY(edit(&wizard, "cxte_ServiceSecret")->text().isEmpty());
        // Taking the refusal ended the wait, so the button is pressed again before the approving
        // answer can be taken.
        child<QPushButton>(&wizard, "cxbtn_BrowserSignIn")->click();
        QVERIFY(PublisherWizard::takeSignInAnswer(approved));
        QCOMPARE(edit(&wizard, "cxte_ServiceUser")->text(), QStringLiteral("alice"));
        // "%20" in the approved answer decodes to spaces, so the password arrives as "abcd EFGH
        // ijkl".
        QCOMPARE(edit(&wizard, "cxte_ServiceSecret")->text(), QStringLiteral("abcd EFGH ijkl"));
        // Taken once: a second answer finds nobody waiting.
        QVERIFY(!PublisherWizard::takeSignInAnswer(approved));
        clickNext(wizard);
        QCOMPARE(wizard.currentPage(), int(PublisherWizard::PageFinished));
        QCOMPARE(edit(&wizard, "cxte_PublisherName")->text(), QStringLiteral("Peer Blog"));
        // The password went to the blog as Basic authorization.
        QVERIFY(http.requests().last().contains(QByteArray(
            QByteArray("Authorization: Basic ") + QByteArray("alice:abcd EFGH ijkl").toBase64())));
    }

    // Micropub's IndieAuth sign-in in the browser as a job, with the browser's step played:
    // the wizard opens the authorization address and takes the loopback answer.
    void micropubBrowserSignIn()
    {
        PythonServer server(QStringLiteral("micropub_test_server.py"));
        QVERIFY2(server.start(), qPrintable(server.errorText()));
        PlayedBrowser browser;
        // With approve set, the played browser fetches the authorization page and follows its
        // redirect, which delivers the answer the wizard waits for.
        browser.approve = true;
        PublisherWizard wizard(*m_blog);
        wizard.show();
        edit(&wizard, "cxte_RSDURL")->setText(server.base() + QLatin1Char('/'));
        clickNext(wizard);
        clickNext(wizard);
        QCOMPARE(wizard.currentPage(), int(PublisherWizard::PageService));
        child<QPushButton>(&wizard, "cxbtn_BrowserSignIn")->click();
        // The sign-in runs as a job and ends only after the redirect is followed, so the status is
        // polled for up to thirty seconds.
        QTRY_VERIFY_WITH_TIMEOUT(
            label(&wizard, "cxlbl_Service")->text().startsWith(QStringLiteral("Signed in.")),
            30000);
        QCOMPARE(browser.opened.size(), 1);
        // The query is cut off at '?' so only the authorization address on the script server is
        // compared.
        QCOMPARE(browser.opened.first().toString().section(QLatin1Char('?'), 0, 0),
                 server.base() + QStringLiteral("/auth"));
        // Once signed in, the cancel button for the sign-in is no longer shown.
        QVERIFY(!child<QPushButton>(&wizard, "cxbtn_CancelSignIn")->isVisibleTo(&wizard));
    }

    // What the wizard stores per kind: the row, the kind with its site and options (never the
    // secret), and the password where the kind has one.
    void storedRecordPerKind_data()
    {
        QTest::addColumn<QString>("blog");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("option"); // NAME=VALUE expected among the stored options
        // An empty value after '=' only requires the option name to be present; the value is not
        // compared.
        QTest::newRow("wordpress") << "wordpress"
                                   << "wordpress"
                                   << "Peer Blog"
                                   << "rest-root=";
        QTest::newRow("ghost") << "ghost"
                               << "ghost"
                               << "Test Ghost Blog"
                               << "title=";
        QTest::newRow("hugo") << "hugo"
                              << "static"
                              << "Field Notes"
                              << "posts-folder=content/blog";
        // An empty title means the publisher is expected to be named after the site's folder.
        QTest::newRow("other generator, chosen by hand") << "other"
                                                         << "static"
                                                         << ""
                                                         << "posts-folder=pages";
    }

    void storedRecordPerKind()
    {
        QFETCH(QString, blog);
        QFETCH(QString, kind);
        QFETCH(QString, title);
        QFETCH(QString, option);
        TestHttpServer http;
        std::unique_ptr<PythonServer> script;
        QTemporaryDir site;
        QString address;
        QString secret;
        if (blog == QLatin1String("wordpress")) {
            QVERIFY(http.listen());
            http.addResponse(wordpressAnswer(http.baseAddress()));
            address = http.baseAddress() + QLatin1Char('/');
            secret = QStringLiteral("abcd EFGH ijkl");
        } else if (blog == QLatin1String("ghost")) {
            script = std::make_unique<PythonServer>(QStringLiteral("ghost_test_server.py"));
            QVERIFY2(script->start(), qPrintable(script->errorText()));
            address = script->base() + QLatin1Char('/');
            secret = kGhostKey;
        } else {
            makeSite(site.path(), blog);
            address = site.path();
        }
        // NewPublisherWizard returns at once and the callback fires when the wizard closes, so -2
        // marks "not closed yet" and a positive value the stored UniqueID.
        int stored = -2;
        PublisherListDialog::NewPublisherWizard(*m_blog, nullptr,
                                                [&stored](int id) { stored = id; });
        PublisherWizard* wizard = nullptr;
        // The wizard is found among top-level widgets; if several were visible the last one listed
        // would be used.
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* w = qobject_cast<PublisherWizard*>(top); w && w->isVisible())
                wizard = w;
        QVERIFY(wizard);
        // A failed check must not leave the modal wizard to the next test.
        const QPointer<PublisherWizard> open(wizard);
        // Runs on every exit from the test, so a failed check rejects the still-open modal wizard
        // instead of leaving it for cleanup to trip over.
        const auto closeWizard = qScopeGuard([open] {
            if (open && open->isVisible())
                open->reject();
        });
        edit(wizard, "cxte_RSDURL")->setText(address);
        clickNext(*wizard);
        // The address equals the folder path only for static sites, which go straight to the site
        // page without an offer step.
        if (site.path() == address) {
            if (blog == QLatin1String("other")) {
                // Nothing recognised: the folders and format are chosen by hand.
                QVERIFY(edit(wizard, "cxte_PostsFolder")->text().isEmpty());
                edit(wizard, "cxte_PostsFolder")->setText(QStringLiteral("pages"));
            }
            edit(wizard, "cxte_BuildCommand")->setText(QStringLiteral("make site"));
        } else {
            // The Next here accepts the preselected offer and moves to the service page where the
            // credentials go.
            clickNext(*wizard); // the offer chosen for it
            if (blog == QLatin1String("wordpress"))
                edit(wizard, "cxte_ServiceUser")->setText(QStringLiteral("alice"));
            edit(wizard, "cxte_ServiceSecret")->setText(secret);
        }
        clickNext(*wizard);
        QCOMPARE(wizard->currentPage(), int(PublisherWizard::PageFinished));
        // For the hand-chosen site the expected name is the folder's last path component.
        if (title.isEmpty())
            title = QFileInfo(site.path()).fileName();
        QCOMPARE(edit(wizard, "cxte_PublisherName")->text(), title);
        child<QPushButton>(wizard, "cxbtn_OK")->click();
        // OK closes the wizard; the callback storing the id runs afterwards, so the test waits for
        // it.
        QTRY_VERIFY(stored > 0);

        const std::optional<PublisherRecord> row = m_store->Publisher(stored);
        QVERIFY(row);
        QCOMPARE(row->DisplayName, title);
        // For static sites secret stays empty, so the row is expected to carry no password.
        QCOMPARE(row->PWD, secret);
        const std::optional<PublisherService> service = m_store->PublisherServiceOf(stored);
        QVERIFY(service);
        QCOMPARE(service->Kind, kind);
        // Static sites store the folder's canonical path; the other kinds store the address
        // exactly as typed.
        QCOMPARE(service->Site, kind == QLatin1String("static")
                                    ? QFileInfo(site.path()).canonicalFilePath()
                                    : address);
        const QVariantMap options =
            QJsonDocument::fromJson(service->Options.toUtf8()).object().toVariantMap();
        // "posts-folder=content/blog" splits into the name "posts-folder" and the value
        // "content/blog"; only a non-empty value is compared.
        const QString name = option.section(QLatin1Char('='), 0, 0);
        QVERIFY2(options.contains(name), qPrintable(service->Options));
        if (!option.section(QLatin1Char('='), 1).isEmpty())
            QCOMPARE(options.value(name).toString(), option.section(QLatin1Char('='), 1));
        if (kind == QLatin1String("static"))
            QCOMPARE(options.value(QStringLiteral("build-command")).toString(),
                     QStringLiteral("make site"));
        if (!secret.isEmpty())
            QVERIFY(!service->Options.contains(secret.left(8)));

        // Editing it opens its own page with what was stored.
        PublisherListDialog list(*m_blog);
        QPointer<PublisherWizard> edited;
        // The signal hands over the new wizard; QPointer turns null when it is destroyed, which
        // the guard below relies on.
        connect(&list, &PublisherListDialog::wizardCreated, this,
                [&edited](QWidget* w) { edited = qobject_cast<PublisherWizard*>(w); });
        list.EditPublisher();
        QVERIFY(edited);
        const auto closeEdited = qScopeGuard([edited] {
            if (edited)
                edited->reject();
        });
        if (kind == QLatin1String("static")) {
            // On failure the RSD status text is printed, since it says why the stored site was not
            // reopened.
            QVERIFY2(edited->currentPage() == int(PublisherWizard::PageStaticSite),
                     qPrintable(label(edited, "cxlbl_RSD")->text()));
            QCOMPARE(edit(edited, "cxte_BuildCommand")->text(), QStringLiteral("make site"));
        } else {
            QCOMPARE(edited->currentPage(), int(PublisherWizard::PageService));
            // The wizard's kind must match the stored kind name mapped back through
            // serviceKindOfName.
            QCOMPARE(int(edited->serviceKind()), int(*serviceKindOfName(kind)));
        }
    }

    // ---- Wizard: server types, buttons ------------------------------------------------------

    void serverTypeRules()
    {
        PublisherWizard wizard(*m_blog);
        wizard.show();
        auto* server = child<QComboBox>(&wizard, "cxcb_Server");
        QStringList names;
        for (int i = 0; i < server->count(); ++i)
            names << server->itemText(i);
        // The server box lists named services first and the bare interfaces last, in this fixed
        // order.
        QCOMPARE(names, QStringLiteral("Blogger,Blogware,TypePad,WordPress,SquareSpace,BlogHarbor,"
                                       "Blogger API,MetaWebLog API,MovableType API")
                            .split(QLatin1Char(',')));
        // On the first page there is nowhere to go back to, nothing to accept yet, and the RSD
        // test button stays hidden.
        QVERIFY(!child<QPushButton>(&wizard, "cxbtn_Previous")->isEnabled());
        QVERIFY(!wizard.act_OK()->isEnabled());
        QVERIFY(!child<QPushButton>(&wizard, "btn_TestRSD")->isVisible());

        edit(&wizard, "cxte_RSDURL")->clear(); // empty address: nothing tried, page 2 follows
        clickNext(wizard);
        QCOMPARE(wizard.currentPage(), int(PublisherWizard::PageBlogServer));
        QVERIFY(label(&wizard, "cxlbl_RSD")->text().isEmpty());

        server->setCurrentText(QStringLiteral("WordPress"));
        // Choosing WordPress fills its usual endpoint and leaves the host editable with a
        // non-empty default.
        QCOMPARE(edit(&wizard, "cxte_EndPoint")->text(), QStringLiteral("/wordpress/xmlrpc.php"));
        QVERIFY(!edit(&wizard, "cxte_Host")->text().isEmpty());
        QVERIFY(edit(&wizard, "cxte_Host")->isEnabled());
        QCOMPARE(label(&wizard, "cxlbl_ManualSetup")->text(),
                 QStringLiteral("Configure Host and EndPoint ") + kCRLF +
                     QStringLiteral("before proceeding to Login."));

        edit(&wizard, "cxte_Host")->setText(QStringLiteral("blog.example.org"));
        edit(&wizard, "cxte_ServerPort")->setText(QStringLiteral("8080"));
        server->setCurrentText(QStringLiteral("Blogger API")); // keeps what was typed
        QCOMPARE(edit(&wizard, "cxte_Host")->text(), QStringLiteral("blog.example.org"));
        // Switching to "Blogger API" keeps the typed host but puts the port back to 80, replacing
        // the typed 8080.
        QCOMPARE(edit(&wizard, "cxte_ServerPort")->text(), QStringLiteral("80"));

        server->setCurrentText(QStringLiteral("TypePad"));
        // TypePad has a fixed endpoint; host and port are locked and the page reports setup as
        // complete.
        QCOMPARE(edit(&wizard, "cxte_EndPoint")->text(), QStringLiteral("/t/api"));
        QVERIFY(!edit(&wizard, "cxte_Host")->isEnabled());
        QVERIFY(!edit(&wizard, "cxte_ServerPort")->isEnabled());
        QCOMPARE(label(&wizard, "cxlbl_ManualSetup")->text(),
                 QStringLiteral("Setup Complete") + kCRLF + kCRLF +
                     QStringLiteral("Proceed to Login."));
    }

    // ---- Wizard: login test and the blog list ----------------------------------------------

    void loginTest_data()
    {
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("status");
        QTest::addColumn<int>("page");
        QTest::newRow("success") << QStringLiteral("secret") << QStringLiteral("Login Success.")
                                 << int(PublisherWizard::PageSelectBlog);
        QTest::newRow("refused") << QStringLiteral("wrong") << QStringLiteral("Unable to Login.")
                                 << int(PublisherWizard::PageLogin);
    }

    void loginTest()
    {
        QFETCH(QString, password);
        QFETCH(QString, status);
        QFETCH(int, page);
        PublisherWizard wizard(*m_blog);
        PublisherRecord values;
        // Values set before show make the wizard open on the manual server page rather than the
        // address page.
        values.SupportedAPI = 2;
        values.Host = m_server.hostWithPort();
        values.EndPoint = QStringLiteral("/xmlrpc");
        values.Port = 80;
        values.UName = QStringLiteral("alice");
        values.PWD = password;
        wizard.setValues(values);
        wizard.show();
        QCOMPARE(wizard.currentPage(), int(PublisherWizard::PageBlogServer));
        // One Next from the server page reaches the login page, where the test clicks the login
        // button itself.
        clickNext(wizard);
        child<QPushButton>(&wizard, "cxbtn_Login")->click();
        QTRY_VERIFY(!wizard.isBusy());
        QCOMPARE(label(&wizard, "cxlbl_Login")->text(), status);
        QCOMPARE(wizard.currentPage(), page);
        QVERIFY(wizard.isEnabled());
        if (page == PublisherWizard::PageLogin) {
            const auto errors = messagesOf(MessageKind::Error);
            // A refused login shows exactly one error box, carrying the server's fault text, and
            // the wizard stays on the login page.
            QCOMPARE(errors.size(), 1);
            QVERIFY(errors[0].text.contains(QStringLiteral("Bad login/pass combination.")));
        }
    }

    void blogListPreselection_data()
    {
        QTest::addColumn<QString>("address"); // page 1 address box
        QTest::addColumn<QString>("storedBlogID");
        QTest::addColumn<QString>("expectedID");
        QTest::addColumn<QString>("expectedName");

        QTest::newRow("stored BlogID") << QStringLiteral("http://") << QStringLiteral("b2")
                                       << QStringLiteral("b2") << QStringLiteral("Second");
        // The address is matched case-insensitively against each blog's URL, so the upper-case
        // address selects "b1".
        QTest::newRow("address, ignoring case")
            << QStringLiteral("HTTP://ONE.example.org") << QStringLiteral("")
            << QStringLiteral("b1") << QStringLiteral("First");
        // With no match the last row stays selected; its 19-digit ID is cut to the first 15 digits
        // and its name to 30 characters, "A name longer than thirty char".
        QTest::newRow("no match keeps the last row")
            << QStringLiteral("http://none.example.org") << QStringLiteral("")
            << QStringLiteral("123456789012345")
            << QStringLiteral("A name longer than thirty char");
    }

    void blogListPreselection()
    {
        QFETCH(QString, address);
        QFETCH(QString, storedBlogID);
        QFETCH(QString, expectedID);
        QFETCH(QString, expectedName);

        TestHttpServer http;
        QVERIFY(http.listen());
        // Three blogs, the third with an over-long ID, name and URL so the truncation of each
        // column can be checked.
        http.addResponse(xmlAnswer(
            "<array><data><value>" + blogStruct("b1", "First", "http://one.example.org/blog/") +
            "</value><value>" + blogStruct("b2", "Second", "http://two.example.org/") +
            "</value><value>" +
            blogStruct("1234567890123456789", "A name longer than thirty characters",
                       "http://three.example.org/a/very/long/address/that/goes/on/and/on/") +
            "</value></data></array>"));

        PublisherWizard wizard(*m_blog);
        PublisherRecord values;
        values.SupportedAPI = 2;
        values.Host = http.baseAddress().mid(7);
        values.EndPoint = QStringLiteral("/xmlrpc");
        values.Port = 80;
        values.URL = address;
        values.BlogID = storedBlogID;
        values.DisplayName = QStringLiteral("Old");
        wizard.setValues(values);
        wizard.show();
        // A record with a display name puts that name in the title after "Publisher Wizard - ".
        QCOMPARE(wizard.windowTitle(), QStringLiteral("Publisher Wizard - Old"));
        clickNext(wizard); // login page
        clickNext(wizard); // blog list
        QCOMPARE(wizard.currentPage(), int(PublisherWizard::PageSelectBlog));
        auto* blogs = child<QStandardItemModel>(&wizard, "cds_BlogLookup");
        QCOMPARE(blogs->rowCount(), 3);
        // The third column holds the URL cut to 50 characters; the full address is longer than
        // that.
        QCOMPARE(blogs->item(2, 2)->text().size(), 50);
        clickNext(wizard);
        QCOMPARE(wizard.currentPage(), int(PublisherWizard::PageFinished));
        QVERIFY(wizard.act_OK()->isEnabled());
        // On the last page only OK is enabled; Next cannot move further.
        QVERIFY(!child<QPushButton>(&wizard, "cxbtn_Next")->isEnabled());
        wizard.act_OK()->trigger();
        QCOMPARE(wizard.result(), int(QDialog::Accepted));
        // The result carries the preselected row's ID and name, after truncation for the long row.
        QCOMPARE(wizard.values().BlogID, expectedID);
        QCOMPARE(wizard.values().DisplayName, expectedName);
        QCOMPARE(wizard.values().Port, 80);
        QCOMPARE(wizard.values().SupportedAPI, 2);
    }

    void emptyBlogListKeepsPage()
    {
        TestHttpServer http;
        QVERIFY(http.listen());
        // The blog list comes back as an empty array.
        http.addResponse(xmlAnswer("<array><data></data></array>"));
        PublisherWizard wizard(*m_blog);
        PublisherRecord values;
        values.SupportedAPI = 2;
        values.Host = http.baseAddress().mid(7);
        values.EndPoint = QStringLiteral("/xmlrpc");
        values.Port = 80;
        wizard.setValues(values);
        wizard.show();
        clickNext(wizard);
        clickNext(wizard);
        // With no blog to choose, the wizard stays on the login page and shows no message at all.
        QCOMPARE(wizard.currentPage(), int(PublisherWizard::PageLogin));
        QVERIFY(Messages::ShownMessages().isEmpty());
    }

    // ---- Publisher list --------------------------------------------------------------------

    void publisherListNewEditDelete()
    {
        PublisherListDialog list(*m_blog);
        list.show();
        int wizards = 0;
        bool finish = true;
        QString title = QStringLiteral("Via Wizard");
        // Each wizard the list opens is driven here; wizards counts how many were opened.
        connect(&list, &PublisherListDialog::wizardCreated, this, [&](QWidget* widget) {
            ++wizards;
            auto* wizard = static_cast<PublisherWizard*>(widget);
            // Deferred with a zero timer so the wizard is driven from the event loop after the
            // signal handler has returned.
            QTimer::singleShot(0, wizard, [&, wizard] {
                if (!finish) {
                    // With finish false the wizard is cancelled at once, which the list reports as
                    // -1.
                    wizard->act_Cancel()->trigger();
                    return;
                }
                // A new wizard opens on the address page: the address is cleared and the manual
                // setup is filled in against the shared blog server.
                if (wizard->currentPage() == PublisherWizard::PageRSD) {
                    edit(wizard, "cxte_RSDURL")->clear();
                    clickNext(*wizard);
                    child<QComboBox>(wizard, "cxcb_Server")
                        ->setCurrentText(QStringLiteral("MetaWebLog API"));
                    edit(wizard, "cxte_Host")->setText(m_server.hostWithPort());
                    edit(wizard, "cxte_EndPoint")->setText(QStringLiteral("/xmlrpc"));
                    edit(wizard, "cxte_UserName")->setText(QStringLiteral("alice"));
                    edit(wizard, "cxte_Password")->setText(QStringLiteral("secret"));
                }
                // Next is clicked until the last page; if a click leaves the page unchanged the
                // loop stops instead of spinning forever.
                while (wizard->currentPage() != PublisherWizard::PageFinished) {
                    const int before = wizard->currentPage();
                    clickNext(*wizard);
                    if (wizard->currentPage() == before)
                        break;
                }
                edit(wizard, "cxte_PublisherName")->setText(title);
                wizard->act_OK()->trigger();
            });
        });

        // Each command returns at once; `changed` gets the UniqueID when the wizard closed.
        int changed = -2;
        const auto record = [&changed](int id) { changed = id; };

        // "New" closed with "&Cancel" adds nothing.
        finish = false;
        // The command returns before the wizard closes, so changed is still -2 right after it, and
        // only later becomes -1 for the cancel.
        list.NewPublisher(record);
        QCOMPARE(changed, -2);
        QTRY_COMPARE(changed, -1);
        QCOMPARE(m_store->Publishers().size(), 0);

        // "Edit" on an empty list makes a new row.
        finish = true;
        changed = -2;
        // With no row to edit, Edit opens the new-publisher wizard and stores a fresh row.
        list.EditPublisher(record);
        QTRY_VERIFY(changed > 0);
        QCOMPARE(wizards, 2);
        QList<PublisherRecord> rows = m_store->Publishers();
        QCOMPARE(rows.size(), 1);
        const int id = rows[0].UniqueID;
        QCOMPARE(rows[0].DisplayName, title);
        QCOMPARE(rows[0].SupportedAPI, 2);
        QCOMPARE(rows[0].PWD, QStringLiteral("secret"));
        QCOMPARE(rows[0].BlogID, QStringLiteral("1"));
        QCOMPARE(rows[0].PublisherType, 1);
        QCOMPARE(changed, id);

        // Editing keeps the UniqueID; the wizard opens on the manual setup page.
        title = QStringLiteral("Renamed");
        // Focuses the stored row so the next Edit opens it; the row keeps its UniqueID when saved.
        list.focusPublisher(id);
        changed = -2;
        list.EditPublisher(record);
        QTRY_COMPARE(changed, id);
        rows = m_store->Publishers();
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows[0].UniqueID, id);
        QCOMPARE(rows[0].DisplayName, title);
        QCOMPARE(
            child<QTableView>(&list, "cxGrid_Publishers")->model()->index(0, 0).data().toString(),
            title);

        // Queued answers are taken by the next confirmation in order: No keeps the row, Yes
        // deletes it.
        Messages::QueueMessageAnswer(QMessageBox::No);
        list.DeletePublisher();
        QCOMPARE(m_store->Publishers().size(), 1);
        Messages::QueueMessageAnswer(QMessageBox::Yes);
        list.DeletePublisher();
        QCOMPARE(m_store->Publishers().size(), 0);
        const auto confirms = messagesOf(MessageKind::Confirmation);
        QCOMPARE(confirms.size(), 2);
        QCOMPARE(confirms[0].text, QStringLiteral("Confirm deletion of Publisher."));
        // In this mode the list shows only its OK button.
        QVERIFY(!child<QPushButton>(&list, "cxbtn_OK")->isHidden());
        QVERIFY(child<QPushButton>(&list, "cxbtn_Cancel")->isHidden());
    }

    // ---- Dialogs that do not wait ----------------------------------------------------------

    void dialogsOpenWithoutWaiting_data()
    {
        // which selects the call the switch below makes, and className the dialog class expected
        // on top.
        QTest::addColumn<int>("which");
        QTest::addColumn<QByteArray>("className");
        QTest::newRow("publisher list") << 0 << QByteArray("PublisherListDialog");
        QTest::newRow("upload dialog") << 1 << QByteArray("UploadDialog");
        QTest::newRow("publisher wizard") << 2 << QByteArray("PublisherWizard");
        QTest::newRow("new category") << 3 << QByteArray("QInputDialog");
    }

    // The call returns with its dialog open, the application's timers keep firing while it is
    // open, and the continuation runs once it closed; the dialog then frees itself.
    void dialogsOpenWithoutWaiting()
    {
        QFETCH(int, which);
        QFETCH(QByteArray, className);
        // A stored publisher gives the upload dialog and the category prompt a target.
        const int id = m_store->InsertPublisher(serverPublisher(2));
        PublishPanel panel(m_blog.get());
        bool closed = false;
        QString category;
        switch (which) {
        case 0:
            m_blog->ShowPublisherList([&closed](bool) { closed = true; });
            break;
        case 1:
            m_blog->UploadFileDialog(QString(), [&closed](const QString&) { closed = true; });
            break;
        case 2:
            PublisherListDialog::NewPublisherWizard(*m_blog, nullptr,
                                                    [&closed](int) { closed = true; });
            break;
        default:
            // A blog without WordPress methods takes the new name with the next post.
            connect(&panel, &PublishPanel::categoryAdded, this, [&](const QString& name) {
                category = name;
                closed = true;
            });
            panel.NewCategory(id);
            break;
        }
        QVERIFY(!closed);
        // The dialog the call just opened is expected to be the active modal widget.
        QPointer<QDialog> dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        QCOMPARE(QByteArray(dialog->metaObject()->className()), className);
        int ticks = 0;
        QTimer timer;
        connect(&timer, &QTimer::timeout, this, [&ticks] { ++ticks; });
        timer.start(5);
        // At least five ticks of a 5 ms timer while the dialog is open show other timers keep
        // firing during it.
        QTRY_VERIFY(ticks >= 5);
        QVERIFY(dialog->isVisible());
        QVERIFY(!closed);
        // The input dialog is accepted with padded text; every other dialog is rejected.
        if (auto* input = qobject_cast<QInputDialog*>(dialog.data())) {
            input->setTextValue(QStringLiteral(" Road trips "));
            input->accept();
        } else {
            dialog->reject();
        }
        QTRY_VERIFY(closed);
        // The QPointer turns null once the dialog is destroyed, showing it freed itself after
        // closing.
        QTRY_VERIFY(!dialog);
        if (which == 3)
            QCOMPARE(category, QStringLiteral("Road trips"));
    }

    // ---- Upload dialog ---------------------------------------------------------------------

    void uploadReturnsURL()
    {
        const int id = m_store->InsertPublisher(serverPublisher(2));
        Q_UNUSED(id);
        QTemporaryDir files;
        const QString path = files.filePath(QStringLiteral("picture.png"));
        // A picture that needs no preparing is sent byte for byte.
        QImage small(12, 8, QImage::Format_RGB32);
        small.fill(Qt::darkCyan);
        QVERIFY(small.save(path, "PNG"));
        // Taken before the upload so the server's recorded size can be compared byte for byte.
        const qint64 size = QFileInfo(path).size();

        QString url;
        QString remoteAtOpen;
        QString remoteAfterPick;
        // Registered before the call because the call opens the dialog and returns; the action
        // then runs during the QTRY wait below.
        whenModal<UploadDialog>([&](UploadDialog* dialog) {
            remoteAtOpen = edit(dialog, "cxte_RemoteFile")->text();
            edit(dialog, "cxte_RemoteFile")->setText(QStringLiteral("typed.png"));
            // Picking a local file through the file dialog replaces the typed name.
            Messages::QueueFileAnswer({path});
            // The queued answer stands in for the user's choice in the file dialog.
            dialog->BrowseLocalFile();
            remoteAfterPick = edit(dialog, "cxte_RemoteFile")->text();
            edit(dialog, "cxte_RemoteFile")->clear(); // empty: sent under the local name
            dialog->UploadFile();
            QTRY_VERIFY(!dialog->isUploading());
            dialog->act_OK()->trigger();
        });
        bool closed = false;
        // other.gif is never created; it only supplies the remote name the dialog opens with.
        m_blog->UploadFileDialog(files.filePath(QStringLiteral("other.gif")),
                                 [&](const QString& returned) {
                                     url = returned;
                                     closed = true;
                                 });
        // The call returns while the dialog is still open, so the callback has not run yet.
        QVERIFY(!closed);
        QTRY_VERIFY(closed);
        QCOMPARE(remoteAtOpen, QStringLiteral("other.gif"));
        QCOMPARE(remoteAfterPick, QStringLiteral("picture.png"));
        // The returned address is the blog server's media path under the local file's name.
        QCOMPARE(url, m_server.baseAddress() + QStringLiteral("/media/picture.png"));
        const auto infos = messagesOf(MessageKind::Information);
        QCOMPARE(infos.size(), 1);
        QCOMPARE(infos[0].text,
                 QStringLiteral("File uploaded to \"") + url + QStringLiteral("\"."));
        const QJsonArray uploads = m_server.state().value(QStringLiteral("uploads")).toArray();
        QVERIFY(!uploads.isEmpty());
        // The shared server keeps every upload, so the last entry is this test's file.
        const QJsonObject last = uploads.last().toObject();
        // The real type, from the file's content and name.
        QCOMPARE(last.value(QStringLiteral("type")).toString(), QStringLiteral("image/png"));
        QCOMPARE(last.value(QStringLiteral("name")).toString(), QStringLiteral("picture.png"));
        QCOMPARE(last.value(QStringLiteral("size")).toInt(), int(size));
    }

    void uploadOutcomes_data()
    {
        QTest::addColumn<int>("api");
        QTest::addColumn<QByteArray>("answer"); // "" = the blog server
        QTest::addColumn<bool>("fileExists");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("message");
        // An empty struct in the answer carries no address, so the upload fails with an error
        // naming the file.
        QTest::newRow("no URL returned")
            << 2 << QByteArray("<struct></struct>") << true << int(MessageKind::Error)
            << QStringLiteral("The blog server returned no address for notes.txt.");
        // No local file exists; '@' in the message is replaced by the file's path further down.
        QTest::newRow("missing local file")
            << 2 << QByteArray() << false << int(MessageKind::Error)
            << QStringLiteral("Unable to locate local file.\r\n\r\n@");
        // An XML-RPC fault is shown with its message and code on separate CR LF lines.
        QTest::newRow("server fault")
            << 2 << QByteArray("fault") << true << int(MessageKind::Error)
            << QStringLiteral(
                   "Blog server returned error.\r\n\r\nError Message: No room\r\nError Code: 500");
    }

    void uploadOutcomes()
    {
        QFETCH(int, api);
        QFETCH(QByteArray, answer);
        QFETCH(bool, fileExists);
        QFETCH(int, kind);
        QFETCH(QString, message);

        TestHttpServer http;
        QVERIFY(http.listen());
        PublisherRecord row = serverPublisher(api);
        // Only rows with an answer point the publisher at the local scripted server; the
        // missing-file row keeps the shared blog server.
        if (!answer.isEmpty()) {
            row.Host = http.baseAddress().mid(7);
            // The "fault" row gets a fault response; the others wrap their answer as a normal
            // value.
            if (answer == "fault")
                http.addResponse(TestHttpServer::xmlResponse(
                    "<?xml version=\"1.0\"?><methodResponse><fault><value><struct>"
                    "<member><name>faultCode</name><value><int>500</int></value></member>"
                    "<member><name>faultString</name><value><string>No room</string></value>"
                    "</member></struct></value></fault></methodResponse>"));
            else
                http.addResponse(xmlAnswer(answer));
        }
        m_store->InsertPublisher(row);
        QTemporaryDir files;
        const QString path = files.filePath(QStringLiteral("notes.txt"));
        if (fileExists) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("hello");
        }
        message.replace(QLatin1Char('@'), path);

        UploadDialog dialog(*m_blog);
        dialog.setLocalFile(path);
        dialog.show();
        // The publisher takes uploads, so the panel for publishers without uploads stays hidden.
        QVERIFY(child<QWidget>(&dialog, "pnl_NoUploads")->isHidden());
        dialog.UploadFile();
        QTRY_VERIFY(!dialog.isUploading());
        // Each outcome shows exactly one message, and the dialog stays enabled with no address
        // kept.
        const auto shown = Messages::ShownMessages();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(int(shown[0].kind), kind);
        QCOMPARE(shown[0].text, message);
        QVERIFY(dialog.uploadedURL().isEmpty());
        QVERIFY(dialog.isEnabled());
        QVERIFY(dialog.act_OK()->isEnabled());
        QCOMPARE(QApplication::overrideCursor(), nullptr);
    }

    void uploadCopyAndCloseBox()
    {
        // Interface 3 is used here, unlike the other upload tests.
        m_store->InsertPublisher(serverPublisher(3));
        QTemporaryDir files;
        const QString path = files.filePath(QStringLiteral("a.txt"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("a");
        file.close();
        // Starts non-empty so an empty value afterwards shows the callback really handed back an
        // empty address.
        QString url = QStringLiteral("stale");
        QString shownURL;
        QString copied;
        whenModal<UploadDialog>([&](UploadDialog* dialog) {
            dialog->UploadFile();
            QTRY_VERIFY(!dialog->isUploading());
            shownURL = dialog->uploadedURL();
            dialog->CopyURL();
            copied = QApplication::clipboard()->text();
            dialog->close(); // the close box returns no address
        });
        bool closed = false;
        m_blog->UploadFileDialog(path, [&](const QString& returned) {
            url = returned;
            closed = true;
        });
        QTRY_VERIFY(closed);
        QVERIFY(!shownURL.isEmpty());
        QCOMPARE(copied, shownURL);
        QVERIFY(url.isEmpty());
        const auto infos = messagesOf(MessageKind::Information);
        // The first information message reports the upload, the second the copy to the clipboard.
        QCOMPARE(infos.size(), 2);
        QVERIFY(infos[1].text.endsWith(QStringLiteral("\r\nHas been Copied to the clipboard.")));
    }

    void uploadFileListSkipsEmptyPaths()
    {
        m_store->InsertPublisher(serverPublisher(2));
        QTemporaryDir files;
        QStringList paths;
        // The middle entry is an empty path, which opens no dialog.
        for (const char* name : {"one.txt", "", "two.txt"}) {
            if (!*name) {
                paths << QString();
                continue;
            }
            QFile file(files.filePath(QLatin1String(name)));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(name);
            paths << file.fileName();
        }
        int opened = 0;
        std::function<void(UploadDialog*)> drive = [&](UploadDialog* dialog) {
            ++opened;
            // The first dialog uploads and re-registers the driver for the next dialog; every
            // dialog is closed with OK.
            if (opened == 1) {
                dialog->UploadFile(); // the second one closes without uploading
                QTRY_VERIFY(!dialog->isUploading());
                whenModal<UploadDialog>(drive);
            }
            dialog->act_OK()->trigger();
        };
        whenModal<UploadDialog>(drive);
        QStringList urls;
        bool closed = false;
        m_blog->UploadFileList(paths, [&](const QStringList& returned) {
            urls = returned;
            closed = true;
        });
        QTRY_VERIFY(closed);
        // Three paths give two dialogs, since the empty path is skipped.
        QCOMPARE(opened, 2);
        // Only the first dialog uploaded, so the list holds a single address.
        QCOMPARE(urls, QStringList({m_server.baseAddress() + QStringLiteral("/media/one.txt")}));
    }

    void largeUploadShowsProgressAndCancels()
    {
        m_store->InsertPublisher(serverPublisher(2));
        QTemporaryDir files;
        const QString path = files.filePath(QStringLiteral("big.bin"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // 64 KiB blocks are written until three thresholds are reached; the later size check
        // expects exactly three thresholds, which holds when the threshold is a whole number of
        // blocks.
        const QByteArray block(64 * 1024, 'b');
        for (qint64 written = 0; written < UploadDialog::kProgressThreshold * 3;
             written += block.size())
            file.write(block);
        file.close();

        UploadDialog dialog(*m_blog);
        dialog.setLocalFile(path);
        dialog.show();
        auto* progress = child<QProgressBar>(&dialog, "pb_Upload");
        auto* cancel = child<QPushButton>(&dialog, "cxbtn_CancelUpload");
        int maxProgress = 0;
        bool cancelUsable = false;
        // Records the highest bar value and whether Cancel was visible and enabled while OK was
        // disabled at any progress step.
        auto watch = connect(progress, &QProgressBar::valueChanged, this, [&](int value) {
            maxProgress = std::max(maxProgress, value);
            cancelUsable = cancelUsable || (cancel->isVisible() && cancel->isEnabled() &&
                                            !dialog.act_OK()->isEnabled());
        });
        dialog.UploadFile();
        QVERIFY(dialog.isUploading());
        QTRY_VERIFY_WITH_TIMEOUT(!dialog.isUploading(), 30000);
        // The bar must have gone past 900 during the upload.
        QVERIFY(maxProgress > 900);
        QVERIFY(cancelUsable);
        QCOMPARE(dialog.uploadedURL(), m_server.baseAddress() + QStringLiteral("/media/big.bin"));
        const QJsonArray uploads = m_server.state().value(QStringLiteral("uploads")).toArray();
        QCOMPARE(uploads.last().toObject().value(QStringLiteral("size")).toInt(),
                 int(UploadDialog::kProgressThreshold * 3));
        // The watch is removed before the second run so it does not mix in values from the
        // cancelled upload.
        disconnect(watch);

        // Cancelling part-way: no address, no error box, the dialog usable again.
        Messages::ClearShownMessages();
        // Clicks Cancel at the first positive progress value; connected with cancel as context so
        // it goes away with the button.
        connect(progress, &QProgressBar::valueChanged, cancel, [cancel](int value) {
            if (value > 0 && cancel->isEnabled())
                cancel->click();
        });
        dialog.UploadFile();
        QTRY_VERIFY_WITH_TIMEOUT(!dialog.isUploading(), 30000);
        QVERIFY(dialog.uploadedURL().isEmpty());
        QVERIFY(messagesOf(MessageKind::Error).isEmpty());
        QVERIFY(dialog.isEnabled());
        QVERIFY(dialog.act_OK()->isEnabled());
        QVERIFY(child<QAction>(&dialog, "act_UploadFile")->isEnabled());
        // After cancelling, the progress area is hidden again.
        QVERIFY(progress->parentWidget()->isHidden());
    }

    // ---- Blog Manager page -----------------------------------------------------------------

    void blogManagerListsRefocusesAndDeletes()
    {
        const int id = m_store->InsertPublisher(serverPublisher(2));
        m_blog->SelectPublisher(id);
        QStringList titles;
        for (int i = 0; i < 5; ++i) {
            // The millisecond stamp makes titles unique even though the shared server keeps posts
            // from earlier tests.
            const QString title = QStringLiteral("Post %1 %2")
                                      .arg(QTime::currentTime().msecsSinceStartOfDay())
                                      .arg(i);
            QString postID;
            QVERIFY(m_blog->MetaWeblogNewPost(
                QStringLiteral("1"),
                [&] {
                    MetaWeblogPost post;
                    post.title = title;
                    post.description = QStringLiteral("Body");
                    return post;
                }(),
                true, postID));
            // Prepending keeps titles newest first, the order the grid shows.
            titles.prepend(title);
        }

        BlogManagerPage page(*m_blog);
        page.show();
        auto* count = child<QSpinBox>(&page, "dxBarSpinEdit_BLogItemCount");
        // The count box starts at 10 and allows 1 to 100.
        QCOMPARE(count->value(), 10);
        QCOMPARE(count->minimum(), 1);
        QCOMPARE(count->maximum(), 100);
        // Typing is taken at once, without leaving the box.
        count->setFocus();
        count->selectAll();
        // With the text selected, typing "3" replaces it and takes effect without leaving the box.
        QTest::keyClicks(count, QStringLiteral("3"));
        QCOMPARE(count->value(), 3);

        QList<bool> allowClose;
        connect(&page, &BasePage::allowCloseChanged, this,
                [&](bool allow) { allowClose << allow; });
        page.Activate(); // selects the first publisher and loads its posts (a job)
        // allowClose goes false when loading starts and true when it ends.
        QTRY_COMPARE(allowClose, QList<bool>({false, true}));
        auto* grid = child<QTableView>(&page, "cxGrid1");
        auto gridTitles = [grid] {
            QStringList shown;
            for (int row = 0; row < grid->model()->rowCount(); ++row)
                shown << grid->model()->index(row, BlogManagerPage::ColTitle).data().toString();
            return shown;
        };
        // With a count of 3, the grid shows the three newest posts.
        QCOMPARE(gridTitles(), titles.mid(0, 3));
        QCOMPARE(page.focusedPostID(), grid->model()->index(0, 0).data().toString());

        // The focused post stays focused across a refresh.
        const QString second = grid->model()->index(1, 0).data().toString();
        page.focusPost(second);
        page.BlogRefreshList();
        QTRY_VERIFY(page.AllowClose());
        QCOMPARE(page.focusedPostID(), second);
        // Status and date columns: every post here is published.
        QCOMPARE(grid->model()->index(0, BlogManagerPage::ColStatus).data().toString(),
                 QStringLiteral("published"));

        // No and Cancel change nothing; Yes deletes on the server and reloads.
        for (auto answer : {QMessageBox::No, QMessageBox::Cancel}) {
            Messages::QueueMessageAnswer(answer);
            page.BlogDelete();
        }
        QVERIFY(m_server.state().value(QStringLiteral("deleted")).toArray().isEmpty());
        Messages::QueueMessageAnswer(QMessageBox::Yes);
        page.BlogDelete();
        QTRY_VERIFY(!m_server.state().value(QStringLiteral("deleted")).toArray().isEmpty());
        QCOMPARE(m_server.state().value(QStringLiteral("deleted")).toArray().first().toString(),
                 second);
        // After the delete the page reloads three posts, so the one after the deleted post moves
        // up into view.
        QTRY_COMPARE(gridTitles(), QStringList({titles[0], titles[2], titles[3]}));
        QTRY_VERIFY(page.AllowClose());
        // The deleted post is gone, so the newest one is focused.
        QCOMPARE(page.focusedPostID(), grid->model()->index(0, 0).data().toString());
        // Neutral words: what a delete does depends on the server.
        QCOMPARE(messagesOf(MessageKind::Confirmation).first().text,
                 QStringLiteral("Delete \"%1\" on the blog server? Depending on the server, it "
                                "is moved to a trash or removed for good.")
                     .arg(titles[1]));
    }

    void blogManagerDeleteSendsWholeNumber()
    {
        TestHttpServer http;
        QVERIFY(http.listen());
        // The post ID "0042" has leading zeros so the delete request can be checked for the whole
        // number.
        const QByteArray titles =
            "<array><data><value><struct>"
            "<member><name>dateCreated</name><value><dateTime.iso8601>20240101T10:00:00</"
            "dateTime.iso8601></value></member>"
            "<member><name>userid</name><value><string>7</string></value></member>"
            "<member><name>postid</name><value><string>0042</string></value></member>"
            "<member><name>title</name><value><string>Old</string></value></member>"
            "</struct></value></data></array>";
        // Three answers in order: the post list, the delete's success, and the list again for the
        // reload.
        http.addResponse(xmlAnswer(titles));
        http.addResponse(xmlAnswer("<boolean>1</boolean>"));
        http.addResponse(xmlAnswer(titles));
        PublisherRecord row = serverPublisher(3);
        row.Host = http.baseAddress().mid(7);
        m_store->InsertPublisher(row);

        BlogManagerPage page(*m_blog);
        page.show();
        page.Activate();
        QTRY_COMPARE(page.focusedPostID(), QStringLiteral("0042"));
        QTRY_VERIFY(page.AllowClose());
        Messages::QueueMessageAnswer(QMessageBox::Yes);
        page.BlogDelete();
        QTRY_COMPARE(http.requestCount(), 3);
        QTRY_VERIFY(page.AllowClose());
        // The second request is the delete; its post ID is sent as "42", without the zeros.
        const QByteArray request = http.requests().at(1);
        QVERIFY(request.contains("blogger.deletePost"));
        QVERIFY2(request.contains("<string>42</string>"), request.constData());
        QVERIFY(!request.contains("0042"));
    }

    void sortArrowFollowsOrder_data()
    {
        QTest::addColumn<int>("order");
        QTest::addColumn<int>("arrow");
        QTest::newRow("newest first points down")
            << int(Qt::DescendingOrder) << int(QStyle::PE_IndicatorArrowDown);
        QTest::newRow("oldest first points up")
            << int(Qt::AscendingOrder) << int(QStyle::PE_IndicatorArrowUp);
    }

    // The header's arrow is drawn as the order reads, whatever the style does with Qt's SortUp.
    void sortArrowFollowsOrder()
    {
        QFETCH(int, order);
        QFETCH(int, arrow);
        // Records every primitive the header asks for, then draws it normally.
        class RecordingStyle : public QProxyStyle
        {
        public:
            mutable QList<int> drawn;
            void drawPrimitive(PrimitiveElement element, const QStyleOption* option,
                               QPainter* painter, const QWidget* widget) const override
            {
                drawn << int(element);
                QProxyStyle::drawPrimitive(element, option, painter, widget);
            }
        };
        auto* recording = new RecordingStyle;
        // The sort-arrow style sits in front of the recording style, so the recorded arrow is the
        // one this style chose.
        SortArrowStyle style(recording);
        QStandardItemModel model(0, 2);
        QHeaderView header(Qt::Horizontal);
        header.setModel(&model);
        header.setStyle(&style);
        header.setSortIndicator(0, Qt::SortOrder(order));
        header.setSortIndicatorShown(true);
        header.resize(300, 30);
        // Grabbing renders the header, which makes the style draw its primitives.
        header.grab();
        QVERIFY(recording->drawn.contains(arrow));
        const int other = arrow == int(QStyle::PE_IndicatorArrowDown)
                              ? int(QStyle::PE_IndicatorArrowUp)
                              : int(QStyle::PE_IndicatorArrowDown);
        QVERIFY(!recording->drawn.contains(other));

        // The Blog Manager's list (newest first) draws its header with it.
        BlogManagerPage page(*m_blog);
        auto* grid = child<QTableView>(&page, "cxGrid1");
        QVERIFY(qobject_cast<SortArrowStyle*>(grid->horizontalHeader()->style()));
        QCOMPARE(grid->horizontalHeader()->sortIndicatorOrder(), Qt::DescendingOrder);
    }

    void blogManagerWithBloggerOnlyPublisher()
    {
        // Interface 1 has no file uploads.
        m_store->InsertPublisher(serverPublisher(1));
        BlogManagerPage page(*m_blog);
        page.Activate();
        QTRY_VERIFY(page.AllowClose());
        m_ui->uploadDialogs = 0;
        Messages::ClearShownMessages();
        // The interface has no uploads: the command is greyed before it is asked for.
        QVERIFY(!child<QAction>(&page, "act_BlogUploadFile")->isEnabled());
        page.BlogUploadFile();
        QCOMPARE(m_ui->uploadDialogs, 0);
        const auto infos = messagesOf(MessageKind::Information);
        QCOMPARE(infos.size(), 1);
        QCOMPARE(infos[0].text, QStringLiteral("This blog takes no file uploads from Marlet."));
    }

    void blogManagerOpensUpdatesAndPages()
    {
        // Interface 13 is used for the posts this test sends and reads back.
        const int id = m_store->InsertPublisher(serverPublisher(13));
        m_blog->SelectPublisher(id);
        const QString stamp = QString::number(QTime::currentTime().msecsSinceStartOfDay());
        for (int i = 0; i < 3; ++i) {
            PostDraft d;
            d.title = QStringLiteral("Caf\u00e9 %1 %2").arg(stamp).arg(i);
            d.content = QStringLiteral("<p>Body \u2014 %1</p>").arg(i);
            d.tags = QStringLiteral("t%1").arg(i);
            m_blog->SendPost(d);
        }
        BlogManagerPage page(*m_blog);
        page.resize(775, 500);
        page.show();
        // Two posts per page, so three posts make a second page.
        child<QSpinBox>(&page, "dxBarSpinEdit_BLogItemCount")->setValue(2);
        page.Activate();
        QTRY_VERIFY(page.AllowClose());
        auto* grid = child<QTableView>(&page, "cxGrid1");
        QTRY_COMPARE(grid->model()->rowCount(), 2);
        // The publisher box and its configure button are in plain sight, not behind "»".
        QVERIFY(child<QComboBox>(&page, "dxBarCombo_Publishers")->isVisible());
        QVERIFY(child<QToolButton>(&page, "cxbtn_BlogConfigure")->isVisible());

        // Older posts page on; the newest post is at the top of the first page.
        auto* older = child<QAction>(&page, "act_BlogOlderPosts");
        QVERIFY(older->isEnabled());
        page.BlogOlderPosts();
        QTRY_VERIFY(page.AllowClose());
        // One page on, the offset equals the page size, 2.
        QTRY_COMPARE(page.pageOffset(), 2);
        QVERIFY(grid->model()->rowCount() >= 1);
        page.BlogNewerPosts();
        QTRY_VERIFY(page.AllowClose());
        QCOMPARE(page.pageOffset(), 0);
        const QString newest = QStringLiteral("Caf\u00e9 %1 2").arg(stamp);
        QTRY_COMPARE(grid->model()->index(0, BlogManagerPage::ColTitle).data().toString(), newest);
        shot(&page, "blog-manager");

        // Open (a double-click does the same) reads the whole post.
        PostDraft opened;
        int openedPublisher = 0;
        connect(&page, &BlogManagerPage::postOpened, this,
                [&](const PostDraft& post, int publisherID) {
                    opened = post;
                    openedPublisher = publisherID;
                });
        page.focusPost(page.focusedPostID());
        page.BlogOpen();
        QTRY_COMPARE(opened.title, newest);
        QCOMPARE(openedPublisher, id);
        QCOMPARE(opened.tags, QStringLiteral("t2"));
        QCOMPARE(opened.content, QStringLiteral("<p>Body \u2014 2</p>"));

        // The publishing panel updates that post; the row then shows the new title.
        PublishPanel panel(m_blog.get());
        QSignalSpy mode(&panel, &PublishPanel::updateModeChanged);
        panel.LoadPost(opened);
        // Loading a post from the server puts the panel into update mode.
        QCOMPARE(mode.last().at(0).toBool(), true);
        QSignalSpy sent(&panel, &PublishPanel::postSent);
        // Each sent post updates its row in the grid by post ID, keeping the page in step.
        connect(&panel, &PublishPanel::postSent, &page,
                [&page](const QString& postID, const QString& title, bool) {
                    page.UpdatePostRow(postID, title, QString());
                });
        // Sends the changed title with the loaded content and categories to this publisher,
        // published.
        QVERIFY(panel.Send(QStringLiteral("Changed \u65e5\u672c"), opened.content,
                           opened.categories, id, true));
        QTRY_COMPARE(sent.size(), 1);
        QCOMPARE(sent.at(0).at(0).toString(), opened.postid);
        QCOMPARE(grid->model()->index(0, BlogManagerPage::ColTitle).data().toString(),
                 QStringLiteral("Changed \u65e5\u672c"));
        const QJsonArray posts = m_server.state().value(QStringLiteral("posts")).toArray();
        bool found = false;
        for (const QJsonValue& p : posts) {
            const QJsonObject o = p.toObject();
            // The shared server holds many posts; only the one with the opened post ID is checked.
            if (o.value(QStringLiteral("postid")).toString() == opened.postid) {
                found = true;
                QCOMPARE(o.value(QStringLiteral("title")).toString(),
                         QStringLiteral("Changed \u65e5\u672c"));
                QCOMPARE(o.value(QStringLiteral("mt_keywords")).toString(), QStringLiteral("t2"));
            }
        }
        QVERIFY(found);
    }

    void publishPanelSavesScheduledDraft()
    {
        const int id = m_store->InsertPublisher(serverPublisher(13));
        PublishPanel panel(m_blog.get());
        panel.show();
        child<QLineEdit>(&panel, "cxte_Tags")->setText(QStringLiteral("a, b"));
        child<QLineEdit>(&panel, "cxte_Slug")->setText(QStringLiteral("my-slug"));
        child<QPlainTextEdit>(&panel, "cxte_Excerpt")
            ->setPlainText(QStringLiteral("A short summary \u2014 for the feed."));
        child<QCheckBox>(&panel, "cxcb_PostDate")->setChecked(true);
        // A local time; the server receives the same moment in UTC.
        const QDateTime when(QDate(2045, 3, 4), QTime(10, 15), Qt::LocalTime);
        child<QDateTimeEdit>(&panel, "cxde_PostDate")->setDateTime(when);
        panel.resize(520, 260);
        shot(&panel, "publish-panel");
        QSignalSpy sent(&panel, &PublishPanel::postSent);
        QVERIFY(panel.Send(QStringLiteral("Draft"), QStringLiteral("<p>x</p>"), {}, id, false));
        QTRY_COMPARE(sent.size(), 1);
        // The third argument of postSent is the published flag, false for a draft.
        QCOMPARE(sent.at(0).at(2).toBool(), false);
        const QJsonArray posts = m_server.state().value(QStringLiteral("posts")).toArray();
        const QJsonObject post = posts.last().toObject();
        QCOMPARE(post.value(QStringLiteral("status")).toString(), QStringLiteral("draft"));
        QCOMPARE(post.value(QStringLiteral("wp_slug")).toString(), QStringLiteral("my-slug"));
        QCOMPARE(post.value(QStringLiteral("date_gmt")).toString(),
                 when.toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")));
        // The saved draft is now the panel's post: "Publish Draft" publishes that same post.
        QVERIFY(panel.isUpdate());
        QCOMPARE(panel.postID(), post.value(QStringLiteral("postid")).toString());
        QTRY_VERIFY(!panel.currentJob());
        child<QPushButton>(&panel, "cxbtn_PublishDraft")->click();
        // The second send publishes the saved draft: the server's post count stays the same and
        // the last post's status turns to "future".
        QVERIFY(panel.Send(QStringLiteral("Draft"), QStringLiteral("<p>x</p>"), {}, id, true));
        QTRY_COMPARE(sent.size(), 2);
        QCOMPARE(m_server.state().value(QStringLiteral("posts")).toArray().size(), posts.size());
        QCOMPARE(m_server.state()
                     .value(QStringLiteral("posts"))
                     .toArray()
                     .last()
                     .toObject()
                     .value(QStringLiteral("status"))
                     .toString(),
                 QStringLiteral("future"));
    }

    void blogManagerStaysUsableAndCancels()
    {
        // A server that never answers: the page keeps working, shows its progress with Cancel,
        // and Cancel ends the call at once.
        TestHttpServer http;
        QVERIFY(http.listen());
        // Every request to this server hangs, so the post list never arrives.
        http.addHang();
        PublisherRecord row = serverPublisher(2);
        row.Host = http.baseAddress().mid(7);
        m_store->InsertPublisher(row);
        BlogManagerPage page(*m_blog);
        page.show();
        int ticks = 0;
        QTimer timer;
        connect(&timer, &QTimer::timeout, this, [&ticks] { ++ticks; });
        timer.start(10);
        page.Activate();
        // The job starts at once, before any answer.
        QVERIFY(page.currentJob());
        auto* progress = child<JobProgressBar>(&page, "frm_MRTJobProgress");
        QTRY_VERIFY(progress->isVisible());
        // The timer kept firing while the page waited for its answer.
        QVERIFY(ticks > 5);
        shot(&page, "progress-cancel");
        QVERIFY(!page.AllowClose());
        child<QPushButton>(progress, "cxbtn_JobCancel")->click();
        QTRY_VERIFY(page.AllowClose());
        QVERIFY(!progress->isVisible());
        QVERIFY(messagesOf(MessageKind::Error).isEmpty());
    }

    void publishPanelLoadsCategoriesWhileWindowWorks()
    {
        // The answer trickles in over most of a second: the panel's timer-driven work goes on,
        // the progress with Cancel shows, and the names arrive sorted and decoded once.
        QByteArray xml = "<?xml version=\"1.0\"?><methodResponse><params><param><value><array>"
                         "<data>";
        for (const char* name : {"Zebra", "Main Page", "apple", "Web &amp;amp; Design"})
            xml += QByteArray("<value><struct><member><name>description</name><value><string>") +
                   name +
                   "</string></value></member><member><name>htmlUrl</name><value><string>h"
                   "</string></value></member><member><name>rssUrl</name><value><string>r"
                   "</string></value></member></struct></value>";
        xml += "</data></array></value></param></params></methodResponse>";
        // Content-Length promises 25 bytes more than the XML, so the answer is complete only once
        // that padding has arrived.
        const int trailing = 25;
        const QByteArray head = "HTTP/1.1 200 OK\r\nContent-Type: text/xml\r\nContent-Length: " +
                                QByteArray::number(xml.size() + trailing) + "\r\n\r\n" + xml;
        TestHttpServer http;
        QVERIFY(http.listen());
        // The head is followed by single-space padding up to head.size() plus 25 bytes in all; the
        // second request hangs, for the cancel part.
        http.addStream(head, " ", 40, head.size() + trailing);
        http.addHang();
        PublisherRecord row = serverPublisher(13);
        row.Host = http.baseAddress().mid(7);
        const int id = m_store->InsertPublisher(row);

        PublishPanel panel(m_blog.get());
        panel.resize(520, 300);
        panel.show();
        QSignalSpy loaded(&panel, &PublishPanel::categoriesLoaded);
        int ticks = 0;
        QTimer timer;
        connect(&timer, &QTimer::timeout, this, [&ticks] { ++ticks; });
        timer.start(10);
        QVERIFY(panel.LoadCategories(id));
        QVERIFY(panel.currentJob());
        auto* progress = child<JobProgressBar>(&panel, "frm_MRTJobProgress");
        QTRY_VERIFY(progress->isVisible());
        QVERIFY(child<QPushButton>(progress, "cxbtn_JobCancel")->isEnabled());
        QTRY_COMPARE_WITH_TIMEOUT(loaded.size(), 1, 10000);
        // More than ten ticks of the 10 ms timer arrived while the answer came in.
        QVERIFY2(ticks > 10, qPrintable(QString::number(ticks)));
        QCOMPARE(loaded.at(0).at(0).toInt(), id);
        // The XML parser turns "&amp;amp;" into "&amp;", and the panel decodes it once more into
        // "Web & Design".
        QCOMPARE(loaded.at(0).at(1).toStringList(),
                 QStringList({QStringLiteral("Main Page"), QStringLiteral("apple"),
                              QStringLiteral("Web & Design"), QStringLiteral("Zebra")}));
        QTRY_VERIFY(!panel.currentJob());
        QVERIFY(!progress->isVisible());

        // A server that never answers: Cancel ends the call, nothing arrives, no error shows.
        QVERIFY(panel.LoadCategories(id));
        QTRY_VERIFY(progress->isVisible());
        child<QPushButton>(progress, "cxbtn_JobCancel")->click();
        QTRY_VERIFY(!panel.currentJob());
        QCOMPARE(loaded.size(), 1);
        QVERIFY(messagesOf(MessageKind::Error).isEmpty());
    }

    void publishPanelReportsEachPicture()
    {
        QTemporaryDir dir;
        QStringList files;
        for (const char* name : {"first.png", "second.png"}) {
            files << dir.filePath(QLatin1String(name));
            QFile f(files.last());
            QVERIFY(f.open(QIODevice::WriteOnly));
            // A PNG signature and enough bytes for several progress reports.
            f.write(QByteArray("\x89PNG\r\n\x1a\n", 8) + QByteArray(600 * 1024, 'p'));
        }
        const int id = m_store->InsertPublisher(serverPublisher(13));
        PublishPanel panel(m_blog.get());
        panel.show();
        // The first picture is referred to by a file URL and the second by a plain path; both must
        // be uploaded.
        const QString html =
            QStringLiteral("<p>Two</p><img src=\"%1\" alt=\"one\"><img src=\"%2\" alt=\"two\">")
                .arg(QUrl::fromLocalFile(files[0]).toString(), files[1]);
        QSignalSpy sent(&panel, &PublishPanel::postSent);
        QVERIFY(panel.Send(QStringLiteral("Pictures"), html, {}, id, true));
        // The spy is attached to the job Send just started, so it sees every progress report.
        QSignalSpy progress(panel.currentJob(), &BlogJob::progress);
        auto* bytes = child<QLabel>(&panel, "lbl_JobBytes");
        QStringList shownBytes;
        connect(panel.currentJob(), &BlogJob::progress, this, [&] { shownBytes << bytes->text(); });
        QTRY_COMPARE_WITH_TIMEOUT(sent.size(), 1, 30000);

        // Per file: its number of the two, its bytes from 0 up to its size.
        QMap<QString, QList<QPair<qint64, qint64>>> byStep;
        // Reports are grouped by step text, each holding the pairs of bytes done and total.
        for (const QList<QVariant>& signal : std::as_const(progress))
            byStep[signal.at(0).toString()].append(
                {signal.at(1).toLongLong(), signal.at(2).toLongLong()});
        // Both files are 8 + 614400 = 614408 bytes, so one size serves for both steps.
        const qint64 size = QFileInfo(files[0]).size();
        for (const QString& step : {QStringLiteral("Uploading picture 1 of 2: first.png"),
                                    QStringLiteral("Uploading picture 2 of 2: second.png")}) {
            QVERIFY2(byStep.contains(step), qPrintable(byStep.keys().join(QLatin1Char('|'))));
            QCOMPARE(byStep[step].first(), qMakePair(qint64(0), size));
            QCOMPARE(byStep[step].last(), qMakePair(size, size));
        }
        QVERIFY(byStep.contains(QStringLiteral("Publishing the post")));
        // The panel said how far the current file was.
        const QString whole =
            QLocale().formattedDataSize(size, 1, QLocale::DataSizeTraditionalFormat);
        QVERIFY2(shownBytes.contains(whole + QStringLiteral(" of ") + whole),
                 qPrintable(shownBytes.join(QLatin1Char('|'))));
        // The shared server must hold at least two uploads.
        QCOMPARE(m_server.state().value(QStringLiteral("uploads")).toArray().size() >= 2, true);
    }

    void openedPostSavedToLibrary()
    {
        const QString title = QStringLiteral("Caf\u00e9 \u2014 opened post");
        const QString html = QStringLiteral(
            "<html><body><p>Na\u00efve \u201cquotes\u201d \u65e5\u672c</p></body></html>");
        // The post is stored as an HTML item in the Library; the returned ID is positive on
        // success.
        const int first =
            PublishingGui::SavePostToLibrary(nullptr, *m_blog, title, html, QStringLiteral("a, b"));
        QVERIFY(first > 0);
        const int second = PublishingGui::SavePostToLibrary(
            nullptr, *m_blog, QStringLiteral("Another"), QStringLiteral("<p>x</p>"), QString());
        QVERIFY(second > 0);
        const std::optional<StoredItem> item = m_store->Item(ItemTable::Library, first);
        QVERIFY(item);
        QCOMPARE(item->Title, title);
        QCOMPARE(item->HTMLContent, html);
        QCOMPARE(item->KeyWords, QStringLiteral("a, b"));
        QCOMPARE(item->ItemType, ItemKind::HTML);
        // Both went into the one "Blog Posts" folder at the top of the Library.
        const std::optional<StoredItem> folder = m_store->Item(ItemTable::Library, item->ParentID);
        QVERIFY(folder);
        QCOMPARE(folder->Title, QStringLiteral("Blog Posts"));
        QCOMPARE(folder->ParentID, -1);
        QCOMPARE(m_store->ParentOf(second), item->ParentID);
        // Each save shows one information message.
        QCOMPARE(messagesOf(MessageKind::Information).size(), qsizetype(2));
    }

    void blogManagerWithoutPublisherOffersOne()
    {
        BlogManagerPage page(*m_blog);
        page.resize(775, 500);
        page.show();
        page.Activate();
        // With no publisher, the page offers to add one instead of the grid.
        QVERIFY(child<QWidget>(&page, "pnl_NoPublisher")->isVisible());
        QVERIFY(child<QPushButton>(&page, "cxbtn_AddPublisher")->isVisible());
        QVERIFY(!child<QTableView>(&page, "cxGrid1")->isVisible());
        m_store->InsertPublisher(serverPublisher(2));
        // Once a publisher exists, activating again hides the panel and loads posts.
        page.Activate();
        QVERIFY(!child<QWidget>(&page, "pnl_NoPublisher")->isVisible());
        QTRY_VERIFY(page.AllowClose());
    }
};

// Creates the application object for the widget tests and runs every private slot of the class in
// order.
QTEST_MAIN(TestPublishingWindows)
#include "tst_PublishingWindows.moc"
