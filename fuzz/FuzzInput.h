#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <cstddef>
#include <cstdint>

// Helpers shared by the harnesses: the fuzzer's bytes as the text kinds the parsers take.
namespace FuzzInput {

inline QByteArray bytes(const uint8_t* data, size_t size)
{
    return QByteArray(reinterpret_cast<const char*>(data), qsizetype(size));
}

// One character per byte, as 8-bit clipboard text and RTF arrive.
inline QString latin1(const QByteArray& b)
{
    return QString::fromLatin1(b);
}

// Splits at the byte 0xFF into at most `parts` pieces (missing ones empty), so one input can
// feed several fields.
inline QList<QByteArray> split(const QByteArray& b, int parts)
{
    QList<QByteArray> out;
    qsizetype from = 0;
    while (out.size() < parts - 1) {
        const qsizetype at = b.indexOf('\xFF', from);
        if (at < 0)
            break;
        out.append(b.mid(from, at - from));
        from = at + 1;
    }
    out.append(b.mid(from));
    while (out.size() < parts)
        out.append(QByteArray());
    return out;
}

} // namespace FuzzInput
