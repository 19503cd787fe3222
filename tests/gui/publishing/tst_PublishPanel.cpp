// The editor's publishing panel against the Python blog server of tests/support on 127.0.0.1:
// what the blogger opened (status, categories, date) goes back as they see it, and a cancelled
// publish does not leave a second post behind.

#include "BlogClient.h"
#include "BlogManagerPage.h"
#include "ContentStore.h"
#include "Gui.h"
#include "JobProgressBar.h"
#include "Messages.h"
#include "PublishPanel.h"
#include "SiteStepsBox.h"
#include "TestBlogServer.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QUrl>
#include <QtTest>

#include <memory>

using Messages::MessageKind;

namespace {

// Answers every prompt the blog client could raise without showing a window. Errors and notices go
// to the Messages helpers, so tests can read them back through messagesOf, and each dialog
// callback fires at once.
class QuietBlogUI : public BlogUserInterface
{
public:
    void showMessage(NoticeKind kind, const QString& text) override
    {
        // Only Error goes to MessageError; every other kind is recorded as information.
        if (kind == NoticeKind::Error)
            Messages::MessageError(nullptr, text);
        else
            Messages::MessageInfo(nullptr, text);
    }
    void beginBusy() override {}
    void endBusy() override {}
    // Closes the publisher list at once with false, as if the user dismissed it.
    void showPublisherList(ListClosed done) override { done(false); }
    // An empty path stands for a cancelled upload dialog, and an empty list for cancelled
    // multi-file uploads.
    void uploadFileDialog(const QString&, UploadClosed done) override { done(QString()); }
    void uploadFileList(const QStringList&, UploadsClosed done) override { done({}); }
};

// Looks a widget up by objectName anywhere below parent. A missing name aborts the whole run
// through qFatal, so a renamed widget fails loudly instead of crashing on a null pointer later.
template <typename T> T* child(QObject* parent, const char* name)
{
    T* found = parent->findChild<T*>(QLatin1String(name));
    if (!found)
        qFatal("no child %s", name);
    return found;
}

// With MARLET_TEST_SHOTS set to a folder, the panel as it is drawn is saved there (a look at
// the panel under a real display; nothing is checked).
void shot(QWidget* window, const char* name)
{
    // Returns silently when the variable is unset or empty, so normal runs write no files.
    const QString folder = qEnvironmentVariable("MARLET_TEST_SHOTS");
    if (folder.isEmpty())
        return;
    window->grab().save(folder + QLatin1Char('/') + QLatin1String(name) + QStringLiteral(".png"));
}

// Filters the recorded messages by kind and keeps the order they were shown in, so first() and
// last() mean the earliest and latest message of that kind.
QList<Messages::ShownMessage> messagesOf(MessageKind kind)
{
    QList<Messages::ShownMessage> result;
    for (const auto& message : Messages::ShownMessages())
        if (message.kind == kind)
            result << message;
    return result;
}

} // namespace

// Drives PublishPanel against the test blog server and checks both the widgets and the server's
// stored state. One content store, blog client and server are shared by all slots. freshBlog or
// staticSite gives each test its own publisher.
class TestPublishPanel : public QObject
{
    Q_OBJECT

private:
    // Members are destroyed in reverse order, so the client goes before the UI object and store it
    // holds pointers to, and the temporary folder is removed last.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<ContentStore> m_store;
    std::unique_ptr<QuietBlogUI> m_ui;
    std::unique_ptr<BlogClient> m_blog;
    TestBlogServer m_server;
    // Stays -1 until freshBlog inserts a publisher, and then holds that row's id.
    int m_publisher = -1;

