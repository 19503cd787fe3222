/*
 * Sorts a text by its start and sends it to the matching converter. Leading blanks and U+FEFF are
 * skipped; "{\rtf" means RTF, a first "<" before the first ">" means HTML, nothing left means
 * empty, and anything else is plain text. Both entry points use the same kindOf, so a text is
 * classified the same way in either direction.
 */
#include "RtfToHtml.h"

#include "HtmlRtfWriter.h"
#include "RtfHtmlReader.h"

#include <QStringList>

namespace {

enum class Kind
{
    Empty,
    Rtf,
    Html,
    Text
};

Kind kindOf(const QString& text)
{
    qsizetype i = 0;
    while (i < text.size() && (text[i].isSpace() || text[i] == QChar(0xFEFF)))
        ++i;
    if (i == text.size())
        return Kind::Empty;
    // Case-sensitive, so "{\RTF" is classified as HTML or text instead.
    if (text.mid(i, 5) == QLatin1String("{\\rtf"))
        return Kind::Rtf;
    // A text whose first "<" opens a tag before any ">" is HTML, as elsewhere in the program.
    const qsizetype lt = text.indexOf(QLatin1Char('<'));
    const qsizetype gt = text.indexOf(QLatin1Char('>'));
    // For example, "a > b <c>" has ">" at 2 and "<" at 6, so it counts as text.
    if (lt >= 0 && gt > lt)
        return Kind::Html;
    return Kind::Text;
}

// The content of the body element (with or without attributes); the whole text when it has
// none.
QString htmlBody(const QString& html)
{
    qsizetype from = 0;
    while (true) {
        const qsizetype p = html.indexOf(QLatin1String("<body"), from, Qt::CaseInsensitive);
        if (p < 0)
            return html;
        const qsizetype after = p + 5;
        // Requires ">" or a blank after "<body", so "<bodyx" is passed over and the search resumes
        // at `after`.
        if (after < html.size() && (html[after] == QLatin1Char('>') || html[after].isSpace())) {
            const qsizetype gt = html.indexOf(QLatin1Char('>'), after);
            if (gt < 0)
                return html;
            const qsizetype end =
                html.indexOf(QLatin1String("</body"), gt + 1, Qt::CaseInsensitive);
            // With no "</body", everything after the open tag is kept.
            return end < 0 ? html.mid(gt + 1) : html.mid(gt + 1, end - gt - 1);
        }
        from = after;
    }
}

QString textToParagraphs(const QString& text)
{
    QString html;
    // CRLF is replaced before the lone CR, so "\r\n" makes one line break, not two.
    const QStringList lines = QString(text)
                                  .replace(QStringLiteral("\r\n"), QStringLiteral("\n"))
                                  .replace(QLatin1Char('\r'), QLatin1Char('\n'))
                                  .split(QLatin1Char('\n'));
    for (const QString& line : lines) {
        QString clean;
        for (QChar c : line) {
            // Controls below U+0020 except tab are dropped. An empty line becomes "&nbsp;", so its
            // paragraph is never empty.
            if (c.unicode() >= 0x20 || c == QLatin1Char('\t'))
                clean += c;
        }
        html += QStringLiteral("<p>") +
                (clean.isEmpty() ? QStringLiteral("&nbsp;") : clean.toHtmlEscaped()) +
                QStringLiteral("</p>\r\n");
    }
    return html;
}

} // namespace

namespace RtfToHtml {

QString ConvertToHTML(const QString& text)
{
    switch (kindOf(text)) {
    case Kind::Empty:
        return {};
    case Kind::Rtf:
        return RtfHtmlReader::toHTML(text);
    case Kind::Html:
        return htmlBody(text);
    case Kind::Text:
        return textToParagraphs(text);
    }
    // Reached only for a value outside the four enumerators.
    return {};
}

QString ConvertToRTF(const QString& text)
{
    switch (kindOf(text)) {
    case Kind::Empty:
        return HtmlRtfWriter::toRTF(QString());
    case Kind::Rtf:
        return HtmlRtfWriter::balanceRTF(text);
    case Kind::Html:
        return HtmlRtfWriter::toRTF(htmlBody(text));
    case Kind::Text:
        return HtmlRtfWriter::plainTextToRTF(text);
    }
    return {};
}

} // namespace RtfToHtml
