/*
 * Stands in for the UserInterface in store tests. It records each message with its kind, each
 * uploaded file path, and the busy depth (beginBusy adds one, endBusy takes one away), so tests
 * can check what the user would have been shown.
 */
#pragma once

#include "UserInterface.h"

#include <QStringList>

// Records what the store tells the user.
class FakeStoreUI : public UserInterface
{
public:
    void showMessage(NoticeKind kind, const QString& text) override
    {
        messages.append(text);
        kinds.append(kind);
    }
    void beginBusy() override { ++busy; }
    void endBusy() override { --busy; }
    void uploadFile(const QString& filePath) override { uploads.append(filePath); }

    QStringList messages;
    QList<NoticeKind> kinds;
    int busy = 0;
    QStringList uploads;
};
