#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

class MyThes;

struct ThesaurusMeaning
{
    QString definition;
    QStringList synonyms;
};

// Meanings and synonyms from a MyThes thesaurus, looked for in the app folder first and then in
// the system's folder.
class Thesaurus
{
public:
    explicit Thesaurus(const QString& appFolder, const QString& locale = QStringLiteral("en_US"));
    ~Thesaurus();
    Thesaurus(const Thesaurus&) = delete;
    Thesaurus& operator=(const Thesaurus&) = delete;

    bool isReady() const { return m_thes != nullptr; }
    QString errorString() const { return m_error; }
    QList<ThesaurusMeaning> lookup(const QString& word) const;
    // A synonym as it goes into the text: without the note the thesaurus adds in parentheses
    // ("tiny (similar term)" gives "tiny"); a synonym that is all parentheses stays as it is.
    static QString Term(const QString& synonym);

private:
    std::unique_ptr<MyThes> m_thes;
    QString m_error;
};
