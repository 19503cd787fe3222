#pragma once

#include "TMRTBlogUserInterface.h"
#include "TMarletItem.h"
#include "TMarletItemWindows.h"
#include "TMarletUserInterface.h"

#include <QObject>
#include <QPointer>
#include <QString>

class QWidget;
class TMRTBlogManager;
class TMarletStore;
class Tdlg_MRTHTMLEditor;
class Tfrm_MRT_X_BaseEmbedForm;

// The windows the main program opens for its commands, and its answers to what the store and
// the blog client ask of the user. main() creates one before the store and hands it to each
// part; a test derives from it to answer without a window.
class TMarletWindows : public TMarletUserInterface,
                       public TMRTBlogUserInterface,
                       public TMarletItemWindows
{
public:
    explicit TMarletWindows(const QString& appFolder);
    ~TMarletWindows() override;
    TMarletWindows(const TMarletWindows&) = delete;
    TMarletWindows& operator=(const TMarletWindows&) = delete;

    // The window that parents the dialogs and message boxes, and the blog client the
    // publishing windows work on (both exist only after the store: main() sets them in order).
    void setMainWindow(QWidget* window) { m_mainWindow = window; }
    QWidget* mainWindow() const { return m_mainWindow; }
    void setBlog(TMRTBlogManager* blog) { m_blog = blog; }

    // HTML item editor in edit mode; true on OK with the edited values.
    bool editHTMLItem(QWidget* parent, QString& title, QString& html) override;
    // HTML item editor in publish review mode; true when left with "Save as Draft".
    virtual bool editPublishContent(QWidget* parent, QString& title, QString& html);
    // Item properties dialog on one row; true when it ended with OK (it saved the row).
    bool editItemProperties(QWidget* parent, TMarletStore& store, TItemTable table,
                            int uniqueID) override;
    // Content style editor; true when it ended with OK.
    virtual bool editStyles(QWidget* parent, TMarletStore& store);
    // Configuration dialog on the options; true on OK with the new values.
    virtual bool configureOptions(QWidget* parent, TMarletOptions& options);
    virtual bool openPublisherList(QWidget* parent, TMRTBlogManager& blog);
    virtual void openUploadDialog(QWidget* parent, TMRTBlogManager& blog, const QString& localFile,
                                  QString& url);
    // The embedded pages of the main window (nullptr leaves the tab empty).
    virtual Tfrm_MRT_X_BaseEmbedForm* createSearchPage(QWidget* mainWindow, QWidget* tabPage,
                                                       TMarletStore& store,
                                                       TMarletItemWindows& itemWindows);
    virtual Tfrm_MRT_X_BaseEmbedForm* createBlogManagerPage(QWidget* mainWindow, QWidget* tabPage,
                                                            TMRTBlogManager& blog);

    // TMarletUserInterface
    TMessageResult messageBox(TMessageKind kind, const QString& text,
                              TMessageButtons buttons = TMessageButtons::OK) override;
    void beginBusy() override;
    void endBusy() override;
    // The files are offered for upload once the current command (a drop, an intake) returned,
    // so that nothing waits for a dialog or the network inside it.
    void uploadFile(const QString& filePath) override;

    // TMRTBlogUserInterface
    void showMessage(TMessageKind kind, const QString& text) override;
    bool showPublisherList() override;
    void uploadFileDialog(const QString& localFile, QString& url) override;
    void uploadFileList(QStringList& files) override;

private:
    void offerPendingUploads();

    QString m_appFolder;
    QPointer<QWidget> m_mainWindow;
    TMRTBlogManager* m_blog = nullptr;
    // The one HTML item editor: created on first use, parented to the main window.
    QPointer<Tdlg_MRTHTMLEditor> m_editor;
    QStringList m_pendingUploads;
    // Context of the queued upload offer: it goes away with this object.
    QObject m_queue;
};
