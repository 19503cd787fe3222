/*
 * Writes and reads content packages: a byte stream of tagged values in a fixed order. The order is
 * magic string, version, item type, date, title, preview text, source and item addresses,
 * keywords, then length-prefixed content and a second stream. PackageWriter writes each value
 * after a one-byte kind tag in its narrowest form. PackageReader decodes by tag and throws
 * ReadFailure, which ReadPackage turns into false plus a reason. SavePackage stores a package
 * under a unique name in the DropData folder through a temporary file and a rename. Loading opens
 * only regular files that are not links and fit in kMaxPackageSize; dates are day counts from a
 * fixed base, with the time of day as the fraction.
 */
#include "ContentPackage.h"

#include "Cp1252.h"
#include "MarletError.h"

#include <QBuffer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QUuid>
#include <QtEndian>

#include <cerrno>
#include <cmath>
#include <cstring>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

// Kind tags written as one byte before each value. The reader also accepts kUtf16 and kInt64,
// which the writer never emits.
enum : quint8
{
    kInt8 = 0x02,
    kInt16 = 0x03,
    kInt32 = 0x04,
    kString8 = 0x06,
    kLongString8 = 0x0C,
    kDate = 0x11,
    kUtf16 = 0x12,
    kInt64 = 0x13,
    kUtf8 = 0x14,
};

// A read that failed, with the reason given to the user; caught inside ReadPackage only.
struct ReadFailure
{
    // The default reason, used when the stream ends before a value is complete.
    const char* reason = "the package is cut short";
};

class PackageWriter
{
public:
    // Uses the narrowest width that holds the value. Example: 100 is kInt8 plus one byte; 200 is
    // kInt16 plus two little-endian bytes; 40000 is kInt32 plus four.
    void writeInteger(qint32 value)
    {
        if (value >= -128 && value <= 127) {
            m_out += char(kInt8);
            m_out += char(qint8(value));
        } else if (value >= -32768 && value <= 32767) {
            m_out += char(kInt16);
            appendLE<qint16>(qint16(value));
        } else {
            m_out += char(kInt32);
            appendLE<qint32>(value);
        }
    }

    // Text with any character at or above 0x80 goes as UTF-8 with a 32-bit byte count. Pure ASCII
    // of up to 255 characters gets a one-byte length; longer ASCII gets a 32-bit length.
    void writeString(const QString& text)
    {
        bool ascii = true;
        for (QChar c : text) {
            if (c.unicode() >= 0x80) {
                ascii = false;
                break;
            }
        }
        if (!ascii) {
            const QByteArray utf8 = text.toUtf8();
            m_out += char(kUtf8);
            appendLE<quint32>(quint32(utf8.size()));
            m_out += utf8;
        } else if (text.size() <= 255) {
            m_out += char(kString8);
            m_out += char(quint8(text.size()));
            m_out += text.toLatin1();
        } else {
            m_out += char(kLongString8);
            appendLE<quint32>(quint32(text.size()));
            m_out += text.toLatin1();
        }
    }

    // Stores the raw IEEE bits of the day count, little-endian, so reading them back gives exactly
    // the same double.
    void writeDate(double days)
    {
        m_out += char(kDate);
        quint64 bits = 0;
        static_assert(sizeof(bits) == sizeof(days));
        std::memcpy(&bits, &days, sizeof bits);
        appendLE<quint64>(bits);
    }

    void writeRaw(const QByteArray& bytes) { m_out += bytes; }
    void reserve(qsizetype n) { m_out.reserve(n); }
    // Moves the buffer out, leaving the writer empty.
    QByteArray take() { return std::move(m_out); }

private:
    template <typename T> void appendLE(T value)
    {
        char buf[sizeof(T)];
        qToLittleEndian<T>(value, buf);
        m_out.append(buf, sizeof(T));
    }

    QByteArray m_out;
};

// Counts the bytes it has taken so that readBytes can bound any declared length by what
// kMaxPackageSize still allows.
class PackageReader
{
public:
    explicit PackageReader(QIODevice* in) : m_in(in) {}

    quint8 readByte()
    {
        char c;
        if (m_in->read(&c, 1) != 1)
            throw ReadFailure{};
        m_consumed += 1;
        return quint8(c);
    }

    template <typename T> T readLE()
    {
        char buf[sizeof(T)];
        if (m_in->read(buf, sizeof(T)) != qint64(sizeof(T)))
            throw ReadFailure{};
        m_consumed += qint64(sizeof(T));
        return qFromLittleEndian<T>(buf);
    }

