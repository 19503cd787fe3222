// Reading a large metaWeblog.getRecentPosts answer (against Python's xmlrpc.client.loads on the
// same bytes, measured in the same run) and the peak memory of uploading a 50 MB file.
#include "BenchMemory.h"
#include "TMRTBlogManager.h"
#include "TTestBlogServer.h"
#include "TXmlRpcReader.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryFile>

#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

// About 5 MB: posts with HTML bodies holding entities and characters outside ASCII.
QByteArray recentPostsAnswer()
{
    QByteArray out = "<?xml version=\"1.0\" "
                     "encoding=\"UTF-8\"?>\n<methodResponse><params><param><value><array><data>\n";
    const QByteArray body =
        QStringLiteral(
            "&lt;p&gt;Caf\u00e9 na\u00efve \u20ac 10 &amp; more \u2014 \u201cquoted\u201d text "
            "about "
            "things &lt;a "
            "href=&quot;http://example.com/x?a=1&amp;b=2&quot;&gt;link&lt;/a&gt;&lt;/p&gt;\n")
            .toUtf8()
            .repeated(12);
    int id = 1;
    while (out.size() < 5 * 1024 * 1024) {
        const QByteArray n = QByteArray::number(id++);
        out += "<value><struct>\n"
               "<member><name>dateCreated</name><value><dateTime.iso8601>20240506T10:11:12</"
               "dateTime.iso8601></value></member>\n"
               "<member><name>userid</name><value><string>7</string></value></member>\n"
               "<member><name>postid</name><value><int>" +
               n +
               "</int></value></member>\n"
               "<member><name>description</name><value><string>" +
               body +
               "</string></value></member>\n"
               "<member><name>title</name><value><string>Post number " +
               n +
               "</string></value></member>\n"
               "<member><name>link</name><value><string>http://blog.example.com/?p=" +
               n +
               "</string></value></member>\n"
               "<member><name>permaLink</name><value><string>http://blog.example.com/?p=" +
               n +
               "</string></value></member>\n"
               "<member><name>categories</name><value><array><data><value><string>Main "
               "Page</string></value>"
               "<value><string>News</string></value></data></array></value></member>\n"
               "<member><name>mt_allow_comments</name><value><int>1</int></value></member>\n"
               "<member><name>mt_allow_pings</name><value><boolean>0</boolean></value></member>\n"
               "</struct></value>\n";
    }
    out += "</data></array></value></param></params></methodResponse>\n";
    return out;
}

const QByteArray& answer()
{
    static const QByteArray bytes = recentPostsAnswer();
    return bytes;
}

void BM_ReadRecentPosts(benchmark::State& state)
{
    const QByteArray& bytes = answer();
    for (auto _ : state) {
        TXmlRpcValue v = TXmlRpcReader::read(bytes);
        benchmark::DoNotOptimize(v);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * bytes.size());
    state.counters["answer_MB"] = double(bytes.size()) / (1024.0 * 1024.0);
}
BENCHMARK(BM_ReadRecentPosts)->Unit(benchmark::kMillisecond);

// Python's xmlrpc.client.loads on the same bytes; the script times itself, so process start-up
// is not counted.
void BM_PythonXmlRpcLoads(benchmark::State& state)
{
    QTemporaryFile file;
    if (!file.open()) {
        state.SkipWithError("no temporary file");
        return;
    }
    file.write(answer());
    file.flush();
    const QString script = QStringLiteral("import sys, time, xmlrpc.client\n"
                                          "data = open(sys.argv[1], 'rb').read()\n"
                                          "xmlrpc.client.loads(data)\n"
                                          "n = 5\n"
                                          "t = time.perf_counter()\n"
                                          "for _ in range(n): xmlrpc.client.loads(data)\n"
                                          "print((time.perf_counter() - t) / n)\n");
    for (auto _ : state) {
        QProcess python;
        python.start(QStringLiteral("python3"), {QStringLiteral("-c"), script, file.fileName()});
        if (!python.waitForFinished(600000) || python.exitCode() != 0) {
            state.SkipWithError("python3 failed");
            return;
        }
        state.SetIterationTime(python.readAllStandardOutput().trimmed().toDouble());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * answer().size());
}
BENCHMARK(BM_PythonXmlRpcLoads)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

void BM_Upload50MB(benchmark::State& state)
{
    const qint64 size = 50LL * 1024 * 1024;
    QTemporaryFile file;
    if (!file.open()) {
        state.SkipWithError("no temporary file");
        return;
    }
    QByteArray block(1024 * 1024, Qt::Uninitialized);
    for (qsizetype i = 0; i < block.size(); ++i)
        block[i] = char((i * 131 + 17) & 0xFF);
    for (int i = 0; i < 50; ++i)
        file.write(block);
    file.close();
    block = QByteArray();

    TTestBlogServer server;
    if (!server.start()) {
        state.SkipWithError("blog server did not start");
        return;
    }
    TMRTBlogManager manager;
    manager.SetHost(server.hostWithPort());
    manager.SetEndPoint(QStringLiteral("/xmlrpc"));
    manager.SetUserName(QStringLiteral("alice"));
    manager.SetPassword(QStringLiteral("secret"));
    manager.TimeoutSeconds = 600;
    qint64 peakDelta = 0, peak = 0;
    for (auto _ : state) {
        const qint64 before = BenchMemory::ResidentBytes();
        BenchMemory::ResetPeak();
        QString url;
        if (!manager.UploadFile(QStringLiteral("1"), QStringLiteral("big.bin"), url,
                                file.fileName())) {
            state.SkipWithError("upload failed");
            return;
        }
        peak = BenchMemory::PeakResidentBytes();
        peakDelta = std::max(peakDelta, peak - before);
    }
    state.counters["file_MB"] = double(size) / (1024.0 * 1024.0);
    state.counters["peak_rss_MB"] = double(peak) / (1024.0 * 1024.0);
    state.counters["peak_growth_MB"] = double(peakDelta) / (1024.0 * 1024.0);
    state.counters["peak_rss_per_file_size"] = double(peak) / double(size);
}
BENCHMARK(BM_Upload50MB)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
