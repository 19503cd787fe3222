// Opening a 100 KB post from the Blog Manager into the HTML editor, wired as the main window
// wires it (postOpened -> EditBlogPost). Timed from the moment the local server writes its answer
// (it arrives at once over the loopback) until the editor window shows the document and its
// commands are live (the editor's documentReady). The time is split where the post changes
// hands: answer -> postOpened (reading the answer, building the post, the job handing it to the
// window thread) and postOpened -> ready (the editor loading the document; of it, the time inside
// the EditBlogPost call, which fills the window and the publishing panel). The first opening in
// the process creates the editor window and starts the web engine; later openings reuse them. The
// main program makes its editor a few seconds after it started; the preloaded case times the
// first opening into such an editor.
//
// Run with QT_QPA_PLATFORM=offscreen (and QTWEBENGINE_DISABLE_SANDBOX=1 as root).
#include "AppFolders.h"
#include "BlogClient.h"
#include "BlogManagerPage.h"
#include "ContentStore.h"
#include "HtmlEditView.h"
#include "HtmlEditorDialog.h"
#include "Messages.h"
#include "PublishPanel.h"
#include "PublishingGui.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>

#include <algorithm>
#include <benchmark/benchmark.h>
#include <functional>
#include <memory>
#include <vector>

namespace {

QElapsedTimer g_clock;

double nowMs()
{
    return double(g_clock.nsecsElapsed()) / 1e6;
}

// The bench may wait; the windows never do. The bound only keeps a broken run from hanging: on a
// loaded machine the web engine takes many seconds to show a 100 KB post.
bool waitFor(const std::function<bool()>& done, int timeoutMs = 180000)
{
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < timeoutMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    return done();
}

QString postBody100KB()
{
    const QString para =
        QStringLiteral("<p>Caf\u00e9 \u2014 na\u00efve \u201cquotes\u201d \u65e5\u672c\u8a9e and "
                       "some <b>plain</b> words with <a href=\"http://example.com/\">a link</a> "
                       "to fill it.</p>\n");
    QString out;
    while (out.toUtf8().size() < 100 * 1024)
        out += para;
    return out;
}

QByteArray escaped(const QString& text)
{
    QString s = text;
    s.replace(QLatin1Char('&'), QLatin1String("&amp;"))
        .replace(QLatin1Char('<'), QLatin1String("&lt;"))
        .replace(QLatin1Char('>'), QLatin1String("&gt;"));
    return s.toUtf8();
}

QByteArray postStruct(bool withBody)
{
    QByteArray s = "<struct><member><name>postid</name><value><string>5</string></value></member>"
                   "<member><name>title</name><value><string>Caf&#233; post</string></value>"
                   "</member><member><name>dateCreated</name><value><dateTime.iso8601>"
                   "20240101T10:00:00</dateTime.iso8601></value></member>"
                   "<member><name>categories</name><value><array><data><value><string>Web "
                   "&amp; Design</string></value></data></array></value></member>"
                   "<member><name>mt_keywords</name><value><string>a, b</string></value></member>";
    if (withBody)
        s += "<member><name>description</name><value><string>" + escaped(postBody100KB()) +
             "</string></value></member>";
    return s + "</struct>";
}

QByteArray httpAnswer(const QByteArray& value)
{
    const QByteArray body = "<?xml version=\"1.0\"?><methodResponse><params><param><value>" +
                            value + "</value></param></params></methodResponse>";
    return "HTTP/1.1 200 OK\r\nContent-Type: text/xml; charset=utf-8\r\nContent-Length: " +
           QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
}

// A blog server in this thread: the post list gets one post, getPost the 100 KB post. The time
// just before the post's answer is written is kept.
class BenchServer : public QTcpServer
{
public:
    double answeredAt = -1;

