// marlet-cli against each kind of blog, end to end: the real program, a static site built and
// pushed to a local bare repository, and the hosted services' test servers.
#include "CliRunner.h"
#include "PythonServer.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

namespace {

// Title and body of every publish: accented Latin, a typographic dash and quotes, CJK and one
// character outside the Basic Multilingual Plane, so each path must keep UTF-8 and UTF-16
// surrogate pairs intact; the tests find it again by substring in commits, pages and answers.
const QString kText = QStringLiteral("Caf\u00e9 \u2014 \u201cquotes\u201d \u65e5\u672c\u8a9e "
                                     "\U0001F600");
// Secret for the ghost row, passed only through MARLET_BLOG_PASSWORD; unlike the other rows, the
// same value is not given to the server on its command line.
const QString kGhostKey = QStringLiteral(
    "6500c0ffee0000000000beef:a1b2c3d4e5f60718293a4b5c6d7e8f90a1b2c3d4e5f60718293a4b5c6d7e8f90");

// Contents of the picture file that initTestCase writes, kept as base64 text in the source.
QByteArray pngBytes()
{
    return QByteArray::fromBase64("iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8BQ"
                                  "DwAEhQGAhKmMIQAAAABJRU5ErkJggg==");
}

bool writeFile(const QString& path, const QByteArray& data)
{
    // Parent folders are made first so callers can name nested paths such as pictures/ or
    // layouts/_default/ in a fresh temporary folder; mkpath's own result is ignored, and a failure
    // shows up as open failing.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    // True only when the file opens and every byte goes out in one write; the QFile destructor
    // closes the file before the caller uses it.
    return file.open(QIODevice::WriteOnly) && file.write(data) == data.size();
}

// Runs a program to its end in `folder`; its output, or a warning with it on failure.
QString run(const QString& folder, const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.setWorkingDirectory(folder);
    // Standard error is merged into the output channel, so the warning shows everything the
    // program printed.
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    // Waits up to 180000 ms, three minutes; a timeout or a non-zero exit only warns and does not
    // fail the test, so the checks that follow report the effect.
    if (!process.waitForFinished(180000) || process.exitCode() != 0)
        qWarning("%s %s: %s", qPrintable(program), qPrintable(arguments.join(u' ')),
                 process.readAll().constData());
    return QString::fromUtf8(process.readAll());
}

} // namespace

// One temporary folder serves every test: initTestCase writes the picture there, and cli points
// marlet-cli's app folder and HOME into it so no user settings come in.
class TestCliServices : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void staticSiteBuildAndPush();
    void hostedRoundTrips_data();
    void hostedRoundTrips();

private:
    // marlet-cli with this test's installation folder and the secret in the environment.
    CliResult cli(const QStringList& args, const QString& secret = QString()) const;

    // Removed with everything in it when the test object is destroyed; holds the app folder, HOME,
    // the site, its remote and the content files.
    QTemporaryDir m_dir;
    QString m_picture; // "teal box.png"
};

void TestCliServices::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // The blank in the name is kept on purpose: hostedRoundTrips encodes it as %20 in a file URL,
    // and the blogger row expects the name in its error text.
    m_picture = m_dir.filePath(QStringLiteral("pictures/teal box.png"));
    QVERIFY(writeFile(m_picture, pngBytes()));
}

CliResult TestCliServices::cli(const QStringList& args, const QString& secret) const
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Removed first so a password set in the developer's shell never reaches the program; an empty
    // secret means the variable is absent, not set to empty.
    env.remove(QStringLiteral("MARLET_BLOG_PASSWORD"));
    if (!secret.isEmpty())
        env.insert(QStringLiteral("MARLET_BLOG_PASSWORD"), secret);
    // git commits as a known author, with no configuration from the machine.
    env.insert(QStringLiteral("GIT_AUTHOR_NAME"), QStringLiteral("Tester"));
    env.insert(QStringLiteral("GIT_AUTHOR_EMAIL"), QStringLiteral("tester@example.org"));
    env.insert(QStringLiteral("GIT_COMMITTER_NAME"), QStringLiteral("Tester"));
    env.insert(QStringLiteral("GIT_COMMITTER_EMAIL"), QStringLiteral("tester@example.org"));
    // GIT_CONFIG_NOSYSTEM skips the system git configuration, and HOME in the temporary folder
    // hides the user's global one, so commits take only the author and committer set here.
    env.insert(QStringLiteral("GIT_CONFIG_NOSYSTEM"), QStringLiteral("1"));
    env.insert(QStringLiteral("HOME"), m_dir.path());
    // --app-folder always comes before the test's own arguments, so every run uses the same app
    // folder under the temporary directory.
    return RunMarletCli(
        QStringList{QStringLiteral("--app-folder"), m_dir.filePath(QStringLiteral("app"))} + args,
        QByteArray(), env);
}

