// marlet-cli groups "rtf", "drop", "package" and "workpad import": rich-text conversion, the
// interpretation of dropped data, content package files and their intake into the WorkPad.
#include "CliSupport.h"

#include "ContentPackage.h"
#include "ContentStore.h"
#include "Cp1252.h"
#include "DropConversion.h"
#include "DropMime.h"
#include "DropRecording.h"
#include "Markdown.h"
#include "MarletError.h"
#include "PackageIntake.h"
#include "RtfToHtml.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QSaveFile>

#include <cstdio>
#include <memory>

namespace {

// RTF is read one character per byte (its own escapes say the rest); HTML and text are UTF-8.
QString readConversionInput(const QByteArray& bytes)
{
    const QByteArray head = bytes.left(64).trimmed();
    if (head.startsWith("{\\rtf"))
        return Cp1252::decode(bytes);
    return QString::fromUtf8(bytes);
}

// Each command handler reads its arguments, then calls args.finish(), and only then touches
// standard input, so argument handling is complete before any input is consumed.
int rtfToHtml(cli::Context&, cli::Args& args)
{
    args.finish();
    cli::writeStdout(RtfToHtml::ConvertToHTML(readConversionInput(cli::readStdin())));
    return 0;
}

// The converter's output string is turned into bytes by Cp1252::encode, so what reaches stdout is
// the Windows-1252 form of that string, one byte per character.
int rtfFromHtml(cli::Context&, cli::Args& args)
{
    args.finish();
    // The writer escapes everything outside ASCII; RTF passed through keeps its own bytes.
    cli::writeStdout(
        Cp1252::encode(RtfToHtml::ConvertToRTF(readConversionInput(cli::readStdin()))));
    return 0;
}

// Builds the JSON shape shared by the main answer and each entry of "MoreItems", with the item
// type given as its number through ItemTypeNumber.
QJsonObject droppedItemJson(const NewItemValues& item)
{
    // Content as a package holds it: the HTML, or the file names each followed by CR LF.
    QString content = item.HTMLContent;
    // Content starts with the HTML and then gets every file name with its own CR LF, the last one
    // included; with empty HTML and names "a" and "b" the result is "a\r\nb\r\n".
    for (const QString& name : item.FileNames)
        content += name + QStringLiteral("\r\n");
    return QJsonObject{{QStringLiteral("ItemType"), ItemTypeNumber(item.ItemType)},
                       {QStringLiteral("Title"), item.Title},
                       {QStringLiteral("PreviewText"), item.PreviewText},
                       {QStringLiteral("ItemURL"), item.ItemURL},
                       {QStringLiteral("SourceURL"), item.SourceURL},
                       {QStringLiteral("KeyWords"), item.KeyWords},
                       {QStringLiteral("Content"), content}};
}

// The drop comes either from a recorded mime directory or from separate option files. It is
// converted by ConvertDropItems and printed as JSON: the first item, any further items, the
// notices and, with --package, the written package. Every option is read before args.finish() and
// the exclusion checks, so usage errors are raised before any input file is opened.
int drop(cli::Context& ctx, cli::Args& args)
{
    DropInputs in;
    const auto mimeDir = args.option(QStringLiteral("mime-dir"));
    const auto clipboard = args.option(QStringLiteral("html-clipboard"));
    const auto html = args.option(QStringLiteral("html"));
    const QString sourceURL = args.option(QStringLiteral("source-url"), QString());
    const auto text = args.option(QStringLiteral("text"));
    const auto rtf = args.option(QStringLiteral("rtf"));
    const auto link = args.option(QStringLiteral("link"));
    const QString linkTitle = args.option(QStringLiteral("link-title"), QString());
    const QStringList files = args.options(QStringLiteral("file"));
    const bool image = args.flag(QStringLiteral("image"));
    const bool package = args.flag(QStringLiteral("package"));
    DropConversion::DropOptions options;
    options.KeepSourceFormatting = args.flag(QStringLiteral("keep-formatting"));
    // Markdown::newItemOfFile is handed to the converter as a callback; this command never calls
    // it itself.
    options.ReadMarkdown = &Markdown::newItemOfFile;
    args.finish();
    // Only --package and --keep-formatting may accompany --mime-dir. --source-url and --link-title
    // are caught by the checks below, because with --mime-dir neither --html nor --link is set.
    if (mimeDir && (clipboard || html || text || rtf || link || !files.isEmpty() || image))
        throw cli::EUsage(QCoreApplication::translate(
            "Cli", "--mime-dir takes the whole drop from the recording"));
    if (clipboard && html)
        throw cli::EUsage(
            QCoreApplication::translate("Cli", "--html-clipboard and --html exclude each other"));
    // Only non-empty values are checked, so an empty --source-url or --link-title passes without
    // its partner option.
    if (!sourceURL.isEmpty() && !html)
        throw cli::EUsage(QCoreApplication::translate("Cli", "--source-url goes with --html"));
    if (!linkTitle.isEmpty() && !link)
        throw cli::EUsage(QCoreApplication::translate("Cli", "--link-title goes with --link"));

    if (mimeDir) {
        // A recorded drop goes through the adapter the windows use.
        in = DropMime::FromMimeData(*DropRecording::Load(*mimeDir));
    } else {
        // The same inputs the mime adapter gives for such a drag.
        if (text)
            in.Text.UnicodeText = QString::fromUtf8(cli::readFileBytes(*text));
        // The clipboard bytes become AnsiText and mark the text as HTML source; a --text file
        // given as well then stays only in UnicodeText.
        if (clipboard) {
            in.Text.AnsiText = DropMime::BytesToAnsiText(cli::readFileBytes(*clipboard));
            in.Text.SourceHTML = true;
        } else if (html) {
            // The whole in.Text is replaced by what TextFromHTML returns, with the Unicode text
            // read above passed in as an argument.
            in.Text = DropMime::TextFromHTML(QString::fromUtf8(cli::readFileBytes(*html)),
                                             sourceURL, in.Text.UnicodeText);
        } else if (!in.Text.UnicodeText.isEmpty()) {
            in.Text.AnsiText = DropMime::UnicodeToAnsiText(in.Text.UnicodeText);
        }
        // RichText is set after the text branches, so an RTF file is kept whichever text source
        // was chosen.
        if (rtf)
            in.Text.RichText = DropMime::BytesToAnsiText(cli::readFileBytes(*rtf));
        if (link) {
            in.Link.URL = *link;
            in.Link.Title = linkTitle;
        }
        // Files and the image flag are copied even when empty or false.
        in.Files.FileNames = files;
        in.Image.Present = image;
    }

    // A drop of several files gives several items: the first is the answer, as before, and the
    // others follow in "MoreItems".
    const DropConversion::DropResult result = DropConversion::ConvertDropItems(in, options);
    // value(0) yields a default-constructed item when Items is empty, so an empty drop still
    // prints an object with empty fields instead of failing.
    const NewItemValues item = result.Items.value(0);
    QJsonObject out = droppedItemJson(item);
    if (result.Items.size() > 1) {
        QJsonArray more;
        for (qsizetype i = 1; i < result.Items.size(); ++i)
            more.append(droppedItemJson(result.Items[i]));
        out.insert(QStringLiteral("MoreItems"), more);
    }
    // "Notices" is always present, as an empty array when there are none.
    out.insert(QStringLiteral("Notices"), QJsonArray::fromStringList(result.Notices));
    // Only the first item is packaged, even when "MoreItems" exist. The data folders are created
    // before the packager saves, and the value SavePackage returns is reported as "PackageFile".
    if (package) {
        AppFolders::CreateDataFolders(ctx.paths);
        ContentPackage packager(ctx.appFolder);
        out.insert(QStringLiteral("PackageFile"),
                   packager.SavePackage(ContentPackage::WritePackage(item)));
    }
    cli::printJson(out);
    return 0;
}

// A missing file (LoadFile gives no value) and bytes that ReadPackage rejects are reported as two
// different failures. The bytes are wrapped in a read-only QBuffer because ReadPackage reads from
// a QIODevice.
int packageRead(cli::Context&, cli::Args& args)
{
    const QString file = args.positional(QStringLiteral("FILE"));
    args.finish();
    const std::optional<QByteArray> data = ContentPackage::LoadFile(file);
    if (!data)
        throw cli::EFailure(QCoreApplication::translate("Cli", "%1: no such file").arg(file));
    PackageFields f;
    QBuffer buffer;
    buffer.setData(*data);
    buffer.open(QIODevice::ReadOnly);
    if (!ContentPackage::ReadPackage(&buffer, f))
        throw cli::EFailure(
            QCoreApplication::translate("Cli", "%1: not a readable content package").arg(file));
    // A package date that does not convert to a valid QDateTime is printed as an empty string
    // rather than causing an error.
    const QDateTime date = ContentPackage::FromPackageDate(f.PackageDate);
    cli::printJson(
        QJsonObject{{QStringLiteral("ItemType"), ItemTypeNumber(f.ItemType)},
                    {QStringLiteral("PackageDate"),
                     date.isValid() ? date.toString(Qt::ISODateWithMs) : QString()},
                    {QStringLiteral("Title"), f.Title},
                    {QStringLiteral("PreviewText"), f.PreviewText},
                    {QStringLiteral("SourceURL"), f.SourceURL},
                    {QStringLiteral("ItemURL"), f.ItemURL},
                    {QStringLiteral("KeyWords"), f.KeyWords},
                    {QStringLiteral("Content"), QString::fromUtf8(f.Content)},
                    {QStringLiteral("ContentLength"), qint64(f.Content.size())},
                    {QStringLiteral("SecondStreamLength"), qint64(f.SecondStream.size())}});
    return 0;
}

int packageWrite(cli::Context&, cli::Args& args)
{
    const QString out = args.requiredOption(QStringLiteral("out"));
    const ItemKind type =
        cli::toItemType(args.requiredOption(QStringLiteral("type")), QStringLiteral("--type"));
    const QString title = args.option(QStringLiteral("title"), QString());
    const QString preview = args.option(QStringLiteral("preview"), QString());
    const QString source = args.option(QStringLiteral("source-url"), QString());
    const QString itemURL = args.option(QStringLiteral("item-url"), QString());
    const QString keyWords = args.option(QStringLiteral("keywords"), QString());
    const auto contentFile = args.option(QStringLiteral("content"));
    const auto dateText = args.option(QStringLiteral("date"));
    args.finish();
    // Without --date the current local time is used.
    QDateTime date = QDateTime::currentDateTime();
    if (dateText) {
        // The form with milliseconds is tried first and plain ISO second, so text with or without
        // fractional seconds is accepted; anything else is a usage error.
        date = QDateTime::fromString(*dateText, Qt::ISODateWithMs);
        if (!date.isValid())
            date = QDateTime::fromString(*dateText, Qt::ISODate);
        if (!date.isValid())
            throw cli::EUsage(
                QCoreApplication::translate("Cli", "--date needs an ISO date and time, not %1")
                    .arg(*dateText));
    }
    // Without --content the package gets empty content.
    const QByteArray content = contentFile ? cli::readFileBytes(*contentFile) : QByteArray();
    const QByteArray bytes = ContentPackage::WritePackage(type, title, preview, source, itemURL,
                                                          keyWords, content, nullptr, date);
    // QSaveFile only replaces the target on commit, so a failed open, a short write or a failed
    // commit leaves any earlier file at that path as it was.
    QSaveFile file(out);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw cli::EFailure(
            QCoreApplication::translate("Cli", "cannot write %1: %2").arg(out, file.errorString()));
    cli::printJson(
        QJsonObject{{QStringLiteral("File"), out}, {QStringLiteral("Size"), qint64(bytes.size())}});
    return 0;
}

// The order matters: data folders exist before the store opens its database, and settings are
// loaded before the intake runs against the store. The headless interface gathers the uploads that
// are reported at the end.
int workpadImport(cli::Context& ctx, cli::Args& args)
{
    args.finish();
    HeadlessUserInterface ui;
    AppFolders::CreateDataFolders(ctx.paths);
    ContentStore store(ctx.paths, &ui);
    store.OpenDatabase();
    store.LoadSettings();
    PackageIntake intake(store, ctx.appFolder);
    const PackageIntakeResult result = intake.ImportPackages();

    // Each outcome list becomes its own array, with only the fields listed here.
    QJsonArray taken;
    for (const auto& t : result.TakenIn)
        taken.append(QJsonObject{{QStringLiteral("File"), t.File},
                                 {QStringLiteral("ItemType"), ItemTypeNumber(t.ItemType)},
                                 {QStringLiteral("UniqueID"), t.UniqueID},
                                 {QStringLiteral("Title"), t.Title}});
    QJsonArray left;
    for (const auto& l : result.LeftBehind)
        left.append(
            QJsonObject{{QStringLiteral("File"), l.File}, {QStringLiteral("Reason"), l.Reason}});
    QJsonArray rejected;
    for (const auto& a : result.Rejected)
        rejected.append(QJsonObject{{QStringLiteral("File"), a.File},
                                    {QStringLiteral("MovedTo"), a.MovedTo},
                                    {QStringLiteral("Reason"), a.Reason}});
    cli::printJson(QJsonObject{{QStringLiteral("TakenIn"), taken},
                               {QStringLiteral("LeftBehind"), left},
                               {QStringLiteral("Rejected"), rejected},
                               {QStringLiteral("Uploads"), QJsonArray::fromStringList(ui.uploads)},
                               {QStringLiteral("Error"), result.Error}});
    // Packages that were read but could not be stored (a full disk) stay; the run failed.
    if (!result.Error.isEmpty())
        std::fprintf(stderr, "%s\n", qUtf8Printable(result.Error));
    // Exit status 1 comes only from a non-empty Error; packages left behind or rejected alone
    // still give 0.
    return result.Error.isEmpty() ? 0 : 1;
}

// Registration runs during static initialisation of this file, and `registered` only holds the
// result. An empty usage string means the command takes no arguments. QT_TRANSLATE_NOOP marks each
// help text for translation while keeping the source text.
const bool registered = cli::registerCommands({
    {QStringLiteral("rtf to-html"), QString(),
     QStringLiteral(QT_TRANSLATE_NOOP("Cli", "RTF, HTML or text on stdin to body HTML on stdout")),
     rtfToHtml},
    {QStringLiteral("rtf from-html"), QString(),
     QStringLiteral(
         QT_TRANSLATE_NOOP("Cli", "HTML, RTF or text on stdin to an RTF document on stdout")),
     rtfFromHtml},
    {QStringLiteral("drop"),
     QStringLiteral("--mime-dir DIR [--package] | [--html-clipboard FILE] [--html FILE "
                    "[--source-url URL]] [--text FILE] [--rtf FILE] [--link URL [--link-title T]] "
                    "[--file PATH]... [--image] [--package] [--keep-formatting]"),
     QStringLiteral(QT_TRANSLATE_NOOP(
         "Cli", "interpret dropped data as the programs do (--mime-dir: a recorded drop, "
                "index.txt and its .bin files); --package also writes it to the drop folder; "
                "--keep-formatting keeps the source site's presentation")),
     drop},
    {QStringLiteral("package read"), QStringLiteral("FILE"),
     QStringLiteral(QT_TRANSLATE_NOOP("Cli", "the fields of a content package file")), packageRead},
    {QStringLiteral("package write"),
     QStringLiteral("--out FILE --type N [--title T] [--preview T] [--source-url U] "
                    "[--item-url U] [--keywords K] [--content FILE] [--date ISO]"),
     QStringLiteral(QT_TRANSLATE_NOOP("Cli", "write a content package file")), packageWrite},
    {QStringLiteral("workpad import"), QString(),
     QStringLiteral(
         QT_TRANSLATE_NOOP("Cli", "take the packages of the drop folder into the WorkPad")),
     workpadImport},
});

} // namespace
