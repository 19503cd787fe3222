#pragma once

#include "TMarletStore.h"

#include <QString>
#include <QStringList>

namespace cli {

// The store's questions answered without a display: OK where OK is all there is, No to every
// question; the last message is kept for the command's error text, and files offered for upload
// are collected for the command to report.
class TStoreUserInterface : public TMarletUserInterface
{
public:
    TMessageResult messageBox(TMessageKind, const QString& text, TMessageButtons buttons) override
    {
        lastMessage = text;
        return buttons == TMessageButtons::OK ? TMessageResult::OK : TMessageResult::No;
    }
    void beginBusy() override {}
    void endBusy() override {}
    bool editHTMLItem(QString&, QString&) override { return false; }
    bool editItemProperties(TItemTable, int) override { return false; }
    bool editStyles() override { return false; }
    bool configureOptions(TMarletOptions&) override { return false; }
    void uploadFile(const QString& filePath) override { uploads.append(filePath); }

    QString lastMessage;
    QStringList uploads;
};

} // namespace cli
