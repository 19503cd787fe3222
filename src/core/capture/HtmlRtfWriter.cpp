/*
 * Converts an HTML fragment into a self-contained RTF document by scanning the markup as text
 * rather than building a tree. run splits the input into text runs and tags; skipped elements such
 * as script and head are jumped over, and every other tag goes to handleTag, which updates a stack
 * of character formats together with block state for paragraphs, headings, lists, tables and
 * images. Text is written lazily: emitRaw first opens a paragraph if needed, then opens or closes
 * a formatting group so it matches the top of the format stack. Table rows are written before
 * their cells' definition, which is inserted afterwards once the cell count is known. document()
 * wraps the body in the header, fonts, colours and list tables. balanceRTF separately repairs the
 * group braces of existing RTF.
 */
#include "HtmlRtfWriter.h"

#include "Html.h"
#include "HtmlEntities.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QList>
#include <QStringList>
#include <QUrl>

#include <functional>

namespace {

// One parsed tag. Attribute values are stored with their character references already decoded.
struct Tag
{
    QString name; // lower case, without "/"
    bool closing = false;
    bool selfClosing = false;
    QHash<QString, QString> attributes; // lower-case names
};

// body is the text between "<" and ">". Names and attribute names are lower-cased, and a later
// duplicate attribute replaces the earlier one.
Tag parseTag(const QString& body)
{
    Tag tag;
    qsizetype i = 0;
    const qsizetype n = body.size();
    // A leading "/" marks an end tag. "<!DOCTYPE" or "<?xml" yields an empty name because "!" and
    // "?" are not name characters, so handleTag ignores those tags.
    if (i < n && body[i] == QLatin1Char('/')) {
        tag.closing = true;
        ++i;
    }
    while (i < n && (body[i].isLetterOrNumber() || body[i] == QLatin1Char(':') ||
                     body[i] == QLatin1Char('-')))
        tag.name += body[i++].toLower();
    while (i < n) {
        // A "/" is recorded as self-closing only when it is the body's last character, as in
        // "<br/>". A "/" anywhere else just separates attributes.
        while (i < n && (body[i].isSpace() || body[i] == QLatin1Char('/'))) {
            if (body[i] == QLatin1Char('/') && i == n - 1)
                tag.selfClosing = true;
            ++i;
        }
        QString attr;
        while (i < n && !body[i].isSpace() && body[i] != QLatin1Char('=') &&
               body[i] != QLatin1Char('/'))
            attr += body[i++].toLower();
        while (i < n && body[i].isSpace())
            ++i;
        QString value;
        // Unquoted values run to the next white space. A quoted value runs to the matching quote,
        // and the closing quote is skipped, even past the end.
        if (i < n && body[i] == QLatin1Char('=')) {
            ++i;
            while (i < n && body[i].isSpace())
                ++i;
            if (i < n && (body[i] == QLatin1Char('"') || body[i] == QLatin1Char('\''))) {
                const QChar quote = body[i++];
                while (i < n && body[i] != quote)
                    value += body[i++];
                ++i;
            } else {
                while (i < n && !body[i].isSpace())
                    value += body[i++];
            }
        }
        // When neither a name nor a value was read, one character is skipped. Without this, a
        // stray character such as "=" would stop the loop from advancing.
        if (!attr.isEmpty())
            tag.attributes.insert(attr, HtmlEntities::DecodeCharacterReferences(value));
        else if (i < n && value.isEmpty())
            ++i;
    }
    return tag;
}

// size is in RTF half-points, so 24 is 12 pt, matching the document's \fs24 default. A format
// equal to Format{} needs no group.
struct Format
{
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strike = false;
    int size = 24;
    QString link;
    bool operator==(const Format&) const = default;
};

// Holds all conversion state for one document. A Writer is meant for a single run, because run
// pushes a base format and the body keeps growing.
class Writer
{
public:
    QString run(const QString& html)
    {
        // The base format stays at index 0. As a result, m_formats always holds one more entry
        // than m_formatTags.
        m_formats.append(Format{});
        const qsizetype n = html.size();
        qsizetype i = 0;
        QString text;
        auto flushText = [&] {
            if (!text.isEmpty()) {
                addText(HtmlEntities::DecodeCharacterReferences(text));
                text.clear();
            }
        };
        while (i < n) {
            const QChar c = html[i];
            if (c != QLatin1Char('<')) {
                text += c;
                ++i;
                continue;
            }
            // A comment is dropped up to its "-->". If the comment is never closed, the rest of
            // the input is dropped with it.
            if (html.mid(i, 4) == QLatin1String("<!--")) {
                flushText();
                const qsizetype end = html.indexOf(QLatin1String("-->"), i + 4);
                i = end < 0 ? n : end + 3;
                continue;
            }
            // A "<" that cannot start a tag, as in "a < b", is kept as text so that it survives
            // into the output.
            if (i + 1 >= n ||
                !(html[i + 1].isLetter() || html[i + 1] == QLatin1Char('/') ||
                  html[i + 1] == QLatin1Char('!') || html[i + 1] == QLatin1Char('?'))) {
                text += c;
                ++i;
                continue;
            }
            flushText();
            // The tag's end is the first ">" outside quotes, so a ">" inside an attribute value
            // such as title="a>b" does not end the tag.
            qsizetype end = i + 1;
            QChar quote;
            while (end < n) {
                const QChar e = html[end];
                if (!quote.isNull()) {
                    if (e == quote)
                        quote = QChar();
                } else if (e == QLatin1Char('"') || e == QLatin1Char('\'')) {
                    quote = e;
                } else if (e == QLatin1Char('>')) {
                    break;
                }
                ++end;
            }
            const Tag tag = parseTag(html.mid(i + 1, end - i - 1));
            i = end < n ? end + 1 : n;
            // The content of these elements is not visible text, so it is skipped as far as the
            // matching end tag.
            if (!tag.closing &&
                (tag.name == QLatin1String("script") || tag.name == QLatin1String("style") ||
                 tag.name == QLatin1String("head") || tag.name == QLatin1String("title"))) {
                i = Html::PastEndTag(html, tag.name, i);
                continue;
            }
            handleTag(tag);
        }
        // These steps close whatever the input left open: the last text, the current paragraph,
        // and any unclosed tables, including the rows written into them.
        flushText();
        endParagraph();
        while (m_table.depth > 0)
            closeTable();
        return document();
    }

private:
    // ---- text ---------------------------------------------------------------------------------

