// The Blog Manager and the upload dialog on each kind of blog service: static sites in a
// temporary folder, and the hosted services' test servers of tests/support on 127.0.0.1. Built a
// second time with MARLET_WORDPRESS_PEER, the Blog Manager's table runs against a real WordPress
// over its REST interface instead (label peer).

#include "AppSettings.h"
#include "BlogClient.h"
#include "BlogManagerPage.h"
#include "ContentStore.h"
#include "Gui.h"
#include "Messages.h"
#include "PublisherServices.h"
#include "PublishingGui.h"
#include "PythonServer.h"
#include "UploadDialog.h"
#include "WordPressPeer.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QRegularExpression>
#include <QScreen>
#include <QSpinBox>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimeZone>
#include <QUrl>
#include <QtTest>

#include <memory>

using Messages::MessageKind;

namespace {

// Every post title is this text plus a number, and titles are compared exactly in the grid, the
// opened draft and the delete question, so any service that loses or mangles non-ASCII characters
// shows up as a mismatch.
const QString kText =
    QStringLiteral("Caf\u00e9 \u2014 \u201cquotes\u201d \u65e5\u672c\u8a9e \U0001F600");
// Stored as the Ghost publisher's secret by setUpBlog; nothing else here reads it.
const QString kGhostKey = QStringLiteral(
    "6500c0ffee0000000000beef:a1b2c3d4e5f60718293a4b5c6d7e8f90a1b2c3d4e5f60718293a4b5c6d7e8f90");

// Sends the blog client's notices into Messages so tests can read them back from ShownMessages;
// the busy hooks do nothing, so no busy state is left behind.
class QuietBlogUI : public BlogUserInterface
{
public:
    void showMessage(NoticeKind kind, const QString& text) override
    {
        // Only errors become error messages; every other kind becomes information, which is where
        // uploadPreparesPictures looks for the resize notice.
        if (kind == NoticeKind::Error)
            Messages::MessageError(nullptr, text);
        else
            Messages::MessageInfo(nullptr, text);
    }
    void beginBusy() override {}
    void endBusy() override {}
};

// Parent folders are made first. A failed open or a short write stops the whole run with qFatal,
// since every later step would rest on the file being there.
void writeFile(const QString& path, const QByteArray& data)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size())
        qFatal("cannot write %s", qPrintable(path));
}

// Writes a solid-colour PNG of the given size and returns its path so it can be used inline, e.g.
// picture(..., 300, 150) in uploadPreparesPictures gives the 300 × 150 source the resize is
// checked against.
QString picture(const QString& path, int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(QColor(0x20, 0x80, 0x80));
    QDir().mkpath(QFileInfo(path).absolutePath());
    if (!image.save(path, "PNG"))
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

// Keeps shown order, so value(0) or [0] is the earliest message of that kind; the result is empty
// when none was shown.
QList<Messages::ShownMessage> messagesOf(MessageKind kind)
{
    QList<Messages::ShownMessage> result;
    for (const auto& message : Messages::ShownMessages())
        if (message.kind == kind)
            result << message;
    return result;
}

// findChild searches the whole subtree by object name; a missing widget or action aborts the run
// and names it, rather than crashing on a null pointer.
template <typename T> T* child(QObject* parent, const char* name)
{
    T* found = parent->findChild<T*>(QLatin1String(name));
    if (!found)
        qFatal("no child %s", name);
    return found;
}

// One display string per model row, top to bottom, so list comparisons also check row order; an
// empty model gives an empty list.
QStringList columnOf(QTableView* grid, int column)
{
    QStringList shown;
    for (int row = 0; row < grid->model()->rowCount(); ++row)
        shown << grid->model()->index(row, column).data().toString();
    return shown;
}

// With MARLET_TEST_SHOTS set to a folder, the screen is saved there (under Xvfb with a window
// manager: the window with its frame); nothing is checked.
void shot(QWidget* window, const QString& name)
{
    const QString folder = qEnvironmentVariable("MARLET_TEST_SHOTS");
    if (folder.isEmpty())
        return;
    window->raise();
    window->activateWindow();
    // Lets the raise and activation take effect before the grab.
    QTest::qWait(500);
    // On xcb the whole root window is grabbed so the frame is included; elsewhere the widget grabs
    // only itself.
    QPixmap pixmap = QGuiApplication::platformName() == QLatin1String("xcb")
                         ? window->screen()->grabWindow(0)
                         : window->grab();
    pixmap.save(folder + QLatin1Char('/') + name + QStringLiteral(".png"));
}

} // namespace

