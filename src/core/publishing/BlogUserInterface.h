#pragma once

#include "UserInterface.h"

#include <QString>
#include <QStringList>

#include <functional>

// What the blog client asks of the user interface: its message boxes, the busy pointer, the
// publisher list dialog and the upload dialog. The main program implements it with windows;
// marlet-cli prints the messages; tests record them.
//
// The dialogs never wait: they open and return at once, and their continuation runs when they
// close. A user interface without these windows (marlet-cli) keeps the defaults, which open
// nothing and run the continuation at once with the empty answer.
class BlogUserInterface
{
public:
    using ListClosed = std::function<void(bool accepted)>;
    using UploadClosed = std::function<void(const QString& url)>;
    using UploadsClosed = std::function<void(const QStringList& urls)>;

    virtual ~BlogUserInterface() = default;

    // A message box with an OK button (kinds Information, Error or Plain).
    virtual void showMessage(NoticeKind kind, const QString& text) = 0;
    virtual void beginBusy() = 0;
    virtual void endBusy() = 0;
    // The publisher list dialog; `done` gets whether it was closed with OK.
    virtual void showPublisherList(ListClosed done);
    // The upload dialog on one local file (may be empty); `done` gets the uploaded address when
    // the dialog was closed with "&Close", an empty text otherwise.
    virtual void uploadFileDialog(const QString& localFile, UploadClosed done);
    // The upload dialog on each non-empty path in order, one after the other; `done` gets the
    // non-empty addresses once the last one closed.
    virtual void uploadFileList(const QStringList& files, UploadsClosed done);
};