    static QString escapeText(const QString& text)
    {
        QString out;
        out.reserve(text.size() + 16);
        for (qsizetype i = 0; i < text.size(); ++i) {
            const char16_t c = text[i].unicode();
            if (c == '\\' || c == '{' || c == '}') {
                out += QLatin1Char('\\');
                out += QChar(c);
            } else if (c == '\t') {
                out += QStringLiteral("\\tab ");
            } else if (c < 0x20) {
                continue;
            } else if (c < 0x80) {
                out += QChar(c);
            } else {
                // Signed 16-bit as RTF wants it, then one fallback character for old readers.
                const int value = c > 0x7FFF ? int(c) - 0x10000 : int(c);
                out += QStringLiteral("\\u%1?").arg(value);
            }
        }
        return out;
    }

    // Outside <pre>, white space collapses as it does in HTML, except for U+00A0. Leading white
    // space is dropped when the paragraph has no text yet or the previous text ended in a blank,
    // so "<p> a  b </p>" writes "a b ".
    void addText(const QString& raw)
    {
        if (m_pre == 0) {
            QString collapsed;
            collapsed.reserve(raw.size());
            for (QChar c : raw) {
                if (c.isSpace() && c != QChar(0xA0)) {
                    if (collapsed.isEmpty() ? (!m_paragraphHasText || m_lastWasSpace)
                                            : collapsed.endsWith(QLatin1Char(' ')))
                        continue;
                    collapsed += QLatin1Char(' ');
                } else {
                    collapsed += c;
                }
            }
            if (collapsed.isEmpty())
                return;
            m_lastWasSpace = collapsed.endsWith(QLatin1Char(' '));
            emitText(escapeText(collapsed));
        } else {
            // Inside <pre>, white space is kept, and each line break becomes \line. Because of
            // this, "x\n\ny" writes x, two \line, and then y.
            const QStringList lines = QString(raw)
                                          .replace(QStringLiteral("\r\n"), QStringLiteral("\n"))
                                          .split(QLatin1Char('\n'));
            for (qsizetype k = 0; k < lines.size(); ++k) {
                if (k > 0)
                    emitRaw(QStringLiteral("\\line "));
                if (!lines[k].isEmpty())
                    emitText(escapeText(lines[k]));
            }
        }
    }