// initTestCase builds one temporary store, BlogClient and QuietBlogUI shared by all tests. init
// empties the publisher table before each test, so a test's publishers are the only ones present.
class TestBlogManagerServices : public QObject
{
    Q_OBJECT

private:
    // Members are destroyed in reverse order, so m_blog goes before m_ui and m_store, whose raw
    // pointers it was given; keep this order.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<ContentStore> m_store;
    std::unique_ptr<QuietBlogUI> m_ui;
    std::unique_ptr<BlogClient> m_blog;
#ifdef MARLET_WORDPRESS_PEER
    // Started in initTestCase; supplies the address, user and application password of the
    // WordPress publisher.
    WordPressPeer m_wp;
#endif

    // The publisher row is inserted first because the service record is keyed by the id it
    // returns. Options, blog id and user default to empty.
    int addPublisher(ServiceKind kind, const QString& site, const QString& secret,
                     const QVariantMap& options = {}, const QString& blogID = QString(),
                     const QString& user = QString())
    {
        PublisherRecord row;
        // E.g. the kind's name followed by " blog".
        row.DisplayName = serviceKindName(kind) + QStringLiteral(" blog");
        row.UName = user;
        row.PWD = secret;
        row.BlogID = blogID;
        row.URL = site;
        const int id = m_store->InsertPublisher(row);
        ServiceSettings settings;
        settings.kind = kind;
        settings.site = site;
        settings.options = options;
        m_store->SetPublisherService(PublisherServices::recordOf(id, settings));
        return id;
    }

    // The kind's publisher, with its server (hosted kinds) or its site folder (static sites).
    int setUpBlog(const QString& kind, QTemporaryDir& folder, std::unique_ptr<PythonServer>& server)
    {
        // A Hugo site is a folder with hugo.toml and content/; the publisher's URL is that folder
        // and it has no secret.
        if (kind == QLatin1String("hugo")) {
            writeFile(folder.filePath(QStringLiteral("site/hugo.toml")), "title = \"Site\"\n");
            QDir().mkpath(folder.filePath(QStringLiteral("site/content")));
            return addPublisher(ServiceKind::StaticSite, folder.filePath(QStringLiteral("site")),
                                QString());
        }
        // A Jekyll site is the same with _config.yml and _posts/.
        if (kind == QLatin1String("jekyll")) {
            writeFile(folder.filePath(QStringLiteral("site/_config.yml")), "title: Site\n");
            QDir().mkpath(folder.filePath(QStringLiteral("site/_posts")));
            return addPublisher(ServiceKind::StaticSite, folder.filePath(QStringLiteral("site")),
                                QString());
        }
#ifdef MARLET_WORDPRESS_PEER
        if (kind == QLatin1String("wordpress"))
            return addPublisher(ServiceKind::WordPressRest, m_wp.home(), m_wp.appPassword(), {},
                                QString(), m_wp.user());
#endif
        if (kind == QLatin1String("ghost")) {
            // A server that fails to start aborts the run with its own error text.
            server = std::make_unique<PythonServer>(QStringLiteral("ghost_test_server.py"));
            if (!server->start())
                qFatal("%s", qPrintable(server->errorText()));
            return addPublisher(ServiceKind::Ghost, server->base() + QLatin1Char('/'), kGhostKey);
        }
        // Any kind not matched above becomes Blogger. The token given to the server is also the
        // publisher's secret, so the two must match, and apiBase points the service at the
        // server's blogger/v3 path.
        server = std::make_unique<PythonServer>(QStringLiteral("blogger_test_server.py"),
                                                QStringList{QStringLiteral("--token=tok-1")});
        if (!server->start())
            qFatal("%s", qPrintable(server->errorText()));
        return addPublisher(
            ServiceKind::Blogger, server->base() + QLatin1Char('/'), QStringLiteral("tok-1"),
            {{QStringLiteral("apiBase"), QString(server->base() + QStringLiteral("/blogger/v3/"))},
             {QStringLiteral("clientId"), QStringLiteral("12345-test.apps.example")}},
            QStringLiteral("4242424242"));
    }

private Q_SLOTS:
    void initTestCase()
    {
#ifdef MARLET_WORDPRESS_PEER
        // The peer is started before anything else so a missing WordPress fails the whole run at
        // once.
        QVERIFY2(m_wp.start(), qPrintable(m_wp.errorText()));
#endif
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        m_store = std::make_unique<ContentStore>(AppFolders::AppPathsForFolder(m_dir->path()));
        m_store->OpenDatabase();
        m_ui = std::make_unique<QuietBlogUI>();
        m_blog = std::make_unique<BlogClient>(m_store.get(), m_ui.get());
        Messages::SetAutoAnswer(true);
    }

