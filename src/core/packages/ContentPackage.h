#pragma once

#include "NewItemValues.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class QIODevice;

// The fields one content package carries (the dropped item plus the date it was packed), as the
// file holds them. ItemOf turns them into the item's values.
struct PackageFields
{
    ItemKind ItemType = ItemKind::None;
    QString Title;
    QString PreviewText;
    QString SourceURL;
    QString ItemURL;
    QString KeyWords;
    // Days since 30 December 1899, the fraction being the time of day; 0 when there is none.
    double PackageDate = 0.0;
    QByteArray Content;
    QByteArray SecondStream;
};

// The content package file shared by the drop pad (writing) and the main program (reading).
// A package is a sequence of typed values (one type byte, little-endian numbers); the folder of
// package files is the only channel between the two programs.
class ContentPackage
{
public:
    static constexpr const char* kMagic = "MarletContentPackage";
    static constexpr int kVersion = 2;

    // appFolder ends with a path separator; the package folder is appFolder + "DropData/".
    // Creating the folder may fail (read-only install): the packager works all the same and the
    // failure shows when a package is saved.
    explicit ContentPackage(const QString& appFolder);
    ~ContentPackage();
    ContentPackage(const ContentPackage&) = delete;
    ContentPackage& operator=(const ContentPackage&) = delete;

    static QString PackageFolderOf(const QString& appFolder);
    const QString& PackageFolder() const { return m_folder; }

    // The fields of the package last read (cleared on any failure).
    const PackageFields& fields() const { return m_fields; }
    ItemKind ItemType() const { return m_fields.ItemType; }
    // The package date as local date and time; a null QDateTime when the date is 0.
    QDateTime PackageDateTime() const;

    void Clear();

    // The bytes of a package holding an item; its CreationDate (now when invalid) is the
    // package date.
    static QByteArray WritePackage(const NewItemValues& item);

    // The bytes of a package with the content as given; a missing second stream is written as
    // length 0.
    static QByteArray WritePackage(ItemKind itemType, const QString& title,
                                   const QString& previewText, const QString& sourceURL,
                                   const QString& itemURL, const QString& keyWords,
                                   const QByteArray& content,
                                   const QByteArray* secondStream = nullptr,
                                   const QDateTime& packageDate = QDateTime::currentDateTime());

    // Writes the package under a fresh "{GUID}.mcp" name in the package folder and returns that
    // path. The bytes go to a temporary name first (one that does not end in ".mcp") and are
    // renamed when complete, so a reader never sees half a package. Throws MarletError when the
    // file cannot be written.
    QString SavePackage(const QByteArray& package) const;

    // Clears `list` and fills it with the full path of every "*.mcp" entry of the folder that is
    // not a folder (links, pipes and devices included, which reading then refuses) in the order
    // the file system lists them; true when the list is not empty.
    bool ListPackages(QStringList& list) const;

    // No package the drop pad writes comes near this; a larger file is refused unread.
    static constexpr qint64 kMaxPackageSize = 256LL * 1024 * 1024;

    // The item types a package carries: 1 link, 2 file list, 3 HTML, 4 image link.
    static bool IsPackageItemType(ItemKind itemType);

    // The content field of a package: an HTML document as UTF-8, or for a file list the names,
    // each followed by CR LF.
    static QByteArray ContentBytesOf(const NewItemValues& item);
    // The item a package holds: the content read back as text (a file list as its names), the
    // package date as CreationDate.
    static NewItemValues ItemOf(const PackageFields& fields);

    // The whole file, or nothing when it does not exist. Throws MarletError when the file is a
    // link, a device, a pipe or larger than kMaxPackageSize, or cannot be opened or read.
    static std::optional<QByteArray> LoadFile(const QString& fileName);

    // What reading one package file came to.
    enum class LoadStatus
    {
        Read,       // the fields were read
        Missing,    // the file is gone
        CannotOpen, // a file that may be readable later (the reason says why)
        Refused,    // never readable as it stands: not a regular file, too large, not a package
    };
    struct LoadResult
    {
        LoadStatus Status = LoadStatus::Missing;
        QString Reason; // empty when read
    };

    // Reads one package file into `out`. Only a regular file that is not a link is opened (a
    // link, device or pipe is refused without reading from it), and never more than its size
    // and kMaxPackageSize allow.
    static LoadResult ReadPackageFile(const QString& fileName, PackageFields& out);

    // ReadPackageFile into this packager's fields. False when the file is missing or refused;
    // throws MarletError when it cannot be opened.
    bool LoadPackage(const QString& fileName);

    // Reads one package into this packager's fields; true when it was read whole. Never throws;
    // any failure leaves the packager cleared.
    bool ReadPackage(QIODevice* stream);
    bool ReadPackage(const QByteArray& data);

    // Reads one package into `out` without touching a packager. Never throws; never allocates
    // more than the bytes that remain in the stream, whatever a length field says, nor more than
    // kMaxPackageSize from a stream of unknown size. A negative length or an item type that is
    // not a package's is refused. `reason`, when given, says why a package was refused.
    static bool ReadPackage(QIODevice* stream, PackageFields& out, QString* reason = nullptr);

    // Conversions of the package date.
    static double ToPackageDate(const QDateTime& dateTime);
    static QDateTime FromPackageDate(double days);

private:
    QString m_folder;
    PackageFields m_fields;
};
