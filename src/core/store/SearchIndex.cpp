// The word rules of the full-text index: the FTS5 tokenizer "marlet", the SQL function that gives
// the text of an HTML column, and the query side that applies the same rules to search words.
#include "DatabaseSchema.h"

#include "Html.h"
#include "HtmlEntities.h"
#include "IdSequence.h"
#include "MarletError.h"
#include "SqliteDatabase.h"

#include <QSet>

#include <sqlite3.h>

#include <array>
#include <cstring>
#include <string>
#include <string_view>

namespace DatabaseSchema {

namespace {

constexpr std::array<std::string_view, 22> kStopWords = {
    "A",  "AN",   "AND", "BE",   "FOR", "HOW", "IN",   "IS",   "IT",    "OF",  "ON",
    "OR", "THAT", "THE", "THIS", "TO",  "WAS", "WHAT", "WHEN", "WHICH", "WHY", "WILL"};

bool isStopWord(std::string_view upper)
{
    if (upper.size() > 5)
        return false;
    for (const auto word : kStopWords) {
        if (word == upper)
            return true;
    }
    return false;
}

// Separators end a word; word characters make it up; any other character is dropped from the
// word without ending it (so O'Brien is the one word OBRIEN).
bool isSeparator(char32_t c)
{
    if (c <= 32)
        return true;
    switch (c) {
    case U'*':
    case U'+':
    case U',':
    case U'-':
    case U'.':
    case U'/':
    case U':':
    case U';':
    case U'<':
    case U'=':
    case U'>':
    case U'\\':
    case U'`':
    case 0xA0:
        return true;
    default:
        return false;
    }
}

bool isWordChar(char32_t c)
{
    return (c >= U'0' && c <= U'9') || (c >= U'A' && c <= U'Z') || (c >= U'a' && c <= U'z') ||
           c == U'_' || (c > 127 && c != 0xA0);
}

// Decodes one UTF-8 character at p (length *len); invalid bytes count as one character each.
char32_t decode(const unsigned char* p, int remaining, int* len)
{
    const unsigned char b = p[0];
    if (b < 0x80) {
        *len = 1;
        return b;
    }
    int n = 0;
    char32_t c = 0;
    if ((b & 0xE0) == 0xC0) {
        n = 2;
        c = b & 0x1F;
    } else if ((b & 0xF0) == 0xE0) {
        n = 3;
        c = b & 0x0F;
    } else if ((b & 0xF8) == 0xF0) {
        n = 4;
        c = b & 0x07;
    } else {
        *len = 1;
        return 0xFFFD;
    }
    if (n > remaining) {
        *len = 1;
        return 0xFFFD;
    }
    for (int i = 1; i < n; ++i) {
        if ((p[i] & 0xC0) != 0x80) {
            *len = 1;
            return 0xFFFD;
        }
        c = (c << 6) | (p[i] & 0x3F);
    }
    *len = n;
    return c;
}

// A word without its accents, in upper case, so that "rhone", "Rhône" and "RHÔNE" are one
// word. Only the Latin, Greek and Cyrillic combining accents are dropped: the marks of other
// scripts (the kana voicing marks, say) tell words apart. Letters whose stroke is part of the
// letter and so do not decompose are spelled as their plain letters.
QString foldedWord(const QString& word)
{
    const QString decomposed = word.normalized(QString::NormalizationForm_D);
    QString plain;
    plain.reserve(decomposed.size());
    for (const QChar c : decomposed) {
        const char16_t u = c.unicode();
        if (u >= 0x0300 && u <= 0x036F)
            continue;
        switch (u) {
        case u'\u00D8': // Ø ø
        case u'\u00F8':
            plain += QLatin1Char('O');
            break;
        case u'\u00C6': // Æ æ
        case u'\u00E6':
            plain += QLatin1StringView("AE");
            break;
        case u'\u0152': // Œ œ
        case u'\u0153':
            plain += QLatin1StringView("OE");
            break;
        case u'\u0110': // Đ đ
        case u'\u0111':
            plain += QLatin1Char('D');
            break;
        case u'\u0141': // Ł ł
        case u'\u0142':
            plain += QLatin1Char('L');
            break;
        default:
            plain += c;
        }
    }
    return plain.normalized(QString::NormalizationForm_C).toUpper();
}

// Calls emit(word, startByte, endByte) for every indexed word of a UTF-8 text, the word in
// upper case, stop words left out.
template <typename Emit> int tokenize(const char* text, int size, Emit emit)
{
    const auto* p = reinterpret_cast<const unsigned char*>(text);
    std::string word;
    bool nonAscii = false;
    int start = -1;
    int end = 0;
    auto flush = [&]() -> int {
        int rc = SQLITE_OK;
        if (!word.empty()) {
            if (nonAscii) {
                const QByteArray folded =
                    foldedWord(QString::fromUtf8(word.data(), qsizetype(word.size()))).toUtf8();
                word.assign(folded.constData(), size_t(folded.size()));
            }
            if (!isStopWord(word))
                rc = emit(word, start, end);
        }
        word.clear();
        nonAscii = false;
        start = -1;
        return rc;
    };
    int i = 0;
    while (i < size) {
        int len = 1;
        const char32_t c = decode(p + i, size - i, &len);
        if (isSeparator(c)) {
            if (const int rc = flush(); rc != SQLITE_OK)
                return rc;
        } else if (isWordChar(c)) {
            if (start < 0)
                start = i;
            if (c < 128) {
                word.push_back(char(c >= U'a' && c <= U'z' ? c - 32 : c));
            } else {
                word.append(text + i, size_t(len));
                nonAscii = true;
            }
            end = i + len;
        }
        i += len;
    }
    return flush();
}

// ---- FTS5 tokenizer -----------------------------------------------------------------------------

struct WordTokenizer
{
    int unused = 0;
};

int tokenizerCreate(void*, const char**, int, Fts5Tokenizer** out)
{
    *out = reinterpret_cast<Fts5Tokenizer*>(new WordTokenizer);
    return SQLITE_OK;
}

void tokenizerDelete(Fts5Tokenizer* tokenizer)
{
    delete reinterpret_cast<WordTokenizer*>(tokenizer);
}

int tokenizerTokenize(Fts5Tokenizer*, void* context, int, const char* text, int size,
                      int (*token)(void*, int, const char*, int, int, int))
{
    if (!text || size <= 0)
        return SQLITE_OK;
    return tokenize(text, size, [&](const std::string& word, int start, int end) {
        return token(context, 0, word.data(), int(word.size()), start, end);
    });
}

void htmlTextFunction(sqlite3_context* context, int, sqlite3_value** args)
{
    if (sqlite3_value_type(args[0]) == SQLITE_NULL) {
        sqlite3_result_null(context);
        return;
    }
    const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(args[0]));
    const int size = sqlite3_value_bytes(args[0]);
    const QString html = QString::fromUtf8(text, size);
    // Plain text without markup is indexed as it stands; the text of HTML is indexed as a reader
    // sees it, every character reference decoded ("Rh&ocirc;ne" is the word "Rhône").
    const QByteArray plain = (html.contains(QLatin1Char('<')) || html.contains(QLatin1Char('&'))
                                  ? HtmlEntities::DecodeCharacterReferences(Html::HTMLToText(html))
                                  : html)
                                 .toUtf8();
    sqlite3_result_text(context, plain.constData(), int(plain.size()), SQLITE_TRANSIENT);
}

QString canonicalField(const QString& field)
{
    for (const QString& column : SearchColumns()) {
        if (column.compare(field.trimmed(), Qt::CaseInsensitive) == 0)
            return column;
    }
    throw MarletError(QStringLiteral("Unknown search field \"%1\".").arg(field));
}

} // namespace

