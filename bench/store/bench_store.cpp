// Speed of the content store: full-text search against a LIKE scan on a large Library, moving a
// WorkPad row against the bare engine doing the same, rendering the WorkPad, and creating a new
// database.
#include "ContentStore.h"
#include "DatabaseSchema.h"
#include "SqliteDatabase.h"

#include <QCoreApplication>
#include <QDir>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <unistd.h>

#include <memory>
#include <vector>

namespace {

using AppFolders::AppPathsForFolder;

// A vocabulary of made-up words so that every word occurs in a known share of the items.
QStringList vocabulary()
{
    static QStringList words;
    if (words.isEmpty()) {
        const char* syllables[] = {"ka", "lo", "mi", "ne", "ru", "sa", "ti", "vo",
                                   "ze", "pa", "de", "gi", "ho", "ju", "be", "fo"};
        QRandomGenerator rng(42);
        while (words.size() < 20000) {
            QString w;
            const int n = 2 + int(rng.bounded(3));
            for (int i = 0; i < n; ++i)
                w += QLatin1String(syllables[rng.bounded(16)]);
            words.append(w);
        }
    }
    return words;
}

// Realistic item HTML between 1 and 5 KB: paragraphs, links and emphasis.
QString itemHTML(QRandomGenerator& rng, bool withRareWord)
{
    const QStringList& words = vocabulary();
    const int target = 1024 + int(rng.bounded(4096));
    QString html = QStringLiteral("<HTML><HEAD></HEAD><BODY>");
    while (html.size() < target) {
        html += QStringLiteral("<P class=\"text\">");
        for (int i = 0; i < 40; ++i) {
            const QString& w = words.at(int(rng.bounded(words.size())));
            if (i % 13 == 5)
                html += QStringLiteral("<A HREF=\"http://www.example.org/") + w +
                        QStringLiteral("\">") + w + QStringLiteral("</A> ");
            else if (i % 17 == 3)
                html += QStringLiteral("<B>") + w + QStringLiteral("</B> ");
            else
                html += w + QLatin1Char(' ');
        }
        html += QStringLiteral("</P>\r\n");
    }
    if (withRareWord)
        html += QStringLiteral("<DIV>zanzibarine</DIV>");
    return html + QStringLiteral("</BODY></HTML>");
}

struct LibraryFixture
{
    QTemporaryDir dir;
    std::unique_ptr<ContentStore> store;

    LibraryFixture()
    {
        store = std::make_unique<ContentStore>(AppPathsForFolder(dir.path()));
        store->OpenDatabase();
        QRandomGenerator rng(7);
        SqliteDatabase& db = store->database();
        SqliteTransaction transaction(db);
        auto st = db.prepare(QStringLiteral(
            "INSERT INTO Library (UniqueID, ParentID, ItemType, CreationDate, ModifiedDate, Title, "
            "HTMLContent, PreviewText, KeyWords, Categories) VALUES (?1, 1007, 3, ?2, ?2, ?3, ?4, "
            "?5, ?6, ?7)"));
        const QString now = QDateTime::currentDateTime().toString(Qt::ISODateWithMs);
        const QStringList& words = vocabulary();
        for (int i = 0; i < 100000; ++i) {
            // One item in a thousand holds the sought word.
            const QString html = itemHTML(rng, i % 1000 == 500);
            st.reset();
            st.bind(1, 2000 + i)
                .bind(2, now)
                .bind(3, words.at(int(rng.bounded(words.size()))) + QLatin1Char(' ') +
                             words.at(int(rng.bounded(words.size()))))
                .bind(4, html)
                .bind(5, QStringLiteral("preview text"))
                .bind(6, words.at(int(rng.bounded(words.size()))))
                .bind(7, QStringLiteral("Personal"));
            st.exec();
        }
        transaction.commit();
    }
};

LibraryFixture& library()
{
    static LibraryFixture fixture;
    return fixture;
}

void BM_SearchLibrary(benchmark::State& state)
{
    ContentStore& store = *library().store;
    const QStringList fields = DatabaseSchema::DefaultSearchFields();
    qsizetype found = 0;
    for (auto _ : state) {
        found = store.SearchItems(ItemTable::Library, QStringLiteral("zanzibarine"), fields).size();
        benchmark::DoNotOptimize(found);
    }
    state.counters["found"] = double(found);
}

void BM_LikeScanLibrary(benchmark::State& state)
{
    SqliteDatabase& db = library().store->database();
    qsizetype found = 0;
    for (auto _ : state) {
        auto st = db.prepare(QStringLiteral("SELECT UniqueID FROM Library WHERE Title LIKE ?1 OR "
                                            "HTMLContent LIKE ?1 OR KeyWords LIKE ?1 "
                                            "OR Categories LIKE ?1"));
        st.bind(1, QStringLiteral("%zanzibarine%"));
        found = 0;
        while (st.step())
            ++found;
        benchmark::DoNotOptimize(found);
    }
    state.counters["found"] = double(found);
}

struct WorkPadFixture
{
    QTemporaryDir dir;
    std::unique_ptr<ContentStore> store;

