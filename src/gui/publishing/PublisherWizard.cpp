#include "PublisherWizard.h"

#include "BlogClient.h"
#include "BlogDiscovery.h"
#include "BlogJob.h"
#include "Gui.h"
#include "HostedBlogs.h"
#include "JobProgressBar.h"
#include "Messages.h"
#include "PageFetcher.h"
#include "PublishingGui.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QFont>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

namespace {

const QString kCRLF = QStringLiteral("\r\n");

// Columns of the blog list, with the lengths their values are cut to.
enum BlogColumn
{
    ColBlogID = 0,
    ColBlogName = 1,
    ColURL = 2
};
constexpr int kBlogIDLength = 15;
constexpr int kBlogNameLength = 30;
constexpr int kURLLength = 50;

// The server types offered, in the order of the list.
const int kServerCodes[] = {10, 11, 12, 13, 15, 16, 1, 2, 3};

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

QLabel* transparentLabel(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setAttribute(Qt::WA_TranslucentBackground);
    label->setAutoFillBackground(false);
    return label;
}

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

} // namespace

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

    // Bottom buttons, left to right: "< Previous", "Next >", "&Finish", "&Cancel".
    act_OK()->setText(tr("&Finish"));
    cxbtn_OK()->setText(act_OK()->text());
    m_btnPrevious = new QPushButton(tr("< Previous"), bottomPanel());
    m_btnPrevious->setObjectName(QStringLiteral("cxbtn_Previous"));
    m_btnNext = new QPushButton(tr("Next >"), bottomPanel());
    m_btnNext->setObjectName(QStringLiteral("cxbtn_Next"));
    placeRightAnchored(m_btnPrevious, 246);
    placeRightAnchored(m_btnNext, 334);
    placeRightAnchored(cxbtn_OK(), 422);
    placeRightAnchored(cxbtn_Cancel(), 510);
    cxbtn_OK()->setDefault(false);
    m_btnNext->setDefault(true);
    connect(m_btnPrevious, &QPushButton::clicked, this, &PublisherWizard::Previous);
    connect(m_btnNext, &QPushButton::clicked, this, &PublisherWizard::Next);
    m_btnPrevious->setEnabled(false);
    act_OK()->setEnabled(false);
    cxbtn_OK()->setEnabled(false);
    connect(act_OK(), &QAction::changed, cxbtn_OK(),
            [this] { cxbtn_OK()->setEnabled(act_OK()->isEnabled()); });

    for (int code : kServerCodes)
        cxcb_Server->addItem(BlogClient::ApiName(code));
    cxcb_Server->setCurrentIndex(-1);
    connect(cxcb_Server, &QComboBox::currentIndexChanged, this, &PublisherWizard::serverChanged);

    cxlbl_RSD->clear();
    cxlbl_ManualSetup->clear();
    cxlbl_Login->clear();
    m_pages->setCurrentIndex(PageRSD);
    m_nextPage = PageNone;

    resize(492, 305);
    fillHints();
}

PublisherWizard::~PublisherWizard() = default;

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
    auto* layout = static_cast<QVBoxLayout*>(page->layout());
    QLabel* intro = transparentLabel(
        tr("Enter the URL that you use to view your Blog in a web browser, then click \"Next\"."),
        page);
    intro->setWordWrap(true);
    layout->addWidget(intro);
    layout->addWidget(transparentLabel(tr("Example: http://www.example.org/myblog/"), page));
    cxte_RSDURL = lineEdit(QStringLiteral("cxte_RSDURL"), page);
    cxte_RSDURL->setText(QStringLiteral("http://"));
    layout->addWidget(cxte_RSDURL);
    cxlbl_RSD = statusLabel(QStringLiteral("cxlbl_RSD"), page);
    layout->addWidget(cxlbl_RSD, 1);
    btn_TestRSD = new QPushButton(tr("Test..."), page);
    btn_TestRSD->setObjectName(QStringLiteral("btn_TestRSD"));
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
    cds_BlogLookup = new QStandardItemModel(0, 3, this);
    cds_BlogLookup->setObjectName(QStringLiteral("cds_BlogLookup"));
    cds_BlogLookup->setHorizontalHeaderLabels({QStringLiteral("BlogID"), tr("Name"), tr("URL")});
    m_blogGrid = new QTableView(page);
    m_blogGrid->setObjectName(QStringLiteral("cxgrd_BlogLookup"));
    m_blogGrid->setModel(cds_BlogLookup);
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