    // Paragraphs are opened lazily, on the first output, so a block with no content writes
    // nothing. Inside a table cell no \pard is written, because the cell already wrote one; a
    // second paragraph in the same cell is separated from the first by \line.
    void startParagraphIfNeeded()
    {
        if (m_paragraphOpen)
            return;
        m_paragraphOpen = true;
        m_paragraphHasText = false;
        if (m_table.inCell) {
            if (m_table.cellHasParagraph)
                m_body += QStringLiteral("\\line ");
            m_table.cellHasParagraph = true;
            return;
        }
        m_body += QStringLiteral("\\pard\\plain");
        if (m_table.depth > 0)
            m_body += QStringLiteral("\\intbl");
        if (!m_align.isEmpty())
            m_body += m_align;
        // A pending list item gets its list's override number, its level and an indent of 720
        // twips per level. For example, item 3 of an ordered list nested one level deep writes
        // "\ls1\ilvl1\li1440\fi-360 {\listtext 3.\tab}".
        if (m_listItemPending && !m_lists.isEmpty()) {
            const ListState& list = m_lists.last();
            const int level = int(m_lists.size()) - 1;
            m_body += QStringLiteral("\\ls%1\\ilvl%2\\li%3\\fi-360 ")
                          .arg(list.override)
                          .arg(level)
                          .arg(720 * (level + 1));
            QString marker =
                list.ordered ? QStringLiteral("%1.").arg(list.counter) : QStringLiteral("\\u8226?");
            m_body += QStringLiteral("{\\listtext ") + marker + QStringLiteral("\\tab}");
            m_listItemPending = false;
            // The \listtext group already ends the control words, so the separating blank is
            // needed only when heading controls follow.
            if (m_heading == 0)
                return;
        } else if (m_blockquote > 0) {
            m_body += QStringLiteral("\\li%1").arg(720 * m_blockquote);
        }
        if (m_heading > 0) {
            // Heading sizes are in half-points, so h1 is 24 pt and h6 is 8 pt.
            static const int sizes[] = {48, 36, 28, 24, 20, 16};
            m_body += QStringLiteral("\\sb240\\sa120\\b\\fs%1").arg(sizes[m_heading - 1]);
        }
        m_body += QLatin1Char(' ');
    }

    // The paragraph must be opened before the run. Otherwise the run's group would start before
    // \pard, and the paragraph reset would fall inside it.
    void emitRaw(const QString& rtf)
    {
        startParagraphIfNeeded();
        syncFormat();
        m_body += rtf;
    }

    void emitText(const QString& rtf)
    {
        emitRaw(rtf);
        m_paragraphHasText = true;
    }

    // Character formatting is written as a group per run so that nothing leaks.
    void syncFormat()
    {
        // A new group is opened only when the wanted format differs from the open run. A link
        // becomes a HYPERLINK field whose result holds the formatted group, and it is shown
        // underlined in colour 1, which is blue in the colour table.
        const Format& want = m_formats.last();
        if (m_runOpen && want == m_runFormat)
            return;
        closeRun();
        if (want == Format{})
            return;
        QString open;
        if (!want.link.isEmpty()) {
            QString url = want.link;
            // A quote in the address would end the quoted field instruction early, so it is
            // percent-encoded first.
            url.replace(QLatin1Char('"'), QStringLiteral("%22"));
            open += QStringLiteral("{\\field{\\*\\fldinst{HYPERLINK \"") + escapeText(url) +
                    QStringLiteral("\"}}{\\fldrslt");
        }
        open += QStringLiteral("{");
        if (!want.link.isEmpty())
            open += QStringLiteral("\\ul\\cf1");
        if (want.bold)
            open += QStringLiteral("\\b");
        if (want.italic)
            open += QStringLiteral("\\i");
        if (want.underline)
            open += QStringLiteral("\\ul");
        if (want.strike)
            open += QStringLiteral("\\strike");
        if (want.size != 24)
            open += QStringLiteral("\\fs%1").arg(want.size);
        open += QLatin1Char(' ');
        m_body += open;
        m_runFormat = want;
        m_runOpen = true;
    }

    void closeRun()
    {
        if (!m_runOpen)
            return;
        // A link run also closes its \fldrslt group and its \field group, which is why it writes
        // three braces instead of one.
        m_body += m_runFormat.link.isEmpty() ? QStringLiteral("}") : QStringLiteral("}}}");
        m_runOpen = false;
    }

