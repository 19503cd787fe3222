#include "RtfHtmlReader.h"

#include "Cp1252.h"
#include "RtfHtmlBuilder.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QSet>
#include <QStringDecoder>
#include <QVector>

#include <memory>

namespace {

// Where the text and control words of the current group go. Skip discards everything, sub-groups
// included, because children inherit it.
enum class Dest
{
    Normal,
    Skip,
    FontTable,
    ColorTable,
    FieldInstruction,
    Picture,
    ListTable,
    ListOverrideTable,
    OldListProperties, // \pn
};

struct RgbColor
{
    int r = 0, g = 0, b = 0;
    bool valid = false;
    // Example: r 255, g 0, b 128 gives "#ff0080".
    QString name() const
    {
        return QStringLiteral("#%1%2%3")
            .arg(r, 2, 16, QLatin1Char('0'))
            .arg(g, 2, 16, QLatin1Char('0'))
            .arg(b, 2, 16, QLatin1Char('0'));
    }
};

struct GroupState
{
    // A new group starts as a copy of its parent, and closing it restores the parent's values.
    Dest dest = Dest::Normal;
    RtfCharFormat fmt;
    int ucSkip = 1;
    int fieldIndex = -1; // the field whose result this group belongs to
    bool inFieldResult = false;
};

struct FontInfo
{
    QString name;
    int charset = -1;
};

struct ListLevels
{
    // Values 23 and 255 make a bullet list; any other value makes a numbered list.
    QList<int> nfc; // number format per level: 23 bullet, 255 none, else numbered
};

struct Paragraph
{
    QString align;
    bool inTable = false;
    // 0 means the paragraph is not in a \ls list.
    int ls = 0;
    int ilvl = 0;
    bool oldList = false;
    // Old-style \pn lists are bullets until a numbering word says otherwise.
    bool oldListBullet = true;
    int oldListLevel = 0;
};

// Maps a \fcharset value to a codec name for QStringDecoder; unknown values give an empty name,
// which leaves the document code page in force.
QString charsetCodec(int charset)
{
    switch (charset) {
    case 128:
        return QStringLiteral("Shift_JIS");
    case 129:
        return QStringLiteral("windows-949");
    case 134:
        return QStringLiteral("GBK");
    case 136:
        return QStringLiteral("Big5");
    case 161:
        return QStringLiteral("windows-1253");
    case 162:
        return QStringLiteral("windows-1254");
    case 163:
        return QStringLiteral("windows-1258");
    case 177:
        return QStringLiteral("windows-1255");
    case 178:
        return QStringLiteral("windows-1256");
    case 186:
        return QStringLiteral("windows-1257");
    case 204:
        return QStringLiteral("windows-1251");
    case 222:
        return QStringLiteral("windows-874");
    case 238:
        return QStringLiteral("windows-1250");
    default:
        return {};
    }
}

// Destinations whose text is not part of the body even without a "\\*".
const QSet<QString>& skippedDestinations()
{
    // These are skipped even without "\*"; any other starred destination is skipped in
    // controlWord.
    static const QSet<QString> names{
        QStringLiteral("pntext"),     QStringLiteral("listtext"),   QStringLiteral("nonshppict"),
        QStringLiteral("stylesheet"), QStringLiteral("info"),       QStringLiteral("header"),
        QStringLiteral("footer"),     QStringLiteral("headerl"),    QStringLiteral("headerr"),
        QStringLiteral("headerf"),    QStringLiteral("footerl"),    QStringLiteral("footerr"),
        QStringLiteral("footerf"),    QStringLiteral("footnote"),   QStringLiteral("objdata"),
        QStringLiteral("themedata"),  QStringLiteral("pntxta"),     QStringLiteral("pntxtb"),
        QStringLiteral("xe"),         QStringLiteral("tc"),         QStringLiteral("bkmkstart"),
        QStringLiteral("bkmkend"),    QStringLiteral("filetbl"),    QStringLiteral("revtbl"),
        QStringLiteral("rsidtbl"),    QStringLiteral("author"),     QStringLiteral("title"),
        QStringLiteral("operator"),   QStringLiteral("company"),    QStringLiteral("template"),
        QStringLiteral("private"),    QStringLiteral("annotation"), QStringLiteral("atnid"),
        QStringLiteral("atnauthor")};
    return names;
}

class Reader
{
public:
    explicit Reader(const QString& rtf) : m_in(rtf) {}

