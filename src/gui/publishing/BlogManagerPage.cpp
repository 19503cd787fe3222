/*
 * Lists a blog's posts a page at a time and runs refresh, open and delete against the publisher
 * chosen in the combo box. Each network action is a BlogJob started through runServiceJob or
 * runJob and then startJob. Only one job runs at a time, held in m_job, and while it runs the
 * commands, the publisher box and closing the page are all disabled. A refresh asked for during a
 * job is deferred through m_refreshAfterJob and runs when that job finishes. Capabilities taken
 * from the last service made decide which commands are enabled and what they ask, and m_offset
 * with m_lastPageFull drives the paging and its label.
 */
#include "BlogManagerPage.h"

#include "BlogClient.h"
#include "BlogJob.h"
#include "ContentStore.h"
#include "Gui.h"
#include "JobProgressBar.h"
#include "Messages.h"
#include "PublisherListDialog.h"
#include "PublisherServices.h"
#include "PublishingGui.h"
#include "SortArrowStyle.h"
#include "XmlRpcBlogService.h"

#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QSpinBox>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWidgetAction>

namespace {

// Titles are cut to this many characters for both display and sorting.
constexpr int kTitleLength = 256;
// Role the proxy sorts on: each cell keeps a raw value here, the date as a QDateTime, so the Date
// column sorts by time and not by its "MM/dd/yyyy" text.
constexpr int kSortRole = Qt::UserRole + 1;

// A post identifier read as a whole number, as the XML-RPC delete call takes it.
int postNumber(const QString& text)
{
    bool ok = false;
    // Trimmed and read in base 10, so " 0042 " gives 42; a failure throws, and BlogDelete catches
    // it.
    const int number = text.trimmed().toInt(&ok, 10);
    if (!ok)
        throw MarletError(
            QCoreApplication::translate("BlogManagerPage", "'%1' is not a valid integer value.")
                .arg(text));
    return number;
}

// One page of the list, as the job hands it over.
struct PostRows
{
    QList<BlogPost> posts;
    // True when the server reported further posts after this window.
    bool more = false;
};

QString statusText(PostStatus status)
{
    switch (status) {
    case PostStatus::Draft:
        return BlogManagerPage::tr("draft");
    case PostStatus::Published:
        return BlogManagerPage::tr("published");
    case PostStatus::Scheduled:
        return BlogManagerPage::tr("scheduled");
    case PostStatus::Pending:
        return BlogManagerPage::tr("pending");
    case PostStatus::Private:
        return BlogManagerPage::tr("private");
    }
    // Reached only for a value outside the listed cases; the status cell is then left empty.
    return QString();
}

} // namespace

BlogManagerPage::BlogManagerPage(BlogClient& blog, QWidget* owner) : BasePage(owner), m_blog(blog)
{
    build();
}

BlogManagerPage::BlogManagerPage(BlogClient& blog, QWidget* mainWindow, QWidget* tabPage)
    : BasePage(mainWindow, tabPage), m_blog(blog)
{
    build();
}

BlogManagerPage::~BlogManagerPage() = default;

