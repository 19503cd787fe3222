#pragma once

#include "TMarletItem.h"

#include <QString>
#include <QStringList>

// Message boxes of the four kinds the program uses.
enum class TMessageKind
{
    Information,
    Error,
    Confirmation,
    Plain
};

enum class TMessageButtons
{
    OK,
    YesNo,
    YesNoCancel
};

enum class TMessageResult
{
    OK,
    Yes,
    No,
    Cancel
};

// What the content store and the package intake tell the user: messages, the busy pointer and
// files offered for upload. The store never opens a window of its own; commands that show one
// live in the GUI and call the store. The main program implements this with real windows; tests
// and marlet-cli give their own. Every call is made on the main thread.
class TMarletUserInterface
{
public:
    virtual ~TMarletUserInterface() = default;

    virtual TMessageResult messageBox(TMessageKind kind, const QString& text,
                                      TMessageButtons buttons = TMessageButtons::OK) = 0;
    // Nested busy pointer: the normal pointer returns when the outermost endBusy() runs.
    virtual void beginBusy() = 0;
    virtual void endBusy() = 0;

    // Offers one local file for upload to a blog (a dropped file list becomes uploads, not
    // items). Only a note: the interface offers the upload after the store's call returned, so
    // no dialog or network call runs inside a drop or an intake.
    virtual void uploadFile(const QString& filePath) = 0;
};

// The store's questions answered without a display, for command-line tools, benchmarks and
// tests: a box with only OK answers OK, every question answers No; messages are recorded, no
// window opens, and files offered for upload are collected.
class TMarletHeadlessUserInterface : public TMarletUserInterface
{
public:
    TMessageResult messageBox(TMessageKind, const QString& text, TMessageButtons buttons) override
    {
        messages << text;
        return buttons == TMessageButtons::OK ? TMessageResult::OK : TMessageResult::No;
    }
    void beginBusy() override {}
    void endBusy() override {}
    void uploadFile(const QString& filePath) override { uploads << filePath; }

    QString lastMessage() const { return messages.isEmpty() ? QString() : messages.last(); }

    QStringList messages;
    QStringList uploads;
};

// Runs beginBusy now and endBusy when the scope ends.
class TBusyScope
{
public:
    explicit TBusyScope(TMarletUserInterface* ui) : m_ui(ui)
    {
        if (m_ui)
            m_ui->beginBusy();
    }
    ~TBusyScope()
    {
        if (m_ui)
            m_ui->endBusy();
    }
    TBusyScope(const TBusyScope&) = delete;
    TBusyScope& operator=(const TBusyScope&) = delete;

private:
    TMarletUserInterface* m_ui;
};
