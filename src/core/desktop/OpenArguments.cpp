#include "OpenArguments.h"

#include "ContentPackage.h"
#include "ContentStore.h"
#include "DropConversion.h"
#include "DropMime.h"
#include "HtmlEntities.h"
#include "MarletError.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMimeData>
#include <QMimeDatabase>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QUrl>

namespace {

// An HTML document larger than this is no page anybody opens with Marlet.
constexpr qint64 kMaxHtmlFile = 32 * 1024 * 1024;

bool isAddress(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    return scheme == QLatin1String("http") || scheme == QLatin1String("https") ||
           scheme == QLatin1String("ftp");
}

QString readHtml(const QString& fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw MarletError(QStringLiteral("Cannot read %1: %2").arg(fileName, file.errorString()));
    const QByteArray bytes = file.read(kMaxHtmlFile + 1);
    if (bytes.size() > kMaxHtmlFile)
        throw MarletError(QStringLiteral("The file %1 is too large.").arg(fileName));
    // The document's own declaration (byte order mark or meta charset) decides; else UTF-8.
    QStringDecoder decoder(
        QStringConverter::encodingForHtml(bytes).value_or(QStringConverter::Utf8));
    return decoder.decode(bytes);
}

bool isHtmlType(const QMimeType& type)
{
    return type.inherits(QStringLiteral("text/html")) ||
           type.inherits(QStringLiteral("application/xhtml+xml"));
}

// The fields of a content package file; throws MarletError with the reason when it is none.
PackageFields readPackage(const QString& fileName)
{
    PackageFields fields;
    const ContentPackage::LoadResult result = ContentPackage::ReadPackageFile(fileName, fields);
    if (result.Status != ContentPackage::LoadStatus::Read)
        throw MarletError(QStringLiteral("%1 cannot be taken in: %2.")
                              .arg(QDir::toNativeSeparators(fileName), result.Reason));
    return fields;
}

} // namespace

namespace OpenArguments {

bool IsContentPackageFile(const QString& fileName)
{
    if (fileName.endsWith(QLatin1String(".mcp"), Qt::CaseInsensitive))
        return true;
    // A short string of the package's name opens every package: type byte, length, the name.
    const QByteArray magic = QByteArrayLiteral("\x06\x14") + ContentPackage::kMagic;
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    return file.read(magic.size()).compare(magic, Qt::CaseInsensitive) == 0;
}

QString PageTitle(const QString& html)
{
    static const QRegularExpression title(QStringLiteral("<title(?:\\s[^>]*)?>(.*?)</title\\s*>"),
                                          QRegularExpression::CaseInsensitiveOption |
                                              QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch match = title.match(html);
    if (!match.hasMatch())
        return {};
    // A title holds text and character references, never tags.
    return HtmlEntities::DecodeCharacterReferences(match.captured(1)).simplified();
}

QStringList CopyPackages(const ContentPackage& packager, const QStringList& files)
{
    QStringList errors;
    for (const QString& file : files) {
        try {
            if (!IsContentPackageFile(file))
                throw MarletError(QStringLiteral("%1 is no content package.")
                                      .arg(QDir::toNativeSeparators(file)));
            readPackage(file);
            const std::optional<QByteArray> bytes = ContentPackage::LoadFile(file);
            if (!bytes)
                throw MarletError(
                    QStringLiteral("There is no file %1.").arg(QDir::toNativeSeparators(file)));
            packager.SavePackage(*bytes);
        } catch (const MarletError& e) {
            errors.append(e.message());
        }
    }
    return errors;
}

DropInputs InputsFor(const QString& argument)
{
    QMimeData mime;
    const QUrl url(argument, QUrl::StrictMode);
    if (url.isValid() && isAddress(url)) {
        // As a browser drags a link: the address as a URI list and as text.
        mime.setUrls({url});
        mime.setText(argument);
        return DropMime::FromMimeData(mime);
    }

    const QFileInfo info(argument);
    if (!info.isFile())
        throw MarletError(QStringLiteral("There is no file %1.").arg(argument));
    const QUrl fileUrl = QUrl::fromLocalFile(info.absoluteFilePath());
    const QMimeType type = QMimeDatabase().mimeTypeForFile(info);
    if (isHtmlType(type)) {
        // An HTML page is taken as its content, its links relative to the file.
        mime.setHtml(readHtml(info.absoluteFilePath()));
        mime.setData(QStringLiteral("text/x-moz-url-priv"), fileUrl.toString().toUtf8());
        // A drop keeps the HTML's markup only when its source also offers formatted text, as
        // browsers and office programs do; a page is formatted text.
        mime.setData(QStringLiteral("text/rtf"), QByteArrayLiteral("{\\rtf1\\ansi }"));
    } else if (type.name().startsWith(QLatin1String("image/"))) {
        // As a browser showing the file drags its picture: the image element and the picture.
        mime.setHtml(QStringLiteral("<img src=\"%1\" alt=\"%2\">")
                         .arg(fileUrl.toString(QUrl::FullyEncoded).toHtmlEscaped(),
                              info.fileName().toHtmlEscaped()));
        mime.setUrls({fileUrl});
        mime.setData(type.name(), QByteArray());
    } else {
        mime.setUrls({fileUrl});
    }
    return DropMime::FromMimeData(mime);
}

// The item one argument gives.
static NewItemValues valuesFor(const QString& argument)
{
    const QUrl url(argument, QUrl::StrictMode);
    if (!(url.isValid() && isAddress(url))) {
        const QFileInfo info(argument);
        if (info.isFile() && IsContentPackageFile(argument))
            return ContentPackage::ItemOf(readPackage(info.absoluteFilePath()));
        if (info.isFile() && isHtmlType(QMimeDatabase().mimeTypeForFile(info))) {
            NewItemValues values = DropConversion::ConvertDrop(InputsFor(argument));
            // A drop's title is the start of its text; a page has a title of its own.
            const QString title = PageTitle(readHtml(info.absoluteFilePath()));
            values.Title = title.isEmpty() ? info.fileName() : title;
            return values;
        }
    }
    return DropConversion::ConvertDrop(InputsFor(argument));
}

bool isSignInAnswer(const QString& argument)
{
    const QUrl url(argument);
    return url.isValid() && url.scheme().compare(QLatin1String("marlet"), Qt::CaseInsensitive) == 0;
}

SplitArguments splitSignInAnswers(const QStringList& arguments)
{
    SplitArguments split;
    for (const QString& argument : arguments)
        (isSignInAnswer(argument) ? split.signInAnswers : split.items).append(argument);
    return split;
}

OpenResult AddToWorkPad(ContentStore& store, const QStringList& arguments)
{
    OpenResult result;
    for (const QString& argument : arguments) {
        if (isSignInAnswer(argument)) {
            // The answer holds a password: the message must not repeat it.
            result.Errors.append(QCoreApplication::translate(
                "OpenArguments", "A sign-in answer from the browser arrived, but no publisher "
                                 "wizard waits for it. Start the sign-in again from the wizard."));
            continue;
        }
        try {
            const NewItemValues values = valuesFor(argument);
            if (values.ItemType == ItemKind::None) {
                result.Errors.append(QStringLiteral("Nothing to add from %1.").arg(argument));
                continue;
            }
            const int id = store.AddWorkPadItem(-1, -1, values);
            if (id > 0)
                result.Added.append(id);
        } catch (const MarletError& e) {
            result.Errors.append(e.message());
        }
    }
    return result;
}

} // namespace OpenArguments
