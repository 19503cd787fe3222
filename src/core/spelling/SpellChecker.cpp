/*
 * Checks text against a Hunspell main dictionary, a per-user word list and per-user learned
 * replacements, the last two stored in the app folder in files named after the sanitized user
 * name. The constructor reads the options from Spell.cfg first, because the dictionary to load is
 * one of them, and then loads the dictionary and the user files. findNext walks the text one
 * whitespace-delimited chunk at a time and reports the first repeated word, dual-capital word or
 * misspelling. "Ignore All" and "Change All" choices live only in memory until resetSession, while
 * user words and learned replacements are written to disk at once.
 */
#include "SpellChecker.h"

#include "SpellSettings.h"

#include <algorithm>
#include <tuple>
#include <vector>

#include "MarletError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <hunspell.hxx>

namespace {

// Searched after the app folder; loadDictionary takes the first folder holding both files, so a
// dictionary in the app folder wins over a system one.
const char* const kSystemFolders[] = {"/usr/share/hunspell", "/usr/share/myspell",
                                      "/usr/share/myspell/dicts"};

struct NamedLocale
{
    const char* display;
    const char* locale;
};
// Read in both directions: dictionaryLocale matches the display name ignoring case, while
// availableDictionaries matches the locale exactly.
const NamedLocale kNames[] = {
    {"American", "en_US"},
    {"British", "en_GB"},
    {"Canadian", "en_CA"},
    {"Australian", "en_AU"},
};

// For example "a/b" becomes "a_b" and "..x" becomes "x"; a name left empty falls back to "User".
QString sanitizeFilePart(QString s)
{
    // The user name becomes part of file names; keep it inside the app folder.
    for (QChar& c : s)
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c == QLatin1Char(':') ||
            c.unicode() < 32)
            c = QLatin1Char('_');
    while (s.startsWith(QLatin1Char('.')))
        s.remove(0, 1);
    return s.isEmpty() ? QStringLiteral("User") : s;
}

// The app folder comes first and can be empty, so callers skip empty entries.
QStringList searchFolders(const QString& appFolder)
{
    QStringList dirs{appFolder};
    for (const char* d : kSystemFolders)
        dirs << QString::fromLatin1(d);
    return dirs;
}

bool isWordChar(QChar c)
{
    return c.isLetterOrNumber() || c.isMark();
}
bool isApostrophe(QChar c)
{
    return c == QLatin1Char('\'') || c == QChar(0x2019);
}

bool isInternetAddress(QStringView chunk)
{
    if (chunk.contains(u"://") || chunk.startsWith(u"www.", Qt::CaseInsensitive) ||
        chunk.startsWith(u"mailto:", Qt::CaseInsensitive))
        return true;
    const qsizetype at = chunk.indexOf(u'@');
    return at > 0 && chunk.indexOf(u'.', at) > at + 1;
}

// Only letters are tested, so "NATO-2" counts, and a word with no letters gives false.
bool allCapitals(const QString& w)
{
    bool hasLetter = false;
    for (QChar c : w) {
        if (c.isLetter()) {
            hasLetter = true;
            if (!c.isUpper())
                return false;
        }
    }
    return hasLetter;
}

// "THe" gives true; "THE" (no lowercase) and "TH" (too short) give false.
bool dualCaps(const QString& w)
{
    if (w.size() < 3 || !w[0].isUpper() || !w[1].isUpper())
        return false;
    for (qsizetype i = 2; i < w.size(); ++i)
        if (w[i].isLower())
            return true;
    return false;
}

} // namespace

// A slash is appended so the file name helpers can concatenate directly; an empty folder stays
// empty, which makes the files relative to the working directory.
SpellChecker::SpellChecker(const QString& appFolder, const QString& userName)
    : m_appFolder(appFolder.endsWith(QLatin1Char('/')) || appFolder.isEmpty()
                      ? appFolder
                      : appFolder + QLatin1Char('/')),
      m_userName(sanitizeFilePart(userName.isEmpty() ? currentUserName() : userName))
{
    m_options = SpellSettings(configFile()).options(m_userName);
    loadDictionary();
}

SpellChecker::~SpellChecker() = default;

QString SpellChecker::currentUserName()
{
    QString name = qEnvironmentVariable("USER");
    if (name.isEmpty())
        name = qEnvironmentVariable("USERNAME");
    return name.isEmpty() ? QStringLiteral("User") : name;
}