    QString run()
    {
        // The root state is never popped: closeGroup refuses at size 1.
        m_stack.push_back(GroupState{});
        const qsizetype n = m_in.size();
        while (m_pos < n) {
            const QChar c = m_in[m_pos];
            if (c == QLatin1Char('{')) {
                flushBytes();
                m_skipChars = 0;
                ++m_pos;
                openGroup();
            } else if (c == QLatin1Char('}')) {
                flushBytes();
                m_skipChars = 0;
                ++m_pos;
                closeGroup();
            } else if (c == QLatin1Char('\\')) {
                ++m_pos;
                readControl();
            } else {
                ++m_pos;
                // Raw line breaks in RTF are not text; breaks come from \par or an escaped
                // newline.
                if (c == QLatin1Char('\r') || c == QLatin1Char('\n'))
                    continue;
                // A literal character means any following control word no longer starts its group.
                m_groupStart = false;
                m_starPending = false;
                if (m_skipChars > 0) {
                    --m_skipChars;
                    continue;
                }
                flushBytes();
                addChar(c);
            }
        }
        flushBytes();
        // A cut-off document: what was read still counts.
        while (m_stack.size() > 1)
            closeGroup();
        // The current paragraph properties decide how the last unfinished paragraph is written.
        return m_html.finish(block());
    }

private:
    GroupState& state() { return m_stack.back(); }

    void openGroup()
    {
        // Beyond kMaxDepth a brace is only counted, and the matching closing braces use up the
        // count, so deep content stays in the current group.
        if (int(m_stack.size()) >= RtfHtmlReader::kMaxDepth) {
            ++m_overflow;
            return;
        }
        GroupState next = state();
        m_stack.push_back(next);
        m_groupStart = true;
    }

    void closeGroup()
    {
        m_groupStart = false;
        // Surplus braces are closed before real groups.
        if (m_overflow > 0) {
            --m_overflow;
            return;
        }
        if (m_stack.size() <= 1)
            return; // a stray closing brace
        const GroupState closing = m_stack.back();
        m_stack.pop_back();
        // Child groups inherit the destination, so a destination finishes only when its outermost
        // group closes. Inside the font table, each closing entry group ends a font entry; closing
        // the table itself resets m_currentFont.
        switch (closing.dest) {
        case Dest::FontTable:
            if (state().dest != Dest::FontTable)
                m_currentFont = -1;
            else
                finishFontEntry();
            break;
        case Dest::FieldInstruction:
            if (state().dest != Dest::FieldInstruction)
                finishFieldInstruction();
            break;
        case Dest::Picture:
            if (state().dest != Dest::Picture)
                finishPicture();
            break;
        case Dest::ListTable:
            // m_listGroupDepth is the stack index of the \list group, so after the pop the size
            // equals it exactly when that group, not one of its \listlevel children, has closed.
            if (m_listDepthOpen && state().dest == Dest::ListTable &&
                m_stack.size() == m_listGroupDepth) {
                finishList();
            }
            break;
        default:
            break;
        }
    }

