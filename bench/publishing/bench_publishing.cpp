// Reading a large metaWeblog.getRecentPosts answer (against Python's xmlrpc.client.loads on the
// same bytes, measured in the same run), the peak memory of uploading a 50 MB file, publishing a
// 100 KB post to the local blog server (against curl and QNetworkAccessManager sending the same
// request bytes in the same run), opening a 100 KB post once its answer arrived, and the time
// and memory growth of calls to hostile servers with the default answer limit.
#include "BenchMemory.h"
#include "BlogClient.h"
#include "CurlBaseline.h"
#include "ProcessMemory.h"
#include "PythonBaseline.h"
#include "TestBlogServer.h"
#include "TestHttpServer.h"
#include "XmlRpcClient.h"
#include "XmlRpcReader.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QStandardPaths>

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryFile>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

// About 5 MB: posts with HTML bodies holding entities and characters outside ASCII.
QByteArray recentPostsAnswer()
{
    // Everything sits in one methodResponse holding a single array of structs, so the reader must
    // walk the whole array before it has a value to return.
    QByteArray out = "<?xml version=\"1.0\" "
                     "encoding=\"UTF-8\"?>\n<methodResponse><params><param><value><array><data>\n";
    // The description keeps its markup escaped (&lt;, &amp;, &quot;), so the reader has to decode
    // entities. The characters outside ASCII become multi-byte UTF-8. Repeated 12 times, each
    // struct carries twelve copies of the paragraph.
    const QByteArray body =
        QStringLiteral(
            "&lt;p&gt;Caf\u00e9 na\u00efve \u20ac 10 &amp; more \u2014 \u201cquoted\u201d text "
            "about "
            "things &lt;a "
            "href=&quot;http://example.com/x?a=1&amp;b=2&quot;&gt;link&lt;/a&gt;&lt;/p&gt;\n")
            .toUtf8()
            .repeated(12);
    int id = 1;
    // The size is checked before each append, so the result overshoots 5 MiB by at most one struct
    // plus the closing tags. Each struct gets a fresh id, which makes its postid, title, link and
    // permaLink differ from every other struct.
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

// The function-local static builds the answer only on the first call. The reader benchmark and the
// Python baseline therefore parse identical bytes, and building them costs nothing inside either
// timed loop.
const QByteArray& answer()
{
    static const QByteArray bytes = recentPostsAnswer();
    return bytes;
}

void BM_ReadRecentPosts(benchmark::State& state)
{
    const QByteArray& bytes = answer();
    for (auto _ : state) {
        // Each iteration parses the whole 5 MiB answer into one value. DoNotOptimize keeps the
        // compiler from dropping the unused result.
        XmlRpcValue v = XmlRpcReader::read(bytes);
        benchmark::DoNotOptimize(v);
    }
    // Throughput is answer size times iterations; for example, 10 iterations over 5 MiB report 50
    // MiB processed.
    state.SetBytesProcessed(int64_t(state.iterations()) * bytes.size());
    state.counters["answer_MB"] = double(bytes.size()) / (1024.0 * 1024.0);
}
BENCHMARK(BM_ReadRecentPosts)->Unit(benchmark::kMillisecond);

// Python's xmlrpc.client.loads on the same bytes; the script times itself, so process start-up
// is not counted.
void BM_PythonXmlRpcLoads(benchmark::State& state)
{
    // Because of UseManualTime on the registration, the iteration times come from the script's own
    // measurements passed back through timeCall, not from a clock around this body.
    PythonBaseline::timeCall(state, answer(), QStringLiteral("xmlrpc.client"),
                             QStringLiteral("xmlrpc.client.loads(data)"), 5);
}
BENCHMARK(BM_PythonXmlRpcLoads)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

void BM_Upload50MB(benchmark::State& state)
{
    // 50 MiB, matching the 50 writes of the 1 MiB block below.
    const qint64 size = 50LL * 1024 * 1024;
    QTemporaryFile file;
    if (!file.open()) {
        state.SkipWithError("no temporary file");
        return;
    }
    // One 1 MiB block is written 50 times instead of building 50 MiB in memory, which keeps the
    // benchmark's own buffers out of the memory being measured.
    QByteArray block(1024 * 1024, Qt::Uninitialized);
    // The pattern varies from byte to byte: i = 0 gives 17, i = 1 gives 148, and i = 2 gives 279 &
    // 255 = 23.
    for (qsizetype i = 0; i < block.size(); ++i)
        block[i] = char((i * 131 + 17) & 0xFF);
    for (int i = 0; i < 50; ++i)
        file.write(block);
    // Closing flushes every byte to disk before the client opens the file by name.
    file.close();
    // Assigning an empty array frees the 1 MiB block before the resident size is read.
    block = QByteArray();

    TestBlogServer server;
    if (!server.start()) {
        state.SkipWithError("blog server did not start");
        return;
    }
    BlogClient manager;
    manager.SetHost(server.hostWithPort());
    manager.SetEndPoint(QStringLiteral("/xmlrpc"));
    manager.SetUserName(QStringLiteral("alice"));
    manager.SetPassword(QStringLiteral("secret"));
    // A long timeout keeps the client from giving up on a 50 MiB upload to the local server.
    manager.TimeoutSeconds = 600;
    qint64 peakDelta = 0, peak = 0;
    for (auto _ : state) {
        // The resident size is read and the peak is reset right before the call, so the peak read
        // afterwards covers only this upload. Growth is that peak minus the starting size, kept as
        // the largest over iterations.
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
    // peak_rss is the absolute peak. peak_rss_per_file_size divides it by the file size, so a 100
    // MiB peak gives 2.0.
    state.counters["peak_rss_MB"] = double(peak) / (1024.0 * 1024.0);
    state.counters["peak_growth_MB"] = double(peakDelta) / (1024.0 * 1024.0);
    state.counters["peak_rss_per_file_size"] = double(peak) / double(size);
}
BENCHMARK(BM_Upload50MB)->Iterations(1)->Unit(benchmark::kMillisecond);

// ---- Publishing a 100 KB post -------------------------------------------------------------------

QString postBody100KB()
{
    const QString para =
        QStringLiteral("<p>Caf\u00e9 \u2014 na\u00efve \u201cquotes\u201d "
                       "\u65e5\u672c\u8a9e and some plain words to fill it.</p>\n");
    QString out;
    // The length is counted in UTF-8 bytes rather than QString characters, because the accented,
    // quote and CJK characters take 2 to 3 bytes each. The result is the smallest whole number of
    // paragraphs reaching 100 KiB.
    while (out.toUtf8().size() < 100 * 1024)
        out += para;
    return out;
}

// Holds the blog server, a client configured for it, the draft, and the exact newPost request
// bytes that curl and QNetworkAccessManager send. ok is set only after all of these are ready.
struct PublishFixture
{
    TestBlogServer server;
    BlogClient blog;
    PostDraft post;
    QByteArray requestBytes;
    bool ok = false;

    PublishFixture()
    {
        // If the server does not start, the constructor stops here, leaving ok false and
        // requestBytes empty.
        if (!server.start())
            return;
        PublisherRecord p;
        p.Host = server.hostWithPort();
        p.EndPoint = QStringLiteral("/xmlrpc");
        p.UName = QStringLiteral("alice");
        p.PWD = QStringLiteral("secret");
        p.BlogID = QStringLiteral("1");
        p.SupportedAPI = 13;
        blog.LoadPublisher(p);
        post.title = QStringLiteral("Bench post");
        post.content = postBody100KB();
        // The parameters go in the order blog id, user name, password, post struct, publish flag.
        // BM_Publish100KB_BuildRequest builds the same sequence.
        XmlRpcRequest r(QStringLiteral("metaWeblog.newPost"));
        r.addString(p.BlogID);
        r.addString(p.UName);
        r.addString(p.PWD);
        r.addParam(BlogClient::PostStruct(post));
        r.addBoolean(true);
        requestBytes = r.toBytes();
        ok = true;
    }
};

// One fixture per process, created on first use. The build benchmark and the side-by-side
// benchmark share its server, draft and bytes.
PublishFixture& publishFixture()
{
    static PublishFixture f;
    return f;
}

// The client's own work before a 100 KB post goes out: finding local pictures and writing the
// request bytes.
void BM_Publish100KB_BuildRequest(benchmark::State& state)
{
    PublishFixture& f = publishFixture();
    for (auto _ : state) {
        // The picture scan runs on every iteration, because it is part of the work done before
        // sending. DoNotOptimize keeps its result from being discarded.
        benchmark::DoNotOptimize(BlogClient::LocalPictures(f.post.content));
        XmlRpcRequest r(QStringLiteral("metaWeblog.newPost"));
        r.addString(QStringLiteral("1"));
        r.addString(QStringLiteral("alice"));
        r.addString(QStringLiteral("secret"));
        r.addParam(BlogClient::PostStruct(f.post));
        r.addBoolean(true);
        benchmark::DoNotOptimize(r.toBytes());
    }
}
BENCHMARK(BM_Publish100KB_BuildRequest)->Unit(benchmark::kMillisecond);

// Marlet, curl and QNetworkAccessManager in turn, round after round against the same server in
// the same run, so that load from elsewhere falls on all three alike; medians and minimums in ms.
// Marlet is timed as the publish (building the request, sending, reading the answer) and as its
// transport alone on the prepared bytes; curl as its whole process (what a script waits for) and by
// its own transfer time (time_total, without process start). The transport's comment cites these.
void BM_Publish100KB_SideBySide(benchmark::State& state)
{
    PublishFixture& f = publishFixture();
    const QString curl = CurlBaseline::program();
    // Skipped when the fixture's server did not start or no curl program was found.
    if (!f.ok || curl.isEmpty()) {
        state.SkipWithError("no blog server or no curl");
        return;
    }
    const QString address = f.server.baseAddress() + QStringLiteral("/xmlrpc");
    // curl reads the request body from this file, so it sends byte for byte what the other clients
    // send. The flush puts the bytes on disk before curl opens the file.
    QTemporaryFile body;
    body.open();
    body.write(f.requestBytes);
    body.flush();
    const QStringList curlArgs = CurlBaseline::arguments(
        address, body.fileName(), {QStringLiteral("Content-Type: text/xml")});
    QNetworkAccessManager manager;
    QNetworkRequest request{QUrl(address)};
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("text/xml"));
    // The number of rounds comes from Arg(80) on the registration. Each round runs all four sends
    // once.
    const int rounds = int(state.range(0));
    std::vector<double> publish, transport, curlWall, curlOwn, qnam;
    using CurlBaseline::fastest;
    using CurlBaseline::median;
    // Each closure times one request and appends its milliseconds to its own list. interleave
    // calls them in turn, so every list holds samples from the same rounds.
    const std::vector<std::function<void()>> sends = {
        [&] {
            QElapsedTimer t;
            t.start();
            // SendPost builds the request from the draft itself, so this time includes request
            // building and reading the answer as well as the transport.
            benchmark::DoNotOptimize(f.blog.SendPost(f.post));
            publish.push_back(double(t.nsecsElapsed()) / 1e6);
        },
        [&] {
            // A fresh read-only buffer over the prepared bytes on every send, so each post starts
            // reading at position 0.
            QBuffer buffer(&f.requestBytes);
            buffer.open(QIODevice::ReadOnly);
            QElapsedTimer t;
            t.start();
            benchmark::DoNotOptimize(
                XmlRpcClient::post(address, buffer, f.requestBytes.size(), 60));
            transport.push_back(double(t.nsecsElapsed()) / 1e6);
        },
        [&] {
            // processMs spans curl's whole process. transferMs is the transfer time curl reports
            // itself, without process start.
            const CurlBaseline::Timing timing = CurlBaseline::run(curl, curlArgs);
            curlWall.push_back(timing.processMs);
            curlOwn.push_back(timing.transferMs);
        },
        [&] {
            QElapsedTimer t;
            t.start();
            // The unique_ptr deletes the reply when the closure ends. The local event loop blocks
            // until finished, because app.exec() is never called in main.
            std::unique_ptr<QNetworkReply> reply(manager.post(request, f.requestBytes));
            QEventLoop loop;
            QObject::connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
            loop.exec();
            benchmark::DoNotOptimize(reply->readAll());
            qnam.push_back(double(t.nsecsElapsed()) / 1e6);
        }};
    for (auto _ : state)
        CurlBaseline::interleave(rounds, sends);
    const double curlTime = median(curlOwn);
    state.counters["marlet_publish_ms"] = median(publish);
    state.counters["marlet_transport_ms"] = median(transport);
    state.counters["curl_process_ms"] = median(curlWall);
    state.counters["curl_transfer_ms"] = curlTime;
    state.counters["qnam_ms"] = median(qnam);
    // A zero curl transfer median yields 0 instead of dividing by zero. For example, 12 ms for the
    // publish against 8 ms for curl gives 1.5.
    state.counters["publish_per_curl_transfer"] = curlTime > 0 ? median(publish) / curlTime : 0;
    state.counters["publish_per_curl_process"] = median(publish) / median(curlWall);
    state.counters["publish_per_qnam"] = median(publish) / median(qnam);
    // The minimums show each client's best round, which other load on the machine inflates less
    // than the median.
    state.counters["min_marlet_publish_ms"] = fastest(publish);
    state.counters["min_marlet_transport_ms"] = fastest(transport);
    state.counters["min_curl_transfer_ms"] = fastest(curlOwn);
    state.counters["min_qnam_ms"] = fastest(qnam);
}
BENCHMARK(BM_Publish100KB_SideBySide)->Arg(80)->Iterations(1)->Unit(benchmark::kMillisecond);

// Opening a 100 KB post: from the answer's arrival to the post ready for the editor (reading the
// answer and building the post), measured as GetPost against a server that answers at once.
void BM_Open100KBPost(benchmark::State& state)
{
    QString body = postBody100KB();
    // & is escaped first so the & of the later &lt; and &gt; is not escaped again; '<' becomes
    // &lt;, not &amp;lt;.
    body.replace(QLatin1Char('&'), QLatin1String("&amp;"))
        .replace(QLatin1Char('<'), QLatin1String("&lt;"))
        .replace(QLatin1Char('>'), QLatin1String("&gt;"));
    // The body is embedded escaped as an XML string, so reading it decodes it back into the
    // original HTML.
    const QByteArray answer =
        "<?xml version=\"1.0\"?><methodResponse><params><param><value><struct>"
        "<member><name>postid</name><value><string>5</string></value></member>"
        "<member><name>title</name><value><string>Caf&#233; post</string></value></member>"
        "<member><name>description</name><value><string>" +
        body.toUtf8() +
        "</string></value></member>"
        "<member><name>mt_keywords</name><value><string>a, b</string></value></member>"
        "<member><name>dateCreated</name><value><dateTime.iso8601>20240101T10:00:00"
        "</dateTime.iso8601></value></member></struct></value></param></params></methodResponse>";
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        // Only the read lies between start and SetIterationTime, so the reported time excludes
        // setting up the timer and the loop.
        const XmlRpcValue v = XmlRpcReader::read(answer);
        benchmark::DoNotOptimize(v);
        state.SetIterationTime(double(t.nsecsElapsed()) / 1e9);
    }
    // The whole call against a local server as an upper bound (send, answer, read, convert).
    TestHttpServer server;
    // The listening port is passed into the publisher's host below.
    server.listen();
    // One answer is queued, matching the single call GetPost makes.
    server.addResponse(TestHttpServer::xmlResponse(answer));
    BlogClient blog;
    PublisherRecord p;
    p.Host = QStringLiteral("127.0.0.1:%1").arg(server.port());
    p.EndPoint = QStringLiteral("/xmlrpc");
    p.SupportedAPI = 13;
    blog.LoadPublisher(p);
    // Measured once, outside the benchmark loop, and reported as a counter rather than as the
    // benchmark's time.
    QElapsedTimer t;
    t.start();
    const PostDraft post = blog.GetPost(QStringLiteral("5"));
    state.counters["whole_call_ms"] = double(t.nsecsElapsed()) / 1e6;
    // Reports the size of the content the client built from the answer, in KiB of UTF-8.
    state.counters["post_KB"] = double(post.content.toUtf8().size()) / 1024.0;
}
BENCHMARK(BM_Open100KBPost)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);

