/*
 * Writes an XML-RPC method call as a UTF-8 request body, either into one byte array or streamed to
 * a device. XmlRpcRequest collects the method name and parameters; toBytes and write both hand
 * them to writeBody, which walks each parameter through writeValue into a RequestWriter. The
 * writer buffers output and, when it has a device, flushes at 256 KiB and once more at the end of
 * writeBody; without a device it keeps everything for take(). String text is escaped straight into
 * the buffer, and file-backed base64 is read and encoded chunk by chunk, so a large post or file
 * is not held twice.
 */
#include "XmlRpcRequest.h"

#include "MarletError.h"

#include <QFile>
#include <QLocale>
#include <QStringEncoder>

#include <algorithm>
#include <array>
#include <cstring>
#include <functional>

namespace {

constexpr int kBase64LineLength = 76;
// A multiple of 3 * 57 so that every chunk but the last encodes to whole 76-character lines.
constexpr qint64 kFileChunk = 57 * 4096;

// The entity of an XML special character.
const char* entityOf(char c)
{
    switch (c) {
    case '&':
        return "&amp;";
    case '<':
        return "&lt;";
    case '>':
        return "&gt;";
    case '"':
        return "&quot;";
    default:
        return "&apos;";
    }
}

// Built at compile time: true at the byte values of the five characters that entityOf replaces,
// false everywhere else.
constexpr std::array<bool, 256> kSpecial = [] {
    std::array<bool, 256> special{};
    for (const char c : {'&', '<', '>', '"', '\''})
        special[static_cast<unsigned char>(c)] = true;
    return special;
}();

// Whether any of the eight bytes of `word` equals `c`.
constexpr bool holdsByte(quint64 word, unsigned char c)
{
    // XOR turns every byte equal to c into zero; a zero byte then borrows in x - ones and sets its
    // bit 7. For example, with c = '&' (0x26), a byte 0x26 becomes 0x00, 0x00 - 0x01 gives 0xFF,
    // and ~x is also 0xFF there, so bit 7 survives the mask.
    constexpr quint64 ones = 0x0101010101010101ULL;
    const quint64 x = word ^ (ones * c);
    return ((x - ones) & ~x & (ones << 7)) != 0;
}

// The first XML special character in [p, end), or end. Runs of text are passed over eight
// bytes at a time.
const char* nextSpecial(const char* p, const char* end)
{
    // Whole 8-byte words are tested first, and a word holding any special byte stops the loop. The
    // byte loop below then finds the exact position inside that word, or in a tail shorter than 8
    // bytes. memcpy avoids an unaligned read.
    for (; end - p >= 8; p += 8) {
        quint64 word;
        std::memcpy(&word, p, 8);
        if (holdsByte(word, '&') || holdsByte(word, '<') || holdsByte(word, '>') ||
            holdsByte(word, '"') || holdsByte(word, '\''))
            break;
    }
    while (p < end && !kSpecial[static_cast<unsigned char>(*p)])
        ++p;
    return p;
}

// Collects the body and hands it to `out` in pieces; without a device it keeps all of it
// (take()), so that a body built in memory is never copied once more.
class RequestWriter
{
public:
    explicit RequestWriter(QIODevice* out) : m_out(out) {}

