/*
 * Talks XML-RPC to a blog server for the selected publisher: it holds host, port, end point,
 * credentials and an API code, builds Blogger, metaWeblog, MovableType or WordPress requests, and
 * reads the answers into record lists. Every request goes through Execute, which needs a
 * configured publisher and turns a server fault into BlogReturnError. kApiTable maps each API code
 * to the interface each operation uses, and the whole operations (SendPost, GetPost, GetPostPage,
 * CategoryNames) choose their calls by it. SendPost uploads a post's local pictures first,
 * remembering each address in memory and in a JSON cache file, then creates or edits the post. The
 * user-level methods select a publisher first and show MarletError failures through the optional
 * user interface instead of throwing them.
 */
#include "BlogClient.h"
#include "AppSettings.h"

#include "BloggerRequests.h"
#include "ContentStore.h"
#include "Html.h"
#include "IniFile.h"
#include "LocalPictures.h"
#include "MetaWeblogRequests.h"
#include "MovableTypeRequests.h"
#include "PasswordScramble.h"
#include "UrlParts.h"
#include "Urls.h"
#include "WordPressXmlRpcRequests.h"
#include "XmlRpcClient.h"

#include "HtmlEntities.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMimeDatabase>
#include <QRegularExpression>
#include <QSaveFile>
#include <QUrl>

namespace {

// Shown to the user by PreparePublisher when the chosen publisher is missing or lacks a host, end
// point or port.
const char kConfigureMessage[] = "Please configure Host, Port and EndPoint for this publisher.";
// Text of the BlogCallerError that Execute and SendPost throw when IsConfigured is false.
const char kCallerMessage[] = "BlogHost, BlogPort and BlogEndPoint must be defined.";

// One row of kApiTable; the four operation fields hold interface numbers 0 to 3, which the
// operations compare with apiBlogger, apiMetaWeblog and apiMovableType.
struct ApiRow
{
    // The value stored as a publisher's SupportedAPI; apiRow looks rows up by it.
    int code;
    // Display name; ApiCode matches it without regard to case.
    const char* name;
    int publish;
    int recent;
    int categories;
    int upload;
};

// Per API code: its name and the interface each operation uses (0 none, 1 Blogger,
// 2 metaWeblog, 3 MovableType).
constexpr ApiRow kApiTable[] = {
    {0, "(None)", 0, 0, 0, 0},         {1, "Blogger API", 1, 1, 0, 0},
    {2, "MetaWebLog API", 2, 2, 2, 2}, {3, "MovableType API", 3, 3, 3, 3},
    {10, "Blogger", 1, 1, 0, 0},       {11, "Blogware", 2, 3, 2, 2},
    {12, "TypePad", 3, 3, 3, 3},       {13, "WordPress", 3, 2, 2, 2},
    {14, "DairyLand", 0, 0, 0, 0},     {15, "SquareSpace", 2, 2, 0, 3},
    {16, "BlogHarbor", 2, 3, 2, 2},
};

// Linear search of the table; an unknown code gives nullptr, which every caller turns into 0 (no
// interface) or the "(None)" name. Example: code 13 gives publish 3, recent 2, categories 2,
// upload 2.
const ApiRow* apiRow(int code)
{
    for (const ApiRow& row : kApiTable)
        if (row.code == code)
            return &row;
    return nullptr;
}

// Leading and trailing blanks and control characters removed.
QString trimmed(const QString& s)
{
    // b and e close in from both ends; every character up to U+0020 counts as blank, so tabs,
    // carriage returns and other control characters go too. Example: " \tabc\r\n" gives "abc".
    qsizetype b = 0, e = s.size();
    while (b < e && s.at(b).unicode() <= 32)
        ++b;
    while (e > b && s.at(e - 1).unicode() <= 32)
        --e;
    // An all-blank string leaves b equal to e, so the result is empty.
    return s.mid(b, e - b);
}

// Identifiers arrive as strings from some servers and as ints from others.
QString readIdentifier(const XmlRpcValue& v)
{
    // An int answer becomes decimal text and anything else goes through asString, so 42 and "42"
    // both give "42".
    if (v.isInt())
        return QString::number(v.asInt());
    return v.asString();
}

// An absent member gives an empty string; a present one goes through asString whatever its type.
QString optionalString(const XmlRpcValue& s, const char* name)
{
    const XmlRpcValue* v = s.findMember(QLatin1String(name));
    return v ? v->asString() : QString();
}

QString optionalIdentifier(const XmlRpcValue& s, const char* name)
{
    const XmlRpcValue* v = s.findMember(QLatin1String(name));
    return v ? readIdentifier(*v) : QString();
}

// Unlike the optional readers, the member is looked up with member() without first checking that
// it exists.
QString requiredString(const XmlRpcValue& s, const char* name)
{
    return s.member(QLatin1String(name)).asString();
}

QString requiredIdentifier(const XmlRpcValue& s, const char* name)
{
    return readIdentifier(s.member(QLatin1String(name)));
}

// An absent member gives an invalid QDateTime, which later code tests with isValid.
QDateTime optionalDate(const XmlRpcValue& s, const char* name)
{
    const XmlRpcValue* v = s.findMember(QLatin1String(name));
    return v ? v->asDate() : QDateTime();
}

// An absent member reads as 0.
int optionalInt(const XmlRpcValue& s, const char* name)
{
    const XmlRpcValue* v = s.findMember(QLatin1String(name));
    return v ? v->asInt() : 0;
}

// An optional array of strings; absent or not an array gives an empty list, items that are
// not strings are skipped.
SimpleStrings optionalStrings(const XmlRpcValue& s, const char* name)
{
    SimpleStrings list;
    const XmlRpcValue* v = s.findMember(QLatin1String(name));
    if (!v || !v->isArray())
        return list;
    // Items that are not strings are skipped, so the list can be shorter than the array.
    for (qsizetype i = 0; i < v->count(); ++i)
        if (v->at(i).isString())
            list.append(v->at(i).asString());
    return list;
}

// Builds an XML-RPC array of strings in the list's order.
XmlRpcValue stringArray(const QStringList& items)
{
    XmlRpcValue a = XmlRpcValue::makeArray();
    for (const QString& s : items)
        a.append(XmlRpcValue::fromString(s));
    return a;
}

// Title of a post: line feeds as blanks, no carriage returns. The characters themselves go in
// the UTF-8 request: entity numbers of another code page would be read as control characters.
QString prepareTitle(const QString& title)
{
    return Html::RemoveLineBreaks(title, true);
}

// Post HTML: no line breaks.
QString prepareContent(const QString& content)
{
    return Html::RemoveLineBreaks(content, false);
}

// Longest fault message FaultText passes on whole; longer ones are cut to this many UTF-16 units
// and the full length noted.
constexpr int kMaxFaultText = 400;

// Every field is optional: a member the server leaves out stays empty, 0 or an invalid date, so
// partial answers still give a record.
void readMetaWeblogPost(const XmlRpcValue& s, MetaWeblogPost& p)
{
    p.dateCreated = optionalDate(s, "dateCreated");
    p.date_created_gmt = optionalDate(s, "date_created_gmt");
    // setTimeSpec keeps the clock fields and only relabels them as UTC, so later comparisons with
    // the current UTC time in StatusText, and the draft date in GetPost, mean the moment the
    // server named.
    if (p.date_created_gmt.isValid())
        p.date_created_gmt.setTimeSpec(Qt::UTC);
    p.post_status = optionalString(s, "post_status");
    p.wp_slug = optionalString(s, "wp_slug");
    p.wp_post_thumbnail = optionalIdentifier(s, "wp_post_thumbnail");
    p.userid = optionalIdentifier(s, "userid");
    p.postid = optionalIdentifier(s, "postid");
    p.description = optionalString(s, "description");
    p.title = optionalString(s, "title");
    p.link = optionalString(s, "link");
    p.permaLink = optionalString(s, "permaLink");
    p.categories = optionalStrings(s, "categories");
    p.mt_excerpt = optionalString(s, "mt_excerpt");
    p.mt_text_more = optionalString(s, "mt_text_more");
    // Absent comment and ping flags read as 0.
    p.mt_allow_comments = optionalInt(s, "mt_allow_comments");
    p.mt_allow_pings = optionalInt(s, "mt_allow_pings");
    p.mt_convert_breaks = optionalString(s, "mt_convert_breaks");
    p.mt_keywords = optionalString(s, "mt_keywords");
    p.mt_tb_ping_urls = optionalStrings(s, "mt_tb_ping_urls");
}

// One remembered upload: the file as it was when sent, and the blog it went to.
QString pictureKey(const BlogClient& blog, const QFileInfo& file)
{
    // Joins server address, blog ID, absolute path, size in bytes and modification time in
    // milliseconds; the first arg() call fills %1 to %3, the next two %4 and %5. Editing the file
    // or sending to another blog gives a new key and so a new upload.
    return QStringLiteral("%1|%2|%3|%4|%5")
        .arg(XmlRpcClient::address(blog.Host, blog.Port, blog.EndPoint), blog.BlogID,
             file.absoluteFilePath())
        .arg(file.size())
        .arg(file.lastModified().toMSecsSinceEpoch());
}

// Walks the items of an array result: one output entry per item, filled by `read` for structs.
template <typename T, typename F>
bool readStructArray(const XmlRpcValue& result, QList<T>& out, F read)
{
    // An answer that is not an array gives false and leaves out as the caller cleared it.
    if (!result.isArray())
        return false;
    for (qsizetype i = 0; i < result.count(); ++i) {
        // Each item gets a default record, and items that are not structs still add one, so out
        // has as many entries as the array has items.
        T record;
        const XmlRpcValue& item = result.at(i);
        if (item.isStruct())
            read(item, record);
        out.append(record);
    }
    // An empty array is a valid answer but still returns false, which callers read as nothing
    // found.
    return result.count() > 0;
}

} // namespace

