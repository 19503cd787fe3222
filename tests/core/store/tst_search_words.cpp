// Searches with very many words: the expression is capped, built in one pass, and the caller can
// tell that words were left out.
#include "ContentStore.h"
#include "DatabaseSchema.h"
#include "FakeStoreUI.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace DatabaseSchema;

namespace {

// n distinct words that are no stop words: W0 W1 W2 ...
QString wordsText(int n, int from = 0)
{
    QString text;
    for (int i = from; i < from + n; ++i)
        text += QStringLiteral("w%1 ").arg(i);
    return text;
}

} // namespace

class TestSearchWords : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void expressionTakesTheFirstWords_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("taken");
        QTest::addColumn<int>("dropped");
        QTest::newRow("few") << wordsText(3) << 3 << 0;
        QTest::newRow("at the cap") << wordsText(int(MaxSearchWords)) << int(MaxSearchWords) << 0;
        QTest::newRow("one over") << wordsText(int(MaxSearchWords) + 1) << int(MaxSearchWords) << 1;
        QTest::newRow("10,000 words")
            << wordsText(10000) << int(MaxSearchWords) << 10000 - int(MaxSearchWords);
        // A repeated word adds nothing to a search that needs every word, so it costs no place.
        QTest::newRow("one word 10,000 times")
            << QStringLiteral("apple ").repeated(10000) << 1 << 0;
        QTest::newRow("stop words take no place")
            << (QStringLiteral("the of and ").repeated(100) + wordsText(2)) << 2 << 0;
    }
    void expressionTakesTheFirstWords()
    {
        QFETCH(QString, text);
        QFETCH(int, taken);
        QFETCH(int, dropped);
        bool nothing = true;
        const QString expression = BuildSearchExpression(
            text, {QStringLiteral("Title"), QStringLiteral("Comments")}, &nothing);
        QVERIFY(!nothing);
        const QStringList terms = expression.split(QStringLiteral(" OR "));
        QCOMPARE(terms.size(), 2);
        QCOMPARE(terms[0].count(QStringLiteral(" AND ")), taken - 1);
        QCOMPARE(terms[1].count(QLatin1Char('"')), 2 * taken);
        QCOMPARE(DroppedSearchWords(text), qsizetype(dropped));
        // The words taken are the first ones typed.
        if (taken > 1)
            QVERIFY(terms[0].startsWith(QStringLiteral("{Title} : (\"W0\" AND \"W1\"")));
    }

    // The store's search with 10,000 words finds by the first words taken.
    void storeSearchWithManyWords()
    {
        QTemporaryDir dir;
        FakeStoreUI ui;
        ContentStore store(AppFolders::AppPathsForFolder(dir.path()), &ui);
        store.OpenDatabase();
        NewItemValues v;
        v.ItemType = ItemKind::HTML;
        v.Title = wordsText(int(MaxSearchWords));
        const int hit = store.AddWorkPadItem(-1, -1, v);
        v.Title = wordsText(int(MaxSearchWords) - 1); // lacks the last word taken
        store.AddWorkPadItem(-1, -1, v);
        const QString text = wordsText(10000);
        QCOMPARE(store.SearchItems(ItemTable::WorkPad, text, {QStringLiteral("Title")}),
                 QList<int>{hit});
    }
};

QTEST_GUILESS_MAIN(TestSearchWords)
#include "tst_search_words.moc"
