/*
 * Finds and removes embedded metadata in JPEG, PNG and WebP bytes. jpegHeader and the two chunk
 * walkers split a file into segments or chunks, and each stops where a length no longer fits the
 * data. read sorts what it finds into MetadataFound flags, using TiffReader and readTiff for EXIF
 * bodies. stripped rebuilds the file from the parts it keeps, and returns any other kind
 * unchanged. jpegSegmentsToCarry and withJpegSegments move EXIF, APP13 and comment segments from
 * one JPEG into another, with the orientation reset to 1.
 */
#include "PictureMetadata.h"

#include <QList>
#include <QtEndian>

#include <optional>

namespace {

constexpr uchar kMarker = 0xFF;
constexpr uchar kSoi = 0xD8;
constexpr uchar kEoi = 0xD9;
constexpr uchar kSos = 0xDA;
constexpr uchar kApp0 = 0xE0;
constexpr uchar kApp1 = 0xE1;
constexpr uchar kApp2 = 0xE2;
constexpr uchar kApp13 = 0xED;
constexpr uchar kApp14 = 0xEE;
constexpr uchar kCom = 0xFE;

// The lengths are given explicitly because each header ends in one or more NUL bytes that belong
// to it.
const QByteArray kExifHeader("Exif\0\0", 6);
const QByteArray kXmpHeader("http://ns.adobe.com/xap/1.0/\0", 29);
const QByteArray kIccHeader("ICC_PROFILE\0", 12);

// Converts to unsigned so that comparisons with the 0xFF-range constants work even when char is
// signed.
uchar byteAt(const QByteArray& data, qsizetype i)
{
    return uchar(data.at(i));
}

// One segment of a JPEG header: its marker and where it lies, the two marker bytes included.
struct Segment
{
    uchar Marker = 0;
    // Start is the offset of the segment's 0xFF byte.
    qsizetype Start = 0;
    qsizetype End = 0;          // one past the segment
    qsizetype PayloadStart = 0; // after the length field
};

// The segments before the first scan; a damaged header ends the list where it stops making
// sense. scanStart is where the first scan's segment begins (-1 when there is none).
QList<Segment> jpegHeader(const QByteArray& data, qsizetype* scanStart)
{
    QList<Segment> segments;
    *scanStart = -1;
    // Starts past the two-byte start-of-image marker, which the caller is expected to have
    // checked.
    qsizetype i = 2;
    const qsizetype n = data.size();
    while (i + 1 < n) {
        // Decoders skip stray bytes up to the next marker, and so must we: a segment after them
        // is read by every viewer.
        if (byteAt(data, i) != kMarker) {
            ++i;
            continue;
        }
        const uchar marker = byteAt(data, i + 1);
        // Only one byte is skipped, so the second 0xFF is examined again as the start of a marker.
        if (marker == kMarker) { // fill byte
            ++i;
            continue;
        }
        // The scan segment itself is not added to the list; scanStart records its 0xFF.
        if (marker == kSos) {
            *scanStart = i;
            break;
        }
        // These markers carry no length field, so only their two bytes are stepped over.
        if (marker == 0x00 || marker == kEoi || (marker >= 0xD0 && marker <= 0xD7) ||
            marker == 0x01) {
            i += 2;
            continue;
        }
        if (i + 4 > n)
            break;
        // The big-endian length counts itself but not the marker. For example, FF E1 00 10 at i =
        // 2 gives length 16, End 20 and PayloadStart 6.
        const qsizetype length = (qsizetype(byteAt(data, i + 2)) << 8) | byteAt(data, i + 3);
        // A length below 2, or one that runs past the data, ends the header here.
        if (length < 2 || i + 2 + length > n)
            break;
        segments.append({marker, i, i + 2 + length, i + 4});
        i += 2 + length;
    }
    return segments;
}

bool payloadStartsWith(const QByteArray& data, const Segment& s, const QByteArray& header)
{
    // False when the payload is shorter than the header, so the slice never reaches past End.
    return s.End - s.PayloadStart >= header.size() &&
           QByteArrayView(data).sliced(s.PayloadStart, header.size()) == header;
}

// A TIFF structure (the body of EXIF) read with bounds checks throughout.
class TiffReader
{
public:
    // Stays invalid unless the data is at least 8 bytes long, starts with II or MM, and holds 42
    // at offset 2. With no II the byte order stays big-endian.
    explicit TiffReader(QByteArrayView tiff) : m_tiff(tiff)
    {
        if (tiff.size() < 8)
            return;
        if (tiff.startsWith("II"))
            m_little = true;
        else if (!tiff.startsWith("MM"))
            return;
        // m_little is already set, so 42 is read in the file's own byte order.
        if (u16(2) != std::optional<quint32>(42))
            return;
        m_valid = true;
    }

