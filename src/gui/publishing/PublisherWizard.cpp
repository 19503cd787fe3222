/*
 * Guides the user through setting up one publisher on a stack of pages: an address or folder, a
 * manual server setup, a login and a blog choice for XML-RPC servers, a sign-in page for other
 * blog services, a static-site page, and a last page with the name and addresses. Every server
 * call runs as a BlogJob through runJob or watchJob, which lock the pages and buttons until the
 * job ends and then hand over to a success or failure handler. Discover collects what the address
 * offers; applyFound turns that into a list of offers, or else falls back to the plain XML-RPC
 * path, and takeOffer or verifyService go on from there. m_values holds the publisher record and
 * m_settings the service. CanAccept copies the fields back on Finish, and the caller reads the
 * result with values() and serviceRecord().
 */
#include "PublisherWizard.h"

#include "BlogClient.h"
#include "BlogDiscovery.h"
#include "BlogError.h"
#include "BlogJob.h"
#include "BlogServiceFactory.h"
#include "BrowserSignIn.h"
#include "Gui.h"
#include "HostedBlogs.h"
#include "HostedDiscovery.h"
#include "HostedServices.h"
#include "JobProgressBar.h"
#include "KeyringTokenStore.h"
#include "Messages.h"
#include "PageFetcher.h"
#include "PublisherServices.h"
#include "PublishingGui.h"
#include "ServiceDiscovery.h"
#include "SiteLayout.h"
#include "TokenStore.h"
#include "WordPressRestService.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QFont>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QShowEvent>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// Line breaks for the multi-line texts of the status labels.
const QString kCRLF = QStringLiteral("\r\n");

// Columns of the blog list, with the lengths their values are cut to.
enum BlogColumn
{
    // These are indices into cds_BlogLookup. The ID column is hidden in the grid but is still read
    // by enterFinished and CanAccept.
    ColBlogID = 0,
    ColBlogName = 1,
    ColURL = 2
};
// addBlogRow cuts each value to its length with left(). Example: a 60-character URL keeps its
// first 50 characters, which is also what fillBlogList compares against.
constexpr int kBlogIDLength = 15;
constexpr int kBlogNameLength = 30;
constexpr int kURLLength = 50;

// The server types offered, in the order of the list.
const int kServerCodes[] = {10, 11, 12, 13, 15, 16, 1, 2, 3};

// For a code that gives true, serverChanged disables the host, endpoint and port fields and says
// the setup is complete.
bool isLockedCode(int code)
{
    switch (code) {
    case 10:
    case 11:
    case 12:
    case 14:
    case 15:
    case 16:
        return true;
    default:
        return false;
    }
}

// The label draws no background of its own, so the page shows through.
QLabel* transparentLabel(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setAttribute(Qt::WA_TranslucentBackground);
    label->setAutoFillBackground(false);
    return label;
}

// Status texts run over several lines, so these labels wrap, align to the top and keep room for a
// few lines.
QLabel* statusLabel(const QString& name, QWidget* parent)
{
    QLabel* label = transparentLabel(QString(), parent);
    label->setObjectName(name);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setWordWrap(true);
    label->setMinimumHeight(80);
    return label;
}

QLineEdit* lineEdit(const QString& name, QWidget* parent)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    return edit;
}

// The open wizards, newest last: a browser's sign-in answer handed over by a second start goes
// to the one that waits for it.
QList<QPointer<PublisherWizard>>& openWizards()
{
    // A function-local static shared by all wizards. QPointer entries turn null when their wizard
    // is deleted, and the destructor also removes them.
    static QList<QPointer<PublisherWizard>> wizards;
    return wizards;
}

// A local folder typed or chosen on the first page: the blog is a static site.
QString localFolderOf(const QString& text)
{
    // Only a file: URL, a path starting with "~" (expanded to the home folder) or an absolute path
    // starting with "/" counts as a folder. Example: "~/site" becomes the home path followed by
    // "/site", while "example.org" gives an empty string and is treated as a web address.
    const QString trimmed = text.trimmed();
    if (trimmed.startsWith(QLatin1String("file:")))
        return QUrl(trimmed).toLocalFile();
    if (trimmed.startsWith(QLatin1Char('~')))
        return QDir::homePath() + trimmed.mid(1);
    if (trimmed.startsWith(QLatin1Char('/')))
        return trimmed;
    return QString();
}

bool usesBrowserSignIn(ServiceKind kind)
{
    // These kinds show the "Sign in with the browser" button; Ghost uses a pasted key instead.
    return kind == ServiceKind::WordPressRest || kind == ServiceKind::Blogger ||
           kind == ServiceKind::Micropub;
}

} // namespace

// What the discovery job brings back.
struct PublisherWizard::Found
{
    // Always filled. services and hosted stay empty when the address lies on a hosting service's
    // domain or on Blogger.
    DiscoveryResult xmlRpc;
    QList<FoundService> services; // WordPress REST and whether XML-RPC is blocked
    QList<ServiceSettings> hosted;
};

// addPage appends each page to the stack, so the order of the build calls sets the indices that
// the Page constants stand for.
PublisherWizard::PublisherWizard(BlogClient& blogManager, QWidget* parent)
    : BaseDialog(parent), m_blog(blogManager), m_fetcher(std::make_unique<PageFetcher>())
{
    setObjectName(QStringLiteral("frm_MRTPublisherWizard"));
    setWindowTitle(tr("Publisher Wizard"));

    auto* clientLayout = new QVBoxLayout(clientArea());
    clientLayout->setContentsMargins(8, 8, 8, 0);
    m_pages = new QStackedWidget(clientArea());
    m_pages->setObjectName(QStringLiteral("cxpc_Wizard"));
    clientLayout->addWidget(m_pages);
    m_jobProgress = new JobProgressBar(clientArea());
    clientLayout->addWidget(m_jobProgress);

    buildRSDPage();
    buildServerPage();
    buildLoginPage();
    buildSelectBlogPage();
    buildFinishedPage();
    buildServicePage();
    buildStaticSitePage();
    // Registered so that takeSignInAnswer can hand a browser's WordPress answer to this wizard.
    openWizards().append(this);

    // Bottom buttons, left to right: "< Previous", "Next >", "&Finish", "&Cancel".
    act_OK()->setText(tr("&Finish"));
    cxbtn_OK()->setText(act_OK()->text());
    m_btnPrevious = new QPushButton(tr("< Previous"), bottomPanel());
    m_btnPrevious->setObjectName(QStringLiteral("cxbtn_Previous"));
    m_btnNext = new QPushButton(tr("Next >"), bottomPanel());
    m_btnNext->setObjectName(QStringLiteral("cxbtn_Next"));
    // The buttons keep fixed offsets from the right edge of the bottom panel.
    placeRightAnchored(m_btnPrevious, 246);
    placeRightAnchored(m_btnNext, 334);
    placeRightAnchored(cxbtn_OK(), 422);
    placeRightAnchored(cxbtn_Cancel(), 510);
    // Next is the default button, so Enter moves forward instead of finishing.
    cxbtn_OK()->setDefault(false);
    m_btnNext->setDefault(true);
    connect(m_btnPrevious, &QPushButton::clicked, this, &PublisherWizard::Previous);
    connect(m_btnNext, &QPushButton::clicked, this, &PublisherWizard::Next);
    m_btnPrevious->setEnabled(false);
    // Finish starts disabled; updateButtons enables it only on the last page, and the action's
    // changed signal keeps the button in step.
    act_OK()->setEnabled(false);
    cxbtn_OK()->setEnabled(false);
    connect(act_OK(), &QAction::changed, cxbtn_OK(),
            [this] { cxbtn_OK()->setEnabled(act_OK()->isEnabled()); });

    // The list is filled before currentIndexChanged is connected, so filling it never runs
    // serverChanged; index -1 leaves no server type chosen until loadValues or discovery sets one.
    for (int code : kServerCodes)
        cxcb_Server->addItem(BlogClient::ApiName(code));
    cxcb_Server->setCurrentIndex(-1);
    connect(cxcb_Server, &QComboBox::currentIndexChanged, this, &PublisherWizard::serverChanged);

    cxlbl_RSD->clear();
    cxlbl_ManualSetup->clear();
    cxlbl_Login->clear();
    m_pages->setCurrentIndex(PageRSD);
    // PageNone means "Next goes to the following page"; discovery and the offers set other
    // targets.
    m_nextPage = PageNone;

    resize(492, 305);
    fillHints();
}

PublisherWizard::~PublisherWizard()
{
    // Besides itself, entries whose wizards are already gone are dropped too.
    openWizards().removeAll(this);
    openWizards().removeAll(nullptr);
}

