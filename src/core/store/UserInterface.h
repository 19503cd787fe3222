#pragma once

#include "StoredItem.h"

#include <QString>
#include <QStringList>

// The kinds of notice the core gives. The core never asks a question: a command that needs an
// answer asks it in the GUI before or after calling the core.
enum class NoticeKind
{
    Information,
    Error,
    Plain
};

// What the content store and the package intake tell the user: messages, the busy pointer and
// files offered for upload. The store never opens a window of its own; commands that show one
// live in the GUI and call the store. The main program implements this with real windows; tests
// and marlet-cli give their own. Every call is made on the main thread.
class UserInterface
{
public:
    virtual ~UserInterface() = default;

    // A notice; it never waits for the user to close it.
    virtual void showMessage(NoticeKind kind, const QString& text) = 0;
    // Nested busy pointer: the normal pointer returns when the outermost endBusy() runs.
    virtual void beginBusy() = 0;
    virtual void endBusy() = 0;

    // Offers one local file for upload to a blog (a dropped file list becomes uploads, not
    // items). Only a note: the interface offers the upload after the store's call returned, so
    // no dialog or network call runs inside a drop or an intake.
    virtual void uploadFile(const QString& filePath) = 0;
};

// The store's user interface without a display, for command-line tools, benchmarks and tests:
// messages are recorded, no window opens, and files offered for upload are collected.
class HeadlessUserInterface : public UserInterface
{
public:
    void showMessage(NoticeKind, const QString& text) override { messages << text; }
    void beginBusy() override {}
    void endBusy() override {}
    void uploadFile(const QString& filePath) override { uploads << filePath; }

    QString lastMessage() const { return messages.isEmpty() ? QString() : messages.last(); }

    QStringList messages;
    QStringList uploads;
};

// Runs beginBusy now and endBusy when the scope ends.
class BusyScope
{
public:
    explicit BusyScope(UserInterface* ui) : m_ui(ui)
    {
        if (m_ui)
            m_ui->beginBusy();
    }
    ~BusyScope()
    {
        if (m_ui)
            m_ui->endBusy();
    }
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;

private:
    UserInterface* m_ui;
};
