/*
 * Builds body HTML from the events the RTF reader reports. Text collects into runs, each a stretch
 * with one character format and one link. A run's html starts with its opening tags, and
 * closeRunFormat appends the matching closing tags when the format changes. takeRuns joins the
 * runs, wrapping consecutive runs with the same link in one anchor, and empties them.
 * endParagraph, endCell and endRow then place the result in a paragraph, a list item or a table
 * cell, opening lists and tables on demand and closing them when other content follows. finish
 * closes whatever is open and replaces lone surrogates.
 */
#include "RtfHtmlBuilder.h"

namespace {

// Besides escaping markup characters, it drops control characters other than tab; it is used for
// font names and link addresses.
QString escapeHtml(const QString& text)
{
    QString out;
    out.reserve(text.size() + 8);
    for (QChar c : text) {
        switch (c.unicode()) {
        case '&':
            out += QStringLiteral("&amp;");
            break;
        case '<':
            out += QStringLiteral("&lt;");
            break;
        case '>':
            out += QStringLiteral("&gt;");
            break;
        case '"':
            out += QStringLiteral("&quot;");
            break;
        default:
            if (c.unicode() >= 0x20 || c == QLatin1Char('\t'))
                out += c;
        }
    }
    return out;
}

// Closes in the reverse order of openFormat (span, s, u, i, b) so the tags nest properly.
QString closeFormat(const RtfCharFormat& f, bool span)
{
    QString html;
    if (span)
        html += QStringLiteral("</span>");
    if (f.strike)
        html += QStringLiteral("</s>");
    if (f.underline)
        html += QStringLiteral("</u>");
    if (f.italic)
        html += QStringLiteral("</i>");
    if (f.bold)
        html += QStringLiteral("</b>");
    return html;
}

// Lone surrogates (a cut \u pair) would not survive UTF-8.
QString sanitize(QString s)
{
    // Example: a high surrogate at the end of the string, or one followed by anything but a low
    // surrogate, becomes U+FFFD; a valid pair is stepped over as a whole.
    for (qsizetype i = 0; i < s.size(); ++i) {
        const QChar c = s[i];
        if (c.isHighSurrogate()) {
            if (i + 1 < s.size() && s[i + 1].isLowSurrogate())
                ++i;
            else
                s[i] = QChar(0xFFFD);
        } else if (c.isLowSurrogate()) {
            s[i] = QChar(0xFFFD);
        }
    }
    return s;
}

} // namespace

void RtfHtmlBuilder::addText(QChar c, const RtfCharFormat& fmt, const QString& link)
{
    // Control characters are not text (binary junk, stray bytes).
    if (c.unicode() < 0x20 && c != QLatin1Char('\t'))
        return;
    // May start a new run, closing the formatting of the previous one.
    QString& html = runFor(fmt, link);
    switch (c.unicode()) {
    case '&':
        html += QStringLiteral("&amp;");
        break;
    case '<':
        html += QStringLiteral("&lt;");
        break;
    case '>':
        html += QStringLiteral("&gt;");
        break;
    case '"':
        html += QStringLiteral("&quot;");
        break;
    default:
        html += c;
    }
}

void RtfHtmlBuilder::addHtml(const QString& html, const RtfCharFormat& fmt, const QString& link)
{
    runFor(fmt, link) += html;
}

// The run that text in this format and link goes to.
QString& RtfHtmlBuilder::runFor(const RtfCharFormat& fmt, const QString& link)
{
    // The last run is reused only while it is still open and has the same format and link. The
    // returned reference into m_runs is valid until the next append.
    if (m_runOpen && !m_runs.isEmpty() && m_runFmt == fmt && m_runs.last().link == link)
        return m_runs.last().html;
    closeRunFormat();
    m_runFmt = fmt;
    m_runs.append(Run{openFormat(fmt), link});
    m_runOpen = true;
    return m_runs.last().html;
}