void BlogManagerPage::build()
{
    setObjectName(QStringLiteral("frm_MRTBlogManager"));
    setWindowTitle(tr("Blog Manager"));

    // Each action is shared by the menu, the toolbars and the buttons, so the enabled state and
    // tooltips set in updateActions show everywhere at once.
    act_BlogRefreshList =
        new QAction(QIcon::fromTheme(QStringLiteral("view-refresh")), tr("Refresh"), this);
    act_BlogRefreshList->setObjectName(QStringLiteral("act_BlogRefreshList"));
    Gui::SetActionHint(act_BlogRefreshList, tr("Refresh"));
    act_BlogOpen = new QAction(QIcon::fromTheme(QStringLiteral("document-open")), tr("Open"), this);
    act_BlogOpen->setObjectName(QStringLiteral("act_BlogOpen"));
    Gui::SetActionHint(act_BlogOpen, tr("Open the post in the editor"));
    act_BlogOlderPosts =
        new QAction(QIcon::fromTheme(QStringLiteral("go-next")), tr("Older"), this);
    act_BlogOlderPosts->setObjectName(QStringLiteral("act_BlogOlderPosts"));
    Gui::SetActionHint(act_BlogOlderPosts, tr("Older posts"));
    act_BlogNewerPosts =
        new QAction(QIcon::fromTheme(QStringLiteral("go-previous")), tr("Newer"), this);
    act_BlogNewerPosts->setObjectName(QStringLiteral("act_BlogNewerPosts"));
    Gui::SetActionHint(act_BlogNewerPosts, tr("Newer posts"));
    connect(act_BlogOpen, &QAction::triggered, this, &BlogManagerPage::BlogOpen);
    connect(act_BlogOlderPosts, &QAction::triggered, this, &BlogManagerPage::BlogOlderPosts);
    connect(act_BlogNewerPosts, &QAction::triggered, this, &BlogManagerPage::BlogNewerPosts);
    // Delete and Upload get no hint here; updateActions sets their tooltips from the blog's
    // capabilities.
    act_BlogDelete =
        new QAction(QIcon::fromTheme(QStringLiteral("edit-delete")), tr("Delete"), this);
    act_BlogDelete->setObjectName(QStringLiteral("act_BlogDelete"));
    act_BlogUploadFile =
        new QAction(QIcon::fromTheme(QStringLiteral("go-up")), tr("Upload File"), this);
    act_BlogUploadFile->setObjectName(QStringLiteral("act_BlogUploadFile"));
    act_BlogConfigure = new QAction(QIcon::fromTheme(QStringLiteral("preferences-system")),
                                    tr("Configure Publishers..."), this);
    act_BlogConfigure->setObjectName(QStringLiteral("act_BlogConfigure"));
    Gui::SetActionHint(act_BlogConfigure, tr("Configure Publishers"));
    connect(act_BlogRefreshList, &QAction::triggered, this, &BlogManagerPage::BlogRefreshList);
    connect(act_BlogDelete, &QAction::triggered, this, &BlogManagerPage::BlogDelete);
    connect(act_BlogUploadFile, &QAction::triggered, this, &BlogManagerPage::BlogUploadFile);
    connect(act_BlogConfigure, &QAction::triggered, this, &BlogManagerPage::BlogConfigure);

    dxBarSpinEdit_BLogItemCount = new QSpinBox(this);
    dxBarSpinEdit_BLogItemCount->setObjectName(QStringLiteral("dxBarSpinEdit_BLogItemCount"));
    // The lower bound of 1 matters: RefreshPosts divides the offset by this count.
    dxBarSpinEdit_BLogItemCount->setRange(1, 100);
    dxBarSpinEdit_BLogItemCount->setValue(10);
    // Each keystroke becomes the value at once; the next refresh uses it.
    dxBarSpinEdit_BLogItemCount->setKeyboardTracking(true);
    dxBarSpinEdit_BLogItemCount->setFixedWidth(50);
    dxBarSpinEdit_BLogItemCount->setToolTip(tr("Max Count"));

    dxBarCombo_Publishers = new QComboBox(this);
    dxBarCombo_Publishers->setObjectName(QStringLiteral("dxBarCombo_Publishers"));
    dxBarCombo_Publishers->setEditable(false);
    dxBarCombo_Publishers->setMinimumWidth(160);
    dxBarCombo_Publishers->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    dxBarCombo_Publishers->setToolTip(tr("Publishers"));
    connect(dxBarCombo_Publishers, &QComboBox::currentIndexChanged, this,
            &BlogManagerPage::PublishersChange);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    m_menuBar = new QMenuBar(this);
    m_menuBar->setNativeMenuBar(false);
    QMenu* blogMenu = m_menuBar->addMenu(tr("Blog"));
    blogMenu->setObjectName(QStringLiteral("mnu_Blog"));
    blogMenu->addAction(act_BlogRefreshList);
    blogMenu->addAction(act_BlogOpen);
    blogMenu->addAction(act_BlogNewerPosts);
    blogMenu->addAction(act_BlogOlderPosts);
    // "Max Count" in the menu is a second box that follows the one on the toolbar.
    auto* menuCountPanel = new QWidget(blogMenu);
    auto* menuCountLayout = new QHBoxLayout(menuCountPanel);
    menuCountLayout->setContentsMargins(8, 2, 8, 2);
    menuCountLayout->addWidget(new QLabel(tr("Max Count"), menuCountPanel));
    auto* menuCount = new QSpinBox(menuCountPanel);
    menuCount->setObjectName(QStringLiteral("dxBarSpinEdit_BLogItemCountMenu"));
    menuCount->setRange(1, 100);
    menuCount->setValue(dxBarSpinEdit_BLogItemCount->value());
    menuCount->setKeyboardTracking(true);
    menuCount->setFixedWidth(50);
    menuCountLayout->addWidget(menuCount);
    // The two boxes are connected both ways; the loop ends because setValue emits valueChanged
    // only when the value actually changes.
    connect(menuCount, &QSpinBox::valueChanged, dxBarSpinEdit_BLogItemCount, &QSpinBox::setValue);
    connect(dxBarSpinEdit_BLogItemCount, &QSpinBox::valueChanged, menuCount, &QSpinBox::setValue);
    auto* maxCountAction = new QWidgetAction(blogMenu);
    maxCountAction->setDefaultWidget(menuCountPanel);
    blogMenu->addAction(maxCountAction);
    blogMenu->addSeparator();
    blogMenu->addAction(act_BlogDelete);
    blogMenu->addSeparator();
    blogMenu->addAction(act_BlogUploadFile);
    blogMenu->addSeparator();
    // The publishers box as a choice in the menu, following the box on the toolbar.
    QMenu* publishersMenu = blogMenu->addMenu(tr("Publishers"));
    PublishingGui::MirrorComboInMenu(publishersMenu, dxBarCombo_Publishers);
    blogMenu->addAction(act_BlogConfigure);
    layout->addWidget(m_menuBar);

    // The publisher box and its configure button sit in a row of their own: on a toolbar they
    // would be the first things pushed behind the overflow button of a narrow window.
    auto* publisherRow = new QWidget(this);
    auto* publisherLayout = new QHBoxLayout(publisherRow);
    publisherLayout->setContentsMargins(6, 3, 6, 3);
    publisherLayout->addWidget(new QLabel(tr("Publisher"), publisherRow));
    publisherLayout->addWidget(dxBarCombo_Publishers);
    auto* configure = new QToolButton(publisherRow);
    configure->setObjectName(QStringLiteral("cxbtn_BlogConfigure"));
    configure->setDefaultAction(act_BlogConfigure);
    configure->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    publisherLayout->addWidget(configure);
    publisherLayout->addStretch(1);
    layout->addWidget(publisherRow);

    // The commands on the posts above the list, the paging below it: in one row they need more
    // than the page has beside the panes at the window's first size.
    m_toolBar = new QToolBar(this);
    m_toolBar->setObjectName(QStringLiteral("dxBar_BlogManager"));
    m_toolBar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_toolBar->addAction(act_BlogRefreshList);
    m_toolBar->addAction(act_BlogOpen);
    m_toolBar->addSeparator();
    m_toolBar->addAction(act_BlogDelete);
    m_toolBar->addAction(act_BlogUploadFile);
    layout->addWidget(m_toolBar);

    auto* pageBar = new QToolBar(this);
    pageBar->setObjectName(QStringLiteral("dxBar_BlogPages"));
    pageBar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    pageBar->addAction(act_BlogNewerPosts);
    m_pageLabel = new QLabel(pageBar);
    m_pageLabel->setObjectName(QStringLiteral("lbl_PostPage"));
    m_pageLabel->setContentsMargins(4, 0, 4, 0);
    // Wide enough for any page, so the buttons after it keep their place while pages change.
    m_pageLabel->setMinimumWidth(
        m_pageLabel->fontMetrics().horizontalAdvance(tr("Posts %1-%2").arg(99999).arg(99999)) + 8);
    m_pageLabel->setAlignment(Qt::AlignCenter);
    pageBar->addWidget(m_pageLabel);
    pageBar->addAction(act_BlogOlderPosts);
    pageBar->addSeparator();
    pageBar->addWidget(new QLabel(QLatin1Char(' ') + tr("Max Count") + QLatin1Char(' '), pageBar));
    pageBar->addWidget(dxBarSpinEdit_BLogItemCount);

    // Column order must match the header labels and the row built in appendPost; ColPostID,
    // ColDate, ColStatus and ColTitle index these columns.
    cds_CurrentBlogList = new QStandardItemModel(0, 4, this);
    cds_CurrentBlogList->setObjectName(QStringLiteral("cds_CurrentBlogList"));
    cds_CurrentBlogList->setHorizontalHeaderLabels(
        {tr("PostID"), tr("Date"), tr("Status"), tr("Title")});
    m_sorted = new QSortFilterProxyModel(this);
    m_sorted->setSourceModel(cds_CurrentBlogList);
    m_sorted->setSortRole(kSortRole);
    // The list is always sorted by date, newest first, using the raw values under kSortRole.
    m_sorted->sort(ColDate, Qt::DescendingOrder);

    cxGrid1 = new QTableView(this);
    cxGrid1->setObjectName(QStringLiteral("cxGrid1"));
    cxGrid1->setModel(m_sorted);
    // Hidden but still read: focusedPostID, focusPost and UpdatePostRow find posts by this column.
    cxGrid1->setColumnHidden(ColPostID, true);
    cxGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    cxGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    cxGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    cxGrid1->setShowGrid(false);
    cxGrid1->setWordWrap(false);
    // Clicking a header does not re-sort; the order stays fixed by date through the proxy.
    cxGrid1->setSortingEnabled(false);
    cxGrid1->verticalHeader()->setVisible(false);
    cxGrid1->verticalHeader()->setDefaultSectionSize(cxGrid1->fontMetrics().height() + 6);
    cxGrid1->horizontalHeader()->setSortIndicator(ColDate, Qt::DescendingOrder);
    cxGrid1->horizontalHeader()->setSortIndicatorShown(true);
    // Newest first: the arrow points down, as the dates run.
    auto* arrowStyle = new SortArrowStyle();
    // Parented to the header so it is destroyed with it, since setStyle does not take ownership of
    // the style.
    arrowStyle->setParent(cxGrid1->horizontalHeader());
    cxGrid1->horizontalHeader()->setStyle(arrowStyle);
    // Wide enough for a date and a time in the program's formats.
    cxGrid1->setColumnWidth(ColDate, std::max(120, cxGrid1->fontMetrics().horizontalAdvance(
                                                       QStringLiteral("00/00/0000 00:00 AM")) +
                                                       16));
    cxGrid1->setColumnWidth(ColStatus, 90);
    cxGrid1->horizontalHeader()->setStretchLastSection(true);
    // A double click opens the current post, whichever cell was clicked.
    connect(cxGrid1, &QTableView::doubleClicked, this, [this]() { BlogOpen(); });

    // Without a publisher the list has nothing to show: a word and the way to add one instead.
    auto* empty = new QWidget(this);
    empty->setObjectName(QStringLiteral("pnl_NoPublisher"));
    auto* emptyLayout = new QVBoxLayout(empty);
    emptyLayout->addStretch(1);
    auto* emptyText = new QLabel(
        tr("No blog is set up yet. Add a publisher to see and manage your blog's posts here."),
        empty);
    emptyText->setObjectName(QStringLiteral("lbl_NoPublisher"));
    emptyText->setAlignment(Qt::AlignCenter);
    emptyText->setWordWrap(true);
    emptyLayout->addWidget(emptyText);
    auto* add = new QPushButton(tr("Add Publisher..."), empty);
    add->setObjectName(QStringLiteral("cxbtn_AddPublisher"));
    connect(add, &QPushButton::clicked, this, &BlogManagerPage::AddPublisher);
    emptyLayout->addWidget(add, 0, Qt::AlignHCenter);
    emptyLayout->addStretch(2);

    auto* listPage = new QWidget(this);
    auto* listLayout = new QVBoxLayout(listPage);
    listLayout->setContentsMargins(0, 0, 0, 0);
    listLayout->setSpacing(0);
    listLayout->addWidget(cxGrid1, 1);
    listLayout->addWidget(pageBar);

    // Page 0 is the list and page 1 the no-publisher panel; showEmptyState relies on this order.
    m_stack = new QStackedWidget(this);
    m_stack->addWidget(listPage);
    m_stack->addWidget(empty);
    layout->addWidget(m_stack, 1);

    m_progress = new JobProgressBar(this);
    layout->addWidget(m_progress);
    // Sets the first enabled state before any publisher is loaded: with no rows and no publisher,
    // most commands start disabled.
    updateActions();

    Gui::FillActionHints(this);
}