    // Deleting every publisher and then resetting the client keeps BlogClient from holding a
    // selection that points at a deleted row.
    void init()
    {
        Messages::ClearShownMessages();
        for (const PublisherRecord& row : m_store->Publishers())
            m_store->DeletePublisher(row.UniqueID);
        m_blog->ResetPublisher();
    }

    // Ends any busy state a failed test left and waits until no modal dialog is open, so it cannot
    // swallow the next test's questions.
    void cleanup()
    {
        Gui::ForceEndBusy();
        QTRY_VERIFY(!QApplication::activeModalWidget());
    }

    // The peer build has only the WordPress row; the other build covers the two static site kinds
    // and the two test servers.
    void listOpenDelete_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("question"); // what the delete question says beside the title
#ifdef MARLET_WORDPRESS_PEER
        QTest::newRow("wordpress rest")
            << QStringLiteral("wordpress") << QStringLiteral("to the blog's trash?");
#else
        QTest::newRow("hugo site") << QStringLiteral("hugo") << QStringLiteral("from the site?");
        QTest::newRow("jekyll site")
            << QStringLiteral("jekyll") << QStringLiteral("from the site?");
        QTest::newRow("ghost") << QStringLiteral("ghost") << QStringLiteral("on the blog server?");
        QTest::newRow("blogger") << QStringLiteral("blogger")
                                 << QStringLiteral("on the blog server?");
#endif
    }

    // Three posts (the middle one a draft, the oldest with a picture where the blog takes one)
    // are listed two to a page, newest first; the draft opens with its status and categories;
    // the newest is deleted after a question that names it.
    void listOpenDelete()
    {
        QFETCH(QString, kind);
        QFETCH(QString, question);
        QTemporaryDir folder;
        std::unique_ptr<PythonServer> server;
        const int id = setUpBlog(kind, folder, server);
        // Opened directly from the store to seed posts and to check the blog afterwards, apart
        // from the page's BlogClient.
        BlogServicePtr blog = PublisherServices::open(*m_store, id);
        const bool isSite = blog->kind() == ServiceKind::StaticSite;
        const QString photo = picture(folder.filePath(QStringLiteral("in/teal box.png")), 40, 20);
        if (kind == QLatin1String("wordpress")) // the new WordPress's sample post goes
            for (const BlogPost& sample : blog->posts(1, 100).posts)
                blog->remove(sample.id);
        QStringList ids;
        for (int i = 0; i < 3; ++i) {
            BlogPost post;
            post.title = QStringLiteral("%1 %2").arg(kText).arg(i);
            post.html = QStringLiteral("<p>Body %1</p>").arg(i);
            // Only the oldest post (i == 0) gets the picture, as a file URL, and only where the
            // blog takes uploads.
            if (i == 0 && blog->can(BlogCapability::MediaUpload))
                post.html += QStringLiteral("<p><img src=\"%1\" alt=\"box\"></p>")
                                 .arg(QUrl::fromLocalFile(photo).toString());
            // i == 1 is the draft, so on the first page of two it sits second, below the newest.
            post.status = i == 1 ? PostStatus::Draft : PostStatus::Published;
            if (blog->can(BlogCapability::Categories))
                post.categories = {QStringLiteral("Road & Rail"), QStringLiteral("News")};
            post.tags = {QStringLiteral("t%1").arg(i)};
            if (isSite || kind == QLatin1String("wordpress")) // each its own date: the order
                post.date = QDateTime(QDate(2026, 1, 1 + i), QTime(10, 0), QTimeZone::utc());
            // ids[i] belongs to post i, so ids[2] is the newest and ids[0] the oldest.
            ids << blog->publish(post).id;
            QVERIFY(!ids.last().isEmpty());
        }

        BlogManagerPage page(*m_blog);
        page.resize(800, 420);
        page.show();
        // Two rows a page: with three posts the first page shows ids[2] and ids[1], the older page
        // only ids[0].
        child<QSpinBox>(&page, "dxBarSpinEdit_BLogItemCount")->setValue(2);
        page.Activate();
        // AllowClose turning true is taken as the load having finished; the long timeout leaves
        // room for a real WordPress.
        QTRY_VERIFY_WITH_TIMEOUT(page.AllowClose(), 30000);
        QVERIFY2(messagesOf(MessageKind::Error).isEmpty(),
                 qPrintable(messagesOf(MessageKind::Error).value(0).text));
        auto* grid = child<QTableView>(&page, "cxGrid1");
        // Newest first: " 2" then " 1".
        QCOMPARE(columnOf(grid, BlogManagerPage::ColTitle),
                 (QStringList{kText + QStringLiteral(" 2"), kText + QStringLiteral(" 1")}));
        QCOMPARE(columnOf(grid, BlogManagerPage::ColStatus),
                 (QStringList{QStringLiteral("published"), QStringLiteral("draft")}));
        // Ids stay whole, however long (a site's ids are paths).
        QCOMPARE(columnOf(grid, BlogManagerPage::ColPostID), (QStringList{ids[2], ids[1]}));
        if (kind == QLatin1String("hugo") || kind == QLatin1String("wordpress"))
            shot(&page, QStringLiteral("blog-manager-") + kind);
        // What the blog cannot do is greyed before it is asked for.
        QCOMPARE(child<QAction>(&page, "act_BlogUploadFile")->isEnabled(),
                 blog->can(BlogCapability::MediaUpload));
        QVERIFY(child<QAction>(&page, "act_BlogDelete")->isEnabled());

        QVERIFY(child<QAction>(&page, "act_BlogOlderPosts")->isEnabled());
        // Paging is asynchronous, hence the wait before reading the grid.
        page.BlogOlderPosts();
        QTRY_VERIFY(page.AllowClose());
        QCOMPARE(columnOf(grid, BlogManagerPage::ColPostID), QStringList{ids[0]});
        // One row and nothing older, so the action greys.
        QVERIFY(!child<QAction>(&page, "act_BlogOlderPosts")->isEnabled());

        // The oldest opens with its picture where the editor can show it.
        PostDraft opened;
        // Captures opened by reference; the page emits the loaded draft here, and QTRY waits for
        // it.
        connect(&page, &BlogManagerPage::postOpened, this,
                [&](const PostDraft& post, int) { opened = post; });
        page.BlogOpen();
        QTRY_COMPARE(opened.postid, ids[0]);
        QCOMPARE(opened.title, kText + QStringLiteral(" 0"));
        // For static sites the picture's src is turned back into a local file inside the site
        // folder, so the editor can show it.
        if (isSite) {
            const QRegularExpression source(QStringLiteral("src=\"([^\"]+)\""));
            const QString shown = source.match(opened.content).captured(1);
            QVERIFY2(QUrl(shown).isLocalFile() && QFileInfo::exists(QUrl(shown).toLocalFile()),
                     qPrintable(opened.content));
            QVERIFY(QUrl(shown).toLocalFile().startsWith(folder.filePath(QStringLiteral("site"))));
        }

        // The draft keeps its status and every category.
        page.BlogNewerPosts();
        QTRY_VERIFY(page.AllowClose());
        page.focusPost(ids[1]);
        page.BlogOpen();
        QTRY_COMPARE(opened.postid, ids[1]);
        QCOMPARE(opened.status, QStringLiteral("draft"));
        QVERIFY(!opened.publish);
        QCOMPARE(opened.tags, QStringLiteral("t1"));
        if (blog->can(BlogCapability::Categories)) { // in the blog's own order
            QStringList categories = opened.categories;
            categories.sort();
            QCOMPARE(categories,
                     (QStringList{QStringLiteral("News"), QStringLiteral("Road & Rail")}));
        }
        QTRY_VERIFY(page.AllowClose());

        // No keeps the post; Yes deletes it and the list follows.
        page.focusPost(ids[2]);
        // The queued No answers the delete question, so the blog must still return the post with
        // its title.
        Messages::QueueMessageAnswer(QMessageBox::No);
        page.BlogDelete();
        QCOMPARE(blog->post(ids[2]).title, kText + QStringLiteral(" 2"));
        Messages::QueueMessageAnswer(QMessageBox::Yes);
        page.BlogDelete();
        // (A draft's date is the blog's own idea: compare the rows, not their order.)
        QStringList left{ids[0], ids[1]};
        left.sort();
        const auto shownIds = [grid] {
            QStringList rows = columnOf(grid, BlogManagerPage::ColPostID);
            rows.sort();
            return rows;
        };
        QTRY_COMPARE(shownIds(), left);
        QTRY_VERIFY(page.AllowClose());
        // Exactly two questions: one for each BlogDelete call. The first must quote the title and
        // carry the row's wording.
        const auto questions = messagesOf(MessageKind::Confirmation);
        QCOMPARE(questions.size(), 2);
        QVERIFY2(questions[0].text.contains(QStringLiteral("\"%1 2\"").arg(kText)),
                 qPrintable(questions[0].text));
        QVERIFY2(questions[0].text.contains(question), qPrintable(questions[0].text));
        for (const BlogPost& remaining : blog->posts(1, 10).posts)
            QVERIFY(remaining.id != ids[2]);
        // A service that moves to the trash may still return the post, so the missing-post error
        // is expected only from the others.
        if (!blog->removeMovesToTrash())
            QVERIFY_THROWS_EXCEPTION(BlogError, blog->post(ids[2]));
        if (kind == QLatin1String("hugo")) // the page bundle goes with it
            QVERIFY(!QFileInfo::exists(
                QFileInfo(folder.filePath(QStringLiteral("site/")) + ids[2]).absolutePath()));
        QVERIFY(messagesOf(MessageKind::Error).isEmpty());
    }