    void raw(const QByteArray& bytes)
    {
        m_buffer += bytes;
        flushIfFull();
    }
    void raw(const char* bytes)
    {
        m_buffer += bytes;
        flushIfFull();
    }
    // Text as UTF-8 with the five XML special characters as entities. They are ASCII, so
    // escaping the UTF-8 bytes gives what escaping the characters would. The text is encoded
    // straight into the buffer and its entities are then opened up in place, from the end
    // backwards, so that a post body takes no memory beyond the request it becomes.
    void escapedText(const QString& s)
    {
        QStringEncoder encoder(QStringEncoder::Utf8);
        const qsizetype used = m_buffer.size();
        // requiredSpace is an upper bound on the UTF-8 bytes for s.size() UTF-16 units, so the
        // buffer may briefly be longer than the encoded text; the truncate below trims it.
        m_buffer.resize(used + encoder.requiredSpace(s.size()));
        char* const begin = m_buffer.data() + used;
        const char* const end = encoder.appendToBuffer(begin, s);
        qsizetype extra = 0;
        // This first pass only counts: each special byte grows by its entity length minus one. For
        // example, '<' becoming "&lt;" adds 3.
        for (const char* p = nextSpecial(begin, end); p < end; p = nextSpecial(p + 1, end))
            extra += qsizetype(std::strlen(entityOf(*p))) - 1;
        const qsizetype length = end - begin;
        if (extra > 0) {
            // The resize may move the buffer, so begin and end are not used past this point and
            // the text is found again from used.
            m_buffer.resize(std::max(m_buffer.size(), used + length + extra));
            char* const text = m_buffer.data() + used;
            // Moving from the end, every byte is written after it was read.
            char* out = text + length + extra;
            // Tracing "a&b" (length 3, extra 4): 'b' goes to offset 6, "&amp;" to offsets 1 to 5
            // and 'a' stays at 0, giving "a&amp;b". Because out never falls below p, no unread
            // byte is overwritten.
            for (char* p = text + length; p > text;) {
                const char c = *--p;
                if (!kSpecial[static_cast<unsigned char>(c)]) {
                    *--out = c;
                    continue;
                }
                const char* entity = entityOf(c);
                const auto n = qsizetype(std::strlen(entity));
                out -= n;
                std::copy(entity, entity + n, out);
            }
        }
        // Also runs when extra is 0, dropping the slack left by requiredSpace.
        m_buffer.truncate(used + length + extra);
        flushIfFull();
    }
    void text(const QString& s) { raw(s.toUtf8()); }
    void line(const QString& s)
    {
        text(s);
        raw("\r\n");
    }
    void line(const char* s)
    {
        raw(s);
        raw("\r\n");
    }
    // Without a device flush does nothing and the whole body is returned; with a device everything
    // has already been written and the result is empty.
    QByteArray take()
    {
        flush();
        return std::move(m_buffer);
    }
    void emptyLine() { raw("\r\n"); }

    void flush()
    {
        if (!m_out || m_buffer.isEmpty())
            return;
        // Any write that returns fewer bytes than are buffered, or -1, throws; the buffer is
        // cleared only after a complete write.
        if (m_out->write(m_buffer) != m_buffer.size())
            throw MarletError(
                QStringLiteral("Cannot write the request: %1").arg(m_out->errorString()));
        m_buffer.clear();
    }

    // Base64 text broken into lines of 76 characters with CR LF between them.
    void base64(const XmlRpcValue& value)
    {
        // In-memory base64 goes out in one pass. A non-empty path means the content is read from
        // that file here, at write time.
        const QString path = value.base64FilePath();
        if (path.isEmpty()) {
            base64Lines(value.asBase64Text(), true);
            return;
        }
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            throw MarletError(
                QStringLiteral("Cannot open file %1: %2").arg(path, file.errorString()));
        bool first = true;
        while (true) {
            // An empty read ends the loop. At end of file that is normal, and an empty file gives
            // an empty base64 element; with a device error it throws.
            const QByteArray chunk = file.read(kFileChunk);
            if (chunk.isEmpty()) {
                if (file.error() != QFileDevice::NoError)
                    throw MarletError(
                        QStringLiteral("Cannot read file %1: %2").arg(path, file.errorString()));
                break;
            }
            // Only the very first line of the value gets no leading CR LF. Later chunks start with
            // one, so the line breaks run on across chunk boundaries.
            base64Lines(chunk.toBase64(), first);
            first = false;
        }
    }

private:
    void flushIfFull()
    {
        // Never flushes without a device, which keeps the in-memory body whole for take().
        if (m_out && m_buffer.size() >= 256 * 1024)
            flush();
    }
    void base64Lines(const QByteArray& encoded, bool first)
    {
        // With first true, 100 encoded characters give 76 characters, CR LF, then 24 characters.
        // No CR LF follows the last line; the closing tag comes right after it.
        for (qsizetype pos = 0; pos < encoded.size(); pos += kBase64LineLength) {
            if (!first || pos > 0)
                raw("\r\n");
            raw(encoded.mid(pos, kBase64LineLength));
        }
    }