void BlogManagerPage::Activate()
{
    BasePage::Activate();
    // When the fill reports a change, PublishersChange resets and reloads. Otherwise the list
    // reloads in place, but only with a publisher present and no job running.
    const bool changed = PublishingGui::FillPublisherCombo(dxBarCombo_Publishers, m_blog);
    showEmptyState(dxBarCombo_Publishers->count() == 0);
    if (changed)
        PublishersChange();
    else if (dxBarCombo_Publishers->count() > 0 && !m_job)
        RefreshPosts(); // a post may have changed from the editor meanwhile
}

void BlogManagerPage::showEmptyState(bool empty)
{
    // Index 1 is the no-publisher panel.
    m_stack->setCurrentIndex(empty ? 1 : 0);
    updateActions();
}

void BlogManagerPage::updateActions()
{
    // While a job runs, every command and the publisher box are disabled, so nothing can start a
    // second job.
    const bool idle = !m_job;
    const bool hasPublisher = dxBarCombo_Publishers->count() > 0;
    const bool hasRows = cds_CurrentBlogList->rowCount() > 0;
    act_BlogRefreshList->setEnabled(idle && hasPublisher);
    act_BlogOpen->setEnabled(idle && hasRows);
    const bool canDelete = canDo(BlogCapability::DeletePosts);
    act_BlogDelete->setEnabled(idle && hasRows && canDelete);
    act_BlogDelete->setToolTip(canDelete ? tr("Delete the post")
                                         : tr("This blog does not take deletions from Marlet."));
    // Newer works only off the first page, and Older only when the last load reported more posts.
    act_BlogNewerPosts->setEnabled(idle && m_offset > 0);
    act_BlogOlderPosts->setEnabled(idle && m_lastPageFull);
    const bool canUpload = canDo(BlogCapability::MediaUpload);
    act_BlogUploadFile->setEnabled(idle && hasPublisher && canUpload);
    act_BlogUploadFile->setToolTip(canUpload ? tr("Upload a file to the blog")
                                             : tr("This blog takes no file uploads from Marlet."));
    act_BlogConfigure->setEnabled(idle);
    dxBarCombo_Publishers->setEnabled(idle);
    // For example, offset 10 with 10 rows shows "Posts 11-20".
    if (hasRows || m_offset > 0)
        m_pageLabel->setText(
            tr("Posts %1-%2").arg(m_offset + 1).arg(m_offset + cds_CurrentBlogList->rowCount()));
    else
        m_pageLabel->clear();
}

