#pragma once

#include "TMarletUserInterface.h"

#include <QString>
#include <QStringList>

// What the blog client asks of the user interface: its message boxes, the busy pointer, the
// publisher list dialog and the upload dialog. The main program implements it with windows;
// marlet-cli prints the messages; tests record them.
class TMRTBlogUserInterface
{
public:
    virtual ~TMRTBlogUserInterface() = default;

    // A modal message box with an OK button (kinds Information, Error or Plain).
    virtual void showMessage(TMessageKind kind, const QString& text) = 0;
    virtual void beginBusy() = 0;
    virtual void endBusy() = 0;
    // The publisher list dialog, modally; true when it was closed with OK.
    virtual bool showPublisherList() = 0;
    // The upload dialog on one local file (may be empty); `url` receives the uploaded address.
    virtual void uploadFileDialog(const QString& localFile, QString& url) = 0;
    // The upload dialog on a list of local files, replaced by the resulting addresses.
    virtual void uploadFileList(QStringList& files) = 0;
};