// Every page gets a large bold heading named after the page, and goes to the end of the stack.
QWidget* PublisherWizard::addPage(const QString& name, const QString& heading)
{
    auto* page = new QWidget(m_pages);
    page->setObjectName(name);
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(4, 4, 4, 4);
    QLabel* title = transparentLabel(heading, page);
    title->setObjectName(name + QStringLiteral("_Heading"));
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(19);
    font.setBold(true);
    title->setFont(font);
    QPalette palette = title->palette();
    palette.setColor(QPalette::WindowText, QColor(0, 0, 128));
    title->setPalette(palette);
    layout->addWidget(title);
    m_pages->addWidget(page);
    return page;
}

void PublisherWizard::buildRSDPage()
{
    QWidget* page = addPage(QStringLiteral("cxts_RSD"), tr("Auto Configure"));
    // The cast holds because addPage gave every page a QVBoxLayout.
    auto* layout = static_cast<QVBoxLayout*>(page->layout());
    QLabel* intro = transparentLabel(
        tr("Enter the URL that you use to view your Blog in a web browser, then click \"Next\"."),
        page);
    intro->setWordWrap(true);
    layout->addWidget(intro);
    layout->addWidget(transparentLabel(
        tr("Example: http://www.example.org/myblog/ or, for a static site, its folder"), page));
    cxte_RSDURL = lineEdit(QStringLiteral("cxte_RSDURL"), page);
    cxte_RSDURL->setText(QStringLiteral("http://"));
    cxbtn_ChooseFolder = new QPushButton(tr("Site Folder..."), page);
    cxbtn_ChooseFolder->setObjectName(QStringLiteral("cxbtn_ChooseFolder"));
    auto* addressRow = new QHBoxLayout();
    addressRow->addWidget(cxte_RSDURL, 1);
    addressRow->addWidget(cxbtn_ChooseFolder);
    layout->addLayout(addressRow);
    connect(cxbtn_ChooseFolder, &QPushButton::clicked, this, [this] {
        QPointer<PublisherWizard> self(this);
        // The folder question does not block. The QPointer drops an answer that arrives after the
        // wizard has closed, and an empty folder means the question was cancelled.
        Messages::AskExistingDirectory(this, tr("The static site's folder"), QDir::homePath(),
                                       [self](const QString& folder) {
                                           if (self && !folder.isEmpty())
                                               self->cxte_RSDURL->setText(folder);
                                       });
    });
    cxlbl_RSD = statusLabel(QStringLiteral("cxlbl_RSD"), page);
    layout->addWidget(cxlbl_RSD, 1);
    cxlst_Services = new QListWidget(page);
    cxlst_Services->setObjectName(QStringLiteral("cxlst_Services"));
    cxlst_Services->setVisible(false);
    layout->addWidget(cxlst_Services, 2);
    // Another address makes the offers of the last one stale.
    connect(cxte_RSDURL, &QLineEdit::textEdited, this, [this] {
        // Clearing m_offersAddress makes the next Next run discovery again instead of taking an
        // offer.
        m_offers.clear();
        m_offersAddress.clear();
        cxlst_Services->clear();
        cxlst_Services->setVisible(false);
    });
    btn_TestRSD = new QPushButton(tr("Test..."), page);
    btn_TestRSD->setObjectName(QStringLiteral("btn_TestRSD"));
    // Hidden; when shown, it runs the same discovery as Next.
    btn_TestRSD->setVisible(false);
    connect(btn_TestRSD, &QPushButton::clicked, this, &PublisherWizard::Discover);
    layout->addWidget(btn_TestRSD, 0, Qt::AlignLeft);
}

void PublisherWizard::buildServerPage()
{
    QWidget* page = addPage(QStringLiteral("cxts_BlogServer"), tr("Manual Setup"));
    auto* layout = static_cast<QVBoxLayout*>(page->layout());
    auto* form = new QFormLayout();
    cxcb_Server = new QComboBox(page);
    cxcb_Server->setObjectName(QStringLiteral("cxcb_Server"));
    cxcb_Server->setEditable(false);
    auto* serverRow = new QHBoxLayout();
    serverRow->addWidget(cxcb_Server);
    serverRow->addWidget(transparentLabel(tr("Select your Blog Server Type."), page));
    serverRow->addStretch(1);
    form->addRow(transparentLabel(tr("Server"), page), serverRow);
    cxte_Host = lineEdit(QStringLiteral("cxte_Host"), page);
    form->addRow(transparentLabel(tr("Host"), page), cxte_Host);
    cxte_EndPoint = lineEdit(QStringLiteral("cxte_EndPoint"), page);
    form->addRow(transparentLabel(tr("EndPoint"), page), cxte_EndPoint);
    cxte_ServerPort = lineEdit(QStringLiteral("cxte_ServerPort"), page);
    // 80 is the starting port; serverChanged and applyDiscovery also fall back to it.
    cxte_ServerPort->setText(QStringLiteral("80"));
    cxte_ServerPort->setMaximumWidth(80);
    form->addRow(transparentLabel(tr("Port"), page), cxte_ServerPort);
    layout->addLayout(form);
    cxlbl_ManualSetup = statusLabel(QStringLiteral("cxlbl_ManualSetup"), page);
    layout->addWidget(cxlbl_ManualSetup, 1);
}

void PublisherWizard::buildLoginPage()
{
    QWidget* page = addPage(QStringLiteral("cxts_Login"), tr("Login"));
    auto* layout = static_cast<QVBoxLayout*>(page->layout());
    QLabel* intro = transparentLabel(tr("Enter the UserName and Password that you use to log in "
                                        "to the web interface for your blog server."),
                                     page);
    intro->setWordWrap(true);
    layout->addWidget(intro);
    auto* form = new QFormLayout();
    cxte_UserName = lineEdit(QStringLiteral("cxte_UserName"), page);
    form->addRow(transparentLabel(tr("UserName"), page), cxte_UserName);
    cxte_Password = lineEdit(QStringLiteral("cxte_Password"), page);
    cxte_Password->setEchoMode(QLineEdit::Password);
    form->addRow(transparentLabel(tr("Password"), page), cxte_Password);
    layout->addLayout(form);
    cxbtn_Login = new QPushButton(tr("Test..."), page);
    cxbtn_Login->setObjectName(QStringLiteral("cxbtn_Login"));
    connect(cxbtn_Login, &QPushButton::clicked, this, &PublisherWizard::TestLogin);
    layout->addWidget(cxbtn_Login, 0, Qt::AlignLeft);
    cxlbl_Login = statusLabel(QStringLiteral("cxlbl_Login"), page);
    layout->addWidget(cxlbl_Login, 1);
}

void PublisherWizard::buildSelectBlogPage()
{
    QWidget* page = addPage(QStringLiteral("cxts_SelectBlog"), tr("Select Blog"));
    auto* layout = static_cast<QVBoxLayout*>(page->layout());
    // The model belongs to the wizard, not to the page or grid, and is refilled by
    // enterSelectBlog.
    cds_BlogLookup = new QStandardItemModel(0, 3, this);
    cds_BlogLookup->setObjectName(QStringLiteral("cds_BlogLookup"));
    cds_BlogLookup->setHorizontalHeaderLabels({QStringLiteral("BlogID"), tr("Name"), tr("URL")});
    m_blogGrid = new QTableView(page);
    m_blogGrid->setObjectName(QStringLiteral("cxgrd_BlogLookup"));
    m_blogGrid->setModel(cds_BlogLookup);
    // The blog ID is hidden from the user but kept for BlogID and the admin URL.
    m_blogGrid->setColumnHidden(ColBlogID, true);
    m_blogGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_blogGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_blogGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_blogGrid->verticalHeader()->setVisible(false);
    m_blogGrid->horizontalHeader()->setStretchLastSection(true);
    m_blogGrid->setColumnWidth(ColBlogName, 180);
    layout->addWidget(m_blogGrid, 1);
}

void PublisherWizard::buildFinishedPage()
{
    QWidget* page = addPage(QStringLiteral("cxts_Finished"), tr("Setup Complete"));
    auto* layout = static_cast<QVBoxLayout*>(page->layout());
    auto* form = new QFormLayout();
    cxte_PublisherName = lineEdit(QStringLiteral("cxte_PublisherName"), page);
    form->addRow(transparentLabel(tr("Title"), page), cxte_PublisherName);
    cxte_BlogURL = lineEdit(QStringLiteral("cxte_BlogURL"), page);
    form->addRow(transparentLabel(tr("URL"), page), cxte_BlogURL);
    cxte_AdminURL = lineEdit(QStringLiteral("cxte_AdminURL"), page);
    form->addRow(transparentLabel(tr("Admin URL"), page), cxte_AdminURL);
    layout->addLayout(form);
    layout->addStretch(1);
}

