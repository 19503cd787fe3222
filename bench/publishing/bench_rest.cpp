// WordPress REST: a 100 KB post published (against curl sending the same request to the same
// server, in the same run) and the answer of 100 posts read (against Python's json.loads of the
// same bytes, timed by Python itself).
#include "CurlBaseline.h"
#include "PythonBaseline.h"
#include "WordPressRestService.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryFile>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <functional>
#include <vector>

namespace {

// Appends paragraphs until the UTF-8 size first reaches 100 KiB, the same body as the XML-RPC
// publishing benchmark.
QString postBody100KB()
{
    const QString para =
        QStringLiteral("<p>Caf\u00e9 \u2014 na\u00efve \u201cquotes\u201d "
                       "\u65e5\u672c\u8a9e and some plain words to fill it.</p>\n");
    QString out;
    while (out.toUtf8().size() < 100 * 1024)
        out += para;
    return out;
}

// A post as WordPress sends it with context=edit.
QJsonObject postJson(int id, const QString& body)
{
    // The body appears as both raw and rendered, so each post's JSON carries it twice. Title,
    // content and excerpt are objects with raw and rendered members.
    return QJsonObject{
        {QStringLiteral("id"), id},
        {QStringLiteral("date"), QStringLiteral("2024-05-06T10:11:12")},
        {QStringLiteral("date_gmt"), QStringLiteral("2024-05-06T10:11:12")},
        {QStringLiteral("modified_gmt"), QStringLiteral("2024-05-06T10:11:12")},
        {QStringLiteral("slug"), QStringLiteral("post-%1").arg(id)},
        {QStringLiteral("status"), QStringLiteral("publish")},
        {QStringLiteral("type"), QStringLiteral("post")},
        {QStringLiteral("link"), QStringLiteral("http://127.0.0.1/post-%1/").arg(id)},
        {QStringLiteral("title"),
         QJsonObject{{QStringLiteral("raw"), QStringLiteral("Caf\u00e9 post %1").arg(id)},
                     {QStringLiteral("rendered"), QStringLiteral("Caf&eacute; post %1").arg(id)}}},
        {QStringLiteral("content"), QJsonObject{{QStringLiteral("raw"), body},
                                                {QStringLiteral("rendered"), body},
                                                {QStringLiteral("protected"), false}}},
        {QStringLiteral("excerpt"),
         QJsonObject{{QStringLiteral("raw"), QString()},
                     {QStringLiteral("rendered"), QStringLiteral("<p>Caf&eacute;</p>")}}},
        {QStringLiteral("author"), 1},
        {QStringLiteral("featured_media"), 0},
        {QStringLiteral("categories"), QJsonArray{1, 4}},
        {QStringLiteral("tags"), QJsonArray{7}},
        {QStringLiteral("meta"), QJsonArray()},
    };
}

// 100 posts of about 2 KB of HTML each (twice: raw and rendered).
const QByteArray& hundredPosts()
{
    // An immediately invoked lambda builds the bytes once, on first use. The body is the paragraph
    // repeated 16 times, and the compact output leaves no whitespace between tokens.
    static const QByteArray bytes = [] {
        const QString body =
            QStringLiteral("<p>Caf\u00e9 na\u00efve \u20ac 10 &amp; more \u2014 \u201cquoted\u201d "
                           "text <a href=\"http://example.com/x?a=1&amp;b=2\">link</a></p>\n")
                .repeated(16);
        QJsonArray a;
        for (int i = 1; i <= 100; ++i)
            a.append(postJson(i, body));
        return QJsonDocument(a).toJson(QJsonDocument::Compact);
    }();
    return bytes;
}

void BM_RestReadHundredPosts(benchmark::State& state)
{
    // hundredPosts() returns the cached bytes, so after the first call each iteration times only
    // readPosts parsing the 100-post array.
    for (auto _ : state)
        benchmark::DoNotOptimize(WordPressRestService::readPosts(hundredPosts()));
    // Throughput is iterations times the size of the array's bytes.
    state.SetBytesProcessed(int64_t(state.iterations()) * hundredPosts().size());
}
BENCHMARK(BM_RestReadHundredPosts)->Unit(benchmark::kMillisecond);

void BM_PythonJsonLoads(benchmark::State& state)
{
    // As with UseManualTime on the registration, the times come from the script's own measurements
    // passed back through timeCall.
    PythonBaseline::timeCall(state, hundredPosts(), QStringLiteral("json"),
                             QStringLiteral("json.loads(data)"), 50);
}
BENCHMARK(BM_PythonJsonLoads)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

// A stand-in for WordPress's posts route in another process: reads the request, answers 201 with
// the post. Both clients wait for the same server.
const char kServer[] = R"(
import http.server, json, sys
answer = open(sys.argv[1], 'rb').read()
class H(http.server.BaseHTTPRequestHandler):
    protocol_version = 'HTTP/1.1'
    def do_POST(self):
        self.rfile.read(int(self.headers['Content-Length']))
        self.send_response(201)
        self.send_header('Content-Type', 'application/json; charset=UTF-8')
        self.send_header('Content-Length', str(len(answer)))
        self.send_header('Connection', 'close')
        self.end_headers()
        self.wfile.write(answer)
    def log_message(self, *a): pass
s = http.server.HTTPServer(('127.0.0.1', 0), H)
print(s.server_address[1], flush=True)
s.serve_forever()
)";

