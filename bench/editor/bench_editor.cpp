// The editor window opening on a 200 KB document (the first time in the process and later), the
// time from a selection change in the page to the toolbar's state, and finding a word.
#include "TMRTHTMLEdit.h"
#include "Tdlg_MRTHTMLEditor.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <QWebEngineScript>

#include <benchmark/benchmark.h>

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

void waitFor(const std::function<bool()>& done, int timeoutMs = 10000)
{
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < timeoutMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

Tdlg_MRTHTMLEditor* g_editor = nullptr;

Tdlg_MRTHTMLEditor* editor()
{
    if (!g_editor)
        g_editor = new Tdlg_MRTHTMLEditor(nullptr, QString());
    return g_editor;
}

// One "Edit" of an item as the main window does it: the time from the call until the window is
// shown with the document in place and the formatting commands available, then the window is
// closed. The first time the window itself is created in the time (as on first use in the
// program), with the web engine starting up. Returns milliseconds.
double timeOneOpen(const QString& html)
{
    QElapsedTimer t;
    t.start();
    const bool first = !g_editor;
    Tdlg_MRTHTMLEditor* dlg = editor();
    TMRTHTMLEdit* e = dlg->DHTMLEdit();
    if (!first) {
        // The previous closing leaves a blank document loading; opening starts from the idle
        // window.
        e->waitUntilReady(10000);
        t.restart();
    }
    double ms = -1;
    QTimer probe;
    probe.setInterval(1);
    QObject::connect(&probe, &QTimer::timeout, dlg, [&] {
        if (dlg->isVisible() && !e->isBusy() && e->queryEnabled(TEditCommand::Bold)) {
            ms = double(t.nsecsElapsed()) / 1e6;
            probe.stop();
            dlg->reject();
        }
    });
    QString title = QStringLiteral("Big");
    QString text = html;
    probe.start();
    dlg->EditItemContent(title, text);
    return ms;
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
    for (auto _ : state)
        state.SetIterationTime(timeOneOpen(html) / 1000.0);
}

// The caret moves in the page (as a click would move it), alternately into bold and plain text;
// the time runs until the page's own state message has reached the toolbar's Bold button.
void BM_ToolbarFollowsSelection(benchmark::State& state)
{
    Tdlg_MRTHTMLEditor* dlg = editor();
    TMRTHTMLEdit* e = dlg->DHTMLEdit();
    dlg->show();
    e->setDocumentHTML(bigDocument());
    e->waitUntilReady(10000);
    waitFor([&] { return e->queryEnabled(TEditCommand::Bold); });
    QAction* bold = dlg->action(QStringLiteral("act_Bold"));
    bool inBold = false;
    int k = 0;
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
        state.SetIterationTime(double(t.nsecsElapsed()) / 1e9);
    }
    dlg->hide();
}

// "Find" of a word at the end of the document: each search starts after the last hit, wraps
// round and walks the whole document.
void BM_FindNearEnd(benchmark::State& state)
{
    TMRTHTMLEdit* e = editor()->DHTMLEdit();
    e->setDocumentHTML(bigDocument() + QStringLiteral("<p>needle</p>"));
    e->waitUntilReady(10000);
    for (auto _ : state)
        benchmark::DoNotOptimize(e->find(QStringLiteral("needle"), false, false, false));
}

} // namespace

BENCHMARK(BM_OpenEditorFirst)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();
BENCHMARK(BM_OpenEditorLater)->Unit(benchmark::kMillisecond)->Iterations(10)->UseManualTime();
BENCHMARK(BM_ToolbarFollowsSelection)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(40)
    ->UseManualTime();
BENCHMARK(BM_FindNearEnd)->Unit(benchmark::kMillisecond)->Iterations(10)->UseRealTime();

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    delete g_editor;
    return 0;
}
