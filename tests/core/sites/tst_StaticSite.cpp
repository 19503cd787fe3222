/*
 * Tests the static-site service against sites built in temporary folders. It covers layout
 * detection, publishing posts as markdown files with front matter, reading, listing and removing
 * them, rejecting ids, and the job that runs external build commands. Each test writes a config
 * and content files with writeFile, builds a SiteLayout from the folder, hands it to a
 * StaticSiteService, then checks both the returned BlogPost and the bytes on disk. Post ids are
 * paths relative to the site root, and layout().path turns them into absolute file paths.
 */
#include "tst_Sites.h"

#include "BlogError.h"
#include "SiteCommandJob.h"
#include "StaticSiteService.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>
#include <QUrl>

#include <csignal>

namespace {

// Creates any missing parent folders first, so rows can name nested paths such as
// content/post/a.md. A QVERIFY failure here returns from this helper only: the failure is
// recorded, but the calling test goes on.
void writeFile(const QString& path, const QByteArray& data)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(data);
}

// Returns an empty string when the file cannot be opened, so a missing file shows up as a failed
// comparison.
QString readFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(file.readAll());
}

// A tiny PNG, written byte by byte (the core links no image library).
QByteArray pngBytes()
{
    // Decoded from base64 on each call; the tests only need real image bytes that publishing can
    // copy into a bundle under a new name.
    return QByteArray::fromBase64("iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8BQ"
                                  "DwAEhQGAhKmMIQAAAABJRU5ErkJggg==");
}

} // namespace

// Each file entry is either "path" or "path=start". The text after '=' begins the file, so "---"
// or "+++" opens front matter that detection can read. The other columns give the expected
// generator name, the posts folder relative to the site and the front-matter format.
void StaticSiteTest::detectsLayout_data()
{
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QString>("generator");
    QTest::addColumn<QString>("posts");
    QTest::addColumn<QString>("format");
    // No post exists yet, so the archetype's "+++" decides on TOML. The posts folder is expected
    // to be content/posts even though only content/.keep is on disk.
    QTest::newRow("hugo toml, new site")
        << QStringList{QStringLiteral("hugo.toml"), QStringLiteral("content/.keep"),
                       QStringLiteral("archetypes/default.md=+++")}
        << "hugo"
        << "content/posts"
        << "toml";
    // The config file is TOML, but the existing post starts with "---", so this row expects YAML
    // and the post's own folder, content/post.
    QTest::newRow("hugo yaml posts decide")
        << QStringList{QStringLiteral("config.toml"), QStringLiteral("content/post/a.md=---")}
        << "hugo"
        << "content/post"
        << "yaml";
    // content/blog is the only folder under content here, and it is expected as the posts folder.
    QTest::newRow("hugo yaml config")
        << QStringList{QStringLiteral("config.yaml"), QStringLiteral("content/blog/.keep")}
        << "hugo"
        << "content/blog"
        << "yaml";
    QTest::newRow("jekyll") << QStringList{QStringLiteral("_config.yml"),
                                           QStringLiteral("_posts/.keep")}
                            << "jekyll"
                            << "_posts"
                            << "yaml";
    // Without a recognised config file, the generator is "other", there is no posts folder, and
    // the format falls back to YAML.
    QTest::newRow("unknown") << QStringList{QStringLiteral("README")} << "other"
                             << ""
                             << "yaml";
}

void StaticSiteTest::detectsLayout()
{
    QFETCH(QStringList, files);
    QFETCH(QString, generator);
    QFETCH(QString, posts);
    QFETCH(QString, format);
    QTemporaryDir dir;
    for (const QString& f : files) {
        const QStringList parts = f.split(u'=');
        // parts.value(1) is empty when there is no '=', so every file ends in "\ntitle: x\n".
        // Example: "content/post/a.md=---" becomes "---\ntitle: x\n", which opens YAML front
        // matter.
        writeFile(dir.filePath(parts[0]), parts.value(1).toUtf8() + "\ntitle: x\n");
    }
    const SiteLayout layout = SiteLayout::detect(dir.path());
    QCOMPARE(siteGeneratorName(layout.generator), generator);
    QCOMPARE(layout.postsFolder, posts);
    // Any format other than Toml is reported as "yaml", so each row's format column can only be
    // one of those two words.
    QCOMPARE(layout.frontMatter == FrontMatterFormat::Toml ? QStringLiteral("toml")
                                                           : QStringLiteral("yaml"),
             format);
    if (generator == u"other") {
        // Chosen by hand, it works; without a choice it says what is missing.
        QVERIFY_THROWS_EXCEPTION(BlogError, SiteLayout::fromOptions(dir.path(), {}));
        // The option keys are "posts-folder" and "front-matter". The folder need not exist: this
        // site only holds README, and src/posts is never created.
        const SiteLayout chosen = SiteLayout::fromOptions(
            dir.path(), {{QStringLiteral("posts-folder"), QStringLiteral("src/posts")},
                         {QStringLiteral("front-matter"), QStringLiteral("toml")}});
        QCOMPARE(chosen.postsFolder, QStringLiteral("src/posts"));
        QCOMPARE(chosen.frontMatter, FrontMatterFormat::Toml);
    }
}