    // Inside a cell the paragraph ends without \par, because the cell's content is ended by \cell.
    // The run is closed even when no paragraph is open, so a group never spans paragraphs.
    void endParagraph()
    {
        closeRun();
        if (!m_paragraphOpen)
            return;
        m_paragraphOpen = false;
        m_paragraphHasText = false;
        m_lastWasSpace = false;
        if (m_table.inCell)
            return;
        m_body += QStringLiteral("\\par\r\n");
    }

    // A blank after <br> is not written, because the line break counts as trailing white space.
    void lineBreak()
    {
        emitRaw(QStringLiteral("\\line "));
        m_lastWasSpace = true;
        m_paragraphHasText = true;
    }

    // ---- structure ----------------------------------------------------------------------------

    // Formatting nested deeper than this changes nothing visible; ignoring it keeps the work per
    // tag bounded for absurd input.
    static constexpr qsizetype kMaxFormatDepth = 256;

    // The top format is copied, changed and pushed along with the tag name that will pop it. Once
    // the stack is full, further pushes are ignored.
    void pushFormat(const std::function<void(Format&)>& change, const QString& tag)
    {
        if (m_formatTags.size() >= kMaxFormatDepth)
            return;
        Format f = m_formats.last();
        change(f);
        m_formats.append(f);
        m_formatTags.append(tag);
    }

    // The stack is cut back to the most recent entry with this tag, which also drops any formats
    // opened after it and never closed. For "<b><i>x</b>" the tags are [b, i], so closing b
    // removes both. An end tag with no matching entry changes nothing.
    void popFormat(const QString& tag)
    {
        for (qsizetype k = m_formatTags.size() - 1; k >= 0; --k) {
            if (m_formatTags[k] == tag) {
                m_formats.remove(k + 1, m_formats.size() - k - 1);
                m_formatTags.remove(k, m_formatTags.size() - k);
                return;
            }
        }
    }

    // A text-align in the style attribute overrides the align attribute. For example,
    // style="color:red; Text-Align: Center" lowercases to "center" and gives \qc. Unknown values
    // give no alignment.
    static QString alignOf(const Tag& tag)
    {
        QString a = tag.attributes.value(QStringLiteral("align")).toLower();
        const QString style = tag.attributes.value(QStringLiteral("style")).toLower();
        const qsizetype p = style.indexOf(QLatin1String("text-align"));
        if (p >= 0) {
            const qsizetype colon = style.indexOf(QLatin1Char(':'), p);
            if (colon >= 0)
                a = style.mid(colon + 1).section(QLatin1Char(';'), 0, 0).trimmed();
        }
        if (a == QLatin1String("center"))
            return QStringLiteral("\\qc");
        if (a == QLatin1String("right"))
            return QStringLiteral("\\qr");
        if (a == QLatin1String("justify"))
            return QStringLiteral("\\qj");
        return {};
    }