bool BlogManagerPage::canDo(BlogCapability capability) const
{
    // Before a service was made nothing is known: the command then says what it finds.
    return !m_capabilities || m_capabilities->testFlag(capability);
}

void BlogManagerPage::takeCapabilities(const BlogService& service)
{
    // m_kind is kept for BlogUploadFile, and m_movesToTrash is kept with the other capabilities.
    m_capabilities = service.capabilities();
    m_kind = service.kind();
    m_movesToTrash = service.removeMovesToTrash();
    updateActions();
}

void BlogManagerPage::runJob(const QString& title,
                             std::function<std::any(BlogClient&, BlogJob&)> work,
                             std::function<void(BlogJob&)> done)
{
    // A call made while a job runs is dropped, along with its done callback.
    if (m_job)
        return;
    startJob(new BlogJob(m_blog, title, std::move(work), this), std::move(done));
}

void BlogManagerPage::runServiceJob(BlogServicePtr service, const QString& title,
                                    BlogJob::ServiceWork work, std::function<void(BlogJob&)> done)
{
    if (m_job)
        return;
    startJob(new BlogJob(std::move(service), title, std::move(work), this), std::move(done));
}

BlogServicePtr BlogManagerPage::selectedService()
{
    // Builds the service for the selected publisher. With no stored service, or one stored as
    // XML-RPC, it uses an XmlRpcBlogService over m_blog, but only when m_blog is configured. Any
    // other kind is opened through PublishingGui. It returns null when nothing usable could be
    // made.
    const int id = PublishingGui::SelectedPublisherID(dxBarCombo_Publishers);
    ContentStore* store = m_blog.publishersTable();
    const auto stored =
        store && id >= 0 ? store->PublisherServiceOf(id) : std::optional<PublisherService>();
    BlogServicePtr service;
    if (!stored || stored->Kind == serviceKindName(ServiceKind::XmlRpc))
        service = m_blog.IsConfigured() ? std::make_unique<XmlRpcBlogService>(m_blog) : nullptr;
    else
        service = PublishingGui::OpenService(this, m_blog, id);
    // Each successful call refreshes the capabilities, so the enabled commands follow the last
    // service made.
    if (service)
        takeCapabilities(*service);
    return service;
}