void PublisherWizard::buildServicePage()
{
    QWidget* page = addPage(QStringLiteral("cxts_Service"), tr("Sign In"));
    auto* layout = static_cast<QVBoxLayout*>(page->layout());
    cxlbl_ServiceIntro = transparentLabel(QString(), page);
    cxlbl_ServiceIntro->setObjectName(QStringLiteral("cxlbl_ServiceIntro"));
    cxlbl_ServiceIntro->setWordWrap(true);
    layout->addWidget(cxlbl_ServiceIntro);
    auto* form = new QFormLayout();
    cxte_ServiceUser = lineEdit(QStringLiteral("cxte_ServiceUser"), page);
    form->addRow(transparentLabel(tr("User name"), page), cxte_ServiceUser);
    cxte_ServiceSecret = lineEdit(QStringLiteral("cxte_ServiceSecret"), page);
    cxte_ServiceSecret->setEchoMode(QLineEdit::Password);
    form->addRow(transparentLabel(tr("Password"), page), cxte_ServiceSecret);
    cxte_ClientId = lineEdit(QStringLiteral("cxte_ClientId"), page);
    form->addRow(transparentLabel(tr("Client ID"), page), cxte_ClientId);
    cxte_ClientSecret = lineEdit(QStringLiteral("cxte_ClientSecret"), page);
    cxte_ClientSecret->setEchoMode(QLineEdit::Password);
    form->addRow(transparentLabel(tr("Client secret"), page), cxte_ClientSecret);
    layout->addLayout(form);
    // Shown only for Blogger; signInWithBrowser also copies this text into the status when the
    // client ID is empty.
    cxlbl_ClientHelp = transparentLabel(
        tr("Blogger lets only registered programs sign in. Create an OAuth client of the type "
           "\"Desktop app\" in the Google Cloud console (APIs & Services, Credentials), enable "
           "the Blogger API for its project, and enter its client ID and secret here."),
        page);
    cxlbl_ClientHelp->setObjectName(QStringLiteral("cxlbl_ClientHelp"));
    cxlbl_ClientHelp->setWordWrap(true);
    layout->addWidget(cxlbl_ClientHelp);
    auto* buttons = new QHBoxLayout();
    cxbtn_BrowserSignIn = new QPushButton(tr("Sign in with the browser"), page);
    cxbtn_BrowserSignIn->setObjectName(QStringLiteral("cxbtn_BrowserSignIn"));
    connect(cxbtn_BrowserSignIn, &QPushButton::clicked, this, &PublisherWizard::signInWithBrowser);
    cxbtn_CancelSignIn = new QPushButton(tr("Cancel Sign-in"), page);
    cxbtn_CancelSignIn->setObjectName(QStringLiteral("cxbtn_CancelSignIn"));
    // Visible only while a sign-in runs or a WordPress answer is awaited.
    cxbtn_CancelSignIn->setVisible(false);
    connect(cxbtn_CancelSignIn, &QPushButton::clicked, this, [this] {
        if (m_signIn)
            m_signIn->cancel();
        // Cleared before endBrowserSignIn so that the cancel button hides and a late WordPress
        // answer is no longer taken by this wizard.
        m_waitingForAnswer = false;
        endBrowserSignIn();
        cxlbl_Service->setText(tr("The sign-in was cancelled."));
    });
    buttons->addWidget(cxbtn_BrowserSignIn);
    buttons->addWidget(cxbtn_CancelSignIn);
    buttons->addStretch(1);
    layout->addLayout(buttons);
    cxlbl_Service = statusLabel(QStringLiteral("cxlbl_Service"), page);
    layout->addWidget(cxlbl_Service, 1);
}

void PublisherWizard::buildStaticSitePage()
{
    QWidget* page = addPage(QStringLiteral("cxts_StaticSite"), tr("Static Site"));
    auto* layout = static_cast<QVBoxLayout*>(page->layout());
    auto* form = new QFormLayout();
    cxte_SiteFolder = lineEdit(QStringLiteral("cxte_SiteFolder"), page);
    // Read-only: the folder is set by enterStaticSite, so changing it means going back to the
    // first page.
    cxte_SiteFolder->setReadOnly(true);
    form->addRow(transparentLabel(tr("Folder"), page), cxte_SiteFolder);
    cxcb_Generator = new QComboBox(page);
    cxcb_Generator->setObjectName(QStringLiteral("cxcb_Generator"));
    // Each item's data is the generator's name: fillStaticFields looks it up and staticSettings
    // stores it.
    cxcb_Generator->addItem(QStringLiteral("Hugo"), siteGeneratorName(SiteGenerator::Hugo));
    cxcb_Generator->addItem(QStringLiteral("Jekyll"), siteGeneratorName(SiteGenerator::Jekyll));
    cxcb_Generator->addItem(tr("Another generator"), siteGeneratorName(SiteGenerator::Other));
    form->addRow(transparentLabel(tr("Generator"), page), cxcb_Generator);
    cxte_PostsFolder = lineEdit(QStringLiteral("cxte_PostsFolder"), page);
    form->addRow(transparentLabel(tr("Posts folder"), page), cxte_PostsFolder);
    cxte_DraftsFolder = lineEdit(QStringLiteral("cxte_DraftsFolder"), page);
    cxte_DraftsFolder->setPlaceholderText(tr("none: drafts are marked in the front matter"));
    form->addRow(transparentLabel(tr("Drafts folder"), page), cxte_DraftsFolder);
    cxcb_FrontMatter = new QComboBox(page);
    cxcb_FrontMatter->setObjectName(QStringLiteral("cxcb_FrontMatter"));
    // fillStaticFields picks index 1 for TOML and 0 for anything else, so the items must stay in
    // this order.
    cxcb_FrontMatter->addItem(tr("YAML (---)"), QStringLiteral("yaml"));
    cxcb_FrontMatter->addItem(tr("TOML (+++)"), QStringLiteral("toml"));
    form->addRow(transparentLabel(tr("Front matter"), page), cxcb_FrontMatter);
    cxte_BuildCommand = lineEdit(QStringLiteral("cxte_BuildCommand"), page);
    cxte_BuildCommand->setPlaceholderText(tr("optional, for example: hugo"));
    form->addRow(transparentLabel(tr("Build command"), page), cxte_BuildCommand);
    layout->addLayout(form);
    cxlbl_StaticSite = statusLabel(QStringLiteral("cxlbl_StaticSite"), page);
    cxlbl_StaticSite->setMinimumHeight(40);
    layout->addWidget(cxlbl_StaticSite, 1);
}

int PublisherWizard::currentPage() const
{
    return m_pages->currentIndex();
}

void PublisherWizard::showEvent(QShowEvent* event)
{
    // Values load only on the first non-spontaneous show, so setValues and setService must come
    // before showing; a spontaneous show, such as restoring the window, reloads nothing.
    if (!m_shownOnce && !event->spontaneous()) {
        m_shownOnce = true;
        loadValues();
        // The user starts typing in the first field of the page shown.
        if (currentPage() == PageRSD)
            cxte_RSDURL->setFocus();
        else if (currentPage() == PageBlogServer)
            cxte_Host->setFocus();
    }
    BaseDialog::showEvent(event);
}

void PublisherWizard::loadValues()
{
    cxte_RSDURL->setText(m_values.URL.isEmpty() ? QStringLiteral("http://") : m_values.URL);
    // The server type first: its presets are then overwritten by the stored values.
    setServerText(BlogClient::ApiName(m_values.SupportedAPI));
    setHostAndPort(m_values.Host, m_values.Port);
    cxte_EndPoint->setText(m_values.EndPoint);
    cxte_UserName->setText(m_values.UName);
    cxte_Password->setText(m_values.PWD);
    cxte_PublisherName->setText(m_values.DisplayName);
    cxte_BlogURL->setText(m_values.URL);
    cxte_AdminURL->setText(m_values.BlogAdminURL);
    // Used by fillBlogList to preselect the stored blog once the list is read.
    m_discoveredBlogID = m_values.BlogID;
    if (!m_values.DisplayName.isEmpty())
        setWindowTitle(tr("Publisher Wizard") + QStringLiteral(" - ") + m_values.DisplayName);
    // The first page shown follows the stored service: a static site opens its page, another
    // non-XML-RPC service opens the sign-in page at its stored address, an XML-RPC publisher with
    // a host opens manual setup, and a new publisher stays on the first page.
    if (m_settings.kind == ServiceKind::StaticSite) {
        enterStaticSite(m_settings.site);
    } else if (m_settings.kind != ServiceKind::XmlRpc) {
        cxte_RSDURL->setText(m_settings.site);
        cxte_ServiceUser->setText(m_values.UName);
        // A stored password stays in the keyring unless a new one is typed.
        cxte_ServiceSecret->clear();
        enterServicePage();
    } else if (!m_values.Host.isEmpty()) {
        changePage(PageBlogServer);
    } else {
        updateButtons();
    }
}