// Unknown names pass through unchanged, so a bare locale such as "de_DE" works as a dictionary
// name.
QString SpellChecker::dictionaryLocale(const QString& displayName)
{
    for (const auto& n : kNames)
        if (displayName.compare(QLatin1String(n.display), Qt::CaseInsensitive) == 0)
            return QString::fromLatin1(n.locale);
    return displayName;
}

// A .dic counts only with its .aff beside it; names are sorted within each folder, and a
// dictionary present in several folders is listed once, at its first place.
QStringList SpellChecker::availableDictionaries(const QString& appFolder)
{
    QStringList names;
    for (const QString& dir : searchFolders(appFolder)) {
        if (dir.isEmpty())
            continue;
        const QStringList dics =
            QDir(dir).entryList({QStringLiteral("*.dic")}, QDir::Files, QDir::Name);
        for (const QString& dic : dics) {
            const QString base = QFileInfo(dic).completeBaseName();
            if (!QFileInfo::exists(QDir(dir).filePath(base + QStringLiteral(".aff"))))
                continue;
            QString display = base;
            for (const auto& n : kNames)
                if (base == QLatin1String(n.locale))
                    display = QString::fromLatin1(n.display);
            if (!names.contains(display))
                names << display;
        }
    }
    return names;
}

QString SpellChecker::configFile() const
{
    return m_appFolder + QStringLiteral("Spell.cfg");
}
QString SpellChecker::userDictionaryFile() const
{
    return m_appFolder + m_userName + QStringLiteral(".adu");
}
QString SpellChecker::learnedFile() const
{
    return m_appFolder + m_userName + QStringLiteral("_sp.adl");
}

// The engine and error are cleared first, so a failed reload leaves isReady() false; user files
// are read only once a dictionary has been found.
void SpellChecker::loadDictionary()
{
    m_hunspell.reset();
    m_error.clear();
    const QString locale = dictionaryLocale(m_options.mainDictionary);
    for (const QString& dir : searchFolders(m_appFolder)) {
        if (dir.isEmpty())
            continue;
        const QString aff = QDir(dir).filePath(locale + QStringLiteral(".aff"));
        const QString dic = QDir(dir).filePath(locale + QStringLiteral(".dic"));
        if (QFileInfo::exists(aff) && QFileInfo::exists(dic)) {
            m_hunspell = std::make_unique<Hunspell>(QFile::encodeName(aff).constData(),
                                                    QFile::encodeName(dic).constData());
            break;
        }
    }
    if (!m_hunspell) {
        m_error = QStringLiteral("Main dictionary \"%1\" not found.").arg(m_options.mainDictionary);
        return;
    }
    loadUserFiles();
}

// The user dictionary holds one word per line, trimmed, blanks dropped; learned lines are
// "word<TAB>replacement", a line without a tab or starting with one is skipped, and a later
// duplicate word overwrites an earlier one.
void SpellChecker::loadUserFiles()
{
    m_userWords.clear();
    m_learned.clear();
    QFile words(userDictionaryFile());
    if (words.open(QIODevice::ReadOnly)) {
        for (const QString& line : QString::fromUtf8(words.readAll()).split(QLatin1Char('\n'))) {
            const QString w = line.trimmed();
            if (!w.isEmpty())
                m_userWords.insert(w);
        }
    }
    QFile learned(learnedFile());
    if (learned.open(QIODevice::ReadOnly)) {
        for (const QString& line : QString::fromUtf8(learned.readAll()).split(QLatin1Char('\n'))) {
            const qsizetype tab = line.indexOf(QLatin1Char('\t'));
            if (tab > 0)
                m_learned.insert(line.left(tab), line.mid(tab + 1).trimmed());
        }
    }
}

void SpellChecker::setOptions(const SpellOptions& options)
{
    // Compared before m_options is overwritten; the settings are saved even when nothing changed.
    const bool reload = options.mainDictionary != m_options.mainDictionary;
    SpellSettings settings(configFile());
    settings.setOptions(m_userName, options);
    settings.save();
    m_options = options;
    if (reload)
        loadDictionary();
}

// Empty words pass, and with no dictionary loaded every word passes, so findNext can then report
// only repeated and dual-capital words.
bool SpellChecker::isCorrect(const QString& word) const
{
    if (word.isEmpty() || m_ignored.contains(word) || m_userWords.contains(word))
        return true;
    if (!m_hunspell)
        return true;
    return m_hunspell->spell(word.toStdString());
}

