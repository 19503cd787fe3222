/*
 * Converts between a comma-separated categories text and one tick per caption, and prepares
 * category names for the store. Reading splits with SplitDelimited using '"' as the quote
 * character. Writing joins with plain commas, and names cleaned by CleanCategoryName hold no
 * commas. SortedCategoryTitles gives the order the tick lists use, so tick indices line up with
 * it.
 */
#include "ItemCategoryText.h"

#include "ContentStore.h"
#include "SplitDelimited.h"

#include <algorithm>

namespace ItemCategoryText {

QString CategoriesTextFromTicked(const QStringList& tickedCaptions)
{
    if (tickedCaptions.isEmpty())
        return QString();
    return tickedCaptions.join(QLatin1Char(','));
}

QList<bool> TicksFromCategoriesText(const QStringList& captions, const QString& categoriesText)
{
    const QStringList pieces = SplitDelimited(categoriesText, QLatin1Char(','), QLatin1Char('"'));
    QList<bool> ticks;
    ticks.reserve(captions.size());
    for (const QString& caption : captions) {
        const bool hit = std::any_of(pieces.cbegin(), pieces.cend(), [&](const QString& piece) {
            // Text "news,Sport" ticks the captions "News" and "sport".
            return piece.compare(caption, Qt::CaseInsensitive) == 0;
        });
        ticks << hit;
    }
    return ticks;
}

QStringList SortedCategoryTitles(ContentStore& store)
{
    QStringList titles = store.ItemCategories();
    // A stable sort keeps titles that differ only in case in the store's order.
    std::stable_sort(titles.begin(), titles.end(), [](const QString& a, const QString& b) {
        return a.compare(b, Qt::CaseInsensitive) < 0;
    });
    titles.removeIf([](const QString& t) { return t.isEmpty(); });
    return titles;
}

QString CleanCategoryName(const QString& name)
{
    QString out = name;
    out.replace(QLatin1Char(','), QLatin1Char(' '));
    out.replace(QLatin1Char('\''), QLatin1Char(' '));
    return out;
}

QString StoredCategoryName(const QString& name)
{
    if (name.size() <= kCategoryTitleLength)
        return name;
    int cut = kCategoryTitleLength;
    // If the 25th unit is a high surrogate the cut moves to 24, so the pair is dropped whole
    // instead of split.
    if (name.at(cut - 1).isHighSurrogate())
        --cut;
    return name.left(cut);
}

} // namespace ItemCategoryText