void PublisherWizard::setService(const std::optional<PublisherService>& service)
{
    // Any earlier service is dropped first, so a publisher without a service row keeps the
    // defaults.
    m_settings = ServiceSettings();
    if (!service)
        return;
    m_settings = PublisherServices::settingsOf(m_values, service, {});
    // The wizard keeps no secret getter; secrets come from the fields or from m_values.PWD.
    m_settings.secret = nullptr;
}

PublisherService PublisherWizard::serviceRecord() const
{
    // Built from m_values.UniqueID; storeService sets PublisherID again from the table's ID.
    return PublisherServices::recordOf(m_values.UniqueID, m_settings);
}

void PublisherWizard::setServiceOptions(ServiceKind kind, const QVariantMap& options)
{
    // A later call for the same kind replaces the earlier options; applyFound merges them into
    // that kind's offers.
    m_serviceOptions.insert(int(kind), options);
}

void PublisherWizard::setHostAndPort(const QString& host, int port)
{
    // "127.0.0.1:8189" with port 80 is one address: the host and its port are shown apart.
    const qsizetype colon = host.lastIndexOf(QLatin1Char(':'));
    bool numeric = false;
    const int ownPort = colon > 0 ? host.mid(colon + 1).toInt(&numeric) : 0;
    if (numeric && ownPort > 0 && port != 443 && !host.left(colon).contains(QLatin1Char(':'))) {
        cxte_Host->setText(host.left(colon));
        cxte_ServerPort->setText(QString::number(ownPort));
        return;
    }
    cxte_Host->setText(host);
    cxte_ServerPort->setText(QString::number(port));
}

QString PublisherWizard::hostWithPort() const
{
    // Stored as before: a port other than 80 and 443 stays part of the host.
    const QString host = cxte_Host->text().trimmed();
    const int port = portFromText();
    // Example: host "example.org" with port 8189 gives "example.org:8189"; port 80 or 443, an
    // empty host or a host that already has a colon give the field's text unchanged.
    if (port == 80 || port == 443 || host.contains(QLatin1Char(':')) || host.isEmpty())
        return cxte_Host->text();
    return host + QLatin1Char(':') + QString::number(port);
}

void PublisherWizard::setServerText(const QString& name)
{
    // A name that is not in the list leaves the box empty, like a pick-only list does.
    cxcb_Server->setCurrentIndex(cxcb_Server->findText(name, Qt::MatchFixedString));
}

void PublisherWizard::Previous()
{
    // Navigation is ignored while a job runs, as the buttons are disabled then anyway.
    if (m_job)
        return;
    const int page = currentPage();
    // The sign-in and static-site pages lie outside the numbered steps, so Previous goes to the
    // first page, ending a browser sign-in and no longer waiting for a WordPress answer.
    if (page == PageService || page == PageStaticSite) {
        endBrowserSignIn();
        m_waitingForAnswer = false;
        changePage(PageRSD);
    } else if (page == PageFinished && m_settings.kind != ServiceKind::XmlRpc) {
        changePage(m_settings.kind == ServiceKind::StaticSite ? PageStaticSite : PageService);
    } else if (page > PageRSD) {
        changePage(page - 1);
    }
}

void PublisherWizard::Next()
{
    if (m_job)
        return;
    const auto goOn = [this]() {
        // The target is the page that discovery or an offer chose, otherwise the next index; the
        // sign-in and static-site pages lie past PageFinished and are never reached this way. The
        // choice is reset after each move.
        const int target = m_nextPage != PageNone ? m_nextPage : currentPage() + 1;
        if (target <= PageFinished)
            changePage(target);
        m_nextPage = PageNone;
    };
    if (currentPage() == PageService || currentPage() == PageStaticSite) {
        // On these pages, Next checks the sign-in or site; verifyService moves to the last page
        // only on success.
        verifyService();
        return;
    }
    if (currentPage() == PageRSD) {
        // A folder is a static site; the offers of this address were found already.
        if (const QString folder = localFolderOf(cxte_RSDURL->text()); !folder.isEmpty()) {
            enterStaticSite(folder);
            return;
        }
        // A second Next on the same address takes the selected offer; editing the address has
        // cleared m_offers.
        if (!m_offers.isEmpty() && m_offersAddress == cxte_RSDURL->text().trimmed()) {
            takeOffer(cxlst_Services->currentRow());
            return;
        }
    }
    // Discovery first, as a job; the page follows from what it found.
    if (currentPage() == PageRSD && !cxte_RSDURL->text().trimmed().isEmpty()) {
        Discover();
        if (m_job) {
            // goOn waits for the job's finished signal instead of running now, so the page is
            // chosen after discovery's handlers have set m_nextPage.
            connect(m_job, &BlogJob::finished, this, goOn);
            return;
        }
    }
    // With an empty address, Next goes straight to the following page, manual setup.
    goOn();
}

void PublisherWizard::runJob(const QString& title,
                             std::function<std::any(BlogClient&, BlogJob&)> work,
                             std::function<void(BlogJob&)> done,
                             std::function<void(const QString&)> failed)
{
    // The job is parented to the wizard.
    watchJob(new BlogJob(m_blog, title, std::move(work), this), std::move(done), std::move(failed));
}

void PublisherWizard::watchJob(BlogJob* job, std::function<void(BlogJob&)> done,
                               std::function<void(const QString&)> failed)
{
    // m_busy is held for as long as the job runs and is reset when it ends.
    m_job = job;
    m_busy.emplace();
    // The pages and both navigation buttons are locked for the whole job; Previous, Next and the
    // other entry points also return early while m_job is set.
    m_pages->setEnabled(false);
    m_btnNext->setEnabled(false);
    m_btnPrevious->setEnabled(false);
    m_jobProgress->watch(job);
    // The wizard is usable again before the outcome is shown.
    const auto ended = [this]() {
        m_job = nullptr;
        m_pages->setEnabled(true);
        updateButtons();
        m_busy.reset();
    };
    // The job is still alive here: deleteLater only takes effect after the finished signal has
    // been handled.
    connect(job, &BlogJob::succeeded, this, [job, done, ended]() {
        ended();
        done(*job);
    });
    connect(job, &BlogJob::failed, this, [ended, failed](const QString& message) {
        ended();
        if (failed)
            failed(message);
    });
    // A cancelled job only unlocks the wizard; neither handler runs.
    connect(job, &BlogJob::cancelled, this, ended);
    connect(job, &BlogJob::finished, job, &QObject::deleteLater);
    job->start();
}

bool PublisherWizard::changePage(int page)
{
    // Only the indices from PageRSD to PageStaticSite are pages; anything else changes nothing.
    if (page < PageRSD || page > PageStaticSite)
        return false;
    if (isVisible()) {
        // The select-blog page first loads its list. Without the marker, enterSelectBlog starts a
        // job and the switch waits; the job's handler sets the marker to 1 and calls changePage
        // again, which then switches.
        if (page == PageSelectBlog && cds_BlogLookup->property("enteredFor").toInt() != 1) {
            enterSelectBlog();
            return false;
        }
        // The last page's fields are filled from the chosen blog row or the verified service just
        // before it shows.
        if (page == PageFinished)
            enterFinished();
    }
    m_pages->setCurrentIndex(page);
    updateButtons();
    return true;
}

void PublisherWizard::updateButtons()
{
    const int page = currentPage();
    // Finish is enabled exactly when Next is not, which happens only on the last page.
    m_btnPrevious->setEnabled(page != PageRSD);
    m_btnNext->setEnabled(page != PageFinished);
    act_OK()->setEnabled(!m_btnNext->isEnabled());
}

int PublisherWizard::portFromText() const
{
    bool ok = false;
    const int port = cxte_ServerPort->text().trimmed().toInt(&ok);
    // A port that is empty or not a number counts as 80.
    return ok ? port : 80;
}