// The site sits in a "site" subfolder, and the picture is written beside that folder, outside the
// site. Publishing must therefore copy the picture in rather than point to where it is. verify()
// returns the title read from hugo.toml.
void StaticSiteTest::hugoBundleWithPictures()
{
    QTemporaryDir dir;
    writeFile(dir.filePath(QStringLiteral("site/hugo.toml")), "title = \"My site\"\n");
    QDir().mkpath(dir.filePath(QStringLiteral("site/content")));
    const QString picture = dir.filePath(QStringLiteral("Photo 1.png"));
    writeFile(picture, pngBytes());
    StaticSiteService service(SiteLayout::detect(dir.filePath(QStringLiteral("site"))));
    QCOMPARE(service.verify(), QStringLiteral("My site"));

    BlogPost post;
    // The title mixes an accented letter, an em dash and curly quotes. The expected slug
    // "cafe-quotes" shows the accent folded to a plain letter and the punctuation dropped, while
    // the TOML title keeps every character.
    post.title = QStringLiteral("Café — “quotes”");
    // The image is referenced by a file URL outside the site. Publishing copies the file into the
    // post's bundle and rewrites the reference to the bundle-relative name.
    post.html = QStringLiteral("<p>Hi <img src=\"%1\" alt=\"pic\"></p>")
                    .arg(QUrl::fromLocalFile(picture).toString());
    post.tags = {QStringLiteral("a b")};
    post.excerpt = QStringLiteral("Short");
    post.featuredImage = picture;
    // The fixed +02:00 offset checks that the date is written in its own offset, as
    // 2026-03-04T05:06:07+02:00, rather than converted.
    post.date = QDateTime(QDate(2026, 3, 4), QTime(5, 6, 7), QTimeZone(3600 * 2));
    const BlogPost saved = service.publish(post);
    // A post with a picture becomes a bundle: a folder named by the slug, with the text in
    // index.md next to the copied files.
    QCOMPARE(saved.id, QStringLiteral("content/posts/cafe-quotes/index.md"));
    const QString text = readFile(service.layout().path(saved.id));
    // The expected front matter keeps this order: title, date, draft, tags, then summary (taken
    // from excerpt) and images (taken from featuredImage).
    QVERIFY2(text.startsWith(QStringLiteral(
                 "+++\ntitle = \"Café — “quotes”\"\ndate = 2026-03-04T05:06:07+02:00\n"
                 "draft = false\ntags = [\"a b\"]\nsummary = \"Short\"\nimages = "
                 "[\"photo-1.png\"]\n+++\n")),
             qPrintable(text));
    // "Photo 1.png" becomes "photo-1.png", lower-cased with the space turned into a hyphen. The
    // same name appears in the markdown image and in the images list.
    QVERIFY2(text.contains(QStringLiteral("![pic](photo-1.png)")), qPrintable(text));
    QVERIFY(QFile::exists(
        service.layout().path(QStringLiteral("content/posts/cafe-quotes/photo-1.png"))));
    // serviceData "files" lists the files this publish wrote: the post text first, then the copied
    // picture, all as site-relative ids.
    QCOMPARE(saved.serviceData.value(QStringLiteral("files")).toStringList(),
             (QStringList{saved.id, QStringLiteral("content/posts/cafe-quotes/photo-1.png")}));
    QVERIFY(!saved.serviceData.contains(QStringLiteral("warning")));
    // Raw HTML in a site that drops it: said, not silently lost.
    BlogPost figure;
    figure.title = QStringLiteral("Figure");
    figure.html = QStringLiteral("<figure><img src=\"a.png\"><figcaption>C</figcaption></figure>");
    // The detected site has rawHtmlHidden set, so a figure element, which markdown cannot express,
    // makes publish return a warning that mentions the unsafe = true setting.
    QVERIFY(service.layout().rawHtmlHidden);
    QVERIFY(service.publish(figure)
                .serviceData.value(QStringLiteral("warning"))
                .toString()
                .contains(QStringLiteral("unsafe = true")));

    // The same title again gets its own bundle; opening shows the picture from the site.
    const BlogPost second = service.publish(post);
    // post was never given an id, so publishing it again creates a new post. The slug is already
    // taken, so "-2" is appended instead of the first bundle being overwritten.
    QCOMPARE(second.id, QStringLiteral("content/posts/cafe-quotes-2/index.md"));
    // Reading the post back turns the bundle-relative image into a file URL of the copy inside the
    // site, and restores title, date, tags and excerpt.
    const BlogPost opened = service.post(saved.id);
    QCOMPARE(opened.title, post.title);
    QCOMPARE(opened.date, post.date);
    QCOMPARE(opened.tags, post.tags);
    QCOMPARE(opened.excerpt, post.excerpt);
    QVERIFY2(opened.html.contains(QUrl::fromLocalFile(service.layout().path(QStringLiteral(
                                                          "content/posts/cafe-quotes/photo-1.png")))
                                      .toString()),
             qPrintable(opened.html));

    // Saving what was opened keeps the picture where it is.
    BlogPost edited = opened;
    // The opened HTML already points inside the bundle, so saving copies nothing. "files" holds
    // only index.md, and the markdown still names photo-1.png.
    edited.html += QStringLiteral("<p>More</p>");
    const BlogPost updated = service.publish(edited);
    QCOMPARE(updated.id, saved.id);
    QCOMPARE(updated.serviceData.value(QStringLiteral("files")).toStringList(),
             QStringList{saved.id});
    QVERIFY(
        readFile(service.layout().path(saved.id)).contains(QStringLiteral("![pic](photo-1.png)")));

    // For an id ending in a bundle's index.md, filesOf reports the whole bundle folder. remove
    // then deletes that folder, picture included, while the "-2" bundle stays.
    QCOMPARE(service.filesOf(saved.id), QStringList{QStringLiteral("content/posts/cafe-quotes")});
    service.remove(saved.id);
    QVERIFY(!QFileInfo::exists(service.layout().path(QStringLiteral("content/posts/cafe-quotes"))));
    QVERIFY(QFileInfo::exists(service.layout().path(second.id)));
    QVERIFY_THROWS_EXCEPTION(BlogError, service.post(saved.id));
}

