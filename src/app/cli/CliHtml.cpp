// marlet-cli groups "html" and "url": the HTML text helpers and the URL functions, text from
// standard input to standard output.
#include "CliSupport.h"

#include "Html.h"
#include "UrlParts.h"
#include "Urls.h"

#include <QCoreApplication>
#include <QJsonObject>
#include <QStringDecoder>

namespace {

// Decoding is strict: any invalid UTF-8 sequence makes the command fail instead of yielding
// replacement characters, and empty input gives an empty string.
QString readStdinText()
{
    const QByteArray bytes = cli::readStdin();
    QStringDecoder decoder(QStringDecoder::Utf8);
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        throw cli::EFailure(
            QCoreApplication::translate("Cli", "standard input is not valid UTF-8"));
    return text;
}

// A command that reads all of standard input, converts it and writes the result as it is.
cli::Handler filter(QString (*convert)(const QString&))
{
    // The lambda captures the function pointer by value, so one helper serves every plain
    // conversion command. Arguments are finished before stdin is read, and the result is written
    // without an added newline.
    return [convert](cli::Context&, cli::Args& args) {
        args.finish();
        cli::writeStdout(convert(readStdinText()));
        return 0;
    };
}

int htmlPreview(cli::Context&, cli::Args& args)
{
    args.finish();
    // The JSON keys here are lowercase, unlike the capitalised member names that urlParse prints.
    const Html::PreviewAndTitle p = Html::MakePreview(readStdinText());
    cli::printJson(
        QJsonObject{{QStringLiteral("preview"), p.Preview}, {QStringLiteral("title"), p.Title}});
    return 0;
}

int htmlFixLinks(cli::Context&, cli::Args& args)
{
    const QString base = args.positional(QStringLiteral("BASE"));
    args.finish();
    cli::writeStdout(Urls::FixRelativeURLs(base, readStdinText()));
    return 0;
}

int urlParse(cli::Context&, cli::Args& args)
{
    const QString url = args.positional(QStringLiteral("URL"));
    args.finish();
    // UrlParts splits the address in its constructor, and each part is copied into the JSON under
    // its member name.
    const UrlParts info(url);
    cli::printJson(QJsonObject{{QStringLiteral("Protocol"), info.Protocol},
                               {QStringLiteral("Host"), info.Host},
                               {QStringLiteral("Path"), info.Path},
                               {QStringLiteral("FileName"), info.FileName},
                               {QStringLiteral("Query"), info.Query},
                               {QStringLiteral("Bookmark"), info.Bookmark},
                               {QStringLiteral("ForwardSlashes"), info.ForwardSlashes},
                               {QStringLiteral("URL"), info.URL}});
    return 0;
}

int urlResolve(cli::Context&, cli::Args& args)
{
    const QString base = args.positional(QStringLiteral("BASE"));
    const QString link = args.positional(QStringLiteral("LINK"));
    args.finish();
    // Unlike the filter commands, a newline is appended so the resolved address ends a line.
    cli::writeStdout(Urls::ResolveURL(base, link) + QLatin1Char('\n'));
    return 0;
}

// The html commands built with filter share its path of decode, convert and write; preview and
// fix-links have their own handlers because they print JSON or take a BASE argument.
const bool registered = cli::registerCommands({
    {QStringLiteral("html to-text"), QString(),
     QStringLiteral(
         QT_TRANSLATE_NOOP("Cli", "HTML on stdin to plain text (block tags become line breaks)")),
     filter(&Html::HTMLToText)},
    {QStringLiteral("html body"), QString(),
     QStringLiteral(
         QT_TRANSLATE_NOOP("Cli", "the part of the HTML on stdin inside <BODY> ... </BODY>")),
     filter(&Html::ExtractBody)},
    {QStringLiteral("html preview"), QString(),
     QStringLiteral(
         QT_TRANSLATE_NOOP("Cli", "preview text and short title of the HTML on stdin, as JSON")),
     &htmlPreview},
    {QStringLiteral("html from-text"), QString(),
     QStringLiteral(QT_TRANSLATE_NOOP("Cli", "plain text on stdin to HTML, one DIV per line")),
     filter(&Html::TextToHTML)},
    {QStringLiteral("html escape"), QString(),
     QStringLiteral(
         QT_TRANSLATE_NOOP("Cli", "write the high characters of stdin as numeric entities")),
     filter(&Html::EscapeHighChars)},
    {QStringLiteral("html utf8-entities"), QString(),
     QStringLiteral(
         QT_TRANSLATE_NOOP("Cli", "replace UTF-8 sequences read as Windows-1252 by HTML entities")),
     filter(&Html::ReplaceUTF8Sequences)},
    {QStringLiteral("html fix-links"), QStringLiteral("BASE"),
     QStringLiteral(QT_TRANSLATE_NOOP(
         "Cli", "make the links of A and IMG tags on stdin absolute against BASE")),
     &htmlFixLinks},
    {QStringLiteral("url parse"), QStringLiteral("URL"),
     QStringLiteral(QT_TRANSLATE_NOOP("Cli", "the parts of an address, as JSON")), &urlParse},
    {QStringLiteral("url resolve"), QStringLiteral("BASE LINK"),
     QStringLiteral(QT_TRANSLATE_NOOP("Cli", "LINK made absolute against BASE")), &urlResolve},
});

} // namespace