void BlogManagerPage::startJob(BlogJob* job, std::function<void(BlogJob&)> done)
{
    m_job = job;
    // Closing stays blocked until the finished handler below allows it again.
    setAllowClose(false);
    updateActions();
    m_progress->watch(job);
    // done runs only on success; a failure just shows its message.
    connect(job, &BlogJob::succeeded, this, [job, done]() { done(*job); });
    connect(job, &BlogJob::failed, this,
            [this](const QString& message) { Messages::MessageError(this, message); });
    // The job is freed with deleteLater because it is still emitting this signal; m_job is cleared
    // first, so the deferred refresh can start a new job.
    connect(job, &BlogJob::finished, this, [this, job]() {
        m_job = nullptr;
        job->deleteLater();
        updateActions();
        if (m_refreshAfterJob) {
            m_refreshAfterJob = false;
            RefreshPosts();
            // The refresh started a new job, so closing stays blocked until that job's own
            // finished handler runs.
            if (m_job)
                return;
        }
        setAllowClose(true);
    });
    job->start();
}

QString BlogManagerPage::focusedPostID() const
{
    const QModelIndex index = cxGrid1->currentIndex();
    if (!index.isValid())
        return QString();
    // cxGrid1 shows m_sorted, so the current row is a proxy row and is read through the proxy.
    return m_sorted->index(index.row(), ColPostID).data().toString();
}