// ---- Hostile servers, default limits ------------------------------------------------------------

void hostileCase(benchmark::State& state, const QByteArray& head, const QByteArray& filler,
                 int intervalMs)
{
    // The counters keep only the last iteration's values. With Iterations(1), those are the values
    // of the single call.
    qint64 growth = 0;
    QString error;
    double seconds = 0;
    for (auto _ : state) {
        TestHttpServer server;
        server.listen();
        // An empty head selects a server that never answers. Otherwise the server gets the head,
        // the filler and the interval for its stream.
        if (head.isEmpty())
            server.addHang();
        else
            server.addStream(head, filler, intervalMs);
        XmlRpcEndpoint e;
        e.host = QStringLiteral("127.0.0.1");
        e.port = server.port();
        e.endPoint = QStringLiteral("/x");
        // The 5 s timeout bounds the cases that stall rather than send too much, such as the drip
        // and the silent server.
        e.timeoutSeconds = 5;
        const qint64 before = BenchMemory::ResidentBytes();
        BenchMemory::ResetPeak();
        QElapsedTimer t;
        t.start();
        // The message of any MarletError becomes the label. If the call returns without throwing,
        // error stays empty and so does the label.
        try {
            XmlRpcClient::call(e, XmlRpcRequest(QStringLiteral("m")));
        } catch (const MarletError& x) {
            error = x.message();
        }
        seconds = double(t.nsecsElapsed()) / 1e9;
        // Growth is the peak since the reset minus the starting resident size, so it captures what
        // the call buffered while reading the answer.
        growth = BenchMemory::PeakResidentBytes() - before;
    }
    state.counters["seconds"] = seconds;
    state.counters["peak_growth_MB"] = double(growth) / (1024.0 * 1024.0);
    // e never sets maxAnswerBytes, so a default-constructed endpoint shows the limit the call ran
    // with.
    state.counters["limit_MB"] = double(XmlRpcEndpoint().maxAnswerBytes) / (1024.0 * 1024.0);
    state.SetLabel(error.toStdString());
}

