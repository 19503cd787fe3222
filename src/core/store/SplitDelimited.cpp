/*
 * Splits a text into pieces at a delimiter. A piece that starts with the quote character may hold
 * the delimiter, and a doubled quote inside it stands for one quote. Control characters 1–31
 * around pieces are skipped.
 */
#include "SplitDelimited.h"

namespace {
bool isControl(QChar c)
{
    return c.unicode() >= 1 && c.unicode() <= 31;
}
} // namespace

void SplitDelimited(QStringList& list, const QString& text, QChar delimiter, QChar quote)
{
    list.clear();
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n && isControl(text.at(i)))
        ++i;
    while (i < n) {
        QString piece;
        if (text.at(i) == quote) {
            // In a quoted piece, "a""b" gives a"b; a quote with no closing quote takes the rest of
            // the text.
            ++i;
            while (i < n) {
                if (text.at(i) == quote) {
                    if (i + 1 < n && text.at(i + 1) == quote) {
                        piece += quote;
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                piece += text.at(i);
                ++i;
            }
        } else {
            const qsizetype start = i;
            // An unquoted piece ends at the delimiter or at any character below 32, NUL included.
            while (i < n && text.at(i).unicode() >= 32 && text.at(i) != delimiter)
                ++i;
            piece = text.mid(start, i - start);
        }
        list.append(piece);
        while (i < n && isControl(text.at(i)))
            ++i;
        if (i < n && text.at(i) == delimiter) {
            // A delimiter that is the text's last character adds a final empty piece, so "a,b,"
            // gives "a", "b" and "".
            if (i == n - 1)
                list.append(QString());
            ++i;
            while (i < n && isControl(text.at(i)))
                ++i;
        } else if (i < n && text.at(i) != quote && text.at(i).unicode() < 32) {
            // A NUL stops a piece without being a delimiter; step over it so the loop ends.
            ++i;
        }
    }
}

QStringList SplitDelimited(const QString& text, QChar delimiter, QChar quote)
{
    QStringList list;
    SplitDelimited(list, text, delimiter, quote);
    return list;
}
