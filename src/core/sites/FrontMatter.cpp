/*
 * Parses the YAML or TOML block at the head of a post into an ordered list of entries and writes
 * it back. split and readFile find the delimited block. parseYaml or parseToml turn each plain key
 * into an Entry holding its value and its original lines; any other line becomes a keyless entry,
 * and TOML tables become the tail. set, setBare and remove edit entries. render writes an entry
 * from its raw lines while it has them and from its value otherwise, so toText gives back unedited
 * lines as read, with \n line endings.
 */
#include "FrontMatter.h"

#include "MarletError.h"

#include <QFile>
#include <QRegularExpression>

namespace {

QString delimiter(FrontMatterFormat format)
{
    return format == FrontMatterFormat::Toml ? QStringLiteral("+++") : QStringLiteral("---");
}

// Text of a double-quoted value (the quotes included in `s`); stops at the closing quote.
QString unquoteDouble(QStringView s, qsizetype* end = nullptr)
{
    QString out;
    // Index 0 is the opening quote. A backslash as the last character is kept as is, and an escape
    // the switch does not name, such as \" or \\, yields the escaped character.
    qsizetype i = 1;
    for (; i < s.size(); ++i) {
        const QChar c = s[i];
        if (c == u'"')
            break;
        if (c != u'\\' || i + 1 >= s.size()) {
            out += c;
            continue;
        }
        const QChar e = s[++i];
        switch (e.unicode()) {
        case u'n':
            out += u'\n';
            break;
        case u't':
            out += u'\t';
            break;
        case u'r':
            out += u'\r';
            break;
        case u'u':
        case u'U': {
            const int digits = e == u'u' ? 4 : 8;
            bool ok = false;
            const uint code = s.mid(i + 1, digits).toUInt(&ok, 16);
            if (ok) {
                const char32_t c32 = code;
                out += QString::fromUcs4(&c32, 1);
                i += digits;
            }
            break;
        }
        default:
            out += e;
        }
    }
    if (end)
        *end = i + 1;
    return out;
}

QString unquoteSingle(QStringView s, qsizetype* end = nullptr)
{
    QString out;
    qsizetype i = 1;
    for (; i < s.size(); ++i) {
        if (s[i] == u'\'') {
            // A doubled quote inside single quotes is one quote: 'it''s' reads as it's.
            if (i + 1 < s.size() && s[i + 1] == u'\'') {
                out += u'\'';
                ++i;
                continue;
            }
            break;
        }
        out += s[i];
    }
    if (end)
        *end = i + 1;
    return out;
}

QString stripComment(QStringView s)
{
    // Only " #" starts a comment, so "a#b" and "#tag" keep their hash, while "draft # note" gives
    // "draft".
    const qsizetype hash = s.indexOf(QStringLiteral(" #"));
    return (hash < 0 ? s : s.left(hash)).trimmed().toString();
}

// A scalar or a flow list ("[a, 'b']").
QVariant scalar(QStringView raw, bool toml)
{
    const QStringView s = raw.trimmed();
    if (s.isEmpty())
        return QString();
    // Quoted values return before comment stripping, so a " #" inside the quotes stays; anything
    // after the closing quote is dropped.
    if (s.startsWith(u'"'))
        return unquoteDouble(s);
    if (s.startsWith(u'\''))
        return unquoteSingle(s);
    // Items are split at commas and at the closing bracket, and quoted items are read by the
    // unquote helpers: "[a, 'b c']" gives ["a", "b c"].
    if (s.startsWith(u'[')) {
        QStringList items;
        qsizetype i = 1;
        while (i < s.size()) {
            while (i < s.size() && (s[i].isSpace() || s[i] == u','))
                ++i;
            if (i >= s.size() || s[i] == u']')
                break;
            qsizetype used = 0;
            if (s[i] == u'"') {
                items.append(unquoteDouble(s.mid(i), &used));
                i += used;
            } else if (s[i] == u'\'') {
                items.append(unquoteSingle(s.mid(i), &used));
                i += used;
            } else {
                qsizetype j = i;
                while (j < s.size() && s[j] != u',' && s[j] != u']')
                    ++j;
                items.append(s.mid(i, j - i).trimmed().toString());
                i = j;
            }
        }
        return items;
    }
    const QString plain = stripComment(s);
    // TOML reads only lowercase true and false; YAML also reads yes, no and the capitalised forms.
    // Everything else, numbers and dates included, stays text.
    if (plain == u"true" || (!toml && (plain == u"yes" || plain == u"True")))
        return true;
    if (plain == u"false" || (!toml && (plain == u"no" || plain == u"False")))
        return false;
    return plain;
}

} // namespace