    // Decodes an integer whose tag has already been read. readDate uses this to accept integer
    // dates.
    qint32 readIntegerBody(quint8 type)
    {
        switch (type) {
        case kInt8:
            return readLE<qint8>();
        case kInt16:
            return readLE<qint16>();
        case kInt32:
            return readLE<qint32>();
        default:
            throw ReadFailure{"a value of an unknown kind"};
        }
    }

    qint32 readInteger() { return readIntegerBody(readByte()); }

    // Cp1252::decode handles the two 8-bit forms. For kUtf16 the count is in 16-bit units, so 3
    // characters mean 6 bytes, each unit little-endian.
    QString readString()
    {
        const quint8 type = readByte();
        switch (type) {
        case kString8:
            return Cp1252::decode(readBytes(readByte()));
        case kLongString8:
            return Cp1252::decode(readBytes(readLE<quint32>()));
        case kUtf8:
            return QString::fromUtf8(readBytes(readLE<quint32>()));
        case kUtf16: {
            // Kept as quint64 so chars * 2 cannot overflow; readBytes refuses an oversized count
            // before allocating.
            const quint64 chars = readLE<quint32>();
            const QByteArray bytes = readBytes(chars * 2);
            QString text(qsizetype(chars), Qt::Uninitialized);
            for (qsizetype i = 0; i < qsizetype(chars); ++i)
                text[i] = QChar(qFromLittleEndian<quint16>(bytes.constData() + 2 * i));
            return text;
        }
        default:
            throw ReadFailure{"a value of an unknown kind"};
        }
    }

    // Accepts a kDate double, a kInt64 or any smaller integer tag as whole days. A NaN or infinite
    // date is refused.
    double readDate()
    {
        const quint8 type = readByte();
        if (type == kDate) {
            const quint64 bits = readLE<quint64>();
            double days;
            std::memcpy(&days, &bits, sizeof days);
            if (!std::isfinite(days))
                throw ReadFailure{"a date that is not a number"};
            return days;
        }
        if (type == kInt64)
            return double(readLE<qint64>());
        return double(readIntegerBody(type));
    }

    // Exactly n bytes, refused before anything is allocated when fewer remain.
    QByteArray readBytes(quint64 n)
    {
        if (n == 0)
            return {};
        // The limit shrinks as bytes are consumed, so no single length can push the total past
        // kMaxPackageSize.
        if (n > quint64(ContentPackage::kMaxPackageSize - m_consumed))
            throw ReadFailure{"the package is too large"};
        // On a seekable device the declared length is checked against the bytes left, so a false
        // length fails before memory is allocated.
        if (!m_in->isSequential()) {
            const qint64 remaining = m_in->size() - m_in->pos();
            if (remaining < 0 || n > quint64(remaining))
                throw ReadFailure{};
            QByteArray out(qsizetype(n), Qt::Uninitialized);
            if (m_in->read(out.data(), qint64(n)) != qint64(n))
                throw ReadFailure{};
            m_consumed += qint64(n);
            return out;
        }
        // A pipe does not know its size: grow with what really arrives.
        QByteArray out;
        // Reads in 1 MiB pieces (1 << 20 bytes). Example: n of 3 MiB takes three reads, and memory
        // grows only as data actually arrives.
        constexpr qint64 kChunk = 1 << 20;
        while (quint64(out.size()) < n) {
            const qint64 want = qMin<qint64>(kChunk, qint64(n - quint64(out.size())));
            const QByteArray part = m_in->read(want);
            if (part.isEmpty())
                throw ReadFailure{};
            out += part;
        }
        m_consumed += qint64(n);
        return out;
    }

    // A length field: negative is no length at all.
    quint64 readLength()
    {
        // Lengths are written with writeInteger, so they are read as signed 32-bit values.
        const qint32 n = readInteger();
        if (n < 0)
            throw ReadFailure{"a negative length"};
        return quint64(n);
    }

private:
    QIODevice* m_in;
    qint64 m_consumed = 0;
};

// Where a package file was opened from, or why it was not.
struct OpenedFile
{
    // status is Read only when file holds an open, size-checked file; otherwise file is null and
    // reason tells why.
    ContentPackage::LoadStatus status = ContentPackage::LoadStatus::Read;
    QString reason;
    std::unique_ptr<QFile> file;
};

