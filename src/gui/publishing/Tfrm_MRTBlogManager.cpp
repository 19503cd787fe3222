/*
 * Builds and drives the Blog Manager page: a menu bar and a toolbar that share the same actions, a
 * post table made of a QStandardItemModel behind a sorting proxy, and a publisher combo box.
 * Choosing a publisher runs PublishersChange, which clears the list, resets m_blog's publisher,
 * selects the new one and then calls RefreshPosts to fetch up to Max Count recent titles. Each
 * server operation holds a TAllowCloseGuard. The guards count their depth in a dynamic property on
 * the page, so nested guards reopen the page only when the outermost one ends. Rows sort by
 * kSortRole, which holds the raw value behind each shown text.
 */
#include "Tfrm_MRTBlogManager.h"

#include "TMRTBlogManager.h"
#include "ufunc_MRTGui.h"
#include "ufunc_MRTMessages.h"
#include "ufunc_MRTPublishingGui.h"

#include <QAction>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QSortFilterProxyModel>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWidgetAction>

namespace {

// Post IDs and titles are cut to these many characters before they go into the model.
constexpr int kPostIDLength = 30;
constexpr int kTitleLength = 256;
// Role that holds the raw sort value. The date column stores its QDateTime here, so rows sort by
// time and not by the MM/dd/yyyy text, which would put "12/01/2020" after "01/05/2021".
constexpr int kSortRole = Qt::UserRole + 1;
// Name of the dynamic property on the page that counts the guards currently open.
constexpr const char* kDepth = "serverOperationDepth";

// Clears AllowClose for a server operation and sets it again when the outermost one ends,
// however it ends (a refresh inside a publisher change must not reopen the page early).
class TAllowCloseGuard
{
public:
    explicit TAllowCloseGuard(Tfrm_MRT_X_BaseEmbedForm* page) : m_page(page)
    {
        // An unset property reads as 0, because toInt on an invalid QVariant returns 0; the first
        // guard therefore stores 1.
        m_page->setProperty(kDepth, m_page->property(kDepth).toInt() + 1);
        m_page->setAllowClose(false);
    }
    ~TAllowCloseGuard()
    {
        const int depth = m_page->property(kDepth).toInt() - 1;
        m_page->setProperty(kDepth, depth);
        // For a guard nested in another, for example RefreshPosts inside PublishersChange, the
        // depth drops from 2 to 1 and the page stays closed until the outer guard ends.
        if (depth <= 0)
            m_page->setAllowClose(true);
    }
    TAllowCloseGuard(const TAllowCloseGuard&) = delete;
    TAllowCloseGuard& operator=(const TAllowCloseGuard&) = delete;

private:
    Tfrm_MRT_X_BaseEmbedForm* m_page;
};

// A post identifier read as a whole number, as the server's delete call takes it.
int postNumber(const QString& text)
{
    bool ok = false;
    // Spaces around the number are allowed, but any other non-digit or a value outside the int
    // range makes toInt fail; " 42 " gives 42, while "42a" throws.
    const int number = text.trimmed().toInt(&ok, 10);
    if (!ok)
        throw EMarletError(QStringLiteral("'%1' is not a valid integer value.").arg(text));
    return number;
}

} // namespace

Tfrm_MRTBlogManager::Tfrm_MRTBlogManager(TMRTBlogManager& blog, QWidget* owner)
    : Tfrm_MRT_X_BaseEmbedForm(owner), m_blog(blog)
{
    // Both constructors build the same widgets; they differ only in how the base form is
    // constructed.
    build();
}

Tfrm_MRTBlogManager::Tfrm_MRTBlogManager(TMRTBlogManager& blog, QWidget* mainWindow,
                                         QWidget* tabPage)
    : Tfrm_MRT_X_BaseEmbedForm(mainWindow, tabPage), m_blog(blog)
{
    build();
}

Tfrm_MRTBlogManager::~Tfrm_MRTBlogManager() = default;

