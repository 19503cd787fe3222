#pragma once

#include "BaseDialog.h"
#include "BlogJob.h"

#include "BlogRecords.h"
#include "Gui.h"
#include "StoredItem.h"

#include <QPointer>
#include <QString>

#include <any>
#include <functional>

#include <memory>
#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QStandardItemModel;
class QTableView;
class BlogClient;
class BlogJob;
class PageFetcher;
struct DiscoveryResult;

// Five-page wizard that discovers a blog's XML-RPC interface from the address the user reads
// the blog at, lets the server settings be corrected by hand, tests the login, lists the user's
// blogs and collects the title and addresses of the chosen one.
class PublisherWizard : public BaseDialog
{
    Q_OBJECT

public:
    enum Page
    {
        PageNone = -1,
        PageRSD = 0,
        PageBlogServer = 1,
        PageLogin = 2,
        PageSelectBlog = 3,
        PageFinished = 4
    };

    PublisherWizard(BlogClient& blogManager, QWidget* parent = nullptr);
    ~PublisherWizard() override;

    // The publisher values; set them before the wizard shows, read them once it was accepted.
    PublisherRecord& values() { return m_values; }
    const PublisherRecord& values() const { return m_values; }
    void setValues(const PublisherRecord& values) { m_values = values; }

    QString DiscoveredBlogID() const { return m_discoveredBlogID; }
    int NextPage() const { return m_nextPage; }
    // True while a server call of the wizard runs.
    bool isBusy() const { return m_job; }
    int currentPage() const;

    // "< Previous", "Next >" and the hidden "Test..." of the first page (discovery).
    void Previous();
    void Next();
    void Discover();
    // "Test..." of the login page.
    void TestLogin();

    // Presets of the server types the wizard offers (host + path, without protocol).
    static QString PresetEndpoint(int apiCode);
    // The Blogware administration address without the blog identifier.
    static QString BlogwareAdminAddress();

protected:
    bool CanAccept() override;
    void showEvent(QShowEvent* event) override;

private:
    QWidget* addPage(const QString& name, const QString& heading);
    void buildRSDPage();
    void buildServerPage();
    void buildLoginPage();
    void buildSelectBlogPage();
    void buildFinishedPage();

    void loadValues();
    // Moves to page; runs the checks of the page entered and returns false when it refused.
    bool changePage(int page);
    // Fetches the user's blogs (a job) and enters the page once they are in.
    void enterSelectBlog();
    void fillBlogList(const BloggerUserBlogs& blogs);
    void applyDiscovery(const DiscoveryResult& found);
    // Runs one server call of the wizard as a job; the wizard waits for it disabled, but paints
    // and offers Cancel in its progress panel.
    void runJob(const QString& title, std::function<std::any(BlogClient&, BlogJob&)> work,
                std::function<void(BlogJob&)> done,
                std::function<void(const QString&)> failed = {});
    void enterFinished();
    void updateButtons();
    void serverChanged();
    void setServerText(const QString& name);
    void putSettingsIntoClient();
    void addBlogRow(const QString& blogID, const QString& blogName, const QString& url);
    int currentBlogRow() const;
    int portFromText() const;

    BlogClient& m_blog;
    std::unique_ptr<PageFetcher> m_fetcher; // its settings serve each discovery
    QPointer<BlogJob> m_job;
    std::optional<Gui::BusyPointer> m_busy;
    class JobProgressBar* m_jobProgress = nullptr;
    PublisherRecord m_values;
    QString m_discoveredBlogID;
    int m_nextPage = PageNone;
    bool m_shownOnce = false;
    QString m_lastServerText;

    QStackedWidget* m_pages = nullptr;
    QPushButton* m_btnPrevious = nullptr;
    QPushButton* m_btnNext = nullptr;

    QLineEdit* cxte_RSDURL = nullptr;
    QLabel* cxlbl_RSD = nullptr;
    QPushButton* btn_TestRSD = nullptr;

    QComboBox* cxcb_Server = nullptr;
    QLineEdit* cxte_Host = nullptr;
    QLineEdit* cxte_EndPoint = nullptr;
    QLineEdit* cxte_ServerPort = nullptr;
    QLabel* cxlbl_ManualSetup = nullptr;

    QLineEdit* cxte_UserName = nullptr;
    QLineEdit* cxte_Password = nullptr;
    QPushButton* cxbtn_Login = nullptr;
    QLabel* cxlbl_Login = nullptr;

    QStandardItemModel* cds_BlogLookup = nullptr;
    QTableView* m_blogGrid = nullptr;

    QLineEdit* cxte_PublisherName = nullptr;
    QLineEdit* cxte_BlogURL = nullptr;
    QLineEdit* cxte_AdminURL = nullptr;
};
