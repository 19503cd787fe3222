/*
 * Holds the shared machinery of the command-line tool: the two error types, the argument reader,
 * the command registry, stdin, file and stdout helpers, and number and item-type parsing. Args
 * marks each token as used when an option, flag or positional reads it. A command therefore reads
 * everything it accepts and then calls finish(), which rejects the first token nobody read.
 * Commands add themselves with registerCommands from static initialisers in other files, and
 * commands() returns them all in order. Failures are thrown as EUsage for bad input and EFailure
 * for failed work.
 */
#include "CliSupport.h"

#include <QCoreApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstdio>

namespace cli {

// Keeps the QString next to the std::string given to runtime_error, so message() returns the text
// without a round trip through std::string.
EUsage::EUsage(const QString& message)
    : std::runtime_error(message.toStdString()), m_message(message)
{
}
QString EUsage::message() const
{
    return m_message;
}

EFailure::EFailure(const QString& message)
    : std::runtime_error(message.toStdString()), m_message(message)
{
}
QString EFailure::message() const
{
    return m_message;
}

// m_used runs parallel to m_args with one entry per token, and all entries start unused.
Args::Args(QStringList args) : m_args(std::move(args)), m_used(m_args.size(), false) {}

// Looks at every token, used or not, and marks none.
bool Args::helpRequested() const
{
    return m_args.contains(QStringLiteral("--help")) || m_args.contains(QStringLiteral("-h"));
}

// Consumes every unused "--name value" and "--name=value". The last one wins: "--site a --site=b"
// gives "b". The token after a bare key is taken as the value whatever it looks like, and a key at
// the very end is a usage error.
std::optional<QString> Args::option(const QString& name)
{
    const QString key = QStringLiteral("--") + name;
    const QString keyEq = key + QLatin1Char('=');
    std::optional<QString> result;
    for (qsizetype i = 0; i < m_args.size(); ++i) {
        if (m_used[i])
            continue;
        if (m_args[i] == key) {
            if (i + 1 >= m_args.size())
                throw EUsage(
                    QCoreApplication::translate("Cli", "option %1 needs a value").arg(key));
            m_used[i] = m_used[i + 1] = true;
            result = m_args[i + 1];
            ++i;
        } else if (m_args[i].startsWith(keyEq)) {
            m_used[i] = true;
            result = m_args[i].mid(keyEq.size());
        }
    }
    return result;
}

QString Args::option(const QString& name, const QString& fallback)
{
    return option(name).value_or(fallback);
}

QString Args::requiredOption(const QString& name)
{
    auto value = option(name);
    if (!value)
        throw EUsage(QCoreApplication::translate("Cli", "missing option --%1").arg(name));
    return *value;
}

// Like option(), but keeps every value in command-line order.
QStringList Args::options(const QString& name)
{
    const QString key = QStringLiteral("--") + name;
    const QString keyEq = key + QLatin1Char('=');
    QStringList values;
    for (qsizetype i = 0; i < m_args.size(); ++i) {
        if (m_used[i])
            continue;
        if (m_args[i] == key) {
            if (i + 1 >= m_args.size())
                throw EUsage(
                    QCoreApplication::translate("Cli", "option %1 needs a value").arg(key));
            m_used[i] = m_used[i + 1] = true;
            values << m_args[i + 1];
            ++i;
        } else if (m_args[i].startsWith(keyEq)) {
            m_used[i] = true;
            values << m_args[i].mid(keyEq.size());
        }
    }
    return values;
}

// Consumes every exact "--name", so repeating a flag is allowed. "--name=x" does not match, stays
// unused, and finish() reports it.
bool Args::flag(const QString& name)
{
    const QString key = QStringLiteral("--") + name;
    bool found = false;
    for (qsizetype i = 0; i < m_args.size(); ++i) {
        if (!m_used[i] && m_args[i] == key) {
            m_used[i] = true;
            found = true;
        }
    }
    return found;
}

// The option is consumed even when it fails to parse, and the error names it as "--name".
int Args::intOption(const QString& name, int fallback)
{
    auto value = option(name);
    return value ? toInt(*value, QStringLiteral("--") + name) : fallback;
}

// Returns the first unused token that is not "--something". Values of options not yet read count
// too: with "--title T 5", a call made before option("title") returns "T". Options should
// therefore be read first.
std::optional<QString> Args::optionalPositional()
{
    for (qsizetype i = 0; i < m_args.size(); ++i) {
        if (m_used[i])
            continue;
        const QString& a = m_args[i];
        // A lone "-" and negative numbers are values, not options.
        const bool looksLikeOption = a.startsWith(QStringLiteral("--")) && a.size() > 2;
        if (looksLikeOption)
            continue;
        m_used[i] = true;
        return a;
    }
    return std::nullopt;
}

QString Args::positional(const QString& what)
{
    auto value = optionalPositional();
    if (!value)
        throw EUsage(QCoreApplication::translate("Cli", "missing argument %1").arg(what));
    return *value;
}

QStringList Args::remaining() const
{
    QStringList rest;
    for (qsizetype i = 0; i < m_args.size(); ++i)
        if (!m_used[i])
            rest << m_args[i];
    return rest;
}

// Only the first leftover token is named in the error.
void Args::finish() const
{
    const QStringList rest = remaining();
    if (!rest.isEmpty())
        throw EUsage(
            QCoreApplication::translate("Cli", "unexpected argument %1").arg(rest.first()));
}

// A function-local static is built on first use. This keeps registration from static initialisers
// in other files independent of the order in which globals are initialised.
static QList<Command>& registry()
{
    static QList<Command> list;
    return list;
}

// Always returns true, so that a namespace-scope bool can hold the call.
bool registerCommands(const QList<Command>& commands)
{
    registry().append(commands);
    return true;
}

const QList<Command>& commands()
{
    return registry();
}

// Reads standard input to its end in one call.
QByteArray readStdin()
{
    QFile in;
    if (!in.open(stdin, QIODevice::ReadOnly))
        throw EFailure(QCoreApplication::translate("Cli", "cannot read standard input"));
    return in.readAll();
}

QByteArray readFileBytes(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw EFailure(
            QCoreApplication::translate("Cli", "cannot read %1: %2").arg(path, f.errorString()));
    return f.readAll();
}

void writeStdout(const QByteArray& bytes)
{
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
    std::fflush(stdout);
}

void writeStdout(const QString& text)
{
    writeStdout(text.toUtf8());
}

// Objects and arrays are printed indented. Any other value is wrapped in a one-element array,
// written compactly, and stripped of its brackets: "abc" becomes ["abc"], then "abc" with a
// newline.
void printJson(const QJsonValue& value)
{
    QByteArray out;
    if (value.isObject())
        out = QJsonDocument(value.toObject()).toJson(QJsonDocument::Indented);
    else if (value.isArray())
        out = QJsonDocument(value.toArray()).toJson(QJsonDocument::Indented);
    else
        out = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact).mid(1).chopped(1) +
              '\n';
    writeStdout(out);
}

// Surrounding spaces are ignored: " 42 " gives 42, while "4x" or an out-of-range number is a usage
// error naming `what`.
int toInt(const QString& text, const QString& what)
{
    bool ok = false;
    const int v = text.trimmed().toInt(&ok);
    if (!ok)
        throw EUsage(QCoreApplication::translate("Cli", "%1 must be a whole number, not \"%2\"")
                         .arg(what, text));
    return v;
}

// A number with no ItemKind, or one that maps to None or Folder, is rejected with the same usage
// error.
ItemKind toItemType(const QString& text, const QString& what)
{
    const std::optional<ItemKind> type = ItemTypeOfNumber(toInt(text, what));
    if (!type || *type == ItemKind::None || *type == ItemKind::Folder)
        throw EUsage(QCoreApplication::translate("Cli", "%1 must be 1 to 4").arg(what));
    return *type;
}

} // namespace cli