FrontMatter FrontMatter::split(QStringView text, FrontMatterFormat fallback, qsizetype* bodyStart)
{
    if (bodyStart)
        *bodyStart = 0;
    qsizetype offset = 0;
    // A leading BOM is skipped, and offset adds it back so bodyStart indexes the text as it was
    // passed in.
    if (text.startsWith(u'\uFEFF')) {
        text = text.mid(1);
        offset = 1;
    }
    FrontMatterFormat format;
    if (text.startsWith(u"---"))
        format = FrontMatterFormat::Yaml;
    else if (text.startsWith(u"+++"))
        format = FrontMatterFormat::Toml;
    else
        return FrontMatter(fallback);
    const QString mark = delimiter(format);
    qsizetype lineEnd = text.indexOf(u'\n');
    // The first line must be the delimiter alone after trimming, so "----" or "--- x" is not front
    // matter.
    if (lineEnd < 0 || text.left(lineEnd).trimmed() != mark)
        return FrontMatter(fallback);
    QStringList lines;
    qsizetype pos = lineEnd + 1;
    while (pos < text.size()) {
        qsizetype end = text.indexOf(u'\n', pos);
        const qsizetype stop = end < 0 ? text.size() : end;
        QStringView line = text.mid(pos, stop - pos);
        // The CR of a CRLF line is dropped so the closing mark and the kept lines compare without
        // it.
        if (line.endsWith(u'\r'))
            line.chop(1);
        pos = end < 0 ? text.size() : end + 1;
        if (line.trimmed() == mark) {
            FrontMatter fm(format);
            if (format == FrontMatterFormat::Toml)
                fm.parseToml(lines);
            else
                fm.parseYaml(lines);
            if (bodyStart)
                *bodyStart = pos + offset;
            return fm;
        }
        lines.append(line.toString());
    }
    return FrontMatter(fallback); // never closed: not front matter
}

FrontMatter FrontMatter::readFile(const QString& path, FrontMatterFormat fallback)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw MarletError(QStringLiteral("Cannot read %1: %2").arg(path, file.errorString()));
    // The first line decides whether to read further; a file without an opening mark is never read
    // past that line.
    QByteArray head = file.readLine();
    if (head.startsWith("\xEF\xBB\xBF"))
        head.remove(0, 3);
    const QByteArray mark = head.trimmed();
    if (mark != "---" && mark != "+++")
        return FrontMatter(fallback);
    QByteArray block = head;
    // Reading stops at the closing mark so the body is never loaded; an unclosed block reads to
    // the end, and split then returns an empty fallback.
    while (!file.atEnd()) {
        const QByteArray line = file.readLine();
        block += line;
        if (line.trimmed() == mark)
            break;
    }
    // split gets the same lines, the closing one included, so it parses them as it would in the
    // full text.
    return split(QString::fromUtf8(block), fallback, nullptr);
}

void FrontMatter::parseYaml(const QStringList& lines)
{
    static const QRegularExpression keyLine(QStringLiteral("^([A-Za-z0-9_][^:#]*):(\\s+|$)(.*)$"));
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString& line = lines[i];
        const auto m = keyLine.match(line);
        if (!m.hasMatch() || line.startsWith(u' ')) {
            // Not a plain key (a comment, a stray line): kept as written.
            if (m_entries.isEmpty() || !m_entries.last().key.isEmpty())
                m_entries.append({QString(), QVariant(), line});
            else
                m_entries.last().raw += u'\n' + line;
            continue;
        }
        Entry entry{m.captured(1).trimmed(), QVariant(), line};
        const QString rest = m.captured(3);
        // Lines indented below the key, or "- item" lines, belong to it.
        QStringList items;
        bool onlyItems = true;
        // Blank lines are taken into the key above as well, so they stay with it in raw.
        while (i + 1 < lines.size() &&
               (lines[i + 1].startsWith(u' ') || lines[i + 1].startsWith(u'-') ||
                lines[i + 1].trimmed().isEmpty())) {
            ++i;
            entry.raw += u'\n' + lines[i];
            const QString t = lines[i].trimmed();
            if (t.isEmpty())
                continue;
            // Only "- x" lines become items, so "tags:\n  - a\n  - b" gives ["a", "b"]. Any other
            // indented line, such as a nested map, makes the value an empty text while raw keeps
            // the lines.
            if (t.startsWith(QStringLiteral("- ")) || t == u"-")
                items.append(scalar(QStringView(t).mid(1), false).toString());
            else
                onlyItems = false;
        }
        // With text after the colon, the indented lines are still kept in raw, but the value comes
        // from that text alone.
        if (rest.trimmed().isEmpty())
            entry.value = onlyItems && !items.isEmpty() ? QVariant(items) : QVariant(QString());
        else if (rest.trimmed() == u"|" || rest.trimmed() == u">")
            entry.value = QVariant(); // block text: kept as written, not read
        else
            entry.value = scalar(rest, false);
        m_entries.append(std::move(entry));
    }
}