    // Tags not listed here are ignored, with their content kept as text. Block tags end the
    // current paragraph before they change any state, so the new state applies only to the text
    // that follows.
    void handleTag(const Tag& tag)
    {
        const QString& name = tag.name;
        if (name == QLatin1String("b") || name == QLatin1String("strong")) {
            tag.closing ? popFormat(name) : pushFormat([](Format& f) { f.bold = true; }, name);
        } else if (name == QLatin1String("i") || name == QLatin1String("em") ||
                   name == QLatin1String("cite")) {
            tag.closing ? popFormat(name) : pushFormat([](Format& f) { f.italic = true; }, name);
        } else if (name == QLatin1String("u") || name == QLatin1String("ins")) {
            tag.closing ? popFormat(name) : pushFormat([](Format& f) { f.underline = true; }, name);
        } else if (name == QLatin1String("s") || name == QLatin1String("strike") ||
                   name == QLatin1String("del")) {
            tag.closing ? popFormat(name) : pushFormat([](Format& f) { f.strike = true; }, name);
        } else if (name == QLatin1String("a")) {
            if (tag.closing) {
                popFormat(name);
            } else {
                const QString href = tag.attributes.value(QStringLiteral("href")).trimmed();
                pushFormat([&](Format& f) { f.link = href; }, name);
            }
        } else if (name == QLatin1String("br")) {
            lineBreak();
        } else if (name == QLatin1String("p") || name == QLatin1String("div") ||
                   name == QLatin1String("center") || name == QLatin1String("address")) {
            endParagraph();
            // The alignment is not stacked: any end tag of these elements returns it to the
            // default.
            m_align = tag.closing ? QString()
                                  : (name == QLatin1String("center") ? QStringLiteral("\\qc")
                                                                     : alignOf(tag));
        } else if (name.size() == 2 && name[0] == QLatin1Char('h') && name[1] >= QLatin1Char('1') &&
                   name[1] <= QLatin1Char('6')) {
            endParagraph();
            m_heading = tag.closing ? 0 : name[1].unicode() - '0';
            m_align = tag.closing ? QString() : alignOf(tag);
        } else if (name == QLatin1String("blockquote")) {
            endParagraph();
            // The counter never drops below 0, so a stray end tag cannot cancel out a later start
            // tag.
            m_blockquote = qMax(0, m_blockquote + (tag.closing ? -1 : 1));
        } else if (name == QLatin1String("pre")) {
            endParagraph();
            m_pre = qMax(0, m_pre + (tag.closing ? -1 : 1));
        } else if (name == QLatin1String("ul") || name == QLatin1String("ol")) {
            endParagraph();
            if (tag.closing) {
                if (!m_lists.isEmpty())
                    m_lists.removeLast();
            } else if (m_lists.size() < 9) {
                ListState list;
                list.ordered = name == QLatin1String("ol");
                // Each outermost list creates a definition of nine levels, all of its own kind,
                // and its override number is the definition's 1-based position. For example,
                // "<ul><ol>" gives definition 1 with level 0 as bullets and level 1 set to
                // numbered.
                if (m_lists.isEmpty()) {
                    m_listDefinitions.append(QList<bool>(9, list.ordered));
                    list.override = int(m_listDefinitions.size());
                } else {
                    // A nested list is a level of the outer list's definition.
                    list.override = m_lists.last().override;
                    m_listDefinitions[list.override - 1][m_lists.size()] = list.ordered;
                }
                m_lists.append(list);
            }
        } else if (name == QLatin1String("li")) {
            endParagraph();
            // Each item advances its list's counter, and the marker is written by the next
            // paragraph to open, so an item with no content shows no marker.
            if (!tag.closing && !m_lists.isEmpty()) {
                ++m_lists.last().counter;
                m_listItemPending = true;
            }
        } else if (name == QLatin1String("table")) {
            endParagraph();
            tag.closing ? closeTable() : openTable();
        } else if (name == QLatin1String("tr")) {
            if (m_table.depth == 0)
                return;
            endParagraph();
            if (tag.closing)
                endRow();
            else
                startRow();
        } else if (name == QLatin1String("td") || name == QLatin1String("th")) {
            if (m_table.depth == 0)
                return;
            endParagraph();
            if (tag.closing) {
                endCell();
            } else {
                // A cell found with no open row starts one, and a new cell ends the previous cell,
                // so input with missing end tags still gives well-formed rows.
                if (!m_table.rowOpen)
                    startRow();
                if (m_table.inCell)
                    endCell();
                m_table.inCell = true;
                m_table.cellHasParagraph = false;
                // The cell's paragraph reset is written here because startParagraphIfNeeded does
                // not write \pard inside a cell. The bold pushed for th uses its own tag, which
                // endCell pops.
                m_body += QStringLiteral("\\pard\\plain\\intbl ");
                if (name == QLatin1String("th"))
                    pushFormat([](Format& f) { f.bold = true; }, QStringLiteral("th-cell"));
            }
        } else if (name == QLatin1String("img")) {
            image(tag);
        } else if (name == QLatin1String("hr")) {
            endParagraph();
            // A horizontal rule is an empty paragraph with a single bottom border.
            m_body += QStringLiteral("\\pard\\plain\\brdrb\\brdrs\\brdrw10\\brsp20 \\par\r\n");
        }
    }

    // Only the outermost table writes rows. Inner tables only move the depth counter, so their
    // cells' text lands in the outer cell.
    void openTable()
    {
        if (m_table.depth > 0) {
            // Nested tables are flattened into the outer cell.
            ++m_table.depth;
            return;
        }
        m_table = TableState{};
        m_table.depth = 1;
    }

    void closeTable()
    {
        if (m_table.depth > 1) {
            --m_table.depth;
            return;
        }
        if (m_table.rowOpen)
            endRow();
        m_table = TableState{};
    }

    // rowStart records where the row's cells begin in m_body, so endRow can insert the row
    // definition in front of them.
    void startRow()
    {
        if (m_table.rowOpen)
            endRow();
        m_table.rowOpen = true;
        m_table.rowStart = m_body.size();
        m_table.cells = 0;
    }

