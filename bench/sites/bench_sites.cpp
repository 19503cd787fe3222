// Converting a 1 MB post to Markdown, beside `pandoc -f html -t gfm` converting the same file
// (the whole command, as a user would run it: pandoc has no library form); and publishing one
// post into a Hugo site that holds 10,000 posts (the build excluded). Run:
// build/bench/bench_sites
#include "Markdown.h"
#include "StaticSiteService.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

// Repeats one block of headings, inline markup, a nested list, a table, code, a blockquote and
// pictures, with non-ASCII text, until the UTF-8 size reaches 1 MiB, so the result overshoots by
// up to one block plus the closing tags.
QString post1MB()
{
    const QString block = QStringLiteral(
        "<h2>Section \u2014 caf\u00e9 \u65e5\u672c\u8a9e</h2>"
        "<p>Some <em>emphasis</em>, <strong>strong words</strong>, a <a href=\"https://example.org/"
        "page?x=1&amp;y=2\" title=\"Title\">link</a>, <code>inline code</code> and "
        "\u201cquotes\u201d "
        "with text that runs on for a while so that paragraphs have a realistic length, as posts "
        "do; 1 &lt; 2 &amp; 3 &gt; 2.</p>"
        "<ul><li>first item</li><li>second <em>item</em><ul><li>nested</li></ul></li></ul>"
        "<table><thead><tr><th>Name</th><th>Value</th></tr></thead><tbody><tr><td>a</td>"
        "<td>1</td></tr><tr><td>b</td><td>2</td></tr></tbody></table>"
        "<pre><code class=\"language-cpp\">int main()\n{\n    return 0;\n}\n</code></pre>"
        "<blockquote><p>A quote<br>on two lines</p></blockquote>"
        "<p><img src=\"pictures/p.png\" alt=\"A picture\"></p>"
        "<figure><img src=\"f.png\" alt=\"F\"><figcaption>Caption</figcaption></figure>");
    QString html = QStringLiteral("<html><body>");
    // Measured in UTF-8 bytes, not QChars, because the accented and CJK characters take several
    // bytes each and the file pandoc reads is UTF-8.
    while (html.toUtf8().size() < 1024 * 1024)
        html += block;
    return html + QStringLiteral("</body></html>");
}

// Shared by every benchmark: the post as text, a copy of it on disk for pandoc, and the root of a
// generated site, all inside one temporary directory.
struct Fixture
{
    QTemporaryDir dir;
    QString html;
    QString htmlFile;
    QString site;

    Fixture()
    {
        html = post1MB();
        htmlFile = dir.filePath(QStringLiteral("post.html"));
        QFile file(htmlFile);
        if (file.open(QIODevice::WriteOnly))
            file.write(html.toUtf8());
        // A Hugo site with 10,000 page bundles.
        site = dir.filePath(QStringLiteral("site"));
        QDir().mkpath(site + QStringLiteral("/content/posts"));
        QFile config(site + QStringLiteral("/hugo.toml"));
        if (config.open(QIODevice::WriteOnly))
            config.write("title = \"Big\"\n");
        // 28 bytes repeated 40 times gives each older post a body of 1,120 bytes below its front
        // matter.
        const QByteArray body = QByteArray("Body text of an older post.\n").repeated(40);
        // Each post is a folder post-N holding index.md, with TOML front matter between +++ lines.
        for (int i = 0; i < 10000; ++i) {
            const QString folder = site + QStringLiteral("/content/posts/post-%1").arg(i);
            QDir().mkpath(folder);
            QFile post(folder + QStringLiteral("/index.md"));
            if (post.open(QIODevice::WriteOnly))
                post.write(QStringLiteral("+++\ntitle = \"Post %1\"\ndate = 2020-01-01T00:00:00Z\n"
                                          "+++\n")
                               .arg(i)
                               .toUtf8() +
                           body);
        }
    }
};

// Built on the first call only, as a function-local static; main calls this before running, so
// writing the 10,000 posts is never timed.
Fixture& fixture()
{
    static Fixture f;
    return f;
}

