#pragma once

#include <QString>
#include <QStringList>

class ContentStore;

// Rules shared by every list that shows item categories with tick boxes.
namespace ItemCategoryText {

// The text stored for the ticked captions (list order, joined by "," without blanks);
// a null QString when nothing is ticked, so the field is stored empty, not as "".
QString CategoriesTextFromTicked(const QStringList& tickedCaptions);

// For every caption: whether a categories text ticks it (a piece of the text equals the
// caption ignoring case; pieces are not trimmed).
QList<bool> TicksFromCategoriesText(const QStringList& captions, const QString& categoriesText);

// The non-empty titles of the category table, sorted ignoring case: the entries of a list.
QStringList SortedCategoryTitles(ContentStore& store);

// Category names never contain "," or "'": both become blanks (the text is not trimmed).
QString CleanCategoryName(const QString& name);

// The longest category name the table keeps.
constexpr int kCategoryTitleLength = 25;
// A category name as it is stored: cut to kCategoryTitleLength characters (never inside a
// surrogate pair).
QString StoredCategoryName(const QString& name);

} // namespace ItemCategoryText
