// marlet-cli groups "library", "workpad" (all but import), "styles" and "search": the content
// store of an installation folder, read and changed through the store's own operations.
#include "CliSupport.h"

#include "ContentStore.h"
#include "DatabaseSchema.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonObject>

#include <memory>

namespace {

// Keeps the headless UI next to the store that points to it. ui is declared before store, so it is
// destroyed after store and outlives every use the store makes of it.
struct CliStore
{
    HeadlessUserInterface ui;
    std::unique_ptr<ContentStore> store;
};

// Allocated on the heap so &s->ui stays at a fixed address while the store holds it. The database
// is opened before the settings are loaded.
std::unique_ptr<CliStore> openStore(const cli::Context& ctx)
{
    auto s = std::make_unique<CliStore>();
    s->store = std::make_unique<ContentStore>(ctx.paths, &s->ui);
    s->store->OpenDatabase();
    s->store->LoadSettings();
    return s;
}

// An invalid date becomes an empty string, not JSON null.
QString dateJson(const QDateTime& value)
{
    return value.isValid() ? value.toString(Qt::ISODate) : QString();
}

// Builds one row's JSON. The common fields come first, then the table's own fields: ParentID for
// the Library; RecordOrder, LibraryID and IsModified for the WorkPad. The large fields are added
// only with full.
QJsonObject itemJson(const StoredItem& item, ItemTable table, bool full)
{
    QJsonObject o{{QStringLiteral("UniqueID"), item.UniqueID},
                  {QStringLiteral("ItemType"), ItemTypeNumber(item.ItemType)},
                  {QStringLiteral("CreationDate"), dateJson(item.CreationDate)},
                  {QStringLiteral("ModifiedDate"), dateJson(item.ModifiedDate)},
                  {QStringLiteral("Title"), item.Title},
                  {QStringLiteral("ItemURL"), item.ItemURL},
                  {QStringLiteral("SourceURL"), item.SourceURL},
                  {QStringLiteral("PreviewText"), item.PreviewText},
                  {QStringLiteral("KeyWords"), item.KeyWords},
                  {QStringLiteral("Categories"), item.Categories},
                  {QStringLiteral("AutoGeneratePreview"), item.AutoGeneratePreview},
                  {QStringLiteral("ShowIMGAsAnchor"), item.ShowIMGAsAnchor}};
    if (table == ItemTable::Library) {
        o.insert(QStringLiteral("ParentID"), item.ParentID);
    } else {
        o.insert(QStringLiteral("RecordOrder"), item.RecordOrder);
        o.insert(QStringLiteral("LibraryID"), item.LibraryID);
        o.insert(QStringLiteral("IsModified"), item.IsModified);
    }
    if (full) {
        o.insert(QStringLiteral("HTMLContent"), item.HTMLContent);
        o.insert(QStringLiteral("Comments"), item.Comments);
        // The binary fields go out as base64 text, since JSON holds no raw bytes.
        o.insert(QStringLiteral("BlobContent"), QString::fromLatin1(item.BlobContent.toBase64()));
        o.insert(QStringLiteral("ThumbNail"), QString::fromLatin1(item.ThumbNail.toBase64()));
    }
    return o;
}

QJsonArray itemsJson(const QList<StoredItem>& items, ItemTable table, bool full)
{
    QJsonArray a;
    for (const StoredItem& item : items)
        a.append(itemJson(item, table, full));
    return a;
}

// The value options shared by "library add-item" and "workpad add".
NewItemValues readValues(cli::Args& args)
{
    NewItemValues v;
    // toItemType rejects non-numbers, unknown numbers, None and Folder, so every item made here
    // has a content type.
    v.ItemType =
        cli::toItemType(args.requiredOption(QStringLiteral("type")), QStringLiteral("--type"));
    v.Title = args.requiredOption(QStringLiteral("title"));
    v.ItemURL = args.option(QStringLiteral("url"), QString());
    v.SourceURL = args.option(QStringLiteral("source-url"), QString());
    v.PreviewText = args.option(QStringLiteral("preview"), QString());
    v.KeyWords = args.option(QStringLiteral("keywords"), QString());
    v.Categories = args.option(QStringLiteral("categories"), QString());
    v.Comments = args.option(QStringLiteral("comments"), QString());
    if (const auto file = args.option(QStringLiteral("content"))) {
        // UTF-8: the HTML document, or for a file item the paths, one a line.
        const QString content = QString::fromUtf8(cli::readFileBytes(*file));
        if (v.ItemType != ItemKind::EmbeddedFile) {
            v.HTMLContent = content;
        } else {
            // Each line is trimmed, which also drops a CR, and blank lines are skipped:
            // "a.png\r\n\r\nb.png" gives ["a.png", "b.png"].
            for (const QString& line : content.split(QLatin1Char('\n'))) {
                if (!line.trimmed().isEmpty())
                    v.FileNames.append(line.trimmed());
            }
        }
    }
    return v;
}

// Prints the new row's id. The files the store passed to the UI's uploadFile during the call are
// added under "uploads" only when there are any.
int printAdded(const CliStore& s, int id)
{
    QJsonObject o{{QStringLiteral("UniqueID"), id}};
    if (!s.ui.uploads.isEmpty())
        o.insert(QStringLiteral("uploads"), QJsonArray::fromStringList(s.ui.uploads));
    cli::printJson(o);
    return 0;
}

// Opening the store creates or opens the database. The table-to-version pairs are printed as an
// object keyed by table name.
int libraryInit(cli::Context& ctx, cli::Args& args)
{
    args.finish();
    auto s = openStore(ctx);
    QJsonObject versions;
    for (const auto& [table, version] : s->store->TableVersions())
        versions.insert(table, version);
    cli::printJson(QJsonObject{{QStringLiteral("database"), s->store->database().fileName()},
                               {QStringLiteral("tables"), versions}});
    return 0;
}

// The same full flag decides both what the store loads and which fields are printed.
int libraryList(cli::Context& ctx, cli::Args& args)
{
    const bool full = args.flag(QStringLiteral("full"));
    args.finish();
    auto s = openStore(ctx);
    cli::printJson(itemsJson(s->store->LibraryItems(full), ItemTable::Library, full));
    return 0;
}

// Both options are consumed before finish(), and a non-numeric --parent is a usage error before
// the database is touched.
int libraryAddFolder(cli::Context& ctx, cli::Args& args)
{
    const int parent =
        cli::toInt(args.requiredOption(QStringLiteral("parent")), QStringLiteral("--parent"));
    const QString title = args.requiredOption(QStringLiteral("title"));
    args.finish();
    auto s = openStore(ctx);
    return printAdded(*s, s->store->AddFolder(parent, title));
}

int libraryAddItem(cli::Context& ctx, cli::Args& args)
{
    const int folder =
        cli::toInt(args.requiredOption(QStringLiteral("folder")), QStringLiteral("--folder"));
    const NewItemValues values = readValues(args);
    args.finish();
    auto s = openStore(ctx);
    return printAdded(*s, s->store->AddLibraryItem(folder, values));
}

// The existence check turns an unknown id into a clear EFailure before DeleteLibraryItem runs.
int libraryDelete(cli::Context& ctx, cli::Args& args)
{
    const int id = cli::toInt(args.positional(QStringLiteral("ID")), QStringLiteral("ID"));
    args.finish();
    auto s = openStore(ctx);
    if (!s->store->Item(ItemTable::Library, id))
        throw cli::EFailure(
            QCoreApplication::translate("Cli", "There is no Library item %1.").arg(id));
    s->store->DeleteLibraryItem(id);
    return 0;
}

int workpadList(cli::Context& ctx, cli::Args& args)
{
    const bool full = args.flag(QStringLiteral("full"));
    args.finish();
    auto s = openStore(ctx);
    cli::printJson(itemsJson(s->store->WorkPadItems(full), ItemTable::WorkPad, full));
    return 0;
}

// Options are read first: --position defaults to 0 and --library-id to -1, and both are passed on
// unchanged. The empty-file check below runs before the store is opened.
int workpadAdd(cli::Context& ctx, cli::Args& args)
{
    const int position = args.intOption(QStringLiteral("position"), 0);
    const int libraryID = args.intOption(QStringLiteral("library-id"), -1);
    const NewItemValues values = readValues(args);
    args.finish();
    // An embedded file is not kept on the WorkPad: its files are uploaded to the blog instead.
    if (values.ItemType == ItemKind::EmbeddedFile && values.FileNames.isEmpty())
        throw cli::EFailure(
            QCoreApplication::translate("Cli", "a file item (type 2) is not added to the WorkPad: "
                                               "its files are uploaded to the blog; give them with "
                                               "--content FILE (one path a line)"));
    auto s = openStore(ctx);
    return printAdded(*s, s->store->AddWorkPadItem(libraryID, position, values));
}

// Shared check for move and delete: an unknown WorkPad id ends the command with EFailure before
// anything changes.
void requireWorkPadItem(CliStore& s, int id)
{
    if (!s.store->Item(ItemTable::WorkPad, id))
        throw cli::EFailure(
            QCoreApplication::translate("Cli", "There is no WorkPad item %1.").arg(id));
}

// ID and POSITION are the first two unused tokens, in that order. After the move, the whole
// WorkPad list is printed so the new order can be seen.
int workpadMove(cli::Context& ctx, cli::Args& args)
{
    const int id = cli::toInt(args.positional(QStringLiteral("ID")), QStringLiteral("ID"));
    const int position =
        cli::toInt(args.positional(QStringLiteral("POSITION")), QStringLiteral("POSITION"));
    args.finish();
    auto s = openStore(ctx);
    requireWorkPadItem(*s, id);
    s->store->MoveWorkPadItem(id, position);
    cli::printJson(itemsJson(s->store->WorkPadItems(), ItemTable::WorkPad, false));
    return 0;
}

// Prints only the id that DeleteWorkPadItem returns, not the list.
int workpadDelete(cli::Context& ctx, cli::Args& args)
{
    const int id = cli::toInt(args.positional(QStringLiteral("ID")), QStringLiteral("ID"));
    args.finish();
    auto s = openStore(ctx);
    requireWorkPadItem(*s, id);
    // "current": the row that takes the deleted row's place, as a view would select it.
    const int next = s->store->DeleteWorkPadItem(id);
    cli::printJson(QJsonObject{{QStringLiteral("current"), next}});
    return 0;
}

int workpadClear(cli::Context& ctx, cli::Args& args)
{
    args.finish();
    auto s = openStore(ctx);
    s->store->ClearWorkPad();
    return 0;
}

// The source must exist in the Library. A returned id of 0 is taken to mean nothing was copied and
// is reported as a failure.
int workpadCopyFromLibrary(cli::Context& ctx, cli::Args& args)
{
    const int id = cli::toInt(args.positional(QStringLiteral("ID")), QStringLiteral("ID"));
    const int position = args.intOption(QStringLiteral("position"), 0);
    args.finish();
    auto s = openStore(ctx);
    if (!s->store->Item(ItemTable::Library, id))
        throw cli::EFailure(
            QCoreApplication::translate("Cli", "There is no Library item %1.").arg(id));
    const int newID = s->store->CopyToWorkPad(ItemTable::Library, id, position);
    if (newID == 0)
        throw cli::EFailure(QCoreApplication::translate("Cli", "Nothing was copied."));
    return printAdded(*s, newID);
}

// Prints the title and HTML that the store's RenderWorkPad returns as one JSON object.
int workpadRender(cli::Context& ctx, cli::Args& args)
{
    args.finish();
    auto s = openStore(ctx);
    const RenderedPost post = s->store->RenderWorkPad();
    cli::printJson(
        QJsonObject{{QStringLiteral("title"), post.Title}, {QStringLiteral("html"), post.HTML}});
    return 0;
}

QJsonObject styleJson(const ContentStyle& st, bool current)
{
    return QJsonObject{{QStringLiteral("UniqueID"), st.UniqueID},
                       {QStringLiteral("DisplayName"), st.DisplayName},
                       {QStringLiteral("current"), current}};
}

// Each style's "current" value comes from comparing its id with CurrentStyleID().
int stylesList(cli::Context& ctx, cli::Args& args)
{
    const bool full = args.flag(QStringLiteral("full"));
    args.finish();
    auto s = openStore(ctx);
    QJsonArray a;
    for (const ContentStyle& st : s->store->Styles()) {
        QJsonObject o = styleJson(st, st.UniqueID == s->store->CurrentStyleID());
        if (full) {
            const QList<QPair<QString, QString>> texts = {
                {QStringLiteral("HTMLHeader"), st.HTMLHeader},
                {QStringLiteral("HTMLFooter"), st.HTMLFooter},
                {QStringLiteral("HTMLItemSep"), st.HTMLItemSep},
                {QStringLiteral("HTMLItemTemplate"), st.HTMLItemTemplate},
                {QStringLiteral("HTMLItemTplSrcURL"), st.HTMLItemTplSrcURL},
                {QStringLiteral("HTMLItemTplItemURL"), st.HTMLItemTplItemURL},
                {QStringLiteral("HTMLPrvHead"), st.HTMLPrvHead},
                {QStringLiteral("HTMLPrvFoot"), st.HTMLPrvFoot},
                {QStringLiteral("HTMLPrvRow"), st.HTMLPrvRow},
                {QStringLiteral("HTMLPrvSourceURL"), st.HTMLPrvSourceURL},
                {QStringLiteral("HTMLPrvItemURL"), st.HTMLPrvItemURL}};
            // A null template prints as JSON null and an empty one as "", so an unset text can be
            // told from an empty one.
            for (const auto& [name, text] : texts)
                o.insert(name, text.isNull() ? QJsonValue() : QJsonValue(text));
        }
        a.append(o);
    }
    cli::printJson(a);
    return 0;
}

// With no ID the current style is only printed. With an ID, for example "styles current 3", the
// style must exist, then it is set and saved before it is printed.
int stylesCurrent(cli::Context& ctx, cli::Args& args)
{
    const auto id = args.optionalPositional();
    args.finish();
    const int wanted = id ? cli::toInt(*id, QStringLiteral("ID")) : 0;
    auto s = openStore(ctx);
    if (id) {
        if (!s->store->Style(wanted))
            throw cli::EFailure(
                QCoreApplication::translate("Cli", "There is no content style %1.").arg(wanted));
        s->store->SetCurrentStyleID(wanted);
        s->store->SaveCurrentStyle();
    }
    cli::printJson(styleJson(s->store->CurrentStyle(), true));
    return 0;
}

// --table is matched case-insensitively, so "library" selects the Library.
int search(cli::Context& ctx, cli::Args& args)
{
    const QString tableText = args.requiredOption(QStringLiteral("table"));
    const QString text = args.requiredOption(QStringLiteral("text"));
    const auto fieldsText = args.option(QStringLiteral("fields"));
    args.finish();
    ItemTable table;
    if (tableText.compare(QLatin1String("Library"), Qt::CaseInsensitive) == 0)
        table = ItemTable::Library;
    else if (tableText.compare(QLatin1String("WorkPad"), Qt::CaseInsensitive) == 0)
        table = ItemTable::WorkPad;
    else
        throw cli::EUsage(QCoreApplication::translate("Cli", "--table must be Library or WorkPad"));
    QStringList fields = DatabaseSchema::DefaultSearchFields();
    if (fieldsText) {
        fields.clear();
        // Empty parts are skipped: "Title,,HTMLContent" gives two fields. Without --fields,
        // DatabaseSchema::DefaultSearchFields() is used.
        for (const QString& f : fieldsText->split(QLatin1Char(','), Qt::SkipEmptyParts))
            fields.append(f.trimmed());
    }
    auto s = openStore(ctx);
    QList<StoredItem> found;
    // An id whose row can no longer be read is left out rather than failing the search.
    for (const int id : s->store->SearchItems(table, text, fields)) {
        if (auto item = s->store->Item(table, id))
            found.append(*item);
    }
    cli::printJson(itemsJson(found, table, false));
    return 0;
}

// The value options read by readValues, shared by the usage texts of "library add-item" and
// "workpad add".
const QString kValueUsage = QStringLiteral(
    "--type N --title T [--url U] [--source-url U] [--preview T] [--keywords K] [--categories C] "
    "[--comments C] [--content FILE]");

const bool registered = cli::registerCommands({
    {QStringLiteral("library init"), QString(),
     QStringLiteral(
         QT_TRANSLATE_NOOP("Cli", "create or open the database and print the table versions")),
     libraryInit},
    {QStringLiteral("library list"), QStringLiteral("[--full]"),
     QStringLiteral(QT_TRANSLATE_NOOP("Cli", "all Library rows as JSON")), libraryList},
    {QStringLiteral("library add-folder"), QStringLiteral("--parent ID --title T"),
     QStringLiteral(QT_TRANSLATE_NOOP("Cli", "add a folder (-1: top level)")), libraryAddFolder},
    {QStringLiteral("library add-item"), QStringLiteral("--folder ID ") + kValueUsage,
     QStringLiteral(QT_TRANSLATE_NOOP("Cli", "add an item to a folder")), libraryAddItem},
    {QStringLiteral("library delete"), QStringLiteral("ID"),
     QStringLiteral(QT_TRANSLATE_NOOP("Cli", "delete a Library row and everything below it")),
     libraryDelete},
    {QStringLiteral("workpad list"), QStringLiteral("[--full]"),
     QStringLiteral(QT_TRANSLATE_NOOP("Cli", "the WorkPad rows in their order")), workpadList},
    {QStringLiteral("workpad add"),
     QStringLiteral("[--position P] [--library-id ID] ") + kValueUsage,
     QStringLiteral(QT_TRANSLATE_NOOP("Cli", "add a WorkPad item (at the end unless --position)")),
     workpadAdd},
    {QStringLiteral("workpad move"), QStringLiteral("ID POSITION"),
     QStringLiteral(QT_TRANSLATE_NOOP("Cli", "move a WorkPad item to a position")), workpadMove},
    {QStringLiteral("workpad delete"), QStringLiteral("ID"),
     QStringLiteral(QT_TRANSLATE_NOOP("Cli", "delete a WorkPad item and close the gap")),
     workpadDelete},
    {QStringLiteral("workpad clear"), QString(),
     QStringLiteral(QT_TRANSLATE_NOOP("Cli", "delete every WorkPad item")), workpadClear},
    {QStringLiteral("workpad copy-from-library"), QStringLiteral("ID [--position P]"),
     QStringLiteral(QT_TRANSLATE_NOOP("Cli", "copy a Library item into the WorkPad")),
     workpadCopyFromLibrary},
    {QStringLiteral("workpad render"), QString(),
     QStringLiteral(QT_TRANSLATE_NOOP("Cli", "render the WorkPad with the current content style")),
     workpadRender},
    {QStringLiteral("styles list"), QStringLiteral("[--full]"),
     QStringLiteral(QT_TRANSLATE_NOOP("Cli", "the content styles")), stylesList},
    {QStringLiteral("styles current"), QStringLiteral("[ID]"),
     QStringLiteral(QT_TRANSLATE_NOOP("Cli", "show or set the current content style")),
     stylesCurrent},
    {QStringLiteral("search"),
     QStringLiteral("--table Library|WorkPad --text WORDS [--fields Title,HTMLContent,...]"),
     QStringLiteral(QT_TRANSLATE_NOOP("Cli", "full-text search of items")), search},
});

} // namespace
