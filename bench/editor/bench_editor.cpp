// The editor against a bare web view in the same run: the bare view loads the same 200 KB
// document through the same URL scheme, first and again; the editor opens the document the first
// time in the process and later; the toolbar follows a selection change; a key press reaches a
// painted frame (and the bare view in design mode, for comparison); a save reads the document
// through the bridge and writes it to the store.
//
// Run order: the bare view's first load comes first and pays the web engine's start-up; pass
// --editor-first to let the editor pay it instead.
#include "AppFolders.h"
#include "ContentStore.h"
#include "EditorSchemeHandler.h"
#include "HtmlEditView.h"
#include "HtmlEditorDialog.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QKeyEvent>
#include <QQuickWidget>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineView>

#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstring>
#include <memory>
#include <vector>

namespace {

QString bigDocument()
{
    QString html = QStringLiteral("<html><head><title>big</title></head><body>");
    int i = 0;
    while (html.size() < 200 * 1024) {
        html +=
            QStringLiteral("<p>Paragraph %1 with <b>bold words</b>, <i>italic words</i> and a "
                           "<a href=\"http://example.com/%1\">link</a> to fill the document.</p>")
                .arg(++i);
        if (i % 50 == 0)
            html += QStringLiteral(
                "<table "
                "border=\"1\"><tr><td>a</td><td>b</td></tr><tr><td>c</td><td>d</td></tr></table>");
    }
    return html + QStringLiteral("</body></html>");
}

// The bench may wait; the editor itself never does.
bool waitFor(const std::function<bool()>& done, int timeoutMs = 15000)
{
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < timeoutMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    return done();
}

double percentile(std::vector<double> v, double p)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    const auto at =
        std::size_t(std::min<double>(double(v.size() - 1), p * double(v.size() - 1) + 0.5));
    return v[at];
}

HtmlEditorDialog* g_editor = nullptr;
QWebEngineView* g_bare = nullptr;
int g_bareSerial = 0;

HtmlEditorDialog* editor()
{
    if (!g_editor)
        g_editor = new HtmlEditorDialog(nullptr, QString());
    return g_editor;
}

// The bare view: a window of the editor's size showing the document through the same scheme.
double bareLoad(const QString& html)
{
    QElapsedTimer t;
    t.start();
    if (!g_bare) {
        HtmlEditView::registerUrlScheme();
        g_bare = new QWebEngineView;
        g_bare->resize(785, 585);
        g_bare->show();
    }
    EditorSchemeHandler::of(g_bare->page()->profile())
        ->publish(QStringLiteral("bare"), QByteArray("\xEF\xBB\xBF") + html.toUtf8());
    bool finished = false;
    auto c = QObject::connect(g_bare, &QWebEngineView::loadFinished, g_bare,
                              [&finished](bool) { finished = true; });
    g_bare->load(QUrl(QStringLiteral("marlet-editor:bare/%1").arg(++g_bareSerial)));
    waitFor([&] { return finished; });
    QObject::disconnect(c);
    return double(t.nsecsElapsed()) / 1e6;
}

// One "Edit" of an item as the main window does it: the time from the call until the window is
// shown with the document in place and the formatting commands available, then the window is
// closed. The first time the window itself is created in the time.
double timeOneOpen(const QString& html)
{
    QElapsedTimer t;
    t.start();
    const bool first = !g_editor;
    HtmlEditorDialog* dlg = editor();
    HtmlEditView* e = dlg->DHTMLEdit();
    if (!first) {
        // The previous closing leaves a blank document loading; opening starts from the idle
        // window.
        waitFor([e] { return !e->isBusy(); });
        t.restart();
    }
    double ms = -1;
    QTimer probe;
    probe.setInterval(0);
    QObject::connect(&probe, &QTimer::timeout, dlg, [&] {
        if (dlg->isVisible() && !e->isBusy() && e->queryEnabled(EditCommand::Bold)) {
            ms = double(t.nsecsElapsed()) / 1e6;
            probe.stop();
            dlg->action(QStringLiteral("act_FileClose"))->trigger();
        }
    });
    auto ended = std::make_shared<bool>(false);
    probe.start();
    dlg->EditItemContent(QStringLiteral("Big"), html,
                         [ended](bool, const QString&, const QString&) { *ended = true; });
    waitFor([ended] { return *ended; });
    return ms;
}