    // Reads the server's current state each call; a missing "posts" key gives an empty array, so
    // size() is 0.
    QJsonArray posts() const { return m_server.state().value(QStringLiteral("posts")).toArray(); }
    // Linear search by "postid". When no post matches, an empty object comes back, so
    // value("status") yields an empty string and the comparison fails rather than crashing.
    QJsonObject postOnServer(const QString& id) const
    {
        for (const QJsonValue& p : posts())
            if (p.toObject().value(QStringLiteral("postid")).toString() == id)
                return p.toObject();
        return {};
    }
    // A fresh blog with the given script options and a WordPress-style publisher on it.
    bool freshBlog(const QStringList& arguments)
    {
        // A false return lets callers print m_server.errorText() in their QVERIFY2.
        if (!m_server.startOrReset(arguments))
            return false;
        // Removes publishers left by earlier tests, including staticSite rows, before adding this
        // one.
        for (const PublisherRecord& row : m_store->Publishers())
            m_store->DeletePublisher(row.UniqueID);
        PublisherRecord row;
        row.DisplayName = QStringLiteral("Test Blog");
        row.SupportedAPI = 13;
        // Host already carries the server's port from hostWithPort.
        row.Host = m_server.hostWithPort();
        row.EndPoint = QStringLiteral("/xmlrpc");
        row.Port = 80;
        row.UName = QStringLiteral("alice");
        row.PWD = QStringLiteral("secret");
        row.BlogID = QStringLiteral("1");
        row.URL = m_server.baseAddress() + QLatin1Char('/');
        m_publisher = m_store->InsertPublisher(row);
        m_blog->ResetPublisher();
        // The result tells whether the client accepted the new publisher, which every caller
        // checks.
        return m_blog->SelectPublisher(m_publisher);
    }
    // The post as Blog Manager → Open reads it.
    PostDraft openFromBlog(const QString& id)
    {
        // Uses the real Blog Manager page, so the draft comes back through the same reading path a
        // user would trigger.
        BlogManagerPage page(*m_blog);
        page.show();
        page.Activate();
        // The QTRY macros return from the enclosing function on failure. This function returns a
        // PostDraft, so each macro is wrapped in a void lambda that it can return from, and the
        // failure is still recorded for the test.
        [&] { QTRY_VERIFY_WITH_TIMEOUT(page.AllowClose(), 20000); }();
        PostDraft opened;
        // Connected before BlogOpen so the postOpened signal cannot fire before anyone listens.
        connect(&page, &BlogManagerPage::postOpened, this,
                [&opened](const PostDraft& post, int) { opened = post; });
        page.focusPost(id);
        page.BlogOpen();
        // Polls until the captured draft carries the requested id, for up to 20 seconds.
        [&] { QTRY_COMPARE_WITH_TIMEOUT(opened.postid, id, 20000); }();
        return opened;
    }

    // Runs git synchronously in folder with a 30-second limit. A non-zero exit reports git's
    // stderr as the failure text.
    static void git(const QString& folder, const QStringList& arguments)
    {
        QProcess p;
        p.setWorkingDirectory(folder);
        p.start(QStringLiteral("git"), arguments);
        QVERIFY(p.waitForFinished(30000));
        QVERIFY2(p.exitCode() == 0, p.readAllStandardError().constData());
    }
    // A site folder in git with a bare repository as its remote, and a publisher for it.
    int staticSite(const QString& root, const QString& buildCommand)
    {
        // Builds root/remote.git as a bare repository and root/site as a working repository whose
        // origin is that bare one, with a posts subfolder for the generator.
        const QString site = root + QStringLiteral("/site");
        QDir().mkpath(site + QStringLiteral("/posts"));
        git(root, {QStringLiteral("init"), QStringLiteral("-q"), QStringLiteral("--bare"),
                   QStringLiteral("remote.git")});
        git(site, {QStringLiteral("init"), QStringLiteral("-q")});
        // Sets a local identity so commits work on machines without a global git configuration.
        git(site, {QStringLiteral("config"), QStringLiteral("user.email"),
                   QStringLiteral("tester@example.org")});
        git(site,
            {QStringLiteral("config"), QStringLiteral("user.name"), QStringLiteral("Tester")});
        git(site, {QStringLiteral("remote"), QStringLiteral("add"), QStringLiteral("origin"),
                   root + QStringLiteral("/remote.git")});
        // The publisher row has only a display name; the static service attached below carries the
        // site folder and options.
        PublisherRecord row;
        row.DisplayName = QStringLiteral("Site");
        const int id = m_store->InsertPublisher(row);
        PublisherService service;
        service.PublisherID = id;
        service.Kind = QStringLiteral("static");
        service.Site = site;
        QJsonObject options{{QStringLiteral("generator"), QStringLiteral("other")},
                            {QStringLiteral("posts-folder"), QStringLiteral("posts")},
                            {QStringLiteral("build-command"), buildCommand}};
        // Options are stored as JSON text: the generator, the posts folder relative to the site,
        // and the shell command the Build step runs.
        service.Options = QString::fromUtf8(QJsonDocument(options).toJson());
        m_store->SetPublisherService(service);
        // The id goes straight to Send; this publisher is never selected on the blog client.
        return id;
    }

private Q_SLOTS:
    void initTestCase()
    {
        // The database lives in a temporary folder that is removed when the test object goes away.
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        m_store = std::make_unique<ContentStore>(AppFolders::AppPathsForFolder(m_dir->path()));
        m_store->OpenDatabase();
        m_ui = std::make_unique<QuietBlogUI>();
        m_blog = std::make_unique<BlogClient>(m_store.get(), m_ui.get());
        m_blog->TimeoutSeconds = 20;
        // Auto-answer keeps confirmation boxes from blocking. Tests that need a specific answer
        // queue it with QueueMessageAnswer.
        Messages::SetAutoAnswer(true);
    }