#ifndef MARLET_WORDPRESS_PEER
    // A picture goes through the user's picture settings on its way to the blog.
    void uploadPreparesPictures()
    {
        QTemporaryDir folder;
        std::unique_ptr<PythonServer> server;
        // Another publisher before it in the list: the dialog takes the one in use.
        addPublisher(ServiceKind::Blogger, QStringLiteral("http://127.0.0.1:9/"),
                     QStringLiteral("tok"));
        // The Hugo publisher is the one in use although the Blogger row comes first.
        m_blog->SelectPublisher(setUpBlog(QStringLiteral("hugo"), folder, server));
        AppSettings settings(m_store->paths().AppIniFile);
        AppSettings::Pictures pictures;
        // 100 on the long side keeps the ratio: 300 × 150 becomes 100 × 50.
        pictures.MaxLongSide = 100;
        settings.setPictures(pictures);
        settings.save();

        UploadDialog dialog(*m_blog);
        dialog.show();
        // Hugo takes uploads, so the no-uploads panel stays hidden.
        QVERIFY(child<QWidget>(&dialog, "pnl_NoUploads")->isHidden());
        dialog.setLocalFile(
            picture(folder.filePath(QStringLiteral("in/wide photo.png")), 300, 150));
        dialog.UploadFile();
        QTRY_VERIFY(!dialog.isUploading());
        QVERIFY2(messagesOf(MessageKind::Error).isEmpty(),
                 qPrintable(messagesOf(MessageKind::Error).value(0).text));
        const QUrl url(dialog.uploadedURL());
        // The file name may come back with its space percent-encoded or not.
        QVERIFY2(url.path().endsWith(QStringLiteral("wide photo.png")) ||
                     url.path().endsWith(QStringLiteral("wide%20photo.png")),
                 qPrintable(dialog.uploadedURL()));
        QStringList stored;
        // Only the site folder is searched; the source picture lies in in/, outside it, so the one
        // PNG found is the uploaded copy.
        QDirIterator it(folder.filePath(QStringLiteral("site")), {QStringLiteral("*.png")},
                        QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext())
            stored << it.next();
        QCOMPARE(stored.size(), 1);
        QCOMPARE(QImage(stored.first()).size(), QSize(100, 50));
        QVERIFY(messagesOf(MessageKind::Information)
                    .value(0)
                    .text.contains(QStringLiteral("300 \u00d7 150 to 100 \u00d7 50")));
    }

    // A blog without uploads says so when the dialog opens, and offers the other ways.
    void uploadWithoutMediaOffersChoices()
    {
        QTemporaryDir folder;
        std::unique_ptr<PythonServer> server;
        setUpBlog(QStringLiteral("blogger"), folder, server);
        const QString file = picture(folder.filePath(QStringLiteral("in/p.png")), 10, 10);
        // Runs twice: once giving an address, once leaving the picture out.
        for (const bool useAddress : {true, false}) {
            Messages::ClearShownMessages();
            QString returned = QStringLiteral("none");
            // The callback receives the address the dialog settles on; returned keeps "none" until
            // it is called.
            UploadDialog* dialog = PublishingGui::UploadFileDialog(
                nullptr, *m_blog, file, [&](const QString& url) { returned = url; });
            QVERIFY(dialog);
            QTRY_VERIFY(dialog->isVisible());
            QVERIFY(child<QWidget>(dialog, "pnl_NoUploads")->isVisible());
            QVERIFY(!child<QAction>(dialog, "act_UploadFile")->isEnabled());
            QVERIFY(Messages::ShownMessages().isEmpty());
            if (useAddress) {
                // A local file address is refused with one error and the callback is not called; a
                // web address is then passed through unchanged.
                dialog->useAddress(QStringLiteral("file:///home/me/p.png"));
                QCOMPARE(messagesOf(MessageKind::Error).size(), 1);
                QCOMPARE(returned, QStringLiteral("none"));
                dialog->useAddress(QStringLiteral("https://pictures.example.org/p.png"));
                QTRY_COMPARE(returned, QStringLiteral("https://pictures.example.org/p.png"));
            } else {
                // Leaving the picture out calls back with an empty address.
                dialog->leaveOut();
                QTRY_VERIFY(returned.isEmpty());
            }
            // Nothing reached the blog.
            QCOMPARE(server->state().value(QStringLiteral("posts")).toArray().size(), 0);
        }
    }
#endif
};

// Creates the application and runs the private slots, with init and cleanup around each test
// function and once per data row.
QTEST_MAIN(TestBlogManagerServices)
#include "tst_BlogManagerServices.moc"
