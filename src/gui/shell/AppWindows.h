#pragma once

#include "BlogUserInterface.h"
#include "ItemWindows.h"
#include "RecoveryStore.h"
#include "StoredItem.h"
#include "UserInterface.h"

#include <QCoreApplication>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>

class QWidget;
class BlogClient;
class ContentStore;
class HtmlEditorDialog;
class BasePage;
struct PostDraft;

// The windows the main program opens for its commands, and its answers to what the store and
// the blog client ask of the user. main() creates one before the store and hands it to each
// part; a test derives from it to answer without a window.
class AppWindows : public UserInterface, public BlogUserInterface, public ItemWindows
{
    Q_DECLARE_TR_FUNCTIONS(AppWindows)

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
    // The program's settings file, for the options the configuration dialog keeps there.
    void setSettingsFile(const QString& iniFile) { m_settingsFile = iniFile; }
    // Makes an HTML editor window, hidden, ahead of its first use: its page loads meanwhile, so
    // that the first document opened goes into a loaded page as every later one does.
    void preloadEditor();

    // Each opens its window and returns at once (false when nothing opened); the continuation
    // runs once the window has closed. Every document gets an HTML editor window of its own,
    // none modal: the main window stays usable while they are open. A document that is
    // already open (the same key) brings its window to the front and returns false.
    bool editHTMLItem(QWidget* parent, const QString& documentKey, const QString& title,
                      const QString& html, EditDone done) override;
    void setSaveInPlace(const QString& documentKey, SaveInPlace save) override;
    // HTML item editor in publish review mode; saved when left with "Save as Draft". One review
    // of the WorkPad at a time.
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
    // Recovery copies of the open documents, kept in the data folder's Recovery folder.
    RecoveryStore& recovery() { return *m_recovery; }
    // Offers each recovery copy a previous run left, one question at a time and without
    // waiting: Restore opens the document with the kept text (a row that is gone, or a WorkPad
    // review, comes back as a new WorkPad item), Discard removes the copy, Later keeps it for
    // the next start. Call once the main window is shown.
    void offerRecovery(ContentStore& store);
    // The HTML editor window opened last, or the preloaded one (null before the first).
    HtmlEditorDialog* htmlEditor() const;
    // The editor windows holding a document, and the one holding documentKey (or null).
    QList<HtmlEditorDialog*> htmlEditors() const;
    HtmlEditorDialog* htmlEditorOf(const QString& documentKey) const;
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
    // The window for a document: null when one already holds it (it came to the front), else
    // the preloaded window or a new one, registered under the key until its session ends.
    HtmlEditorDialog* editorFor(const QString& documentKey);
    HtmlEditorDialog* makeEditor();
    // A post of the blog in an editor window; false when it was open already.
    HtmlEditorDialog*
    openBlogPost(const PostDraft& post, int publisherID,
                 std::function<void(bool keep, const QString& title, const QString& html)> done);
    void offerNextCopy(ContentStore& store, QList<RecoveryCopy> copies);
    void restoreCopy(ContentStore& store, const RecoveryCopy& copy);
    // An open single-instance dialog comes to the front instead of a second one.
    static bool raiseIfOpen(QWidget* dialog);

    QString m_appFolder;
    QString m_settingsFile;
    QPointer<QWidget> m_mainWindow;
    BlogClient* m_blog = nullptr;
    // The editor windows by document, parented to the main window; each is freed once its
    // session ended.
    QHash<QString, QPointer<HtmlEditorDialog>> m_editors;
    QPointer<HtmlEditorDialog> m_spare;
    QPointer<HtmlEditorDialog> m_lastEditor;
    QPointer<QWidget> m_styleEditor;
    QPointer<QWidget> m_configure;
    std::unique_ptr<RecoveryStore> m_recovery;
    QStringList m_pendingUploads;
    // Context of the queued upload offer: it goes away with this object.
    QObject m_queue;
};