// In the jekyll layout, a draft lives in _drafts under a name without a date. Publishing it moves
// the file into _posts under a date-prefixed name, deletes the draft file and reports the old id
// as previousId.
void StaticSiteTest::jekyllDraftMovesWhenPublished()
{
    QTemporaryDir dir;
    writeFile(dir.filePath(QStringLiteral("_config.yml")), "title: Jekyll site\n");
    StaticSiteService service(SiteLayout::detect(dir.path()));
    BlogPost post;
    // The braces are template syntax. The slug drops them ("hello-world"), and the file is
    // expected to carry render_with_liquid: false in its front matter.
    post.title = QStringLiteral("Hello {{ world }}");
    post.html = QStringLiteral("<p>Text {{ x }}</p>");
    post.status = PostStatus::Draft;
    post.categories = {QStringLiteral("news")};
    // A -05:00 offset shows the jekyll date form: date and time separated by a space, and the
    // offset written without a colon, as in "-0500".
    post.date = QDateTime(QDate(2025, 1, 2), QTime(3, 4, 5), QTimeZone(-5 * 3600));
    const BlogPost draft = service.publish(post);
    QCOMPARE(draft.id, QStringLiteral("_drafts/hello-world.md"));
    QCOMPARE(service.post(draft.id).status, PostStatus::Draft);
    const QString text = readFile(dir.filePath(draft.id));
    QVERIFY2(text.contains(QStringLiteral("date: 2025-01-02 03:04:05 -0500\n")), qPrintable(text));
    QVERIFY(text.contains(QStringLiteral("render_with_liquid: false\n")));
    // Draft state comes from the _drafts folder, so no draft: key is written, yet reading the file
    // back still gives PostStatus::Draft.
    QVERIFY(!text.contains(QStringLiteral("draft:")));

    BlogPost publish = service.post(draft.id);
    publish.status = PostStatus::Published;
    const BlogPost published = service.publish(publish);
    // The published name is the date from post.date, then the slug: 2025-01-02-hello-world.md.
    QCOMPARE(published.id, QStringLiteral("_posts/2025-01-02-hello-world.md"));
    QCOMPARE(published.serviceData.value(QStringLiteral("previousId")).toString(), draft.id);
    QVERIFY(!QFile::exists(dir.filePath(draft.id)));
    const BlogPost read = service.post(published.id);
    QCOMPARE(read.status, PostStatus::Published);
    QCOMPARE(read.categories, post.categories);
    QCOMPARE(read.date, post.date);
}