    void endCell()
    {
        if (!m_table.inCell)
            return;
        endParagraph();
        popFormat(QStringLiteral("th-cell"));
        m_body += QStringLiteral("\\cell ");
        m_table.inCell = false;
        ++m_table.cells;
    }

    // A row with no cells is removed by truncating the body back to rowStart. Cell widths split
    // 9000 twips evenly, with a minimum of 1000: three cells end at 3000, 6000 and 9000, while
    // twelve cells end at 1000 through 12000.
    void endRow()
    {
        if (!m_table.rowOpen)
            return;
        endCell();
        if (m_table.cells == 0) {
            m_body.truncate(m_table.rowStart);
            m_table.rowOpen = false;
            return;
        }
        // The row definition goes before the row's cells now that their number is known.
        QString definition = QStringLiteral("\\trowd\\trgaph108");
        const int width = qMax(1000, 9000 / m_table.cells);
        for (int k = 1; k <= m_table.cells; ++k)
            definition +=
                QStringLiteral(
                    "\\clbrdrt\\brdrs\\clbrdrl\\brdrs\\clbrdrb\\brdrs\\clbrdrr\\brdrs\\cellx%1")
                    .arg(k * width);
        definition += QStringLiteral("\r\n");
        m_body.insert(m_table.rowStart, definition);
        m_body += QStringLiteral("\\row\r\n");
        m_table.rowOpen = false;
    }

    void image(const Tag& tag)
    {
        const QString src = tag.attributes.value(QStringLiteral("src")).trimmed();
        const QString alt = tag.attributes.value(QStringLiteral("alt"));
        if (src.isEmpty())
            return;
        QByteArray data;
        // A data URL is decoded only when its header says base64. Any other data URL leaves data
        // empty, and the picture is written as a link instead.
        if (src.startsWith(QLatin1String("data:"), Qt::CaseInsensitive)) {
            const qsizetype comma = src.indexOf(QLatin1Char(','));
            if (comma > 0 &&
                src.left(comma).contains(QLatin1String(";base64"), Qt::CaseInsensitive))
                data = QByteArray::fromBase64(src.mid(comma + 1).toLatin1());
        } else {
            const QUrl url(src);
            QString path;
            if (url.isLocalFile())
                path = url.toLocalFile();
            else if (url.scheme().isEmpty() || url.scheme().size() == 1) // a path or "C:/..."
                path = src;
            if (!path.isEmpty()) {
                // Only local files: a remote picture is never fetched.
                QFileInfo info(path);
                if (info.isFile() && info.size() < 64 * 1024 * 1024) {
                    QFile file(path);
                    if (file.open(QIODevice::ReadOnly))
                        data = file.readAll();
                }
            }
        }
        int w = 0, h = 0;
        const QString kind = pictureKind(data, w, h);
        // Data that is neither PNG nor JPEG, including data that could not be read, is written as
        // a link showing the alt text, or the address when there is no alt text.
        if (kind.isEmpty()) {
            // Written as a link to the picture.
            pushFormat([&](Format& f) { f.link = src; }, QStringLiteral("img-link"));
            addText(alt.isEmpty() ? src : alt);
            popFormat(QStringLiteral("img-link"));
            return;
        }
        QString pict = QStringLiteral("{\\pict\\") + kind;
        // Sizes are given in pixels, and the goal sizes are converted at 15 twips per pixel, which
        // is 1440 twips per inch divided by 96 pixels per inch.
        if (w > 0 && h > 0)
            pict += QStringLiteral("\\picw%1\\pich%2\\picwgoal%3\\pichgoal%4")
                        .arg(w)
                        .arg(h)
                        .arg(qint64(w) * 15) // twips; a forged header's size must not overflow
                        .arg(qint64(h) * 15);
        pict += QStringLiteral("\r\n");
        // The picture bytes are written in hex, 128 digits (64 bytes) per line.
        const QByteArray hex = data.toHex();
        for (qsizetype k = 0; k < hex.size(); k += 128) {
            pict += QString::fromLatin1(hex.mid(k, 128));
            pict += QStringLiteral("\r\n");
        }
        pict += QLatin1Char('}');
        emitRaw(pict);
        m_paragraphHasText = true;
    }