// Opens a regular file that is not a link. A link, device, pipe or socket is never opened for
// reading (a pipe or device could block or never end); on POSIX systems the check is made on the
// opened descriptor, so swapping the file after a check changes nothing.
OpenedFile openRegularFile(const QString& fileName)
{
    using Status = ContentPackage::LoadStatus;
    OpenedFile r;
    const QFileInfo info(fileName);
    // exists() follows links, so a dangling link reports false here but still counts as a link and
    // is refused, not reported missing.
    if (!info.exists() && !info.isSymLink()) {
        r.status = Status::Missing;
        r.reason = QStringLiteral("the file is gone");
        return r;
    }
    if (info.isSymLink()) {
        r.status = Status::Refused;
        r.reason = QStringLiteral("a link, not a package file");
        return r;
    }
    r.file = std::make_unique<QFile>();
#ifdef Q_OS_UNIX
    const QByteArray path = QFile::encodeName(fileName);
    // O_NOFOLLOW makes a link fail with ELOOP. O_NONBLOCK keeps opening a pipe from waiting for a
    // writer, and O_CLOEXEC keeps the descriptor out of child processes.
    const int fd = ::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        const int error = errno;
        if (error == ENOENT) {
            r.status = Status::Missing;
            r.reason = QStringLiteral("the file is gone");
        } else if (error == ELOOP) {
            r.status = Status::Refused;
            r.reason = QStringLiteral("a link, not a package file");
        } else {
            r.status = Status::CannotOpen;
            r.reason = QStringLiteral("Cannot open file \"%1\". %2")
                           .arg(QDir::toNativeSeparators(fileName),
                                QString::fromLocal8Bit(std::strerror(error)));
        }
        r.file.reset();
        return r;
    }
    struct stat st
    {
    };
    // The type is checked on the opened descriptor, so what is read is exactly what was checked.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        r.status = Status::Refused;
        r.reason = QStringLiteral("not a regular file");
        r.file.reset();
        return r;
    }
    // AutoCloseHandle hands the descriptor to QFile; on failure it is closed here by hand.
    if (!r.file->open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        r.status = Status::CannotOpen;
        r.reason = QStringLiteral("Cannot open file \"%1\". %2")
                       .arg(QDir::toNativeSeparators(fileName), r.file->errorString());
        r.file.reset();
        return r;
    }
#else
    // Without POSIX calls, the check is made on the path before opening.
    if (!info.isFile()) {
        r.status = Status::Refused;
        r.reason = QStringLiteral("not a regular file");
        r.file.reset();
        return r;
    }
    r.file->setFileName(fileName);
    if (!r.file->open(QIODevice::ReadOnly)) {
        r.status = Status::CannotOpen;
        r.reason = QStringLiteral("Cannot open file \"%1\". %2")
                       .arg(QDir::toNativeSeparators(fileName), r.file->errorString());
        r.file.reset();
        return r;
    }
#endif
    // Resetting the pointer closes the file, so a refused file is never left open.
    if (r.file->size() > ContentPackage::kMaxPackageSize) {
        r.status = Status::Refused;
        r.reason = QStringLiteral("larger than a package can be");
        r.file.reset();
    }
    return r;
}

// Only ASCII letters fold; no other character counts as the same.
bool sameIgnoringAsciiCase(const QString& a, QLatin1String b)
{
    // Different lengths can never match, so the loop is skipped.
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        char16_t x = a[i].unicode();
        char16_t y = b[i].unicode();
        // Adding 32 turns A–Z into a–z. Example: "ABC" matches "abc", but "É" does not match "é".
        if (x >= 'A' && x <= 'Z')
            x += 32;
        if (y >= 'A' && y <= 'Z')
            y += 32;
        if (x != y)
            return false;
    }
    return true;
}

const QDateTime& dateBase()
{
    // Day 0 is this date at midnight. The code also uses 0.0 as "no date": ToPackageDate writes it
    // for an invalid time and FromPackageDate reads it as invalid.
    static const QDateTime base(QDate(1899, 12, 30), QTime(0, 0));
    return base;
}

} // namespace

// Creates the package folder at once and starts with empty fields.
ContentPackage::ContentPackage(const QString& appFolder) : m_folder(PackageFolderOf(appFolder))
{
    QDir().mkpath(m_folder);
    Clear();
}

ContentPackage::~ContentPackage() = default;