// A new Hugo site in a git repository with a bare remote: publish with --build --push puts the
// post and its picture in the built pages and the commit in the remote.
void TestCliServices::staticSiteBuildAndPush()
{
    // The site and its bare remote sit side by side in the temporary folder; the remote is what
    // the later git log and ls-tree read.
    const QString root = m_dir.filePath(QStringLiteral("site"));
    const QString bare = m_dir.filePath(QStringLiteral("site-remote.git"));
    // hugo must be on PATH; if it fails, run only warns and the isDir check below stops the test.
    run(m_dir.path(), QStringLiteral("hugo"),
        {QStringLiteral("new"), QStringLiteral("site"), root});
    QVERIFY(QFileInfo(root).isDir());
    // These two minimal templates give single pages their title and content and list pages only
    // their pages' titles, so the built HTML holds the post's text for the page search below.
    QVERIFY(writeFile(root + QStringLiteral("/layouts/_default/single.html"),
                      "<html><body><h1>{{ .Title }}</h1>{{ .Content }}</body></html>\n"));
    QVERIFY(writeFile(root + QStringLiteral("/layouts/_default/list.html"),
                      "<html><body>{{ range .Pages }}{{ .Title }} {{ end }}</body></html>\n"));
    run(m_dir.path(), QStringLiteral("git"),
        {QStringLiteral("init"), QStringLiteral("-q"), QStringLiteral("--bare"), bare});
    // -b main names the first branch, matching the main that git log and ls-tree read from the
    // remote.
    run(root, QStringLiteral("git"),
        {QStringLiteral("init"), QStringLiteral("-q"), QStringLiteral("-b"),
         QStringLiteral("main")});
    run(root, QStringLiteral("git"),
        {QStringLiteral("remote"), QStringLiteral("add"), QStringLiteral("origin"), bare});

    // The body refers to the picture by a file URL, which the publish must replace with a picture
    // inside the site; "static-words" is a marker that picks out the post's page among the built
    // ones.
    const QString content = m_dir.filePath(QStringLiteral("static-post.html"));
    QVERIFY(writeFile(content, QStringLiteral("<p>%1 static-words</p><p><img alt=\"teal\" "
                                              "src=\"%2\"></p>")
                                   .arg(kText, QUrl::fromLocalFile(m_picture).toString())
                                   .toUtf8()));
    // --build runs the site generator and --push sends the commit to origin; the JSON answer
    // reports both as booleans along with the new postid.
    const CliResult r =
        cli({QStringLiteral("blog"), QStringLiteral("publish"), QStringLiteral("--service"),
             QStringLiteral("static"), QStringLiteral("--site"), root, QStringLiteral("--title"),
             kText, QStringLiteral("--content"), content, QStringLiteral("--build"),
             QStringLiteral("--push")});
    QVERIFY2(r.exitCode == 0, r.err.constData());
    QVERIFY(r.json().value(QStringLiteral("built")).toBool());
    QVERIFY(r.json().value(QStringLiteral("pushed")).toBool());
    const QString postID = r.json().value(QStringLiteral("postid")).toString();
    QVERIFY(!postID.isEmpty());

    // The commit is in the remote, with the post and its picture.
    const QString subject = run(bare, QStringLiteral("git"),
                                {QStringLiteral("log"), QStringLiteral("-1"),
                                 QStringLiteral("--format=%s"), QStringLiteral("main")});
    QVERIFY2(subject.contains(kText), qPrintable(subject));
    // core.quotepath=off prints non-ASCII path names as they are instead of as octal escapes, so a
    // postid with such characters can still be matched with contains.
    const QString tree =
        run(bare, QStringLiteral("git"),
            {QStringLiteral("-c"), QStringLiteral("core.quotepath=off"), QStringLiteral("ls-tree"),
             QStringLiteral("-r"), QStringLiteral("--name-only"), QStringLiteral("main")});
    QVERIFY2(tree.contains(postID), qPrintable(tree));
    QVERIFY2(tree.contains(QStringLiteral(".png")), qPrintable(tree));

    // The built page holds the text and a picture that is part of the site.
    QString page;
    QDirIterator it(root + QStringLiteral("/public"), {QStringLiteral("*.html")}, QDir::Files,
                    QDirIterator::Subdirectories);
    // Stops at the first HTML file holding the marker; list pages show only titles, which lack the
    // marker, so the match is the post's own page.
    while (it.hasNext() && page.isEmpty()) {
        QFile file(it.next());
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString html = QString::fromUtf8(file.readAll());
        if (html.contains(QStringLiteral("static-words")))
            page = html;
    }
    QVERIFY2(page.contains(kText), qPrintable(page));
    QVERIFY2(page.contains(QStringLiteral("<img")), qPrintable(page));
    // Neither the temporary folder's path nor a file: scheme may remain, so the picture reference
    // points into the site rather than at the local file.
    QVERIFY2(!page.contains(m_dir.path()) && !page.contains(QStringLiteral("file:")),
             qPrintable(page));
}