void BM_BareFirstLoad(benchmark::State& state)
{
    const QString html = bigDocument();
    for (auto _ : state)
        state.SetIterationTime(bareLoad(html) / 1000.0);
}

void BM_BareReload(benchmark::State& state)
{
    const QString html = bigDocument();
    for (auto _ : state)
        state.SetIterationTime(bareLoad(html) / 1000.0);
}

void BM_OpenEditorFirst(benchmark::State& state)
{
    const QString html = bigDocument();
    for (auto _ : state)
        state.SetIterationTime(timeOneOpen(html) / 1000.0);
    state.counters["bytes"] = double(html.toUtf8().size());
}

void BM_OpenEditorLater(benchmark::State& state)
{
    const QString html = bigDocument();
    std::vector<double> all;
    for (auto _ : state) {
        const double ms = timeOneOpen(html);
        all.push_back(ms);
        state.SetIterationTime(ms / 1000.0);
    }
    state.counters["p90_ms"] = percentile(all, 0.9);
}

void openIdle(HtmlEditorDialog* dlg, const QString& html)
{
    HtmlEditView* e = dlg->DHTMLEdit();
    dlg->show();
    e->setDocumentHTML(html);
    waitFor([e] { return !e->isBusy() && e->queryEnabled(EditCommand::Bold); });
}

// The caret moves in the page (as a click would move it), alternately into bold and plain text;
// the time runs until the page's own state message has reached the toolbar's Bold button.
void BM_ToolbarFollowsSelection(benchmark::State& state)
{
    HtmlEditorDialog* dlg = editor();
    HtmlEditView* e = dlg->DHTMLEdit();
    openIdle(dlg, bigDocument());
    QAction* bold = dlg->action(QStringLiteral("act_Bold"));
    bool inBold = false;
    int k = 0;
    std::vector<double> all;
    for (auto _ : state) {
        inBold = !inBold;
        ++k;
        const QString js =
            QStringLiteral(
                "(function(){var el=document.querySelectorAll('%1')[%2];"
                "var r=document.createRange();r.setStart(el.firstChild,2);r.collapse(true);"
                "var s=document.getSelection();s.removeAllRanges();s.addRange(r);})()")
                .arg(inBold ? QStringLiteral("b") : QStringLiteral("a"))
                .arg(k % 500);
        QElapsedTimer t;
        t.start();
        e->page()->runJavaScript(js, QWebEngineScript::ApplicationWorld);
        waitFor([&] { return bold->isChecked() == inBold; });
        const double ms = double(t.nsecsElapsed()) / 1e6;
        all.push_back(ms);
        state.SetIterationTime(ms / 1000.0);
    }
    state.counters["p90_ms"] = percentile(all, 0.9);
    dlg->hide();
}

