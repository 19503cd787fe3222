#pragma once

#include "BlogUserInterface.h"
#include "ItemWindows.h"
#include "StoredItem.h"
#include "UserInterface.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

class QWidget;
class BlogClient;
class ContentStore;
class HtmlEditorDialog;
class BasePage;

// The windows the main program opens for its commands, and its answers to what the store and
// the blog client ask of the user. main() creates one before the store and hands it to each
// part; a test derives from it to answer without a window.
class AppWindows : public UserInterface, public BlogUserInterface, public ItemWindows
{
public:
    explicit AppWindows(const QString& appFolder);
    ~AppWindows() override;
    AppWindows(const AppWindows&) = delete;
    AppWindows& operator=(const AppWindows&) = delete;

    // The window that parents the dialogs and message boxes, and the blog client the
    // publishing windows work on (both exist only after the store: main() sets them in order).
    void setMainWindow(QWidget* window) { m_mainWindow = window; }
    QWidget* mainWindow() const { return m_mainWindow; }
    void setBlog(BlogClient* blog) { m_blog = blog; }
    // Makes the HTML editor, hidden, ahead of its first use: its page loads meanwhile, so that
    // the first document opened goes into a loaded page as every later one does.
    void preloadEditor();

    // Each opens its window and returns at once (false when nothing opened); the continuation
    // runs once the window has closed. The HTML editor is one window for the whole program:
    // while it holds a session, a further request brings it to the front and returns false.
    // HTML item editor in edit mode.
    bool editHTMLItem(QWidget* parent, const QString& title, const QString& html,
                      EditDone done) override;
    // HTML item editor in publish review mode; saved when left with "Save as Draft".
    virtual bool editPublishContent(QWidget* parent, const QString& title, const QString& html,
                                    EditDone done);
    // Item properties dialog on one row; done(true) when it ended with OK (it saved the row).
    bool editItemProperties(QWidget* parent, ContentStore& store, ItemTable table, int uniqueID,
                            DialogDone done) override;
    // Content style editor; done(true) when it ended with OK. One at a time.
    virtual bool editStyles(QWidget* parent, ContentStore& store, DialogDone done);
    // Configuration dialog on the options; done(true, values) on OK. One at a time.
    virtual bool
    configureOptions(QWidget* parent, const RenderOptions& options,
                     std::function<void(bool accepted, const RenderOptions& values)> done);
    // The HTML editor once created (null before its first use).
    HtmlEditorDialog* htmlEditor() const;
    // The publisher list and the upload dialog open without waiting; done runs when they close.
    virtual void openPublisherList(QWidget* parent, BlogClient& blog, ListClosed done);
    virtual void openUploadDialog(QWidget* parent, BlogClient& blog, const QString& localFile,
                                  UploadClosed done);
    // The embedded pages of the main window (nullptr leaves the tab empty).
    virtual BasePage* createSearchPage(QWidget* mainWindow, QWidget* tabPage, ContentStore& store,
                                       ItemWindows& itemWindows);
    virtual BasePage* createBlogManagerPage(QWidget* mainWindow, QWidget* tabPage,
                                            BlogClient& blog);

    // UserInterface (showMessage below serves both interfaces)
    void beginBusy() override;
    void endBusy() override;
    // The files are offered for upload once the current command (a drop, an intake) returned,
    // so that nothing waits for a dialog or the network inside it.
    void uploadFile(const QString& filePath) override;

    // UserInterface and BlogUserInterface: a notice that never waits.
    void showMessage(NoticeKind kind, const QString& text) override;
    void showPublisherList(ListClosed done) override;
    void uploadFileDialog(const QString& localFile, UploadClosed done) override;
    void uploadFileList(const QStringList& files, UploadsClosed done) override;

private:
    void offerPendingUploads();
    HtmlEditorDialog& editor(QWidget* parent);
    // An open single-instance dialog comes to the front instead of a second one.
    static bool raiseIfOpen(QWidget* dialog);

    QString m_appFolder;
    QPointer<QWidget> m_mainWindow;
    BlogClient* m_blog = nullptr;
    // The one HTML item editor: created on first use, parented to the main window.
    QPointer<HtmlEditorDialog> m_editor;
    QPointer<QWidget> m_styleEditor;
    QPointer<QWidget> m_configure;
    QStringList m_pendingUploads;
    // Context of the queued upload offer: it goes away with this object.
    QObject m_queue;
};
