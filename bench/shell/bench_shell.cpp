// Start-up of the main program and the WorkPad preview refresh.
//
// Start-up is measured from process start to the main window shown with its preview loaded, in
// child processes of this program, against a bare program (a child too) that opens one web view
// window with the same page: with 10,000 Library and 500 WorkPad items, and with 1,000 and
// 100,000 Library items to show that start-up does not grow with the Library. Each figure is the
// median of several starts. Then Google Benchmark times the preview refresh and the rendering.
#include "AppFolders.h"
#include "AppWindows.h"
#include "ContentStore.h"
#include "MainWindow.h"
#include "Messages.h"
#include "PackageIntake.h"
#include "PreviewController.h"
#include "PreviewView.h"
#include "SqliteDatabase.h"

#include "BlogClient.h"
#include "IniFile.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWebEngineView>

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <memory>

namespace {

constexpr int kWorkPadItems = 500;
constexpr int kStarts = 7;

AppFolders::DataPaths pathsOf(const QString& folder)
{
    return AppFolders::AppPathsForFolder(folder, QStringLiteral("Marlet"));
}

// A Library of nested folders (100 items each) and a WorkPad of links and HTML items.
void fill(const QString& folder, int libraryItems, int workPadItems)
{
    ContentStore store(pathsOf(folder));
    store.OpenDatabase();
    store.database().exec(QStringLiteral("PRAGMA synchronous=OFF"));
    SqliteTransaction transaction(store.database());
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
        NewItemValues values;
        // Types 1, 3, 3, 4 in turn (no type 2: dropped files become uploads, not rows).
        static const ItemKind types[] = {ItemKind::Hyperlink, ItemKind::HTML, ItemKind::HTML,
                                         ItemKind::ImageLink};
        values.ItemType = types[i % 4];
        values.Title = QStringLiteral("Library item %1").arg(i);
        values.ItemURL = QStringLiteral("https://example.org/item/%1").arg(i);
        values.PreviewText = preview;
        values.HTMLContent = QStringLiteral("<p>Item body</p>");
        store.AddLibraryItem(folders.last(), values);
    }
    for (int i = 0; i < workPadItems; ++i) {
        NewItemValues values;
        values.ItemType = i % 3 == 0 ? ItemKind::HTML : ItemKind::Hyperlink;
        values.Title = QStringLiteral("WorkPad item %1").arg(i);
        values.ItemURL = QStringLiteral("https://example.org/pad/%1").arg(i);
        values.PreviewText = preview;
        values.HTMLContent =
            QStringLiteral("<HTML><HEAD></HEAD><BODY><p>Paragraph of item %1</p></BODY></HTML>")
                .arg(i);
        store.AddWorkPadItem(-1, -1, values);
    }
    transaction.commit();
    store.database().exec(QStringLiteral("PRAGMA synchronous=NORMAL"));
}

// The main program's start in a child: the parts in main()'s order, then the window; "READY"
// once the preview finished loading.
int childMarlet(QApplication& app, const QString& folder)
{
    const AppFolders::DataPaths paths = pathsOf(folder);
    AppWindows windows(paths.AppFolder);
    ContentStore store(paths, &windows);
    PackageIntake intake(store, paths.AppFolder);
    store.OpenDatabase();
    BlogClient blog(&store, &windows);
    blog.LoadSettings(IniFile(paths.AppIniFile));
    windows.setBlog(&blog);
    store.LoadSettings();
    MainWindow window(paths, store, intake, blog, windows);
    windows.setMainWindow(&window);
    QObject::connect(window.previewControl(), &QWebEngineView::loadFinished, &app, [&app] {
        std::printf("READY\n");
        std::fflush(stdout);
        QTimer::singleShot(0, &app, &QCoreApplication::quit);
    });
    window.show();
    return app.exec();
}

// The bare program: one web view window with the same page.
int childBare(QApplication& app, const QString& pageFile)
{
    QFile file(pageFile);
    if (!file.open(QIODevice::ReadOnly))
        return 1;
    QWebEngineView view;
    view.resize(446, 520);
    QObject::connect(&view, &QWebEngineView::loadFinished, &app, [&app] {
        std::printf("READY\n");
        std::fflush(stdout);
        QTimer::singleShot(0, &app, &QCoreApplication::quit);
    });
    view.setHtml(QString::fromUtf8(file.readAll()));
    view.show();
    return app.exec();
}

// Milliseconds from starting a child to its "READY" line, or -1 when it never said it.
double startTime(const QStringList& arguments)
{
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QElapsedTimer timer;
    timer.start();
    child.start(QCoreApplication::applicationFilePath(), arguments);
    double ready = -1;
    while (child.waitForReadyRead(60000)) {
        if (child.readAll().contains("READY")) {
            ready = double(timer.nsecsElapsed()) / 1e6;
            break;
        }
    }
    child.waitForFinished(60000);
    if (ready < 0)
        std::printf("a child start failed: %s\n", qPrintable(arguments.join(QLatin1Char(' '))));
    return ready;
}