    bool valid() const { return m_valid; }
    // Offsets are relative to the start of the TIFF body, not to the JPEG or PNG that holds it.
    std::optional<quint32> firstDirectory() const { return u32(4); }

    // Returns quint32 so the result compares directly with u32 values; a negative offset, or one
    // running past the end, gives nullopt.
    std::optional<quint32> u16(qsizetype at) const
    {
        if (at < 0 || at + 2 > m_tiff.size())
            return std::nullopt;
        const auto* p = reinterpret_cast<const uchar*>(m_tiff.data() + at);
        return m_little ? qFromLittleEndian<quint16>(p) : qFromBigEndian<quint16>(p);
    }
    std::optional<quint32> u32(qsizetype at) const
    {
        if (at < 0 || at + 4 > m_tiff.size())
            return std::nullopt;
        const auto* p = reinterpret_cast<const uchar*>(m_tiff.data() + at);
        return m_little ? qFromLittleEndian<quint32>(p) : qFromBigEndian<quint32>(p);
    }

    // Calls f(tag, entryOffset) for each entry of the directory at `offset`.
    template <typename F> void forEachEntry(quint32 offset, F f) const
    {
        const auto count = u16(offset);
        if (!count)
            return;
        for (quint32 k = 0; k < *count; ++k) {
            // The directory is a two-byte count followed by 12-byte entries. For example, offset 8
            // and k = 1 give entry 22.
            const qsizetype entry = qsizetype(offset) + 2 + 12 * qsizetype(k);
            const auto tag = u16(entry);
            // A truncated entry ends the whole walk, not just that entry.
            if (!tag || entry + 12 > m_tiff.size())
                return;
            f(*tag, entry);
        }
    }

private:
    QByteArrayView m_tiff;
    bool m_little = false;
    bool m_valid = false;
};

constexpr quint32 kTagOrientation = 0x0112;
constexpr quint32 kTagMake = 0x010F;
constexpr quint32 kTagModel = 0x0110;
constexpr quint32 kTagExifDirectory = 0x8769;
constexpr quint32 kTagGpsDirectory = 0x8825;

// Reads a TIFF body into found; returns the offset of the orientation value inside it, -1 when
// there is none.
qsizetype readTiff(QByteArrayView tiff, MetadataFound& found)
{
    // Only the first directory is walked; the EXIF and GPS subdirectories are not entered, and
    // their tags only set flags. A body that is not TIFF counts as other metadata.
    const TiffReader reader(tiff);
    qsizetype orientationAt = -1;
    if (!reader.valid()) {
        found.HasOther = true;
        return orientationAt;
    }
    const auto first = reader.firstDirectory();
    if (!first)
        return orientationAt;
    reader.forEachEntry(*first, [&](quint32 tag, qsizetype entry) {
        switch (tag) {
        case kTagOrientation:
            // A short value lies inline at entry + 8. Values outside 1 to 8 are ignored and leave
            // no offset.
            if (const auto value = reader.u16(entry + 8); value && *value >= 1 && *value <= 8) {
                found.Orientation = int(*value);
                orientationAt = entry + 8;
            }
            break;
        case kTagGpsDirectory:
            found.HasLocation = true;
            break;
        case kTagMake:
        case kTagModel:
        case kTagExifDirectory:
            found.HasCamera = true;
            break;
        default:
            break;
        }
    });
    return orientationAt;
}

// ---- PNG ---------------------------------------------------------------------------------------

constexpr qsizetype kPngSignature = 8;

bool isPngMetadataChunk(QByteArrayView type)
{
    // These chunk types are what read flags and stripped drops.
    return type == "tEXt" || type == "zTXt" || type == "iTXt" || type == "eXIf" || type == "tIME";
}

// Calls f(type, chunkStart, chunkEnd, dataStart) for each whole chunk.
template <typename F> void forEachPngChunk(const QByteArray& data, F f)
{
    qsizetype i = kPngSignature;
    // Each chunk is a 4-byte length, a 4-byte type, the data and a 4-byte CRC, so 12 bytes frame
    // it. For example, length 13 at i = 8 gives end 33 and data start 16.
    while (i + 12 <= data.size()) {
        const quint32 length = qFromBigEndian<quint32>(data.constData() + i);
        // The length is compared with what remains, so the addition never overflows; a truncated
        // chunk ends the walk.
        if (length > quint32(data.size() - i - 12))
            return;
        const QByteArrayView type = QByteArrayView(data).sliced(i + 4, 4);
        const qsizetype end = i + 12 + qsizetype(length);
        f(type, i, end, i + 8);
        i = end;
    }
}

// ---- WebP --------------------------------------------------------------------------------------

// Calls f(fourCC, chunkStart, chunkEnd, dataStart) for each whole chunk of the RIFF body.
template <typename F> void forEachWebPChunk(const QByteArray& data, F f)
{
    // Chunks follow the 12-byte RIFF header, each with an 8-byte header and odd lengths padded by
    // one byte. min clamps a missing final pad. For example, length 5 at i = 12 gives end 26.
    qsizetype i = 12;
    while (i + 8 <= data.size()) {
        const quint32 length = qFromLittleEndian<quint32>(data.constData() + i + 4);
        if (length > quint32(data.size() - i - 8))
            return;
        const qsizetype end = std::min(data.size(), i + 8 + qsizetype(length) + (length & 1));
        f(QByteArrayView(data).sliced(i, 4), i, end, i + 8);
        i = end;
    }
}

// Bits of the first payload byte of the VP8X chunk.
constexpr uchar kWebPExifFlag = 0x08;
constexpr uchar kWebPXmpFlag = 0x04;

} // namespace

