#pragma once

#include "TMarletUserInterface.h"

#include <QStringList>

// Records what the store tells the user.
class FakeStoreUI : public TMarletUserInterface
{
public:
    void showMessage(TMessageKind kind, const QString& text) override
    {
        messages.append(text);
        kinds.append(kind);
    }
    void beginBusy() override { ++busy; }
    void endBusy() override { --busy; }
    void uploadFile(const QString& filePath) override { uploads.append(filePath); }

    QStringList messages;
    QList<TMessageKind> kinds;
    int busy = 0;
    QStringList uploads;
};