// Settings come from the application ini file only when it exists; the upload cache lives in the
// data folder. Without a store the cache file name stays empty, so uploads are remembered only in
// this object's memory. ResetPublisher leaves no publisher selected.
BlogClient::BlogClient(ContentStore* publishersTable, BlogUserInterface* ui)
    : AppKey(DefaultAppKey()), PublishersTable(publishersTable), m_ui(ui)
{
    if (publishersTable && QFileInfo::exists(publishersTable->paths().AppIniFile))
        LoadSettings(IniFile(publishersTable->paths().AppIniFile));
    if (publishersTable)
        PictureCacheFile =
            publishersTable->paths().DataFolder + QStringLiteral("UploadedPictures.json");
    ResetPublisher();
}

BlogClient::~BlogClient() = default;

// The application key each request carries when the settings give none.
QString BlogClient::DefaultAppKey()
{
    return QStringLiteral("0de6f991c26c84692ea2ff689864180767c1590051bd4f2b2fc1e62dfe05c929bba85"
                          "04fc76169765745e530a5a9f4da69555d693fc2");
}

// A zero or negative timeout or answer size falls back to the default. The megabyte count is
// widened to qint64 before multiplying, so 4096 MB gives 4294967296 bytes without int overflow.
void BlogClient::LoadSettings(const IniFile& ini)
{
    const AppSettings::BlogConnection c = AppSettings::blogConnection(ini);
    AppKey = c.AppKey.isEmpty() ? DefaultAppKey() : c.AppKey;
    TimeoutSeconds = c.TimeoutSeconds > 0 ? c.TimeoutSeconds : DefaultTimeoutSeconds;
    MaxAnswerBytes = qint64(c.MaxAnswerMB > 0 ? c.MaxAnswerMB : DefaultMaxAnswerMB) * 1024 * 1024;
}

// Without a user interface the message is dropped.
void BlogClient::showMessage(NoticeKind kind, const QString& text)
{
    if (m_ui)
        m_ui->showMessage(kind, text);
}

// ---- Publisher selection --------------------------------------------------------------------

void BlogClient::ResetPublisher()
{
    // Port 80 is the default; PublisherType -1 marks that no publisher is loaded.
    Port = 80;
    UserName.clear();
    Host.clear();
    Password.clear();
    EndPoint.clear();
    SupportedAPI = 0;
    URL.clear();
    PublisherType = -1;
    DisplayName.clear();
    BlogID.clear();
    BlogAdminURL.clear();
}

// -1 keeps the current settings and only reports whether they are usable. Any other ID becomes the
// store's current publisher when it exists; ResetPublisher runs before the check, so an unknown ID
// or a missing store leaves no stale connection behind and returns false.
bool BlogClient::SelectPublisher(int uniqueID)
{
    if (uniqueID == -1)
        return IsConfigured();
    std::optional<PublisherRecord> row;
    if (PublishersTable) {
        row = PublishersTable->Publisher(uniqueID);
        if (row)
            PublishersTable->SetCurrentPublisherID(uniqueID);
    }
    ResetPublisher();
    if (!row)
        return false;
    LoadPublisher(*row);
    return true;
}

