#pragma once

#include "BasePage.h"
#include "BlogJob.h"
#include "BlogRecords.h"

#include <QPointer>

#include <any>
#include <functional>
#include <optional>

class QAction;
class QComboBox;
class QLabel;
class QMenuBar;
class QSortFilterProxyModel;
class QSpinBox;
class QStackedWidget;
class QStandardItemModel;
class QTableView;
class QToolBar;
class BlogJob;
class BlogClient;
class JobProgressBar;

// The "Blog Manager" page: one configured blog's posts a page at a time, newest first, with
// their status and date; opening a post into the editor, deleting a post on the server,
// uploading a file and maintaining the publisher list. Every kind of publisher (XML-RPC,
// WordPress REST, a static site, the hosted services) is reached through its blog service, and
// a command the service cannot do is greyed with the reason as its tip. Every server operation runs
// as a job: the page stays usable, shows progress with Cancel after a moment, and AllowClose() is
// false until the job ended. With no publisher the page says so and offers to add one.
class BlogManagerPage : public BasePage
{
    Q_OBJECT

public:
    // Columns of cds_CurrentBlogList.
    enum Column
    {
        ColPostID = 0,
        ColDate = 1,
        ColStatus = 2,
        ColTitle = 3
    };

    // Free-standing page.
    explicit BlogManagerPage(BlogClient& blog, QWidget* owner = nullptr);
    // Page embedded in a tab of the main window.
    BlogManagerPage(BlogClient& blog, QWidget* mainWindow, QWidget* tabPage);
    ~BlogManagerPage() override;

    void Activate() override;

    // Empties the list and returns the PostID of the focused row (empty when there is none).
    QString ClearPostList();
    void PublishersChange();
    // Loads the current page of posts (a job).
    void RefreshPosts();
    void BlogRefreshList();
    void BlogDelete();
    void BlogOpen();
    void BlogOlderPosts();
    void BlogNewerPosts();
    void BlogUploadFile();
    void BlogConfigure();
    // The empty state's button: the publisher wizard, then the new publisher's posts.
    void AddPublisher();

    // PostID of the focused row, empty when the list is empty.
    QString focusedPostID() const;
    void focusPost(const QString& postID);
    // A post changed elsewhere (updated from the editor): its row shows the new title.
    void UpdatePostRow(const QString& postID, const QString& title, const QString& status);
    // The running server operation, if any.
    BlogJob* currentJob() const { return m_job; }
    int pageOffset() const { return m_offset; }

Q_SIGNALS:
    // An opened post, read from the server, for the editor; publisherID is the selected one.
    void postOpened(const PostDraft& post, int publisherID);

private:
    void build();
    // The publishers box and the page follow a change of the publisher list.
    void publishersChanged();
    void appendPost(const BlogPost& post);
    // What the selected publisher's service can do, as learnt when it was last made.
    void takeCapabilities(const BlogService& service);
    bool canDo(BlogCapability capability) const;
    QString focusedPostTitle() const;
    void showEmptyState(bool empty);
    void updateActions();
    // Runs one server operation; `done` gets the finished job on success.
    // The selected publisher's blog service; nullptr when it cannot be used (an XML-RPC publisher
    // still to be configured says nothing; another error was shown).
    BlogServicePtr selectedService();
    void runServiceJob(BlogServicePtr service, const QString& title, BlogJob::ServiceWork work,
                       std::function<void(BlogJob&)> done);
    void startJob(BlogJob* job, std::function<void(BlogJob&)> done);
    void runJob(const QString& title, std::function<std::any(BlogClient&, BlogJob&)> work,
                std::function<void(BlogJob&)> done);

    BlogClient& m_blog;
    QMenuBar* m_menuBar = nullptr;
    QToolBar* m_toolBar = nullptr;
    QAction* act_BlogRefreshList = nullptr;
    QAction* act_BlogOpen = nullptr;
    QAction* act_BlogDelete = nullptr;
    QAction* act_BlogUploadFile = nullptr;
    QAction* act_BlogConfigure = nullptr;
    QAction* act_BlogOlderPosts = nullptr;
    QAction* act_BlogNewerPosts = nullptr;
    QSpinBox* dxBarSpinEdit_BLogItemCount = nullptr;
    QComboBox* dxBarCombo_Publishers = nullptr;
    QLabel* m_pageLabel = nullptr;
    QStandardItemModel* cds_CurrentBlogList = nullptr;
    QSortFilterProxyModel* m_sorted = nullptr;
    QTableView* cxGrid1 = nullptr;
    QStackedWidget* m_stack = nullptr;
    JobProgressBar* m_progress = nullptr;
    QPointer<BlogJob> m_job;
    int m_offset = 0;
    bool m_lastPageFull = false;                    // the service has posts after the shown page
    std::optional<BlogCapabilities> m_capabilities; // unknown until a service was made
    std::optional<ServiceKind> m_kind;
    bool m_movesToTrash = false;
    bool m_refreshAfterJob = false;
};
