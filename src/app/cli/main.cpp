// marlet-cli: command-line access to Marlet's core. Structured results are JSON on stdout,
// errors go to stderr; exit status 0 success, 1 an error of the operation, 2 wrong usage.
#include "CliSupport.h"
#include "MarletError.h"
#include "ProcessMemory.h"
#include "Translations.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <cstdio>
#include <exception>

namespace {

// The text and its newline are written as raw UTF-8 bytes with fwrite, so nothing in the text is
// read as a format string.
void printLine(FILE* f, const QString& text)
{
    const QByteArray b = (text + QLatin1Char('\n')).toUtf8();
    std::fwrite(b.constData(), 1, size_t(b.size()), f);
}

// Prints the commands whose name starts with `prefix` (all of them for an empty prefix).
void printHelp(FILE* f, const QString& prefix)
{
    printLine(f, QCoreApplication::translate(
                     "Cli", "usage: marlet-cli [--app-folder DIR] COMMAND [ARGS]"));
    printLine(f, QString());
    // A copy is needed because commands() is const; sorting by name keeps the help order
    // independent of the order of registration.
    QList<cli::Command> list = cli::commands();
    std::sort(list.begin(), list.end(),
              [](const cli::Command& a, const cli::Command& b) { return a.name < b.name; });
    for (const cli::Command& c : list) {
        // Only the command named exactly prefix, or those below it, are listed. Example: prefix
        // "html" keeps "html to-text" but not "htmlx".
        if (!prefix.isEmpty() && c.name != prefix && !c.name.startsWith(prefix + QLatin1Char(' ')))
            continue;
        // trimmed() removes both the two leading spaces and the trailing space left by an empty
        // usage, then exactly two spaces are put back. Example: "html to-text" with empty usage
        // prints as "  html to-text".
        printLine(
            f,
            QStringLiteral("  %1 %2").arg(c.name, c.usage).trimmed().prepend(QStringLiteral("  ")));
        // The summary is looked up under the "Cli" context with its UTF-8 text as the key.
        printLine(f, QStringLiteral("        ") +
                         QCoreApplication::translate("Cli", c.summary.toUtf8().constData()));
    }
}

} // namespace

int main(int argc, char** argv)
{
    ProcessMemory::KeepFreedMemoryForReuse();
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("marlet-cli"));
    Translations::install(app);

    QStringList args = app.arguments().mid(1);
    cli::Context context;
    QString appFolderOption;

    // Options are read only while the leading arguments start with "--". The first other word ends
    // this loop, so options after the command go to that command.
    try {
        // Global options come before the command.
        while (!args.isEmpty() && args.first().startsWith(QStringLiteral("--"))) {
            const QString a = args.takeFirst();
            if (a == QStringLiteral("--help")) {
                printHelp(stdout, QString());
                return 0;
            }
            if (a == QStringLiteral("--app-folder")) {
                if (args.isEmpty())
                    throw cli::EUsage(
                        QCoreApplication::translate("Cli", "option --app-folder needs a value"));
                // The next argument is taken as the value even when it starts with "--".
                appFolderOption = args.takeFirst();
            } else if (a.startsWith(QStringLiteral("--app-folder="))) {
                // 13 is the length of "--app-folder=". Example: "--app-folder=/x" gives "/x".
                appFolderOption = a.mid(13);
            } else {
                throw cli::EUsage(QCoreApplication::translate("Cli", "unknown option %1").arg(a));
            }
        }
        // The same folders as Marlet beside this tool, or those of the folder named.
        context.paths = AppFolders::AppPathsForCommandLine(appFolderOption,
                                                           QCoreApplication::applicationDirPath());
        context.appFolder = context.paths.AppFolder;

        // With no command, the help goes to stderr and the exit status is 2, as for wrong usage.
        if (args.isEmpty()) {
            printHelp(stderr, QString());
            return 2;
        }

        // The longest registered name that the arguments start with is the command.
        const cli::Command* best = nullptr;
        qsizetype bestWords = 0;
        for (const cli::Command& c : cli::commands()) {
            const QStringList words = c.name.split(QLatin1Char(' '));
            // A name with no more words than the best match so far is skipped. For equal names
            // this keeps the first one registered.
            if (words.size() > args.size() || words.size() <= bestWords)
                continue;
            // Example: with "html" and "html to-text" both registered, "html to-text a.html"
            // matches both, and the two-word name wins.
            if (std::equal(words.begin(), words.end(), args.begin())) {
                best = &c;
                bestWords = words.size();
            }
        }
        if (!best) {
            // A group name alone, or with --help, lists that group.
            const QString prefix = args.first();
            const bool known = std::any_of(cli::commands().begin(), cli::commands().end(),
                                           [&](const cli::Command& c) {
                                               return c.name.startsWith(prefix + QLatin1Char(' '));
                                           });
            if (known && (args.size() == 1 || args.contains(QStringLiteral("--help")))) {
                printHelp(args.size() == 1 ? stderr : stdout, prefix);
                // A bare group name counts as wrong usage (stderr, 2). A group name with --help
                // counts as a request (stdout, 0).
                return args.size() == 1 ? 2 : 0;
            }
            throw cli::EUsage(QCoreApplication::translate("Cli", "unknown command: %1")
                                  .arg(args.join(QLatin1Char(' '))));
        }
        // The command's Args hold only what follows its name words.
        cli::Args commandArgs(args.mid(bestWords));
        if (commandArgs.helpRequested()) {
            // This lists the command together with any commands whose names start with its name
            // and a space.
            printHelp(stdout, best->name);
            return 0;
        }
        // The handler's return value becomes the exit status.
        return best->handler(context, commandArgs);
    } catch (const cli::EUsage& e) {
        printLine(stderr, QStringLiteral("marlet-cli: ") + e.message());
        printLine(stderr, QCoreApplication::translate("Cli", "Try 'marlet-cli --help'."));
        return 2;
    } catch (const cli::EFailure& e) {
        printLine(stderr, e.message());
        return 1;
    } catch (const MarletError& e) {
        printLine(stderr, e.message());
        return 1;
    } catch (const std::exception& e) {
        printLine(stderr, QString::fromUtf8(e.what()));
        return 1;
    }
}
