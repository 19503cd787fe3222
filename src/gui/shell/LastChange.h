#pragma once

#include <QObject>
#include <QString>

#include <functional>

// The last delete or move made in the main window, kept so that it can be undone once. A newer
// change replaces it; undoing it forgets it.
class LastChange : public QObject
{
    Q_OBJECT

public:
    explicit LastChange(QObject* parent = nullptr);

    // description names the change for the Undo command ("Delete “Notes”").
    void record(const QString& description, std::function<void()> undo);
    void forget();
    bool canUndo() const { return static_cast<bool>(m_undo); }
    QString description() const { return m_description; }
    // Undoes the change and forgets it; errors of the undo reach the caller (the change is
    // forgotten all the same, since it cannot be undone twice).
    void undo();

Q_SIGNALS:
    void changed();

private:
    QString m_description;
    std::function<void()> m_undo;
};