void BlogManagerPage::focusPost(const QString& postID)
{
    // Searches proxy rows so that the row found is a view row for selectRow; an id no longer
    // listed selects nothing.
    for (int row = 0; row < m_sorted->rowCount(); ++row) {
        if (m_sorted->index(row, ColPostID).data().toString() == postID) {
            cxGrid1->setCurrentIndex(m_sorted->index(row, ColDate));
            cxGrid1->selectRow(row);
            return;
        }
    }
}

QString BlogManagerPage::ClearPostList()
{
    // The focused id is read before the rows go, so a refresh can select the same post again.
    const QString focused = focusedPostID();
    cds_CurrentBlogList->removeRows(0, cds_CurrentBlogList->rowCount());
    return focused;
}

void BlogManagerPage::appendPost(const BlogPost& post)
{
    // The id is kept whole: a static site's ids are paths, a hosted blog's long numbers.
    auto* id = new QStandardItem(post.id);
    id->setData(post.id, kSortRole);
    auto* when = new QStandardItem(
        post.date.isValid() ? post.date.toLocalTime().toString(QStringLiteral("MM/dd/yyyy h:mm AP"))
                            : QString());
    // An invalid date shows as empty text but is still stored for sorting.
    when->setData(post.date, kSortRole);
    auto* status = new QStandardItem(statusText(post.status));
    // The Status column also sorts by date, like the Date column.
    status->setData(post.date, kSortRole);
    auto* text = new QStandardItem(post.title.left(kTitleLength));
    text->setData(post.title.left(kTitleLength), kSortRole);
    cds_CurrentBlogList->appendRow({id, when, status, text});
}

QString BlogManagerPage::focusedPostTitle() const
{
    const QModelIndex index = cxGrid1->currentIndex();
    if (!index.isValid())
        return QString();
    return m_sorted->index(index.row(), ColTitle).data().toString();
}

void BlogManagerPage::UpdatePostRow(const QString& postID, const QString& title,
                                    const QString& status)
{
    // Changes every source row with this id; the title is cut to kTitleLength, and an empty status
    // leaves the old one.
    for (int row = 0; row < cds_CurrentBlogList->rowCount(); ++row) {
        if (cds_CurrentBlogList->item(row, ColPostID)->text() != postID)
            continue;
        cds_CurrentBlogList->item(row, ColTitle)->setText(title.left(kTitleLength));
        cds_CurrentBlogList->item(row, ColTitle)->setData(title.left(kTitleLength), kSortRole);
        if (!status.isEmpty())
            cds_CurrentBlogList->item(row, ColStatus)->setText(status);
    }
}

void BlogManagerPage::PublishersChange()
{
    // cancel() does not clear m_job; it stays set until the job's finished handler runs, which is
    // why the refresh below may be deferred.
    if (m_job)
        m_job->cancel();
    ClearPostList();
    m_offset = 0;
    m_lastPageFull = false;
    // With capabilities cleared, canDo answers true until the next service is made.
    m_capabilities.reset();
    m_kind.reset();
    m_movesToTrash = false;
    m_blog.ResetPublisher();
    const int id = PublishingGui::SelectedPublisherID(dxBarCombo_Publishers);
    showEmptyState(dxBarCombo_Publishers->count() == 0);
    // With no publisher, or one that cannot be selected, the list stays cleared and no load
    // starts.
    if (id < 0 || !m_blog.SelectPublisher(id))
        return;
    if (m_job)
        m_refreshAfterJob = true;
    else
        RefreshPosts();
}

