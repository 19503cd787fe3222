// marlet-cli groups "blog" (calls to a blog server through the blog client, and interface
// discovery) and "publishers" (the Publishers table). Passwords never come from the command
// line: --password-file FILE or the environment variable MARLET_BLOG_PASSWORD; "blog call"
// takes the parameter text {{password}} as the place of that password.
#include "CliSites.h"
#include "CliSupport.h"

#include "BlogClient.h"
#include "BlogDiscovery.h"
#include "BlogError.h"
#include "BlogServiceFactory.h"
#include "ContentStore.h"
#include "IniFile.h"
#include "MarletError.h"
#include "PageFetcher.h"
#include "PublisherPasswords.h"
#include "PublisherServices.h"
#include "ServiceDiscovery.h"
#include "XmlRpcBlogService.h"
#include "XmlRpcReader.h"
#include "XmlRpcRequest.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QUrl>

#include <cstdio>
#include <memory>

namespace {

// Messages of the blog client's user-level operations: kept for the JSON answer and for the
// error text.
class CliBlogUi : public BlogUserInterface
{
public:
    // Sorts each notice by kind: only NoticeKind::Error goes to errors and every other kind goes
    // to messages. failOnErrors reads the two lists after a client call to decide whether the
    // command failed.
    void showMessage(NoticeKind kind, const QString& text) override
    {
        if (kind == NoticeKind::Error)
            errors.append(text);
        else
            messages.append(text);
    }
    // The command line has no busy indicator, so beginning and ending a busy period do nothing.
    void beginBusy() override {}
    void endBusy() override {}

    // Non-error notices, in the order the client raised them. They become the failure text only
    // when failOnErrors is given a fallback.
    QStringList messages;
    QStringList errors;
};

// Members are destroyed in reverse order of declaration, so manager goes first. It still has the
// store pointer and the ui address it was built with, and both stay valid while it is torn down.
struct CliBlog
{
    // The user interface given to the ContentStore; it must outlive store, which the member order
    // ensures.
    HeadlessUserInterface storeUi;
    CliBlogUi ui;
    // Stays null when openBlog builds the publisher from command-line options; it is only filled
    // when a stored publisher is named.
    std::unique_ptr<ContentStore> store;
    std::unique_ptr<BlogClient> manager;
};

// Scans every argument not yet consumed. "--password" and "--password=x" are refused;
// "--password-file" matches neither test and passes through to readPassword.
void refusePasswordOption(const cli::Args& args)
{
    for (const QString& a : args.remaining()) {
        if (a == QLatin1String("--password") || a.startsWith(QLatin1String("--password=")))
            throw cli::EUsage(QCoreApplication::translate(
                "Cli", "passwords are never taken from the command line; use "
                       "--password-file FILE or the environment variable MARLET_BLOG_PASSWORD"));
    }
}

// The password from --password-file (its first line) or MARLET_BLOG_PASSWORD; none when neither.
std::optional<QString> readPassword(cli::Args& args)
{
    // Runs before anything else, so a password given on the command line fails the command before
    // any file is read or any store is opened.
    refusePasswordOption(args);
    // A password file wins over the environment variable; the variable is only consulted when no
    // file is named.
    if (const auto file = args.option(QStringLiteral("password-file"))) {
        // Only the first line is kept. For example, a file holding "secret\r\nnext" yields
        // "secret": truncation at '\n' leaves "secret\r", and the chop removes the '\r'.
        QString text = QString::fromUtf8(cli::readFileBytes(*file));
        const qsizetype eol = text.indexOf(QLatin1Char('\n'));
        if (eol >= 0)
            text.truncate(eol);
        if (text.endsWith(QLatin1Char('\r')))
            text.chop(1);
        // An empty file still yields a present, empty password, not std::nullopt; callers then
        // pass that empty text to SetPassword.
        return text;
    }
    // A variable that is set but empty also counts as a present, empty password.
    if (qEnvironmentVariableIsSet("MARLET_BLOG_PASSWORD"))
        return qEnvironmentVariable("MARLET_BLOG_PASSWORD");
    return std::nullopt;
}

// Accepts either a numeric code or an API name. A number is accepted when ApiName has a name for
// it, and 0 is always accepted. A name is accepted when ApiCode maps it to a nonzero code, or when
// it is "(None)" in any letter case.
int apiFromText(const QString& text)
{
    bool isNumber = false;
    const int code = text.trimmed().toInt(&isNumber);
    if (isNumber) {
        // The name "(None)" marks a code that ApiName does not know. Code 0 is let through, so
        // "--api 0" is taken even though its name is "(None)".
        if (BlogClient::ApiName(code) == QLatin1String("(None)") && code != 0)
            throw cli::EUsage(QCoreApplication::translate("Cli", "unknown API code %1").arg(code));
        return code;
    }
    // ApiCode gives 0 for names it does not know. The second test keeps the text "(None)" itself
    // from being treated as unknown.
    const int byName = BlogClient::ApiCode(text.trimmed());
    if (byName == 0 && text.trimmed().compare(QLatin1String("(None)"), Qt::CaseInsensitive) != 0)
        throw cli::EUsage(QCoreApplication::translate("Cli", "unknown API \"%1\"").arg(text));
    return byName;
}

// Keyring calls end before the tool does, so a password saved here reaches the keyring.
void waitForKeyring(ContentStore& store)
{
    // Waits only when a PublisherPasswords object was attached as a child of the store, for at
    // most 30000 ms. The callback writes its notice to stderr.
    if (auto* keeper = store.findChild<PublisherPasswords*>())
        keeper->waitIdle(30000, [] {
            std::fputs("marlet-cli: waiting for the desktop's keyring to answer (it may ask to be "
                       "unlocked); giving up after 30 seconds\n",
                       stderr);
        });
}

// The order matters: the database is opened first, the keyring keeper is then attached, and
// pending keyring calls are awaited before the caller gets the store. The ui pointer must outlive
// the returned store.
std::unique_ptr<ContentStore> openStore(const cli::Context& ctx, UserInterface* ui)
{
    auto store = std::make_unique<ContentStore>(ctx.paths, ui);
    store->OpenDatabase();
    // Publisher passwords come from the same keyring as Marlet's.
    PublisherPasswords::Attach(*store);
    waitForKeyring(*store);
    return store;
}

// The blog client set up from the publisher options.
std::unique_ptr<CliBlog> openBlog(const cli::Context& ctx, cli::Args& args)
{
    // Either a stored publisher (--publisher ID, with store and client) or a publisher described
    // entirely by options (no store).
    auto b = std::make_unique<CliBlog>();
    // Read first, so a refused --password option stops the command before the database or settings
    // file is touched.
    const std::optional<QString> password = readPassword(args);
    if (const auto id = args.option(QStringLiteral("publisher"))) {
        b->store = openStore(ctx, &b->storeUi);
        b->manager = std::make_unique<BlogClient>(b->store.get(), &b->ui);
        const int uniqueID = cli::toInt(*id, QStringLiteral("--publisher"));
        // A UniqueID that names no stored row makes SelectPublisher return false. The command then
        // fails instead of calling a server with an empty publisher.
        if (!b->manager->SelectPublisher(uniqueID))
            throw cli::EFailure(
                QCoreApplication::translate("Cli", "no publisher with UniqueID %1").arg(uniqueID));
    } else {
        // No store is opened here. Client settings come from the application's INI file, and only
        // when that file exists.
        b->manager = std::make_unique<BlogClient>(nullptr, &b->ui);
        const QString ini = ctx.paths.AppIniFile;
        if (QFileInfo::exists(ini))
            b->manager->LoadSettings(IniFile(ini));
        PublisherRecord p;
        p.UniqueID = -1;
        // --api, --host, --endpoint and --user are required in this branch; requiredOption fails
        // the command when any is missing.
        p.SupportedAPI = apiFromText(args.requiredOption(QStringLiteral("api")));
        p.Host = args.requiredOption(QStringLiteral("host"));
        // The port defaults to 80 when --port is absent. cli::toInt turns text that is not a
        // number into an error that names --port.
        p.Port = cli::toInt(args.option(QStringLiteral("port"), QStringLiteral("80")),
                            QStringLiteral("--port"));
        p.EndPoint = args.requiredOption(QStringLiteral("endpoint"));
        p.UName = args.requiredOption(QStringLiteral("user"));
        p.BlogID = args.option(QStringLiteral("blog-id"), QString());
        b->manager->LoadPublisher(p);
    }
    // Applied after SelectPublisher or LoadPublisher, so a password from the file or the
    // environment is the last one the client receives.
    if (password)
        b->manager->SetPassword(*password);
    // Uploaded pictures are remembered in UploadedPictures.json in the data folder of
    // ctx.appFolder.
    b->manager->PictureCacheFile = AppFolders::AppPathsForFolder(ctx.appFolder).DataFolder +
                                   QStringLiteral("UploadedPictures.json");
    return b;
}

// Options a kind reads from the command line into ServiceSettings::options: "--NAME VALUE"
// becomes options[KEY] (KEY: NAME where none is given). One line per option.
struct KindOption
{
    ServiceKind kind;
    const char* name;
    const char* key = nullptr;