// Publish, get, list and delete through each hosted service's test server, the key or token
// given in MARLET_BLOG_PASSWORD; a local picture arrives as an address on the blog, or (where
// the service takes no pictures) stops the publish with the file's name.
void TestCliServices::hostedRoundTrips_data()
{
    // One row per hosted service: the server script, its command-line arguments, the name for
    // --service, the secret for the CLI and whether the service accepts picture uploads.
    QTest::addColumn<QString>("script");
    QTest::addColumn<QStringList>("serverArgs");
    QTest::addColumn<QString>("service");
    QTest::addColumn<QString>("secret");
    QTest::addColumn<bool>("takesPictures");
    // For blogger and micropub the same token goes to the server as --token and to the CLI as the
    // secret.
    QTest::newRow("blogger") << QStringLiteral("blogger_test_server.py")
                             << QStringList{QStringLiteral("--token"),
                                            QStringLiteral("at-given-blogger")}
                             << QStringLiteral("blogger") << QStringLiteral("at-given-blogger")
                             << false;
    QTest::newRow("ghost") << QStringLiteral("ghost_test_server.py") << QStringList()
                           << QStringLiteral("ghost") << kGhostKey << true;
    QTest::newRow("micropub") << QStringLiteral("micropub_test_server.py")
                              << QStringList{QStringLiteral("--token"),
                                             QStringLiteral("at-given-micropub")}
                              << QStringLiteral("micropub") << QStringLiteral("at-given-micropub")
                              << true;
}

