// The search page on a Library of 100,000 items: how long a search takes until its first rows
// are painted, and what a scroll step costs while the grid fetches rows as it goes.

#include "AppFolders.h"
#include "ContentStore.h"
#include "ItemWindows.h"
#include "SearchPage.h"
#include "SearchResultModel.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>

#include <memory>

namespace {

constexpr int kItems = 100000;
// Words drawn into titles and comments; "blog" lands in 1 title of 100.
const char* const kWords[] = {"garden", "travel", "recipe", "music",  "camera", "river",
                              "window", "letter", "market", "winter", "coffee", "school"};

// The benchmark opens no item.
class NoItemWindows : public ItemWindows
{
public:
    bool editHTMLItem(QWidget*, const QString&, const QString&, const QString&, EditDone) override
    {
        return false;
    }
    bool editItemProperties(QWidget*, ContentStore&, ItemTable, int, DialogDone) override
    {
        return false;
    }
};

NoItemWindows g_itemWindows;

struct BenchWorld
{
    QString folder;
    std::unique_ptr<ContentStore> store;
    std::unique_ptr<SearchPage> page;
};

BenchWorld& world()
{
    static BenchWorld w = [] {
        BenchWorld made;
        made.folder = QDir::tempPath() + QStringLiteral("/marlet-bench-search-page");
        const bool fresh = !QFile::exists(made.folder + QStringLiteral("/Data"));
        made.store = std::make_unique<ContentStore>(AppFolders::AppPathsForFolder(made.folder));
        made.store->OpenDatabase();
        if (fresh || made.store->LibraryItems().size() < kItems) {
            const int folder = made.store->LibraryItems().first().UniqueID;
            SqliteTransaction transaction(made.store->database());
            for (int i = 0; i < kItems; ++i) {
                NewItemValues v;
                // No type 2: dropped files become uploads, not rows.
                static const ItemKind types[] = {ItemKind::Hyperlink, ItemKind::HTML,
                                                 ItemKind::ImageLink, ItemKind::HTML};
                v.ItemType = types[i % 4];
                v.Title =
                    QStringLiteral("%1 %2 %3")
                        .arg(QLatin1String(kWords[i % 12]), QLatin1String(kWords[(i / 12) % 12]),
                             i % 100 == 0 ? QStringLiteral("blog") : QString::number(i));
                v.ItemURL = QStringLiteral("http://example.com/item/%1").arg(i);
                v.SourceURL = QStringLiteral("http://example.com/source/%1").arg(i % 500);
                v.PreviewText = v.Title + QStringLiteral(" preview text");
                v.KeyWords = QLatin1String(kWords[(i / 7) % 12]);
                v.Comments =
                    QStringLiteral("comment on %1").arg(QLatin1String(kWords[(i / 3) % 12]));
                v.HTMLContent =
                    QStringLiteral("<HTML><HEAD></HEAD><BODY>some body text</BODY></HTML>");
                made.store->AddLibraryItem(folder, v);
            }
            transaction.commit();
        }
        made.page = std::make_unique<SearchPage>(*made.store, g_itemWindows);
        made.page->resize(1200, 700);
        made.page->show();
        made.page->Activate();
        QApplication::processEvents();
        return made;
    }();
    return w;
}

// Press Search and paint the grid: the time until the user sees the result rows.
void runSearch(benchmark::State& state, const QString& words)
{
    SearchPage& page = *world().page;
    page.cxte_SearchText()->setText(words);
    for (auto _ : state) {
        page.cxBtn_Search()->click();
        page.cxGrid1()->viewport()->repaint();
        benchmark::DoNotOptimize(page.resultModel()->rowCount());
    }
    state.counters["matches"] = page.resultModel()->matchCount();
    state.counters["rows_shown"] = page.resultModel()->rowCount();
}

void BM_SearchRareWord(benchmark::State& state)
{
    runSearch(state, QStringLiteral("blog"));
}

void BM_SearchCommonWord(benchmark::State& state)
{
    runSearch(state, QStringLiteral("garden"));
}

void BM_ShowAll(benchmark::State& state)
{
    SearchPage& page = *world().page;
    for (auto _ : state) {
        page.cxbtn_Clear()->click();
        page.cxGrid1()->viewport()->repaint();
    }
    state.counters["rows_shown"] = page.resultModel()->rowCount();
    state.counters["matches"] = page.resultModel()->matchCount();
}

// One page down in the grid, fetching rows when the end of the fetched part is reached.
void BM_ScrollPageDown(benchmark::State& state)
{
    SearchPage& page = *world().page;
    page.cxbtn_Clear()->click();
    QTableView* grid = page.cxGrid1();
    QScrollBar* bar = grid->verticalScrollBar();
    for (auto _ : state) {
        bar->setValue(bar->value() + bar->pageStep());
        QApplication::processEvents(); // lets the view ask for more rows
        grid->viewport()->repaint();
        if (bar->value() >= bar->maximum() && !page.resultModel()->canFetchMore(QModelIndex())) {
            state.PauseTiming();
            bar->setValue(0);
            state.ResumeTiming();
        }
    }
    state.counters["rows_fetched"] = page.resultModel()->rowCount();
}

BENCHMARK(BM_SearchRareWord)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SearchCommonWord)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ShowAll)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScrollPageDown)->Unit(benchmark::kMillisecond)->Iterations(400);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    world();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // The page is a widget: it must go before the application object, not with the statics.
    world().page.reset();
    world().store.reset();
    return 0;
}