    // For PNG, the width and height are the big-endian 32-bit values at bytes 16–19 and 20–23 of
    // the IHDR chunk. For JPEG, the segments are walked to the first frame marker (C0–CF except
    // C4, C8 and CC), which gives the height and then the width. A JPEG whose frame is never found
    // is still returned as jpegblip, with w and h left unchanged.
    static QString pictureKind(const QByteArray& d, int& w, int& h)
    {
        auto u8 = [&](qsizetype i) { return i < d.size() ? int(quint8(d[i])) : 0; };
        if (d.size() > 24 && d.startsWith("\x89PNG\r\n\x1a\n")) {
            w = (u8(16) << 24) | (u8(17) << 16) | (u8(18) << 8) | u8(19);
            h = (u8(20) << 24) | (u8(21) << 16) | (u8(22) << 8) | u8(23);
            return QStringLiteral("pngblip");
        }
        if (d.size() > 4 && u8(0) == 0xFF && u8(1) == 0xD8) {
            qsizetype i = 2;
            while (i + 9 < d.size()) {
                // Bytes between segments that are not 0xFF are skipped one at a time.
                if (u8(i) != 0xFF) {
                    ++i;
                    continue;
                }
                const int marker = u8(i + 1);
                const int len = (u8(i + 2) << 8) | u8(i + 3);
                if (marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 &&
                    marker != 0xCC) {
                    h = (u8(i + 5) << 8) | u8(i + 6);
                    w = (u8(i + 7) << 8) | u8(i + 8);
                    break;
                }
                // A segment length below 2 would not move the walk forward, so the search stops
                // there.
                if (len < 2)
                    break;
                i += 2 + len;
            }
            return QStringLiteral("jpegblip");
        }
        return {};
    }

    // ---- the document -------------------------------------------------------------------------

    QString document() const
    {
        QString rtf = QStringLiteral(
            "{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1\r\n"
            "{\\fonttbl{\\f0\\fswiss\\fcharset0 Arial;}{\\f1\\fmodern\\fcharset0 Courier New;}}\r\n"
            "{\\colortbl ;\\red0\\green0\\blue255;}\r\n");
        // Each list definition becomes one \list with nine levels and a matching \listoverride,
        // with \lsN pointing to listid N. Numbered levels use the text "\'02\'0L." (length 2, the
        // level's number, a dot), while bullet levels use a single U+2022.
        if (!m_listDefinitions.isEmpty()) {
            QString table = QStringLiteral("{\\*\\listtable");
            QString overrides = QStringLiteral("{\\*\\listoverridetable");
            for (qsizetype k = 0; k < m_listDefinitions.size(); ++k) {
                const int id = int(k) + 1;
                table += QStringLiteral("{\\list\\listtemplateid%1\\listsimple0").arg(id);
                for (int level = 0; level < 9; ++level) {
                    const bool ordered = m_listDefinitions[k][level];
                    if (ordered)
                        table +=
                            QStringLiteral(
                                "{\\listlevel\\levelnfc0\\levelnfcn0\\leveljc0\\levelstartat1"
                                "{\\leveltext\\'02\\'%1.;}{\\levelnumbers\\'01;}\\fi-360\\li%2}")
                                .arg(level, 2, 16, QLatin1Char('0'))
                                .arg(720 * (level + 1));
                    else
                        table +=
                            QStringLiteral(
                                "{\\listlevel\\levelnfc23\\levelnfcn23\\leveljc0\\levelstartat1"
                                "{\\leveltext\\'01\\u8226 ?;}{\\levelnumbers;}\\fi-360\\li%1}")
                                .arg(720 * (level + 1));
                }
                table += QStringLiteral("{\\listname ;}\\listid%1}").arg(id);
                overrides +=
                    QStringLiteral("{\\listoverride\\listid%1\\listoverridecount0\\ls%1}").arg(id);
            }
            rtf += table + QStringLiteral("}\r\n") + overrides + QStringLiteral("}\r\n");
        }
        // The body's default font size is 12 pt, the same as Format's default, so the default
        // format needs no group.
        rtf += QStringLiteral("\\viewkind4\\fs24\r\n");
        rtf += m_body;
        rtf += QStringLiteral("}\r\n");
        return rtf;
    }

    // override is the 1-based \ls number that this list's items write. counter is the number of
    // the last item started.
    struct ListState
    {
        bool ordered = false;
        int override = 0;
        int counter = 0;
    };

    // depth counts nested tables, of which only the outermost writes rows. cells counts the cells
    // ended in the open row, and rowStart is the row's offset in m_body.
    struct TableState
    {
        int depth = 0;
        bool rowOpen = false;
        bool inCell = false;
        bool cellHasParagraph = false;
        int cells = 0;
        qsizetype rowStart = 0;
    };