void PublisherWizard::putSettingsIntoClient()
{
    // Writes the manual-setup fields into the shared BlogClient before an XML-RPC call. When the
    // port went into the host, Port is 80. Example: host "example.org" with port 8189 sets host
    // "example.org:8189" and Port 80, while port 443 sets host "example.org" and Port 443.
    m_blog.SupportedAPI = BlogClient::ApiCode(cxcb_Server->currentText());
    m_blog.SetHost(hostWithPort());
    m_blog.Port = hostWithPort() == cxte_Host->text() ? portFromText() : 80;
    m_blog.SetEndPoint(cxte_EndPoint->text());
    m_blog.SetUserName(cxte_UserName->text());
    m_blog.SetPassword(cxte_Password->text());
}

void PublisherWizard::addBlogRow(const QString& blogID, const QString& blogName, const QString& url)
{
    // One item per column, each cut to its column's length.
    QList<QStandardItem*> row;
    row << new QStandardItem(blogID.left(kBlogIDLength))
        << new QStandardItem(blogName.left(kBlogNameLength))
        << new QStandardItem(url.left(kURLLength));
    cds_BlogLookup->appendRow(row);
}

int PublisherWizard::currentBlogRow() const
{
    const QModelIndex index = m_blogGrid->currentIndex();
    return index.isValid() ? index.row() : -1;
}

void PublisherWizard::enterSelectBlog()
{
    // Nothing new starts while another job runs.
    if (m_job)
        return;
    // Emptied first, so a failed read leaves no rows from an earlier one.
    cds_BlogLookup->removeRows(0, cds_BlogLookup->rowCount());
    putSettingsIntoClient();
    runJob(
        tr("Reading your blogs..."),
        [](BlogClient& blog, BlogJob&) {
            BloggerUserBlogs blogs;
            blog.BloggerGetUsersBlogs(blogs);
            return std::any(blogs);
        },
        [this](BlogJob& job) {
            fillBlogList(job.result<BloggerUserBlogs>());
            // An empty result keeps the current page and shows no message.
            if (cds_BlogLookup->rowCount() == 0)
                return;
            // The page is entered now that its list is in.
            cds_BlogLookup->setProperty("enteredFor", 1);
            changePage(PageSelectBlog);
            // Reset, so that a later visit reads the blogs again.
            cds_BlogLookup->setProperty("enteredFor", 0);
        },
        [this](const QString& message) { Messages::MessageError(this, message); });
}

void PublisherWizard::fillBlogList(const BloggerUserBlogs& blogs)
{
    for (const BloggerUserBlog& blog : blogs)
        addBlogRow(blog.blogid, blog.blogName, blog.url);
    if (cds_BlogLookup->rowCount() == 0)
        return;

    int row = cds_BlogLookup->rowCount() - 1;
    const QString address = cxte_RSDURL->text();
    for (int i = 0; i < cds_BlogLookup->rowCount(); ++i) {
        const QString blogID = cds_BlogLookup->item(i, ColBlogID)->text();
        const QString url = cds_BlogLookup->item(i, ColURL)->text();
        const bool match = m_discoveredBlogID.isEmpty()
                               ? !address.isEmpty() && url.startsWith(address, Qt::CaseInsensitive)
                               : blogID == m_discoveredBlogID;
        if (match) {
            row = i;
            break;
        }
    }
    m_blogGrid->setCurrentIndex(cds_BlogLookup->index(row, ColBlogName));
    m_blogGrid->selectRow(row);
}

void PublisherWizard::enterFinished()
{
    if (m_settings.kind != ServiceKind::XmlRpc) {
        // The name comes from verify, or else from the last part of the site: the folder
        // "/home/u/site" gives "site". A static site has no blog URL, and the admin URL is always
        // cleared.
        cxte_PublisherName->setText(m_verifiedName.isEmpty() ? QFileInfo(m_settings.site).fileName()
                                                             : m_verifiedName);
        cxte_BlogURL->setText(m_settings.kind == ServiceKind::StaticSite ? QString()
                                                                         : m_settings.site);
        cxte_AdminURL->clear();
        return;
    }
    const int row = currentBlogRow();
    // No selected blog leaves the fields as they were.
    if (row < 0)
        return;
    cxte_PublisherName->setText(cds_BlogLookup->item(row, ColBlogName)->text());
    cxte_BlogURL->setText(cds_BlogLookup->item(row, ColURL)->text());
    // For server type code 11 only, the admin URL is HostedBlogs' admin address followed by the
    // blog's ID.
    if (BlogClient::ApiCode(cxcb_Server->currentText()) == 11)
        cxte_AdminURL->setText(BlogwareAdminAddress() +
                               cds_BlogLookup->item(row, ColBlogID)->text());
}

void PublisherWizard::serverChanged()
{
    const int code = BlogClient::ApiCode(cxcb_Server->currentText());
    // Each change of server type resets the port to 80. Code 0 also empties the host and endpoint,
    // and a preset endpoint is split into host and endpoint.
    cxte_ServerPort->setText(QStringLiteral("80"));
    if (code == 0) {
        cxte_Host->clear();
        cxte_EndPoint->clear();
    }
    const QString preset = PresetEndpoint(code);
    if (!preset.isEmpty()) {
        QString host;
        QString endPoint;
        BlogClient::SplitEndpointURL(preset, host, endPoint);
        cxte_Host->setText(host);
        cxte_EndPoint->setText(endPoint);
    }
    const bool locked = isLockedCode(code);
    cxte_Host->setEnabled(!locked);
    cxte_EndPoint->setEnabled(!locked);
    cxte_ServerPort->setEnabled(!locked);
    const QString status =
        locked ? QString(tr("Setup Complete") + kCRLF + kCRLF + tr("Proceed to Login."))
               : QString(tr("Configure Host and EndPoint ") + kCRLF +
                         tr("before proceeding to Login."));
    cxlbl_ManualSetup->setText(status);
    // Focus moves only when this page is shown and usable, so loading values never takes the focus
    // away.
    if (currentPage() == PageBlogServer && isEnabled() && isVisible()) {
        if (locked)
            m_btnNext->setFocus();
        else
            cxte_Host->setFocus();
    }
}

void PublisherWizard::Discover()
{
    // Reset first, so a failed discovery lets Next go to the following page.
    m_nextPage = PageNone;
    QString address = cxte_RSDURL->text().trimmed();
    if (address.isEmpty())
        return;
    if (!address.contains(QStringLiteral("://"))) {
        address = QStringLiteral("http://") + address;
        cxte_RSDURL->setText(address);
    }

    cxlbl_RSD->setText(tr("Connecting..."));
    m_offers.clear();
    m_offersAddress.clear();
    cxlst_Services->clear();
    cxlst_Services->setVisible(false);
    const QString user = cxte_UserName->text();
    // Only the limits are copied into the job; the job makes its own fetcher.
    const int timeout = m_fetcher->TimeoutSeconds;
    const qint64 maxBytes = m_fetcher->MaxBytes;
    runJob(
        tr("Looking for the blog's interface..."),
        [address, user, timeout, maxBytes](BlogClient& blog, BlogJob& job) {
            Found found;
            // The fetcher lives in the job's thread, where its network objects must be.
            PageFetcher fetcher;
            fetcher.TimeoutSeconds = timeout;
            fetcher.MaxBytes = maxBytes;
            found.xmlRpc = BlogDiscovery::Discover(address, fetcher, user);
            const QUrl url(found.xmlRpc.Address);
            // A blog of a hosting service is known by its address alone: nothing is sent.
            const bool hostedDomain =
                found.xmlRpc.Code != 0 &&
                !HostedBlogs::HostedBlogDomain(found.xmlRpc.Code).isEmpty() &&
                url.host().endsWith(HostedBlogs::HostedBlogDomain(found.xmlRpc.Code),
                                    Qt::CaseInsensitive);
            // On a hosting service's domain or on Blogger, the REST and hosted-service probes are
            // skipped; Blogger alone adds its offer.
            if (hostedDomain || HostedDiscovery::isBloggerHost(url)) {
                if (HostedDiscovery::isBloggerHost(url)) {
                    ServiceSettings blogger;
                    blogger.kind = ServiceKind::Blogger;
                    blogger.site = found.xmlRpc.Address;
                    found.hosted.append(blogger);
                }
                return std::any(found);
            }
            job.reportProgress(tr("Looking for WordPress's REST interface"), 0, 0);
            HttpLimits limits;
            limits.timeoutSeconds = timeout;
            // The client's cancel flag goes along, so a cancelled job stops its requests.
            limits.cancel = blog.Cancel;
            found.services = ServiceDiscovery::discover(found.xmlRpc.Address, limits).services;
            job.reportProgress(tr("Looking for Blogger, Ghost and Micropub"), 0, 0);
            found.hosted = HostedDiscovery::discover(found.xmlRpc.Address, blog.Cancel);
            return std::any(found);
        },
        [this](BlogJob& job) {
            m_btnNext->setFocus();
            applyFound(job.result<Found>());
        },
        [this](const QString&) { applyDiscovery(DiscoveryResult()); });
}