int SpellChecker::editDistance(const QString& a, const QString& b)
{
    // Optimal string alignment in half steps, case ignored: a substitution, an insertion or a
    // deletion is two; the commonest slips are one: two neighbours swapped, a doubled letter
    // typed once or a single letter typed twice ("smal" is nearer "small" than "smalt").
    const QString x = a.toLower();
    // Worked case: "smal" against "small" needs one inserted 'l' equal to the letter before it,
    // cost 1; against "smalt" the 't' costs 2; "teh" against "the" is one swap, cost 1.
    const QString y = b.toLower();
    const qsizetype n = x.size();
    const qsizetype m = y.size();
    std::vector<std::vector<int>> d(std::size_t(n + 1), std::vector<int>(std::size_t(m + 1)));
    for (qsizetype i = 0; i <= n; ++i)
        d[i][0] = int(i) * 2;
    for (qsizetype j = 0; j <= m; ++j)
        d[0][j] = int(j) * 2;
    for (qsizetype i = 1; i <= n; ++i) {
        for (qsizetype j = 1; j <= m; ++j) {
            // doubling: the letter inserted from y repeats its predecessor in y; undoubling: the
            // letter deleted from x repeats its predecessor in x; both cost one half step.
            const bool doubling = j >= 2 && y[j - 1] == y[j - 2];
            const bool undoubling = i >= 2 && x[i - 1] == x[i - 2];
            const int cost = x[i - 1] == y[j - 1] ? 0 : 2;
            d[i][j] = std::min({d[i - 1][j] + (undoubling ? 1 : 2),
                                d[i][j - 1] + (doubling ? 1 : 2), d[i - 1][j - 1] + cost});
            // Swap of two adjacent letters, taken from two rows and columns back.
            if (i > 1 && j > 1 && x[i - 1] == y[j - 2] && x[i - 2] == y[j - 1])
                d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
        }
    }
    return d[n][m];
}

QStringList SpellChecker::rankSuggestions(const QString& word, const QStringList& candidates)
{
    QList<QPair<int, QString>> ranked;
    for (const QString& c : candidates)
        ranked.append({editDistance(word, c), c});
    // Stable: at equal distance the dictionary's own order stays.
    std::stable_sort(ranked.begin(), ranked.end(),
                     [](const auto& l, const auto& r) { return l.first < r.first; });
    QStringList out;
    for (const auto& [distance, c] : std::as_const(ranked))
        out << c;
    return out;
}

// The learned replacement is not ranked and always leads; Hunspell's suggestions are deduplicated
// against it and each other before ranking.
QStringList SpellChecker::suggestions(const QString& word) const
{
    QStringList out;
    if (auto it = m_learned.constFind(word); it != m_learned.constEnd())
        out << it.value();
    if (m_hunspell) {
        QStringList fromDictionary;
        for (const std::string& s : m_hunspell->suggest(word.toStdString())) {
            const QString q = QString::fromStdString(s);
            if (!out.contains(q) && !fromDictionary.contains(q))
                fromDictionary << q;
        }
        out << rankSuggestions(word, fromDictionary);
    }
    return out;
}

void SpellChecker::ignoreAll(const QString& word)
{
    m_ignored.insert(word);
}

void SpellChecker::addToUserDictionary(const QString& word)
{
    const QString w = word.trimmed();
    // Trimmed words already known are not written again, so the file gets no duplicates from this
    // session.
    if (w.isEmpty() || m_userWords.contains(w))
        return;
    QFile f(userDictionaryFile());
    if (!f.open(QIODevice::WriteOnly | QIODevice::Append))
        throw MarletError(QStringLiteral("Cannot write %1: %2").arg(f.fileName(), f.errorString()));
    f.write(w.toUtf8() + '\n');
    // The set is updated only after the file opened, so memory matches disk when the open fails.
    m_userWords.insert(w);
}

// The file is tab- and newline-separated, so a tab in the word or a newline in the replacement
// would corrupt it; a tab in the replacement is fine because lines split at the first tab.
void SpellChecker::learnReplacement(const QString& word, const QString& replacement)
{
    if (word.isEmpty() || word.contains(QLatin1Char('\t')) ||
        replacement.contains(QLatin1Char('\n')))
        return;
    if (m_learned.value(word) == replacement)
        return;
    // The map is updated even if the write below fails, and the whole file is rewritten from it;
    // QSaveFile replaces the old file only on commit, so a failed write leaves it intact.
    m_learned.insert(word, replacement);
    QString text;
    for (auto it = m_learned.cbegin(); it != m_learned.cend(); ++it)
        text += it.key() + QLatin1Char('\t') + it.value() + QLatin1Char('\n');
    QSaveFile f(learnedFile());
    // Learned replacements are a convenience: a write failure must not stop the check.
    if (f.open(QIODevice::WriteOnly)) {
        f.write(text.toUtf8());
        f.commit();
    }
}