// The existing file has keys the service does not model: layout, a nested author map and a comment
// line. After the title and body change, those lines keep their text and places. Only the title
// line is rewritten, now with the value quoted.
void StaticSiteTest::updateKeepsForeignFrontMatter()
{
    QTemporaryDir dir;
    writeFile(dir.filePath(QStringLiteral("_config.yml")), "title: x\n");
    writeFile(
        dir.filePath(QStringLiteral("_posts/2024-05-06-old.md")),
        "---\nlayout: post\ntitle: Old\nauthor:\n  name: Someone\n# a comment\n---\nOld *body*\n");
    StaticSiteService service(SiteLayout::detect(dir.path()));
    BlogPost post = service.post(QStringLiteral("_posts/2024-05-06-old.md"));
    // Reading converts the markdown body to HTML. The front matter has no date, so slug and date
    // come from the file name 2024-05-06-old.md.
    QCOMPARE(post.html.trimmed(), QStringLiteral("<p>Old <em>body</em></p>"));
    QCOMPARE(post.slug, QStringLiteral("old"));
    QCOMPARE(post.date.date(), QDate(2024, 5, 6));
    post.title = QStringLiteral("New");
    post.html = QStringLiteral("<p>New body</p>");
    const BlogPost saved = service.publish(post);
    // Updating an opened post keeps its id, so the same file is rewritten in place.
    QCOMPARE(saved.id, post.id);
    const QString text = readFile(dir.filePath(saved.id));
    QVERIFY2(text.startsWith(QStringLiteral("---\nlayout: post\ntitle: \"New\"\nauthor:\n  name: "
                                            "Someone\n# a comment\n")),
             qPrintable(text));
    // The body is written back as markdown, after a blank line that follows the closing "---".
    QVERIFY(text.endsWith(QStringLiteral("---\n\nNew body\n")));
}

void StaticSiteTest::listsFromFrontMatterNewestFirst()
{
    QTemporaryDir dir;
    writeFile(dir.filePath(QStringLiteral("hugo.yaml")), "title: x\n");
    // Five bundles dated January 1 to 5 at 10:00 UTC, each with one category c1..c5; only p2 is a
    // draft.
    for (int i = 1; i <= 5; ++i)
        writeFile(dir.filePath(QStringLiteral("content/posts/p%1/index.md").arg(i)),
                  QStringLiteral("---\ntitle: Post %1\ndate: 2026-01-0%1T10:00:00Z\ndraft: %2\n"
                                 "categories: [c%1]\n---\nbody\n")
                      .arg(i)
                      .arg(i == 2 ? QStringLiteral("true") : QStringLiteral("false"))
                      .toUtf8());
    // _index.md is a section page, not a post, so it is left out of the total of 5.
    writeFile(dir.filePath(QStringLiteral("content/posts/_index.md")),
              "---\ntitle: Section\n---\n");
    StaticSiteService service(SiteLayout::detect(dir.path()));
    // Pages are numbered from 1 and sorted newest first. With page size 2, page 1 holds Post 5 and
    // Post 4, and page 3 holds only Post 1 with more false. Listing fills the post from its front
    // matter only, so html stays empty.
    const BlogPostPage first = service.posts(1, 2);
    QCOMPARE(first.total, 5);
    QVERIFY(first.more);
    QCOMPARE(first.posts.size(), 2);
    QCOMPARE(first.posts[0].title, QStringLiteral("Post 5"));
    QCOMPARE(first.posts[1].title, QStringLiteral("Post 4"));
    QVERIFY(first.posts[0].html.isEmpty());
    const BlogPostPage last = service.posts(3, 2);
    QVERIFY(!last.more);
    QCOMPARE(last.posts.size(), 1);
    QCOMPARE(last.posts[0].title, QStringLiteral("Post 1"));
    // Page 2 holds Post 3 and then Post 2, the draft.
    QCOMPARE(service.posts(2, 2).posts[1].status, PostStatus::Draft);
    // The draft's category counts too: five categories from five posts.
    QCOMPARE(service.categories().size(), 5);
}