// Copies a stored row; host, end point, user name and password go through the setters and so are
// trimmed.
void BlogClient::LoadPublisher(const PublisherRecord& publisher)
{
    ResetPublisher();
    PublisherType = publisher.PublisherType;
    DisplayName = publisher.DisplayName;
    SetHost(publisher.Host);
    Port = publisher.Port;
    SetEndPoint(publisher.EndPoint);
    SetUserName(publisher.UName);
    SetPassword(publisher.PWD);
    BlogID = publisher.BlogID;
    URL = publisher.URL;
    BlogAdminURL = publisher.BlogAdminURL;
    SupportedAPI = publisher.SupportedAPI;
    UniqueID = publisher.UniqueID;
}

// User name and password are not required: a server that needs them answers with a fault instead.
bool BlogClient::IsConfigured() const
{
    return !Host.isEmpty() && !EndPoint.isEmpty() && Port != 0;
}

// On failure the user is told, the publisher list opens without a callback, and false comes back
// at once without waiting for the list to close.
bool BlogClient::PreparePublisher(int uniqueID)
{
    if (SelectPublisher(uniqueID) && IsConfigured())
        return true;
    showMessage(NoticeKind::Information, QString::fromLatin1(kConfigureMessage));
    ShowPublisherList();
    return false;
}

// Without a user interface the callback gets false right away, so code waiting on it still
// finishes.
void BlogClient::ShowPublisherList(BlogUserInterface::ListClosed done)
{
    if (m_ui)
        m_ui->showPublisherList(std::move(done));
    else if (done)
        done(false);
}

QList<PublisherRecord> BlogClient::PublisherList() const
{
    return PublishersTable ? PublishersTable->Publishers() : QList<PublisherRecord>();
}

// Each setter trims with the local trimmed(); a password loses its leading and trailing blanks
// too.
void BlogClient::SetHost(const QString& value)
{
    Host = trimmed(value);
}

void BlogClient::SetEndPoint(const QString& value)
{
    EndPoint = trimmed(value);
}

void BlogClient::SetUserName(const QString& value)
{
    UserName = trimmed(value);
}

void BlogClient::SetPassword(const QString& value)
{
    Password = trimmed(value);
}

// Stored as given; 0 makes IsConfigured false.
void BlogClient::SetPort(int value)
{
    Port = value;
}

// ---- Names and conversions --------------------------------------------------------------------

QString BlogClient::ApiName(int code)
{
    // An unknown code is named "(None)", like code 0.
    const ApiRow* row = apiRow(code);
    return QString::fromLatin1(row ? row->name : kApiTable[0].name);
}

// Case-insensitive match on the table's names: "wordpress" gives 13; no match gives 0.
int BlogClient::ApiCode(const QString& name)
{
    for (const ApiRow& row : kApiTable)
        if (name.compare(QLatin1String(row.name), Qt::CaseInsensitive) == 0)
            return row.code;
    return 0;
}

// Unknown codes give 0, which SendPost treats as no posting interface.
int BlogClient::PublishApi(int code)
{
    const ApiRow* row = apiRow(code);
    return row ? row->publish : 0;
}

int BlogClient::RecentPostsApi(int code)
{
    const ApiRow* row = apiRow(code);
    return row ? row->recent : 0;
}

int BlogClient::CategoriesApi(int code)
{
    const ApiRow* row = apiRow(code);
    return row ? row->categories : 0;
}

int BlogClient::UploadApi(int code)
{
    const ApiRow* row = apiRow(code);
    return row ? row->upload : 0;
}

// Codes in table order: 0, 1, 2, 3 and 10 to 16.
QList<int> BlogClient::ApiCodes()
{
    QList<int> codes;
    for (const ApiRow& row : kApiTable)
        codes.append(row.code);
    return codes;
}

// The end point is the URL's path and file name joined, with a trailing slash removed; the scheme
// and port are not returned.
void BlogClient::SplitEndpointURL(const QString& url, QString& host, QString& endPoint)
{
    const UrlParts info(url);
    host = info.Host;
    endPoint = Urls::StripTrailingSlash(info.Path + info.FileName);
}

// The store writes the PWD column; both sides share its scramble.
QString BlogClient::PasswordToDisplay(const QString& stored)
{
    return PasswordScramble::Unscramble(stored);
}

QString BlogClient::PasswordToStore(const QString& plain)
{
    return PasswordScramble::Scramble(plain);
}

// Blogger posts carry their title as a <title> element at the very start of the content. Example:
// "<title>Hi</title><p>x</p>" gives title "Hi" and rest "<p>x</p>". Content that does not start
// with the tag, or lacks the closing tag, gives an empty title and the whole content as rest.
void BlogClient::SplitBloggerTitle(const QString& content, QString& title, QString& rest)
{
    static const QString open = QStringLiteral("<TITLE>");
    static const QString close = QStringLiteral("</TITLE>");
    const qsizetype end = Html::FindTextCI(content, close);
    if (content.startsWith(open, Qt::CaseInsensitive) && end >= 0) {
        title = content.mid(open.size(), end - open.size());
        rest = content.mid(end + close.size());
        return;
    }
    title.clear();
    rest = content;
}

// Decodes character references so the user sees characters; used for titles, categories, tags and
// excerpts, not for post content.
QString BlogClient::DisplayText(const QString& fromServer)
{
    return HtmlEntities::DecodeCharacterReferences(fromServer);
}

// An explicit status wins: "publish" shows as "published", "future" as "scheduled", any other is
// shown lowercased ("Draft" gives "draft"). Without one, a creation date in the future means
// scheduled: the GMT date is compared with the current UTC time when valid, otherwise the local
// date with the local time. An empty result means nothing to show.
QString BlogClient::StatusText(const QString& postStatus, const QDateTime& dateCreated,
                               const QDateTime& dateGmt)
{
    const QString s = postStatus.trimmed().toLower();
    if (s == QLatin1String("publish"))
        return QStringLiteral("published");
    if (s == QLatin1String("future"))
        return QStringLiteral("scheduled");
    if (!s.isEmpty())
        return s;
    if (dateGmt.isValid()) {
        QDateTime utc = dateGmt;
        utc.setTimeSpec(Qt::UTC);
        // A valid GMT date in the past gives an empty status without looking at the local date.
        return utc > QDateTime::currentDateTimeUtc() ? QStringLiteral("scheduled") : QString();
    }
    if (dateCreated.isValid() && dateCreated > QDateTime::currentDateTime())
        return QStringLiteral("scheduled");
    return QString();
}

