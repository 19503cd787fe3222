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

// What the content store asks of the user interface. The main program's data module implements
// it with real windows; tests and marlet-cli give their own. Every call is made on the main
// thread and returns when the window closes.
class TMarletUserInterface
{
public:
    virtual ~TMarletUserInterface() = default;

    virtual TMessageResult messageBox(TMessageKind kind, const QString& text,
                                      TMessageButtons buttons = TMessageButtons::OK) = 0;
    // Nested busy pointer: the normal pointer returns when the outermost endBusy() runs.
    virtual void beginBusy() = 0;
    virtual void endBusy() = 0;

    // The HTML item editor in edit mode on a title and an HTML document; true on OK, with the
    // edited values in the arguments.
    virtual bool editHTMLItem(QString& title, QString& html) = 0;
    // The item properties dialog on one row of a table; true when it ended with OK (the dialog
    // saves its changes through the store).
    virtual bool editItemProperties(TItemTable table, int uniqueID) = 0;
    // The content style editor on "PublishStyles"; true when it ended with OK.
    virtual bool editStyles() = 0;
    // The configuration dialog on the four options; on OK it returns true with the new values.
    virtual bool configureOptions(TMarletOptions& options) = 0;
    // Offers one local file for upload to a blog (a dropped file list becomes uploads, not items).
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
    bool editHTMLItem(QString&, QString&) override { return false; }
    bool editItemProperties(TItemTable, int) override { return false; }
    bool editStyles() override { return false; }
    bool configureOptions(TMarletOptions&) override { return false; }
    void uploadFile(const QString& filePath) override { uploads << filePath; }

    QString lastMessage() const { return messages.isEmpty() ? QString() : messages.last(); }

    QStringList messages;
    QStringList uploads;
};

// Counts the nesting of beginBusy/endBusy for an implementation and calls the hooks only when
// the pointer actually changes.
class TBusyCounter
{
public:
    // True when this call starts the busy state.
    bool begin() { return ++m_count == 1; }
    // True when this call ends it.
    bool end()
    {
        if (m_count <= 0)
            return false;
        return --m_count == 0;
    }
    bool forceEnd()
    {
        const bool was = m_count > 0;
        m_count = 0;
        return was;
    }
    int count() const { return m_count; }

private:
    int m_count = 0;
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