    QString m_body;
    QList<Format> m_formats;
    QStringList m_formatTags;
    Format m_runFormat;
    bool m_runOpen = false;
    bool m_paragraphOpen = false;
    bool m_paragraphHasText = false;
    bool m_lastWasSpace = false;
    QString m_align;
    int m_heading = 0;
    int m_blockquote = 0;
    int m_pre = 0;
    QList<ListState> m_lists;
    QList<QList<bool>> m_listDefinitions; // per list, per level: numbered
    bool m_listItemPending = false;
    TableState m_table;
};

} // namespace

// A fresh Writer is used for each call, because a Writer's state is meant for one document only.
QString HtmlRtfWriter::toRTF(const QString& html)
{
    Writer writer;
    return writer.run(html);
}

// Each line becomes one paragraph, escaped so that "&", "<" and ">" stay literal text. Runs of
// white space within a line collapse, as they do in HTML.
QString HtmlRtfWriter::plainTextToRTF(const QString& text)
{
    QString html;
    const QStringList lines = QString(text)
                                  .replace(QStringLiteral("\r\n"), QStringLiteral("\n"))
                                  .split(QLatin1Char('\n'));
    for (const QString& line : lines) {
        QString escaped = line.toHtmlEscaped();
        html += QStringLiteral("<p>") + escaped + QStringLiteral("</p>");
    }
    return toRTF(html);
}

// Copies RTF while counting group braces. A "}" with no open group is dropped, copying stops when
// the first outermost group closes, and any groups still open at the end get their closing braces.
// For example, "{\rtf1 a}}b" gives "{\rtf1 a}", and "{\rtf1 {\b x" gives "{\rtf1 {\b x}}".
QString HtmlRtfWriter::balanceRTF(const QString& rtf)
{
    QString out;
    out.reserve(rtf.size() + 8);
    int depth = 0;
    qsizetype i = 0;
    const qsizetype n = rtf.size();
    bool started = false;
    while (i < n) {
        const QChar c = rtf[i];
        if (c == QLatin1Char('\\') && i + 1 < n) {
            // Keep escapes whole; \binN data is copied without looking at braces inside it.
            qsizetype j = i + 1;
            // Control words are read as at most 32 letters, followed by an optional minus sign and
            // a bounded run of digits. This keeps the parameter within qint64.
            while (j < n && j - i < 33 &&
                   ((rtf[j] >= QLatin1Char('a') && rtf[j] <= QLatin1Char('z')) ||
                    (rtf[j] >= QLatin1Char('A') && rtf[j] <= QLatin1Char('Z'))))
                ++j;
            // A control symbol, which is a backslash plus one character that is not a letter, is
            // copied as a pair, so "\{" and "\}" never count as braces.
            if (j == i + 1) {
                out += rtf.mid(i, 2);
                i += 2;
                continue;
            }
            const QString word = rtf.mid(i + 1, j - i - 1);
            qsizetype k = j;
            if (k < n && rtf[k] == QLatin1Char('-'))
                ++k;
            while (k < n && rtf[k].isDigit() && k - j < 11)
                ++k;
            const qint64 param = rtf.mid(j, k - j).toLongLong();
            // The blank that ends a control word belongs to the word and is copied with it.
            if (k < n && rtf[k] == QLatin1Char(' '))
                ++k;
            // After "\binN", N raw characters follow, and braces inside them are not counted. For
            // example, "\bin3 {{{" copies the three braces as data.
            if (word == QLatin1String("bin") && param > 0) {
                // Binary data is copied as it stands; a length past the end is a broken word
                // and is dropped.
                if (param > n - k) {
                    i = k;
                    continue;
                }
                out += rtf.mid(i, k - i + param);
                i = k + param;
                continue;
            }
            out += rtf.mid(i, k - i);
            i = k;
            continue;
        }
        if (c == QLatin1Char('{')) {
            ++depth;
            started = true;
        } else if (c == QLatin1Char('}')) {
            if (depth == 0) {
                ++i;
                continue;
            }
            --depth;
            // Once the group opened by the first "{" closes, anything after it is discarded.
            // started keeps a "}" that comes before any "{" from ending the copy.
            if (depth == 0 && started) {
                out += c;
                break;
            }
        }
        out += c;
        ++i;
    }
    while (depth-- > 0)
        out += QLatin1Char('}');
    return out;
}
