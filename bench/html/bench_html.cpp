// Throughput of the HTML text helpers, the tag parser and link fixing over pasted-page sized
// inputs. Times must grow linearly with the input: compare the per-byte rates of the three sizes.
#include "Html.h"
#include "HtmlTagParser.h"
#include "RelativeLinkFixer.h"

#include <QString>
#include <QStringList>

#include <benchmark/benchmark.h>

namespace {

// A realistic web page fragment of about `bytes` characters: paragraphs with links, images,
// inline markup, entities, comments and UTF-8 read as Windows-1252 (about 30 characters per tag).
QString makePage(qsizetype bytes)
{
    static const QString block = QStringLiteral(
        "<DIV class=\"post\">\r\n"
        "<P>Caf\u00C3\u00A9 notes &amp; <A href=\"../archive/2006/05/entry.htm\">last entry</A> "
        "\u00E2\u20AC\u201C see <B>this</B> and <I>that</I>.<BR>\r\n"
        "<IMG src=images/photo.jpg alt=\"A photo\" width=200 "
        "height=150>&nbsp;&quot;quoted&quot;\r\n"
        "<!-- generated block -->\r\n"
        "<A HREF='/about.html' title=\"About us\">About</A> <SPAN style=\"color: red\">red</SPAN>"
        "</P>\r\n<UL><LI>one<LI>two &lt;b&gt;</UL><HR>\r\n"
        "<P>Plain prose as most of a pasted page is: a few sentences of running text between the "
        "markup, with commas, full stops and the odd number (1,024) to keep the scanner honest. "
        "Another sentence follows here so that tags make up a realistic share of the page, and "
        "a last one closes the paragraph before the block repeats itself once more.</P>\r\n"
        "</DIV>\r\n");
    QString page;
    page.reserve(bytes + block.size());
    while (page.size() < bytes)
        page += block;
    return page;
}

void setCounters(benchmark::State& state, const QString& input)
{
    state.SetBytesProcessed(state.iterations() * input.size());
    state.counters["tags"] = double(input.count(QLatin1Char('<')));
}

void BM_HTMLToText(benchmark::State& state)
{
    const QString page = makePage(state.range(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(Html::HTMLToText(page));
    setCounters(state, page);
}

void BM_ReplaceUTF8Sequences(benchmark::State& state)
{
    const QString page = makePage(state.range(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(Html::ReplaceUTF8Sequences(page));
    setCounters(state, page);
}

void BM_EscapeHighChars(benchmark::State& state)
{
    const QString page = makePage(state.range(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(Html::EscapeHighChars(page));
    setCounters(state, page);
}

void BM_TextToHTML(benchmark::State& state)
{
    // Plain text without markup characters, so that every line takes the DIV path.
    QString text = Html::HTMLToText(makePage(state.range(0)));
    text.remove(QLatin1Char('<')).remove(QLatin1Char('>'));
    for (auto _ : state)
        benchmark::DoNotOptimize(Html::TextToHTML(text));
    setCounters(state, text);
}

// Every tag is rebuilt from its tokens and written back in place.
void BM_TagParserReplaceAll(benchmark::State& state)
{
    const QString page = makePage(state.range(0));
    for (auto _ : state) {
        HtmlTagParser parser;
        parser.onTag = [](HtmlTagParser*, const QString&, QStringList&, QString&, qsizetype,
                          qsizetype, TagChange& modified) { modified = TagChange::mtParams; };
        parser.setText(page);
        parser.Execute();
        benchmark::DoNotOptimize(parser.Lines);
    }
    setCounters(state, page);
}

void BM_FixRelativeURLs(benchmark::State& state)
{
    const QString page = makePage(state.range(0));
    const QString base = QStringLiteral("http://www.example.com/blog/2006/06/page.htm");
    for (auto _ : state)
        benchmark::DoNotOptimize(RelativeLinkFixer::FixRelativeURLs(base, page));
    setCounters(state, page);
}

constexpr int64_t k10KB = 10 * 1024;
constexpr int64_t k100KB = 100 * 1024;
constexpr int64_t k1MB = 1024 * 1024;

} // namespace

BENCHMARK(BM_HTMLToText)->Arg(k10KB)->Arg(k100KB)->Arg(k1MB)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ReplaceUTF8Sequences)
    ->Arg(k10KB)
    ->Arg(k100KB)
    ->Arg(k1MB)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EscapeHighChars)->Arg(k10KB)->Arg(k100KB)->Arg(k1MB)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TextToHTML)->Arg(k10KB)->Arg(k100KB)->Arg(k1MB)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TagParserReplaceAll)
    ->Arg(k10KB)
    ->Arg(k100KB)
    ->Arg(k1MB)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FixRelativeURLs)->Arg(k10KB)->Arg(k100KB)->Arg(k1MB)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