    explicit WorkPadFixture(int rows, bool withContent)
    {
        store = std::make_unique<ContentStore>(AppPathsForFolder(dir.path()));
        store->OpenDatabase();
        QRandomGenerator rng(3);
        SqliteTransaction transaction(store->database());
        for (int i = 0; i < rows; ++i) {
            NewItemValues v;
            v.ItemType = i % 4 == 0 ? ItemKind::Hyperlink : ItemKind::HTML;
            v.Title = QStringLiteral("Item %1").arg(i);
            v.ItemURL = QStringLiteral("http://www.example.org/%1").arg(i);
            v.SourceURL = i % 2 ? QStringLiteral("http://source.example.org/%1").arg(i) : QString();
            if (withContent)
                v.HTMLContent = itemHTML(rng, false);
            store->AddWorkPadItem(-1, 0, v);
        }
        transaction.commit();
        // Written out before the timing starts: the system's writing of what this (or another
        // program) left unwritten would otherwise hold up the journal writes being measured.
        ::sync();
    }
};

void BM_MoveWorkPadItem10000(benchmark::State& state)
{
    static WorkPadFixture fixture(10000, false);
    ContentStore& store = *fixture.store;
    // The row and the way it goes next are kept across the runs of this benchmark, so that
    // every move goes the whole way.
    static const int first = store.WorkPadItems().first().UniqueID;
    static bool down = true;
    for (auto _ : state) {
        // First row to the end and back: the largest renumbering there is.
        store.MoveWorkPadItem(first, down ? 10000 : 1);
        down = !down;
    }
}

// The baseline of the move: the same renumbering done by the bare engine on a WorkPad of the
// same rows, written by the store and then opened without it, with the store's settings (a
// write-ahead journal, normal syncing, the same page cache) and the engine's own checkpoints.
// The two statements and the transaction are the store's; what is left out is the store.
class BareWorkPad
{
public:
    explicit BareWorkPad(int rows) : m_fixture(rows, false)
    {
        m_firstID = m_fixture.store->WorkPadItems().first().UniqueID;
        const QByteArray fileName = m_fixture.store->database().fileName().toUtf8();
        m_fixture.store->CloseDatabase();
        if (sqlite3_open_v2(fileName.constData(), &m_db, SQLITE_OPEN_READWRITE, nullptr) !=
            SQLITE_OK)
            qFatal("Cannot open %s", fileName.constData());
        exec("PRAGMA journal_mode = WAL; PRAGMA synchronous = NORMAL; PRAGMA cache_size = -32768");
    }
    ~BareWorkPad() { sqlite3_close_v2(m_db); }
    BareWorkPad(const BareWorkPad&) = delete;
    BareWorkPad& operator=(const BareWorkPad&) = delete;

    // The first row to the last place, or back to the first when it is there.
    void moveFirstRow(int last)
    {
        const bool down = !m_atEnd;
        m_atEnd = down;
        const QString shift =
            down ? QStringLiteral("RecordOrder = RecordOrder - 1 WHERE RecordOrder > 1 AND "
                                  "RecordOrder <= %1")
                 : QStringLiteral("RecordOrder = RecordOrder + 1 WHERE RecordOrder >= 1 AND "
                                  "RecordOrder < %1");
        exec(QStringLiteral("BEGIN; UPDATE WorkPad NOT INDEXED SET %1; "
                            "UPDATE WorkPad SET RecordOrder = %2 WHERE UniqueID = %3; COMMIT")
                 .arg(shift.arg(last))
                 .arg(down ? last : 1)
                 .arg(m_firstID)
                 .toUtf8());
    }

private:
    void exec(const QByteArray& sql)
    {
        char* error = nullptr;
        if (sqlite3_exec(m_db, sql.constData(), nullptr, nullptr, &error) != SQLITE_OK)
            qFatal("%s", error);
    }

    WorkPadFixture m_fixture;
    sqlite3* m_db = nullptr;
    int m_firstID = 0;
    bool m_atEnd = false;
};

void BM_MoveWorkPadItem10000BareEngine(benchmark::State& state)
{
    static BareWorkPad bare(10000);
    for (auto _ : state)
        bare.moveFirstRow(10000);
}

// A row dragged one place down and back, as most moves are: two rows renumbered.
void BM_MoveWorkPadItemOnePlace10000(benchmark::State& state)
{
    static WorkPadFixture fixture(10000, false);
    ContentStore& store = *fixture.store;
    static const int middle = store.WorkPadItems().at(5000).UniqueID;
    static bool down = true;
    for (auto _ : state) {
        store.MoveWorkPadItem(middle, down ? 5002 : 5001);
        down = !down;
    }
}

void BM_RenderWorkPad1000(benchmark::State& state)
{
    static WorkPadFixture fixture(1000, true);
    ContentStore& store = *fixture.store;
    store.SetCurrentStyleID(1004); // "Detailed": the richest default template
    qsizetype size = 0;
    for (auto _ : state) {
        size = store.RenderWorkPad().HTML.size();
        benchmark::DoNotOptimize(size);
    }
    state.counters["html_chars"] = double(size);
}

void BM_NewDatabase(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        auto dir = std::make_unique<QTemporaryDir>();
        ContentStore store(AppPathsForFolder(dir->path()));
        state.ResumeTiming();
        store.OpenDatabase();
        state.PauseTiming();
        store.CloseDatabase();
        dir.reset();
        state.ResumeTiming();
    }
}

} // namespace

BENCHMARK(BM_NewDatabase)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_MoveWorkPadItem10000)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_MoveWorkPadItem10000BareEngine)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_MoveWorkPadItemOnePlace10000)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_RenderWorkPad1000)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_SearchLibrary)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_LikeScanLibrary)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // The repetitions run in a shuffled order, so that a slow spell of the machine falls on a
    // measurement and its baseline alike; the same flag given on the command line wins.
    std::vector<char*> args(argv, argv + argc);
    char interleave[] = "--benchmark_enable_random_interleaving=true";
    args.insert(args.begin() + 1, interleave);
    int count = int(args.size());
    args.push_back(nullptr);
    benchmark::Initialize(&count, args.data());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