QString RtfHtmlBuilder::colorCss(int index) const
{
    // Index 0 and out-of-range indexes give no colour; an empty table entry also yields an empty
    // string and so no style.
    if (index <= 0 || index >= m_colors.size())
        return {};
    return m_colors[index];
}

QString RtfHtmlBuilder::openFormat(const RtfCharFormat& f)
{
    QString html;
    QString style;
    // The font is written only when it differs from \deff and has a name. Quotes are removed
    // because the name sits inside single quotes.
    if (f.font >= 0 && f.font != m_defaultFont) {
        const QString name = m_fontNames.value(f.font);
        if (!name.isEmpty())
            style += QStringLiteral("font-family:'") +
                     escapeHtml(name).replace(QLatin1Char('\''), QString()) + QStringLiteral("';");
    }
    // Sizes are half-points: 24 (12pt) is left out, and 21 becomes "font-size:10.5pt;".
    if (f.size != 24)
        style += QStringLiteral("font-size:%1pt;").arg(f.size / 2.0);
    const QString fg = colorCss(f.color);
    if (!fg.isEmpty())
        style += QStringLiteral("color:") + fg + QLatin1Char(';');
    const QString bg = colorCss(f.background);
    if (!bg.isEmpty())
        style += QStringLiteral("background-color:") + bg + QLatin1Char(';');
    if (f.bold)
        html += QStringLiteral("<b>");
    if (f.italic)
        html += QStringLiteral("<i>");
    if (f.underline)
        html += QStringLiteral("<u>");
    if (f.strike)
        html += QStringLiteral("<s>");
    if (!style.isEmpty())
        html += QStringLiteral("<span style=\"") + style + QStringLiteral("\">");
    // Only one run is open at a time, so a single stored closing string is enough.
    m_closeFormat = closeFormat(f, !style.isEmpty());
    return html;
}

void RtfHtmlBuilder::closeRunFormat()
{
    // m_runOpen makes this idempotent: a second call does not close the run twice.
    if (m_runOpen && !m_runs.isEmpty())
        m_runs.last().html += m_closeFormat;
    m_runOpen = false;
}

QString RtfHtmlBuilder::takeRuns()
{
    closeRunFormat();
    QString html;
    QString openLink;
    for (const Run& r : std::as_const(m_runs)) {
        // Example: runs (link A, bold), (link A, plain), (no link) give <a
        // href="A"><b>..</b>..</a>.. with one anchor.
        if (r.link != openLink) {
            if (!openLink.isEmpty())
                html += QStringLiteral("</a>");
            if (!r.link.isEmpty())
                html += QStringLiteral("<a href=\"") + escapeHtml(r.link) + QStringLiteral("\">");
            openLink = r.link;
        }
        html += r.html;
    }
    if (!openLink.isEmpty())
        html += QStringLiteral("</a>");
    m_runs.clear();
    return html;
}

void RtfHtmlBuilder::paragraphBreak(const RtfBlock& block)
{
    // Inside a table a paragraph break becomes a <br> within the current cell rather than ending
    // the cell.
    if (block.inTable)
        m_cell += (m_cell.isEmpty() ? QString() : QStringLiteral("<br>")) + takeRuns();
    else
        endParagraph(block, true);
}

void RtfHtmlBuilder::endParagraph(const RtfBlock& block, bool forced)
{
    // Text still pending in a table paragraph becomes a last cell and row.
    if (block.inTable && !m_runs.isEmpty()) {
        endCell();
        endRow();
        return;
    }
    const QString content = takeRuns();
    // An unforced end with no text writes nothing; a forced one writes an &nbsp; paragraph so
    // blank lines survive.
    if (!forced && content.isEmpty())
        return;
    // Any paragraph or list item ends an open table.
    closeTable();
    if (block.list) {
        // The item is left open; the next item or closeTopList closes it. Alignment is not applied
        // to list items.
        openListItem(block.ordered, block.level);
        m_out += content;
        return;
    }
    closeLists();
    m_out += block.align.isEmpty()
                 ? QStringLiteral("<p>")
                 : QStringLiteral("<p style=\"text-align:") + block.align + QStringLiteral("\">");
    m_out += content.isEmpty() ? QStringLiteral("&nbsp;") : content;
    m_out += QStringLiteral("</p>\r\n");
}

