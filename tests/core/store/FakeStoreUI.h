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
    void uploadFile(const QString& filePath) override { uploads.append(filePath); }

    QStringList messages;
    QList<TMessageKind> kinds;
    int busy = 0;
    QStringList uploads;
};
