/*
 * Runs StaticSiteService and SiteCommandJob end to end on real Hugo and Jekyll sites created in a
 * temporary directory, calling external programs such as hugo and git. Each generator test detects
 * a SiteLayout and publishes a fixed set of posts through publishSet. It then builds the site with
 * a SiteCommandJob, checks the generated HTML with checkBuilt, and commits and pushes with
 * commitAndPush. initTestCase must run first: it writes the picture the posts embed and points
 * git's identity and HOME into the temporary directory, so commits work without any user
 * configuration.
 */
#include "SiteCommandJob.h"
#include "StaticSiteService.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>
#include <QUrl>

namespace {

// Mixes accented Latin, a typographic dash and quotes, CJK and an emoji that needs a surrogate
// pair in QString, so the title, the page text and the commit subject each show whether non-ASCII
// text survives every stage.
const QString kText = QStringLiteral("Café — “quotes” 日本語 😀");

void writeFile(const QString& path, const QByteArray& data)
{
    // Parent folders are created first, so callers can write to paths such as layouts/_default
    // that do not exist yet. A failed open records the failure and returns from this helper only;
    // the calling test keeps running.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(data);
}

// Runs the program in folder with stdout and stderr merged. A two-minute timeout or a nonzero exit
// code only logs a warning, so callers find out about failure through their later checks.
QString run(const QString& folder, const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.setWorkingDirectory(folder);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    if (!process.waitForFinished(120000) || process.exitCode() != 0)
        qWarning("%s %s: %s", qPrintable(program), qPrintable(arguments.join(u' ')),
                 process.readAll().constData());
    // After a failure the warning has already read the output, so the returned string is then
    // empty.
    return QString::fromUtf8(process.readAll());
}

// Runs a job to its end; returns its error text (empty on success).
QString finish(SiteCommandJob* job)
{
    // The job is owned here, so it is deleted on every return, including the timeout.
    std::unique_ptr<SiteCommandJob> owner(job);
    // The spy is connected before start so that the finished signal cannot slip past it.
    QSignalSpy finished(job, &SiteCommandJob::finished);
    job->start();
    // If start already ended the job, isRunning is false and there is no wait; otherwise the test
    // waits up to three minutes.
    if (job->isRunning() && !finished.wait(180000))
        return QStringLiteral("timed out");
    return job->errorText();
}

// Every generated page's text, by its path.
QMap<QString, QString> pages(const QString& folder)
{
    QMap<QString, QString> out;
    // Searches recursively. The keys are full file paths, so checkBuilt can resolve a relative
    // link from the folder of the page.
    QDirIterator it(folder, {QStringLiteral("*.html")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile file(it.next());
        // Files that cannot be opened are skipped without notice.
        if (file.open(QIODevice::ReadOnly))
            out.insert(it.filePath(), QString::fromUtf8(file.readAll()));
    }
    return out;
}

// Returns the first matching path in the map's sorted key order, or an empty string when no page
// matches. checkBuilt uses that emptiness both to require a page and to forbid one.
QString pageWith(const QMap<QString, QString>& all, const QString& needle)
{
    for (auto it = all.cbegin(); it != all.cend(); ++it)
        if (it.value().contains(needle))
            return it.key();
    return QString();
}

QByteArray pngBytes()
{
    // Base64 image bytes that initTestCase writes as the picture the rich post embeds.
    return QByteArray::fromBase64("iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8BQ"
                                  "DwAEhQGAhKmMIQAAAABJRU5ErkJggg==");
}

} // namespace

class GeneratorTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void hugo();
    void jekyll();

private:
    // Publishes the rich post, a draft and a post to delete; updates the first; returns the
    // files to commit.
    QStringList publishSet(StaticSiteService& service);
    void checkBuilt(const QString& output, const QString& pictureLink);
    void commitAndPush(const SiteLayout& layout, const QStringList& files);

    // Holds the sites, the picture, the bare remotes and HOME for the whole run; it is removed
    // when the test object is destroyed.
    QTemporaryDir m_dir;
    QString m_picture;
};

void GeneratorTest::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_picture = m_dir.filePath(QStringLiteral("Photo.png"));
    writeFile(m_picture, pngBytes());
    // Git refuses to commit without an identity, so one is set through the environment rather than
    // through a config file.
    qputenv("GIT_AUTHOR_NAME", "Tester");
    qputenv("GIT_AUTHOR_EMAIL", "tester@example.org");
    qputenv("GIT_COMMITTER_NAME", "Tester");
    qputenv("GIT_COMMITTER_EMAIL", "tester@example.org");
    // Skipping the system config and moving HOME into the temporary directory keeps the machine's
    // and the user's git settings out of the test.
    qputenv("GIT_CONFIG_NOSYSTEM", "1");
    qputenv("HOME", m_dir.path().toUtf8());
}