void RtfHtmlBuilder::closeTopList()
{
    const OpenList top = m_listStack.takeLast();
    if (top.itemOpen)
        m_out += QStringLiteral("</li>");
    m_out += top.ordered ? QStringLiteral("</ol>\r\n") : QStringLiteral("</ul>\r\n");
}

void RtfHtmlBuilder::openListItem(bool ordered, int level)
{
    // Levels are 0-based, and the stack holds level + 1 lists for an item at that level; deeper
    // lists are closed first.
    while (m_listStack.size() > level + 1)
        closeTopList();
    // A change between ordered and bullet at the same level closes that list so a new one of the
    // other type opens.
    if (m_listStack.size() == level + 1 && m_listStack.last().ordered != ordered)
        closeTopList();
    if (m_listStack.size() == level + 1 && m_listStack.last().itemOpen) {
        m_out += QStringLiteral("</li>");
        m_listStack.last().itemOpen = false;
    }
    // Example: empty stack, ordered level 1 gives "<ol><li><ol><li>", with the inner list nested
    // inside an item of the outer one.
    while (m_listStack.size() < level + 1) {
        if (!m_listStack.isEmpty() && !m_listStack.last().itemOpen) {
            m_out += QStringLiteral("<li>");
            m_listStack.last().itemOpen = true;
        }
        m_out += ordered ? QStringLiteral("<ol>") : QStringLiteral("<ul>");
        m_listStack.append(OpenList{ordered, false});
    }
    m_out += QStringLiteral("<li>");
    m_listStack.last().itemOpen = true;
}

void RtfHtmlBuilder::closeLists()
{
    while (!m_listStack.isEmpty())
        closeTopList();
}

void RtfHtmlBuilder::endCell()
{
    // Leftover runs follow a <br> in the cell. The cell is appended even when empty so the column
    // count stays right.
    const QString rest = takeRuns();
    if (!rest.isEmpty())
        m_cell += (m_cell.isEmpty() ? QString() : QStringLiteral("<br>")) + rest;
    m_rowCells.append(m_cell);
    m_cell.clear();
}

void RtfHtmlBuilder::endRow()
{
    // Pending text becomes a last cell; a row with no cells writes nothing.
    if (!m_cell.isEmpty() || !m_runs.isEmpty())
        endCell();
    if (m_rowCells.isEmpty())
        return;
    // Open lists are closed before the table starts.
    closeLists();
    if (!m_tableOpen) {
        m_out += QStringLiteral("<table border=\"1\">\r\n");
        m_tableOpen = true;
    }
    m_out += QStringLiteral("<tr>");
    for (const QString& cell : std::as_const(m_rowCells))
        m_out += QStringLiteral("<td>") + (cell.isEmpty() ? QStringLiteral("&nbsp;") : cell) +
                 QStringLiteral("</td>");
    m_out += QStringLiteral("</tr>\r\n");
    m_rowCells.clear();
}

void RtfHtmlBuilder::closeTable()
{
    // Pending cells are written as a final row before the table closes.
    if (!m_rowCells.isEmpty() || !m_cell.isEmpty())
        endRow();
    if (m_tableOpen) {
        m_out += QStringLiteral("</table>\r\n");
        m_tableOpen = false;
    }
}

QString RtfHtmlBuilder::finish(const RtfBlock& block)
{
    // Order matters: the pending paragraph may still add a cell or row, the table closes before
    // the lists, and the lists close last.
    endParagraph(block, false);
    closeTable();
    closeLists();
    return sanitize(m_out);
}
