#pragma once

#include <QDateTime>
#include <QString>

#include <functional>

// Renders a template whose tags are written "<#Name>" or "<#Name params>". A tag ends at the next
// '>'; its name runs to the first blank or the '>'. The resolver gives each tag's replacement,
// which is inserted as it stands and never scanned for further tags. A "<#" without a closing
// '>' is kept as text.
class TemplateRenderer
{
public:
    // name: the tag name as written; hasParams: the tag carried text after its name.
    using TagResolver = std::function<QString(const QString& name, bool hasParams)>;

    static QString render(const QString& templateText, const TagResolver& resolver);
};

// Display formats of the whole program: dates "mm/dd/yyyy", times "h:nn ampm"
// (03/07/2026 9:05 PM).
namespace StoredFormats {
QString formatDate(const QDate& date);
QString formatTime(const QTime& time);
// Date, a blank and time; an invalid value gives the empty text.
QString formatDateTime(const QDateTime& value);

// How the item tables keep dates: ISO 8601 with milliseconds; an invalid value is kept as the
// empty text, and reading accepts the form without milliseconds too.
QString storedDateTime(const QDateTime& value);
QDateTime parseStoredDateTime(const QString& text);
} // namespace StoredFormats