void TestCliServices::hostedRoundTrips()
{
    QFETCH(QString, script);
    QFETCH(QStringList, serverArgs);
    QFETCH(QString, service);
    QFETCH(QString, secret);
    QFETCH(bool, takesPictures);
    // errorText explains a failed start in the test log.
    PythonServer server(script, serverArgs);
    QVERIFY2(server.start(), qPrintable(server.errorText()));
    QStringList where{QStringLiteral("--service"), service, QStringLiteral("--site"),
                      server.base() + QStringLiteral("/")};
    // Blogger also needs --api-base, pointing its API calls at the test server's /blogger/v3/
    // path.
    if (service == QLatin1String("blogger"))
        where << QStringLiteral("--api-base") << server.base() + QStringLiteral("/blogger/v3/");
    // Every command is blog, then its own arguments, then the service and site options, with the
    // row's secret in the environment.
    auto command = [&](const QStringList& args) {
        return cli(QStringList{QStringLiteral("blog")} + args + where, secret);
    };

    // One content file per service, so rows never read each other's body.
    const QString content = m_dir.filePath(service + QStringLiteral(".html"));
    // The path is percent-encoded except for slashes, so a path ending in pictures/teal box.png
    // gives a URL ending in pictures/teal%20box.png, which the program must decode to find the
    // file.
    const QString picture = QStringLiteral("<p><img alt=\"teal\" src=\"file://%1\"></p>")
                                .arg(QString::fromUtf8(QUrl::toPercentEncoding(m_picture, "/")));
    QVERIFY(writeFile(content, QStringLiteral("<p>%1</p>%2").arg(kText, picture).toUtf8()));
    // Tags are given as one string separated by comma and blank, and must come back later as the
    // separate words one and two.
    const QStringList publish{QStringLiteral("publish"),
                              QStringLiteral("--title"),
                              kText,
                              QStringLiteral("--content"),
                              content,
                              QStringLiteral("--tags"),
                              QStringLiteral("one, two")};
    CliResult r = command(publish);
    // A service without picture uploads must refuse the whole publish, name the file on standard
    // error and leave the server with no posts; the body is then rewritten without the picture and
    // published again.
    if (!takesPictures) {
        QVERIFY2(r.exitCode != 0, r.out.constData());
        QVERIFY2(r.err.contains("teal box.png"), r.err.constData());
        // The posts entry may be a JSON array or an object; toArray and toObject each give an
        // empty result for the other kind or a missing entry, so the check holds only when nothing
        // was stored.
        const QJsonValue posts = server.state().value(QStringLiteral("posts"));
        QVERIFY(posts.toArray().isEmpty() && posts.toObject().isEmpty());
        QVERIFY(writeFile(content, QStringLiteral("<p>%1</p>").arg(kText).toUtf8()));
        r = command(publish);
    }
    QVERIFY2(r.exitCode == 0, r.err.constData());
    const QString postID = r.json().value(QStringLiteral("postid")).toString();
    QVERIFY(!postID.isEmpty());

    r = command({QStringLiteral("get"), postID});
    QVERIFY2(r.exitCode == 0, r.err.constData());
    QCOMPARE(r.json().value(QStringLiteral("title")).toString(), kText);
    const QString html = r.json().value(QStringLiteral("content")).toString();
    QVERIFY2(html.contains(kText), qPrintable(html));
    QVERIFY2(!html.contains(QStringLiteral("file:")) && !html.contains(m_dir.path()),
             qPrintable(html));
    // Where pictures are taken, the image must now point at the test server's base address, so the
    // upload has replaced the local reference.
    if (takesPictures)
        QVERIFY2(html.contains(QStringLiteral("<img")) && html.contains(server.base()),
                 qPrintable(html));
    // Tags, as tags or labels, whichever the service has.
    const QString labels =
        r.json().value(QStringLiteral("tags")).toString() + u' ' +
        r.json().value(QStringLiteral("categories")).toVariant().toStringList().join(u' ');
    // Whichever key is absent adds only an empty string, so the check passes with either form.
    QVERIFY2(labels.contains(QStringLiteral("one")) && labels.contains(QStringLiteral("two")),
             qPrintable(labels));

    // Lists posts and collects their ids; a failed listing yields the single entry (failed), so an
    // error after the delete is not taken as the post being gone.
    auto listed = [&]() {
        const CliResult list = command({QStringLiteral("posts")});
        QStringList ids;
        for (const QJsonValue& post : list.document().array())
            ids.append(post.toObject().value(QStringLiteral("postid")).toString());
        return list.exitCode == 0 ? ids : QStringList{QStringLiteral("(failed)")};
    };
    QVERIFY(listed().contains(postID));

    r = command({QStringLiteral("delete"), postID});
    QVERIFY2(r.exitCode == 0, r.err.constData());
    QVERIFY(r.json().value(QStringLiteral("deleted")).toBool());
    const QStringList after = listed();
    // The post must be absent and the listing must have succeeded.
    QVERIFY(!after.contains(postID) && !after.contains(QStringLiteral("(failed)")));

    // The secret is never printed.
    QVERIFY(!r.out.contains(secret.toUtf8()) && !r.err.contains(secret.toUtf8()));
}

QTEST_GUILESS_MAIN(TestCliServices)
#include "tst_CliServices.moc"