void FrontMatter::parseToml(const QStringList& lines)
{
    static const QRegularExpression keyLine(
        QStringLiteral("^\\s*([A-Za-z0-9_\\-]+|\"[^\"]*\")\\s*=\\s*(.*)$"));
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString& line = lines[i];
        // The first table header ends the plain keys: it and every line after it go unread to
        // m_tail, since keys below a header belong to that table.
        if (line.trimmed().startsWith(u'[')) {
            m_tail = lines.mid(i).join(u'\n');
            return;
        }
        const auto m = keyLine.match(line);
        if (!m.hasMatch()) {
            m_entries.append({QString(), QVariant(), line});
            continue;
        }
        QString key = m.captured(1);
        // A quoted key such as "a b" in double quotes is read without its quotes.
        if (key.startsWith(u'"'))
            key = unquoteDouble(key);
        QString value = m.captured(2);
        Entry entry{key, QVariant(), line};
        if (value.trimmed().startsWith(u'[')) {
            // An array may run over several lines.
            while (value.count(u'[') > value.count(u']') && i + 1 < lines.size()) {
                ++i;
                entry.raw += u'\n' + lines[i];
                value += u' ' + lines[i].trimmed();
            }
        }
        // A triple-quoted value is not read: it is left invalid, so value() returns no value for
        // the key.
        entry.value =
            value.trimmed().startsWith(QStringLiteral("\"\"\"")) ? QVariant() : scalar(value, true);
        m_entries.append(std::move(entry));
    }
}

bool FrontMatter::contains(const QString& key) const
{
    // When a key repeats, the first entry with it wins, here and in value().
    for (const Entry& e : m_entries)
        if (e.key == key)
            return true;
    return false;
}

QVariant FrontMatter::value(const QString& key) const
{
    for (const Entry& e : m_entries)
        if (e.key == key)
            return e.value;
    return QVariant();
}

QString FrontMatter::text(const QString& key) const
{
    const QVariant v = value(key);
    // A list gives its first item and a bool gives its word, so any parsed value reads as text; a
    // missing or unread value gives an empty text.
    if (v.typeId() == QMetaType::QStringList) {
        const QStringList l = v.toStringList();
        return l.isEmpty() ? QString() : l.first();
    }
    if (v.typeId() == QMetaType::Bool)
        return v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    return v.toString();
}

QStringList FrontMatter::list(const QString& key) const
{
    const QVariant v = value(key);
    if (v.typeId() == QMetaType::QStringList)
        return v.toStringList();
    // A text value is split on spaces: "news tech" gives ["news", "tech"], and an empty or missing
    // value gives an empty list.
    const QString s = v.toString();
    if (s.isEmpty())
        return {};
    // Jekyll-style space-separated categories are a list too.
    return s.split(u' ', Qt::SkipEmptyParts);
}

void FrontMatter::set(const QString& key, const QVariant& value)
{
    for (Entry& e : m_entries) {
        if (e.key == key) {
            e.value = value;
            // Clearing raw makes render write the entry from its value; only the first entry with
            // the key changes.
            e.raw.clear();
            e.bare = false;
            return;
        }
    }
    // A new key goes after all the entries, which toText writes before the TOML tail, with no raw
    // so that it is rendered.
    m_entries.append({key, value, QString()});
}

void FrontMatter::setBare(const QString& key, const QString& text)
{
    set(key, text);
    // bare is set after set() because set() clears it.
    for (Entry& e : m_entries)
        if (e.key == key)
            e.bare = true;
}

void FrontMatter::remove(const QString& key)
{
    // Every entry with the key is removed, duplicates included.
    m_entries.removeIf([&](const Entry& e) { return e.key == key; });
}

QString FrontMatter::quoted(const QString& text)
{
    QString out = QStringLiteral("\"");
    for (QChar c : text) {
        switch (c.unicode()) {
        case u'"':
            out += QStringLiteral("\\\"");
            break;
        case u'\\':
            out += QStringLiteral("\\\\");
            break;
        case u'\n':
            out += QStringLiteral("\\n");
            break;
        case u'\r':
            out += QStringLiteral("\\r");
            break;
        case u'\t':
            out += QStringLiteral("\\t");
            break;
        default:
            if (c.unicode() < 0x20)
                out += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
            else
                out += c;
        }
    }
    return out + u'"';
}

QString FrontMatter::render(const Entry& entry) const
{
    // An entry that set() never touched comes back exactly as read; keyless entries are always
    // written raw.
    if (!entry.raw.isEmpty() || entry.key.isEmpty())
        return entry.raw;
    const bool toml = m_format == FrontMatterFormat::Toml;
    const QString lead = entry.key + (toml ? QStringLiteral(" = ") : QStringLiteral(": "));
    const QVariant& v = entry.value;
    // Bools and lists are written the same whether the entry is bare or not.
    if (v.typeId() == QMetaType::Bool)
        return lead + (v.toBool() ? QStringLiteral("true") : QStringLiteral("false"));
    if (v.typeId() == QMetaType::QStringList) {
        QStringList items;
        for (const QString& item : v.toStringList())
            items.append(quoted(item));
        return lead + u'[' + items.join(QStringLiteral(", ")) + u']';
    }
    if (entry.bare)
        return lead + v.toString();
    // Text, dates and numbers included, is quoted unless setBare marked the entry.
    return lead + quoted(v.toString());
}

QString FrontMatter::toText() const
{
    const QString mark = delimiter(m_format);
    QString out = mark + u'\n';
    for (const Entry& e : m_entries)
        out += render(e) + u'\n';
    // The tail comes after the entries, so keys added by set() stay above the first TOML table.
    if (!m_tail.isEmpty())
        out += m_tail + u'\n';
    return out + mark + u'\n';
}
