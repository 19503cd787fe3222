// marlet-cli: spelling and thesaurus.
#include "CliSupport.h"

#include "SpellChecker.h"
#include "Thesaurus.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonObject>

#include <memory>

namespace {

// Misspelt and any value not listed in the switch both reach the final "misspelt".
QString kindName(SpellIssue::Kind k)
{
    switch (k) {
    case SpellIssue::Kind::Repeated:
        return QStringLiteral("repeated");
    case SpellIssue::Kind::DualCaps:
        return QStringLiteral("dualCaps");
    case SpellIssue::Kind::Misspelt:
        break;
    }
    return QStringLiteral("misspelt");
}

// Consumes --user, so it must run before the caller's finish(). A checker that is not ready
// becomes EFailure with its own error text.
std::unique_ptr<SpellChecker> makeChecker(cli::Context& ctx, cli::Args& args)
{
    const QString user = args.option(QStringLiteral("user"), QString());
    auto checker = std::make_unique<SpellChecker>(ctx.appFolder, user);
    if (!checker->isReady())
        throw cli::EFailure(checker->errorString());
    return checker;
}

// Reads the whole text first, from --file or from stdin until end of input, then asks the checker
// for one issue at a time from pos onwards.
int spellCheck(cli::Context& ctx, cli::Args& args)
{
    const std::optional<QString> file = args.option(QStringLiteral("file"));
    auto checker = makeChecker(ctx, args);
    args.finish();
    const QString text = QString::fromUtf8(file ? cli::readFileBytes(*file) : cli::readStdin());
    QJsonArray issues;
    // prev lives across the loop and its address goes to every findNext call, so each call sees
    // what the previous one left there.
    QString prev;
    int pos = 0;
    while (const auto issue = checker->findNext(text, pos, &prev)) {
        QJsonObject o{{QStringLiteral("kind"), kindName(issue->kind)},
                      {QStringLiteral("word"), issue->word},
                      {QStringLiteral("start"), issue->start},
                      {QStringLiteral("length"), issue->length}};
        // Only misspelt words get suggestions. Repeated and dualCaps issues carry none.
        if (issue->kind == SpellIssue::Kind::Misspelt)
            o.insert(QStringLiteral("suggestions"),
                     QJsonArray::fromStringList(checker->suggestions(issue->word)));
        issues.append(o);
        // The search resumes just past the issue: an issue at start 10 with length 5 sets pos to
        // 15. The loop stops when findNext returns nothing, and an empty text prints [].
        pos = issue->start + issue->length;
    }
    cli::printJson(issues);
    return 0;
}

int spellSuggest(cli::Context& ctx, cli::Args& args)
{
    // WORD is the first unused token that is not a "--name" option.
    const QString word = args.positional(QStringLiteral("WORD"));
    auto checker = makeChecker(ctx, args);
    args.finish();
    cli::printJson(QJsonObject{
        {QStringLiteral("word"), word},
        {QStringLiteral("correct"), checker->isCorrect(word)},
        {QStringLiteral("suggestions"), QJsonArray::fromStringList(checker->suggestions(word))}});
    return 0;
}

// Takes no arguments and prints the names SpellChecker::availableDictionaries reports under the
// application folder.
int spellDictionaries(cli::Context& ctx, cli::Args& args)
{
    args.finish();
    cli::printJson(QJsonArray::fromStringList(SpellChecker::availableDictionaries(ctx.appFolder)));
    return 0;
}

// A word with no meanings prints an empty array. A thesaurus that is not ready is an EFailure.
int thesaurus(cli::Context& ctx, cli::Args& args)
{
    const QString word = args.positional(QStringLiteral("WORD"));
    args.finish();
    Thesaurus thes(ctx.appFolder);
    if (!thes.isReady())
        throw cli::EFailure(thes.errorString());
    QJsonArray meanings;
    for (const ThesaurusMeaning& m : thes.lookup(word))
        meanings.append(
            QJsonObject{{QStringLiteral("definition"), m.definition},
                        {QStringLiteral("synonyms"), QJsonArray::fromStringList(m.synonyms)}});
    cli::printJson(meanings);
    return 0;
}

const bool registered = cli::registerCommands({
    {QStringLiteral("spell check"), QStringLiteral("[--file PATH] [--user NAME]"),
     QStringLiteral(QT_TRANSLATE_NOOP(
         "Cli",
         "words the spell check would stop at, with suggestions (text from the file or stdin)")),
     spellCheck},
    {QStringLiteral("spell suggest"), QStringLiteral("WORD [--user NAME]"),
     QStringLiteral(
         QT_TRANSLATE_NOOP("Cli", "whether a word is known, and the suggestions for it")),
     spellSuggest},
    {QStringLiteral("spell dictionaries"), QString(),
     QStringLiteral(QT_TRANSLATE_NOOP("Cli", "main dictionaries found")), spellDictionaries},
    {QStringLiteral("thesaurus"), QStringLiteral("WORD"),
     QStringLiteral(QT_TRANSLATE_NOOP("Cli", "meanings and synonyms of a word")), thesaurus},
});

} // namespace
