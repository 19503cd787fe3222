#pragma once

#include "AppFolders.h"
#include "ItemKind.h"

#include <QByteArray>
#include <QJsonValue>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <stdexcept>

// Shared plumbing of marlet-cli: command groups, argument reading, input and output.
// The groups hold no logic of their own; they call the core libraries and print the result.
namespace cli {

// Wrong usage: printed to stderr with a hint, exit status 2.
class EUsage : public std::runtime_error
{
public:
    explicit EUsage(const QString& message);
    QString message() const;

private:
    QString m_message;
};

// An error of the operation: printed to stderr as it stands, exit status 1.
class EFailure : public std::runtime_error
{
public:
    explicit EFailure(const QString& message);
    QString message() const;

private:
    QString m_message;
};

// The arguments of one command, read by name. Options are "--name value" or "--name=value";
// flags are "--name". Everything else is positional. finish() refuses anything not read.
class Args
{
public:
    explicit Args(QStringList args);

    bool helpRequested() const;
    std::optional<QString> option(const QString& name);
    QString option(const QString& name, const QString& fallback);
    QString requiredOption(const QString& name);
    QStringList options(const QString& name);
    bool flag(const QString& name);
    int intOption(const QString& name, int fallback);
    // The next positional argument; throws EUsage naming `what` when there is none.
    QString positional(const QString& what);
    std::optional<QString> optionalPositional();
    // The first positional argument without consuming anything: the sub-command.
    QStringList remaining() const;
    void finish() const;

private:
    QStringList m_args;
    QList<bool> m_used;
};

struct Context
{
    AppFolders::DataPaths paths; // the folders Marlet itself uses
    QString appFolder;           // paths.AppFolder: ends with a path separator
};

using Handler = std::function<int(Context&, Args&)>;

struct Command
{
    QString name;    // "html to-text"
    QString usage;   // arguments after the name
    QString summary; // one line
    Handler handler;
};

// Registers commands at static initialisation time; returns true so that it can initialise a
// file-level constant.
bool registerCommands(const QList<Command>& commands);
const QList<Command>& commands();

QByteArray readStdin();
QByteArray readFileBytes(const QString& path);
void writeStdout(const QByteArray& bytes);
void writeStdout(const QString& text); // UTF-8, exactly as given
void printJson(const QJsonValue& value);
int toInt(const QString& text, const QString& what);
// The item type an option names: 1 link, 2 file list, 3 HTML, 4 image link; throws EUsage for any
// other number.
ItemKind toItemType(const QString& text, const QString& what);

} // namespace cli