// What a user sees of a key press: from the key event delivered to the view's input widget (the
// widget that has the keyboard) to the first frame the view renders after the page has put the
// character into the document. One clock for both sides: the bench stamps the key and every
// frame the view's scene renders (QQuickWindow::afterRendering) with the system clock, and a
// listener of the bench in the page stamps its input event with performance.timeOrigin +
// performance.now(), milliseconds since the epoch as well. Keys follow each other at a typist's
// pace (one every 80 ms) so that each is measured on its own.
void measureKeys(benchmark::State& state, QWebEngineView* view, QWidget* target,
                 QWebEngineScript::ScriptWorldId world)
{
    auto* quick = qobject_cast<QQuickWidget*>(target);
    if (!quick) {
        state.SkipWithError("the view renders no scene of its own");
        return;
    }
    auto nowMs = [] {
        return double(std::chrono::duration_cast<std::chrono::microseconds>(
                          std::chrono::system_clock::now().time_since_epoch())
                          .count()) /
               1000.0;
    };
    std::vector<double> frames;
    auto c = QObject::connect(
        quick->quickWindow(), &QQuickWindow::afterRendering, target,
        [&frames, nowMs] { frames.push_back(nowMs()); }, Qt::DirectConnection);
    bool installed = false;
    view->page()->runJavaScript(
        QStringLiteral("window.benchInputs=[];document.addEventListener('input',function(){"
                       "window.benchInputs.push(performance.timeOrigin+performance.now());},"
                       "true);true"),
        world, [&installed](const QVariant&) { installed = true; });
    waitFor([&] { return installed; });
    std::vector<double> all;
    // Of that, the part until the page had the character.
    std::vector<double> toInput;
    int keys = 0;
    for (auto _ : state) {
        waitFor([] { return false; }, 80);
        ++keys;
        QKeyEvent press(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
        const double keyAt = nowMs();
        QCoreApplication::sendEvent(target, &press);
        QCoreApplication::sendEvent(target, &release);
        // The page's stamp of this key's input event.
        double inputAt = 0;
        QElapsedTimer asking;
        asking.start();
        while (inputAt == 0 && asking.elapsed() < 2000) {
            bool answered = false;
            view->page()->runJavaScript(QStringLiteral("window.benchInputs[%1]||0").arg(keys - 1),
                                        world, [&](const QVariant& v) {
                                            inputAt = v.toDouble();
                                            answered = true;
                                        });
            waitFor([&] { return answered; }, 2000);
        }
        auto frameAfter = [&] {
            for (double f : frames)
                if (f >= inputAt)
                    return f;
            return 0.0;
        };
        if (inputAt == 0) {
            state.SkipWithError("the key press did not reach the page");
            break;
        }
        waitFor([&] { return frameAfter() > 0; }, 1000);
        const double ms = inputAt > 0 && frameAfter() > 0 ? frameAfter() - keyAt : 1000.0;
        frames.clear();
        all.push_back(ms);
        toInput.push_back(inputAt - keyAt);
        state.SetIterationTime(ms / 1000.0);
    }
    QObject::disconnect(c);
    state.counters["p50_ms"] = percentile(all, 0.5);
    state.counters["p90_ms"] = percentile(all, 0.9);
    state.counters["input_p50_ms"] = percentile(toInput, 0.5);
}

void BM_KeyToPaintedFrame(benchmark::State& state)
{
    HtmlEditorDialog* dlg = editor();
    HtmlEditView* e = dlg->DHTMLEdit();
    openIdle(dlg, bigDocument());
    QApplication::setActiveWindow(dlg);
    e->focusDocument();
    waitFor([e] { return e->focusProxy() && e->focusProxy()->hasFocus(); }, 3000);
    measureKeys(state, e, e->focusProxy(), QWebEngineScript::ApplicationWorld);
    dlg->hide();
}

// The same keys typed into the bare view showing the same document in design mode, with the
// caret at its start: what the engine itself takes.
void BM_BareKeyToPaintedFrame(benchmark::State& state)
{
    bareLoad(bigDocument());
    g_bare->show();
    g_bare->activateWindow();
    bool ready = false;
    g_bare->page()->runJavaScript(
        QStringLiteral("document.designMode='on';var s=document.getSelection();"
                       "s.collapse(document.querySelector('p').firstChild,0);true"),
        QWebEngineScript::ApplicationWorld, [&ready](const QVariant&) { ready = true; });
    waitFor([&] { return ready; });
    QApplication::setActiveWindow(g_bare);
    waitFor([] { return g_bare->isActiveWindow(); }, 3000);
    g_bare->setFocus();
    QWidget* target = g_bare->focusProxy();
    if (target)
        target->setFocus();
    waitFor([target] { return target && target->hasFocus(); }, 3000);
    measureKeys(state, g_bare, target, QWebEngineScript::ApplicationWorld);
    g_bare->hide();
}

// Save: the document read through the bridge and written to the item's row in the store.
void BM_Save(benchmark::State& state)
{
    QTemporaryDir dir;
    ContentStore store(AppFolders::AppPathsForFolder(dir.path()));
    store.OpenDatabase();
    NewItemValues values;
    values.ItemType = ItemKind::HTML;
    values.Title = QStringLiteral("Big");
    const int id = store.AddLibraryItem(store.AddFolder(-1, QStringLiteral("F")), values);
    auto item = *store.Item(ItemTable::Library, id);
    HtmlEditorDialog* dlg = editor();
    HtmlEditView* e = dlg->DHTMLEdit();
    openIdle(dlg, bigDocument());
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        bool done = false;
        e->readDocumentHTML([&](const BridgeReply& r) {
            if (r.ok) {
                item.HTMLContent = r.value.toString();
                store.UpdateItem(ItemTable::Library, item);
            }
            done = true;
        });
        waitFor([&] { return done; });
        state.SetIterationTime(double(t.nsecsElapsed()) / 1e9);
    }
    dlg->hide();
}