double median(QList<double> times)
{
    std::sort(times.begin(), times.end());
    return times.isEmpty() ? -1 : times.at(times.size() / 2);
}

struct StartCase
{
    int libraryItems = 0;
    QString folder;
    QString pageFile;
    QList<double> bare;
    QList<double> marlet;
};

StartCase prepareStart(const QString& base, int libraryItems)
{
    StartCase c;
    c.libraryItems = libraryItems;
    c.folder = base + QStringLiteral("/lib%1").arg(libraryItems);
    QElapsedTimer fillTimer;
    fillTimer.start();
    fill(c.folder, libraryItems, kWorkPadItems);
    c.pageFile = c.folder + QStringLiteral("/page.html");
    {
        ContentStore store(pathsOf(c.folder));
        store.OpenDatabase();
        QFile page(c.pageFile);
        if (page.open(QIODevice::WriteOnly))
            page.write(store.RenderWorkPad().HTML.toUtf8());
    }
    std::printf("filled %d Library and %d WorkPad items in %lld ms\n", libraryItems, kWorkPadItems,
                static_cast<long long>(fillTimer.elapsed()));
    return c;
}

// Every case is started kStarts times, the cases in turn round after round, once the files are
// written out, so that a slow moment of the machine (or the system still writing a freshly
// filled database) falls on all of them alike.
void measureStarts(QList<StartCase>& cases)
{
    ::sync();
    for (int round = 0; round < kStarts; ++round) {
        for (StartCase& c : cases) {
            c.bare.append(startTime({QStringLiteral("--child-bare"), c.pageFile}));
            c.marlet.append(startTime({QStringLiteral("--child-marlet"), c.folder}));
        }
    }
    for (const StartCase& c : cases)
        std::printf("start-up with %6d Library items: bare web view %7.1f ms, Marlet %7.1f ms, "
                    "ratio %.2f\n",
                    c.libraryItems, median(c.bare), median(c.marlet),
                    median(c.marlet) / median(c.bare));
    std::fflush(stdout);
}

// The in-process window the benchmarks below work on.
struct BenchWindow
{
    explicit BenchWindow(const QString& folder)
        : paths(pathsOf(folder)), windows(paths.AppFolder), store(paths, &windows),
          intake(store, paths.AppFolder)
    {
        store.OpenDatabase();
        blog = std::make_unique<BlogClient>(&store, &windows);
        windows.setBlog(blog.get());
        store.LoadSettings();
        window = std::make_unique<MainWindow>(paths, store, intake, *blog, windows);
        windows.setMainWindow(window.get());
    }
    ~BenchWindow()
    {
        window->close();
        window.reset();
    }
    AppFolders::DataPaths paths;
    AppWindows windows;
    ContentStore store;
    PackageIntake intake;
    std::unique_ptr<BlogClient> blog;
    std::unique_ptr<MainWindow> window;
};
BenchWindow* g_bench = nullptr;

void BM_WorkPadPreviewRefresh(benchmark::State& state)
{
    for (auto _ : state)
        g_bench->window->previewController()->RefreshWorkPad();
    state.counters["items"] = double(g_bench->store.WorkPadItems().size());
}
BENCHMARK(BM_WorkPadPreviewRefresh)->Unit(benchmark::kMillisecond);

void BM_RenderWorkPad(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(g_bench->store.RenderWorkPad());
}
BENCHMARK(BM_RenderWorkPad)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    PreviewView::RegisterScheme();
    QApplication app(argc, argv);
    Messages::SetAutoAnswer(true);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() == 3 && args.at(1) == QLatin1String("--child-marlet"))
        return childMarlet(app, args.at(2));
    if (args.size() == 3 && args.at(1) == QLatin1String("--child-bare"))
        return childBare(app, args.at(2));

    QTemporaryDir dir;
    QList<StartCase> cases = {prepareStart(dir.path(), 10000), prepareStart(dir.path(), 1000),
                              prepareStart(dir.path(), 100000)};
    measureStarts(cases);
    std::printf("Marlet at 10,000 Library items / bare web view: %.2f (goal <= 1.3)\n",
                median(cases.at(0).marlet) / median(cases.at(0).bare));
    std::printf("Marlet at 100,000 / at 1,000 Library items: %.2f (goal <= 1.1)\n",
                median(cases.at(2).marlet) / median(cases.at(1).marlet));
    std::fflush(stdout);

    BenchWindow bench(dir.path() + QStringLiteral("/lib10000"));
    g_bench = &bench;
    bench.window->show();
    if (!QTest::qWaitForWindowExposed(bench.window.get()))
        qWarning("the window was not shown in time");
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    g_bench = nullptr;
    return 0;
}
