#include "Cp1252.h"

#include <QStringDecoder>

#include <cstring>

namespace {

// 0x80..0x9F; the undefined bytes keep their C1 control.
constexpr char16_t kHigh[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Length of the UTF-8 sequence that starts at bytes[i], or 0 when none is complete there.
int utf8SequenceAt(const QByteArray& bytes, qsizetype i)
{
    const auto b0 = static_cast<unsigned char>(bytes[i]);
    int len = 0;
    char32_t cp = 0;
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        len = 2;
        cp = b0 & 0x1F;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        len = 3;
        cp = b0 & 0x0F;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        len = 4;
        cp = b0 & 0x07;
    } else {
        return 0;
    }
    if (i + len > bytes.size())
        return 0;
    for (int k = 1; k < len; ++k) {
        const auto b = static_cast<unsigned char>(bytes[i + k]);
        if ((b & 0xC0) != 0x80)
            return 0;
        cp = (cp << 6) | (b & 0x3F);
    }
    // Overlong forms, surrogates and values past U+10FFFF are not characters.
    if ((len == 3 && cp < 0x800) || (len == 4 && (cp < 0x10000 || cp > 0x10FFFF)) ||
        (cp >= 0xD800 && cp <= 0xDFFF))
        return 0;
    return len;
}

void appendDecodedRun(QString& out, const QByteArray& bytes)
{
    qsizetype i = 0;
    while (i < bytes.size()) {
        const int len = utf8SequenceAt(bytes, i);
        if (len > 0) {
            out += QString::fromUtf8(bytes.constData() + i, len);
            i += len;
        } else {
            out += QChar(Cp1252::toUnicode(static_cast<unsigned char>(bytes[i])));
            ++i;
        }
    }
}

} // namespace

namespace Cp1252 {

char16_t toUnicode(unsigned char byte)
{
    if (byte >= 0x80 && byte <= 0x9F)
        return kHigh[byte - 0x80];
    return byte;
}

int fromUnicode(char16_t ch)
{
    if (ch < 0x80 || (ch >= 0xA0 && ch <= 0xFF))
        return ch;
    for (int i = 0; i < 32; ++i) {
        if (kHigh[i] == ch)
            return 0x80 + i;
    }
    return -1;
}

QString decode(QByteArrayView bytes)
{
    QString out(bytes.size(), Qt::Uninitialized);
    QChar* dst = out.data();
    for (qsizetype i = 0; i < bytes.size(); ++i)
        dst[i] = QChar(toUnicode(static_cast<unsigned char>(bytes[i])));
    return out;
}

QByteArray encode(QStringView text)
{
    QByteArray out(text.size(), Qt::Uninitialized);
    char* dst = out.data();
    qsizetype n = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t ch = text[i].unicode();
        if (ch < 0x80 || (ch >= 0xA0 && ch <= 0xFF)) {
            dst[n++] = static_cast<char>(ch);
            continue;
        }
        const int b = fromUnicode(ch);
        if (b >= 0) {
            dst[n++] = static_cast<char>(b);
            continue;
        }
        // Outside the code page: its UTF-8 bytes, which may need more room.
        const qsizetype len =
            QChar::isHighSurrogate(ch) && i + 1 < text.size() && text[i + 1].isLowSurrogate() ? 2
                                                                                              : 1;
        const QByteArray utf8 = text.mid(i, len).toUtf8();
        i += len - 1;
        out.resize(out.size() + utf8.size());
        dst = out.data();
        memcpy(dst + n, utf8.constData(), size_t(utf8.size()));
        n += utf8.size();
    }
    out.truncate(n);
    return out;
}

QString utf8BytesToUnicode(QStringView eightBit)
{
    // Usually the bytes are UTF-8 throughout and decode in one go. A character outside the code
    // page turns into its own UTF-8 sequence, which starts with a lead byte and so can never join
    // the bytes around it into another character: the result is the one below.
    const QByteArray bytes = encode(eightBit);
    QStringDecoder strict(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless |
                                                    QStringDecoder::Flag::ConvertInitialBom);
    QString whole = strict.decode(bytes);
    if (!strict.hasError())
        return whole;

    QString out;
    out.reserve(eightBit.size());
    QByteArray run;
    for (qsizetype i = 0; i < eightBit.size(); ++i) {
        const int b = fromUnicode(eightBit[i].unicode());
        if (b >= 0) {
            run += static_cast<char>(b);
            continue;
        }
        appendDecodedRun(out, run);
        run.clear();
        out += eightBit[i];
    }
    appendDecodedRun(out, run);
    return out;
}

} // namespace Cp1252