    QIODevice* m_out;
    QByteArray m_buffer;
};

QString scalarText(const XmlRpcValue& v)
{
    switch (v.kind()) {
    case XmlRpcKind::String:
        return XmlRpcRequest::escape(v.asString());
    case XmlRpcKind::Int:
        return QString::number(v.asInt());
    case XmlRpcKind::Boolean:
        return v.asBoolean() ? QStringLiteral("1") : QStringLiteral("0");
    case XmlRpcKind::Double:
        // FloatingPointShortest gives the fewest digits that read back to the same double, so 0.1
        // is written as "0.1".
        return QString::number(v.asDouble(), 'g', QLocale::FloatingPointShortest);
    case XmlRpcKind::Date:
        // No dashes and no time zone, in the form XmlRpcReader::parseDate accepts.
        return v.asDate().toString(QStringLiteral("yyyyMMdd'T'HH:mm:ss"));
    default:
        return QString();
    }
}

QString tagOf(XmlRpcKind kind)
{
    switch (kind) {
    case XmlRpcKind::String:
        return QStringLiteral("string");
    case XmlRpcKind::Int:
        return QStringLiteral("int");
    case XmlRpcKind::Boolean:
        return QStringLiteral("boolean");
    case XmlRpcKind::Double:
        return QStringLiteral("double");
    case XmlRpcKind::Date:
        return QStringLiteral("dateTime.iso8601");
    case XmlRpcKind::Base64:
        return QStringLiteral("base64");
    default:
        return QString();
    }
}

void writeValue(RequestWriter& w, const XmlRpcValue& v, const char* indent);

// A scalar on one line: "<value><kind>text</kind></value>" after the given indentation.
void writeScalarLine(RequestWriter& w, const XmlRpcValue& v, const char* indent)
{
    const QString tag = tagOf(v.kind());
    w.raw(indent);
    if (v.kind() == XmlRpcKind::Base64) {
        w.raw("<value><base64>");
        w.base64(v);
        w.raw("</base64></value>\r\n");
        return;
    }
    if (v.kind() == XmlRpcKind::String) {
        // Post bodies are written straight into the request, without interim copies.
        w.raw("<value><string>");
        w.escapedText(v.asString());
        w.raw("</string></value>\r\n");
        return;
    }
    // Int, boolean, double and date end here; their text holds none of the special characters.
    w.line(QStringLiteral("<value><%1>%2</%1></value>").arg(tag, scalarText(v)));
}

void writeStructBlock(RequestWriter& w, const XmlRpcValue& v)
{
    w.line("<value>");
    w.line("  <struct>");
    for (qsizetype i = 0; i < v.memberCount(); ++i) {
        w.line("    <member>");
        w.line(QStringLiteral("      <name>%1</name>").arg(v.memberName(i)));
        const XmlRpcValue& m = v.memberValue(i);
        // Nested containers start at column zero whatever their depth and are followed by a blank
        // line, while scalars sit six spaces in. Changing this changes the fixed byte layout the
        // header describes.
        if (m.isStruct() || m.isArray()) {
            writeValue(w, m, "");
            w.emptyLine();
        } else {
            writeScalarLine(w, m, "      ");
        }
        w.line("    </member>");
    }
    w.line("  </struct>");
    w.line("</value>");
}

void writeArrayBlock(RequestWriter& w, const XmlRpcValue& v)
{
    w.line("<value>");
    w.line("  <array>");
    w.line("    <data>");
    for (qsizetype i = 0; i < v.count(); ++i) {
        const XmlRpcValue& item = v.at(i);
        // Unlike inside a struct, no blank line follows a nested container here.
        if (item.isStruct() || item.isArray())
            writeValue(w, item, "");
        else
            writeScalarLine(w, item, "      ");
    }
    // The closing lines are indented differently from the opening ones; any change alters the
    // bytes sent.
    w.line("  </data>");
    w.line("</array>");
    w.line("</value>");
}

void writeValue(RequestWriter& w, const XmlRpcValue& v, const char* indent)
{
    // Recursion depth follows the value's nesting. indent only reaches scalar lines; containers
    // ignore it.
    if (v.isStruct())
        writeStructBlock(w, v);
    else if (v.isArray())
        writeArrayBlock(w, v);
    else
        writeScalarLine(w, v, indent);
}

void writeBody(RequestWriter& w, const QString& method, const QList<XmlRpcValue>& params)
{
    w.line("<?xml version=\"1.0\"?>");
    w.emptyLine();
    w.line("<methodCall>");
    w.emptyLine();
    w.line(QStringLiteral("   <methodName>%1</methodName>").arg(method));
    w.emptyLine();
    w.line("   <params>");
    w.emptyLine();
    // Each parameter is followed by one blank line, and a struct or array by two.
    for (const XmlRpcValue& p : params) {
        w.line("   <param>");
        w.emptyLine();
        writeValue(w, p, "");
        w.emptyLine();
        if (p.isStruct() || p.isArray())
            w.emptyLine();
        w.line("   </param>");
        w.emptyLine();
    }
    w.line("   </params>");
    w.emptyLine();
    w.line("</methodCall>");
    w.emptyLine();
    // Sends the tail of the buffer to the device; for toBytes it does nothing and take() returns
    // the buffer.
    w.flush();
}

} // namespace