// A 1000-character message gives its first 400 characters, an ellipsis and "(1000 characters)".
QString BlogClient::FaultText(const QString& faultString)
{
    if (faultString.size() <= kMaxFaultText)
        return faultString;
    qsizetype cut = kMaxFaultText;
    // If the 400th unit starts a surrogate pair, the cut moves one back so no half character is
    // kept.
    if (faultString.at(cut - 1).isHighSurrogate())
        --cut;
    return faultString.left(cut) + QStringLiteral("\u2026 (%1 characters)").arg(faultString.size());
}

QString BlogClient::MimeTypeOf(const QString& localFile)
{
    // Qt's default matching looks at both the file name and the content.
    return QMimeDatabase().mimeTypeForFile(localFile, QMimeDatabase::MatchDefault).name();
}

// ---- Remote calls ---------------------------------------------------------------------------

XmlRpcSignIn BlogClient::signIn() const
{
    // The application key, user name and password each request carries.
    return XmlRpcSignIn{AppKey, UserName, Password};
}

// Sends a request to the configured end point with the settings' timeout and answer limit. A fault
// answer becomes BlogReturnError with the shortened message and the fault code; errors raised
// inside XmlRpcClient::call pass through unchanged.
XmlRpcValue BlogClient::Execute(const XmlRpcRequest& request, const XmlRpcProgress& progress)
{
    if (!IsConfigured())
        throw BlogCallerError(QString::fromLatin1(kCallerMessage));
    XmlRpcEndpoint endpoint;
    endpoint.host = Host;
    endpoint.port = Port;
    endpoint.endPoint = EndPoint;
    endpoint.timeoutSeconds = TimeoutSeconds;
    // The busy pointer shows for the length of the call, whatever ends it.
    struct Busy
    {
        BlogUserInterface* ui;
        // The guard's constructor and destructor pair beginBusy with endBusy whether the call
        // returns or throws.
        explicit Busy(BlogUserInterface* u) : ui(u)
        {
            if (ui)
                ui->beginBusy();
        }
        ~Busy()
        {
            if (ui)
                ui->endBusy();
        }
    } busy(m_ui);
    endpoint.maxAnswerBytes = MaxAnswerBytes;
    // Cancel is handed to the call so a running request can be stopped; progress may be empty.
    const XmlRpcValue result = XmlRpcClient::call(endpoint, request, progress, Cancel);
    if (result.isFault()) {
        throw BlogReturnError(QStringLiteral("Blog server returned error.\r\n\r\nError Message: ") +
                              FaultText(result.faultString()) + QStringLiteral("\r\nError Code: ") +
                              QString::number(result.faultCode()));
    }
    return result;
}

bool BlogClient::BloggerGetUsersBlogs(BloggerUserBlogs& blogs)
{
    blogs.clear();
    const XmlRpcValue result = Execute(BloggerRequests(signIn()).getUsersBlogs());
    // url, blogid and blogName are read with the required readers, the other fields are not read.
    return readStructArray(result, blogs, [](const XmlRpcValue& s, BloggerUserBlog& b) {
        b.url = requiredString(s, "url");
        b.blogid = requiredIdentifier(s, "blogid");
        b.blogName = requiredString(s, "blogName");
    });
}

bool BlogClient::BloggerGetRecentPosts(const QString& blogID, int count, BloggerPosts& posts)
{
    posts.clear();
    const XmlRpcValue result = Execute(BloggerRequests(signIn()).getRecentPosts(blogID, count));
    // The title is taken out of the content with SplitBloggerTitle, the inverse of how
    // BloggerNewPost writes it.
    return readStructArray(result, posts, [](const XmlRpcValue& s, BloggerPost& p) {
        p.dateCreated = optionalDate(s, "dateCreated");
        p.userid = requiredIdentifier(s, "userid");
        p.postid = requiredIdentifier(s, "postid");
        SplitBloggerTitle(optionalString(s, "content"), p.title, p.content);
    });
}

// Blogger has no title field, so the title goes as a <title> element in front of the content, the
// form SplitBloggerTitle reads back. An answer that is neither string nor int, or an empty ID,
// returns false.
bool BlogClient::BloggerNewPost(const QString& blogID, const BloggerPost& post, bool publish,
                                QString& postID)
{
    postID.clear();
    const XmlRpcValue result = Execute(BloggerRequests(signIn()).newPost(
        blogID,
        QStringLiteral("<title>") + prepareTitle(post.title) + QStringLiteral("</title>") +
            prepareContent(post.content),
        publish));
    if (!result.isString() && !result.isInt())
        return false;
    postID = readIdentifier(result);
    return !postID.isEmpty();
}

bool BlogClient::BloggerDeletePost(const QString& postID)
{
    const XmlRpcValue result = Execute(BloggerRequests(signIn()).deletePost(postID, true));
    // Only a boolean true answer counts as deleted.
    return result.isBoolean() && result.asBoolean();
}

// All fields are optional; an answer that is not a struct returns false and leaves info empty.
bool BlogClient::BloggerGetUserInfo(BloggerUserInfo& info)
{
    info = BloggerUserInfo();
    const XmlRpcValue result = Execute(BloggerRequests(signIn()).getUserInfo());
    if (!result.isStruct())
        return false;
    info.userid = optionalIdentifier(result, "userid");
    info.firstname = optionalString(result, "firstname");
    info.lastname = optionalString(result, "lastname");
    info.nickname = optionalString(result, "nickname");
    info.email = optionalString(result, "email");
    info.url = optionalString(result, "url");
    return true;
}

// Only non-empty fields are sent; the categories are copied into a QStringList for stringArray.
bool BlogClient::MetaWeblogNewPost(const QString& blogID, const MetaWeblogPost& post, bool publish,
                                   QString& postID)
{
    postID.clear();
    XmlRpcValue content = XmlRpcValue::makeStruct();
    if (!post.categories.isEmpty()) {
        QStringList names;
        for (const QString& name : post.categories)
            names.append(name);
        content.addMember(QStringLiteral("categories"), stringArray(names));
    }
    const QString title = prepareTitle(post.title);
    if (!title.isEmpty())
        content.addMember(QStringLiteral("title"), XmlRpcValue::fromString(title));
    const QString description = prepareContent(post.description);
    if (!description.isEmpty())
        content.addMember(QStringLiteral("description"), XmlRpcValue::fromString(description));

    const XmlRpcValue result =
        Execute(MetaWeblogRequests(signIn()).newPost(blogID, content, publish));
    if (!result.isString() && !result.isInt())
        return false;
    postID = readIdentifier(result);
    return !postID.isEmpty();
}