    // The key is `key` when set, otherwise the option name. For example, "--api-base" is stored
    // under "apiBase" and "--rest-root" under "rest-root".
    QString optionKey() const { return QString::fromLatin1(key ? key : name); }
};
// Only the entries whose kind equals the chosen service are read. A Blogger option is never looked
// for when the service is a static site.
const KindOption kKindOptions[] = {
    {ServiceKind::WordPressRest, "rest-root"},
    {ServiceKind::StaticSite, "generator"},
    {ServiceKind::StaticSite, "posts-folder"},
    {ServiceKind::StaticSite, "drafts-folder"},
    {ServiceKind::StaticSite, "pictures-folder"},
    {ServiceKind::StaticSite, "pictures-url"},
    {ServiceKind::StaticSite, "front-matter"},
    {ServiceKind::StaticSite, "build-command"},
    {ServiceKind::StaticSite, "remote"},
    // Where the Blogger interface is (a mirror, a test server); Google's own by default.
    {ServiceKind::Blogger, "api-base", "apiBase"},
};

// Defaults to "xmlrpc" when --service is missing. The name is trimmed and lowercased first, so "
// XMLRPC " is taken as "xmlrpc".
ServiceKind serviceKindOption(cli::Args& args)
{
    const QString name = args.option(QStringLiteral("service"), QStringLiteral("xmlrpc"));
    const auto kind = serviceKindOfName(name.trimmed().toLower());
    if (!kind)
        throw cli::EUsage(QCoreApplication::translate("Cli", "unknown service \"%1\"").arg(name));
    return *kind;
}

// The settings of a service other than XML-RPC from --site, --user, --blog-id and the kind's
// own options; the password from --password-file or MARLET_BLOG_PASSWORD.
ServiceSettings serviceSettings(ServiceKind kind, cli::Args& args)
{
    ServiceSettings s;
    s.kind = kind;
    // Other kinds have no host, endpoint or API code; --site is the one required option, and user
    // and blog ID default to empty.
    s.site = args.requiredOption(QStringLiteral("site"));
    s.user = args.option(QStringLiteral("user"), QString());
    s.blogId = args.option(QStringLiteral("blog-id"), QString());
    for (const KindOption& o : kKindOptions)
        if (o.kind == kind)
            if (const auto v = args.option(QString::fromLatin1(o.name)))
                s.options.insert(o.optionKey(), *v);
    // The password is read after the kind's options. No password becomes an empty secret rather
    // than an error.
    const std::optional<QString> password = readPassword(args);
    const QString secret = password.value_or(QString());
    // The secret is captured by value, so the settings hand it out through the function after this
    // call returns.
    s.secret = [secret]() { return secret; };
    return s;
}

// The blog service the options name: --service KIND (default xmlrpc, with the XML-RPC
// publisher options) or a stored publisher.
struct CliService
{
    // Null for services other than XML-RPC built from options. For a stored publisher it also
    // keeps the store alive.
    std::unique_ptr<CliBlog> blog; // XML-RPC: the client the service copies, and its store
    // For XML-RPC this holds a reference to blog->manager. The pointee of a moved unique_ptr does
    // not move, so that reference stays valid as long as blog is held.
    BlogServicePtr service;
};

CliService openService(const cli::Context& ctx, cli::Args& args)
{
    CliService out;
    // Parsed, and an unknown --service refused, on every path. When --publisher is given, the kind
    // stored with the publisher decides and this value is not used.
    const ServiceKind kind = serviceKindOption(args);
    if (const auto id = args.option(QStringLiteral("publisher"))) {
        // A stored publisher is of the kind stored with it.
        const std::optional<QString> password = readPassword(args);
        auto b = std::make_unique<CliBlog>();
        b->store = openStore(ctx, &b->storeUi);
        const int uniqueID = cli::toInt(*id, QStringLiteral("--publisher"));
        const std::optional<PublisherRecord> row = b->store->Publisher(uniqueID);
        if (!row)
            throw cli::EFailure(
                QCoreApplication::translate("Cli", "no publisher with UniqueID %1").arg(uniqueID));
        // A publisher without a service row is handled as XML-RPC by the else branch.
        const auto stored = b->store->PublisherServiceOf(uniqueID);
        try {
            // For a non-XML-RPC stored kind, the secret is the password from the file or
            // environment when one was given, else the row's PWD.
            if (stored && stored->Kind != serviceKindName(ServiceKind::XmlRpc)) {
                const QString secret = password.value_or(row->PWD);
                out.service = createBlogService(
                    PublisherServices::settingsOf(*row, stored, [secret]() { return secret; }));
            } else {
                // Same setup as openBlog's publisher branch. SelectPublisher's result is not
                // checked because the row was found just above.
                b->manager = std::make_unique<BlogClient>(b->store.get(), &b->ui);
                b->manager->SelectPublisher(uniqueID);
                if (password)
                    b->manager->SetPassword(*password);
                b->manager->PictureCacheFile =
                    AppFolders::AppPathsForFolder(ctx.appFolder).DataFolder +
                    QStringLiteral("UploadedPictures.json");
                out.service = std::make_unique<XmlRpcBlogService>(*b->manager);
            }
        } catch (const BlogCallerError& e) {
            // Errors in building a stored publisher's service become a failure. The same error
            // from options becomes a usage error (EUsage) below, because there the settings came
            // from the command line.
            throw cli::EFailure(e.message());
        }
        // Moved into the result after the service exists, so the store (and for XML-RPC the
        // client) outlives the service that uses them.
        out.blog = std::move(b);
    } else if (kind == ServiceKind::XmlRpc) {
        out.blog = openBlog(ctx, args);
        out.service = std::make_unique<XmlRpcBlogService>(*out.blog->manager);
    } else {
        try {
            out.service = createBlogService(serviceSettings(kind, args));
        } catch (const BlogCallerError& e) {
            throw cli::EUsage(e.message());
        }
    }
    // Pictures are prepared with the installation's settings, whichever way the service came.
    out.service->setPicturePreparation(PublisherServices::picturePreparation(ctx.paths.AppIniFile));
    // Prints a step name only when it differs from the previous one, so repeated reports for one
    // step with changing counts print once. The two counts are ignored, and `last` lives inside
    // the mutable lambda between calls.
    out.service->setProgress([last = QString()](const QString& step, qint64, qint64) mutable {
        if (step != last)
            std::fprintf(stderr, "%s\n", qPrintable(step));
        last = step;
    });
    return out;
}

// The outcome of a user-level operation: its error box text becomes the error.
void failOnErrors(const CliBlog& b, const QString& fallback = QString())
{
    if (!b.ui.errors.isEmpty())
        throw cli::EFailure(b.ui.errors.join(QLatin1Char('\n')));
    if (!b.ui.messages.isEmpty() && !fallback.isEmpty())
        throw cli::EFailure(b.ui.messages.join(QLatin1Char('\n')));
    if (!fallback.isEmpty())
        throw cli::EFailure(fallback);
}

// An invalid date is printed as an empty string rather than as Qt's text for an invalid date.
QString dateText(const QDateTime& d)
{
    return d.isValid() ? d.toString(Qt::ISODate) : QString();
}

// Values come from the answer reader, whose nesting limit bounds this recursion; the check
// keeps that bound visible here.
QJsonValue toJson(const XmlRpcValue& v, int depth = 0)
{
    // The limit is one level above the reader's kMaxDepth. Any value the reader accepted therefore
    // passes, and deeper values fail with a failure instead of deep recursion.
    if (depth > XmlRpcReader::kMaxDepth + 1)
        throw cli::EFailure(
            QCoreApplication::translate("Cli", "The blog server's answer is nested too deeply."));
    switch (v.kind()) {
    case XmlRpcKind::None:
        return QJsonValue();
    case XmlRpcKind::Int:
        return v.asInt();
    case XmlRpcKind::Boolean:
        return v.asBoolean();
    case XmlRpcKind::String:
        return v.asString();
    case XmlRpcKind::Double:
        return v.asDouble();
    case XmlRpcKind::Date:
        // Dates are printed as ISO 8601 text. An invalid date becomes "" through dateText.
        return dateText(v.asDate());
    case XmlRpcKind::Base64:
        // The Base64 payload is passed on as Latin-1 text as asBase64Text returns it; it is not
        // decoded here.
        return QString::fromLatin1(v.asBase64Text());
    case XmlRpcKind::Struct: {
        // When a struct repeats a member name, the first occurrence is kept and later ones are
        // skipped; QJsonObject::insert would otherwise replace it with the last.
        QJsonObject o;
        for (qsizetype i = 0; i < v.memberCount(); ++i)
            if (!o.contains(v.memberName(i)))
                o.insert(v.memberName(i), toJson(v.memberValue(i), depth + 1));
        return o;
    }
    case XmlRpcKind::Array: {
        QJsonArray a;
        for (qsizetype i = 0; i < v.count(); ++i)
            a.append(toJson(v.at(i), depth + 1));
        return a;
    }
    // A fault answer becomes a plain object holding faultCode and faultString. It is printed like
    // any result and does not end the command with an error here.
    case XmlRpcKind::Fault:
        return QJsonObject{{QStringLiteral("faultCode"), v.faultCode()},
                           {QStringLiteral("faultString"), v.faultString()}};
    }
    // Reached only for a kind value that matches no case above; that value prints as JSON null.
    return QJsonValue();
}

// Only a parameter string equal to this whole text is replaced; "x{{password}}" stays as it is.
const QString kPasswordPlaceholder = QStringLiteral("{{password}}");

// `password`: what replaces the placeholder (none: the placeholder is refused).
XmlRpcValue fromJson(const QJsonValue& j, const std::optional<QString>& password, int depth = 0)
{
    // Parameters nest no deeper than kMaxDepth, the same limit the answer reader keeps, and deeper
    // PARAMS_JSON is refused as a usage error.
    if (depth > XmlRpcReader::kMaxDepth)
        throw cli::EUsage(QCoreApplication::translate("Cli", "PARAMS_JSON is nested too deeply"));
    switch (j.type()) {
    case QJsonValue::Bool:
        return XmlRpcValue::fromBoolean(j.toBool());
    case QJsonValue::String:
        if (j.toString() == kPasswordPlaceholder) {
            // std::nullopt means no password source was given. An empty but present password is
            // still sent in place of the placeholder.
            if (!password)
                throw cli::EUsage(QCoreApplication::translate(
                    "Cli", "the parameter {{password}} needs --password-file FILE or "
                           "MARLET_BLOG_PASSWORD"));
            return XmlRpcValue::fromString(*password);
        }
        return XmlRpcValue::fromString(j.toString());
    case QJsonValue::Double: {
        const double d = j.toDouble();
        // JSON has one number type. Whole numbers within the 32-bit int range become XML-RPC ints
        // and all others doubles: 3 gives Int 3, 3.5 gives Double 3.5, and 3000000000 gives a
        // Double.
        if (d == double(qint64(d)) && d >= -2147483648.0 && d <= 2147483647.0)
            return XmlRpcValue::fromInt(int(d));
        return XmlRpcValue::fromDouble(d);
    }
    case QJsonValue::Array: {
        XmlRpcValue a = XmlRpcValue::makeArray();
        for (const QJsonValue& item : j.toArray())
            a.append(fromJson(item, password, depth + 1));
        return a;
    }
    case QJsonValue::Object: {
        XmlRpcValue s = XmlRpcValue::makeStruct();
        const QJsonObject o = j.toObject();
        // Members are added in the order QJsonObject iterates them, not in the order they appeared
        // in PARAMS_JSON.
        for (auto it = o.begin(); it != o.end(); ++it)
            s.addMember(it.key(), fromJson(it.value(), password, depth + 1));
        return s;
    }
    // Catches JSON null and undefined, which XML-RPC parameters cannot carry.
    default:
        throw cli::EUsage(QCoreApplication::translate(
            "Cli", "parameters may hold strings, numbers, booleans, arrays and objects, not null"));
    }
}

int blogCall(cli::Context& ctx, cli::Args& args)
{
    auto b = openBlog(ctx, args);
    // METHOD is taken before the optional PARAMS_JSON positional.
    XmlRpcRequest request(args.positional(QStringLiteral("METHOD")));
    if (const auto paramsText = args.optionalPositional()) {
        QJsonParseError error;
        const QJsonDocument doc = QJsonDocument::fromJson(paramsText->toUtf8(), &error);
        // A parameter list that is valid JSON but not an array, such as {"a":1}, is refused like
        // text that is not JSON.
        if (error.error != QJsonParseError::NoError || !doc.isArray())
            throw cli::EUsage(QCoreApplication::translate(
                "Cli", "PARAMS_JSON must be a JSON array of the parameters"));
        std::optional<QString> password;
        // A placeholder password exists when the client holds a nonempty one (including a stored
        // publisher's) or when MARLET_BLOG_PASSWORD is set, even if empty. Otherwise a
        // {{password}} parameter is refused.
        if (!b->manager->Password.isEmpty() || qEnvironmentVariableIsSet("MARLET_BLOG_PASSWORD"))
            password = b->manager->Password;
        for (const QJsonValue& p : doc.array())
            request.addParam(fromJson(p, password));
    }
    // Called only after every option and positional has been read, including those consumed inside
    // openBlog.
    args.finish();
    // Whatever Execute returns is printed as JSON; a fault answer appears as the
    // faultCode/faultString object.
    cli::printJson(toJson(b->manager->Execute(request)));
    return 0;
}

// Needs no publisher and no store: it works from the address alone.
int blogDiscover(cli::Context&, cli::Args& args)
{
    const QString address = args.positional(QStringLiteral("URL"));
    const QString user = args.option(QStringLiteral("user"), QString());
    args.finish();
    // Checked after finish, so an empty URL is reported only once the rest of the command line has
    // been read.
    if (address.trimmed().isEmpty())
        throw cli::EUsage(QCoreApplication::translate("Cli", "the address is empty"));
    // Every way to the blog, usable ones first (REST before XML-RPC).
    const ServiceDiscovery::Found found = ServiceDiscovery::discover(address);
    QJsonArray services;
    for (const FoundService& f : found.services) {
        QJsonObject o{{QStringLiteral("service"), serviceKindName(f.kind)},
                      {QStringLiteral("address"), f.address},
                      {QStringLiteral("blocked"), f.blocked}};
        // Only XML-RPC entries carry the API name, code and blog ID from ServiceDiscovery.
        if (f.kind == ServiceKind::XmlRpc) {
            o.insert(QStringLiteral("SupportedAPI"), BlogClient::ApiName(f.apiCode));
            o.insert(QStringLiteral("Code"), f.apiCode);
            o.insert(QStringLiteral("BlogID"), f.blogId);
        }
        if (!f.note.isEmpty())
            o.insert(QStringLiteral("note"), f.note);
        services.append(o);
    }
    PageFetcher fetcher;
    // A second pass over the same address with BlogDiscovery and a page fetcher. Its results fill
    // the top-level fields, while the first pass fills "Services".
    const DiscoveryResult r = BlogDiscovery::Discover(address, fetcher, user);
    // Indexed by the integer value of r.NextPage; value 0 prints as the empty string.
    static const char* pages[] = {"",      "Auto Configure", "Manual Setup",
                                  "Login", "Select Blog",    "Setup Complete"};
    QJsonObject out{{QStringLiteral("Address"), r.Address},
                    {QStringLiteral("Code"), r.Code},
                    {QStringLiteral("SupportedAPI"), BlogClient::ApiName(r.Code)},
                    {QStringLiteral("EndPointAddress"), r.EndPointAddress},
                    {QStringLiteral("Host"), r.Host},
                    {QStringLiteral("EndPoint"), r.EndPoint},
                    {QStringLiteral("Port"), r.Port},
                    {QStringLiteral("BlogID"), r.BlogID},
                    {QStringLiteral("UserName"), r.UserName},
                    {QStringLiteral("NextPage"), QString::fromLatin1(pages[int(r.NextPage)])},
                    {QStringLiteral("Status"), r.StatusText},
                    {QStringLiteral("Services"), services}};
    // Only the first service found is looked at; it is usable when it exists and is not blocked.
    const bool usable = !found.services.isEmpty() && !found.services.constFirst().blocked;
    if (usable)
        out.insert(QStringLiteral("Preferred"), serviceKindName(found.services.constFirst().kind));
    cli::printJson(out);
    // The exit code is 0 when either pass found something, that is a nonzero API code or a usable
    // service, and 1 when neither did.
    return r.Code != 0 || usable ? 0 : 1;
}

int blogUserInfo(cli::Context& ctx, cli::Args& args)
{
    auto b = openBlog(ctx, args);
    args.finish();
    BloggerUserInfo info;
    // A false return ends the command with a failure instead of printing empty fields.
    if (!b->manager->BloggerGetUserInfo(info))
        throw cli::EFailure(
            QCoreApplication::translate("Cli", "The blog server sent no user information."));
    cli::printJson(QJsonObject{{QStringLiteral("userid"), info.userid},
                               {QStringLiteral("firstname"), info.firstname},
                               {QStringLiteral("lastname"), info.lastname},
                               {QStringLiteral("nickname"), info.nickname},
                               {QStringLiteral("email"), info.email},
                               {QStringLiteral("url"), info.url}});
    return 0;
}

int blogBlogs(cli::Context& ctx, cli::Args& args)
{
    auto b = openBlog(ctx, args);
    args.finish();
    BloggerUserBlogs blogs;
    // The result is not checked here; an empty list prints as [].
    b->manager->BloggerGetUsersBlogs(blogs);
    QJsonArray out;
    for (const BloggerUserBlog& blog : blogs)
        out.append(QJsonObject{{QStringLiteral("url"), blog.url},
                               {QStringLiteral("blogid"), blog.blogid},
                               {QStringLiteral("blogName"), blog.blogName}});
    cli::printJson(out);
    return 0;
}

int blogRecent(cli::Context& ctx, cli::Args& args)
{
    auto b = openBlog(ctx, args);
    // Ten titles by default. The blog ID comes from the client, so it is the stored one or the
    // --blog-id option.
    const int count = args.intOption(QStringLiteral("count"), 10);
    args.finish();
    MtPostTitles titles;
    b->manager->GetRecentPostTitles(b->manager->BlogID, count, -1, titles);
    // No fallback is passed, so only Error notices fail the command; other messages are ignored.
    failOnErrors(*b);
    QJsonArray out;
    for (const MtPostTitle& t : titles)
        out.append(QJsonObject{{QStringLiteral("dateCreated"), dateText(t.dateCreated)},
                               {QStringLiteral("userid"), t.userid},
                               {QStringLiteral("postid"), t.postid},
                               {QStringLiteral("title"), t.title}});
    cli::printJson(out);
    return 0;
}

int blogCategories(cli::Context& ctx, cli::Args& args)
{
    // Goes through openService, so this works for every service kind, not only XML-RPC.
    CliService s = openService(ctx, args);
    args.finish();
    cli::printJson(QJsonArray::fromStringList(s.service->categories()));
    return 0;
}

// --date: ISO 8601; without a zone it is the local time.
QDateTime dateOption(cli::Args& args)
{
    // An absent --date gives an invalid QDateTime, which callers read as "not given".
    const auto text = args.option(QStringLiteral("date"));
    if (!text)
        return QDateTime();
    QDateTime d = QDateTime::fromString(text->trimmed(), Qt::ISODate);
    if (!d.isValid())
        throw cli::EUsage(
            QCoreApplication::translate("Cli", "--date takes an ISO 8601 date and time, such as "
                                               "2030-01-31T09:00:00Z"));
    return d;
}

// Local pictures in the content are found by their addresses; --image-folder resolves the
// relative ones against a folder first.
QString resolveImages(const QString& html, const QString& folder)
{
    // Without --image-folder the content is returned unchanged.
    if (folder.isEmpty())
        return html;
    // Matches only double-quoted src attributes of img tags. Group 1 is everything up to the
    // opening quote, group 2 the address, and group 3 the closing quote.
    static const QRegularExpression img(
        QStringLiteral("(<img\\b[^>]*?\\bsrc\\s*=\\s*\")([^\"]*)(\")"),
        QRegularExpression::CaseInsensitiveOption);
    QString out;
    qsizetype last = 0;
    for (auto it = img.globalMatch(html); it.hasNext();) {
        const auto m = it.next();
        const QString src = m.captured(2);
        // Copies the text between the previous match and the start of this address unchanged.
        out += html.mid(last, m.capturedStart(2) - last);
        const bool relative = !src.contains(QLatin1Char(':')) && !src.startsWith(QLatin1Char('/'));
        const QString path = QDir(folder).absoluteFilePath(src);
        out += relative && QFileInfo(path).isFile() ? QUrl::fromLocalFile(path).toString() : src;
        // Resuming at the end of group 2 leaves the closing quote to be copied with the next gap
        // or the tail.
        last = m.capturedEnd(2);
    }
    // The text after the last match, or the whole content when nothing matched.
    out += html.mid(last);
    return out;
}

// The options shared by publish and edit.
void readPostOptions(cli::Args& args, BlogPost& post)
{
    // Tags are comma-separated. The trim and removal below also apply to tags already on the post
    // (blog edit), so " a, ,b" becomes ["a","b"].
    if (const auto v = args.option(QStringLiteral("tags")))
        post.tags = v->split(QLatin1Char(','), Qt::SkipEmptyParts);
    for (QString& t : post.tags)
        t = t.trimmed();
    post.tags.removeAll(QString());
    if (const auto v = args.option(QStringLiteral("excerpt")))
        post.excerpt = *v;
    if (const auto v = args.option(QStringLiteral("slug")))
        post.slug = *v;
    if (const QDateTime d = dateOption(args); d.isValid())
        post.date = d;
    // --category may repeat. Given categories replace the whole list, and none given keeps the
    // post's current list.
    const QStringList categories = args.options(QStringLiteral("category"));
    if (!categories.isEmpty())
        post.categories = categories;
    if (const auto v = args.option(QStringLiteral("featured-image"))) {
        // The file must exist now. Its absolute path is stored, so a relative path keeps working
        // after the working directory changes.
        if (!QFileInfo(*v).isFile())
            throw cli::EFailure(
                QCoreApplication::translate("Cli", "cannot read %1: no such file").arg(*v));
        post.featuredImage = QFileInfo(*v).absoluteFilePath();
    }
    if (const auto v = args.option(QStringLiteral("alt")))
        post.featuredImageAlt = *v;
}

// --status NAME, or --draft / --publish; none: `fallback`.
PostStatus statusOption(cli::Args& args, PostStatus fallback)
{
    const bool draft = args.flag(QStringLiteral("draft"));
    const bool publish = args.flag(QStringLiteral("publish"));
    const auto status = args.option(QStringLiteral("status"));
    // At most one of the three may be used: "--draft --publish" or "--draft --status private" is a
    // usage error.
    if (int(draft) + int(publish) + int(status.has_value()) > 1)
        throw cli::EUsage(QCoreApplication::translate(
            "Cli", "--draft, --publish and --status exclude each other"));
    if (status) {
        // Trimmed and lowercased, so "Draft" is taken as "draft".
        const auto s = postStatusOfName(status->trimmed().toLower());
        if (!s)
            throw cli::EUsage(QCoreApplication::translate(
                "Cli", "--status takes draft, publish, future, pending or private"));
        return *s;
    }
    if (draft)
        return PostStatus::Draft;
    if (publish)
        return PostStatus::Published;
    // With no option given, publish passes Published and edit passes the post's current status.
    return fallback;
}

// A future date with "publish" schedules the post where the blog can (elsewhere it goes out
// with that date, as before).
void scheduleFutureDate(const BlogService& service, BlogPost& post)
{
    // Only a Published post with a valid date later than now becomes Scheduled, and only where the
    // service can schedule; otherwise the status stays as it is.
    if (service.can(BlogCapability::ScheduledPosts) && post.status == PostStatus::Published &&
        post.date.isValid() && post.date > QDateTime::currentDateTimeUtc())
        post.status = PostStatus::Scheduled;
}

void checkCapabilities(const BlogService& service, const BlogPost& post)
{
    // Fails on the first feature that is used but that the service lacks, with that feature's name
    // in the message.
    auto need = [&](bool used, BlogCapability c, const char* what) {
        if (used && !service.can(c))
            throw cli::EUsage(QCoreApplication::translate("Cli", "this blog takes no %1")
                                  .arg(QLatin1String(what)));
    };
    need(!post.featuredImage.isEmpty(), BlogCapability::FeaturedImage, "featured image");
    need(post.status == PostStatus::Pending, BlogCapability::PendingPosts, "pending posts");
    need(post.status == PostStatus::Private, BlogCapability::PrivatePosts, "private posts");
    // A draft is refused on a service that cannot hold drafts, rather than being published.
    need(post.status == PostStatus::Draft, BlogCapability::Drafts, "drafts");
}

QJsonObject postJson(const BlogPost& p)
{
    // Dates are printed in UTC and tags as one ", "-joined string. "published" is true for
    // Scheduled as well as Published.
    QJsonObject o{{QStringLiteral("postid"), p.id},
                  {QStringLiteral("title"), p.title},
                  {QStringLiteral("content"), p.html},
                  {QStringLiteral("categories"), QJsonArray::fromStringList(p.categories)},
                  {QStringLiteral("tags"), p.tags.join(QStringLiteral(", "))},
                  {QStringLiteral("excerpt"), p.excerpt},
                  {QStringLiteral("slug"), p.slug},
                  {QStringLiteral("date"),
                   p.date.isValid() ? p.date.toUTC().toString(Qt::ISODate) : QString()},
                  {QStringLiteral("published"),
                   p.status == PostStatus::Published || p.status == PostStatus::Scheduled},
                  {QStringLiteral("status"), postStatusName(p.status)}};
    // link, featuredImage and featuredMediaId appear only when they are nonempty.
    if (!p.link.isEmpty())
        o.insert(QStringLiteral("link"), p.link);
    if (!p.featuredImage.isEmpty())
        o.insert(QStringLiteral("featuredImage"), p.featuredImage);
    const QString media = p.serviceData.value(QStringLiteral("featuredMediaId")).toString();
    if (!media.isEmpty())
        o.insert(QStringLiteral("featuredMediaId"), media);
    return o;
}

int blogPublish(cli::Context& ctx, cli::Args& args)
{
    // Opened first, so the service options and password are consumed before the post's own options
    // are read.
    CliService s = openService(ctx, args);
    BlogPost post;
    post.title = args.requiredOption(QStringLiteral("title"));
    post.html =
        QString::fromUtf8(cli::readFileBytes(args.requiredOption(QStringLiteral("content"))));
    post.status = statusOption(args, PostStatus::Published);
    readPostOptions(args, post);
    // Runs after readPostOptions, so it sees --date and the final status.
    scheduleFutureDate(*s.service, post);
    post.html = resolveImages(post.html, args.option(QStringLiteral("image-folder"), QString()));
    const cli::SiteSteps steps = cli::siteStepsOption(args);
    args.finish();
    // The capability check and the upload come only after the whole command line has been read.
    checkCapabilities(*s.service, post);
    const BlogPost sent = s.service->publish(post);
    // Decided from the status that was sent; a Scheduled post counts as published.
    const bool published =
        post.status == PostStatus::Published || post.status == PostStatus::Scheduled;
    const QString message = published ? QStringLiteral("Content Published to PostID ") + sent.id
                                      : QStringLiteral("Draft saved as PostID ") + sent.id;
    QJsonObject out{{QStringLiteral("postid"), sent.id},
                    {QStringLiteral("published"), published},
                    {QStringLiteral("message"), message}};
    // The status is added only for services other than XML-RPC.
    if (s.service->kind() != ServiceKind::XmlRpc)
        out.insert(QStringLiteral("status"), postStatusName(sent.status));
    if (!sent.link.isEmpty())
        out.insert(QStringLiteral("link"), sent.link);
    // Runs the site steps from cli::siteStepsOption after the post is sent; out is passed along
    // with the sent post.
    cli::runSiteSteps(steps, *s.service, sent, out);
    cli::printJson(out);
    return 0;
}

int blogGet(cli::Context& ctx, cli::Args& args)
{
    // Works for any service kind; the post is printed in the same shape as blog edit's answer.
    CliService s = openService(ctx, args);
    const QString postID = args.positional(QStringLiteral("POSTID"));
    args.finish();
    cli::printJson(postJson(s.service->post(postID)));
    return 0;
}

int blogEdit(cli::Context& ctx, cli::Args& args)
{
    CliService s = openService(ctx, args);
    const QString postID = args.positional(QStringLiteral("POSTID"));
    const auto title = args.option(QStringLiteral("title"));
    const auto content = args.option(QStringLiteral("content"));
    // Fields not given keep what the server holds.
    BlogPost post = s.service->post(postID);
    post.status = statusOption(args, post.status);
    if (title)
        post.title = *title;
    if (content)
        post.html = QString::fromUtf8(cli::readFileBytes(*content));
    readPostOptions(args, post);
    scheduleFutureDate(*s.service, post);
    post.html = resolveImages(post.html, args.option(QStringLiteral("image-folder"), QString()));
    const cli::SiteSteps steps = cli::siteStepsOption(args);
    args.finish();
    checkCapabilities(*s.service, post);
    const BlogPost sent = s.service->publish(post);
    QJsonObject out = postJson(sent);
    cli::runSiteSteps(steps, *s.service, sent, out);
    cli::printJson(out);
    return 0;
}

int blogPosts(cli::Context& ctx, cli::Args& args)
{
    CliService s = openService(ctx, args);
    const int offset = args.intOption(QStringLiteral("offset"), 0);
    const int count = args.intOption(QStringLiteral("count"), 10);
    args.finish();
    // Both are checked before any request. count ≥ 1 also keeps the division and remainder below
    // valid.
    if (offset < 0 || count < 1)
        throw cli::EUsage(
            QCoreApplication::translate("Cli", "--offset must be 0 or more and --count 1 or more"));
    // Pages of `count` posts: the window [offset, offset + count) spans at most two of them.
    QList<BlogPost> posts;
    // Example: offset 15 and count 10 start on page 2 and skip 5. Page 2 holds posts 10–19, which
    // gives 15–19; page 3 adds 20–29; the final mid keeps 15–24.
    int page = offset / count + 1;
    qsizetype skip = offset % count;
    while (posts.size() < count) {
        const BlogPostPage p = s.service->posts(page, count);
        posts += p.posts.mid(skip);
        skip = 0;
        // Stops when the server reports no further pages or sends an empty page, so a short result
        // is printed as it is.
        if (!p.more || p.posts.isEmpty())
            break;
        ++page;
    }
    QJsonArray out;
    // Indexed by the integer value of the post's status.
    static const char* words[] = {"draft", "published", "scheduled", "pending", "private"};
    for (const BlogPost& t : posts.mid(0, count))
        out.append(
            QJsonObject{{QStringLiteral("postid"), t.id},
                        {QStringLiteral("title"), t.title},
                        {QStringLiteral("dateCreated"), dateText(t.date)},
                        {QStringLiteral("status"), QString::fromLatin1(words[int(t.status)])}});
    cli::printJson(out);
    return 0;
}

int blogCategoriesAdd(cli::Context& ctx, cli::Args& args)
{
    // XML-RPC only: categories are added through the blog client, never through openService.
    auto b = openBlog(ctx, args);
    const QString name = args.positional(QStringLiteral("NAME"));
    args.finish();
    if (name.trimmed().isEmpty())
        throw cli::EUsage(QCoreApplication::translate("Cli", "the category name is empty"));
    if (!b->manager->HasWordPressMethods())
        throw cli::EFailure(QCoreApplication::translate(
            "Cli",
            "this publisher's interface has no call for new categories; name the category with "
            "--category when publishing"));
    // The name is trimmed before it is sent and before it is printed.
    const QString id = b->manager->WpNewCategory(b->manager->BlogID, name.trimmed());
    cli::printJson(
        QJsonObject{{QStringLiteral("categoryId"), id}, {QStringLiteral("name"), name.trimmed()}});
    // An empty ID still prints the JSON answer, but the exit code is 1.
    return id.isEmpty() ? 1 : 0;
}

int blogDelete(cli::Context& ctx, cli::Args& args)
{
    CliService s = openService(ctx, args);
    const QString postID = args.positional(QStringLiteral("POSTID"));
    args.finish();
    s.service->remove(postID);
    QJsonObject out{{QStringLiteral("postid"), postID}, {QStringLiteral("deleted"), true}};
    // "trash" and "message" are added only for services whose removal moves posts to the trash.
    if (s.service->removeMovesToTrash()) {
        out.insert(QStringLiteral("trash"), true);
        out.insert(QStringLiteral("message"),
                   QStringLiteral("The blog moved the post to its trash."));
    }
    cli::printJson(out);
    return 0;
}

int blogUpload(cli::Context& ctx, cli::Args& args)
{
    CliService s = openService(ctx, args);
    MediaUpload media;
    media.localFile = args.positional(QStringLiteral("FILE"));
    media.remoteName = args.option(QStringLiteral("remote-name"), QString());
    media.alt = args.option(QStringLiteral("alt"), QString());
    media.caption = args.option(QStringLiteral("caption"), QString());
    args.finish();
    // The file is checked after finish and before the service is asked to upload.
    if (!QFileInfo(media.localFile).isFile())
        throw cli::EFailure(QCoreApplication::translate("Cli", "cannot read %1: no such file")
                                .arg(media.localFile));
    const UploadedMedia m = s.service->upload(media);
    QJsonObject out{{QStringLiteral("url"), m.url}};
    if (!m.id.isEmpty())
        out.insert(QStringLiteral("id"), m.id);
    cli::printJson(out);
    return 0;
}

// ---- publishers ---------------------------------------------------------------------------------

QJsonObject publisherJson(const PublisherRecord& p)
{
    // The password itself is never printed.
    return QJsonObject{{QStringLiteral("UniqueID"), p.UniqueID},
                       {QStringLiteral("PublisherType"), p.PublisherType},
                       {QStringLiteral("DisplayName"), p.DisplayName},
                       {QStringLiteral("Host"), p.Host},
                       {QStringLiteral("Port"), p.Port},
                       {QStringLiteral("EndPoint"), p.EndPoint},
                       {QStringLiteral("BlogID"), p.BlogID},
                       {QStringLiteral("UName"), p.UName},
                       {QStringLiteral("HasPassword"), !p.PWD.isEmpty()},
                       {QStringLiteral("URL"), p.URL},
                       {QStringLiteral("SupportedAPI"), p.SupportedAPI},
                       {QStringLiteral("SupportedAPIName"), BlogClient::ApiName(p.SupportedAPI)},
                       {QStringLiteral("BlogAdminURL"), p.BlogAdminURL}};
}

// Only options that are given change the record, so publishers add starts from an empty record and
// publishers edit from the stored one. An absent password leaves PWD as it is.
void applyPublisherOptions(cli::Args& args, PublisherRecord& p)
{
    if (const auto v = args.option(QStringLiteral("name")))
        p.DisplayName = *v;
    if (const auto v = args.option(QStringLiteral("api")))
        p.SupportedAPI = apiFromText(*v);
    if (const auto v = args.option(QStringLiteral("host")))
        p.Host = *v;
    if (const auto v = args.option(QStringLiteral("port")))
        p.Port = cli::toInt(*v, QStringLiteral("--port"));
    if (const auto v = args.option(QStringLiteral("endpoint")))
        p.EndPoint = *v;
    if (const auto v = args.option(QStringLiteral("user")))
        p.UName = *v;
    if (const auto v = args.option(QStringLiteral("blog-id")))
        p.BlogID = *v;
    if (const auto v = args.option(QStringLiteral("url")))
        p.URL = *v;
    if (const auto v = args.option(QStringLiteral("admin-url")))
        p.BlogAdminURL = *v;
    if (const auto password = readPassword(args))
        p.PWD = *password;
}

// Dereferences the row without a check; callers must pass the ID of a publisher that exists. With
// no service row, "Service" is reported as the xmlrpc kind.
QJsonObject storedPublisherJson(ContentStore& store, int id)
{
    QJsonObject o = publisherJson(*store.Publisher(id));
    const auto service = store.PublisherServiceOf(id);
    o.insert(QStringLiteral("Service"),
             service ? service->Kind : serviceKindName(ServiceKind::XmlRpc));
    if (service && !service->Site.isEmpty())
        o.insert(QStringLiteral("Site"), service->Site);
    return o;
}

// The rows are listed through a BlogClient built over the store, and each is read again through
// storedPublisherJson to add its service.
int publishersList(cli::Context& ctx, cli::Args& args)
{
    args.finish();
    HeadlessUserInterface ui;
    auto store = openStore(ctx, &ui);
    QJsonArray out;
    for (const PublisherRecord& p : BlogClient(store.get()).PublisherList())
        out.append(storedPublisherJson(*store, p.UniqueID));
    cli::printJson(out);
    return 0;
}

// The service options of publishers add and edit: --service KIND (xmlrpc: the row's columns
// alone) and, for other kinds, --site URL and the kind's options. Returns the service row to
// store, if any; the row's own columns get what older versions can show.
std::optional<PublisherService> readServiceOptions(cli::Args& args, PublisherRecord& p,
                                                   const std::optional<PublisherService>& current)
{
    const auto name = args.option(QStringLiteral("service"));
    std::optional<ServiceKind> kind;
    if (name) {
        kind = serviceKindOfName(name->trimmed().toLower());
        if (!kind)
            throw cli::EUsage(
                QCoreApplication::translate("Cli", "unknown service \"%1\"").arg(*name));
    } else if (current) {
        kind = serviceKindOfName(current->Kind);
    }
    const auto site = args.option(QStringLiteral("site"));
    // XML-RPC takes no --site. A service row is returned only when --service is given explicitly
    // and one already exists, which resets that row to xmlrpc; otherwise nothing is stored.
    if (!kind || *kind == ServiceKind::XmlRpc) {
        if (site)
            throw cli::EUsage(
                QCoreApplication::translate("Cli", "--site is for services other than xmlrpc"));
        if (name && current)
            return PublisherService{p.UniqueID, serviceKindName(ServiceKind::XmlRpc), {}, {}};
        return std::nullopt;
    }
    ServiceSettings s;
    s.kind = *kind;
    // A missing --site keeps the stored site, so editing a static-site publisher needs --site only
    // to change it.
    s.site = site.value_or(current ? current->Site : QString());
    if (s.site.trimmed().isEmpty())
        throw cli::EUsage(
            QCoreApplication::translate("Cli", "--service %1 needs --site URL").arg(*name));
    // Stored options are carried over only when the kind is unchanged. Options given now then
    // replace or add keys.
    if (current && current->Kind == serviceKindName(*kind) && !current->Options.isEmpty())
        s.options = QJsonDocument::fromJson(current->Options.toUtf8()).object().toVariantMap();
    for (const KindOption& o : kKindOptions)
        if (o.kind == *kind)
            if (const auto v = args.option(QString::fromLatin1(o.name)))
                s.options.insert(o.optionKey(), *v);
    // Empty URL and Host are filled from the site, the host being the site address's host name.
    if (p.URL.isEmpty())
        p.URL = s.site;
    if (p.Host.isEmpty())
        p.Host = QUrl(s.site).host();
    return PublisherServices::recordOf(p.UniqueID, s);
}

int publishersAdd(cli::Context& ctx, cli::Args& args)
{
    PublisherRecord p;
    applyPublisherOptions(args, p);
    // All options are read before the store opens, so a usage error never touches the database.
    std::optional<PublisherService> service = readServiceOptions(args, p, std::nullopt);
    args.finish();
    HeadlessUserInterface ui;
    auto store = openStore(ctx, &ui);
    const int id = store->InsertPublisher(p);
    if (service) {
        // The new row's ID is known only after the insert, so the service row is tied to it here.
        service->PublisherID = id;
        store->SetPublisherService(*service);
    }
    // Waits again because the insert may have handed a password to the keyring.
    waitForKeyring(*store);
    cli::printJson(storedPublisherJson(*store, id));
    return 0;
}

int publishersEdit(cli::Context& ctx, cli::Args& args)
{
    const int id = cli::toInt(args.positional(QStringLiteral("ID")), QStringLiteral("ID"));
    HeadlessUserInterface ui;
    // The store is opened before the options are read, because the stored row and service are the
    // starting point for them.
    auto store = openStore(ctx, &ui);
    std::optional<PublisherRecord> p = store->Publisher(id);
    if (!p)
        throw cli::EFailure(
            QCoreApplication::translate("Cli", "no publisher with UniqueID %1").arg(id));
    applyPublisherOptions(args, *p);
    std::optional<PublisherService> service =
        readServiceOptions(args, *p, store->PublisherServiceOf(id));
    args.finish();
    store->UpdatePublisher(*p);
    if (service) {
        service->PublisherID = id;
        store->SetPublisherService(*service);
    }
    waitForKeyring(*store);
    cli::printJson(storedPublisherJson(*store, id));
    return 0;
}

int publishersDelete(cli::Context& ctx, cli::Args& args)
{
    const int id = cli::toInt(args.positional(QStringLiteral("ID")), QStringLiteral("ID"));
    args.finish();
    HeadlessUserInterface ui;
    auto store = openStore(ctx, &ui);
    // An unknown ID is reported as a failure before anything is deleted.
    if (!store->Publisher(id))
        throw cli::EFailure(
            QCoreApplication::translate("Cli", "no publisher with UniqueID %1").arg(id));
    store->DeletePublisher(id);
    // Waits so a removal from the keyring is done before the tool exits.
    waitForKeyring(*store);
    cli::printJson(
        QJsonObject{{QStringLiteral("UniqueID"), id}, {QStringLiteral("deleted"), true}});
    return 0;
}

// The three ways to name a blog service: a stored publisher, XML-RPC fields, or another kind with
// its site.
const QString kPublisherUsage = QStringLiteral(
    "(--publisher ID | --api CODE --host H [--port P] --endpoint E --user U [--blog-id B] | "
    "--service KIND --site URL [--user U] [--blog-id B]) [--password-file FILE]");
const QString kFieldUsage = QStringLiteral("[--name N] [--api CODE] [--host H] [--port P] "
                                           "[--endpoint E] [--user U] [--blog-id B] [--url U] "
                                           "[--admin-url U] [--service KIND --site URL] "
                                           "[--password-file FILE]");

// The commands are registered through this constant's initializer. Each entry holds the command
// words, the usage text, a translatable description and the function to run.
const bool registered = cli::registerCommands({
    {QStringLiteral("blog call"), QStringLiteral("METHOD [PARAMS_JSON] ") + kPublisherUsage,
     QStringLiteral(QT_TRANSLATE_NOOP(
         "Cli", "raw XML-RPC call; PARAMS_JSON is a JSON array; prints the result as JSON")),
     blogCall},
    {QStringLiteral("blog discover"), QStringLiteral("URL [--user U]"),
     QStringLiteral(QT_TRANSLATE_NOOP(
         "Cli", "discovers every interface of a blog from its address (WordPress REST, "
                "XML-RPC), usable ones first")),
     blogDiscover},
    {QStringLiteral("blog userinfo"), kPublisherUsage,
     QStringLiteral(QT_TRANSLATE_NOOP("Cli", "blogger.getUserInfo")), blogUserInfo},
    {QStringLiteral("blog blogs"), kPublisherUsage,
     QStringLiteral(QT_TRANSLATE_NOOP("Cli", "the user's blogs (blogger.getUsersBlogs)")),
     blogBlogs},
    {QStringLiteral("blog recent"), QStringLiteral("[--count N] ") + kPublisherUsage,
     QStringLiteral(QT_TRANSLATE_NOOP("Cli", "recent post titles of the publisher's blog")),
     blogRecent},
    {QStringLiteral("blog categories"), kPublisherUsage,
     QStringLiteral(QT_TRANSLATE_NOOP("Cli", "category names of the publisher's blog")),
     blogCategories},
    {QStringLiteral("blog categories add"), QStringLiteral("NAME ") + kPublisherUsage,
     QStringLiteral(QT_TRANSLATE_NOOP("Cli", "adds a category (wp.newCategory)")),
     blogCategoriesAdd},
    {QStringLiteral("blog publish"),
     QStringLiteral("--title T --content FILE [--category C]... [--tags T] [--excerpt E] "
                    "[--slug S] [--date ISO] [--draft|--status S] [--image-folder DIR] "
                    "[--featured-image FILE [--alt TEXT]] [--build] [--push] ") +
         kPublisherUsage,
     QStringLiteral(QT_TRANSLATE_NOOP(
         "Cli", "publishes a post or saves it as a draft (content: an HTML file in UTF-8; "
                "local pictures are uploaded and their addresses replaced)")),
     blogPublish},
    {QStringLiteral("blog get"), QStringLiteral("POSTID ") + kPublisherUsage,
     QStringLiteral(
         QT_TRANSLATE_NOOP("Cli", "a post with its categories, tags, excerpt, slug and date")),
     blogGet},
    {QStringLiteral("blog edit"),
     QStringLiteral("POSTID [--title T] [--content FILE] [--category C]... [--tags T] "
                    "[--excerpt E] [--slug S] [--date ISO] [--draft|--publish|--status S] "
                    "[--image-folder DIR] [--featured-image FILE [--alt TEXT]] [--build] "
                    "[--push] ") +
         kPublisherUsage,
     QStringLiteral(QT_TRANSLATE_NOOP(
         "Cli", "changes a published post or draft; fields not given stay as they are")),
     blogEdit},
    {QStringLiteral("blog posts"), QStringLiteral("[--offset N] [--count N] ") + kPublisherUsage,
     QStringLiteral(
         QT_TRANSLATE_NOOP("Cli", "a page of posts, newest first, with status and date")),
     blogPosts},
    {QStringLiteral("blog delete"), QStringLiteral("POSTID ") + kPublisherUsage,
     QStringLiteral(
         QT_TRANSLATE_NOOP("Cli", "deletes a post (WordPress REST: moves it to the trash)")),
     blogDelete},
    {QStringLiteral("blog upload"),
     QStringLiteral("FILE [--remote-name N] [--alt TEXT] [--caption TEXT] ") + kPublisherUsage,
     QStringLiteral(QT_TRANSLATE_NOOP("Cli", "uploads a file to the blog; prints its address")),
     blogUpload},
    {QStringLiteral("publishers list"), QString(),
     QStringLiteral(QT_TRANSLATE_NOOP("Cli", "the Publishers table (passwords are not shown)")),
     publishersList},
    {QStringLiteral("publishers add"), kFieldUsage,
     QStringLiteral(QT_TRANSLATE_NOOP("Cli", "adds a publisher")), publishersAdd},
    {QStringLiteral("publishers edit"), QStringLiteral("ID ") + kFieldUsage,
     QStringLiteral(QT_TRANSLATE_NOOP("Cli", "changes the given fields of a publisher")),
     publishersEdit},
    {QStringLiteral("publishers delete"), QStringLiteral("ID"),
     QStringLiteral(QT_TRANSLATE_NOOP("Cli", "deletes a publisher")), publishersDelete},
});

} // namespace