    // Clears recorded messages so each test's messagesOf sees only its own output.
    void init() { Messages::ClearShownMessages(); }

    void cleanup()
    {
        // Ends any busy state a failed test left behind, then requires that no modal dialog is
        // still open.
        Gui::ForceEndBusy();
        QVERIFY(!QApplication::activeModalWidget());
    }

    // Update keeps the post's status; only "Publish Draft" makes a draft public.
    void updateKeepsStatus()
    {
        QVERIFY2(freshBlog({}), qPrintable(m_server.errorText()));
        PublishPanel panel(m_blog.get());
        panel.show();
        QSignalSpy sent(&panel, &PublishPanel::postSent);
        auto* saveDraft = child<QPushButton>(&panel, "cxbtn_SaveDraft");
        auto* publishDraft = child<QPushButton>(&panel, "cxbtn_PublishDraft");
        auto* state = child<QLabel>(&panel, "lbl_OpenedPost");
        // With no post yet, there is no draft to publish, so the button is hidden.
        QVERIFY(!publishDraft->isVisible());

        // Send returns true once the send has started; the result arrives later through postSent,
        // hence the QTRY on the spy.
        QVERIFY(panel.Send(QStringLiteral("Notes"), QStringLiteral("<p>one</p>"), {}, m_publisher,
                           false));
        QTRY_COMPARE(sent.size(), 1);
        const QString id = panel.postID();
        QCOMPARE(postOnServer(id).value(QStringLiteral("status")).toString(),
                 QStringLiteral("draft"));
        QCOMPARE(panel.postStatus(), PostStatus::Draft);
        panel.resize(560, 300);
        shot(&panel, "panel-draft");
        QVERIFY2(state->text().contains(QLatin1String("draft")), qPrintable(state->text()));
        QVERIFY(publishDraft->isVisible());

        // The Update command (publish true) sends the text and leaves the draft a draft.
        QTRY_VERIFY(!panel.isBusy());
        QVERIFY(panel.Send(QStringLiteral("Notes"), QStringLiteral("<p>two</p>"), {}, m_publisher,
                           true));
        QTRY_COMPARE(sent.size(), 2);
        // The third postSent argument is whether the post is public. Here it is false although
        // Send was called with publish true.
        QCOMPARE(sent.last().at(2).toBool(), false);
        QJsonObject onServer = postOnServer(id);
        QCOMPARE(onServer.value(QStringLiteral("status")).toString(), QStringLiteral("draft"));
        QCOMPARE(onServer.value(QStringLiteral("content")).toString(),
                 QStringLiteral("<p>two</p>"));
        // The last information message names the post id, as in "Draft 7 updated on the blog." for
        // id 7.
        QCOMPARE(messagesOf(MessageKind::Information).last().text,
                 QStringLiteral("Draft %1 updated on the blog.").arg(id));

        // "Publish Draft" asks the editor for its text; that one send publishes.
        QSignalSpy asked(&panel, &PublishPanel::publishDraftRequested);
        // Plays the editor's part: answering publishDraftRequested with a Send is what turns the
        // draft public.
        connect(&panel, &PublishPanel::publishDraftRequested, this, [&] {
            panel.Send(QStringLiteral("Notes"), QStringLiteral("<p>three</p>"), {}, m_publisher,
                       true);
        });
        QTRY_VERIFY(!panel.isBusy());
        publishDraft->click();
        // The request signal is emitted during the click itself, so the count is checked without
        // waiting.
        QCOMPARE(asked.size(), 1);
        QTRY_COMPARE(sent.size(), 3);
        QCOMPARE(sent.last().at(2).toBool(), true);
        QCOMPARE(postOnServer(id).value(QStringLiteral("status")).toString(),
                 QStringLiteral("publish"));
        QCOMPARE(panel.postStatus(), PostStatus::Published);
        QVERIFY(!publishDraft->isVisible());
        // Saving a published post as a draft would take it off the blog: not offered.
        QVERIFY(!saveDraft->isVisible());
        // Disconnected so the later Update cannot set off another publishing send.
        disconnect(&panel, &PublishPanel::publishDraftRequested, this, nullptr);

        // The next Update keeps it public; the blog still holds one post.
        QTRY_VERIFY(!panel.isBusy());
        QVERIFY(panel.Send(QStringLiteral("Notes"), QStringLiteral("<p>four</p>"), {}, m_publisher,
                           true));
        QTRY_COMPARE(sent.size(), 4);
        QCOMPARE(postOnServer(id).value(QStringLiteral("status")).toString(),
                 QStringLiteral("publish"));
        // Every send reused the first post's id, so the server still stores exactly one post.
        QCOMPARE(posts().size(), 1);
    }