// Both remove and publish must refuse each id with BlogError before touching any file. The ids
// cover empty, climbing out with "..", a file at the site root outside the posts folder, an
// absolute path and a name without .md. secret.md must still read "keep" afterwards.
void StaticSiteTest::rejectsPathsOutsideTheSite()
{
    QTemporaryDir dir;
    writeFile(dir.filePath(QStringLiteral("_config.yml")), "title: x\n");
    writeFile(dir.filePath(QStringLiteral("secret.md")), "keep");
    StaticSiteService service(SiteLayout::detect(dir.path()));
    QVERIFY_THROWS_EXCEPTION(BlogError, service.remove(QString()));
    for (const char* id :
         {"../secret.md", "secret.md", "_posts/../secret.md", "/etc/passwd", "_posts/x.txt"}) {
        QVERIFY_THROWS_EXCEPTION(BlogError, service.remove(QLatin1String(id)));
        BlogPost post;
        post.id = QLatin1String(id);
        QVERIFY_THROWS_EXCEPTION(BlogError, service.publish(post));
    }
    QCOMPARE(readFile(dir.filePath(QStringLiteral("secret.md"))), QStringLiteral("keep"));
    // Detecting a folder that does not exist throws rather than returning an "other" layout.
    QVERIFY_THROWS_EXCEPTION(BlogError, SiteLayout::detect(dir.filePath(QStringLiteral("none"))));
}

void StaticSiteTest::commandJobReportsFailureAndCancels()
{
    QTemporaryDir dir;
    {
        // Each step is a label, a program and its arguments, run in the given folder. Here a
        // single shell step prints to both streams and exits with 3.
        SiteCommandJob job(dir.path(),
                           {{QStringLiteral("Building the site"),
                             QStringLiteral("sh"),
                             {QStringLiteral("-c"),
                              QStringLiteral("echo working; echo broken config >&2; exit 3")}}});
        QSignalSpy failed(&job, &SiteCommandJob::failed);
        QSignalSpy finished(&job, &SiteCommandJob::finished);
        job.start();
        // finished is emitted after a failure too, so waiting on it bounds the test at 10 seconds
        // before failed is checked.
        QVERIFY(finished.wait(10000));
        QCOMPARE(failed.size(), 1);
        // Expected message form: "<label> failed (exit code N): ", then the collected output. Both
        // the stdout line and the stderr line appear, joined by a newline.
        QCOMPARE(failed[0][0].toString(),
                 QStringLiteral("Building the site failed (exit code 3): working\nbroken config"));
    }
    {
        // The program cannot be started. The resulting failed message names the program.
        // QTRY_COMPARE runs the event loop until the signal has arrived or the timeout passes.
        SiteCommandJob job(dir.path(),
                           {{QStringLiteral("Building"), QStringLiteral("no-such-program-x"), {}}});
        QSignalSpy failed(&job, &SiteCommandJob::failed);
        job.start();
        QTRY_COMPARE(failed.size(), 1);
        QVERIFY(failed[0][0].toString().contains(QStringLiteral("no-such-program-x")));
    }
    {
        // The command starts a helper of its own; cancelling ends both.
        SiteCommandJob job(
            dir.path(), {{QStringLiteral("Building"),
                          QStringLiteral("sh"),
                          {QStringLiteral("-c"), QStringLiteral("sleep 300 & echo started; wait")}},
                         {QStringLiteral("Never"),
                          QStringLiteral("sh"),
                          {QStringLiteral("-c"), QStringLiteral("touch never")}}});
        QSignalSpy output(&job, &SiteCommandJob::outputReceived);
        QSignalSpy cancelled(&job, &SiteCommandJob::cancelled);
        job.start();
        // output() collects text as it arrives. Waiting for "started" ensures the shell has
        // already started sleep in the background before cancel is called.
        QTRY_VERIFY(job.output().contains(QStringLiteral("started")));
        // The test treats the job's process id as a process group id, since a negative pid given
        // to kill addresses a whole group.
        const qint64 group = job.processId();
        QVERIFY(group > 0);
        job.cancel();
        QTRY_COMPARE(cancelled.size(), 1);
        // kill with signal 0 sends nothing and only checks the target. It fails once no process of
        // the group is left, so this proves the background sleep ended too, not just the shell.
        QTRY_VERIFY(::kill(-static_cast<pid_t>(group), 0) != 0);
        // After cancel the second step never runs, so the file it would touch is absent.
        QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("never"))));
    }
}
