// Start-up of the main window over a large Library and WorkPad, and the WorkPad preview refresh.
// Prints the start-up time (window created, shown and idle) and benchmarks the refresh; saves
// screenshots of the first start and of the filled window to /tmp.
#include "SQLiteDatabase.h"
#include "TMRTPreviewView.h"
#include "TMRTWindowHooks.h"
#include "TMarletStore.h"
#include "Tdm_Marlet.h"
#include "Tfrm_MarletMain.h"
#include "UnitFunc_nvAppPath.h"
#include "ufunc_MRTMessages.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

namespace {
QTemporaryDir* g_dir = nullptr;
std::unique_ptr<Tfrm_MarletMain> g_window;

UnitFunc_nvAppPath::TAppPaths paths()
{
    return UnitFunc_nvAppPath::AppPathsForFolder(g_dir->path(), QStringLiteral("Marlet"));
}

void fill(int libraryItems, int workPadItems)
{
    TMarletStore store(paths());
    store.OpenDatabase();
    store.database().exec(QStringLiteral("PRAGMA synchronous=OFF"));
    QList<int> folders{store.AddFolder(-1, QStringLiteral("New Folder"))};
    const QString preview = QStringLiteral(
        "A few words of preview text that wrap over more than one line in the pane, so that the "
        "preview rows of the tree and the list have something to show.");
    for (int i = 0; i < libraryItems; ++i) {
        if (i % 100 == 0) {
            folders << store.AddFolder(folders.at((i / 100) % folders.size()),
                                       QStringLiteral("Folder %1").arg(i / 100));
            continue;
        }
        TNewItemValues values;
        values.ItemType = 1 + i % 4 == 2 ? 3 : 1 + i % 4;
        values.Title = QStringLiteral("Library item %1").arg(i);
        values.ItemURL = QStringLiteral("https://example.org/item/%1").arg(i);
        values.PreviewText = preview;
        values.Content = "<p>Item body</p>";
        store.AddLibraryItem(folders.last(), values);
    }
    for (int i = 0; i < workPadItems; ++i) {
        TNewItemValues values;
        values.ItemType = i % 3 == 0 ? 3 : 1;
        values.Title = QStringLiteral("WorkPad item %1").arg(i);
        values.ItemURL = QStringLiteral("https://example.org/pad/%1").arg(i);
        values.PreviewText = preview;
        values.Content = QByteArray("<HTML><HEAD></HEAD><BODY><p>Paragraph of item ") +
                         QByteArray::number(i) + "</p></BODY></HTML>";
        store.AddWorkPadItem(-1, -1, values);
    }
    store.database().exec(QStringLiteral("PRAGMA synchronous=NORMAL"));
}

void BM_WorkPadPreviewRefresh(benchmark::State& state)
{
    for (auto _ : state)
        g_window->RefreshWorkPadPreview();
    state.counters["items"] = double(g_window->dm()->store().WorkPadItems().size());
}
BENCHMARK(BM_WorkPadPreviewRefresh)->Unit(benchmark::kMillisecond);

void BM_RenderWorkPad(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(g_window->dm()->store().RenderWorkPad());
}
BENCHMARK(BM_RenderWorkPad)->Unit(benchmark::kMillisecond);
} // namespace

int main(int argc, char** argv)
{
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    TMRTPreviewView::RegisterScheme();
    QApplication app(argc, argv);
    ufunc_MRTMessages::SetAutoAnswer(true);
    QTemporaryDir dir;
    g_dir = &dir;

    // First start: an empty folder.
    {
        Tfrm_MarletMain first(paths());
        first.show();
        if (!QTest::qWaitForWindowExposed(&first))
            qWarning("the window was not shown in time");
        QTest::qWait(1500); // let the quick-information page paint for the picture
        first.grab().save(QStringLiteral("/tmp/marlet-first-start.png"));
        first.close();
    }

    const int libraryItems = 10000;
    const int workPadItems = 500;
    QElapsedTimer fillTimer;
    fillTimer.start();
    fill(libraryItems, workPadItems);
    std::printf("filled %d Library and %d WorkPad items in %lld ms\n", libraryItems, workPadItems,
                static_cast<long long>(fillTimer.elapsed()));

    // Start-up: window created (data module, models), shown, first preview, events drained.
    QElapsedTimer start;
    start.start();
    g_window = std::make_unique<Tfrm_MarletMain>(paths());
    const qint64 created = start.elapsed();
    g_window->show();
    if (!QTest::qWaitForWindowExposed(g_window.get()))
        qWarning("the window was not shown in time");
    QCoreApplication::processEvents();
    const qint64 idle = start.elapsed();
    std::printf("start-up: window created %lld ms, shown and idle %lld ms\n",
                static_cast<long long>(created), static_cast<long long>(idle));

    g_window->libraryTree()->expandAll();
    QTest::qWait(2000);
    g_window->grab().save(QStringLiteral("/tmp/marlet-filled.png"));

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    g_window->close();
    g_window.reset();
    return 0;
}