namespace PictureMetadata {

// The kind is taken as given and is not checked against the data.
MetadataFound read(const QByteArray& data, PictureKind kind)
{
    MetadataFound found;
    switch (kind) {
    case PictureKind::Jpeg: {
        qsizetype scanStart = -1;
        for (const Segment& s : jpegHeader(data, &scanStart)) {
            if (s.Marker == kApp1 && payloadStartsWith(data, s, kExifHeader))
                readTiff(QByteArrayView(data).sliced(s.PayloadStart + kExifHeader.size(),
                                                     s.End - s.PayloadStart - kExifHeader.size()),
                         found);
            else if (s.Marker == kApp1 || s.Marker == kApp13 || s.Marker == kCom ||
                     (s.Marker > kApp2 && s.Marker <= 0xEF && s.Marker != kApp14) ||
                     (s.Marker == kApp2 && !payloadStartsWith(data, s, kIccHeader)))
                found.HasOther = true;
        }
        break;
    }
    case PictureKind::Png:
        forEachPngChunk(data, [&](QByteArrayView type, qsizetype, qsizetype end, qsizetype at) {
            if (type == "eXIf")
                readTiff(QByteArrayView(data).sliced(at, end - 4 - at), found);
            else if (isPngMetadataChunk(type))
                found.HasOther = true;
        });
        break;
    case PictureKind::WebP:
        forEachWebPChunk(data, [&](QByteArrayView type, qsizetype, qsizetype, qsizetype at) {
            if (type == "EXIF") {
                // The unpadded length is read from the chunk header, because end may include the
                // pad byte.
                const quint32 length = qFromLittleEndian<quint32>(data.constData() + at - 4);
                QByteArrayView tiff = QByteArrayView(data).sliced(at, length);
                // Some writers keep the JPEG-style header in front.
                if (tiff.startsWith(kExifHeader))
                    tiff = tiff.sliced(kExifHeader.size());
                readTiff(tiff, found);
            } else if (type == "XMP ") {
                found.HasOther = true;
            }
        });
        break;
    default:
        break;
    }
    return found;
}

QByteArray stripped(const QByteArray& data, PictureKind kind)
{
    QByteArray out;
    switch (kind) {
    case PictureKind::Jpeg: {
        qsizetype scanStart = -1;
        const QList<Segment> segments = jpegHeader(data, &scanStart);
        out.reserve(data.size());
        // Bytes between segments are not copied, so stray bytes before a marker are dropped.
        out.append(data.constData(), 2);
        for (const Segment& s : segments) {
            // Segments below 0xE0 (tables and frame headers), APP0, APP14 and an ICC APP2 stay;
            // every other APPn and the comment go.
            const bool keep = s.Marker < 0xE0 || s.Marker == kApp0 || s.Marker == kApp14 ||
                              (s.Marker == kApp2 && payloadStartsWith(data, s, kIccHeader));
            if (keep && s.Marker != kCom)
                out.append(data.constData() + s.Start, s.End - s.Start);
        }
        // Without a scan, only the header is returned.
        if (scanStart < 0)
            return out;
        // The scans up to the end marker: in the entropy-coded data every 0xFF is followed by
        // 0x00 or a restart marker, so the first FF D9 is the end of the picture.
        qsizetype end = data.size();
        for (qsizetype i = scanStart; i + 1 < data.size(); ++i) {
            if (byteAt(data, i) == kMarker && byteAt(data, i + 1) == kEoi) {
                end = i + 2;
                break;
            }
        }
        // Anything after the end marker is dropped; with no end marker, the data is kept to its
        // end.
        out.append(data.constData() + scanStart, end - scanStart);
        return out;
    }
    case PictureKind::Png:
        out.reserve(data.size());
        // Kept chunks are copied whole with their CRC, and a truncated tail is dropped.
        out.append(data.constData(), std::min<qsizetype>(kPngSignature, data.size()));
        forEachPngChunk(data, [&](QByteArrayView type, qsizetype start, qsizetype end, qsizetype) {
            if (!isPngMetadataChunk(type))
                out.append(data.constData() + start, end - start);
        });
        return out;
    case PictureKind::WebP: {
        out.reserve(data.size());
        out.append(data.constData(), std::min<qsizetype>(12, data.size()));
        qsizetype flagsAt = -1;
        forEachWebPChunk(data, [&](QByteArrayView type, qsizetype start, qsizetype end, qsizetype) {
            if (type == "EXIF" || type == "XMP ")
                return;
            if (type == "VP8X" && end - start >= 9)
                flagsAt = out.size() + 8;
            out.append(data.constData() + start, end - start);
        });
        if (flagsAt >= 0)
            out[flagsAt] = char(uchar(out.at(flagsAt)) & ~(kWebPExifFlag | kWebPXmpFlag));
        if (out.size() >= 12)
            qToLittleEndian<quint32>(quint32(out.size() - 8), out.data() + 4);
        return out;
    }
    default:
        return data;
    }
}

// Returns whole raw segments in header order, ready for withJpegSegments. These are an Exif APP1
// with its orientation reset, any other APP1, APP13 and comments.
QByteArray jpegSegmentsToCarry(const QByteArray& jpeg)
{
    QByteArray out;
    qsizetype scanStart = -1;
    for (const Segment& s : jpegHeader(jpeg, &scanStart)) {
        if (s.Marker == kApp1 && payloadStartsWith(jpeg, s, kExifHeader)) {
            QByteArray segment = jpeg.mid(s.Start, s.End - s.Start);
            // The offset of the TIFF body within the segment copy. The payload starts 4 bytes in,
            // so the TIFF body starts 10 bytes in.
            const qsizetype tiffAt = s.PayloadStart - s.Start + kExifHeader.size();
            MetadataFound found;
            // orientationAt is relative to the TIFF body, which is why tiffAt is added below.
            const qsizetype orientationAt = readTiff(QByteArrayView(segment).sliced(tiffAt), found);
            // The pixels are turned upright, so the tag must no longer ask for it.
            if (orientationAt >= 0) {
                const bool little = segment.at(tiffAt) == 'I';
                auto* p = segment.data() + tiffAt + orientationAt;
                if (little)
                    qToLittleEndian<quint16>(1, p);
                else
                    qToBigEndian<quint16>(1, p);
            }
            out += segment;
        } else if (s.Marker == kApp1 || s.Marker == kApp13 || s.Marker == kCom) {
            out += jpeg.mid(s.Start, s.End - s.Start);
        }
    }
    return out;
}

QByteArray withJpegSegments(const QByteArray& jpeg, const QByteArray& segments)
{
    // Empty segments give back the input unchanged.
    if (segments.isEmpty())
        return jpeg;
    qsizetype scanStart = -1;
    qsizetype at = 2;
    const QList<Segment> header = jpegHeader(jpeg, &scanStart);
    // When the first segment is APP0, the segments go after it; otherwise they go right after the
    // start-of-image marker.
    if (!header.isEmpty() && header.first().Marker == kApp0)
        at = header.first().End;
    QByteArray out = jpeg;
    out.insert(at, segments);
    return out;
}

} // namespace PictureMetadata