    // A draft opened from the blog stays a draft across Update, as one saved from the panel.
    void openedDraftStaysDraft()
    {
        QVERIFY2(freshBlog({}), qPrintable(m_server.errorText()));
        PostDraft d;
        d.title = QStringLiteral("Caf\u00e9 draft");
        d.content = QStringLiteral("<p>x</p>");
        d.publish = false;
        // SendPost posts directly through the client and returns the new id; an empty id means it
        // failed.
        const QString id = m_blog->SendPost(d);
        QVERIFY(!id.isEmpty());
        const PostDraft opened = openFromBlog(id);
        QCOMPARE(opened.status, QStringLiteral("draft"));
        PublishPanel panel(m_blog.get());
        // LoadPost works on a hidden panel; only the loaded status matters here.
        panel.LoadPost(opened);
        QCOMPARE(panel.postStatus(), PostStatus::Draft);
        QSignalSpy sent(&panel, &PublishPanel::postSent);
        // publish is true, yet the status read from the blog keeps the post a draft.
        QVERIFY(panel.Send(opened.title, QStringLiteral("<p>y</p>"), {}, m_publisher, true));
        QTRY_COMPARE(sent.size(), 1);
        QCOMPARE(postOnServer(id).value(QStringLiteral("status")).toString(),
                 QStringLiteral("draft"));
        QCOMPARE(postOnServer(id).value(QStringLiteral("content")).toString(),
                 QStringLiteral("<p>y</p>"));
    }

    // An opened post lists its categories, also those the blog's category list leaves out, and
    // Update sends the whole set.
    void openedPostKeepsCategories()
    {
        // With --unlisted, the server leaves these two names out of its category list while posts
        // can still carry them.
        QVERIFY2(freshBlog({QStringLiteral("--unlisted=Travel Notes,Food & Drink")}),
                 qPrintable(m_server.errorText()));
        PostDraft d;
        d.title = QStringLiteral("Three categories");
        d.content = QStringLiteral("<p>x</p>");
        d.categories = QStringList{QStringLiteral("Main Page"), QStringLiteral("Travel Notes"),
                                   QStringLiteral("Food & Drink")};
        const QString id = m_blog->SendPost(d);
        QVERIFY(!id.isEmpty());
        const PostDraft opened = openFromBlog(id);
        // The opened draft keeps the categories in the order they were sent.
        QCOMPARE(opened.categories, d.categories);

        PublishPanel panel(m_blog.get());
        panel.LoadPost(opened);
        // A loaded post makes the panel want the blog's category list for this publisher.
        QVERIFY(panel.needsCategoryList(m_publisher));
        QSignalSpy loaded(&panel, &PublishPanel::categoriesLoaded);
        QVERIFY(panel.LoadCategories(m_publisher));
        QTRY_COMPARE(loaded.size(), 1);
        // The second categoriesLoaded argument holds the names. The blog's listed names come first
        // and the post's unlisted ones follow in the post's order: "Main Page" and "Web Design",
        // then "Travel Notes" and "Food & Drink".
        const QStringList names = loaded.at(0).at(1).toStringList();
        QCOMPARE(names,
                 QStringList({QStringLiteral("Main Page"), QStringLiteral("Web Design"),
                              QStringLiteral("Travel Notes"), QStringLiteral("Food & Drink")}));
        // Once the list has arrived, the panel no longer asks for it for this publisher.
        QVERIFY(!panel.needsCategoryList(m_publisher));

        // The user ticks one more: the blog then holds all four.
        QSignalSpy sent(&panel, &PublishPanel::postSent);
        QVERIFY(panel.Send(opened.title, opened.content, names, m_publisher, true));
        QTRY_COMPARE(sent.size(), 1);
        QJsonArray expected;
        for (const QString& name : names)
            expected.append(name);
        // A JSON array comparison is order-sensitive, so the server must store the four names in
        // the order sent.
        QCOMPARE(postOnServer(id).value(QStringLiteral("categories")).toArray(), expected);
    }