    void readControl()
    {
        const qsizetype n = m_in.size();
        if (m_pos >= n)
            return;
        const QChar c = m_in[m_pos];
        if (!isAsciiLetter(c)) {
            ++m_pos;
            controlSymbol(c);
            return;
        }
        const qsizetype start = m_pos;
        while (m_pos < n && isAsciiLetter(m_in[m_pos]) && m_pos - start < 32)
            ++m_pos;
        const QString word = m_in.mid(start, m_pos - start);
        bool hasParam = false;
        qint64 param = 0;
        bool negative = false;
        if (m_pos < n && m_in[m_pos] == QLatin1Char('-') && m_pos + 1 < n &&
            m_in[m_pos + 1].isDigit()) {
            negative = true;
            ++m_pos;
        }
        int digits = 0;
        while (m_pos < n && m_in[m_pos].unicode() >= '0' && m_in[m_pos].unicode() <= '9') {
            // Only the first ten digits are accumulated, which fits in qint64; further digits are
            // consumed, and the result is clamped to int.
            if (digits < 10)
                param = param * 10 + (m_in[m_pos].unicode() - '0');
            ++digits;
            ++m_pos;
            hasParam = true;
        }
        if (negative)
            param = -param;
        if (m_pos < n && m_in[m_pos] == QLatin1Char(' '))
            ++m_pos;
        controlWord(word, hasParam,
                    int(qBound<qint64>(qint64(-2147483647), param, qint64(2147483647))));
    }

    static bool isAsciiLetter(QChar c)
    {
        const char16_t u = c.unicode();
        return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z');
    }

    void controlSymbol(QChar c)
    {
        const bool groupStart = m_groupStart;
        m_groupStart = false;
        switch (c.unicode()) {
        case '\'': {
            int value = 0;
            int got = 0;
            while (got < 2 && m_pos < m_in.size()) {
                const int h = hexValue(m_in[m_pos]);
                if (h < 0)
                    break;
                value = value * 16 + h;
                ++m_pos;
                ++got;
            }
            // A \' with no hex digit is ignored.
            if (got == 0)
                return;
            if (m_skipChars > 0) {
                --m_skipChars;
                return;
            }
            m_bytes += char(value);
            return;
        }
        case '*':
            // "\*" only matters right after "{"; the group-start flag is kept so the next control
            // word is still treated as starting the group.
            if (groupStart)
                m_starPending = true;
            m_groupStart = groupStart;
            return;
        case '~':
            // \~ is a no-break space, \_ a non-breaking hyphen, and the optional hyphen \- adds
            // nothing.
            consumeSkip() ? void() : addChar(QChar(0xA0));
            return;
        case '_':
            consumeSkip() ? void() : addChar(QChar(0x2011));
            return;
        case '-':
            consumeSkip();
            return;
        case '\\':
        case '{':
        case '}':
            if (!consumeSkip()) {
                flushBytes();
                addChar(c);
            }
            return;
        // A backslash followed by a newline is a paragraph break.
        case '\r':
        case '\n':
            flushBytes();
            if (!consumeSkip())
                paragraphBreak();
            return;
        default:
            consumeSkip();
            return;
        }
    }

    bool consumeSkip()
    {
        if (m_skipChars > 0) {
            --m_skipChars;
            return true;
        }
        return false;
    }

    static int hexValue(QChar c)
    {
        const char16_t u = c.unicode();
        if (u >= '0' && u <= '9')
            return u - '0';
        if (u >= 'a' && u <= 'f')
            return u - 'a' + 10;
        if (u >= 'A' && u <= 'F')
            return u - 'A' + 10;
        return -1;
    }

    void setDest(Dest dest)
    {
        // Only the group that starts with the destination word changes destination.
        state().dest = dest;
    }

