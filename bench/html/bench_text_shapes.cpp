// Every text function of the capture path on hostile shapes of input at 1 MB and 10 MB: one
// character or short unit repeated (a page of "&", of "<", of unclosed quotes, ...). Each must
// grow linearly: compare s_per_char of the two sizes (equal within noise; 10x the time for 10x
// the text). Run: build/bench/bench_text_shapes [--benchmark_filter=Decode]
#include "Cp1252.h"
#include "Html.h"
#include "HtmlEntities.h"
#include "HtmlRtfWriter.h"
#include "HtmlTagParser.h"
#include "RtfHtmlReader.h"
#include "Urls.h"

#include <QString>
#include <QStringList>

#include <benchmark/benchmark.h>

#include <functional>

namespace {

// Registers one benchmark for every pairing of a text function with a repeated input shape, so the
// list is built at run time rather than with BENCHMARK macros. registerAll walks functions() and
// shapes(), and each benchmark captures its own copy of the unit and the function. Each benchmark
// fills a text of the requested size from the unit outside the timed loop, then times one call per
// size. The s_per_char counter turns that single run into seconds per character, so the 1 MB and
// 10 MB rows compare directly.
struct Shape
{
    // Becomes the part after the slash in each benchmark name, e.g. "HTMLToText/amp".
    const char* name;
    // Repeated to fill the input; it may be several characters long, which is why fill cuts the
    // result to the exact size.
    QString unit;
};

// Function-local static: the list is built once, on the first call.
const QList<Shape>& shapes()
{
    static const QList<Shape> list = {
        {"amp", QStringLiteral("&")},
        {"amp_hash", QStringLiteral("&#")},
        {"amp_name", QStringLiteral("&amp")},
        {"lt", QStringLiteral("<")},
        {"gt", QStringLiteral(">")},
        {"open_tag", QStringLiteral("<a ")},
        {"open_quote", QStringLiteral("<a href=\"")},
        {"quote", QStringLiteral("\"")},
        {"comment", QStringLiteral("<!--")},
        {"script", QStringLiteral("<script>")},
        {"brace", QStringLiteral("{")},
        {"close_brace", QStringLiteral("}")},
        {"backslash", QStringLiteral("\\")},
        {"rtf_word", QStringLiteral("\\b")},
        {"rtf_hex", QStringLiteral("\\'")},
        {"utf8_lead", QStringLiteral("\u00C3")},
        {"line_break", QStringLiteral("\r\n")},
        {"dot_dot", QStringLiteral("../")},
    };
    return list;
}

// Appends whole units until the size is reached or passed, then truncates. For example, unit "<a "
// and size 10 take four appends (12 characters) and end as "<a <a <a <". Reserving size plus one
// unit covers that overshoot, so the loop never reallocates.
QString fill(const QString& unit, qsizetype size)
{
    QString s;
    s.reserve(size + unit.size());
    while (s.size() < size)
        s += unit;
    s.truncate(size);
    return s;
}

using TextFunction = std::function<void(const QString&)>;

// Each entry pairs a name prefix with a call whose result goes through DoNotOptimize, so the
// compiler cannot drop the work as unused.
const QList<std::pair<const char*, TextFunction>>& functions()
{
    static const QList<std::pair<const char*, TextFunction>> list = {
        {"DecodeCharacterReferences",
         [](const QString& s) {
             benchmark::DoNotOptimize(HtmlEntities::DecodeCharacterReferences(s));
         }},
        {"HTMLToText", [](const QString& s) { benchmark::DoNotOptimize(Html::HTMLToText(s)); }},
        {"TextToHTML", [](const QString& s) { benchmark::DoNotOptimize(Html::TextToHTML(s)); }},
        {"ReplaceUTF8Sequences",
         [](const QString& s) { benchmark::DoNotOptimize(Html::ReplaceUTF8Sequences(s)); }},
        {"ExtractBody", [](const QString& s) { benchmark::DoNotOptimize(Html::ExtractBody(s)); }},
        {"FindEnclosing",
         [](const QString& s) {
             // The element and the two positions are outputs that are not read; the search starts
             // at the last character of the text.
             QString element;
             qsizetype a = 0;
             qsizetype b = 0;
             benchmark::DoNotOptimize(Html::FindEnclosing(
                 s, QStringLiteral("<"), QStringLiteral(">"), s.size() - 1, element, a, b));
         }},
        {"utf8BytesToUnicode",
         [](const QString& s) { benchmark::DoNotOptimize(Cp1252::utf8BytesToUnicode(s)); }},
        {"TagParser",
         [](const QString& s) {
             // Both callbacks report every tag and every run of body text as changed, so the
             // timing includes handling of changed pieces, not only scanning.
             HtmlTagParser parser;
             parser.onTag = [](HtmlTagParser*, const QString&, QStringList&, QString&, qsizetype,
                               qsizetype, TagChange& modified) { modified = TagChange::mtParams; };
             parser.onBodyText = [](HtmlTagParser*, QString&, qsizetype, qsizetype,
                                    bool& modified) { modified = true; };
             parser.setText(s);
             parser.Execute();
             benchmark::DoNotOptimize(parser.Lines);
         }},
        {"FixRelativeURLs",
         [](const QString& s) {
             benchmark::DoNotOptimize(
                 Urls::FixRelativeURLs(QStringLiteral("http://www.example.com/a/b/c.htm"), s));
         }},
        {"ResolveURL",
         [](const QString& s) {
             benchmark::DoNotOptimize(Urls::ResolveURL(QStringLiteral("http://e.com/a/b/"), s));
         }},
        {"HtmlToRtf", [](const QString& s) { benchmark::DoNotOptimize(HtmlRtfWriter::toRTF(s)); }},
        {"RtfToHtml",
         [](const QString& s) {
             // Prefixes an RTF header so that the shape is read as the content of an RTF document.
             benchmark::DoNotOptimize(RtfHtmlReader::toHTML(QStringLiteral("{\\rtf1 ") + s));
         }},
        {"BalanceRTF",
         [](const QString& s) { benchmark::DoNotOptimize(HtmlRtfWriter::balanceRTF(s)); }},
    };
    return list;
}

void registerAll()
{
    // Thirteen functions times eighteen shapes gives 234 benchmarks, each run at two sizes.
    for (const auto& [fname, fn] : functions()) {
        for (const Shape& shape : shapes()) {
            // RegisterBenchmark keeps its own copy of the name, so this temporary string may go
            // out of scope.
            const std::string name = std::string(fname) + "/" + shape.name;
            const QString unit = shape.unit;
            // Copied so the lambda captures its own unit and function by value, independent of the
            // loop variables.
            const TextFunction f = fn;
            benchmark::RegisterBenchmark(name.c_str(),
                                         [unit, f](benchmark::State& state) {
                                             // Built before the timed loop, so filling the text is
                                             // not part of the measured time.
                                             const QString text = fill(unit, state.range(0));
                                             for (auto _ : state)
                                                 f(text);
                                             // With kIsIterationInvariantRate the character count
                                             // is multiplied by iterations and divided by elapsed
                                             // time, giving characters per second; kInvert turns
                                             // that into seconds per character. For example, 10
                                             // 485 760 characters in 2 s give about 1.9e-7.
                                             state.counters["s_per_char"] = benchmark::Counter(
                                                 double(text.size()),
                                                 benchmark::Counter::kIsIterationInvariantRate |
                                                     benchmark::Counter::kInvert);
                                         })
                ->Arg(1 << 20)
                ->Arg(10 << 20)
                ->Iterations(1)
                ->Unit(benchmark::kMillisecond);
        }
    }
}

} // namespace

int main(int argc, char** argv)
{
    // The benchmarks are registered first; then the flags are parsed, the selected benchmarks run,
    // and the library shuts down.
    registerAll();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