void BM_HtmlToMarkdown1MB(benchmark::State& state)
{
    const QString& html = fixture().html;
    for (auto _ : state) {
        const QString markdown = Markdown::fromHtml(html);
        benchmark::DoNotOptimize(markdown.size());
    }
    // Counted in UTF-8 bytes of the same post, so the throughput reads the same way as the pandoc
    // run that converts the file on disk.
    state.SetBytesProcessed(state.iterations() * fixture().html.toUtf8().size());
}
BENCHMARK(BM_HtmlToMarkdown1MB)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_PandocHtmlToGfm1MB(benchmark::State& state)
{
    // Without pandoc on the PATH, the benchmark is reported as skipped instead of timing a process
    // that cannot start.
    if (QStandardPaths::findExecutable(QStringLiteral("pandoc")).isEmpty()) {
        state.SkipWithError("pandoc is not installed (scripts/install-deps.sh installs it)");
        return;
    }
    for (auto _ : state) {
        // A new process each pass, so every iteration pays pandoc's start-up and its reading of
        // the file, as the whole command would.
        QProcess pandoc;
        pandoc.start(QStringLiteral("pandoc"),
                     {QStringLiteral("-f"), QStringLiteral("html"), QStringLiteral("-t"),
                      QStringLiteral("gfm"), fixture().htmlFile});
        // A timeout of -1 waits as long as pandoc takes; the output is read only to keep the call
        // from being dropped.
        pandoc.waitForFinished(-1);
        benchmark::DoNotOptimize(pandoc.readAllStandardOutput().size());
    }
    state.SetBytesProcessed(state.iterations() * fixture().html.toUtf8().size());
}
BENCHMARK(BM_PandocHtmlToGfm1MB)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_MarkdownToHtml1MB(benchmark::State& state)
{
    // Converted once, outside the loop, so only toHtml is timed on the Markdown this converter
    // makes from the 1 MB post.
    const QString markdown = Markdown::fromHtml(fixture().html);
    for (auto _ : state) {
        const QString html = Markdown::toHtml(markdown);
        benchmark::DoNotOptimize(html.size());
    }
}
BENCHMARK(BM_MarkdownToHtml1MB)->Unit(benchmark::kMillisecond);

// One new post with a picture into the 10,000-post site; removed again outside the timing.
void BM_PublishInto10000Posts(benchmark::State& state)
{
    Fixture& f = fixture();
    const QString picture = f.dir.filePath(QStringLiteral("picture.png"));
    QFile file(picture);
    if (file.open(QIODevice::WriteOnly))
        file.write(QByteArray(20000, 'x'));
    file.close();
    StaticSiteService service(SiteLayout::detect(f.site));
    BlogPost post;
    post.title = QStringLiteral("A new post \u2014 caf\u00e9");
    post.html = QStringLiteral("<p>Text <img src=\"file://%1\" alt=\"p\"></p>").arg(picture) +
                QStringLiteral("<p>More text with <em>emphasis</em>.</p>").repeated(200);
    post.tags = {QStringLiteral("news")};
    // Removing the post with timing paused keeps the site at 10,000 posts, so every publish meets
    // the same site.
    for (auto _ : state) {
        const BlogPost saved = service.publish(post);
        state.PauseTiming();
        service.remove(saved.id);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_PublishInto10000Posts)->Unit(benchmark::kMillisecond);

// Listing the first page reads every post's front matter (not its body).
void BM_ListFirstPageOf10000Posts(benchmark::State& state)
{
    StaticSiteService service(SiteLayout::detect(fixture().site));
    // Only the number of returned posts is kept, to keep the call from being dropped.
    for (auto _ : state)
        benchmark::DoNotOptimize(service.posts(1, 20).posts.size());
}
BENCHMARK(BM_ListFirstPageOf10000Posts)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // Created first, so the Qt classes the fixture and benchmarks use have an application object.
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    // Builds the fixture before any benchmark starts its timing.
    fixture();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
