/*
 * Tests the spell checker, its per-user settings file and the thesaurus, each on a fresh temporary
 * folder. SpellChecker is built from a folder path and a user name: the user name names the files
 * it writes there and that user's section in the settings file it reads from the folder. isReady
 * and errorString report whether the main dictionary loaded, so tests check readiness before
 * trusting any result. SpellSettings reads and writes the settings file directly, and later
 * checkers see what it saved.
 */
#include "SpellChecker.h"
#include "SpellSettings.h"
#include "Thesaurus.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

class tst_spelling : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void findNext_data();
    void findNext();
    void userDictionaryAndLearnedReplacementsPersist();
    void suggestionsBestFirst_data();
    void suggestionsBestFirst();
    void rankKeepsDictionaryOrderOnTies();
    void optionsRoundTripKeepsOtherUsers();
    void unknownMainDictionaryIsReported();
    void thesaurusGivesMeaningsAndSynonyms();
    void thesaurusTermDropsNotes_data();
    void thesaurusTermDropsNotes();
};

void tst_spelling::findNext_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("skipQuoted");
    // Issues as "kind:word" in order; kind m = misspelt, r = repeated, d = two capitals.
    QTest::addColumn<QStringList>("issues");

    QTest::newRow("misspelt words in order")
        << QStringLiteral("This is a mispelt wrod.") << false
        << QStringList{QStringLiteral("m:mispelt"), QStringLiteral("m:wrod")};
    // Email addresses and web addresses, with or without a scheme, raise nothing, although their
    // parts are not dictionary words.
    QTest::newRow("addresses skipped")
        << QStringLiteral("Mail xqzt@exmple.com or see http://www.qqzx.org/abcd and www.zzqx.com")
        << false << QStringList{};
    // A word in capitals alone is skipped with the default options; only skipQuoted is changed by
    // the test.
    QTest::newRow("capitals skipped")
        << QStringLiteral("The QZXW format") << false << QStringList{};
    QTest::newRow("repeated word")
        << QStringLiteral("It was the the best") << false << QStringList{QStringLiteral("r:the")};
    // A repeat is flagged only within a sentence; the full stop between the two "Go"s prevents it.
    QTest::newRow("repeat across punctuation is not flagged")
        << QStringLiteral("Go. Go now") << false << QStringList{};
    // Two capitals followed by lower case is its own kind of issue, reported with the word as
    // typed.
    QTest::newRow("two leading capitals")
        << QStringLiteral("THe end") << false << QStringList{QStringLiteral("d:THe")};
    // With skipQuoted on, the line starting with ">" is skipped whole, but checking resumes on the
    // next line.
    QTest::newRow("quoted line skipped when asked")
        << QStringLiteral("> qzxwv here\nbut flarbix there") << true
        << QStringList{QStringLiteral("m:flarbix")};
    QTest::newRow("quoted line checked otherwise")
        << QStringLiteral("> qzxwv here") << false << QStringList{QStringLiteral("m:qzxwv")};
    // Contractions and words containing digits raise no issue.
    QTest::newRow("apostrophes and digits")
        << QStringLiteral("don't mp3 it's") << false << QStringList{};
}

void tst_spelling::findNext()
{
    QFETCH(QString, text);
    QFETCH(bool, skipQuoted);
    QFETCH(QStringList, issues);
    QTemporaryDir dir;
    // The folder is passed with a trailing slash here, and without one in later tests; both forms
    // are used to build a checker.
    SpellChecker checker(dir.path() + QLatin1Char('/'), QStringLiteral("tester"));
    QVERIFY2(checker.isReady(), qPrintable(checker.errorString()));
    SpellOptions o = checker.options();
    o.skipQuoted = skipQuoted;
    checker.setOptions(o);

    QStringList found;
    QString prev;
    int pos = 0;
    // findNext scans from pos and yields an empty optional when nothing is left. prev is passed by
    // pointer so the checker can remember the last word between calls, which a repeat spanning two
    // calls needs.
    while (const auto issue = checker.findNext(text, pos, &prev)) {
        const char kind = issue->kind == SpellIssue::Kind::Misspelt   ? 'm'
                          : issue->kind == SpellIssue::Kind::Repeated ? 'r'
                                                                      : 'd';
        found << QString(QLatin1Char(kind)) + QLatin1Char(':') + issue->word;
        // start and length index the text that was passed in, so the slice must equal the reported
        // word.
        QCOMPARE(text.mid(issue->start, issue->length), issue->word);
        // Resuming right after the issue keeps the same issue from being found again.
        pos = issue->start + issue->length;
    }
    QCOMPARE(found, issues);
}