int PublisherWizard::currentPage() const
{
    return m_pages->currentIndex();
}

void PublisherWizard::showEvent(QShowEvent* event)
{
    if (!m_shownOnce && !event->spontaneous()) {
        m_shownOnce = true;
        loadValues();
    }
    BaseDialog::showEvent(event);
}

void PublisherWizard::loadValues()
{
    cxte_RSDURL->setText(m_values.URL.isEmpty() ? QStringLiteral("http://") : m_values.URL);
    // The server type first: its presets are then overwritten by the stored values.
    setServerText(BlogClient::ApiName(m_values.SupportedAPI));
    cxte_Host->setText(m_values.Host);
    cxte_EndPoint->setText(m_values.EndPoint);
    cxte_ServerPort->setText(QString::number(m_values.Port));
    cxte_UserName->setText(m_values.UName);
    cxte_Password->setText(m_values.PWD);
    cxte_PublisherName->setText(m_values.DisplayName);
    cxte_BlogURL->setText(m_values.URL);
    cxte_AdminURL->setText(m_values.BlogAdminURL);
    m_discoveredBlogID = m_values.BlogID;
    if (!m_values.DisplayName.isEmpty())
        setWindowTitle(tr("Publisher Wizard") + QStringLiteral(" - ") + m_values.DisplayName);
    if (!m_values.Host.isEmpty())
        changePage(PageBlogServer);
    else
        updateButtons();
}

void PublisherWizard::setServerText(const QString& name)
{
    // A name that is not in the list leaves the box empty, like a pick-only list does.
    cxcb_Server->setCurrentIndex(cxcb_Server->findText(name, Qt::MatchFixedString));
}

void PublisherWizard::Previous()
{
    const int page = currentPage();
    if (page > PageRSD)
        changePage(page - 1);
}

void PublisherWizard::Next()
{
    if (m_job)
        return;
    const auto goOn = [this]() {
        const int target = m_nextPage != PageNone ? m_nextPage : currentPage() + 1;
        if (target <= PageFinished)
            changePage(target);
        m_nextPage = PageNone;
    };
    // Discovery first, as a job; the page follows from what it found.
    if (currentPage() == PageRSD && !cxte_RSDURL->text().trimmed().isEmpty()) {
        Discover();
        if (m_job) {
            connect(m_job, &BlogJob::finished, this, goOn);
            return;
        }
    }
    goOn();
}

void PublisherWizard::runJob(const QString& title,
                             std::function<std::any(BlogClient&, BlogJob&)> work,
                             std::function<void(BlogJob&)> done,
                             std::function<void(const QString&)> failed)
{
    auto* job = new BlogJob(m_blog, title, std::move(work), this);
    m_job = job;
    m_busy.emplace();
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
    connect(job, &BlogJob::succeeded, this, [job, done, ended]() {
        ended();
        done(*job);
    });
    connect(job, &BlogJob::failed, this, [ended, failed](const QString& message) {
        ended();
        if (failed)
            failed(message);
    });
    connect(job, &BlogJob::cancelled, this, ended);
    connect(job, &BlogJob::finished, job, &QObject::deleteLater);
    job->start();
}

