#pragma once

#include "TMarletUserInterface.h"

#include <QStringList>

// Records what the store asks of the user and answers as told.
class FakeStoreUI : public TMarletUserInterface
{
public:
    TMessageResult messageBox(TMessageKind kind, const QString& text, TMessageButtons) override
    {
        messages.append(text);
        kinds.append(kind);
        return TMessageResult::OK;
    }
    void beginBusy() override { ++busy; }
    void endBusy() override { --busy; }
    bool editHTMLItem(QString& title, QString& html) override
    {
        ++editorCalls;
        if (!editorAnswer)
            return false;
        title = editedTitle;
        html = editedHTML;
        return true;
    }
    bool editItemProperties(TItemTable, int uniqueID) override
    {
        propertiesFor.append(uniqueID);
        return true;
    }
    bool editStyles() override { return true; }
    bool configureOptions(TMarletOptions& options) override
    {
        if (!configureAnswer)
            return false;
        options = configured;
        return true;
    }
    void uploadFile(const QString& filePath) override { uploads.append(filePath); }

    QStringList messages;
    QList<TMessageKind> kinds;
    int busy = 0;
    int editorCalls = 0;
    bool editorAnswer = true;
    QString editedTitle;
    QString editedHTML;
    QList<int> propertiesFor;
    bool configureAnswer = true;
    TMarletOptions configured;
    QStringList uploads;
};