bool IsStopWord(const QString& upperWord)
{
    const QByteArray w = upperWord.toUtf8();
    return isStopWord(std::string_view(w.constData(), size_t(w.size())));
}

QStringList SearchWords(const QString& text)
{
    QStringList words;
    const QByteArray utf8 = text.toUtf8();
    tokenize(utf8.constData(), int(utf8.size()), [&](const std::string& word, int, int) {
        words.append(QString::fromUtf8(word.data(), qsizetype(word.size())));
        return SQLITE_OK;
    });
    return words;
}

namespace {

// The distinct words of a search in the order typed, at most MaxSearchWords of them; `dropped`
// counts the distinct words left out. A repeated word adds nothing to a search where every word
// is required.
QStringList takenSearchWords(const QString& text, qsizetype* dropped)
{
    QStringList taken;
    QSet<QString> seen;
    qsizetype over = 0;
    const QByteArray utf8 = text.toUtf8();
    tokenize(utf8.constData(), int(utf8.size()), [&](const std::string& w, int, int) {
        QString word = QString::fromUtf8(w.data(), qsizetype(w.size()));
        if (seen.contains(word))
            return SQLITE_OK;
        seen.insert(word);
        if (taken.size() < MaxSearchWords)
            taken.append(std::move(word));
        else
            ++over;
        return SQLITE_OK;
    });
    if (dropped)
        *dropped = over;
    return taken;
}

} // namespace