    BenchServer()
    {
        m_post = httpAnswer(postStruct(true));
        m_list = httpAnswer("<array><data><value>" + postStruct(false) + "</value></data></array>");
        connect(this, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = nextPendingConnection()) {
                auto buffer = std::make_shared<QByteArray>();
                connect(socket, &QTcpSocket::readyRead, socket,
                        [this, socket, buffer] { onData(socket, *buffer); });
                connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
    }

private:
    void onData(QTcpSocket* socket, QByteArray& buffer)
    {
        buffer += socket->readAll();
        const qsizetype headEnd = buffer.indexOf("\r\n\r\n");
        if (headEnd < 0)
            return;
        const QByteArray head = buffer.left(headEnd).toLower();
        const qsizetype at = head.indexOf("content-length:");
        const qsizetype length =
            at < 0 ? 0 : head.mid(at + 15, head.indexOf('\r', at) - at - 15).trimmed().toLongLong();
        if (buffer.size() < headEnd + 4 + length)
            return;
        const bool getPost = buffer.contains("<methodName>metaWeblog.getPost</methodName>") ||
                             buffer.contains("<methodName>blogger.getPost</methodName>");
        buffer.clear();
        if (getPost)
            answeredAt = nowMs();
        socket->write(getPost ? m_post : m_list);
        socket->disconnectFromHost();
    }

    QByteArray m_post;
    QByteArray m_list;
};

struct OpenPostFixture
{
    QTemporaryDir dir;
    std::unique_ptr<ContentStore> store;
    std::unique_ptr<BlogClient> blog;
    BenchServer server;
    std::unique_ptr<BlogManagerPage> page;
    HtmlEditorDialog* editor = nullptr;
    bool ok = false;