void PublisherWizard::applyFound(const Found& found)
{
    // Kept so that takeOffer can apply the XML-RPC result later, when that offer is chosen.
    m_xmlRpcFound = std::make_unique<DiscoveryResult>(found.xmlRpc);
    m_offers.clear();
    // Options set through setServiceOptions for the offer's kind are added, replacing keys of the
    // same name.
    const auto serviceOptions = [this](ServiceSettings settings) {
        const QVariantMap extra = m_serviceOptions.value(int(settings.kind));
        for (auto it = extra.cbegin(); it != extra.cend(); ++it)
            settings.options.insert(it.key(), it.value());
        return settings;
    };
    const QString address = found.xmlRpc.Address;
    // Only WordPress REST entries become offers here; XML-RPC entries just mark the XML-RPC offer
    // as blocked below.
    for (const FoundService& service : found.services) {
        if (service.kind != ServiceKind::WordPressRest)
            continue;
        Offer offer;
        offer.settings.kind = ServiceKind::WordPressRest;
        offer.settings.site = address;
        offer.settings.options.insert(QStringLiteral("rest-root"), service.address);
        offer.settings = serviceOptions(offer.settings);
        offer.text = tr("WordPress REST API (application password), at %1").arg(service.address);
        m_offers.append(offer);
    }
    // Code 0 means no XML-RPC server was found, so no offer for it.
    if (found.xmlRpc.Code != 0) {
        Offer offer;
        offer.settings.site = address;
        offer.text = tr("XML-RPC (%1), at %2")
                         .arg(BlogClient::ApiName(found.xmlRpc.Code), found.xmlRpc.EndPointAddress);
        for (const FoundService& service : found.services)
            if (service.kind == ServiceKind::XmlRpc && service.blocked) {
                offer.blocked = true;
                offer.text += QStringLiteral(" - ") + tr("blocked: %1").arg(service.note);
            }
        m_offers.append(offer);
    }
    for (const ServiceSettings& hosted : found.hosted) {
        Offer offer;
        offer.settings = serviceOptions(hosted);
        switch (hosted.kind) {
        case ServiceKind::Blogger:
            offer.text = tr("Blogger API (sign-in in the browser)");
            break;
        case ServiceKind::Ghost:
            offer.text = tr("Ghost Admin API (Admin API key), \"%1\"")
                             .arg(hosted.options.value(QStringLiteral("title")).toString());
            break;
        case ServiceKind::Micropub:
            offer.text =
                tr("Micropub (IndieAuth sign-in in the browser), at %1")
                    .arg(hosted.options.value(QStringLiteral("micropubEndpoint")).toString());
            break;
        default:
            // Kinds other than these three make no offer.
            continue;
        }
        m_offers.append(offer);
    }
    // XML-RPC alone goes on as it always did.
    if (m_offers.isEmpty() ||
        (m_offers.size() == 1 && m_offers.first().settings.kind == ServiceKind::XmlRpc)) {
        // With no offers, or only the XML-RPC one, the list is skipped: applyDiscovery sets the
        // next page as without offers, and Next's goOn goes there.
        m_offers.clear();
        applyDiscovery(found.xmlRpc);
        return;
    }
    // Remembered so that Next on the same address takes the chosen offer instead of discovering
    // again.
    m_offersAddress = cxte_RSDURL->text().trimmed();
    showOffers();
    // goOn then stays on the first page until the user picks an offer.
    m_nextPage = PageRSD; // the user chooses first
}

void PublisherWizard::showOffers()
{
    cxlst_Services->clear();
    // A Blogger offer always wins, otherwise the first offer that is not blocked; if all are
    // blocked, row 0. Example: [REST, blocked XML-RPC] selects 0; [blocked XML-RPC, Blogger]
    // selects 1.
    int preferred = -1;
    for (int i = 0; i < m_offers.size(); ++i) {
        const Offer& offer = m_offers.at(i);
        cxlst_Services->addItem(offer.text);
        // Blogger's own servers answer only its current API; elsewhere the first usable.
        if (offer.settings.kind == ServiceKind::Blogger)
            preferred = i;
        else if (preferred < 0 && !offer.blocked)
            preferred = i;
    }
    cxlst_Services->setCurrentRow(preferred < 0 ? 0 : preferred);
    cxlst_Services->setVisible(true);
    // The list now needs the room the label reserved.
    cxlbl_RSD->setMinimumHeight(0);
    cxlbl_RSD->setText(tr("Marlet can reach this blog in the ways listed below, the one it "
                          "suggests chosen. Choose one and click \"Next\"."));
}

void PublisherWizard::takeOffer(int index)
{
    // No selection (-1) or a stale index does nothing.
    if (index < 0 || index >= m_offers.size())
        return;
    const Offer& offer = m_offers.at(index);
    // Choosing XML-RPC drops any service settings and applies the stored result. applyDiscovery
    // sets m_nextPage to login or manual setup, and manual setup is the fallback.
    if (offer.settings.kind == ServiceKind::XmlRpc) {
        m_settings = ServiceSettings();
        if (m_xmlRpcFound) {
            applyDiscovery(*m_xmlRpcFound);
            changePage(m_nextPage == PageNone ? PageBlogServer : m_nextPage);
            m_nextPage = PageNone;
        }
        return;
    }
    m_settings = offer.settings;
    // Tokens and a typed secret from an earlier offer are dropped, so no sign-in carries over to
    // another service.
    m_tokens = OAuthTokens();
    cxte_ServiceSecret->clear();
    enterServicePage();
}

void PublisherWizard::enterServicePage()
{
    const ServiceKind kind = m_settings.kind;
    const bool wordpress = kind == ServiceKind::WordPressRest;
    const bool ghost = kind == ServiceKind::Ghost;
    const bool blogger = kind == ServiceKind::Blogger;
    switch (kind) {
    case ServiceKind::WordPressRest:
        cxlbl_ServiceIntro->setText(
            tr("Sign in with the browser: WordPress asks you to approve Marlet and hands it an "
               "application password. Or create an application password in your profile on the "
               "blog and paste it here with your user name."));
        break;
    case ServiceKind::Ghost:
        cxlbl_ServiceIntro->setText(
            tr("Paste the Admin API key of a custom integration (Ghost Admin, Settings, "
               "Integrations). It looks like id:secret and is kept in the keyring."));
        break;
    case ServiceKind::Blogger:
        cxlbl_ServiceIntro->setText(
            tr("Sign in with your Google account in the browser; Marlet keeps the sign-in in "
               "the keyring."));
        break;
    default:
        cxlbl_ServiceIntro->setText(
            tr("Sign in with your site's address in the browser (IndieAuth); Marlet keeps the "
               "sign-in in the keyring."));
        break;
    }
    // WordPress REST shows the user and the secret, Ghost only the secret, Blogger the client ID
    // and secret, Micropub none of them.
    cxte_ServiceUser->setVisible(wordpress);
    cxte_ServiceSecret->setVisible(wordpress || ghost);
    cxte_ClientId->setVisible(blogger);
    cxte_ClientSecret->setVisible(blogger);
    // Each form label follows its field. isVisibleTo the page gives the right answer even before
    // the wizard is shown.
    for (QWidget* field : {cxte_ServiceUser, cxte_ServiceSecret, cxte_ClientId, cxte_ClientSecret})
        if (auto* form = field->parentWidget()->findChild<QFormLayout*>())
            if (QWidget* label = form->labelForField(field))
                label->setVisible(field->isVisibleTo(field->parentWidget()));
    if (auto* form = cxte_ServiceSecret->parentWidget()->findChild<QFormLayout*>())
        if (auto* label = qobject_cast<QLabel*>(form->labelForField(cxte_ServiceSecret)))
            label->setText(ghost ? tr("Admin API key") : tr("Application password"));
    cxlbl_ClientHelp->setVisible(blogger);
    if (blogger) {
        // Blogger's client ID and secret come back from the stored options.
        cxte_ClientId->setText(m_settings.options.value(QStringLiteral("clientId")).toString());
        cxte_ClientSecret->setText(
            m_settings.options.value(QStringLiteral("clientSecret")).toString());
    }
    cxbtn_BrowserSignIn->setVisible(usesBrowserSignIn(kind));
    cxbtn_CancelSignIn->setVisible(false);
    // Tokens already got on this visit show as "Signed in."
    cxlbl_Service->setText(m_tokens.isEmpty() ? QString() : tr("Signed in."));
    changePage(PageService);
    if (wordpress)
        cxte_ServiceUser->setFocus();
    else if (ghost)
        cxte_ServiceSecret->setFocus();
    else if (blogger && cxte_ClientId->text().isEmpty())
        cxte_ClientId->setFocus();
    else
        cxbtn_BrowserSignIn->setFocus();
}

