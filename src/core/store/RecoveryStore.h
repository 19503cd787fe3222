#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>

// The text of a document open in an editor, kept so that it survives a crash.
struct RecoveryCopy
{
    // Names the document: "workpad/12", "library/5", "post/3/881", "publish".
    QString key;
    QString title;
    QString html;
    QDateTime saved;
    // What reopening the document needs beyond its text (a blog post's fields).
    QJsonObject extra;
};

// Recovery copies in a folder of the data folder, one private file per document, written
// whole or not at all. Copies that cannot be read are left alone and not listed.
class RecoveryStore
{
public:
    explicit RecoveryStore(const QString& folder);

    QString folder() const { return m_folder; }
    // Replaces the document's copy. False when it could not be written.
    bool save(const RecoveryCopy& copy);
    // Removes the document's copy; true also when there was none.
    bool remove(const QString& key);
    // The readable copies, oldest first.
    QList<RecoveryCopy> copies() const;
    // The file that holds a document's copy.
    QString fileOf(const QString& key) const;

private:
    QString m_folder;
};
