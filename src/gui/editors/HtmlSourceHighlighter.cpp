/*
 * Colours one line of HTML source at a time in four passes: tag starts and closing brackets,
 * attribute names and values inside opening tags, entities, and finally comments, which overwrite
 * whatever the earlier passes coloured. The block state carries an unclosed comment into the next
 * line, so a comment spanning several lines keeps its colour until its "-->". The constructor sets
 * the five formats once; highlightBlock only applies them.
 */
#include "HtmlSourceHighlighter.h"

namespace {
enum ParseState
{
    Normal = 0,
    InComment = 1
};
} // namespace

HtmlSourceHighlighter::HtmlSourceHighlighter(QTextDocument* document) : QSyntaxHighlighter(document)
{
    m_tag.setForeground(QColor(0x80, 0x00, 0x80));
    m_tag.setFontWeight(QFont::Bold);
    m_attribute.setForeground(QColor(0xA0, 0x50, 0x00));
    m_value.setForeground(QColor(0x00, 0x00, 0xC0));
    m_comment.setForeground(QColor(0x00, 0x80, 0x00));
    m_comment.setFontItalic(true);
    m_entity.setForeground(QColor(0xC0, 0x00, 0x00));
}

void HtmlSourceHighlighter::highlightBlock(const QString& text)
{
    // The first alternative matches a tag start with its name, such as "</div" or "<!DOCTYPE"; the
    // second matches a closing "/>" or ">", which may stand on a later line than its start.
    static const QRegularExpression tag(QStringLiteral("</?[A-Za-z!][^\\s>/]*|/?>"));
    // Only "<" followed by a letter starts an element, so comments and doctypes are not scanned
    // for attributes. The optional ">" lets a tag broken over lines still get its attributes
    // coloured on its first line.
    static const QRegularExpression inside(QStringLiteral("<[A-Za-z][^>]*>?"));
    // Each attribute needs whitespace before it. Group 1 is the name and group 3 the value: quoted
    // (the closing quote may be missing) or unquoted up to a blank or ">".
    static const QRegularExpression attribute(QStringLiteral(
        "\\s([A-Za-z_:][-A-Za-z0-9_:.]*)(\\s*=\\s*(\"[^\"]*\"?|'[^']*'?|[^\\s>]+))?"));
    static const QRegularExpression entity(QStringLiteral("&[#A-Za-z0-9]+;"));

    // Tags, then their attributes.
    auto tags = tag.globalMatch(text);
    while (tags.hasNext()) {
        const auto m = tags.next();
        setFormat(int(m.capturedStart()), int(m.capturedLength()), m_tag);
    }
    auto elements = inside.globalMatch(text);
    while (elements.hasNext()) {
        const auto e = elements.next();
        const QString body = e.captured(0);
        auto attrs = attribute.globalMatch(body);
        while (attrs.hasNext()) {
            const auto a = attrs.next();
            // Attribute offsets are relative to the element's captured text, so they are shifted
            // by the element's start; an element at column 4 with a name at 5 inside it colours
            // column 9.
            const int base = int(e.capturedStart());
            setFormat(base + int(a.capturedStart(1)), int(a.capturedLength(1)), m_attribute);
            if (a.capturedLength(3) > 0)
                setFormat(base + int(a.capturedStart(3)), int(a.capturedLength(3)), m_value);
        }
    }
    auto entities = entity.globalMatch(text);
    while (entities.hasNext()) {
        const auto m = entities.next();
        setFormat(int(m.capturedStart()), int(m.capturedLength()), m_entity);
    }

    // Comments last: whatever they hold is comment.
    setCurrentBlockState(Normal);
    // When the previous line ended inside a comment, the comment starts at column 0 of this line.
    qsizetype start = 0;
    if (previousBlockState() != InComment)
        start = text.indexOf(QLatin1String("<!--"));
    while (start >= 0) {
        const qsizetype end = text.indexOf(QLatin1String("-->"), start);
        qsizetype length;
        // With no "-->" the rest of the line is comment, and the InComment state makes the next
        // line continue it.
        if (end < 0) {
            setCurrentBlockState(InComment);
            length = text.size() - start;
        } else {
            length = end - start + 3;
        }
        setFormat(int(start), int(length), m_comment);
        // The search resumes after the comment just coloured, so a "<!--" inside it does not start
        // a second one.
        start = text.indexOf(QLatin1String("<!--"), start + length);
    }
}