XmlRpcRequest::XmlRpcRequest(const QString& methodName) : m_method(methodName) {}

void XmlRpcRequest::addParam(const XmlRpcValue& value)
{
    // None and fault arise only from answers. A fault parameter, for example, throws "A fault
    // value cannot be sent".
    if (value.isNone() || value.isFault())
        throw MarletError(
            QStringLiteral("A %1 value cannot be sent").arg(XmlRpcValue::kindName(value.kind())));
    m_params.append(value);
}

bool XmlRpcRequest::hasFileContent() const
{
    // Only struct members carry files in this system, but any depth is searched.
    std::function<bool(const XmlRpcValue&)> has = [&](const XmlRpcValue& v) {
        // A std::function lets the lambda call itself. The search stops at the first base64 value
        // with a file path, at any depth.
        if (v.kind() == XmlRpcKind::Base64)
            return !v.base64FilePath().isEmpty();
        if (v.isStruct()) {
            for (qsizetype i = 0; i < v.memberCount(); ++i)
                if (has(v.memberValue(i)))
                    return true;
        } else if (v.isArray()) {
            for (qsizetype i = 0; i < v.count(); ++i)
                if (has(v.at(i)))
                    return true;
        }
        return false;
    };
    for (const XmlRpcValue& p : m_params)
        if (has(p))
            return true;
    return false;
}

QByteArray XmlRpcRequest::toBytes() const
{
    // No device: the writer keeps the whole body in memory.
    RequestWriter w(nullptr);
    writeBody(w, m_method, m_params);
    return w.take();
}

void XmlRpcRequest::write(QIODevice& out) const
{
    // Streams into out, in 256 KiB steps plus the final flush in writeBody.
    RequestWriter w(&out);
    writeBody(w, m_method, m_params);
}

QString XmlRpcRequest::escape(const QString& text)
{
    QString out;
    // Reserves an eighth more than the input as room for entities; the string grows further if
    // needed.
    out.reserve(text.size() + text.size() / 8);
    for (const QChar c : text) {
        // The range check keeps characters above 255 out of the 256-entry table. Every other
        // UTF-16 unit, surrogates included, is copied as is.
        if (c.unicode() < kSpecial.size() && kSpecial[c.unicode()])
            out += QLatin1String(entityOf(char(c.unicode())));
        else
            out += c;
    }
    return out;
}