bool BlogClient::MetaWeblogGetRecentPosts(const QString& blogID, int count, MetaWeblogPosts& posts)
{
    posts.clear();
    const XmlRpcValue result = Execute(MetaWeblogRequests(signIn()).getRecentPosts(blogID, count));
    return readStructArray(result, posts, readMetaWeblogPost);
}

// The category name is read from the description member; htmlUrl and rssUrl use the required
// readers.
bool BlogClient::MetaWeblogGetCategories(const QString& blogID, MetaWeblogCategories& items)
{
    items.clear();
    const XmlRpcValue result = Execute(MetaWeblogRequests(signIn()).getCategories(blogID));
    auto read = [&](const XmlRpcValue& s) {
        MetaWeblogCategory item;
        item.description = optionalString(s, "description");
        item.htmlUrl = requiredString(s, "htmlUrl");
        item.rssUrl = requiredString(s, "rssUrl");
        items.append(item);
    };
    // Servers send either a struct of category structs or an array of them.
    if (result.isStruct()) {
        for (qsizetype i = 0; i < result.memberCount(); ++i)
            if (result.memberValue(i).isStruct())
                read(result.memberValue(i));
        // True when the container held any member, even if none of them was a struct.
        return result.memberCount() > 0;
    }
    if (result.isArray()) {
        for (qsizetype i = 0; i < result.count(); ++i)
            if (result.at(i).isStruct())
                read(result.at(i));
        return result.count() > 0;
    }
    return false;
}

// Uploads a file read from disk; the MIME type is guessed from the file unless given. Servers
// answer either with the address as a string or with a struct holding url and id; success means an
// address came back.
bool BlogClient::MetaWeblogNewMediaObject(const QString& blogID, const QString& remoteName,
                                          QString& url, const QString& localFile,
                                          const XmlRpcProgress& progress, QString* mediaId,
                                          const QString& mimeType)
{
    url.clear();
    XmlRpcValue file = XmlRpcValue::makeStruct();
    file.addMember(QStringLiteral("name"), XmlRpcValue::fromString(remoteName));
    file.addMember(QStringLiteral("type"),
                   XmlRpcValue::fromString(mimeType.isEmpty() ? MimeTypeOf(localFile) : mimeType));
    file.addMember(QStringLiteral("bits"), XmlRpcValue::fromBase64File(localFile));
    const XmlRpcValue result =
        Execute(MetaWeblogRequests(signIn()).newMediaObject(blogID, file), progress);
    if (result.isString())
        url = result.asString();
    else if (result.isStruct())
        url = optionalString(result, "url");
    if (mediaId)
        *mediaId = result.isStruct() ? optionalIdentifier(result, "id") : QString();
    return !url.isEmpty();
}

// Same upload as above, but from data already prepared in memory with its own name and MIME type.
bool BlogClient::MetaWeblogNewMediaObject(const QString& blogID, const PreparedMedia& media,
                                          QString& url, const XmlRpcProgress& progress,
                                          QString* mediaId)
{
    url.clear();
    XmlRpcValue file = XmlRpcValue::makeStruct();
    file.addMember(QStringLiteral("name"), XmlRpcValue::fromString(media.name));
    file.addMember(QStringLiteral("type"), XmlRpcValue::fromString(media.mimeType));
    file.addMember(QStringLiteral("bits"), XmlRpcValue::fromBase64Data(media.data));
    const XmlRpcValue result =
        Execute(MetaWeblogRequests(signIn()).newMediaObject(blogID, file), progress);
    if (result.isString())
        url = result.asString();
    else if (result.isStruct())
        url = optionalString(result, "url");
    if (mediaId)
        *mediaId = result.isStruct() ? optionalIdentifier(result, "id") : QString();
    return !url.isEmpty();
}

bool BlogClient::MtGetCategoryList(const QString& blogID, MtCategories& items)
{
    items.clear();
    const XmlRpcValue result = Execute(MovableTypeRequests(signIn()).getCategoryList(blogID));
    return readStructArray(result, items, [](const XmlRpcValue& s, MtCategory& c) {
        // categoryId is required, categoryName optional.
        c.categoryId = requiredIdentifier(s, "categoryId");
        c.categoryName = optionalString(s, "categoryName");
    });
}

bool BlogClient::MtGetRecentPostTitles(const QString& blogID, int count, MtPostTitles& titles)
{
    titles.clear();
    const XmlRpcValue result =
        Execute(MovableTypeRequests(signIn()).getRecentPostTitles(blogID, count));
    return readStructArray(result, titles, [](const XmlRpcValue& s, MtPostTitle& t) {
        // dateCreated is read through member() without an existence check, unlike the other date
        // readers.
        t.dateCreated = s.member(QStringLiteral("dateCreated")).asDate();
        t.userid = requiredIdentifier(s, "userid");
        t.postid = requiredIdentifier(s, "postid");
        t.title = optionalString(s, "title");
    });
}

// Builds the metaWeblog content struct with the MovableType and WordPress extension fields. Blank
// fields are left out, so an edit does not send empty values.
XmlRpcValue BlogClient::PostStruct(const PostDraft& post)
{
    XmlRpcValue content = XmlRpcValue::makeStruct();
    if (!post.categories.isEmpty())
        content.addMember(QStringLiteral("categories"), stringArray(post.categories));
    const QString title = prepareTitle(post.title);
    if (!title.isEmpty())
        content.addMember(QStringLiteral("title"), XmlRpcValue::fromString(title));
    const QString description = prepareContent(post.content);
    if (!description.isEmpty())
        content.addMember(QStringLiteral("description"), XmlRpcValue::fromString(description));
    auto addText = [&](const char* name, const QString& value) {
        if (!value.trimmed().isEmpty())
            content.addMember(QLatin1String(name), XmlRpcValue::fromString(value.trimmed()));
    };
    addText("mt_keywords", post.tags);
    addText("mt_excerpt", post.excerpt);
    addText("wp_slug", post.slug);
    // Only "pending" and "private" are sent as post_status; any other status is carried by the
    // publish flag of the request.
    if (post.status == QLatin1String("pending") || post.status == QLatin1String("private"))
        content.addMember(QStringLiteral("post_status"), XmlRpcValue::fromString(post.status));
    if (!post.featuredMediaId.isEmpty())
        content.addMember(QStringLiteral("wp_post_thumbnail"),
                          XmlRpcValue::fromInt(post.featuredMediaId.toInt()));
    if (post.date.isValid()) {
        // The local time as the user chose it, and the same moment in UTC for servers that
        // would otherwise read it in the blog's own time zone.
        content.addMember(QStringLiteral("dateCreated"),
                          XmlRpcValue::fromDate(post.date.toLocalTime()));
        content.addMember(QStringLiteral("date_created_gmt"),
                          XmlRpcValue::fromDate(post.date.toUTC()));
    }
    return content;
}