void SpellChecker::setChangeAll(const QString& word, const QString& replacement)
{
    // Kept for this session only; resetSession drops it.
    m_changeAll.insert(word, replacement);
}

std::optional<QString> SpellChecker::changeAllFor(const QString& word) const
{
    if (auto it = m_changeAll.constFind(word); it != m_changeAll.constEnd())
        return it.value();
    return std::nullopt;
}

void SpellChecker::resetSession()
{
    m_ignored.clear();
    m_changeAll.clear();
}

// prev is cleared by quoted lines, addresses and any non-word character, so "the the" is flagged
// but "the, the" is not; offsets in the returned issue index into text.
std::optional<SpellIssue> SpellChecker::findNext(const QString& text, int from,
                                                 QString* previousWord) const
{
    QString prevLocal;
    QString& prev = previousWord ? *previousWord : prevLocal;
    const qsizetype n = text.size();
    qsizetype i = qMax(0, from);
    while (i < n) {
        const QChar c = text[i];
        // A quoted line is skipped to its end (checked where a line starts, and where the scan
        // starts).
        if (m_options.skipQuoted && !m_options.quoteChar.isEmpty() &&
            (i == qMax(0, from) || text[i - 1] == QLatin1Char('\n'))) {
            // Looking back to the line start lets a scan begun mid-line in a quoted line skip the
            // rest of it; spaces and tabs before the quote character are allowed.
            qsizetype lineStart = i;
            while (lineStart > 0 && text[lineStart - 1] != QLatin1Char('\n'))
                --lineStart;
            qsizetype k = lineStart;
            while (k < n && (text[k] == QLatin1Char(' ') || text[k] == QLatin1Char('\t')))
                ++k;
            if (QStringView(text).mid(k).startsWith(m_options.quoteChar)) {
                while (i < n && text[i] != QLatin1Char('\n'))
                    ++i;
                // Steps past the newline; at the end of text this can reach n + 1, which still
                // ends the loop.
                ++i;
                prev.clear();
                continue;
            }
        }
        if (c.isSpace()) {
            ++i;
            continue;
        }
        // Whitespace-delimited chunk: addresses are skipped as a whole.
        qsizetype chunkEnd = i;
        while (chunkEnd < n && !text[chunkEnd].isSpace())
            ++chunkEnd;
        if (m_options.skipInternet && isInternetAddress(QStringView(text).mid(i, chunkEnd - i))) {
            i = chunkEnd;
            prev.clear();
            continue;
        }
        if (!isWordChar(c)) {
            prev.clear();
            ++i;
            continue;
        }
        const qsizetype start = i;
        // An apostrophe stays inside a word only between word characters: "don't" is one word,
        // "dogs'" ends before it, and a leading one is never part of a word.
        while (i < n && (isWordChar(text[i]) || (isApostrophe(text[i]) && i + 1 < n &&
                                                 isWordChar(text[i + 1]) && i > start)))
            ++i;
        const QString word = text.mid(start, i - start);
        const QString before = prev;
        prev = word;
        bool hasDigit = false;
        for (QChar w : word)
            hasDigit = hasDigit || w.isDigit();
        // Words with digits are skipped but still become prev, so "1 1" is not reported as
        // repeated, while "word 2 word" breaks the repeat chain.
        if (hasDigit)
            continue;
        SpellIssue issue;
        issue.start = int(start);
        issue.length = int(word.size());
        issue.word = word;
        // Tested before the capitals and dictionary checks, so "THE THE" is reported even with
        // skipCapitals on, and "The the" matches ignoring case.
        if (m_options.flagRepeated && !before.isEmpty() &&
            before.compare(word, Qt::CaseInsensitive) == 0) {
            issue.kind = SpellIssue::Kind::Repeated;
            return issue;
        }
        // Single capitals such as "I" or "A" are still checked against the dictionary.
        if (m_options.skipCapitals && allCapitals(word) && word.size() > 1)
            continue;
        // Honours "Ignore All" but not the user dictionary, so a word added there is still
        // reported for dual capitals.
        if (m_options.flagDualCaps && dualCaps(word) && !m_ignored.contains(word)) {
            issue.kind = SpellIssue::Kind::DualCaps;
            return issue;
        }
        if (!isCorrect(word)) {
            issue.kind = SpellIssue::Kind::Misspelt;
            return issue;
        }
    }
    return std::nullopt;
}