    void controlWord(const QString& w, bool hasParam, int p)
    {
        const bool groupStart = m_groupStart;
        m_groupStart = false;
        const bool star = m_starPending;
        m_starPending = false;
        if (w != QLatin1String("u") && w != QLatin1String("bin"))
            flushBytes();
        if (m_skipChars > 0 && w != QLatin1String("bin")) {
            --m_skipChars;
            return;
        }
        GroupState& st = state();
        const Dest dest = st.dest;
        // Everything inside a skipped group is skipped, its sub-groups included.
        if (dest == Dest::Skip)
            return;

        // Destinations.
        if (groupStart) {
            if (w == QLatin1String("fonttbl")) {
                setDest(Dest::FontTable);
                return;
            }
            if (w == QLatin1String("colortbl")) {
                setDest(Dest::ColorTable);
                m_colorHasValue = false;
                m_red = m_green = m_blue = 0;
                return;
            }
            if (w == QLatin1String("fldinst")) {
                setDest(Dest::FieldInstruction);
                m_fieldInstruction.clear();
                return;
            }
            if (w == QLatin1String("fldrslt")) {
                // The group gets the 1-based number of the latest \field so currentLink can find
                // that field's address.
                st.dest = Dest::Normal;
                st.fieldIndex = m_fieldCount;
                st.inFieldResult = true;
                return;
            }
            if (w == QLatin1String("field")) {
                // Reserves an empty link slot for this field, filled in by finishFieldInstruction.
                ++m_fieldCount;
                m_fieldLinks.append(QString());
                return;
            }
            if (w == QLatin1String("pict")) {
                setDest(Dest::Picture);
                m_pictHex.clear();
                m_pictType.clear();
                m_pictBinary.clear();
                return;
            }
            // Pictures of shapes and the rendering of objects are read like the text around
            // them; their other parts are starred and skipped.
            if (w == QLatin1String("shppict") || w == QLatin1String("result"))
                return;
            if (w == QLatin1String("listtable")) {
                setDest(Dest::ListTable);
                return;
            }
            if (w == QLatin1String("listoverridetable")) {
                setDest(Dest::ListOverrideTable);
                return;
            }
            if (w == QLatin1String("list") && dest == Dest::ListTable) {
                // Remembers the depth of the \list group so closeGroup knows when the whole list
                // definition has ended.
                m_listDepthOpen = true;
                m_listGroupDepth = m_stack.size() - 1;
                m_pendingList = ListLevels{};
                m_pendingListId = 0;
                return;
            }
            if (w == QLatin1String("listlevel") && dest == Dest::ListTable) {
                // A new level starts with format 0 (numbered) until \levelnfc sets it.
                m_pendingList.nfc.append(0);
                return;
            }
            if (w == QLatin1String("listoverride") && dest == Dest::ListOverrideTable) {
                m_overrideListId = 0;
                return;
            }
            if (w == QLatin1String("pn")) {
                setDest(Dest::OldListProperties);
                // Marks the paragraph as an old-style list; the \pn words below decide its type
                // and level.
                m_para.oldList = true;
                return;
            }
            if (w == QLatin1String("object")) {
                // Objects carry a \\result group with their rendering; keep reading for it.
                return;
            }
            if (skippedDestinations().contains(w)) {
                setDest(Dest::Skip);
                return;
            }
            if (star) {
                setDest(Dest::Skip);
                return;
            }
        }

        if (dest == Dest::FontTable) {
            // \f starts a new entry and finishes the previous one; the name arrives as text
            // through addChar up to ';'.
            if (w == QLatin1String("f")) {
                finishFontEntry();
                m_currentFont = p;
                m_fontName.clear();
            } else if (w == QLatin1String("fcharset") && m_currentFont >= 0) {
                // operator[] creates the font entry if the name has not been seen yet.
                m_fonts[m_currentFont].charset = p;
            }
            return;
        }
        if (dest == Dest::ColorTable) {
            // The components are clamped to 0..255 when ';' ends the entry.
            if (w == QLatin1String("red"))
                m_red = p, m_colorHasValue = true;
            else if (w == QLatin1String("green"))
                m_green = p, m_colorHasValue = true;
            else if (w == QLatin1String("blue"))
                m_blue = p, m_colorHasValue = true;
            return;
        }
        if (dest == Dest::FieldInstruction) {
            return;
        }
        if (dest == Dest::Picture) {
            // Only PNG and JPEG pictures get a type; any other picture is dropped in
            // finishPicture.
            if (w == QLatin1String("pngblip"))
                m_pictType = QStringLiteral("image/png");
            else if (w == QLatin1String("jpegblip"))
                m_pictType = QStringLiteral("image/jpeg");
            else if (w == QLatin1String("bin") && hasParam && p > 0)
                readBinary(p, true);
            return;
        }
        if (dest == Dest::ListTable) {
            if (w == QLatin1String("levelnfc") || w == QLatin1String("levelnfcn")) {
                // Applies to the most recent \listlevel.
                if (!m_pendingList.nfc.isEmpty())
                    m_pendingList.nfc.last() = p;
            } else if (w == QLatin1String("listid")) {
                m_pendingListId = p;
            }
            return;
        }
        if (dest == Dest::ListOverrideTable) {
            if (w == QLatin1String("listid"))
                m_overrideListId = p;
            else if (w == QLatin1String("ls"))
                m_overrides[p] = m_overrideListId;
            return;
        }
        if (dest == Dest::OldListProperties) {
            if (w == QLatin1String("pnlvlblt")) {
                m_para.oldListBullet = true;
            } else if (w == QLatin1String("pnlvlbody") || w == QLatin1String("pndec") ||
                       w == QLatin1String("pnucrm") || w == QLatin1String("pnlcrm") ||
                       w == QLatin1String("pnucltr") || w == QLatin1String("pnlcltr")) {
                if (w != QLatin1String("pnlvlbody"))
                    m_para.oldListBullet = false;
            } else if (w == QLatin1String("pnlvl")) {
                // \pnlvl is 1-based; it is stored 0-based and clamped to 0..8.
                m_para.oldListLevel = qBound(0, p - 1, 8);
            }
            return;
        }

        // Document-level.
        if (w == QLatin1String("ansicpg")) {
            // 1252 gives an empty codec, which means Cp1252 decoding; other pages become
            // "windows-N" unless named specially below, e.g. 1251 gives "windows-1251".
            m_docCodec = p == 1252 ? QString() : QStringLiteral("windows-%1").arg(p);
            if (p == 932)
                m_docCodec = QStringLiteral("Shift_JIS");
            else if (p == 936)
                m_docCodec = QStringLiteral("GBK");
            else if (p == 949)
                m_docCodec = QStringLiteral("windows-949");
            else if (p == 950)
                m_docCodec = QStringLiteral("Big5");
            else if (p == 65001)
                m_docCodec = QStringLiteral("UTF-8");
            return;
        }
        if (w == QLatin1String("deff")) {
            m_html.setDefaultFont(p);
            return;
        }
        if (w == QLatin1String("uc")) {
            // Set on the current group only, so it reverts when the group closes.
            st.ucSkip = qBound(0, p, 10);
            return;
        }
        if (w == QLatin1String("u")) {
            flushBytes();
            // Parameters are signed 16-bit: -3913 becomes 61623 (U+F0B7). The fallback count is
            // set even when the code is out of range and dropped.
            int code = p;
            if (code < 0)
                code += 65536;
            if (code >= 0 && code <= 0xFFFF)
                addChar(QChar(char16_t(code)));
            m_skipChars = st.ucSkip;
            return;
        }
        if (w == QLatin1String("bin")) {
            // \bin outside a picture skips its bytes.
            if (hasParam && p > 0)
                readBinary(p, false);
            return;
        }

        // Characters and breaks.
        if (w == QLatin1String("par")) {
            paragraphBreak();
        } else if (w == QLatin1String("line")) {
            // Added as markup rather than text, so it is not escaped.
            addHtml(QStringLiteral("<br>"));
        } else if (w == QLatin1String("tab")) {
            addChar(QLatin1Char('\t'));
        } else if (w == QLatin1String("emdash")) {
            addChar(QChar(0x2014));
        } else if (w == QLatin1String("endash")) {
            addChar(QChar(0x2013));
        } else if (w == QLatin1String("bullet")) {
            addChar(QChar(0x2022));
        } else if (w == QLatin1String("lquote")) {
            addChar(QChar(0x2018));
        } else if (w == QLatin1String("rquote")) {
            addChar(QChar(0x2019));
        } else if (w == QLatin1String("ldblquote")) {
            addChar(QChar(0x201C));
        } else if (w == QLatin1String("rdblquote")) {
            addChar(QChar(0x201D));
        } else if (w == QLatin1String("emspace") || w == QLatin1String("enspace") ||
                   w == QLatin1String("qmspace")) {
            // Wide spaces become a plain space.
            addChar(QLatin1Char(' '));
        }
        // Character formatting.
        else if (w == QLatin1String("plain")) {
            st.fmt = RtfCharFormat{};
        } else if (w == QLatin1String("b")) {
            // "\b" and "\b1" switch bold on; "\b0" switches it off.
            st.fmt.bold = !hasParam || p != 0;
        } else if (w == QLatin1String("i")) {
            st.fmt.italic = !hasParam || p != 0;
        } else if (w == QLatin1String("ul") || w == QLatin1String("uld") ||
                   w == QLatin1String("uldb") || w == QLatin1String("ulw") ||
                   w == QLatin1String("uldash") || w == QLatin1String("ulth")) {
            st.fmt.underline = !hasParam || p != 0;
        } else if (w == QLatin1String("ulnone")) {
            st.fmt.underline = false;
        } else if (w == QLatin1String("strike") || w == QLatin1String("striked")) {
            st.fmt.strike = !hasParam || p != 0;
        } else if (w == QLatin1String("f")) {
            st.fmt.font = p;
        } else if (w == QLatin1String("fs")) {
            // Clamped to 3276 half-points; "\fs0" or a missing parameter gives the default 24.
            st.fmt.size = hasParam && p > 0 ? qMin(p, 3276) : 24;
        } else if (w == QLatin1String("cf")) {
            st.fmt.color = p;
        } else if (w == QLatin1String("cb") || w == QLatin1String("highlight") ||
                   w == QLatin1String("chcbpat")) {
            st.fmt.background = p;
        }
        // Paragraph formatting.
        else if (w == QLatin1String("pard")) {
            // Resets alignment, table and list state for the paragraph that follows.
            m_para = Paragraph{};
        } else if (w == QLatin1String("ql")) {
            m_para.align.clear();
        } else if (w == QLatin1String("qc")) {
            m_para.align = QStringLiteral("center");
        } else if (w == QLatin1String("qr")) {
            m_para.align = QStringLiteral("right");
        } else if (w == QLatin1String("qj")) {
            m_para.align = QStringLiteral("justify");
        } else if (w == QLatin1String("intbl")) {
            m_para.inTable = true;
        } else if (w == QLatin1String("ls")) {
            m_para.ls = p;
        } else if (w == QLatin1String("ilvl")) {
            m_para.ilvl = qBound(0, p, 8);
        } else if (w == QLatin1String("cell") || w == QLatin1String("nestcell")) {
            m_html.endCell();
        } else if (w == QLatin1String("row") || w == QLatin1String("nestrow")) {
            m_html.endRow();
        } else if (w == QLatin1String("trowd")) {
            // \trowd starts a table row, so the paragraphs that follow count as inside the table.
            m_para.inTable = true;
        }
    }