QString ContentPackage::PackageFolderOf(const QString& appFolder)
{
    // A separator is added only when missing. Example: "/data" and "/data/" both give
    // "/data/DropData/"; an empty folder gives the relative "DropData/".
    QString folder = appFolder;
    if (!folder.isEmpty() && !folder.endsWith(QLatin1Char('/')) &&
        !folder.endsWith(QLatin1Char('\\')))
        folder += QLatin1Char('/');
    return folder + QStringLiteral("DropData/");
}

void ContentPackage::Clear()
{
    m_fields = PackageFields{};
}

QDateTime ContentPackage::PackageDateTime() const
{
    return FromPackageDate(m_fields.PackageDate);
}

double ContentPackage::ToPackageDate(const QDateTime& dateTime)
{
    if (!dateTime.isValid())
        return 0.0;
    // Counted in local time. Example: 1900-01-01 12:00 is 2 days plus 0.5 = 2.5, and 1899-12-29
    // 06:00 is -1 - 0.25 = -1.25.
    const QDateTime local = dateTime.toLocalTime();
    const qint64 days = dateBase().date().daysTo(local.date());
    const double fraction = local.time().msecsSinceStartOfDay() / 86400000.0;
    // Before the base date the fraction still counts forward from midnight, written with the
    // sign of the day number.
    return days >= 0 ? double(days) + fraction : double(days) - fraction;
}

QDateTime ContentPackage::FromPackageDate(double days)
{
    // Zero, NaN, infinity and magnitudes above 3.0e6 days all give an invalid date.
    if (days == 0.0 || !std::isfinite(days) || std::fabs(days) > 3.0e6)
        return {};
    // trunc rounds toward zero, so -1.25 gives day -1 and time 06:00, the reverse of
    // ToPackageDate.
    const double whole = std::trunc(days);
    const double fraction = std::fabs(days - whole);
    qint64 msecs = qint64(std::llround(fraction * 86400000.0));
    QDate date = dateBase().date().addDays(qint64(whole));
    // Rounding can reach a full day. Example: a fraction of 0.99999999999 rounds to 86400000 ms
    // and becomes midnight of the next day.
    if (msecs >= 86400000) {
        msecs -= 86400000;
        date = date.addDays(1);
    }
    return QDateTime(date, QTime::fromMSecsSinceStartOfDay(int(msecs)));
}

// File items store each name followed by CRLF, in UTF-8; other items store their HTML as UTF-8.
QByteArray ContentPackage::ContentBytesOf(const NewItemValues& item)
{
    if (item.ItemType != ItemKind::EmbeddedFile)
        return item.HTMLContent.toUtf8();
    QByteArray list;
    for (const QString& name : item.FileNames)
        list += name.toUtf8() + "\r\n";
    return list;
}

NewItemValues ContentPackage::ItemOf(const PackageFields& fields)
{
    NewItemValues item;
    item.ItemType = fields.ItemType;
    item.Title = fields.Title;
    item.PreviewText = fields.PreviewText;
    item.ItemURL = fields.ItemURL;
    item.SourceURL = fields.SourceURL;
    item.KeyWords = fields.KeyWords;
    item.CreationDate = FromPackageDate(fields.PackageDate);
    const QString content = QString::fromUtf8(fields.Content);
    if (fields.ItemType == ItemKind::EmbeddedFile) {
        // One name a line; the blanks around a name and empty lines are not names.
        for (const QString& line : content.split(QLatin1Char('\n'))) {
            const QString name = line.trimmed();
            if (!name.isEmpty())
                item.FileNames.append(name);
        }
    } else {
        item.HTMLContent = content;
    }
    return item;
}

QByteArray ContentPackage::WritePackage(const NewItemValues& item)
{
    // An item without a valid creation date is stamped with the current time, and no second stream
    // is written.
    return WritePackage(item.ItemType, item.Title, item.PreviewText, item.SourceURL, item.ItemURL,
                        item.KeyWords, ContentBytesOf(item), nullptr,
                        item.CreationDate.isValid() ? item.CreationDate
                                                    : QDateTime::currentDateTime());
}

