// marlet-cli "signin": the browser sign-in of the hosted blog services (Blogger, Micropub),
// or a key or token obtained elsewhere (Ghost's Admin API key, an access token), checked
// against the blog and kept in the keyring for every later call to that blog.
#include "CliSupport.h"

#include "BlogError.h"
#include "BrowserSignIn.h"
#include "HostedServices.h"
#include "KeyringTokenStore.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QJsonObject>
#include <QProcess>

#include <cstdio>

namespace {

// Writes one line to stderr and flushes it at once, so the sign-in prompt shows while the event
// loop waits. Stdout is left free for the JSON that printJson writes at the end.
void printLine(const QString& text)
{
    std::fputs((text + QLatin1Char('\n')).toUtf8().constData(), stderr);
    std::fflush(stderr);
}

// --password-file FILE (its first line) or MARLET_BLOG_PASSWORD; never the command line.
QString givenSecret(cli::Args& args)
{
    // When --password-file is given, the environment variable is not read at all, even if the
    // file's first line is empty. Only the first line is kept, and a trailing CR is dropped:
    // "key\r\nrest" gives "key". Other spaces are kept as they are.
    if (const auto file = args.option(QStringLiteral("password-file"))) {
        QString text = QString::fromUtf8(cli::readFileBytes(*file));
        text = text.section(QLatin1Char('\n'), 0, 0);
        if (text.endsWith(QLatin1Char('\r')))
            text.chop(1);
        return text;
    }
    return qEnvironmentVariable("MARLET_BLOG_PASSWORD");
}

// Reads the service settings and consumes their options, so it must run before Args::finish().
// Only the blogger, ghost and micropub names get past the check. Any other name, known or not, is
// a usage error.
ServiceSettings settingsOf(cli::Args& args)
{
    ServiceSettings settings;
    const QString service = args.requiredOption(QStringLiteral("service"));
    const std::optional<ServiceKind> kind = serviceKindOfName(service);
    if (!kind || (*kind != ServiceKind::Blogger && *kind != ServiceKind::Ghost &&
                  *kind != ServiceKind::Micropub))
        throw cli::EUsage(QCoreApplication::translate(
                              "Cli", "--service must be blogger, ghost or micropub, not %1")
                              .arg(service));
    settings.kind = *kind;
    settings.site = args.requiredOption(QStringLiteral("site"));
    if (const auto id = args.option(QStringLiteral("client-id")))
        settings.options.insert(QStringLiteral("clientId"), *id);
    // Unlike the password file, the client secret is the trimmed first line, so surrounding spaces
    // and a CR are removed.
    if (const auto file = args.option(QStringLiteral("client-secret-file")))
        settings.options.insert(QStringLiteral("clientSecret"),
                                QString::fromUtf8(cli::readFileBytes(*file))
                                    .section(QLatin1Char('\n'), 0, 0)
                                    .trimmed());
    // NAME=VALUE service options (another API address, a timeout).
    for (const QString& option : args.options(QStringLiteral("option"))) {
        // The split is at the first '=', so "timeout=30=x" gives the name "timeout" and the value
        // "30=x".
        const qsizetype eq = option.indexOf(QLatin1Char('='));
        // indexOf gives -1 when there is no '=' and 0 for "=value". Both are rejected, so every
        // name is non-empty.
        if (eq <= 0)
            throw cli::EUsage(
                QCoreApplication::translate("Cli", "--option takes NAME=VALUE, not %1")
                    .arg(option));
        settings.options.insert(option.left(eq), option.mid(eq + 1));
    }
    return settings;
}

// Runs the browser sign-in to its end inside a local event loop and returns the tokens, or throws
// EFailure with the reported message.
OAuthTokens browserSignIn(const ServiceSettings& settings, bool openBrowser)
{
    BrowserSignIn signIn(HostedServices::signInEndpoints(settings));
    QEventLoop loop;
    OAuthTokens tokens;
    QString failure;
    // The address is always printed. The opening line only changes with whether --no-browser was
    // given and whether xdg-open could be started.
    QObject::connect(&signIn, &BrowserSignIn::openAddress, &loop, [openBrowser](const QUrl& url) {
        const QString address = url.toString(QUrl::FullyEncoded);
        // The address carries no secret: the code comes back to this process only.
        if (!openBrowser || !QProcess::startDetached(QStringLiteral("xdg-open"), {address}))
            printLine(QStringLiteral("Open this address in your browser to sign in:"));
        else
            printLine(QStringLiteral("Sign in in the browser window that opened, or open:"));
        printLine(address);
    });
    // The lambdas capture locals by reference. Using &loop as the context object disconnects them
    // when the loop goes away at return.
    QObject::connect(&signIn, &BrowserSignIn::signedIn, &loop, [&](const OAuthTokens& t) {
        tokens = t;
        loop.quit();
    });
    QObject::connect(&signIn, &BrowserSignIn::failed, &loop, [&](const QString& message) {
        failure = message;
        loop.quit();
    });
    signIn.start();
    // If start() already emitted signedIn or failed, quit() ran before exec(), and exec() would
    // then block forever. This check skips the wait in that case.
    if (tokens.isEmpty() && failure.isEmpty())
        loop.exec();
    // A failure wins over any tokens that came with it.
    if (!failure.isEmpty())
        throw cli::EFailure(failure);
    return tokens;
}

// Every option is read and finish() rejects leftovers before any browser or network step. A given
// key or token skips the browser. Ghost accepts only a given key.
int signin(cli::Context&, cli::Args& args)
{
    ServiceSettings settings = settingsOf(args);
    const bool openBrowser = !args.flag(QStringLiteral("no-browser"));
    const QString given = givenSecret(args);
    args.finish();

    OAuthTokens tokens;
    if (!given.isEmpty())
        tokens = OAuthTokens::fromSecret(given);
    else if (settings.kind == ServiceKind::Ghost)
        throw cli::EUsage(QCoreApplication::translate(
            "Cli", "Ghost signs in with its Admin API key: give it with "
                   "--password-file FILE or MARLET_BLOG_PASSWORD"));
    else
        tokens = browserSignIn(settings, openBrowser);

    // Checked before it is kept: a wrong key or token is reported, not stored.
    auto memory = std::make_shared<MemoryTokenStore>(tokens);
    // The service works against the in-memory store, so verify() uses these tokens and nothing
    // reaches the keyring until it returns.
    const BlogServicePtr service = HostedServices::create(settings, memory);
    const QString name = service->verify();
    // What gets saved is what the memory store holds after verify(), not the tokens passed in. Any
    // change the service made to them during verify() is what is kept.
    KeyringTokenStore(settings.kind, settings.site).save(memory->load());
    // The printed result names the service, site and blog but carries no token.
    cli::printJson(QJsonObject{{QStringLiteral("service"), serviceKindName(settings.kind)},
                               {QStringLiteral("site"), settings.site},
                               {QStringLiteral("blog"), name},
                               {QStringLiteral("stored"), QStringLiteral("keyring")}});
    return 0;
}

// Registration runs during static initialisation. The bool only gives the call a place to run.
const bool registered = cli::registerCommands({
    {QStringLiteral("signin"),
     QStringLiteral("--service blogger|ghost|micropub --site URL [--client-id ID] "
                    "[--client-secret-file FILE] [--option NAME=VALUE]... [--no-browser] "
                    "[--password-file FILE]"),
     QStringLiteral(QT_TRANSLATE_NOOP(
         "Cli", "signs in to a hosted blog in the browser (or takes a key or token from "
                "--password-file or MARLET_BLOG_PASSWORD) and keeps it in the keyring")),
     signin},
});

} // namespace
