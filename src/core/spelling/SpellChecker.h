#pragma once

#include "SpellOptions.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class Hunspell;

// One finding of the interactive check: a word at [start, start+length) of the text scanned.
struct SpellIssue
{
    enum class Kind
    {
        Misspelt,
        Repeated,
        DualCaps
    };
    Kind kind = Kind::Misspelt;
    int start = 0;
    int length = 0;
    QString word;
};

// Spell checker over a Hunspell main dictionary plus the user's own word list and learned
// replacements, both kept in the app folder under the user's name. Settings come from
// "Spell.cfg" in the app folder.
class SpellChecker
{
public:
    // userName empty: the login name of the current user.
    explicit SpellChecker(const QString& appFolder, const QString& userName = {});
    ~SpellChecker();
    SpellChecker(const SpellChecker&) = delete;
    SpellChecker& operator=(const SpellChecker&) = delete;

    static QString currentUserName();
    // Display names of the main dictionaries found ("American" for en_US).
    static QStringList availableDictionaries(const QString& appFolder);
    // Locale file name ("en_US") for a display name; the name itself when it is not a known one.
    static QString dictionaryLocale(const QString& displayName);

    const SpellOptions& options() const { return m_options; }
    // Applies and stores the options; reloads the main dictionary when it changed.
    void setOptions(const SpellOptions& options);

    QString configFile() const;
    QString userDictionaryFile() const;
    QString learnedFile() const;
    QString userName() const { return m_userName; }

    // False when the main dictionary could not be found; errorString() says why.
    bool isReady() const { return m_hunspell != nullptr; }
    QString errorString() const { return m_error; }

    bool isCorrect(const QString& word) const;
    // Learned replacement first, then the dictionary's suggestions, best first: by edit
    // distance to the word (editDistance), then in the dictionary's order.
    QStringList suggestions(const QString& word) const;
    static int editDistance(const QString& a, const QString& b);
    static QStringList rankSuggestions(const QString& word, const QStringList& candidates);

    void ignoreAll(const QString& word);
    // Adds to the user's dictionary file (kept across sessions). Throws MarletError on write
    // failure.
    void addToUserDictionary(const QString& word);
    // Remembers a replacement for later suggestions (kept across sessions).
    void learnReplacement(const QString& word, const QString& replacement);
    void setChangeAll(const QString& word, const QString& replacement);
    // Replacement chosen with "Change All" in this session, if any.
    std::optional<QString> changeAllFor(const QString& word) const;
    // Forgets "Ignore All" and "Change All" choices.
    void resetSession();

    // First issue in text at or after from, honouring the options. previousWord carries the
    // last word seen (for repeated words) across calls and text pieces; pass the same variable.
    std::optional<SpellIssue> findNext(const QString& text, int from, QString* previousWord) const;

private:
    void loadDictionary();
    void loadUserFiles();

    QString m_appFolder;
    QString m_userName;
    SpellOptions m_options;
    std::unique_ptr<Hunspell> m_hunspell;
    QString m_error;
    QSet<QString> m_userWords;
    QSet<QString> m_ignored;
    QHash<QString, QString> m_learned;
    QHash<QString, QString> m_changeAll;
};