qsizetype DroppedSearchWords(const QString& text)
{
    qsizetype dropped = 0;
    takenSearchWords(text, &dropped);
    return dropped;
}

QString BuildSearchExpression(const QString& text, const QStringList& fields, bool* matchesNothing)
{
    if (matchesNothing)
        *matchesNothing = false;
    QStringList columns;
    for (const QString& field : fields)
        columns.append(canonicalField(field));
    if (text.trimmed().isEmpty() || columns.isEmpty())
        return QString();
    const QStringList words = takenSearchWords(text, nullptr);
    if (words.isEmpty()) {
        if (matchesNothing)
            *matchesNothing = true;
        return QString();
    }
    // Built by appending only: the work grows with the words times the fields, both capped.
    QString wordsExpr;
    wordsExpr += QLatin1Char('(');
    for (qsizetype k = 0; k < words.size(); ++k) {
        if (k > 0)
            wordsExpr += QLatin1StringView(" AND ");
        wordsExpr += QLatin1Char('"');
        for (QChar c : words[k]) {
            if (c == QLatin1Char('"'))
                wordsExpr += QLatin1Char('"');
            wordsExpr += c;
        }
        wordsExpr += QLatin1Char('"');
    }
    wordsExpr += QLatin1Char(')');
    QString expression;
    expression.reserve(columns.size() * (wordsExpr.size() + 24));
    for (qsizetype k = 0; k < columns.size(); ++k) {
        if (k > 0)
            expression += QLatin1StringView(" OR ");
        expression += QLatin1Char('{') + columns[k] + QLatin1StringView("} : ") + wordsExpr;
    }
    return expression;
}

void UpdateSearchIndexes(IdSequence& autoNum)
{
    // 1.1: character references decoded, accents folded. An index built by older rules is built
    // again from the rows once; its tables keep their layout.
    constexpr int major = 1;
    constexpr int minor = 1;
    SqliteDatabase& db = *autoNum.database();
    for (const QString& table :
         {QStringLiteral("LibrarySearch"), QStringLiteral("WorkPadSearch")}) {
        const QStringList version = autoNum.TableVersion(table).split(QLatin1Char('.'));
        if (version.size() != 2)
            continue;
        const int hasMajor = version[0].toInt();
        if (hasMajor > major || (hasMajor == major && version[1].toInt() >= minor))
            continue;
        SqliteTransaction transaction(db);
        db.exec(QStringLiteral("INSERT INTO %1 (%1) VALUES ('rebuild')").arg(table));
        autoNum.SetTableVersion(table, major, minor);
        transaction.commit();
    }
}

void RegisterSearchFunctions(SqliteDatabase& db)
{
    fts5_api* api = nullptr;
    {
        auto st = db.prepare(QStringLiteral("SELECT fts5(?1)"));
        st.bindPointer(1, static_cast<void*>(&api), "fts5_api_ptr");
        st.step();
    }
    if (!api)
        throw SqliteError(QStringLiteral("The SQLite library has no full-text search (FTS5)."));
    static fts5_tokenizer tokenizer = {tokenizerCreate, tokenizerDelete, tokenizerTokenize};
    if (api->xCreateTokenizer(api, "marlet", nullptr, &tokenizer, nullptr) != SQLITE_OK)
        db.raise(QStringLiteral("Cannot register the search tokenizer"));
    if (sqlite3_create_function_v2(db.handle(), "marlet_html_text", 1,
                                   SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS, nullptr,
                                   htmlTextFunction, nullptr, nullptr, nullptr) != SQLITE_OK)
        db.raise(QStringLiteral("Cannot register marlet_html_text"));
}

} // namespace DatabaseSchema