void BM_Hostile(benchmark::State& state)
{
    // Each filler write is 64 KiB of 'x'.
    const QByteArray filler(64 * 1024, 'x');
    switch (state.range(0)) {
    case 0:
        // The drip case promises 100000 bytes and sends one byte every 100 ms. Finishing would
        // take 100000 × 0.1 s = 10000 s, far past the 5 s timeout.
        return hostileCase(state, "HTTP/1.1 200 OK\r\nContent-Length: 100000\r\n\r\n", "x", 100);
    case 1:
        return hostileCase(state, QByteArray(), QByteArray(), 0);
    case 2:
        // No length header, so the body has no announced end.
        return hostileCase(state, "HTTP/1.1 200 OK\r\n\r\n", filler, 0);
    case 3:
        // Header lines keep coming, and the blank line that would end the header block never
        // arrives.
        return hostileCase(state, "HTTP/1.1 200 OK\r\n", "X-Filler: abc\r\n", 0);
    case 4:
        // The announced length is 1073741824 = 1024³ bytes, that is 1 GiB.
        return hostileCase(state, "HTTP/1.1 200 OK\r\nContent-Length: 1073741824\r\n\r\n", filler,
                           0);
    case 5:
        // Chunk sizes are hexadecimal in HTTP/1.1 chunked coding, so 40000000 announces 0x40000000
        // = 1073741824 bytes.
        return hostileCase(
            state, "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n40000000\r\n", filler, 0);
    case 6:
        // A fault answer with its faultString left open and filled by filler. The length,
        // 209715300, is 100 bytes over 200 MiB (209715200).
        return hostileCase(state,
                           "HTTP/1.1 200 OK\r\nContent-Length: 209715300\r\n\r\n<?xml "
                           "version=\"1.0\"?><methodResponse><fault><value><struct><member><name>"
                           "faultString</name><value><string>",
                           filler, 0);
    default:
        // The answer starts with a line that is not an HTTP status line.
        return hostileCase(state, "SSH-2.0-OpenSSH_9.2\r\n", filler, 0);
    }
}
// 0 drip, 1 silent, 2 endless body, 3 endless headers, 4 huge length, 5 huge chunk,
// 6 huge fault, 7 non-HTTP answer.
BENCHMARK(BM_Hostile)->DenseRange(0, 7)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // The memory settings Marlet and marlet-cli start with.
    ProcessMemory::KeepFreedMemoryForReuse();
    // The Qt network classes used above need an application object. Its event loop is never
    // started; the requests wait in their own loops.
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