// When the server's answer has no postid, the requested ID is kept so the record stays usable.
bool BlogClient::MetaWeblogGetPost(const QString& postID, MetaWeblogPost& post)
{
    post = MetaWeblogPost();
    const XmlRpcValue result = Execute(MetaWeblogRequests(signIn()).getPost(postID));
    if (!result.isStruct())
        return false;
    readMetaWeblogPost(result, post);
    if (post.postid.isEmpty())
        post.postid = postID;
    return true;
}

bool BlogClient::MetaWeblogEditPost(const QString& postID, const PostDraft& post)
{
    const XmlRpcValue result =
        Execute(MetaWeblogRequests(signIn()).editPost(postID, PostStruct(post), post.publish));
    // Any answer that is not a boolean counts as success; only an explicit false fails.
    return !result.isBoolean() || result.asBoolean();
}

bool BlogClient::BloggerGetPost(const QString& postID, BloggerPost& post)
{
    post = BloggerPost();
    const XmlRpcValue result = Execute(BloggerRequests(signIn()).getPost(postID));
    if (!result.isStruct())
        return false;
    post.dateCreated = optionalDate(result, "dateCreated");
    post.userid = optionalIdentifier(result, "userid");
    post.postid = optionalIdentifier(result, "postid");
    if (post.postid.isEmpty())
        post.postid = postID;
    SplitBloggerTitle(optionalString(result, "content"), post.title, post.content);
    return true;
}

bool BlogClient::BloggerEditPost(const QString& postID, const PostDraft& post)
{
    const XmlRpcValue result = Execute(BloggerRequests(signIn()).editPost(
        postID,
        QStringLiteral("<title>") + prepareTitle(post.title) + QStringLiteral("</title>") +
            prepareContent(post.content),
        post.publish));
    // Same rule as MetaWeblogEditPost; the title goes inside the content as in BloggerNewPost.
    return !result.isBoolean() || result.asBoolean();
}

QString BlogClient::WpNewCategory(const QString& blogID, const QString& name)
{
    const XmlRpcValue result = Execute(WordPressXmlRpcRequests(signIn()).newCategory(blogID, name));
    // The new category's ID as text; empty when the answer is neither int nor string.
    return result.isInt() || result.isString() ? readIdentifier(result) : QString();
}

bool BlogClient::WpGetPosts(const QString& blogID, int offset, int count, MtPostTitles& titles)
{
    titles.clear();
    const XmlRpcValue result =
        Execute(WordPressXmlRpcRequests(signIn()).getPosts(blogID, offset, count));
    // WordPress field names are mapped onto MtPostTitle, and the status is worked out here from
    // post_status and both dates.
    return readStructArray(result, titles, [](const XmlRpcValue& s, MtPostTitle& t) {
        t.postid = optionalIdentifier(s, "post_id");
        t.title = optionalString(s, "post_title");
        t.userid = optionalIdentifier(s, "post_author");
        t.dateCreated = optionalDate(s, "post_date");
        QDateTime gmt = optionalDate(s, "post_date_gmt");
        if (gmt.isValid())
            gmt.setTimeSpec(Qt::UTC);
        t.status = StatusText(optionalString(s, "post_status"), t.dateCreated, gmt);
    });
}

// ---- Whole operations -------------------------------------------------------------------------

QStringList BlogClient::LocalPictures(const QString& html)
{
    return ::LocalPictures::find(html);
}