void Tfrm_MRTBlogManager::build()
{
    setObjectName(QStringLiteral("frm_MRTBlogManager"));
    setWindowTitle(tr("Blog Manager"));

    act_BlogRefreshList =
        new QAction(QIcon::fromTheme(QStringLiteral("view-refresh")), tr("Refresh"), this);
    act_BlogRefreshList->setObjectName(QStringLiteral("act_BlogRefreshList"));
    ufunc_MRTGui::SetActionHint(act_BlogRefreshList, tr("Refresh"));
    act_BlogDelete =
        new QAction(QIcon::fromTheme(QStringLiteral("edit-delete")), tr("Delete"), this);
    act_BlogDelete->setObjectName(QStringLiteral("act_BlogDelete"));
    act_BlogUploadFile =
        new QAction(QIcon::fromTheme(QStringLiteral("go-up")), tr("Upload File"), this);
    act_BlogUploadFile->setObjectName(QStringLiteral("act_BlogUploadFile"));
    act_BlogConfigure = new QAction(QIcon::fromTheme(QStringLiteral("preferences-system")),
                                    tr("Configure Publishers..."), this);
    act_BlogConfigure->setObjectName(QStringLiteral("act_BlogConfigure"));
    ufunc_MRTGui::SetActionHint(act_BlogConfigure, tr("Configure Publishers"));
    connect(act_BlogRefreshList, &QAction::triggered, this, &Tfrm_MRTBlogManager::BlogRefreshList);
    connect(act_BlogDelete, &QAction::triggered, this, &Tfrm_MRTBlogManager::BlogDelete);
    connect(act_BlogUploadFile, &QAction::triggered, this, &Tfrm_MRTBlogManager::BlogUploadFile);
    connect(act_BlogConfigure, &QAction::triggered, this, &Tfrm_MRTBlogManager::BlogConfigure);

    dxBarSpinEdit_BLogItemCount = new QSpinBox(this);
    dxBarSpinEdit_BLogItemCount->setObjectName(QStringLiteral("dxBarSpinEdit_BLogItemCount"));
    // Max Count runs from 1 to 100 posts and starts at 10.
    dxBarSpinEdit_BLogItemCount->setRange(1, 100);
    dxBarSpinEdit_BLogItemCount->setValue(10);
    // Each keystroke becomes the value at once; the next refresh uses it.
    dxBarSpinEdit_BLogItemCount->setKeyboardTracking(true);
    dxBarSpinEdit_BLogItemCount->setFixedWidth(50);
    dxBarSpinEdit_BLogItemCount->setToolTip(tr("Max Count"));

    dxBarCombo_Publishers = new QComboBox(this);
    dxBarCombo_Publishers->setObjectName(QStringLiteral("dxBarCombo_Publishers"));
    dxBarCombo_Publishers->setEditable(false);
    dxBarCombo_Publishers->setFixedWidth(100);
    dxBarCombo_Publishers->setToolTip(tr("Publishers"));
    connect(dxBarCombo_Publishers, &QComboBox::currentIndexChanged, this,
            &Tfrm_MRTBlogManager::PublishersChange);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    m_menuBar = new QMenuBar(this);
    // Keeps the menu bar inside the page rather than in a native platform menu bar.
    m_menuBar->setNativeMenuBar(false);
    QMenu* blogMenu = m_menuBar->addMenu(tr("Blog"));
    blogMenu->setObjectName(QStringLiteral("mnu_Blog"));
    blogMenu->addAction(act_BlogRefreshList);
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
    // The two boxes set each other. The loop stops because QSpinBox emits valueChanged only when
    // the value actually changes.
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
    ufunc_MRTPublishingGui::MirrorComboInMenu(publishersMenu, dxBarCombo_Publishers);
    blogMenu->addAction(act_BlogConfigure);
    layout->addWidget(m_menuBar);

    m_toolBar = new QToolBar(this);
    m_toolBar->setObjectName(QStringLiteral("dxBar_BlogManager"));
    m_toolBar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_toolBar->addAction(act_BlogRefreshList);
    m_toolBar->addWidget(new QLabel(tr("Max Count") + QLatin1Char(' '), m_toolBar));
    m_toolBar->addWidget(dxBarSpinEdit_BLogItemCount);
    m_toolBar->addSeparator();
    m_toolBar->addAction(act_BlogDelete);
    m_toolBar->addSeparator();
    m_toolBar->addAction(act_BlogUploadFile);
    m_toolBar->addSeparator();
    m_toolBar->addWidget(dxBarCombo_Publishers);
    m_toolBar->addAction(act_BlogConfigure);
    // The configure button shows its glyph only; its hint names it.
    if (QWidget* button = m_toolBar->widgetForAction(act_BlogConfigure))
        if (auto* tool = qobject_cast<QToolButton*>(button))
            tool->setToolButtonStyle(Qt::ToolButtonIconOnly);
    layout->addWidget(m_toolBar);

    cds_CurrentBlogList = new QStandardItemModel(0, 3, this);
    cds_CurrentBlogList->setObjectName(QStringLiteral("cds_CurrentBlogList"));
    cds_CurrentBlogList->setHorizontalHeaderLabels({tr("PostID"), tr("Date"), tr("Title")});
    m_sorted = new QSortFilterProxyModel(this);
    m_sorted->setSourceModel(cds_CurrentBlogList);
    m_sorted->setSortRole(kSortRole);
    // The proxy sorts by date, newest first. The header indicator set below only displays this
    // order, because the view's own sorting is turned off.
    m_sorted->sort(ColDate, Qt::DescendingOrder);

    cxGrid1 = new QTableView(this);
    cxGrid1->setObjectName(QStringLiteral("cxGrid1"));
    cxGrid1->setModel(m_sorted);
    // PostID stays in the model for deleting and refocusing posts but is not shown.
    cxGrid1->setColumnHidden(ColPostID, true);
    cxGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    cxGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    cxGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    cxGrid1->setShowGrid(false);
    cxGrid1->setWordWrap(false);
    // Clicking a header does not re-sort, so the order stays fixed to date descending.
    cxGrid1->setSortingEnabled(false);
    cxGrid1->verticalHeader()->setVisible(false);
    cxGrid1->verticalHeader()->setDefaultSectionSize(cxGrid1->fontMetrics().height() + 6);
    cxGrid1->horizontalHeader()->setSortIndicator(ColDate, Qt::DescendingOrder);
    cxGrid1->horizontalHeader()->setSortIndicatorShown(true);
    // Wide enough for a date and a time in the program's formats.
    cxGrid1->setColumnWidth(ColDate, std::max(120, cxGrid1->fontMetrics().horizontalAdvance(
                                                       QStringLiteral("00/00/0000 00:00 AM")) +
                                                       16));
    cxGrid1->setColumnWidth(ColTitle, 423);
    cxGrid1->horizontalHeader()->setStretchLastSection(true);
    layout->addWidget(cxGrid1, 1);

    ufunc_MRTGui::FillActionHints(this);
}