// "Find" of a word at the end of the document: each search starts after the last hit, wraps
// round and walks the whole document.
void BM_FindNearEnd(benchmark::State& state)
{
    HtmlEditView* e = editor()->DHTMLEdit();
    e->setDocumentHTML(bigDocument() + QStringLiteral("<p>needle</p>"));
    waitFor([e] { return !e->isBusy(); });
    for (auto _ : state) {
        bool done = false;
        e->find(QStringLiteral("needle"), false, false, false,
                [&done](const BridgeReply&) { done = true; });
        waitFor([&] { return done; });
    }
}

} // namespace

int main(int argc, char** argv)
{
    bool editorFirst = false;
    std::vector<char*> args;
    for (int i = 0; i < argc; ++i) {
        if (std::strcmp(argv[i], "--editor-first") == 0)
            editorFirst = true;
        else
            args.push_back(argv[i]);
    }
    int n = int(args.size());
    HtmlEditView::registerUrlScheme();
    QApplication app(n, args.data());
    auto first = [](const char* name, void (*fn)(benchmark::State&)) {
        benchmark::RegisterBenchmark(name, fn)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(1)
            ->UseManualTime();
    };
    if (editorFirst) {
        first("BM_OpenEditorFirst", BM_OpenEditorFirst);
        first("BM_BareFirstLoad", BM_BareFirstLoad);
    } else {
        first("BM_BareFirstLoad", BM_BareFirstLoad);
        first("BM_OpenEditorFirst", BM_OpenEditorFirst);
    }
    benchmark::RegisterBenchmark("BM_BareReload", BM_BareReload)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(10)
        ->UseManualTime();
    benchmark::RegisterBenchmark("BM_OpenEditorLater", BM_OpenEditorLater)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(10)
        ->UseManualTime();
    benchmark::RegisterBenchmark("BM_ToolbarFollowsSelection", BM_ToolbarFollowsSelection)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(60)
        ->UseManualTime();
    benchmark::RegisterBenchmark("BM_BareKeyToPaintedFrame", BM_BareKeyToPaintedFrame)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(60)
        ->UseManualTime();
    benchmark::RegisterBenchmark("BM_KeyToPaintedFrame", BM_KeyToPaintedFrame)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(60)
        ->UseManualTime();
    benchmark::RegisterBenchmark("BM_Save", BM_Save)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(10)
        ->UseManualTime();
    benchmark::RegisterBenchmark("BM_FindNearEnd", BM_FindNearEnd)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(10)
        ->UseRealTime();
    benchmark::Initialize(&n, args.data());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    delete g_editor;
    delete g_bare;
    return 0;
}