    void readBinary(int count, bool keep)
    {
        // Bytes are the low 8 bits of each character, and the count is capped at what is left of
        // the input.
        const qsizetype take = qMin<qsizetype>(count, m_in.size() - m_pos);
        if (keep) {
            for (qsizetype i = 0; i < take; ++i)
                m_pictBinary += char(m_in[m_pos + i].unicode() & 0xFF);
        }
        m_pos += take;
    }

    // ---- text -------------------------------------------------------------------------------

    void flushBytes()
    {
        if (m_bytes.isEmpty())
            return;
        const QByteArray bytes = m_bytes;
        m_bytes.clear();
        QString codec = m_docCodec;
        const GroupState& st = state();
        // The font's charset overrides the document code page. Charset 2 and an empty codec decode
        // as Cp1252, as does a codec that is unknown or reports an error.
        if (st.fmt.font >= 0) {
            const auto it = m_fonts.constFind(st.fmt.font);
            if (it != m_fonts.constEnd()) {
                if (it->charset == 2)
                    codec = QStringLiteral("symbol");
                else if (!charsetCodec(it->charset).isEmpty())
                    codec = charsetCodec(it->charset);
            }
        }
        QString text;
        if (codec.isEmpty() || codec == QLatin1String("symbol")) {
            text = Cp1252::decode(bytes);
        } else {
            QStringDecoder decoder(codec.toLatin1().constData());
            text = decoder.isValid() ? decoder.decode(bytes) : Cp1252::decode(bytes);
            if (decoder.isValid() && decoder.hasError())
                text = Cp1252::decode(bytes);
        }
        for (QChar c : text)
            addChar(c);
    }

