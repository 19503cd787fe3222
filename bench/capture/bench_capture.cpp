// Figures of the capture path: package intake, drop conversion, RTF reading and the memory a
// large package needs while it is read.
#include "BenchMemory.h"
#include "ContentPackage.h"
#include "ContentStore.h"
#include "Cp1252.h"
#include "DropConversion.h"
#include "DropMime.h"
#include "PackageIntake.h"
#include "RtfToHtml.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

namespace {

QByteArray html5k(int n)
{
    QByteArray body = "<HTML><HEAD></HEAD><BODY>";
    while (body.size() < 5000 - 20)
        body += "<p>Package " + QByteArray::number(n) + " holds some text to read.</p>";
    return body + "</BODY></HTML>";
}

// The time ImportPackages holds the caller (the main window) for 1,000 packages of 5 KB. The
// store is opened before and closed after the timed part: opening and closing are start-up and
// exit costs, not part of an intake.
void BM_IntakeOf1000Packages(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        auto dir = std::make_unique<QTemporaryDir>();
        const QString app = dir->path() + QLatin1Char('/');
        HeadlessUserInterface ui;
        auto store = std::make_unique<ContentStore>(AppFolders::AppPathsForFolder(app), &ui);
        store->OpenDatabase();
        auto intake = std::make_unique<PackageIntake>(*store, app);
        for (int i = 0; i < 1000; ++i)
            intake->packager().SavePackage(ContentPackage::WritePackage(
                ItemKind::HTML, QStringLiteral("Item %1").arg(i), QStringLiteral("preview"),
                QStringLiteral("http://example.org/"), QString(), QString(), html5k(i)));
        state.ResumeTiming();
        const PackageIntakeResult r = intake->ImportPackages();
        state.PauseTiming();
        if (r.TakenIn.size() != 1000)
            state.SkipWithError("not every package was taken in");
        intake.reset();
        store.reset();
        dir.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_IntakeOf1000Packages)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ConvertDrop1MBClipboardHtml5000Links(benchmark::State& state)
{
    // 5,000 paragraphs of about 210 bytes, each with one relative link: 1 MB.
    QString html;
    const QString padding(120, QLatin1Char('w'));
    for (int i = 0; i < 5000; ++i)
        html +=
            QStringLiteral(
                "<p>Paragraph %1 with <a href=\"page%1.html\">link %1</a> and caf\u00e9 %2</p>\r\n")
                .arg(i)
                .arg(padding);
    DropInputs in;
    in.Text.AnsiText =
        DropMime::BuildClipboardHTML(html, QStringLiteral("http://example.org/dir/index.html"));
    in.Text.UnicodeText = QStringLiteral("text");
    in.Text.RichText = QStringLiteral("{\\rtf1 x}");
    const int links = int(html.count(QLatin1String("<a href")));
    for (auto _ : state) {
        const NewItemValues item = DropConversion::ConvertDrop(in);
        benchmark::DoNotOptimize(item.HTMLContent.size());
    }
    state.counters["links"] = links;
    state.counters["bytes"] = double(in.Text.AnsiText.size());
}
BENCHMARK(BM_ConvertDrop1MBClipboardHtml5000Links)->Unit(benchmark::kMillisecond);

void BM_RtfToHtml1MB(benchmark::State& state)
{
    QString rtf =
        QStringLiteral("{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0 Arial;}{\\f1 Courier;}}"
                       "{\\colortbl ;\\red255\\green0\\blue0;}\r\n");
    for (int i = 0; rtf.size() < 1024 * 1024; ++i)
        rtf += QStringLiteral("\\pard\\qj Paragraph %1 with {\\b bold}, {\\i italic}, \\cf1 "
                              "colour\\cf0 , caf\\'e9 "
                              "\\u8364? and {\\field{\\*\\fldinst HYPERLINK "
                              "\"http://e.org/%1\"}{\\fldrslt a link}}.\\par\r\n")
                   .arg(i);
    rtf += QLatin1Char('}');
    for (auto _ : state) {
        const QString html = RtfToHtml::ConvertToHTML(rtf);
        benchmark::DoNotOptimize(html.size());
    }
    state.counters["bytes"] = double(rtf.size());
}
BENCHMARK(BM_RtfToHtml1MB)->Unit(benchmark::kMillisecond);

// Peak memory while a package with 50 MB of content is loaded and read, against its size. The
// file is written in pieces so that writing it does not raise the peak itself.
void BM_Read50MBPackage(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString app = dir.path() + QLatin1Char('/');
    const QString file = dir.path() + QStringLiteral("/big.mcp");
    {
        QByteArray head =
            ContentPackage::WritePackage(ItemKind::HTML, QStringLiteral("big"), QString(),
                                         QString(), QString(), QString(), QByteArray());
        head.chop(4); // the empty content's length and the second stream's length
        constexpr quint32 kSize = 50u * 1024u * 1024u;
        head += '\x04';
        for (int b = 0; b < 4; ++b)
            head += char((kSize >> (8 * b)) & 0xFF);
        QFile out(file);
        out.open(QIODevice::WriteOnly);
        out.write(head);
        const QByteArray chunk(1024 * 1024, 'x');
        for (int i = 0; i < 50; ++i)
            out.write(chunk);
        out.write(QByteArray("\x02\x00", 2));
    }
    BenchMemory::ResetPeak();
    const qint64 before = BenchMemory::ResidentBytes();
    for (auto _ : state) {
        ContentPackage reader(app);
        if (!reader.LoadPackage(file))
            state.SkipWithError("package not read");
        benchmark::DoNotOptimize(reader.fields().Content.size());
    }
    const qint64 growth = BenchMemory::PeakResidentBytes() - before;
    const double size = double(QFile(file).size());
    state.counters["package_MB"] = size / 1048576.0;
    state.counters["peak_growth_MB"] = double(growth) / 1048576.0;
    state.counters["peak_growth_x_size"] = double(growth) / size;
}
BENCHMARK(BM_Read50MBPackage)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