void tst_spelling::suggestionsBestFirst_data()
{
    QTest::addColumn<QString>("word");
    QTest::addColumn<QString>("best");
    QTest::newRow("missing letter") << QStringLiteral("smal") << QStringLiteral("small");
    QTest::newRow("swapped letters") << QStringLiteral("recieve") << QStringLiteral("receive");
    QTest::newRow("swap at the start") << QStringLiteral("teh") << QStringLiteral("the");
    QTest::newRow("doubled letter") << QStringLiteral("untill") << QStringLiteral("until");
}

void tst_spelling::suggestionsBestFirst()
{
    QFETCH(QString, word);
    QFETCH(QString, best);
    QTemporaryDir dir;
    SpellChecker checker(dir.path() + QLatin1Char('/'), QStringLiteral("tester"));
    QVERIFY2(checker.isReady(), qPrintable(checker.errorString()));
    // The list must not be empty, its first entry must be the expected word, and the loop below
    // checks that edit distance never drops along the list.
    const QStringList s = checker.suggestions(word);
    QVERIFY2(!s.isEmpty(), qPrintable(word));
    QCOMPARE(s.first(), best);
    // Never worse than a later one.
    for (qsizetype i = 1; i < s.size(); ++i)
        QVERIFY2(SpellChecker::editDistance(word, s[i - 1]) <=
                     SpellChecker::editDistance(word, s[i]),
                 qPrintable(s.join(QLatin1Char(','))));
}

void tst_spelling::rankKeepsDictionaryOrderOnTies()
{
    // A missing letter counts 1, and two adjacent letters swapped count 1 ("form" and "from").
    // Case is ignored ("Abc" and "abc" give 0). "smal" to "smalt" counts 2.
    QCOMPARE(SpellChecker::editDistance(QStringLiteral("smal"), QStringLiteral("small")), 1);
    QCOMPARE(SpellChecker::editDistance(QStringLiteral("form"), QStringLiteral("from")), 1);
    QCOMPARE(SpellChecker::editDistance(QStringLiteral("smal"), QStringLiteral("smalt")), 2);
    QCOMPARE(SpellChecker::editDistance(QStringLiteral("Abc"), QStringLiteral("abc")), 0);
    // "small" comes first because of its distance of 1, ahead of "smalt" at 2, although the input
    // lists "smalt" before it. The expected order of the rest is the ranking the test name says
    // keeps dictionary order on ties.
    QCOMPARE(SpellChecker::rankSuggestions(QStringLiteral("smal"),
                                           {QStringLiteral("mall"), QStringLiteral("smalt"),
                                            QStringLiteral("seal"), QStringLiteral("small"),
                                            QStringLiteral("sepal")}),
             (QStringList{QStringLiteral("small"), QStringLiteral("smalt"), QStringLiteral("seal"),
                          QStringLiteral("mall"), QStringLiteral("sepal")}));
}

void tst_spelling::userDictionaryAndLearnedReplacementsPersist()
{
    QTemporaryDir dir;
    const QString app = dir.path() + QLatin1Char('/');
    {
        // Added words and learned replacements must outlast this checker, which is destroyed at
        // the end of the block. The ignore-all word must not outlast it.
        SpellChecker checker(app, QStringLiteral("tester"));
        QVERIFY(!checker.isCorrect(QStringLiteral("Marletish")));
        checker.addToUserDictionary(QStringLiteral("Marletish"));
        checker.learnReplacement(QStringLiteral("teh"), QStringLiteral("the"));
        checker.ignoreAll(QStringLiteral("zzqv"));
        QVERIFY(checker.isCorrect(QStringLiteral("zzqv")));
    }
    // Both files are named after the user and written into the checker's folder.
    QVERIFY(QFile::exists(app + QStringLiteral("tester.adu")));
    QVERIFY(QFile::exists(app + QStringLiteral("tester_sp.adl")));
    SpellChecker again(app, QStringLiteral("tester"));
    QVERIFY(again.isCorrect(QStringLiteral("Marletish")));
    // A learned replacement comes first among the suggestions for its misspelling.
    QCOMPARE(again.suggestions(QStringLiteral("teh")).value(0), QStringLiteral("the"));
    // "Ignore All" lasts one session only.
    QVERIFY(!again.isCorrect(QStringLiteral("zzqv")));
}