ServiceSettings PublisherWizard::currentServiceSettings() const
{
    // The typed fields over m_settings. A static site is built wholly from its page, and only
    // WordPress REST keeps a user name.
    ServiceSettings settings = m_settings;
    if (settings.kind == ServiceKind::StaticSite)
        return staticSettings();
    settings.user = settings.kind == ServiceKind::WordPressRest ? cxte_ServiceUser->text().trimmed()
                                                                : QString();
    if (settings.kind == ServiceKind::Blogger) {
        settings.options.insert(QStringLiteral("clientId"), cxte_ClientId->text().trimmed());
        settings.options.insert(QStringLiteral("clientSecret"),
                                cxte_ClientSecret->text().trimmed());
    }
    return settings;
}

void PublisherWizard::signInWithBrowser()
{
    // A running job or sign-in blocks a second one.
    if (m_job || m_signIn)
        return;
    const ServiceSettings settings = currentServiceSettings();
    // WordPress opens its approval page directly. The answer arrives later through
    // takeSignInAnswer, which m_waitingForAnswer makes this wizard eligible for.
    if (settings.kind == ServiceKind::WordPressRest) {
        const QUrl address = WordPressRestService::authorizationUrl(
            settings.site, QString(), QString::fromLatin1(WordPressRestService::kCallbackUrl));
        m_waitingForAnswer = true;
        cxbtn_CancelSignIn->setVisible(true);
        cxlbl_Service->setText(
            tr("Approve Marlet in the browser window; the password comes back by itself. If no "
               "browser opened, open this address:\n%1")
                .arg(address.toString()));
        QDesktopServices::openUrl(address);
        return;
    }
    // Blogger cannot sign in without a client ID, so the help text is shown instead.
    if (settings.kind == ServiceKind::Blogger &&
        settings.options.value(QStringLiteral("clientId")).toString().isEmpty()) {
        cxlbl_Service->setText(cxlbl_ClientHelp->text());
        cxte_ClientId->setFocus();
        return;
    }
    cxlbl_Service->setText(tr("Connecting..."));
    // Micropub finds its sign-in addresses on the site: a server call, so a job.
    runJob(
        tr("Preparing the sign-in..."),
        [settings](BlogClient& blog, BlogJob&) {
            return std::any(HostedServices::signInEndpoints(settings, blog.Cancel));
        },
        [this](BlogJob& job) { startBrowserSignIn(job.result<SignInEndpoints>()); },
        [this](const QString& message) { cxlbl_Service->setText(message); });
}

void PublisherWizard::startBrowserSignIn(const SignInEndpoints& endpoints)
{
    // The sign-in is a child of the wizard; endBrowserSignIn deletes it when it ends.
    auto* signIn = new BrowserSignIn(endpoints, this);
    m_signIn = signIn;
    cxbtn_CancelSignIn->setVisible(true);
    cxbtn_BrowserSignIn->setEnabled(false);
    connect(signIn, &BrowserSignIn::openAddress, this, [this](const QUrl& address) {
        cxlbl_Service->setText(tr("Sign in in the browser window. If no browser opened, open "
                                  "this address:\n%1")
                                   .arg(address.toString()));
        QDesktopServices::openUrl(address);
    });
    connect(signIn, &BrowserSignIn::signedIn, this, [this](const OAuthTokens& tokens) {
        // The tokens stay in memory until verifyService has checked them.
        m_tokens = tokens;
        endBrowserSignIn();
        cxlbl_Service->setText(tr("Signed in. Click \"Next\" to check the blog."));
        m_btnNext->setFocus();
    });
    connect(signIn, &BrowserSignIn::failed, this, [this](const QString& message) {
        endBrowserSignIn();
        cxlbl_Service->setText(message);
    });
    signIn->start();
}

void PublisherWizard::endBrowserSignIn()
{
    if (m_signIn) {
        // Disconnected before deleteLater, so late signals of the sign-in no longer reach the
        // wizard.
        m_signIn->disconnect(this);
        m_signIn->deleteLater();
    }
    m_signIn = nullptr;
    // The cancel button stays while a WordPress answer is still awaited.
    cxbtn_CancelSignIn->setVisible(m_waitingForAnswer);
    cxbtn_BrowserSignIn->setEnabled(true);
}

bool PublisherWizard::takeSignInAnswer(const QUrl& answer)
{
    // Iterates a copy, newest first: the first wizard waiting for an answer takes it, and false
    // means no wizard was waiting.
    const QList<QPointer<PublisherWizard>> wizards = openWizards();
    for (auto it = wizards.crbegin(); it != wizards.crend(); ++it) {
        PublisherWizard* wizard = *it;
        if (!wizard || !wizard->m_waitingForAnswer)
            continue;
        wizard->m_waitingForAnswer = false;
        wizard->endBrowserSignIn();
        const auto signIn = WordPressRestService::readCallback(answer);
        // An answer without an application password counts as a refusal.
        if (!signIn) {
            wizard->cxlbl_Service->setText(
                tr("WordPress gave no application password (the approval was refused). Sign in "
                   "again, or paste a password."));
        } else {
            wizard->cxte_ServiceUser->setText(signIn->user);
            wizard->cxte_ServiceSecret->setText(signIn->password);
            wizard->cxlbl_Service->setText(
                tr("WordPress approved Marlet for %1. Click \"Next\" to check the sign-in.")
                    .arg(signIn->user));
        }
        wizard->raise();
        wizard->activateWindow();
        wizard->m_btnNext->setFocus();
        return true;
    }
    return false;
}

void PublisherWizard::enterStaticSite(const QString& folder)
{
    // A stored publisher's choices win over what the folder's files say.
    const QVariantMap stored =
        m_settings.kind == ServiceKind::StaticSite ? m_settings.options : QVariantMap();
    // cleanPath makes a copy before m_settings is reset below, so a reference to m_settings.site
    // stays usable.
    const QString site = QDir::cleanPath(folder); // `folder` may be the site being replaced
    m_settings = ServiceSettings();
    m_settings.kind = ServiceKind::StaticSite;
    m_settings.site = site;
    SiteLayout layout;
    // A BlogError from detection, or from the stored options, clears the settings and shows its
    // message on the first page.
    try {
        layout = SiteLayout::detect(m_settings.site);
        if (!stored.isEmpty())
            layout = SiteLayout::fromOptions(m_settings.site, stored);
    } catch (const BlogError& error) {
        m_settings = ServiceSettings();
        cxlbl_RSD->setText(error.message());
        if (currentPage() != PageRSD)
            changePage(PageRSD);
        return;
    }
    // The detected or stored options are the base for staticSettings; the page's fields overwrite
    // their keys.
    m_siteOptions = layout.toOptions();
    fillStaticFields(layout);
    cxte_SiteFolder->setText(layout.root);
    changePage(PageStaticSite);
    // With no known generator, the user must choose the posts folder, so it gets the focus.
    if (layout.generator == SiteGenerator::Other)
        cxte_PostsFolder->setFocus();
    else
        m_btnNext->setFocus();
}

void PublisherWizard::fillStaticFields(const SiteLayout& layout)
{
    // An unknown generator name matches no item and leaves the box empty.
    cxcb_Generator->setCurrentIndex(cxcb_Generator->findData(siteGeneratorName(layout.generator)));
    cxte_PostsFolder->setText(layout.postsFolder);
    cxte_DraftsFolder->setText(layout.draftsFolder);
    cxcb_FrontMatter->setCurrentIndex(layout.frontMatter == FrontMatterFormat::Toml ? 1 : 0);
    cxte_BuildCommand->setText(layout.buildCommand);
    switch (layout.generator) {
    case SiteGenerator::Hugo:
        cxlbl_StaticSite->setText(tr("A Hugo site: posts go to %1.").arg(layout.postsFolder));
        break;
    case SiteGenerator::Jekyll:
        cxlbl_StaticSite->setText(tr("A Jekyll site: posts go to %1.").arg(layout.postsFolder));
        break;
    case SiteGenerator::Other:
        cxlbl_StaticSite->setText(
            tr("No generator was recognised: choose the posts folder and the front matter "
               "format."));
        break;
    }
}

