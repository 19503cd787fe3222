// Opening a 200 KB document in the editing control (first and later), and the time from a
// selection change to the toolbar's state update.
#include "TMRTHTMLEdit.h"
#include "Tdlg_MRTHTMLEditor.h"

#include <QWebEngineScript>
#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <benchmark/benchmark.h>

namespace {

QString bigDocument()
{
  QString html = QStringLiteral("<html><head><title>big</title></head><body>");
  int i = 0;
  while (html.size() < 200 * 1024) {
    html += QStringLiteral("<p>Paragraph %1 with <b>bold words</b>, <i>italic words</i> and a "
                           "<a href=\"http://example.com/%1\">link</a> to fill the document.</p>")
                .arg(++i);
    if (i % 50 == 0)
      html += QStringLiteral("<table border=\"1\"><tr><td>a</td><td>b</td></tr><tr><td>c</td><td>d</td></tr></table>");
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
  if (!g_editor) {
    g_editor = new Tdlg_MRTHTMLEditor(nullptr, QString());
    g_editor->show();
  }
  return g_editor;
}

void BM_OpenDocumentFirst(benchmark::State& state)
{
  const QString html = bigDocument();
  for (auto _ : state) {
    // A fresh editor window: the first opening pays for the page and the bridge.
    Tdlg_MRTHTMLEditor editor(nullptr, QString());
    editor.show();
    editor.DHTMLEdit()->setDocumentHTML(html);
    editor.DHTMLEdit()->waitUntilReady(10000);
    waitFor([&] { return editor.DHTMLEdit()->queryEnabled(TEditCommand::Bold); });
  }
  state.counters["bytes"] = double(html.toUtf8().size());
}

void BM_OpenDocumentLater(benchmark::State& state)
{
  const QString html = bigDocument();
  for (auto _ : state) {
    editor()->DHTMLEdit()->clearDocument();
    editor()->DHTMLEdit()->waitUntilReady(10000);
    editor()->DHTMLEdit()->setDocumentHTML(html);
    editor()->DHTMLEdit()->waitUntilReady(10000);
    waitFor([&] { return editor()->DHTMLEdit()->queryEnabled(TEditCommand::Bold); });
  }
}

void BM_ToolbarFollowsSelection(benchmark::State& state)
{
  TMRTHTMLEdit* e = editor()->DHTMLEdit();
  e->setDocumentHTML(bigDocument());
  e->waitUntilReady(10000);
  QAction* bold = editor()->action(QStringLiteral("act_Bold"));
  bool inBold = false;
  for (auto _ : state) {
    inBold = !inBold;
    // Moving the selection in the page; the time runs until the page's own state message has
    // reached the toolbar.
    e->page()->runJavaScript(inBold ? QStringLiteral("marletEditor.find({text:'bold words',matchCase:true})")
                                    : QStringLiteral("marletEditor.find({text:'to fill',matchCase:true})"),
                             QWebEngineScript::ApplicationWorld);
    waitFor([&] { return bold->isChecked() == inBold; });
  }
}

} // namespace

BENCHMARK(BM_OpenDocumentFirst)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_OpenDocumentLater)->Unit(benchmark::kMillisecond)->Iterations(10)->UseRealTime();
BENCHMARK(BM_ToolbarFollowsSelection)->Unit(benchmark::kMillisecond)->Iterations(40)->UseRealTime();

int main(int argc, char** argv)
{
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  delete g_editor;
  return 0;
}