QByteArray ContentPackage::WritePackage(ItemKind itemType, const QString& title,
                                        const QString& previewText, const QString& sourceURL,
                                        const QString& itemURL, const QString& keyWords,
                                        const QByteArray& content, const QByteArray* secondStream,
                                        const QDateTime& packageDate)
{
    PackageWriter w;
    // Only a capacity hint: string sizes are in characters and 256 bytes covers tags and lengths,
    // so an exact fit is not required.
    w.reserve(content.size() + (secondStream ? secondStream->size() : 0) + 256 + title.size() +
              previewText.size() + sourceURL.size() + itemURL.size() + keyWords.size());
    // This field order is the format; ReadPackage reads the same fields in the same order.
    w.writeString(QLatin1String(kMagic));
    w.writeInteger(kVersion);
    w.writeInteger(ItemTypeNumber(itemType));
    w.writeDate(ToPackageDate(packageDate));
    w.writeString(title);
    w.writeString(previewText);
    w.writeString(sourceURL);
    w.writeString(itemURL);
    w.writeString(keyWords);
    // Each length is written as a tagged integer before its raw bytes; the reader's readLength
    // refuses a negative one.
    w.writeInteger(qint32(content.size()));
    w.writeRaw(content);
    const qsizetype secondSize = secondStream ? secondStream->size() : 0;
    // An absent second stream is written as length 0 and reads back as empty bytes.
    w.writeInteger(qint32(secondSize));
    if (secondStream)
        w.writeRaw(*secondStream);
    return w.take();
}

QString ContentPackage::SavePackage(const QByteArray& package) const
{
    QDir().mkpath(m_folder);
    // The name is a new braced UUID in upper case.
    const QString guid = QUuid::createUuid().toString(QUuid::WithBraces).toUpper();
    const QString finalPath = m_folder + guid + QStringLiteral(".mcp");
    const QString partPath = m_folder + guid + QStringLiteral(".mcp-part");

    QFile file(partPath);
    // NewOnly fails rather than reuse an existing part file.
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        throw MarletError(QStringLiteral("Cannot create file \"%1\". %2")
                              .arg(QDir::toNativeSeparators(finalPath), file.errorString()));
    // Success needs every byte written and a good flush. The error text is taken before close so
    // it describes the failed write.
    const bool written = file.write(package) == package.size() && file.flush();
    const QString writeError = file.errorString();
    file.close();
    if (!written || file.error() != QFileDevice::NoError) {
        // The part file is removed, so no half-written package stays behind.
        QFile::remove(partPath);
        throw MarletError(QStringLiteral("Cannot write file \"%1\". %2")
                              .arg(QDir::toNativeSeparators(finalPath), writeError));
    }
    // rename() never replaces an existing file, so a name collision cannot destroy a package.
    if (!QFile::rename(partPath, finalPath)) {
        // If the rename fails, the part file is removed and nothing is left in the folder.
        QFile::remove(partPath);
        throw MarletError(
            QStringLiteral("Cannot create file \"%1\".").arg(QDir::toNativeSeparators(finalPath)));
    }
    return finalPath;
}

bool ContentPackage::ListPackages(QStringList& list) const
{
    // The list is cleared first. The result is true only when at least one entry matched *.mcp.
    list.clear();
    // System entries too: a pipe, device or link named like a package is listed so that the
    // intake can set it aside instead of meeting it at every intake.
    QDirIterator it(m_folder, {QStringLiteral("*.mcp")}, QDir::Files | QDir::System | QDir::Hidden);
    while (it.hasNext())
        list << it.next();
    return !list.isEmpty();
}

// Only links, embedded files, HTML and image links travel in a package; None and Folder are
// refused when reading.
bool ContentPackage::IsPackageItemType(ItemKind itemType)
{
    switch (itemType) {
    case ItemKind::Hyperlink:
    case ItemKind::EmbeddedFile:
    case ItemKind::HTML:
    case ItemKind::ImageLink:
        return true;
    case ItemKind::None:
    case ItemKind::Folder:
        break;
    }
    return false;
}