    // The post's date goes back with the seconds the blog gave, shown in the field.
    void postDateKeepsSeconds()
    {
        QVERIFY2(freshBlog({}), qPrintable(m_server.errorText()));
        PublishPanel panel(m_blog.get());
        PostDraft opened;
        // The id is only loaded into the panel; nothing is sent to the server in this test.
        opened.postid = QStringLiteral("9");
        opened.date = QDateTime(QDate(2023, 7, 8), QTime(10, 11, 7), Qt::UTC);
        panel.LoadPost(opened);
        auto* field = child<QDateTimeEdit>(&panel, "cxde_PostDate");
        // The field's display ends in ":07", so the shown format includes seconds.
        QVERIFY2(field->text().endsWith(QLatin1String(":07")), qPrintable(field->text()));
        // draft() builds a PostDraft from the panel's fields. Compared in UTC, the date must equal
        // the loaded one to the second.
        QCOMPARE(panel.draft({}, {}, {}, true).date.toUTC(), opened.date);
    }

    // Cancel while the blog is storing the post: the panel says the blog may hold it, finds it
    // among the recent posts and, when the user agrees, later sends update it.
    void cancelledPublishFindsThePost_data()
    {
        // adopt is the answer queued for the question; postsAfterSendingAgain is how many posts
        // the server holds after the next send.
        QTest::addColumn<bool>("adopt");
        QTest::addColumn<int>("postsAfterSendingAgain");
        QTest::newRow("update the found post") << true << 1;
        QTest::newRow("make a new one") << false << 2;
    }
    void cancelledPublishFindsThePost()
    {
        QFETCH(bool, adopt);
        QFETCH(int, postsAfterSendingAgain);
        QTemporaryDir holdDir;
        // The server is started with --hold pointing at this path. The test waits for the path
        // plus ".waiting" to appear and creates the path itself to let the answer through.
        const QString hold = holdDir.filePath(QStringLiteral("release"));
        QVERIFY2(freshBlog({QStringLiteral("--hold=") + hold}), qPrintable(m_server.errorText()));
        PublishPanel panel(m_blog.get());
        panel.show();
        QSignalSpy busy(&panel, &PublishPanel::busyChanged);
        QSignalSpy sent(&panel, &PublishPanel::postSent);
        const QString title = QStringLiteral("Caf\u00e9 \u2014 held");
        QVERIFY(panel.Send(title, QStringLiteral("<p>x</p>"), {}, m_publisher, true));
        // The first busyChanged is emitted before Send returns, with true and the progress text.
        QCOMPARE(busy.first().at(0).toBool(), true);
        QCOMPARE(busy.first().at(1).toString(), QStringLiteral("Publishing..."));

        // The server has stored the post and holds its answer; the user cancels.
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(hold + QStringLiteral(".waiting")), 20000);
        auto* progress = child<JobProgressBar>(&panel, "frm_MRTJobProgress");
        QTRY_VERIFY(progress->isVisible());
        // Queued before the click because the question is only asked later, when the look after
        // the cancel finds the post; the auto-answer then uses Yes or No.
        Messages::QueueMessageAnswer(adopt ? QMessageBox::Yes : QMessageBox::No);
        child<QPushButton>(progress, "cxbtn_JobCancel")->click();
        auto* notice = child<QLabel>(&panel, "lbl_PublishNotice");
        QTRY_VERIFY(notice->isVisible());
        QVERIFY2(notice->text().contains(QLatin1String("may already hold the post")),
                 qPrintable(notice->text()));
        // No id came back from the cancelled publish, so the panel would still create a post.
        QVERIFY(!panel.isUpdate());
        panel.resize(560, 360);
        shot(&panel, "panel-cancelled-publish");

        // The blog answers again: the look finds the post and asks.
        QFile release(hold);
        QVERIFY(release.open(QIODevice::WriteOnly));
        release.close();
        QTRY_VERIFY_WITH_TIMEOUT(!messagesOf(MessageKind::Confirmation).isEmpty(), 20000);
        const QString question = messagesOf(MessageKind::Confirmation).first().text;
        // The question names both the title and the id the server gave, post 1.
        QVERIFY2(question.contains(title) && question.contains(QLatin1String("post 1")),
                 qPrintable(question));
        QTRY_VERIFY(!panel.isBusy());
        // Yes adopts the found post as the one to update; No leaves the panel without an id.
        QCOMPARE(panel.isUpdate(), adopt);
        QCOMPARE(panel.postID(), adopt ? QStringLiteral("1") : QString());
        QVERIFY(messagesOf(MessageKind::Error).isEmpty());
        // Neither the cancelled publish nor the look that followed counts as a sent post.
        QCOMPARE(sent.size(), 0);