void Tfrm_MRTBlogManager::Activate()
{
    Tfrm_MRT_X_BaseEmbedForm::Activate();
    // The list is reloaded only when FillPublisherCombo returns true; otherwise the posts already
    // shown stay.
    if (ufunc_MRTPublishingGui::FillPublisherCombo(dxBarCombo_Publishers, m_blog))
        PublishersChange();
}

QString Tfrm_MRTBlogManager::focusedPostID() const
{
    const QModelIndex index = cxGrid1->currentIndex();
    if (!index.isValid())
        return QString();
    // The current index is in proxy order, so the ID is read from the proxy at that row, not from
    // the source model.
    return m_sorted->index(index.row(), ColPostID).data().toString();
}

void Tfrm_MRTBlogManager::focusPost(const QString& postID)
{
    for (int row = 0; row < m_sorted->rowCount(); ++row) {
        if (m_sorted->index(row, ColPostID).data().toString() == postID) {
            // Focus goes to the Date cell because the PostID column is hidden. An ID that is not
            // found leaves the focus unchanged.
            cxGrid1->setCurrentIndex(m_sorted->index(row, ColDate));
            cxGrid1->selectRow(row);
            return;
        }
    }
}

QString Tfrm_MRTBlogManager::ClearPostList()
{
    // The focus is read before the rows are removed, because after removal there is no current row
    // to read.
    const QString focused = focusedPostID();
    cds_CurrentBlogList->removeRows(0, cds_CurrentBlogList->rowCount());
    return focused;
}

void Tfrm_MRTBlogManager::appendPost(const QString& postID, const QDateTime& date,
                                     const QString& title)
{
    auto* id = new QStandardItem(postID.left(kPostIDLength));
    // Every column stores a sort value under kSortRole, because the proxy sorts by that role only.
    id->setData(postID.left(kPostIDLength), kSortRole);
    auto* when = new QStandardItem(
        date.isValid() ? date.toString(QStringLiteral("MM/dd/yyyy h:mm AP")) : QString());
    when->setData(date, kSortRole);
    auto* text = new QStandardItem(title.left(kTitleLength));
    text->setData(title.left(kTitleLength), kSortRole);
    cds_CurrentBlogList->appendRow({id, when, text});
}

void Tfrm_MRTBlogManager::PublishersChange()
{
    TAllowCloseGuard guard(this);
    ClearPostList();
    // The old publisher is reset before the new one is chosen. No choice (id below 0) or a failed
    // selection therefore leaves no publisher and an empty list.
    m_blog.ResetPublisher();
    const int id = ufunc_MRTPublishingGui::SelectedPublisherID(dxBarCombo_Publishers);
    if (id < 0 || !m_blog.SelectPublisher(id))
        return;
    RefreshPosts();
}