    OpenPostFixture()
    {
        if (!server.listen(QHostAddress::LocalHost))
            return;
        store = std::make_unique<ContentStore>(AppFolders::AppPathsForFolder(dir.path()));
        store->OpenDatabase();
        PublisherRecord p;
        p.DisplayName = QStringLiteral("Bench blog");
        p.Host = QStringLiteral("127.0.0.1:%1").arg(server.serverPort());
        p.EndPoint = QStringLiteral("/xmlrpc");
        p.Port = 80;
        p.UName = QStringLiteral("alice");
        p.PWD = QStringLiteral("secret");
        p.BlogID = QStringLiteral("1");
        p.SupportedAPI = 2;
        store->InsertPublisher(p);
        blog = std::make_unique<BlogClient>(store.get(), nullptr);
        page = std::make_unique<BlogManagerPage>(*blog);
        page->resize(775, 500);
        page->show();
        page->Activate();
        ok = waitFor([this] { return page->AllowClose(); }) && !page->focusedPostID().isEmpty();
    }
    ~OpenPostFixture() { close(); }
    // The windows and the web pages go before the application object (the fixture is a static,
    // which would outlive it).
    void close()
    {
        delete editor;
        editor = nullptr;
        page.reset();
        blog.reset();
        store.reset();
    }
};

OpenPostFixture* g_fixture = nullptr; // once made

OpenPostFixture& fixture()
{
    static OpenPostFixture f;
    g_fixture = &f;
    return f;
}

struct OpeningCase
{
    double answerToPost = -1; // ms
    double postToReady = -1;  // ms
    double editCall = -1;     // ms inside EditBlogPost (filling the window and the panel)
    double panelFill = -1;    // ms of it in the publishing code: the publisher box and the panel
    double total() const { return answerToPost + postToReady; }
};

// One "Open" on the Blog Manager's focused post, then the editor closed again.
OpeningCase openOnce(OpenPostFixture& f)
{
    OpeningCase result;
    if (f.editor)
        waitFor([&f] { return !f.editor->DHTMLEdit()->isBusy(); });
    double postAt = -1;
    PostDraft openedPost;
    bool ready = false;
    bool ended = false;
    const auto opened = QObject::connect(
        f.page.get(), &BlogManagerPage::postOpened, f.page.get(),
        [&](const PostDraft& post, int publisherID) {
            postAt = nowMs();
            openedPost = post;
            // As AppWindows does it: the editor is made on first use.
            if (!f.editor)
                f.editor = new HtmlEditorDialog(f.blog.get(), QString());
            const auto readyConnection = std::make_shared<QMetaObject::Connection>();
            *readyConnection =
                QObject::connect(f.editor->DHTMLEdit(), &HtmlEditView::documentReady, f.editor,
                                 [&, readyConnection] {
                                     if (!f.editor->isVisible() || f.editor->DHTMLEdit()->isBusy())
                                         return;
                                     QObject::disconnect(*readyConnection);
                                     result.postToReady = nowMs() - postAt;
                                     ready = true;
                                 });
            const double callAt = nowMs();
            f.editor->EditBlogPost(
                post, publisherID,
                [&ended](bool, const QString&, const QString&) { ended = true; });
            result.editCall = nowMs() - callAt;
        });
    f.server.answeredAt = -1;
    f.page->BlogOpen();
    waitFor([&] { return ready; });
    QObject::disconnect(opened);
    if (ready) {
        result.answerToPost = postAt - f.server.answeredAt;
        // Outside the time: the publishing code's share of EditBlogPost, done again on its own.
        QElapsedTimer own;
        own.start();
        QComboBox box;
        PublishingGui::FillPublisherCombo(&box, *f.blog);
        f.editor->publishPanel()->LoadPost(openedPost);
        result.panelFill = double(own.nsecsElapsed()) / 1e6;
        // Outside the time: the editor holds the whole post.
        bool read = false;
        f.editor->DHTMLEdit()->readDocumentHTML([&](const BridgeReply& reply) {
            const QString html = reply.value.toString();
            if (!reply.ok || html.toUtf8().size() < 100 * 1024 ||
                !html.contains(QStringLiteral("\u65e5\u672c")))
                result.postToReady = -1;
            read = true;
        });
        waitFor([&read] { return read; });
    }
    if (f.editor) {
        f.editor->action(QStringLiteral("act_FileClose"))->trigger();
        waitFor([&] { return ended; });
    }
    return result;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

void report(benchmark::State& state, const std::vector<OpeningCase>& runs)
{
    std::vector<double> total;
    std::vector<double> mine;
    std::vector<double> editor;
    std::vector<double> call;
    std::vector<double> fill;
    for (const OpeningCase& r : runs) {
        total.push_back(r.total());
        mine.push_back(r.answerToPost);
        editor.push_back(r.postToReady);
        call.push_back(r.editCall);
        fill.push_back(r.panelFill);
    }
    state.counters["min_ms"] = *std::min_element(total.begin(), total.end());
    state.counters["median_ms"] = median(total);
    state.counters["max_ms"] = *std::max_element(total.begin(), total.end());
    state.counters["answer_to_post_median_ms"] = median(mine);
    state.counters["post_to_ready_median_ms"] = median(editor);
    state.counters["edit_call_median_ms"] = median(call);
    state.counters["panel_fill_median_ms"] = median(fill);
}

// Times one opening per iteration; before (when set) prepares the editor untimed.
void timeOpenings(benchmark::State& state, const std::function<void(OpenPostFixture&)>& before = {})
{
    OpenPostFixture& f = fixture();
    if (!f.ok) {
        state.SkipWithError("the blog fixture did not start");
        return;
    }
    std::vector<OpeningCase> runs;
    for (auto _ : state) {
        if (before)
            before(f);
        runs.push_back(openOnce(f));
        if (runs.back().postToReady < 0) {
            state.SkipWithError("the editor did not show the post");
            return;
        }
        state.SetIterationTime(runs.back().total() / 1000.0);
    }
    report(state, runs);
}

// The first opening makes the editor; later ones reuse it.
void BM_OpenPostFirst(benchmark::State& state)
{
    timeOpenings(state);
}

void BM_OpenPostLater(benchmark::State& state)
{
    timeOpenings(state);
}

// The first opening in a running program: the editor was made ahead and its page loaded while
// nothing was asked of it, as the main program does a few seconds after it started.
void BM_OpenPostFirstPreloaded(benchmark::State& state)
{
    timeOpenings(state, [](OpenPostFixture& f) {
        delete f.editor;
        f.editor = new HtmlEditorDialog(f.blog.get(), QString());
        waitFor([&f] { return !f.editor->DHTMLEdit()->isBusy(); });
    });
}

} // namespace

int main(int argc, char** argv)
{
    g_clock.start();
    HtmlEditView::registerUrlScheme();
    QApplication app(argc, argv);
    // A question on closing would only be a fault here: answer it without showing it.
    Messages::SetAutoAnswer(true);
    benchmark::Initialize(&argc, argv);
    benchmark::RegisterBenchmark("BM_OpenPostFirst", BM_OpenPostFirst)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(1)
        ->UseManualTime();
    benchmark::RegisterBenchmark("BM_OpenPostLater", BM_OpenPostLater)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(15)
        ->UseManualTime();
    benchmark::RegisterBenchmark("BM_OpenPostFirstPreloaded", BM_OpenPostFirstPreloaded)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(5)
        ->UseManualTime();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (g_fixture)
        g_fixture->close();
    return 0;
}