// A directory or a missing file gives no data. A refused or unopenable file throws MarletError
// with the reason.
std::optional<QByteArray> ContentPackage::LoadFile(const QString& fileName)
{
    if (QFileInfo(fileName).isDir())
        return std::nullopt;
    OpenedFile opened = openRegularFile(fileName);
    switch (opened.status) {
    case LoadStatus::Missing:
        return std::nullopt;
    case LoadStatus::CannotOpen:
        throw MarletError(opened.reason);
    case LoadStatus::Refused:
        throw MarletError(QStringLiteral("Cannot read file \"%1\": %2.")
                              .arg(QDir::toNativeSeparators(fileName), opened.reason));
    case LoadStatus::Read:
        break;
    }
    // Read in pieces up to the size found at opening: a file that grows meanwhile is not
    // followed past it.
    QByteArray data;
    const qint64 size = opened.file->size();
    data.resize(qsizetype(size));
    qint64 got = 0;
    while (got < size) {
        const qint64 n = opened.file->read(data.data() + got, size - got);
        // End of file or a read error ends the loop; the error is checked just below.
        if (n <= 0)
            break;
        got += n;
    }
    if (opened.file->error() != QFileDevice::NoError)
        throw MarletError(QStringLiteral("Cannot read file \"%1\". %2")
                              .arg(QDir::toNativeSeparators(fileName), opened.file->errorString()));
    // Cut back to the bytes actually read, in case the file shrank after opening.
    data.truncate(qsizetype(got));
    return data;
}

// Reports failures as a status and reason instead of throwing; out is reset first, so it is empty
// unless reading succeeds.
ContentPackage::LoadResult ContentPackage::ReadPackageFile(const QString& fileName,
                                                           PackageFields& out)
{
    out = PackageFields{};
    OpenedFile opened = openRegularFile(fileName);
    if (opened.status != LoadStatus::Read)
        return {opened.status, opened.reason};
    QString reason;
    if (!ReadPackage(opened.file.get(), out, &reason))
        return {LoadStatus::Refused, reason};
    return {LoadStatus::Read, QString()};
}

bool ContentPackage::LoadPackage(const QString& fileName)
{
    Clear();
    const LoadResult r = ReadPackageFile(fileName, m_fields);
    // Only a file that exists but cannot be opened throws. Missing or refused files return false
    // with the fields cleared.
    if (r.Status == LoadStatus::CannotOpen)
        throw MarletError(r.Reason);
    if (r.Status != LoadStatus::Read) {
        Clear();
        return false;
    }
    return true;
}

// Reads into this object's fields and leaves them empty when reading fails.
bool ContentPackage::ReadPackage(QIODevice* stream)
{
    Clear();
    if (!ReadPackage(stream, m_fields)) {
        Clear();
        return false;
    }
    return true;
}

bool ContentPackage::ReadPackage(const QByteArray& data)
{
    // Wraps the bytes in a QBuffer so the same stream reader handles them.
    QBuffer buffer;
    buffer.setData(data);
    if (!buffer.open(QIODevice::ReadOnly)) {
        Clear();
        return false;
    }
    return ReadPackage(&buffer);
}

// Each failure arrives as a ReadFailure with its reason, and a failed allocation is caught as
// well. out is reset on every failure, so partly read fields never reach the caller.
bool ContentPackage::ReadPackage(QIODevice* stream, PackageFields& out, QString* reason)
{
    out = PackageFields{};
    const char* why = "not readable";
    if (stream && stream->isReadable()) {
        try {
            PackageReader r(stream);
            QString magic;
            // Any failure while reading the first value means the data is not a package at all.
            try {
                magic = r.readString();
            } catch (const ReadFailure&) {
                throw ReadFailure{"not a content package"};
            }
            // The magic string matches with ASCII case folded only.
            if (!sameIgnoringAsciiCase(magic, QLatin1String(kMagic)))
                throw ReadFailure{"not a content package"};
            if (r.readInteger() != kVersion)
                throw ReadFailure{"a content package of another version"};
            // Fields are gathered here and moved into out only once the whole package has been
            // read.
            PackageFields f;
            const std::optional<ItemKind> type = ItemTypeOfNumber(r.readInteger());
            if (!type || !IsPackageItemType(*type))
                throw ReadFailure{"an unknown item type"};
            f.ItemType = *type;
            f.PackageDate = r.readDate();
            f.Title = r.readString();
            f.PreviewText = r.readString();
            f.SourceURL = r.readString();
            f.ItemURL = r.readString();
            f.KeyWords = r.readString();
            // readLength refuses a negative length, and readBytes then checks the length against
            // the data that remains.
            f.Content = r.readBytes(r.readLength());
            f.SecondStream = r.readBytes(r.readLength());
            out = std::move(f);
            return true;
        } catch (const ReadFailure& failure) {
            why = failure.reason;
        } catch (const std::bad_alloc&) {
            why = "too large to read";
        }
    }
    out = PackageFields{};
    if (reason)
        *reason = QString::fromLatin1(why);
    return false;
}