void BlogManagerPage::RefreshPosts()
{
    BlogServicePtr service = selectedService();
    if (!service)
        return;
    // Offset and count are captured by value because the work runs inside the job, away from the
    // page's state.
    const int offset = m_offset;
    const int count = dxBarSpinEdit_BLogItemCount->value();
    runServiceJob(
        std::move(service), tr("Loading posts..."),
        [offset, count](BlogService& blog, BlogJob&) {
            // Pages of `count` posts: the window [offset, offset + count) spans at most two.
            PostRows rows;
            // The server pages are count long; the window starts on page offset / count + 1,
            // skipping offset % count posts. For example, with offset 15 and count 10: page 2
            // gives posts 6 to 10 after skipping 5, page 3 adds 10 more, and the 15 rows are
            // trimmed to 10 below.
            int page = offset / count + 1;
            qsizetype skip = offset % count;
            while (rows.posts.size() < count) {
                const BlogPostPage p = blog.posts(page++, count);
                rows.posts += p.posts.mid(skip);
                skip = 0;
                rows.more = p.more;
                // The loop stops when the server has no more posts or returns an empty page, so
                // the last window may be short.
                if (!p.more || p.posts.isEmpty())
                    break;
            }
            // Rows beyond count prove that more posts exist.
            if (rows.posts.size() > count) {
                rows.posts = rows.posts.mid(0, count);
                rows.more = true;
            }
            // Only the list's fields travel: the bodies are read when a post is opened.
            for (BlogPost& p : rows.posts) {
                p.html.clear();
                p.serviceData.clear();
            }
            return std::any(rows);
        },
        [this](BlogJob& job) {
            const auto rows = job.result<PostRows>();
            cxGrid1->setUpdatesEnabled(false);
            // Dynamic sorting is off while filling, so the proxy sorts once at the end instead of
            // after each appended row.
            m_sorted->setDynamicSortFilter(false);
            const QString remembered = ClearPostList();
            for (const BlogPost& post : rows.posts)
                appendPost(post);
            m_lastPageFull = rows.more;
            m_sorted->setDynamicSortFilter(true);
            m_sorted->sort(ColDate, Qt::DescendingOrder);
            cxGrid1->setUpdatesEnabled(true);
            focusPost(remembered);
            // If the remembered post is gone, or nothing was remembered, the first row is selected
            // instead.
            if ((remembered.isEmpty() || focusedPostID() != remembered) &&
                m_sorted->rowCount() > 0) {
                cxGrid1->setCurrentIndex(m_sorted->index(0, ColDate));
                cxGrid1->selectRow(0);
            }
        });
}

void BlogManagerPage::BlogRefreshList()
{
    RefreshPosts();
}

void BlogManagerPage::BlogOlderPosts()
{
    if (m_job || !m_lastPageFull)
        return;
    // The step is the current Max Count, so a changed count moves the window by the new size.
    m_offset += dxBarSpinEdit_BLogItemCount->value();
    RefreshPosts();
}

void BlogManagerPage::BlogNewerPosts()
{
    if (m_job || m_offset == 0)
        return;
    // Clamped at the first page: with offset 5 and count 10, the offset becomes 0.
    m_offset = std::max(0, m_offset - dxBarSpinEdit_BLogItemCount->value());
    RefreshPosts();
}

void BlogManagerPage::BlogOpen()
{
    const QString postID = focusedPostID();
    if (postID.isEmpty() || m_job)
        return;
    // Read before the job, so postOpened carries the publisher the post was opened from.
    const int publisherID = PublishingGui::SelectedPublisherID(dxBarCombo_Publishers);
    BlogServicePtr service = selectedService();
    if (!service)
        return;
    runServiceJob(
        std::move(service), tr("Opening the post..."),
        [postID](BlogService& blog, BlogJob&) {
            const BlogPost p = blog.post(postID);
            PostDraft d;
            // Falls back to the requested id when the server returns none.
            d.postid = p.id.isEmpty() ? postID : p.id;
            d.title = p.title;
            d.content = p.html;
            // Every category and the status come along, so that an update keeps them.
            d.categories = p.categories;
            d.tags = p.tags.join(QStringLiteral(", "));
            d.excerpt = p.excerpt;
            d.slug = p.slug;
            d.date = p.date;
            // Any status other than Draft counts as published.
            d.publish = p.status != PostStatus::Draft;
            d.status = postStatusName(p.status);
            d.featuredMediaId = p.serviceData.value(QStringLiteral("featuredMediaId")).toString();
            d.serviceData = p.serviceData;
            return std::any(d);
        },
        [this, publisherID](BlogJob& job) {
            // The page does not open the editor itself; it hands the draft and publisher over
            // through the signal.
            Q_EMIT postOpened(job.result<PostDraft>(), publisherID);
        });
}