    void addChar(QChar c)
    {
        // Routes the character by destination: table entries, field instructions and picture data
        // collect it, skipped destinations drop it, and normal text goes to the builder.
        switch (state().dest) {
        case Dest::Normal:
            break;
        case Dest::FontTable:
            if (c == QLatin1Char(';'))
                finishFontEntry();
            else
                m_fontName += c;
            return;
        case Dest::ColorTable:
            // Example: "\red255\green0\blue0;" adds "#ff0000". A ';' with no components adds an
            // empty entry, the automatic colour.
            if (c == QLatin1Char(';')) {
                m_html.addColor(m_colorHasValue
                                    ? RgbColor{qBound(0, m_red, 255), qBound(0, m_green, 255),
                                               qBound(0, m_blue, 255), true}
                                          .name()
                                    : QString());
                m_colorHasValue = false;
                m_red = m_green = m_blue = 0;
            }
            return;
        case Dest::FieldInstruction:
            m_fieldInstruction += c;
            return;
        case Dest::Picture:
            // Only hex digits are kept; spaces and other characters in the picture data are
            // ignored.
            if (hexValue(c) >= 0)
                m_pictHex += char(c.unicode());
            return;
        default:
            return;
        }
        m_html.addText(c, state().fmt, currentLink());
    }