bool PublisherWizard::changePage(int page)
{
    if (page < PageRSD || page > PageFinished)
        return false;
    if (isVisible()) {
        if (page == PageSelectBlog && cds_BlogLookup->property("enteredFor").toInt() != 1) {
            enterSelectBlog();
            return false;
        }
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
    m_btnPrevious->setEnabled(page != PageRSD);
    m_btnNext->setEnabled(page != PageFinished);
    act_OK()->setEnabled(!m_btnNext->isEnabled());
}

int PublisherWizard::portFromText() const
{
    bool ok = false;
    const int port = cxte_ServerPort->text().trimmed().toInt(&ok);
    return ok ? port : 80;
}

void PublisherWizard::putSettingsIntoClient()
{
    m_blog.SupportedAPI = BlogClient::ApiCode(cxcb_Server->currentText());
    m_blog.SetHost(cxte_Host->text());
    m_blog.Port = portFromText();
    m_blog.SetEndPoint(cxte_EndPoint->text());
    m_blog.SetUserName(cxte_UserName->text());
    m_blog.SetPassword(cxte_Password->text());
}

void PublisherWizard::addBlogRow(const QString& blogID, const QString& blogName, const QString& url)
{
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
    if (m_job)
        return;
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
            if (cds_BlogLookup->rowCount() == 0)
                return;
            // The page is entered now that its list is in.
            cds_BlogLookup->setProperty("enteredFor", 1);
            changePage(PageSelectBlog);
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
    const int row = currentBlogRow();
    if (row < 0)
        return;
    cxte_PublisherName->setText(cds_BlogLookup->item(row, ColBlogName)->text());
    cxte_BlogURL->setText(cds_BlogLookup->item(row, ColURL)->text());
    if (BlogClient::ApiCode(cxcb_Server->currentText()) == 11)
        cxte_AdminURL->setText(BlogwareAdminAddress() +
                               cds_BlogLookup->item(row, ColBlogID)->text());
}

void PublisherWizard::serverChanged()
{
    const int code = BlogClient::ApiCode(cxcb_Server->currentText());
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
    if (currentPage() == PageBlogServer && isEnabled() && isVisible()) {
        if (locked)
            m_btnNext->setFocus();
        else
            cxte_Host->setFocus();
    }
}

void PublisherWizard::Discover()
{
    m_nextPage = PageNone;
    QString address = cxte_RSDURL->text().trimmed();
    if (address.isEmpty())
        return;
    if (!address.contains(QStringLiteral("://"))) {
        address = QStringLiteral("http://") + address;
        cxte_RSDURL->setText(address);
    }

    cxlbl_RSD->setText(tr("Connecting..."));
    const QString user = cxte_UserName->text();
    const int timeout = m_fetcher->TimeoutSeconds;
    const qint64 maxBytes = m_fetcher->MaxBytes;
    runJob(
        tr("Looking for the blog's interface..."),
        [address, user, timeout, maxBytes](BlogClient&, BlogJob&) {
            // The fetcher lives in the job's thread, where its network objects must be.
            PageFetcher fetcher;
            fetcher.TimeoutSeconds = timeout;
            fetcher.MaxBytes = maxBytes;
            return std::any(BlogDiscovery::Discover(address, fetcher, user));
        },
        [this](BlogJob& job) {
            m_btnNext->setFocus();
            applyDiscovery(job.result<DiscoveryResult>());
        },
        [this](const QString&) { applyDiscovery(DiscoveryResult()); });
}

void PublisherWizard::applyDiscovery(const DiscoveryResult& found)
{
    cxlbl_RSD->clear();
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
    if (cxte_UserName->text().isEmpty() && !found.UserName.isEmpty())
        cxte_UserName->setText(found.UserName);
    m_discoveredBlogID = found.BlogID;
    cxlbl_RSD->setText(tr("Success.") + kCRLF + tr("Blog server found at ") +
                       found.EndPointAddress + kCRLF + tr("Using ") +
                       BlogClient::ApiName(found.Code) + kCRLF + kCRLF + tr("Proceed to Login."));
    setServerText(BlogClient::ApiName(found.Code));
    cxte_Host->setText(found.Host);
    cxte_EndPoint->setText(found.EndPoint);
    // An https address is served on the TLS port; the server-type change set 80.
    cxte_ServerPort->setText(QString::number(found.Port));
    m_nextPage = found.NextPage == WizardPage::BlogServer ? PageBlogServer : PageLogin;
}

void PublisherWizard::TestLogin()
{
    if (m_job)
        return;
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
    if (currentPage() != PageFinished)
        return false;
    m_values.SupportedAPI = BlogClient::ApiCode(cxcb_Server->currentText());
    m_values.Host = cxte_Host->text();
    m_values.EndPoint = cxte_EndPoint->text();
    m_values.Port = portFromText();
    m_values.UName = cxte_UserName->text();
    m_values.PWD = cxte_Password->text();
    m_values.DisplayName = cxte_PublisherName->text();
    m_values.URL = cxte_BlogURL->text();
    m_values.BlogAdminURL = cxte_AdminURL->text();
    const int row = currentBlogRow();
    m_values.BlogID = row >= 0 ? cds_BlogLookup->item(row, ColBlogID)->text() : QString();
    return true;
}

QString PublisherWizard::PresetEndpoint(int apiCode)
{
    return HostedBlogs::PresetEndPoint(apiCode);
}

QString PublisherWizard::BlogwareAdminAddress()
{
    return HostedBlogs::BlogwareAdminAddress();
}
