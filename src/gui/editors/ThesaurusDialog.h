#pragma once

#include <QDialog>

class QLineEdit;
class QListWidget;
class Thesaurus;

// "Thesaurus": meanings of a word with their synonyms; OK replaces the selection with the
// chosen word.
class ThesaurusDialog : public QDialog
{
    Q_OBJECT

public:
    ThesaurusDialog(Thesaurus* thesaurus, const QString& word, QWidget* parent = nullptr);

    void lookUp(const QString& word);
    QString replacement() const;
    QListWidget* meanings() const { return m_meanings; }
    QListWidget* synonyms() const { return m_synonyms; }

private:
    Thesaurus* m_thesaurus;
    QLineEdit* m_word;
    QListWidget* m_meanings;
    QListWidget* m_synonyms;
    QLineEdit* m_replace;
    QList<QStringList> m_synonymLists;
};