    void addHtml(const QString& html)
    {
        if (state().dest != Dest::Normal)
            return;
        m_html.addHtml(html, state().fmt, currentLink());
    }

    QString currentLink() const
    {
        const GroupState& st = m_stack.back();
        // fieldIndex is 1-based; 0 or -1 means the text is outside a field result and has no link.
        if (st.fieldIndex > 0 && st.fieldIndex - 1 < m_fieldLinks.size())
            return m_fieldLinks[st.fieldIndex - 1];
        return {};
    }

    // ---- blocks -------------------------------------------------------------------------------

    // The paragraph as the HTML side needs it, with its list resolved through the list tables.
    RtfBlock block() const
    {
        RtfBlock b;
        b.align = m_para.align;
        b.inTable = m_para.inTable;
        // \ls leads through the override table to a \listid and its level's format. An unknown
        // list or level falls back to 23, a bullet.
        if (m_para.ls > 0) {
            b.list = true;
            b.level = m_para.ilvl;
            const int listId = m_overrides.value(m_para.ls, -1);
            const auto it = m_lists.constFind(listId);
            int nfc = 23;
            if (it != m_lists.constEnd() && b.level < it->nfc.size())
                nfc = it->nfc[b.level];
            b.ordered = nfc != 23 && nfc != 255;
        } else if (m_para.oldList) {
            b.list = true;
            b.level = m_para.oldListLevel;
            b.ordered = !m_para.oldListBullet;
        }
        return b;
    }

    void paragraphBreak() { m_html.paragraphBreak(block()); }

    // ---- destinations -------------------------------------------------------------------------