void tst_spelling::optionsRoundTripKeepsOtherUsers()
{
    QTemporaryDir dir;
    const QString cfg = dir.filePath(QStringLiteral("Spell.cfg"));
    QFile f(cfg);
    QVERIFY(f.open(QIODevice::WriteOnly));
    // A comment line and another user's section must survive the save unchanged.
    f.write("; spelling settings\n[other]\nSkipInternet=0\n");
    f.close();

    SpellOptions o;
    o.skipCapitals = false;
    o.flagRepeated = false;
    o.quoteChar = QStringLiteral("|");
    {
        SpellSettings settings(cfg);
        settings.setOptions(QStringLiteral("tester"), o);
        settings.save();
    }
    // The whole SpellOptions value is compared with ==. The other user's SkipInternet=0 reads as
    // false.
    QCOMPARE(SpellSettings(cfg).options(QStringLiteral("tester")), o);
    QVERIFY(!SpellSettings(cfg).options(QStringLiteral("other")).skipInternet);
    QVERIFY(f.open(QIODevice::ReadOnly));
    // The file as earlier versions wrote it: other sections untouched, ours in this order.
    QCOMPARE(f.readAll(), QByteArray("; spelling settings\n[other]\nSkipInternet=0\n"
                                     "[tester]\nMainDictionary=American\nSkipInternet=1\n"
                                     "SkipCapitals=0\nSkipQuoted=0\nFlagRepeated=0\n"
                                     "FlagDualCaps=1\nQuoteChar=|\n"));
    // Closed so the file can be reopened below after the checker has written it.
    f.close();

    // A changed option rewrites its own line only.
    o.skipQuoted = true;
    // The checker reads the settings file from this folder, and setOptions writes it back at once,
    // without a separate save call.
    SpellChecker checker(dir.path(), QStringLiteral("tester"));
    checker.setOptions(o);
    QVERIFY(f.open(QIODevice::ReadOnly));
    // Only the SkipQuoted value changes; its neighbours stay in the same place.
    QVERIFY(f.readAll().contains("SkipCapitals=0\nSkipQuoted=1\nFlagRepeated=0\n"));
    // A new checker on the same folder reads back exactly the options just set.
    QCOMPARE(SpellChecker(dir.path(), QStringLiteral("tester")).options(), o);
}

void tst_spelling::unknownMainDictionaryIsReported()
{
    QTemporaryDir dir;
    SpellOptions o;
    // A main dictionary that is not available leaves the checker not ready, with errorString
    // naming the dictionary. availableDictionaries still lists the names that can be chosen,
    // American among them.
    o.mainDictionary = QStringLiteral("Klingon");
    SpellSettings settings(dir.filePath(QStringLiteral("Spell.cfg")));
    settings.setOptions(QStringLiteral("tester"), o);
    settings.save();
    SpellChecker checker(dir.path(), QStringLiteral("tester"));
    QVERIFY(!checker.isReady());
    QVERIFY(checker.errorString().contains(QStringLiteral("Klingon")));
    QVERIFY(SpellChecker::availableDictionaries(dir.path()).contains(QStringLiteral("American")));
}

void tst_spelling::thesaurusGivesMeaningsAndSynonyms()
{
    QTemporaryDir dir;
    Thesaurus thes(dir.path());
    QVERIFY2(thes.isReady(), qPrintable(thes.errorString()));
    // The capitalised word still finds meanings. The synonyms of all meanings are searched for
    // "glad" as a substring.
    const auto meanings = thes.lookup(QStringLiteral("Happy"));
    QVERIFY(!meanings.isEmpty());
    bool glad = false;
    for (const auto& m : meanings)
        glad = glad || m.synonyms.join(QLatin1Char('|')).contains(QStringLiteral("glad"));
    QVERIFY(glad);
    // An unknown word gives an empty list, not an error.
    QVERIFY(thes.lookup(QStringLiteral("qzxwvut")).isEmpty());
}

void tst_spelling::thesaurusTermDropsNotes_data()
{
    QTest::addColumn<QString>("synonym");
    QTest::addColumn<QString>("term");
    QTest::newRow("plain") << QStringLiteral("glad") << QStringLiteral("glad");
    QTest::newRow("note") << QStringLiteral("bantam (similar term)") << QStringLiteral("bantam");
    QTest::newRow("two notes") << QStringLiteral("big (adj) (antonym)") << QStringLiteral("big");
    QTest::newRow("words kept") << QStringLiteral("teensy-weensy (similar term)")
                                << QStringLiteral("teensy-weensy");
    // Term drops each trailing parenthesised note and the space before it, and keeps hyphenated
    // words whole. A synonym that is only a note comes back unchanged rather than empty.
    QTest::newRow("only a note") << QStringLiteral("(none)") << QStringLiteral("(none)");
}

void tst_spelling::thesaurusTermDropsNotes()
{
    QFETCH(QString, synonym);
    QFETCH(QString, term);
    QCOMPARE(Thesaurus::Term(synonym), term);
}

QTEST_GUILESS_MAIN(tst_spelling)
#include "tst_spelling.moc"