QStringList GeneratorTest::publishSet(StaticSiteService& service)
{
    BlogPost post;
    post.title = kText;
    post.slug = QStringLiteral("cafe");
    post.tags = {QStringLiteral("one"), QStringLiteral("two")};
    post.categories = {QStringLiteral("news")};
    // The offset of 3600 seconds (+01:00) means the front matter date must carry a non-UTC offset.
    post.date = QDateTime(QDate(2024, 6, 1), QTime(12, 0), QTimeZone(3600));
    post.html =
        QStringLiteral("<h2>%1</h2><p>Intro with <em>emphasis</em>.</p>"
                       "<ul><li>first item</li><li>second item</li></ul>"
                       "<table><thead><tr><th>Column A</th><th>Column B</th></tr></thead>"
                       "<tbody><tr><td>cell-a1</td><td>cell-b1</td></tr></tbody></table>"
                       "<p><img src=\"%2\" alt=\"the picture\"></p>"
                       "<pre><code class=\"language-python\">print(\"hello\")\n</code></pre>")
            .arg(kText, QUrl::fromLocalFile(m_picture).toString());
    BlogPost saved = service.publish(post);
    // Only the first publish contributes files. The update is expected to rewrite the same files,
    // so its result is not added again.
    QStringList files = saved.serviceData.value(QStringLiteral("files")).toStringList();

    // Update: the same file, new text.
    BlogPost edited = service.post(saved.id);
    edited.html.replace(QStringLiteral("Intro with"), QStringLiteral("Updated intro with"));
    const BlogPost updated = service.publish(edited);
    // A changed id only logs a warning. If the update landed elsewhere, checkBuilt still catches
    // it, because it needs a page with the updated text.
    if (updated.id != saved.id)
        qWarning("update moved the post");

    BlogPost draft;
    draft.title = QStringLiteral("Secret draft");
    draft.html = QStringLiteral("<p>draft-only-words</p>");
    // checkBuilt requires that no built page contains the draft's words, yet its files are still
    // committed.
    draft.status = PostStatus::Draft;
    draft.date = post.date;
    files += service.publish(draft).serviceData.value(QStringLiteral("files")).toStringList();

    BlogPost doomed;
    doomed.title = QStringLiteral("Doomed");
    doomed.html = QStringLiteral("<p>deleted-words</p>");
    doomed.date = post.date;
    // The post is published and then removed. Its files stay out of the list, and its words must
    // be absent from the build.
    const BlogPost gone = service.publish(doomed);
    service.remove(gone.id);
    return files;
}

void GeneratorTest::checkBuilt(const QString& output, const QString& pictureLink)
{
    const QMap<QString, QString> all = pages(output);
    // This text only exists after the update, so a build from the stale first version fails here.
    const QString page = pageWith(all, QStringLiteral("Updated intro with"));
    // On failure, prints every page path found.
    QVERIFY2(!page.isEmpty(), qPrintable(QStringList(all.keys()).join(u'\n')));
    const QString html = all.value(page);
    QVERIFY2(html.contains(kText), qPrintable(html));
    QVERIFY(html.contains(QStringLiteral("<table")));
    QVERIFY(html.contains(QStringLiteral("cell-b1")));
    QVERIFY(html.contains(QStringLiteral("<li>second item</li>")));
    // The src must equal pictureLink exactly, lowercase name included, even though the source file
    // is Photo.png.
    QVERIFY2(html.contains(QStringLiteral("src=\"%1\"").arg(pictureLink)), qPrintable(html));
    // An absolute link is resolved from the output root: for Jekyll, _site plus
    // /assets/images/photo.png. A relative link is resolved from the page's folder: for Hugo, the
    // folder holding the page plus photo.png.
    const QString pictureFile = pictureLink.startsWith(u'/')
                                    ? QString(output + pictureLink)
                                    : QString(QFileInfo(page).absolutePath() + u'/' + pictureLink);
    QVERIFY2(QFile::exists(pictureFile), qPrintable(pictureFile));
    QVERIFY(pageWith(all, QStringLiteral("draft-only-words")).isEmpty());
    QVERIFY(pageWith(all, QStringLiteral("deleted-words")).isEmpty());
}