// Uploads the post's local pictures, puts their addresses into the content, then creates the post
// (returning the server's new ID) or, when the draft has a postid, edits it and returns that ID.
QString BlogClient::SendPost(const PostDraft& draft, const StepProgress& progress)
{
    if (!IsConfigured())
        throw BlogCallerError(QString::fromLatin1(kCallerMessage));
    PostDraft post = draft;

    // Pictures first: a post never goes out with addresses that only exist on this computer.
    const QStringList pictures = ::LocalPictures::find(post.content);
    ::LocalPictures::checkNoneLeft(post.content, pictures);
    // Uploading needs an upload interface of metaWeblog or MovableType (codes 2, 3, 11 to 13, 15,
    // 16 in the table).
    if (!pictures.isEmpty()) {
        if (UploadApi(SupportedAPI) < apiMetaWeblog)
            throw BlogCallerError(
                QStringLiteral("The post holds the local picture %1, and this publisher cannot "
                               "upload files.")
                    .arg(QFileInfo(pictures.constFirst()).fileName()));
        // At most 16 MiB of the cache file is read; a missing or unreadable file gives an empty
        // object, so every picture counts as not yet uploaded.
        QJsonObject cache;
        if (!PictureCacheFile.isEmpty()) {
            QFile f(PictureCacheFile);
            if (f.open(QIODevice::ReadOnly))
                cache = QJsonDocument::fromJson(f.read(16 * 1024 * 1024)).object();
        }
        // The files still to send, known before the first goes, so that progress can count them.
        QStringList pending;
        QHash<QString, QString> addresses;
        // A first pass checks that every picture is a file before anything is sent, and lists
        // those with no known address so progress can count them.
        for (const QString& path : pictures) {
            const QFileInfo info(path);
            if (!info.isFile())
                throw MarletError(
                    QStringLiteral("The picture %1 cannot be read.").arg(info.fileName()));
            const QString key = pictureKey(*this, info);
            if (cache.value(key).toString().isEmpty() && m_uploaded.value(key).isEmpty())
                pending.append(path);
        }
        for (const QString& path : pictures) {
            const QFileInfo info(path);
            const QString key = pictureKey(*this, info);
            // An address from the cache file comes first, then one remembered in memory.
            QString url = cache.value(key).toString();
            if (url.isEmpty())
                url = m_uploaded.value(key);
            if (url.isEmpty()) {
                // With pictures a, b, c and a already uploaded, pending is [b, c], so b shows as
                // "1 of 2" and c as "2 of 2".
                const QString step = QStringLiteral("Uploading picture %1 of %2: %3")
                                         .arg(pending.indexOf(path) + 1)
                                         .arg(pending.size())
                                         .arg(info.fileName());
                const qint64 fileSize = info.size();
                if (progress)
                    progress(step, 0, fileSize);
                try {
                    // The request carries the file base64-encoded inside XML: its bytes are
                    // shown as the share of the file they hold.
                    const XmlRpcProgress sending = [&](qint64 sent, qint64 total) {
                        if (progress && total > 0)
                            progress(step, fileSize * sent / total, fileSize);
                        // Returning true lets the transfer go on.
                        return true;
                    };
                    // When the PreparePicture hook is set, the picture is prepared in memory with
                    // AcceptsWebP and sent from there; an empty name falls back to the file's own
                    // name.
                    if (PreparePicture) {
                        PreparedMedia media = PreparePicture(path, AcceptsWebP);
                        if (media.name.isEmpty())
                            media.name = info.fileName();
                        MetaWeblogNewMediaObject(BlogID, media, url, sending);
                    } else {
                        MetaWeblogNewMediaObject(BlogID, info.fileName(), url, path, sending);
                    }
                } catch (const XmlRpcCancelledError&) {
                    throw;
                } catch (const MarletError& e) {
                    throw MarletError(QStringLiteral("Uploading %1 failed: %2")
                                          .arg(info.fileName(), e.message()));
                }
                if (url.isEmpty())
                    throw MarletError(
                        QStringLiteral("Uploading %1 failed: the blog server returned no address.")
                            .arg(info.fileName()));
                // The whole cache is written through QSaveFile, which replaces the file only on
                // commit; if it cannot be opened the address is kept in memory only.
                cache.insert(key, url);
                // Remembered at once, so a publish cancelled later never uploads it again.
                if (!PictureCacheFile.isEmpty()) {
                    QSaveFile f(PictureCacheFile);
                    if (f.open(QIODevice::WriteOnly)) {
                        f.write(QJsonDocument(cache).toJson(QJsonDocument::Compact));
                        f.commit();
                    }
                }
            }
            // Also remembered in memory, which covers a store without a cache file and later posts
            // of this session.
            m_uploaded.insert(key, url);
            addresses.insert(path, url);
        }
        // Every way the document names each file gets its new address.
        post.content = ::LocalPictures::replace(post.content, addresses);
        ::LocalPictures::checkNoneLeft(post.content);
    }

    // A step without byte counts, reported as 0 of 0.
    if (progress)
        progress(post.postid.isEmpty() ? QStringLiteral("Publishing the post")
                                       : QStringLiteral("Updating the post"),
                 0, 0);
    const int api = PublishApi(SupportedAPI);
    if (post.postid.isEmpty()) {
        QString id;
        bool created = false;
        // The Blogger path sends only title and content; categories, tags, slug and dates are not
        // sent.
        if (api == apiBlogger) {
            BloggerPost p;
            p.title = post.title;
            p.content = post.content;
            created = BloggerNewPost(BlogID, p, post.publish, id);
        } else if (api == apiMetaWeblog || api == apiMovableType) {
            // MovableType publishers also post through metaWeblog.newPost, with PostStruct
            // carrying the extension fields.
            const XmlRpcValue result = Execute(
                MetaWeblogRequests(signIn()).newPost(BlogID, PostStruct(post), post.publish));
            if (result.isString() || result.isInt())
                id = readIdentifier(result);
            created = !id.isEmpty();
        } else {
            throw MarletError(QStringLiteral("This publisher has no interface for posting."));
        }
        // A missing or empty ID counts as failure even when the server sent no fault.
        if (!created)
            throw MarletError(QStringLiteral("Unknown error publishing content."));
        return id;
    }
    bool updated = false;
    // An edit goes through the same interface choice as a new post.
    if (api == apiBlogger)
        updated = BloggerEditPost(post.postid, post);
    else if (api == apiMetaWeblog || api == apiMovableType)
        updated = MetaWeblogEditPost(post.postid, post);
    else
        throw MarletError(QStringLiteral("This publisher has no interface for posting."));
    if (!updated)
        throw MarletError(QStringLiteral("The blog server did not update the post."));
    return post.postid;
}

// Reads a post back into a draft for editing. The Blogger path yields only title, content and
// date; otherwise the metaWeblog fields are used.
PostDraft BlogClient::GetPost(const QString& postID)
{
    PostDraft draft;
    draft.postid = postID;
    if (PublishApi(SupportedAPI) == apiBlogger) {
        BloggerPost p;
        if (!BloggerGetPost(postID, p))
            throw MarletError(QStringLiteral("The blog server sent no post %1.").arg(postID));
        draft.title = DisplayText(p.title);
        draft.content = p.content;
        draft.date = p.dateCreated;
        return draft;
    }
    MetaWeblogPost p;
    if (!MetaWeblogGetPost(postID, p))
        throw MarletError(QStringLiteral("The blog server sent no post %1.").arg(postID));
    draft.title = DisplayText(p.title);
    draft.content = p.description;
    if (!p.mt_text_more.isEmpty())
        draft.content += QStringLiteral("<!--more-->") + p.mt_text_more;
    for (const QString& c : std::as_const(p.categories))
        draft.categories.append(DisplayText(c));
    draft.tags = DisplayText(p.mt_keywords);
    draft.excerpt = DisplayText(p.mt_excerpt);
    draft.slug = p.wp_slug;
    // The GMT date is preferred, as it names the moment regardless of the blog's time zone.
    draft.date = p.date_created_gmt.isValid() ? p.date_created_gmt : p.dateCreated;
    // An empty status, "publish" or "future" counts as published; "draft", "pending" and "private"
    // leave publish false.
    draft.publish = p.post_status.isEmpty() || p.post_status == QLatin1String("publish") ||
                    p.post_status == QLatin1String("future");
    draft.status = p.post_status;
    draft.featuredMediaId = p.wp_post_thumbnail;
    return draft;
}