void Tfrm_MRTBlogManager::RefreshPosts()
{
    TAllowCloseGuard guard(this);
    // Painting and dynamic sorting are paused while rows are added one by one, so the proxy does
    // not re-sort after each append. Both are restored on every path; an exception from the server
    // call is rethrown after the restore.
    cxGrid1->setUpdatesEnabled(false);
    m_sorted->setDynamicSortFilter(false);
    ufunc_MRTGui::BeginBusy();
    const QString remembered = ClearPostList();
    try {
        Tmt_GetPostTitles titles;
        if (m_blog.GetRecentPostTitles(m_blog.BlogID, dxBarSpinEdit_BLogItemCount->value(), -1,
                                       titles)) {
            for (const Tmt_GetPostTitle& post : std::as_const(titles))
                appendPost(post.postid, post.dateCreated, post.title);
        }
    } catch (...) {
        ufunc_MRTGui::EndBusy();
        m_sorted->setDynamicSortFilter(true);
        m_sorted->sort(ColDate, Qt::DescendingOrder);
        cxGrid1->setUpdatesEnabled(true);
        throw;
    }
    ufunc_MRTGui::EndBusy();
    m_sorted->setDynamicSortFilter(true);
    m_sorted->sort(ColDate, Qt::DescendingOrder);
    cxGrid1->setUpdatesEnabled(true);

    // The post focused before is focused again if it came back. Otherwise, or if nothing was
    // focused, the newest row, which is first in the sorted view, gets the focus.
    focusPost(remembered);
    if ((remembered.isEmpty() || focusedPostID() != remembered) && m_sorted->rowCount() > 0) {
        cxGrid1->setCurrentIndex(m_sorted->index(0, ColDate));
        cxGrid1->selectRow(0);
    }
}

void Tfrm_MRTBlogManager::BlogRefreshList()
{
    // This guard nests with the one inside RefreshPosts: the depth reaches 2, and the page reopens
    // only after both have ended.
    TAllowCloseGuard guard(this);
    RefreshPosts();
}

void Tfrm_MRTBlogManager::BlogDelete()
{
    const QString postID = focusedPostID();
    if (cds_CurrentBlogList->rowCount() == 0 || postID.isEmpty())
        return;
    int number = 0;
    try {
        // The ID has to parse as an integer because the delete call takes a number; a parse error
        // is shown and nothing is deleted.
        number = postNumber(postID);
    } catch (const std::exception& error) {
        ufunc_MRTPublishingGui::ShowErrorBox(this, error);
        return;
    }
    // A post number of 0 is never sent for deletion.
    if (number == 0)
        return;
    // Only Yes goes on; No and Cancel both return.
    if (ufunc_MRTMessages::MessageConfirm(
            this, tr("Confirm permanent deletion of Blog post from Server."),
            QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel) != QMessageBox::Yes)
        return;
    // The guard starts only after the confirmation, so the page stays closable while the question
    // is open.
    TAllowCloseGuard guard(this);
    try {
        // The parsed number is sent as text, so an ID of " 007" is sent as "7".
        m_blog.BloggerDeletePost(QString::number(number));
    } catch (const std::exception& error) {
        ufunc_MRTPublishingGui::ShowErrorBox(this, error);
        // On failure the list is left as it is and is not refreshed.
        return;
    }
    RefreshPosts();
}

void Tfrm_MRTBlogManager::BlogUploadFile()
{
    // Uploading needs UploadApi to return more than 1 for the supported API; otherwise the user is
    // told that MetaWebLog is required.
    if (TMRTBlogManager::UploadApi(m_blog.SupportedAPI) > 1) {
        TAllowCloseGuard guard(this);
        QString url;
        // The URL that the dialog fills in is not used here.
        m_blog.UploadFileDialog(QString(), url);
    } else {
        ufunc_MRTMessages::MessageInfo(this, tr("MetaWebLog API is required to upload files."));
    }
}

void Tfrm_MRTBlogManager::BlogConfigure()
{
    TAllowCloseGuard guard(this);
    m_blog.ShowPublisherList();
    // After the publisher list closes, the combo is refilled and the posts are reloaded whether or
    // not anything changed.
    ufunc_MRTPublishingGui::FillPublisherCombo(dxBarCombo_Publishers, m_blog);
    PublishersChange();
}
