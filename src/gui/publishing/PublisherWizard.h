#pragma once

#include "BaseDialog.h"
#include "BlogJob.h"

#include "BlogRecords.h"
#include "BlogService.h"
#include "Gui.h"
#include "OAuthTokens.h"
#include "StoredItem.h"

#include <QHash>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <any>
#include <functional>

#include <memory>
#include <optional>

class BrowserSignIn;
class QComboBox;
class QLabel;
class QListWidget;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QStandardItemModel;
class QTableView;
class BlogClient;
class BlogJob;
class PageFetcher;
struct DiscoveryResult;
struct SignInEndpoints;
struct SiteLayout;

// The wizard that sets up a publisher from the address the user reads the blog at (or, for a
// static site, its folder). Discovery runs as a job and offers every way it found to reach the
// blog: WordPress REST, XML-RPC, Blogger, Ghost, Micropub. XML-RPC goes on through the server
// settings, the login test and the user's blogs; the others sign in on one page (an application
// password, the browser sign-in or a pasted key) and are checked against the blog. A static site
// is recognised from its own files, or its folders and format are chosen by hand.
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
        PageFinished = 4,
        PageService = 5,   // sign-in of WordPress REST, Blogger, Ghost and Micropub
        PageStaticSite = 6 // a site folder
    };

    // One way to reach the blog that discovery found, as offered to the user.
    struct Offer
    {
        ServiceSettings settings; // kind, site and options; XML-RPC: the site only
        QString text;
        bool blocked = false; // found, but the host refuses its calls
    };

    PublisherWizard(BlogClient& blogManager, QWidget* parent = nullptr);
    ~PublisherWizard() override;

    // The publisher values; set them before the wizard shows, read them once it was accepted.
    PublisherRecord& values() { return m_values; }
    const PublisherRecord& values() const { return m_values; }
    void setValues(const PublisherRecord& values) { m_values = values; }

    // The kind of service, its site and options: set them with the values of a stored
    // publisher; read them once the wizard was accepted (the secret is never part of them).
    void setService(const std::optional<PublisherService>& service);
    PublisherService serviceRecord() const;
    ServiceKind serviceKind() const { return m_settings.kind; }
    // What the last discovery offered, in order.
    const QList<Offer>& offers() const { return m_offers; }
    // Options put into every offer of a kind (another API or sign-in address).
    void setServiceOptions(ServiceKind kind, const QVariantMap& options);

    // "Sign in with the browser" of the sign-in page.
    void signInWithBrowser();
    // The browser's answer to WordPress's application-password approval, handed over by a
    // second start (marlet://wp-auth/callback?...): given to the open wizard that waits for it.
    // False when no wizard waits.
    static bool takeSignInAnswer(const QUrl& answer);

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
    void buildServicePage();
    void buildStaticSitePage();

    void loadValues();
    // Moves to page; runs the checks of the page entered and returns false when it refused.
    bool changePage(int page);
    // Fetches the user's blogs (a job) and enters the page once they are in.
    void enterSelectBlog();
    void fillBlogList(const BloggerUserBlogs& blogs);
    void applyDiscovery(const DiscoveryResult& found);
    struct Found;
    void applyFound(const Found& found);
    void showOffers();
    // Goes on with the offer chosen on the first page.
    void takeOffer(int index);
    void enterServicePage();
    void enterStaticSite(const QString& folder);
    void fillStaticFields(const SiteLayout& layout);
    ServiceSettings staticSettings() const;
    ServiceSettings currentServiceSettings() const;
    // Checks the sign-in (or the site folder) against the blog, as a job, and enters the last
    // page with the blog's name.
    void verifyService();
    void startBrowserSignIn(const SignInEndpoints& endpoints);
    void endBrowserSignIn();
    void setHostAndPort(const QString& host, int port);
    QString hostWithPort() const;
    // Runs one server call of the wizard as a job; the wizard waits for it disabled, but paints
    // and offers Cancel in its progress panel.
    void runJob(const QString& title, std::function<std::any(BlogClient&, BlogJob&)> work,
                std::function<void(BlogJob&)> done,
                std::function<void(const QString&)> failed = {});
    void watchJob(BlogJob* job, std::function<void(BlogJob&)> done,
                  std::function<void(const QString&)> failed);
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
    // Discovery's offers, the address they were found for and the XML-RPC details.
    QList<Offer> m_offers;
    QString m_offersAddress;
    std::unique_ptr<DiscoveryResult> m_xmlRpcFound;
    QHash<int, QVariantMap> m_serviceOptions;
    // The service being set up; XmlRpc while the XML-RPC pages are in use.
    ServiceSettings m_settings;
    OAuthTokens m_tokens;
    QPointer<BrowserSignIn> m_signIn;
    bool m_waitingForAnswer = false;
    QString m_verifiedName;

    QStackedWidget* m_pages = nullptr;
    QPushButton* m_btnPrevious = nullptr;
    QPushButton* m_btnNext = nullptr;

    QLineEdit* cxte_RSDURL = nullptr;
    QLabel* cxlbl_RSD = nullptr;
    QPushButton* btn_TestRSD = nullptr;
    QPushButton* cxbtn_ChooseFolder = nullptr;
    QListWidget* cxlst_Services = nullptr;

    QLabel* cxlbl_ServiceIntro = nullptr;
    QLineEdit* cxte_ServiceUser = nullptr;
    QLineEdit* cxte_ServiceSecret = nullptr;
    QLineEdit* cxte_ClientId = nullptr;
    QLineEdit* cxte_ClientSecret = nullptr;
    QLabel* cxlbl_ClientHelp = nullptr;
    QPushButton* cxbtn_BrowserSignIn = nullptr;
    QPushButton* cxbtn_CancelSignIn = nullptr;
    QLabel* cxlbl_Service = nullptr;

    QLineEdit* cxte_SiteFolder = nullptr;
    QComboBox* cxcb_Generator = nullptr;
    QLineEdit* cxte_PostsFolder = nullptr;
    QLineEdit* cxte_DraftsFolder = nullptr;
    QComboBox* cxcb_FrontMatter = nullptr;
    QLineEdit* cxte_BuildCommand = nullptr;
    QLabel* cxlbl_StaticSite = nullptr;
    QVariantMap m_siteOptions; // what the folder's own files told, before the fields' choices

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