        QVERIFY(panel.Send(title, QStringLiteral("<p>again</p>"), {}, m_publisher, true));
        QTRY_COMPARE(sent.size(), 1);
        // Adopting updates post 1 in place, giving one post; declining creates a second.
        QCOMPARE(posts().size(), postsAfterSendingAgain);
        QCOMPARE(postOnServer(QStringLiteral("1")).value(QStringLiteral("content")).toString(),
                 adopt ? QStringLiteral("<p>again</p>") : QStringLiteral("<p>x</p>"));
        // The last busyChanged must switch busy off.
        QTRY_COMPARE(busy.last().at(0).toBool(), false);
    }
    // A picture without alternative text is asked about once, in the panel, before the post
    // goes public; "No text" is an answer too.
    void pictureWithoutTextAsksOnce_data()
    {
        // The second row's expected alt shows that an empty answer sends alt with no text rather
        // than dropping the attribute.
        QTest::addColumn<QString>("typed"); // empty: "No text" ticked
        QTest::addColumn<QString>("sentAlt");
        // The typed ampersand becomes &amp; in the attribute while the curly quotes pass through
        // unchanged.
        QTest::newRow("described")
            << QStringLiteral("A teal box & a \u201cquote\u201d")
            << QStringLiteral("alt=\"A teal box &amp; a \u201cquote\u201d\"");
        QTest::newRow("no text on purpose") << QString() << QStringLiteral("alt=\"\"");
    }
    void pictureWithoutTextAsksOnce()
    {
        QFETCH(QString, typed);
        QFETCH(QString, sentAlt);
        QVERIFY2(freshBlog({}), qPrintable(m_server.errorText()));
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("teal box.png"));
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // A few bytes are written so the picture file exists and is not empty.
        f.write(QByteArray("\x89PNG\r\n\x1a\n", 8) + QByteArray(64, 'p'));
        f.close();
        // The second picture's empty text was chosen in the editor: it is not asked about.
        const QString html =
            QStringLiteral(
                "<p>x</p><img src=\"%1\"><img src=\"https://example.org/b.png\" alt=\"\">")
                .arg(QUrl::fromLocalFile(file).toString());
        PublishPanel panel(m_blog.get());
        panel.show();
        QSignalSpy sent(&panel, &PublishPanel::postSent);

        // The first Send stops before posting and returns false, and an information message names
        // the file.
        QVERIFY(!panel.Send(QStringLiteral("Pictures"), html, {}, m_publisher, true));
        QVERIFY(messagesOf(MessageKind::Information)
                    .last()
                    .text.contains(QLatin1String("teal box.png")));
        QVERIFY(child<QWidget>(&panel, "grp_PictureTexts")->isVisible());
        const QList<QLineEdit*> texts =
            panel.findChildren<QLineEdit*>(QStringLiteral("cxte_AltText"));
        QCOMPARE(texts.size(), 1);
        QCOMPARE(posts().size(), 0);
        panel.resize(560, 420);
        shot(&panel, "panel-picture-text");
        // An empty typed value stands for ticking "No text" instead of typing.
        if (typed.isEmpty())
            child<QCheckBox>(&panel, "cxcb_NoAltText")->setChecked(true);
        else
            texts.first()->setText(typed);

        QVERIFY(panel.Send(QStringLiteral("Pictures"), html, {}, m_publisher, true));
        QTRY_COMPARE(sent.size(), 1);
        const QString body = posts().at(0).toObject().value(QStringLiteral("content")).toString();
        // The sent img carries alt before src, and src now points at an http address, meaning the
        // local file was replaced after upload.
        QVERIFY2(body.contains(QStringLiteral("<img ") + sentAlt + QStringLiteral(" src=\"http")),
                 qPrintable(body));
        QVERIFY2(!body.contains(QLatin1String("file:")), qPrintable(body));
        // Only the local picture was uploaded; the web picture was left as it was.
        QCOMPARE(m_server.state().value(QStringLiteral("uploads")).toArray().size(), 1);

        // Answered once: the next send (an update now) asks nothing.
        QTRY_VERIFY(!panel.isBusy());
        Messages::ClearShownMessages();
        PostDraft opened;
        opened.postid = posts().at(0).toObject().value(QStringLiteral("postid")).toString();
        // Loading just the post id turns the next send into an update of that post.
        panel.LoadPost(opened);
        // Sending the same HTML again returns true at once, so the earlier answer is still held
        // after LoadPost.
        QVERIFY(panel.Send(QStringLiteral("Pictures"), html, {}, m_publisher, true));
        QTRY_COMPARE(sent.size(), 2);
        QCOMPARE(posts().size(), 1);
    }

    // A blog without uploads says so beside the pictures and takes an address or leaves the
    // picture out; nothing is sent that still points at this computer.
    void blogWithoutUploads_data()
    {
        // An empty address stands for ticking "Leave out".
        QTest::addColumn<QString>("address"); // empty: "Leave out"
        QTest::newRow("address on the web") << QStringLiteral("https://pics.example/teal.png");
        QTest::newRow("left out") << QString();
    }
    void blogWithoutUploads()
    {
        QFETCH(QString, address);
        QVERIFY2(freshBlog({}), qPrintable(m_server.errorText()));
        // A publisher on the plain Blogger interface: posts, but no uploads.
        PublisherRecord row = m_store->Publisher(m_publisher).value();
        row.SupportedAPI = 1;
        m_store->UpdatePublisher(row);
        // Re-selected so the client works with the changed SupportedAPI.
        m_blog->ResetPublisher();
        QVERIFY(m_blog->SelectPublisher(m_publisher));
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("teal.png"));
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(QByteArray("\x89PNG\r\n\x1a\n", 8));
        f.close();
        const QString html =
            QStringLiteral("<p>x</p><p><img src=\"%1\" alt=\"teal\"></p>").arg(file);
        PublishPanel panel(m_blog.get());
        panel.show();
        QSignalSpy sent(&panel, &PublishPanel::postSent);
        // Without uploads, the local picture blocks the send and the panel shows why.
        QVERIFY(!panel.Send(QString(), html, {}, m_publisher, true));
        QVERIFY(child<QLabel>(&panel, "lbl_NoUploads")->isVisible());
        if (address.isEmpty())
            child<QCheckBox>(&panel, "cxcb_LeaveOut")->setChecked(true);
        else
            child<QLineEdit>(&panel, "cxte_PictureAddress")->setText(address);
        QVERIFY(panel.Send(QString(), html, {}, m_publisher, true));
        QTRY_COMPARE(sent.size(), 1);
        const QString body = posts().at(0).toObject().value(QStringLiteral("content")).toString();
        // The Blogger interface carries the title inside the body.
        const QString expected =
            address.isEmpty()
                ? QStringLiteral("<p>x</p><p></p>")
                : QStringLiteral("<p>x</p><p><img src=\"%1\" alt=\"teal\"></p>").arg(address);
        // endsWith rather than equality, since the title comes ahead of this text in the body.
        QVERIFY2(body.endsWith(expected), qPrintable(body));
        QCOMPARE(m_server.state().value(QStringLiteral("uploads")).toArray().size(), 0);
    }
    // Opening Publish Properties offers the post's pictures as the featured image where the blog
    // takes one, and hides what the blog lacks instead of failing on send.
    void picturesOfferedBeforeSending_data()
    {
        // api is the SupportedAPI written into the publisher; featured and uploads are whether the
        // panel should offer each.
        QTest::addColumn<int>("api");
        QTest::addColumn<bool>("featured");
        QTest::addColumn<bool>("uploads");
        QTest::newRow("WordPress") << 13 << true << true;
        QTest::newRow("Blogger") << 1 << false << false;
    }
    void picturesOfferedBeforeSending()
    {
        QFETCH(int, api);
        QFETCH(bool, featured);
        QFETCH(bool, uploads);
        QVERIFY2(freshBlog({}), qPrintable(m_server.errorText()));
        PublisherRecord row = m_store->Publisher(m_publisher).value();
        row.SupportedAPI = api;
        m_store->UpdatePublisher(row);
        QTemporaryDir dir;
        QStringList files;
        // Each file is created empty and closed when f goes out of scope at the end of the loop
        // body.
        for (const char* name : {"first.png", "second.png"}) {
            files << dir.filePath(QLatin1String(name));
            QFile f(files.last());
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        const QString html = QStringLiteral("<p><img src=\"%1\" alt=\"a\"><img src=\"%2\"></p>")
                                 .arg(QUrl::fromLocalFile(files[0]).toString(), files[1]);
        PublishPanel panel(m_blog.get());
        panel.show();
        // Shows the pictures as Publish Properties does, without sending anything.
        panel.showPostPictures(html, m_publisher);
        auto* picker = child<QComboBox>(&panel, "cxcb_FeaturedImage");
        QCOMPARE(picker->isVisible(), featured);
        // Three entries: one ahead of the two pictures, present whether or not the picker is
        // visible.
        QCOMPARE(picker->count(), 3);
        // The entry's data is the picture's source exactly as written in the HTML, here the bare
        // path.
        QCOMPARE(picker->itemData(2).toString(), files[1]);
        // Only the second picture lacks its text; without uploads both need an address.
        QCOMPARE(panel.findChildren<QLineEdit*>(QStringLiteral("cxte_AltText")).size(), 1);
        // Without uploads, each local picture gets an address field; with uploads, none do.
        QCOMPARE(panel.findChildren<QLineEdit*>(QStringLiteral("cxte_PictureAddress")).size(),
                 uploads ? 0 : 2);
        // Showing the pictures raises no messages and posts nothing.
        QVERIFY(messagesOf(MessageKind::Information).isEmpty());
        QVERIFY(messagesOf(MessageKind::Error).isEmpty());
        QCOMPARE(posts().size(), 0);
    }
    // After a post went into a static site: the build and "Commit and Push" run as jobs with
    // their output, and the commit reaches the remote.
    void staticSiteBuildsAndPushes()
    {
        QTemporaryDir dir;
        // The build command prints a marker and creates built.txt, so both its output and its
        // working folder can be checked.
        const int id =
            staticSite(dir.path(), QStringLiteral("sh -c \"echo built-it; touch built.txt\""));
        PublishPanel panel(m_blog.get());
        panel.show();
        SiteStepsBox* steps = panel.siteSteps();
        // The site steps stay hidden until a post has gone into the site.
        QVERIFY(!steps->isVisible());
        QSignalSpy sent(&panel, &PublishPanel::postSent);
        const QString title = QStringLiteral("Caf\u00e9 \u2014 site post");
        QVERIFY(panel.Send(title, QStringLiteral("<p>Hello</p>"), {}, id, true));
        QTRY_COMPARE_WITH_TIMEOUT(sent.size(), 1, 20000);
        QVERIFY(steps->isVisible());
        auto* output = child<QPlainTextEdit>(steps, "cxMemo_SiteOutput");

        child<QPushButton>(steps, "cxbtn_SiteBuild")->click();
        // Clicking Build starts the job at once, before any event processing.
        QVERIFY(steps->isRunning());
        QTRY_VERIFY_WITH_TIMEOUT(!steps->isRunning(), 30000);
        QVERIFY2(output->toPlainText().contains(QLatin1String("built-it")),
                 qPrintable(output->toPlainText()));
        // built.txt in the site folder shows the command ran with the site as its working
        // directory.
        QVERIFY(QFile::exists(dir.filePath(QStringLiteral("site/built.txt"))));
        panel.resize(560, 520);
        shot(&panel, "panel-site-build");

        child<QPushButton>(steps, "cxbtn_SitePush")->click();
        QTRY_VERIFY_WITH_TIMEOUT(!steps->isRunning(), 30000);
        QVERIFY(messagesOf(MessageKind::Error).isEmpty());
        // Reads the newest commit subject across all branches of the bare remote, so the check
        // does not depend on the default branch name.
        QProcess log;
        log.setWorkingDirectory(dir.filePath(QStringLiteral("remote.git")));
        log.start(QStringLiteral("git"), {QStringLiteral("log"), QStringLiteral("-1"),
                                          QStringLiteral("--format=%s"), QStringLiteral("--all")});
        QVERIFY(log.waitForFinished(30000));
        QCOMPARE(QString::fromUtf8(log.readAllStandardOutput()).trimmed(),
                 QStringLiteral("Post: ") + title);
    }

    // Cancel ends a build that would run on, and says so; the panel is usable again.
    void staticSiteBuildCancels()
    {
        QTemporaryDir dir;
        const int id =
            staticSite(dir.path(), QStringLiteral("sh -c \"echo started; exec sleep 600\""));
        PublishPanel panel(m_blog.get());
        panel.show();
        QSignalSpy sent(&panel, &PublishPanel::postSent);
        QVERIFY(panel.Send(QStringLiteral("Long build"), QStringLiteral("<p>x</p>"), {}, id, true));
        QTRY_COMPARE_WITH_TIMEOUT(sent.size(), 1, 20000);
        SiteStepsBox* steps = panel.siteSteps();
        QSignalSpy busy(steps, &SiteStepsBox::busyChanged);
        child<QPushButton>(steps, "cxbtn_SiteBuild")->click();
        auto* output = child<QPlainTextEdit>(steps, "cxMemo_SiteOutput");
        // Waits for the marker so Cancel stops a build that is actually running.
        QTRY_VERIFY_WITH_TIMEOUT(output->toPlainText().contains(QLatin1String("started")), 30000);
        child<QPushButton>(steps, "cxbtn_SiteCancel")->click();
        QTRY_VERIFY_WITH_TIMEOUT(!steps->isRunning(), 30000);
        QVERIFY(
            child<QLabel>(steps, "lbl_SiteStep")->text().startsWith(QLatin1String("Cancelled")));
        // The last busy signal from the site steps must switch busy off, so the panel can be used
        // again.
        QCOMPARE(busy.last().at(0).toBool(), false);
        QVERIFY(messagesOf(MessageKind::Error).isEmpty());
    }
};

// Builds a QApplication, as the widget tests need, and runs every private slot in turn.
QTEST_MAIN(TestPublishPanel)
#include "tst_PublishPanel.moc"