void GeneratorTest::commitAndPush(const SiteLayout& layout, const QStringList& files)
{
    // The bare repository sits beside the site, for example hugo-site.git-remote, so each test has
    // its own remote.
    const QString bare = layout.root + QStringLiteral(".git-remote");
    run(m_dir.path(), QStringLiteral("git"),
        {QStringLiteral("init"), QStringLiteral("-q"), QStringLiteral("--bare"), bare});
    // The branch is named main so that log and ls-tree on the bare repository find the pushed
    // commit under that name.
    run(layout.root, QStringLiteral("git"),
        {QStringLiteral("init"), QStringLiteral("-q"), QStringLiteral("-b"),
         QStringLiteral("main")});
    run(layout.root, QStringLiteral("git"),
        {QStringLiteral("remote"), QStringLiteral("add"), QStringLiteral("origin"), bare});

    // The bare repository is inspected next, so this call must both commit and reach origin.
    QCOMPARE(finish(SiteCommandJob::commit(layout, files, kText, true)), QString());
    const QString subject = run(bare, QStringLiteral("git"),
                                {QStringLiteral("log"), QStringLiteral("-1"),
                                 QStringLiteral("--format=%s"), QStringLiteral("main")});
    // The job prefixes the subject with "Post: " ahead of the message passed in.
    QCOMPARE(subject.trimmed(), QStringLiteral("Post: ") + kText);
    const QString tree = run(bare, QStringLiteral("git"),
                             {QStringLiteral("ls-tree"), QStringLiteral("-r"),
                              QStringLiteral("--name-only"), QStringLiteral("main")});
    // A substring check on the newline-separated path list from ls-tree.
    for (const QString& file : files)
        QVERIFY2(tree.contains(file), qPrintable(file + QStringLiteral(" not in ") + tree));

    // A push that cannot reach its remote says so and keeps the commit and the files.
    SiteLayout broken = layout;
    broken.remote = QStringLiteral("nowhere");
    // The first file is changed so the second commit has something to record before its push
    // fails.
    writeFile(layout.path(files.first()), "changed\n");
    const QString error =
        finish(SiteCommandJob::commit(broken, files, QStringLiteral("Again"), true));
    // The error text must start with the remote's name and the fixed wording; the exit code that
    // follows is not pinned.
    QVERIFY2(error.startsWith(QStringLiteral("Pushing to nowhere failed (exit code")),
             qPrintable(error));
    // The failed push must leave the working file in place.
    QVERIFY(QFile::exists(layout.path(files.first())));
}

void GeneratorTest::hugo()
{
    const QString root = m_dir.filePath(QStringLiteral("hugo-site"));
    run(m_dir.path(), QStringLiteral("hugo"),
        {QStringLiteral("new"), QStringLiteral("site"), root});
    // Writes to whichever config file name the created site has.
    QFile config(root + (QFile::exists(root + QStringLiteral("/hugo.toml"))
                             ? QStringLiteral("/hugo.toml")
                             : QStringLiteral("/config.toml")));
    QVERIFY(config.open(QIODevice::Append));
    // Goldmark's unsafe setting makes Hugo render raw HTML left in a Markdown body instead of
    // dropping it.
    config.write("[markup.goldmark.renderer]\n  unsafe = true\n");
    config.close();
    // The new site has no theme, so these minimal layouts are what gets built: single pages show
    // the title and the content, and lists show titles only.
    writeFile(root + QStringLiteral("/layouts/_default/single.html"),
              "<html><body><h1>{{ .Title }}</h1>{{ .Content }}</body></html>\n");
    writeFile(root + QStringLiteral("/layouts/_default/list.html"),
              "<html><body>{{ range .Pages }}{{ .Title }} {{ end }}</body></html>\n");

    StaticSiteService service(SiteLayout::detect(root));
    QCOMPARE(service.layout().generator, SiteGenerator::Hugo);
    // The new site's archetype decides.
    QCOMPARE(service.layout().frontMatter, FrontMatterFormat::Yaml);
    const QStringList files = publishSet(service);
    QCOMPARE(finish(SiteCommandJob::build(service.layout())), QString());
    // Hugo writes to public, and the picture is expected next to the page as a relative photo.png.
    checkBuilt(root + QStringLiteral("/public"), QStringLiteral("photo.png"));
    commitAndPush(service.layout(), files);
}

void GeneratorTest::jekyll()
{
    const QString root = m_dir.filePath(QStringLiteral("jekyll-site"));
    // A _config.yml alone is enough for detect to choose Jekyll.
    writeFile(root + QStringLiteral("/_config.yml"), "title: Test site\n");
    StaticSiteService service(SiteLayout::detect(root));
    QCOMPARE(service.layout().generator, SiteGenerator::Jekyll);
    const QStringList files = publishSet(service);
    QCOMPARE(finish(SiteCommandJob::build(service.layout())), QString());
    // Jekyll writes to _site, with the picture under a root-absolute assets path.
    checkBuilt(root + QStringLiteral("/_site"), QStringLiteral("/assets/images/photo.png"));
    commitAndPush(service.layout(), files);
}

// Starts a QCoreApplication only; the moc include is needed because the Q_OBJECT class is declared
// in this .cpp file.
QTEST_GUILESS_MAIN(GeneratorTest)
#include "tst_Generators.moc"
