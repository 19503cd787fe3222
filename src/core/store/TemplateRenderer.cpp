/*
 * Renders "<#Name>" tags by copying the text between tags unchanged and asking the resolver for
 * each tag's replacement; also formats dates and times for display and for storage. Stored values
 * round-trip through storedDateTime and parseStoredDateTime.
 */
#include "TemplateRenderer.h"

#include <QDateTime>

QString TemplateRenderer::render(const QString& templateText, const TagResolver& resolver)
{
    QString out;
    out.reserve(templateText.size());
    qsizetype pos = 0;
    const qsizetype n = templateText.size();
    while (pos < n) {
        // Each pass copies the text from pos up to the next tag, resolves that tag, and resumes
        // just after its '>'.
        const qsizetype start = templateText.indexOf(QLatin1String("<#"), pos);
        if (start < 0)
            break;
        const qsizetype end = templateText.indexOf(QLatin1Char('>'), start + 2);
        // An opening "<#" with no '>' after it ends the scan, so it and everything after it are
        // copied as text.
        if (end < 0)
            break;
        out += QStringView(templateText).mid(pos, start - pos);
        const QStringView body = QStringView(templateText).mid(start + 2, end - start - 2);
        qsizetype nameEnd = 0;
        // The name stops at the first blank: "<#Title x>" gives the name "Title" with hasParams
        // true; the parameter text itself is not passed on.
        while (nameEnd < body.size() && !body.at(nameEnd).isSpace())
            ++nameEnd;
        const QString name = body.left(nameEnd).toString();
        const bool hasParams = !body.mid(nameEnd).trimmed().isEmpty();
        out += resolver(name, hasParams);
        pos = end + 1;
    }
    // Appends the text after the last tag, or the whole template when it has none.
    out += QStringView(templateText).mid(pos);
    return out;
}

namespace StoredFormats {

QString formatDate(const QDate& date)
{
    if (!date.isValid())
        return QString();
    // Month and day are padded to two digits and the year to four, so 7 March 2026 gives
    // "03/07/2026".
    return QStringLiteral("%1/%2/%3")
        .arg(date.month(), 2, 10, QLatin1Char('0'))
        .arg(date.day(), 2, 10, QLatin1Char('0'))
        .arg(date.year(), 4, 10, QLatin1Char('0'));
}

QString formatTime(const QTime& time)
{
    if (!time.isValid())
        return QString();
    // Hours 0 and 12 both show as 12: 00:05 gives "12:05 AM", 21:05 gives "9:05 PM"; the hour is
    // not padded.
    int hour = time.hour() % 12;
    if (hour == 0)
        hour = 12;
    return QStringLiteral("%1:%2 %3")
        .arg(hour)
        .arg(time.minute(), 2, 10, QLatin1Char('0'))
        .arg(time.hour() < 12 ? QStringLiteral("AM") : QStringLiteral("PM"));
}

QString formatDateTime(const QDateTime& value)
{
    if (!value.isValid())
        return QString();
    return formatDate(value.date()) + QLatin1Char(' ') + formatTime(value.time());
}

QString storedDateTime(const QDateTime& value)
{
    return value.isValid() ? value.toString(Qt::ISODateWithMs) : QString();
}

QDateTime parseStoredDateTime(const QString& text)
{
    if (text.isEmpty())
        return QDateTime();
    QDateTime value = QDateTime::fromString(text, Qt::ISODateWithMs);
    // Falls back to the ISO form without milliseconds; text neither form accepts gives an invalid
    // value.
    if (!value.isValid())
        value = QDateTime::fromString(text, Qt::ISODate);
    return value;
}

} // namespace StoredFormats
