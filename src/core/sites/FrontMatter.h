#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <QVariant>

enum class FrontMatterFormat
{
    Yaml, // between "---" lines
    Toml  // between "+++" lines
};

// The metadata block at the top of a Markdown post. Reads the plain keys (text, true/false,
// lists of text) and keeps every other line as written, so that rewriting a post changes only
// the keys it sets and leaves the rest of the author's front matter alone.
class FrontMatter
{
public:
    explicit FrontMatter(FrontMatterFormat format = FrontMatterFormat::Yaml) : m_format(format) {}

    // The front matter at the start of `text` and where the body starts after it; a text without
    // one gives an empty front matter in `fallback` format and bodyStart 0.
    static FrontMatter split(QStringView text, FrontMatterFormat fallback, qsizetype* bodyStart);
    // Reads only the lines of the front matter from a file, never its body. Throws MarletError
    // when the file cannot be read.
    static FrontMatter readFile(const QString& path, FrontMatterFormat fallback);

    FrontMatterFormat format() const { return m_format; }
    bool contains(const QString& key) const;
    // QString, bool or QStringList; dates and numbers as their text.
    QVariant value(const QString& key) const;
    QString text(const QString& key) const;
    QStringList list(const QString& key) const; // a single text is a list of one
    void set(const QString& key, const QVariant& value);
    // A value written as it is, unquoted (a date the generator should read as a date).
    void setBare(const QString& key, const QString& text);
    void remove(const QString& key);

    // The block with its delimiter lines, ending in a line break.
    QString toText() const;

    static QString quoted(const QString& text);

private:
    struct Entry
    {
        QString key;
        QVariant value;
        QString raw; // the lines as read; empty once set() replaced the value
        bool bare = false;
    };
    void parseYaml(const QStringList& lines);
    void parseToml(const QStringList& lines);
    QString render(const Entry& entry) const;

    FrontMatterFormat m_format;
    QList<Entry> m_entries;
    QString m_tail; // TOML tables after the plain keys, kept as written
};