// Offset is clamped to at least 0 and count to at least 1. WordPress servers page themselves;
// other interfaces fetch offset + count recent posts, sort them newest first and slice. Example:
// offset 20, count 10 asks for 30 and keeps items 20 to 29; 20 or fewer answers give an empty
// page.
MtPostTitles BlogClient::GetPostPage(int offset, int count)
{
    offset = std::max(0, offset);
    count = std::max(1, count);
    MtPostTitles titles;
    if (HasWordPressMethods()) {
        WpGetPosts(BlogID, offset, count, titles);
    } else {
        switch (RecentPostsApi(SupportedAPI)) {
        case apiBlogger: {
            BloggerPosts posts;
            // The return values are not checked: an empty or non-array answer simply gives an
            // empty page.
            BloggerGetRecentPosts(BlogID, offset + count, posts);
            for (const BloggerPost& p : std::as_const(posts))
                titles.append({p.dateCreated, p.userid, p.postid, p.title,
                               StatusText(QString(), p.dateCreated, QDateTime())});
            break;
        }
        case apiMetaWeblog: {
            MetaWeblogPosts posts;
            MetaWeblogGetRecentPosts(BlogID, offset + count, posts);
            for (const MetaWeblogPost& p : std::as_const(posts))
                titles.append({p.dateCreated, p.userid, p.postid, p.title,
                               StatusText(p.post_status, p.dateCreated, p.date_created_gmt)});
            break;
        }
        case apiMovableType:
            MtGetRecentPostTitles(BlogID, offset + count, titles);
            for (MtPostTitle& t : titles)
                t.status = StatusText(QString(), t.dateCreated, QDateTime());
            break;
        default:
            throw MarletError(QStringLiteral("This publisher cannot list posts."));
        }
        // stable_sort keeps the server's order among posts with equal dates.
        std::stable_sort(titles.begin(), titles.end(),
                         [](const MtPostTitle& a, const MtPostTitle& b) {
                             return a.dateCreated > b.dateCreated;
                         });
        titles = titles.mid(offset, count);
    }
    // Titles are decoded for display on both paths.
    for (MtPostTitle& t : titles)
        t.title = DisplayText(t.title);
    return titles;
}

QStringList BlogClient::CategoryNames()
{
    QStringList list;
    // Blogger and the "(None)" codes have no category interface and throw.
    switch (CategoriesApi(SupportedAPI)) {
    case apiMetaWeblog: {
        MetaWeblogCategories items;
        MetaWeblogGetCategories(BlogID, items);
        for (const MetaWeblogCategory& item : std::as_const(items))
            list.append(DisplayText(item.description));
        break;
    }
    case apiMovableType: {
        MtCategories items;
        MtGetCategoryList(BlogID, items);
        for (const MtCategory& item : std::as_const(items))
            list.append(DisplayText(item.categoryName));
        break;
    }
    default:
        throw MarletError(QStringLiteral("Categories not supported by your current API."));
    }
    return list;
}

// False without WordPress methods; the name is trimmed, and success means the server returned an
// ID.
bool BlogClient::AddCategory(const QString& name)
{
    if (!HasWordPressMethods())
        return false;
    return !WpNewCategory(BlogID, name.trimmed()).isEmpty();
}

// Posts through metaWeblog whatever SupportedAPI says.
bool BlogClient::NewPost(const QString& blogID, const QString& title, bool publish, QString& postID,
                         const QStringList& categories, const QString& content)
{
    MetaWeblogPost post;
    post.title = title;
    post.description = content;
    post.categories = categories;
    return MetaWeblogNewPost(blogID, post, publish, postID);
}

bool BlogClient::UploadFile(const QString& blogID, const QString& remoteName, QString& url,
                            const QString& localFile, const XmlRpcProgress& progress)
{
    url.clear();
    const QFileInfo info(localFile);
    // A missing path or a directory returns false without any request; an empty remoteName falls
    // back to the local file name.
    if (!info.exists() || !info.isFile())
        return false;
    const QString name = remoteName.isEmpty() ? info.fileName() : remoteName;
    return MetaWeblogNewMediaObject(blogID, name, url, localFile, progress);
}

// ---- User-level operations ------------------------------------------------------------------

bool BlogClient::GetCategoryNames(QStringList* list, int uniqueID)
{
    // A null list returns false without touching the publisher.
    if (!list)
        return false;
    try {
        list->clear();
        if (!PreparePublisher(uniqueID))
            return false;
        *list = CategoryNames();
        // An empty list counts as failure.
        return !list->isEmpty();
    } catch (const MarletError& e) {
        showMessage(NoticeKind::Error, e.message());
        return false;
    }
}

// Uses the blogID given, not the selected publisher's BlogID. Titles are decoded; the Blogger and
// metaWeblog paths also work out a status, the MovableType path leaves it as read.
bool BlogClient::GetRecentPostTitles(const QString& blogID, int count, int uniqueID,
                                     MtPostTitles& titles)
{
    try {
        titles.clear();
        if (!PreparePublisher(uniqueID))
            return false;
        switch (RecentPostsApi(SupportedAPI)) {
        case apiBlogger: {
            BloggerPosts posts;
            const bool ok = BloggerGetRecentPosts(blogID, count, posts);
            for (const BloggerPost& p : posts)
                titles.append({p.dateCreated, p.userid, p.postid, DisplayText(p.title),
                               StatusText(QString(), p.dateCreated, QDateTime())});
            return ok;
        }
        case apiMetaWeblog: {
            MetaWeblogPosts posts;
            const bool ok = MetaWeblogGetRecentPosts(blogID, count, posts);
            for (const MetaWeblogPost& p : posts)
                titles.append({p.dateCreated, p.userid, p.postid, DisplayText(p.title),
                               StatusText(p.post_status, p.dateCreated, p.date_created_gmt)});
            return ok;
        }
        case apiMovableType: {
            const bool ok = MtGetRecentPostTitles(blogID, count, titles);
            for (MtPostTitle& t : titles)
                t.title = DisplayText(t.title);
            return ok;
        }
        default:
            // An interface without recent posts returns false without a message.
            return false;
        }
    } catch (const MarletError& e) {
        showMessage(NoticeKind::Error, e.message());
        return false;
    }
}

void BlogClient::UploadFileDialog(const QString& localFile, BlogUserInterface::UploadClosed done)
{
    // Without a user interface the callback gets an empty address at once.
    if (m_ui)
        m_ui->uploadFileDialog(localFile, std::move(done));
    else if (done)
        done(QString());
}

void BlogClient::UploadFileList(const QStringList& files, BlogUserInterface::UploadsClosed done)
{
    // Without a user interface the callback gets an empty list at once.
    if (m_ui)
        m_ui->uploadFileList(files, std::move(done));
    else if (done)
        done(QStringList());
}