ServiceSettings PublisherWizard::staticSettings() const
{
    ServiceSettings settings;
    settings.kind = ServiceKind::StaticSite;
    settings.site = cxte_SiteFolder->text();
    settings.options = m_siteOptions;
    // The page's fields replace the keys of the same name in m_siteOptions.
    settings.options.insert(QStringLiteral("generator"), cxcb_Generator->currentData());
    settings.options.insert(QStringLiteral("posts-folder"), cxte_PostsFolder->text().trimmed());
    settings.options.insert(QStringLiteral("drafts-folder"), cxte_DraftsFolder->text().trimmed());
    settings.options.insert(QStringLiteral("front-matter"), cxcb_FrontMatter->currentData());
    settings.options.insert(QStringLiteral("build-command"), cxte_BuildCommand->text().trimmed());
    return settings;
}

void PublisherWizard::verifyService()
{
    if (m_job)
        return;
    ServiceSettings settings = currentServiceSettings();
    const QString secret = cxte_ServiceSecret->text().trimmed();
    // An empty field reuses the stored password; a typed one replaces it. Example: an edited
    // publisher with a stored password and an empty field checks with the stored password.
    const bool keepsStoredSecret = secret.isEmpty() && !m_values.PWD.isEmpty();
    // Messages go to the status label of the page shown.
    QLabel* status = settings.kind == ServiceKind::StaticSite ? cxlbl_StaticSite : cxlbl_Service;
    std::shared_ptr<MemoryTokenStore> tokens;
    BlogServicePtr service;
    try {
        switch (settings.kind) {
        case ServiceKind::WordPressRest:
        case ServiceKind::Ghost:
            // Neither a typed nor a stored secret: the check asks for one and starts no job.
            if (secret.isEmpty() && !keepsStoredSecret) {
                status->setText(settings.kind == ServiceKind::Ghost
                                    ? tr("Paste the Admin API key first.")
                                    : tr("Sign in with the browser or paste an application "
                                         "password first."));
                return;
            }
            if (settings.kind == ServiceKind::WordPressRest && settings.user.isEmpty()) {
                status->setText(tr("Enter your user name on the blog."));
                return;
            }
            {
                const QString used = keepsStoredSecret ? m_values.PWD : secret;
                // The service reads its secret through a function that returns the captured value.
                settings.secret = [used]() { return used; };
            }
            service = createBlogService(settings);
            break;
        case ServiceKind::Blogger:
        case ServiceKind::Micropub:
            // Without tokens from this wizard, the service is made without a token store of its
            // own.
            if (m_tokens.isEmpty()) {
                // A sign-in of this blog kept earlier (by another publisher or marlet-cli) is
                // used; without one the check says to sign in.
                service = HostedServices::create(settings);
                break;
            }
            // The new tokens are held in memory for the check only.
            tokens = std::make_shared<MemoryTokenStore>(m_tokens);
            service = HostedServices::create(settings, tokens);
            break;
        default:
            service = createBlogService(settings);
            break;
        }
    } catch (const BlogError& error) {
        status->setText(error.message());
        return;
    }
    status->setText(tr("Connecting..."));
    const ServiceKind kind = settings.kind;
    const QString site = settings.site;
    auto* job = new BlogJob(
        std::move(service), tr("Checking the sign-in..."),
        [tokens, kind, site](BlogService& blog, BlogJob&) {
            const QString name = blog.verify();
            // Kept only once the blog accepted it; every publisher of this blog uses it.
            if (tokens)
                KeyringTokenStore(kind, site).save(tokens->load());
            return std::any(name);
        },
        this);
    watchJob(
        job,
        [this, settings, status](BlogJob& done) {
            // The name goes to enterFinished; the settings are kept without their secret getter.
            m_verifiedName = done.result<QString>();
            m_settings = settings;
            m_settings.secret = nullptr;
            status->setText(tr("Success."));
            changePage(PageFinished);
        },
        [status](const QString& message) { status->setText(message); });
}

void PublisherWizard::applyDiscovery(const DiscoveryResult& found)
{
    cxlbl_RSD->clear();
    // Code 0 is taken as nothing found: the blog ID is forgotten and Next goes to the following
    // page.
    if (found.Code == 0) {
        m_discoveredBlogID.clear();
        // Say why, so the user knows whether to fix the address or set up by hand.
        cxlbl_RSD->setText(found.Attempted ? found.StatusText
                                           : tr("Unable to discover Blog information.") + kCRLF +
                                                 kCRLF + tr("Proceed to Manual Setup."));
        // Nothing was found, so nothing speaks for another port than the default.
        cxte_ServerPort->setText(QStringLiteral("80"));
        m_nextPage = PageNone;
        return;
    }
    // A user name found by discovery fills only an empty field.
    if (cxte_UserName->text().isEmpty() && !found.UserName.isEmpty())
        cxte_UserName->setText(found.UserName);
    m_discoveredBlogID = found.BlogID;
    cxlbl_RSD->setText(tr("Success.") + kCRLF + tr("Blog server found at ") +
                       found.EndPointAddress + kCRLF + tr("Using ") +
                       BlogClient::ApiName(found.Code) + kCRLF + kCRLF + tr("Proceed to Login."));
    // setServerText runs serverChanged, which resets the port, so the endpoint, host and port are
    // written after it.
    setServerText(BlogClient::ApiName(found.Code));
    cxte_EndPoint->setText(found.EndPoint);
    // An https address is served on the TLS port; the server-type change set 80.
    setHostAndPort(found.Host, found.Port);
    // Discovery decides whether login or manual setup comes next.
    m_nextPage = found.NextPage == WizardPage::BlogServer ? PageBlogServer : PageLogin;
}

void PublisherWizard::TestLogin()
{
    if (m_job)
        return;
    // The login is tested with the manual-setup and login fields as they stand now.
    putSettingsIntoClient();
    cxlbl_Login->setText(tr("Connecting..."));
    runJob(
        tr("Logging in..."),
        [](BlogClient& blog, BlogJob&) {
            BloggerUserInfo info;
            return std::any(blog.BloggerGetUserInfo(info));
        },
        [this](BlogJob& job) {
            if (job.result<bool>()) {
                cxlbl_Login->setText(tr("Login Success."));
                // After a successful login, Next goes on to the select-blog page, which reads the
                // blogs first.
                Next();
            } else {
                cxlbl_Login->setText(tr("Unable to Login."));
            }
        },
        [this](const QString& message) {
            cxlbl_Login->setText(tr("Unable to Login."));
            Messages::MessageError(this, message);
        });
}

bool PublisherWizard::CanAccept()
{
    // Finish is accepted only on the last page.
    if (currentPage() != PageFinished)
        return false;
    if (m_settings.kind != ServiceKind::XmlRpc) {
        m_values.DisplayName = cxte_PublisherName->text();
        m_values.URL = cxte_BlogURL->text();
        m_values.BlogAdminURL = cxte_AdminURL->text();
        m_values.UName = m_settings.user;
        // The host comes from the site address; a static site keeps a stored host.
        if (m_values.Host.isEmpty() || m_settings.kind != ServiceKind::StaticSite)
            m_values.Host = QUrl(m_settings.site).host();
        // WordPress's application password and Ghost's key go to the keyring with the
        // publisher; the browser sign-ins are there already, under their blog.
        const QString secret = cxte_ServiceSecret->text().trimmed();
        // An empty field keeps the stored password; services signed in through the browser keep
        // none.
        if (m_settings.kind == ServiceKind::WordPressRest ||
            m_settings.kind == ServiceKind::Ghost) {
            if (!secret.isEmpty())
                m_values.PWD = secret;
        } else {
            m_values.PWD.clear();
        }
        return true;
    }
    m_values.SupportedAPI = BlogClient::ApiCode(cxcb_Server->currentText());
    m_values.Host = hostWithPort();
    m_values.EndPoint = cxte_EndPoint->text();
    // The same port rule as in putSettingsIntoClient.
    m_values.Port = hostWithPort() == cxte_Host->text() ? portFromText() : 80;
    m_values.UName = cxte_UserName->text();
    m_values.PWD = cxte_Password->text();
    m_values.DisplayName = cxte_PublisherName->text();
    m_values.URL = cxte_BlogURL->text();
    m_values.BlogAdminURL = cxte_AdminURL->text();
    const int row = currentBlogRow();
    // The blog ID of the selected row, empty when none is selected.
    m_values.BlogID = row >= 0 ? cds_BlogLookup->item(row, ColBlogID)->text() : QString();
    return true;
}

QString PublisherWizard::PresetEndpoint(int apiCode)
{
    // Both helpers only forward to HostedBlogs.
    return HostedBlogs::PresetEndPoint(apiCode);
}

QString PublisherWizard::BlogwareAdminAddress()
{
    return HostedBlogs::BlogwareAdminAddress();
}