    void finishFontEntry()
    {
        // Empty names are ignored; the buffer is always cleared so the next entry starts fresh.
        if (m_currentFont >= 0) {
            QString name = m_fontName.trimmed();
            if (!name.isEmpty()) {
                m_fonts[m_currentFont].name = name;
                m_html.setFontName(m_currentFont, name);
            }
        }
        m_fontName.clear();
    }

    void finishFieldInstruction()
    {
        const QString inst = m_fieldInstruction.trimmed();
        // The instruction always belongs to the latest \field.
        if (m_fieldCount <= 0 || m_fieldCount > m_fieldLinks.size())
            return;
        if (!inst.startsWith(QLatin1String("HYPERLINK"), Qt::CaseInsensitive))
            return;
        QString rest = inst.mid(9).trimmed();
        QString url;
        QString anchor;
        // Arguments: a quoted or bare address and switches such as \l "anchor".
        qsizetype i = 0;
        auto readArg = [&]() {
            while (i < rest.size() && rest[i].isSpace())
                ++i;
            QString arg;
            if (i < rest.size() && rest[i] == QLatin1Char('"')) {
                ++i;
                while (i < rest.size() && rest[i] != QLatin1Char('"'))
                    arg += rest[i++];
                // Steps past the closing quote.
                ++i;
            } else {
                while (i < rest.size() && !rest[i].isSpace())
                    arg += rest[i++];
            }
            return arg;
        };
        while (i < rest.size()) {
            const QString arg = readArg();
            if (arg == QLatin1String("\\l"))
                anchor = readArg();
            else if (arg.startsWith(QLatin1Char('\\')))
                continue;
            else if (url.isEmpty())
                url = arg;
        }
        if (!anchor.isEmpty())
            url += QLatin1Char('#') + anchor;
        m_fieldLinks[m_fieldCount - 1] = url;
    }

    void finishPicture()
    {
        if (m_pictType.isEmpty())
            return;
        // Raw \bin data takes precedence over hex text.
        QByteArray data = m_pictBinary;
        if (data.isEmpty())
            data = QByteArray::fromHex(m_pictHex);
        if (data.isEmpty())
            return;
        // Goes through addHtml, so it is written only when the enclosing group holds normal text.
        addHtml(QStringLiteral("<img src=\"data:") + m_pictType + QStringLiteral(";base64,") +
                QString::fromLatin1(data.toBase64()) + QStringLiteral("\" alt=\"\">"));
    }

    void finishList()
    {
        m_listDepthOpen = false;
        // A later list with the same \listid replaces an earlier one.
        m_lists[m_pendingListId] = m_pendingList;
    }

    // A reference: the input string must outlive the Reader, as it does in toHTML.
    const QString& m_in;
    qsizetype m_pos = 0;
    QVector<GroupState> m_stack;
    // Number of opening braces ignored beyond kMaxDepth and still to be matched.
    int m_overflow = 0;
    bool m_groupStart = false;
    bool m_starPending = false;
    int m_skipChars = 0;
    QByteArray m_bytes;
    QString m_docCodec;

    QHash<int, FontInfo> m_fonts;
    int m_currentFont = -1;
    QString m_fontName;

    bool m_colorHasValue = false;
    int m_red = 0, m_green = 0, m_blue = 0;

    int m_fieldCount = 0;
    QStringList m_fieldLinks;
    QString m_fieldInstruction;

    QByteArray m_pictHex;
    QByteArray m_pictBinary;
    QString m_pictType;

    QHash<int, ListLevels> m_lists;
    QHash<int, int> m_overrides; // ls -> listid
    ListLevels m_pendingList;
    int m_pendingListId = 0;
    bool m_listDepthOpen = false;
    qsizetype m_listGroupDepth = 0;
    int m_overrideListId = 0;

    Paragraph m_para;
    RtfHtmlBuilder m_html;
};

} // namespace

// A new Reader is built for each call, so no state carries over between documents.
QString RtfHtmlReader::toHTML(const QString& rtf)
{
    Reader reader(rtf);
    return reader.run();
}
