/*
 * Turns an XML-RPC answer body into an XmlRpcValue with a single-pass tag scanner instead of a
 * general XML parser. read() first picks a character set from the XML declaration, then walks the
 * text. Text runs, with entities resolved and CDATA kept as written, are gathered until the next
 * tag. Each tag is classified by tagOf() and handed to AnswerBuilder, which keeps a stack of open
 * structs and arrays plus pending member names, and files each scalar into the innermost container
 * or as the result. methodResponse tags only decide whether the document counts as complete, and a
 * struct holding faultCode becomes a fault value.
 */
#include "XmlRpcReader.h"

#include "HtmlEntities.h"
#include "MarletError.h"

#include <QStringDecoder>

#include <algorithm>

namespace {

enum class ValueTag
{
    Other,
    Value,
    String,
    Int,
    Boolean,
    Double,
    Date,
    Base64,
    Name,
    Struct,
    Array,
    MethodResponse,
};

// Comparison ignores case and is dispatched on length, so each name meets at most four candidates.
// Names such as params, param, member and fault become Other and the builder ignores them.
ValueTag tagOf(QStringView name)
{
    if (name.compare(QLatin1String("methodResponse"), Qt::CaseInsensitive) == 0)
        return ValueTag::MethodResponse;
    auto is = [&](const char* s) {
        return name.compare(QLatin1String(s), Qt::CaseInsensitive) == 0;
    };
    switch (name.size()) {
    case 2:
        return is("i4") ? ValueTag::Int : ValueTag::Other;
    case 3:
        return is("int") ? ValueTag::Int : ValueTag::Other;
    case 4:
        return is("name") ? ValueTag::Name : ValueTag::Other;
    case 5:
        return is("value") ? ValueTag::Value : (is("array") ? ValueTag::Array : ValueTag::Other);
    case 6:
        if (is("string"))
            return ValueTag::String;
        if (is("double"))
            return ValueTag::Double;
        if (is("struct"))
            return ValueTag::Struct;
        if (is("base64"))
            return ValueTag::Base64;
        return ValueTag::Other;
    case 7:
        return is("boolean") ? ValueTag::Boolean : ValueTag::Other;
    case 16:
        return is("dateTime.iso8601") ? ValueTag::Date : ValueTag::Other;
    default:
        return ValueTag::Other;
    }
}

// Windows-1252's characters for the bytes 0x80-0x9F; the five it leaves undefined map to the
// control character of the same number, as Windows does.
const char16_t kCp1252High[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                  0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                  0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                  0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Gives one QChar per byte. Bytes below 0x80 and from 0xA0 up keep their own code point, and only
// 0x80-0x9F go through the table.
QString decodeCp1252(const QByteArray& bytes)
{
    QString out(bytes.size(), Qt::Uninitialized);
    QChar* p = out.data();
    for (const char ch : bytes) {
        const auto b = static_cast<unsigned char>(ch);
        *p++ = QChar(b >= 0x80 && b < 0xA0 ? kCp1252High[b - 0x80] : char16_t(b));
    }
    return out;
}

// The encoding named in the XML declaration, or empty.
QByteArray declaredEncoding(const QByteArray& body)
{
    // Only the first "<?xml ... ?>" in the body is examined. `encoding = 'ISO-8859-1'` gives
    // "iso-8859-1".
    const qsizetype start = body.indexOf("<?xml");
    if (start < 0)
        return QByteArray();
    const qsizetype end = body.indexOf("?>", start);
    if (end < 0)
        return QByteArray();
    const QByteArray decl = body.mid(start, end - start);
    const qsizetype at = decl.indexOf("encoding");
    if (at < 0)
        return QByteArray();
    qsizetype q = at + 8;
    // Spaces, tabs and '=' may sit between the word and the opening quote; the value must be
    // quoted.
    while (q < decl.size() && (decl.at(q) == ' ' || decl.at(q) == '=' || decl.at(q) == '\t'))
        ++q;
    if (q >= decl.size() || (decl.at(q) != '"' && decl.at(q) != '\''))
        return QByteArray();
    const char quote = decl.at(q);
    const qsizetype close = decl.indexOf(quote, q + 1);
    if (close < 0)
        return QByteArray();
    return decl.mid(q + 1, close - q - 1).trimmed().toLower();
}

QString decodeBody(const QByteArray& body)
{
    const QByteArray enc = declaredEncoding(body);
    // With no declaration, or no encoding in it, UTF-8 is assumed.
    if (enc.isEmpty() || enc == "utf-8" || enc == "utf8")
        return QString::fromUtf8(body);
    if (enc == "windows-1252" || enc == "cp1252" || enc == "x-cp1252")
        return decodeCp1252(body);
    if (enc == "iso-8859-1" || enc == "latin1" || enc == "latin-1" || enc == "us-ascii" ||
        enc == "ascii")
        return QString::fromLatin1(body);
    // Names not handled above are passed to QStringConverter; a name it does not know throws.
    if (auto known = QStringConverter::encodingForName(enc.constData())) {
        QStringDecoder decoder(*known);
        return decoder(body);
    }
    // Guessing would hand on wrong characters as the server's text.
    throw MarletError(QStringLiteral("The blog server's answer uses an unknown encoding \"%1\".")
                          .arg(QString::fromLatin1(enc.left(40))));
}

// Resolves the five predefined entities of XML and character references; unknown entities stay
// as written.
QString resolveEntities(QStringView text)
{
    // Returning 0 tells the decoder the name is unknown, so such an entity stays as written.
    return HtmlEntities::DecodeCharacterReferences(text, [](QStringView name) -> char32_t {
        if (name == QLatin1String("amp"))
            return '&';
        if (name == QLatin1String("lt"))
            return '<';
        if (name == QLatin1String("gt"))
            return '>';
        if (name == QLatin1String("quot"))
            return '"';
        if (name == QLatin1String("apos"))
            return '\'';
        return 0;
    });
}

// Decimal only, with surrounding whitespace allowed. A value outside int's range fails like any
// other bad text.
int parseInt(const QString& text)
{
    bool ok = false;
    const int v = text.trimmed().toInt(&ok, 10);
    if (!ok)
        throw MarletError(QStringLiteral("Invalid int value \"%1\"").arg(text.trimmed()));
    return v;
}

// Accepts "true" or "false" in any case, or any integer, where nonzero is true: "2" gives true and
// "0" false.
bool parseBoolean(const QString& text)
{
    const QString t = text.trimmed();
    if (t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
        return true;
    if (t.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
        return false;
    bool ok = false;
    const qlonglong n = t.toLongLong(&ok);
    if (!ok)
        throw MarletError(QStringLiteral("Invalid boolean value \"%1\"").arg(t));
    return n != 0;
}

double parseDouble(const QString& text)
{
    bool ok = false;
    const double v = text.trimmed().toDouble(&ok);
    if (!ok)
        throw MarletError(QStringLiteral("Invalid double value \"%1\"").arg(text.trimmed()));
    return v;
}

// Builds the value tree from tag and text events. Containers sit on a stack, names wait in a list
// until a value arrives, and each scalar type is taken from the tag opened just before its text.
class AnswerBuilder
{
public:
    void startTag(ValueTag tag)
    {
        if (tag == ValueTag::Struct || tag == ValueTag::Array) {
            // The depth limit is checked before pushing, so kMaxDepth nested structs or arrays is
            // the most that can be open.
            if (m_containers.size() >= XmlRpcReader::kMaxDepth)
                throw MarletError(QStringLiteral("The blog server's answer is nested too deeply."));
            m_containers.append(tag == ValueTag::Struct ? XmlRpcValue::makeStruct()
                                                        : XmlRpcValue::makeArray());
            // Records how many names were pending when this container opened, so endTag() can
            // discard names left inside it.
            m_nameDepth.append(m_names.size());
        }
        // Scalar tags push nothing; they are only remembered so the next text knows its type.
        m_lastTag = tag;
        m_hasLastTag = true;
    }

    void endTag(ValueTag tag)
    {
        // Closing tags of scalars, and a stray closing tag with nothing open, are ignored; scalar
        // values come through text().
        if ((tag != ValueTag::Struct && tag != ValueTag::Array) || m_containers.isEmpty())
            return;
        XmlRpcValue done = m_containers.takeLast();
        // A member whose value was empty left its name pending; drop such names so that the
        // enclosing struct files this container under its own name, not a stale inner one.
        m_names.resize(std::min(m_names.size(), m_nameDepth.takeLast()));
        deliver(done);
    }

    bool complete() const { return m_containers.isEmpty(); }

    // Text between two tags, its entities resolved and CDATA sections taken as written.
    void text(const QString& resolved)
    {
        // Whitespace-only text delivers nothing, so an empty <string></string> adds no value.
        // Clearing m_hasLastTag means only the first text after a tag is used.
        if (resolved.trimmed().isEmpty() || !m_hasLastTag)
            return;
        const ValueTag tag = m_lastTag;
        m_hasLastTag = false;
        switch (tag) {
        case ValueTag::Name:
            m_names.append(resolved);
            return;
        // A <value> with no type tag inside is a string, as in <value>abc</value>.
        case ValueTag::Value:
        case ValueTag::String:
            deliver(XmlRpcValue::fromString(resolved));
            return;
        case ValueTag::Int:
            deliver(XmlRpcValue::fromInt(parseInt(resolved)));
            return;
        case ValueTag::Boolean:
            deliver(XmlRpcValue::fromBoolean(parseBoolean(resolved)));
            return;
        case ValueTag::Double:
            deliver(XmlRpcValue::fromDouble(parseDouble(resolved)));
            return;
        case ValueTag::Date:
            deliver(XmlRpcValue::fromDate(XmlRpcReader::parseDate(resolved)));
            return;
        case ValueTag::Base64: {
            // Whitespace is removed so that line-wrapped base64 decodes as one run.
            QByteArray encoded = resolved.toLatin1();
            encoded.replace("\r", "").replace("\n", "").replace(" ", "").replace("\t", "");
            deliver(XmlRpcValue::fromBase64Text(encoded));
            return;
        }
        default:
            return;
        }
    }

    XmlRpcValue result() const
    {
        // A top-level struct with a faultCode member is returned as a fault instead of a plain
        // struct.
        if (m_result.isStruct()) {
            if (const XmlRpcValue* code = m_result.findMember(QStringLiteral("faultCode")))
                return XmlRpcValue::makeFault(
                    code->asInt(), m_result.member(QStringLiteral("faultString")).asString());
        }
        return m_result;
    }

private:
    void deliver(const XmlRpcValue& value)
    {
        // With no container open, the value becomes the result; a later top-level value replaces
        // an earlier one.
        if (m_containers.isEmpty()) {
            m_result = value;
            return;
        }
        // Names are taken last-in-first-out, so a value pairs with the most recent name not yet
        // used.
        XmlRpcValue& into = m_containers.last();
        if (into.isStruct()) {
            // A value without a pending name still lands in the struct, under an empty name,
            // so that nothing the server sent is dropped silently.
            into.addMember(m_names.isEmpty() ? QString() : m_names.takeLast(), value);
        } else {
            into.append(value);
        }
    }

    // Open structs and arrays, innermost last.
    QList<XmlRpcValue> m_containers;
    QList<qsizetype> m_nameDepth; // pending names when each container opened
    // Member names read but not yet paired with a value.
    QStringList m_names;
    ValueTag m_lastTag = ValueTag::Other;
    bool m_hasLastTag = false;
    // The outermost finished value, or the last top-level scalar.
    XmlRpcValue m_result;
};

} // namespace

namespace XmlRpcReader {

QDateTime parseDate(const QString& text)
{
    // Dashes are removed first, so both "YYYY-MM-DDTHH:MM:SS" and "YYYYMMDDTHH:MM:SS" become the
    // second form. Fields are then read at fixed offsets 0, 4, 6, 9, 12 and 15; the characters
    // between them are never checked.
    const QString t = QString(text).remove(QLatin1Char('-')).trimmed();
    auto field = [&](qsizetype from, qsizetype len, bool& ok) {
        bool good = false;
        const int v = t.mid(from, len).toInt(&good);
        // The size check makes a field cut off at the end of the text fail, even if its partial
        // digits parse.
        ok = ok && good && t.size() >= from + len;
        return v;
    };
    bool ok = true;
    const int year = field(0, 4, ok);
    const int month = field(4, 2, ok);
    const int day = field(6, 2, ok);
    int hour = 0, minute = 0, second = 0;
    // Text of eight characters or fewer is a date alone and gets midnight.
    if (t.size() > 8) {
        hour = field(9, 2, ok);
        minute = field(12, 2, ok);
        second = field(15, 2, ok);
    }
    const QDateTime dt(QDate(year, month, day), QTime(hour, minute, second));
    if (!ok || !dt.isValid())
        throw MarletError(QStringLiteral("Invalid date value \"%1\"").arg(text.trimmed()));
    return dt;
}

XmlRpcValue read(const QByteArray& body, const QDeadlineTimer& deadline)
{
    // A body without "xml" anywhere is returned as fault 601 rather than thrown.
    if (!body.contains("xml"))
        return XmlRpcValue::makeFault(
            601, QStringLiteral("Invalid payload received from xml-rpc server"));

    const QString doc = decodeBody(body);
    const qsizetype n = doc.size();
    const QChar* s = doc.constData();
    AnswerBuilder builder;
    bool responseOpened = false;
    bool responseClosed = false;
    // Text of the current run between two tags; CDATA sections join it as written.
    QString pending;
    auto flush = [&]() {
        if (!pending.isEmpty()) {
            builder.text(pending);
            pending.clear();
        }
    };
    // An endless deadline skips the checks entirely.
    const bool timed = !deadline.isForever();
    int steps = 0;

    qsizetype i = 0;
    while (i < n) {
        // The deadline is polled every 4096 iterations; each iteration handles one tag, comment,
        // CDATA section or text run.
        if (timed && ++steps % 4096 == 0 && deadline.hasExpired())
            throw DeadlineError();
        // Text up to the next tag.
        qsizetype lt = i;
        while (lt < n && s[lt] != QLatin1Char('<'))
            ++lt;
        if (lt > i)
            pending += resolveEntities(QStringView(s + i, lt - i));
        if (lt >= n)
            break;
        i = lt;
        const QStringView rest(s + i, n - i);
        if (rest.startsWith(QLatin1String("<![CDATA["))) {
            const qsizetype e = rest.indexOf(QLatin1String("]]>"));
            if (e < 0)
                break; // cut short: found below, the response is not closed
            pending += rest.mid(9, e - 9);
            i += e + 3;
            continue;
        }
        // Comments, declarations and processing instructions are skipped whole.
        if (rest.startsWith(QLatin1String("<!--"))) {
            const qsizetype e = rest.indexOf(QLatin1String("-->"));
            // An unterminated comment, declaration or processing instruction skips to the end of
            // the document.
            i = e < 0 ? n : i + e + 3;
            continue;
        }
        if (rest.startsWith(QLatin1String("<?"))) {
            const qsizetype e = rest.indexOf(QLatin1String("?>"));
            i = e < 0 ? n : i + e + 2;
            continue;
        }
        if (rest.startsWith(QLatin1String("<!"))) {
            const qsizetype e = rest.indexOf(QLatin1Char('>'));
            i = e < 0 ? n : i + e + 1;
            continue;
        }
        // An ordinary tag: find its end, honouring quoted attribute values.
        qsizetype j = i + 1;
        QChar quote;
        // A '>' inside a quoted attribute value does not end the tag.
        while (j < n) {
            const QChar c = s[j];
            if (!quote.isNull()) {
                if (c == quote)
                    quote = QChar();
            } else if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
                quote = c;
            } else if (c == QLatin1Char('>')) {
                break;
            }
            ++j;
        }
        if (j >= n)
            break; // an unterminated tag at the very end
        // Pending text is flushed before each tag, so it is attributed to the tag opened before
        // it.
        flush();
        const bool closing = s[i + 1] == QLatin1Char('/');
        // A self-closing tag such as <value/> neither starts nor ends anything and adds no value.
        const bool empty = !closing && s[j - 1] == QLatin1Char('/');
        qsizetype nameStart = i + (closing ? 2 : 1);
        qsizetype nameEnd = nameStart;
        // The name ends at whitespace or '/', so attributes and a self-closing slash are excluded.
        while (nameEnd < j && !s[nameEnd].isSpace() && s[nameEnd] != QLatin1Char('/'))
            ++nameEnd;
        const ValueTag tag = tagOf(QStringView(s + nameStart, nameEnd - nameStart));
        if (tag == ValueTag::MethodResponse) {
            // A closing methodResponse counts only if an opening one came before it.
            if (closing)
                responseClosed = responseOpened;
            else
                responseOpened = true;
        } else if (closing) {
            builder.endTag(tag);
        } else if (!empty) {
            builder.startTag(tag);
        }
        i = j + 1;
    }
    if (!responseOpened)
        throw MarletError(QStringLiteral("The blog server's answer is not an XML-RPC response."));
    // Junk after a complete document is tolerated; a document cut short is not.
    if (!responseClosed || !builder.complete())
        throw MarletError(QStringLiteral("The blog server's answer ended before it was complete."));
    flush();
    return builder.result();
}

} // namespace XmlRpcReader