void BlogManagerPage::BlogDelete()
{
    const QString postID = focusedPostID();
    if (cds_CurrentBlogList->rowCount() == 0 || postID.isEmpty() || m_job)
        return;
    // This service is used only to check capabilities and kind; the delete itself makes a new
    // service after the user confirms.
    BlogServicePtr probe = selectedService();
    if (!probe)
        return;
    if (!probe->can(BlogCapability::DeletePosts)) {
        Messages::MessageInfo(this, tr("This blog does not take deletions from Marlet."));
        return;
    }
    QString id = postID;
    if (probe->kind() == ServiceKind::XmlRpc) {
        // The XML-RPC interfaces number their posts: "0042" is post 42.
        try {
            const int number = postNumber(postID);
            // An id that reads as 0 is dropped without a message, while text that is not a number
            // shows an error box. For example, "0042" is sent as "42".
            if (number == 0)
                return;
            id = QString::number(number);
        } catch (const std::exception& error) {
            PublishingGui::ShowErrorBox(this, error);
            return;
        }
    }
    const QString title = focusedPostTitle().trimmed();
    // A post without a title is named by its id.
    const QString name = title.isEmpty() ? tr("post %1").arg(postID) : title;
    QString question;
    // The question follows the service kind: a static site loses a file, and a trash-capable blog
    // moves the post to its trash.
    if (probe->kind() == ServiceKind::StaticSite)
        question = tr("Delete \"%1\" from the site? Its file is removed from the site folder, "
                      "together with its folder of pictures where it has one.")
                       .arg(name);
    else if (m_blog.HasWordPressMethods() || probe->removeMovesToTrash())
        question = tr("Move \"%1\" to the blog's trash?").arg(name);
    else
        question = tr("Delete \"%1\" on the blog server? Depending on the server, it is moved to "
                      "a trash or removed for good.")
                       .arg(name);
    // The answer may come after the page is gone, so the callback checks a guarded pointer.
    QPointer<BlogManagerPage> self(this);
    Messages::AskConfirm(this, question, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel,
                         QString(), [self, id](QMessageBox::StandardButton answer) {
                             // The list may have moved on while the question was open: delete only
                             // the post that was asked about, and only when nothing else runs.
                             if (!self || answer != QMessageBox::Yes || self->m_job)
                                 return;
                             BlogServicePtr service = self->selectedService();
                             if (!service)
                                 return;
                             // The page may have been deleted by now, so it is reached only
                             // through self.
                             self->runServiceJob(
                                 std::move(service), tr("Deleting the post..."),
                                 [id](BlogService& blog, BlogJob&) {
                                     blog.remove(id);
                                     return std::any(true);
                                 },
                                 [raw = self.data()](BlogJob&) { raw->m_refreshAfterJob = true; });
                         });
}

void BlogManagerPage::BlogUploadFile()
{
    if (!canDo(BlogCapability::MediaUpload)) {
        Messages::MessageInfo(this, tr("This blog takes no file uploads from Marlet."));
        return;
    }
    // On XML-RPC blogs, uploading needs an upload API level above 1.
    if (m_kind == ServiceKind::XmlRpc && BlogClient::UploadApi(m_blog.SupportedAPI) <= 1) {
        Messages::MessageInfo(this, tr("MetaWebLog API is required to upload files."));
        return;
    }
    m_blog.UploadFileDialog(QString());
}

void BlogManagerPage::BlogConfigure()
{
    if (m_job)
        return;
    QPointer<BlogManagerPage> self(this);
    // The page may be gone when the list closes, so it is reached through a guarded pointer.
    m_blog.ShowPublisherList([self](bool) {
        if (self)
            self->publishersChanged();
    });
}

void BlogManagerPage::AddPublisher()
{
    if (m_job)
        return;
    QPointer<BlogManagerPage> self(this);
    PublisherListDialog::NewPublisherWizard(m_blog, this, [self](int) {
        if (self)
            self->publishersChanged();
    });
}

void BlogManagerPage::publishersChanged()
{
    // The page resets and reloads whether or not the selection changed.
    PublishingGui::FillPublisherCombo(dxBarCombo_Publishers, m_blog);
    PublishersChange();
}