// The publish (request written, sent, answer read into a post) and curl's own transfer time
// (time_total), in turn, round after round; medians in ms.
void BM_RestPublish100KB_SideBySide(benchmark::State& state)
{
    const QString curl = CurlBaseline::program();
    if (curl.isEmpty()) {
        state.SkipWithError("no curl");
        return;
    }
    BlogPost post;
    post.title = QStringLiteral("Bench post");
    post.html = postBody100KB();
    // The server answers every POST with this file: one post holding the same HTML, sent as the
    // 201 body.
    QTemporaryFile answer;
    answer.open();
    answer.write(QJsonDocument(postJson(1, post.html)).toJson(QJsonDocument::Compact));
    answer.flush();
    QProcess server;
    // The script takes the answer file as argv[1], binds port 0 and prints the port the system
    // chose as its first line.
    server.start(QStringLiteral("python3"),
                 {QStringLiteral("-c"), QString::fromLatin1(kServer), answer.fileName()});
    // Waits up to 30 s for the port line. Without it the benchmark is skipped.
    if (!server.waitForReadyRead(30000)) {
        state.SkipWithError("no server");
        return;
    }
    const QString root =
        QStringLiteral("http://127.0.0.1:%1/wp-json/").arg(server.readLine().trimmed().toInt());
    ServiceSettings s;
    s.kind = ServiceKind::WordPressRest;
    s.site = QStringLiteral("http://127.0.0.1/");
    s.user = QStringLiteral("admin");
    // secret is a callable that returns the password. curl gets the same user and password as
    // "user:password".
    s.secret = []() { return QStringLiteral("abcd efgh ijkl mnop"); };
    s.options.insert(QStringLiteral("rest-root"), root);
    WordPressRestService service(s);

    // curl sends the very body the service sends.
    QJsonObject body{{QStringLiteral("title"), post.title},
                     {QStringLiteral("content"), post.html},
                     {QStringLiteral("excerpt"), QString()},
                     {QStringLiteral("status"), QStringLiteral("publish")},
                     {QStringLiteral("categories"), QJsonArray()},
                     {QStringLiteral("tags"), QJsonArray()}};
    // curl's body is written from the same fields as the service's request, so both send the same
    // 100 KiB of HTML.
    QTemporaryFile bodyFile;
    bodyFile.open();
    bodyFile.write(QJsonDocument(body).toJson(QJsonDocument::Compact));
    bodyFile.flush();
    // curl posts to the posts route with context=edit, the same JSON content type and the same
    // credentials.
    const QStringList curlArgs = CurlBaseline::arguments(
        root + QStringLiteral("wp/v2/posts?context=edit"), bodyFile.fileName(),
        {QStringLiteral("Content-Type: application/json; charset=utf-8")},
        QStringLiteral("admin:abcd efgh ijkl mnop"));

    std::vector<double> marlet, curlOwn, curlWall;
    using CurlBaseline::median;
    // Each closure appends its own times. interleave alternates them round after round, so both
    // lists cover the same moments.
    const std::vector<std::function<void()>> sends = {
        [&] {
            QElapsedTimer t;
            t.start();
            benchmark::DoNotOptimize(service.publish(post));
            marlet.push_back(double(t.nsecsElapsed()) / 1e6);
        },
        [&] {
            const CurlBaseline::Timing timing = CurlBaseline::run(curl, curlArgs);
            curlWall.push_back(timing.processMs);
            curlOwn.push_back(timing.transferMs);
        }};
    // The round count comes from Arg(60) on the registration.
    for (auto _ : state)
        CurlBaseline::interleave(int(state.range(0)), sends);
    // serve_forever never returns, so the server is killed. waitForFinished reaps it before the
    // QProcess is destroyed.
    server.kill();
    server.waitForFinished();
    state.counters["marlet_publish_ms"] = median(marlet);
    state.counters["curl_transfer_ms"] = median(curlOwn);
    state.counters["curl_process_ms"] = median(curlWall);
    // A zero curl median yields 0 instead of dividing by zero. For example, 30 ms against 20 ms
    // gives 1.5.
    state.counters["publish_per_curl_transfer"] =
        median(curlOwn) > 0 ? median(marlet) / median(curlOwn) : 0;
    state.counters["min_marlet_publish_ms"] = CurlBaseline::fastest(marlet);
    state.counters["min_curl_transfer_ms"] = CurlBaseline::fastest(curlOwn);
}
BENCHMARK(BM_RestPublish100KB_SideBySide)->Arg(60)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // The application object exists before any benchmark runs. Its event loop is never started.
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
