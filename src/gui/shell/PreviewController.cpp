#include "PreviewController.h"

#include "ContentStore.h"
#include "PreviewView.h"
#include "ShellCommands.h"

#include <QAction>
#include <QTimer>
#include <QWidget>

namespace {
// How often the window looks for writes of other processes (one pragma read each time).
constexpr int kFollowInterval = 1500;
} // namespace

PreviewController::PreviewController(ContentStore& store, QWidget* window, QWidget* viewParent)
    : QObject(window), m_store(store), m_window(window)
{
    setObjectName(QStringLiteral("PreviewController"));
    m_view = new PreviewView(viewParent);
    act_HelpQuickInfo = ShellCommands::MakeAction(
        this, window, "act_HelpQuickInfo", tr("Quick Info"), [this] { m_view->LoadQuickInfo(); });
    m_followTimer = new QTimer(this);
    m_followTimer->setObjectName(QStringLiteral("tmr_FollowOtherWriters"));
    m_followTimer->setInterval(kFollowInterval);
    connect(m_followTimer, &QTimer::timeout, this, &PreviewController::FollowOtherWriters);
    m_followTimer->start();
    m_workPadTimer = new QTimer(this);
    m_workPadTimer->setSingleShot(true);
    m_workPadTimer->setInterval(0);
    connect(m_workPadTimer, &QTimer::timeout, this, [this] {
        if (m_source == Source::WorkPad)
            RefreshWorkPad();
    });
    connect(&m_store, &ContentStore::workPadChanged, this, &PreviewController::workPadChanged);
}

void PreviewController::workPadChanged()
{
    if (!m_stopped)
        m_workPadTimer->start();
}

PreviewController::~PreviewController()
{
    // The view goes first, while everything it was told about is still there; it stops its own
    // load and reports to no one (PreviewView's destructor).
    delete m_view;
}

bool PreviewController::canShow() const
{
    return !m_stopped && (!m_shown || m_shown());
}

void PreviewController::Refresh()
{
    if (m_source == Source::Library)
        RefreshLibrary();
    else
        RefreshWorkPad();
}

void PreviewController::RefreshWorkPad()
{
    // Whoever asks now covers a change still waiting to be drawn.
    m_workPadTimer->stop();
    if (!canShow())
        return;
    ShellCommands::Run(m_window, [this] {
        // An empty WorkPad shows the quick information instead.
        if (m_store.IsEmpty(ItemTable::WorkPad)) {
            act_HelpQuickInfo->trigger();
            return;
        }
        m_view->ShowHTML(m_store.RenderWorkPad().HTML);
    });
}

void PreviewController::RefreshLibrary()
{
    if (!canShow())
        return;
    // The focused node decides; without one the preview is empty.
    const int id = m_libraryRow ? m_libraryRow() : 0;
    ShellCommands::Run(m_window, [this, id] {
        m_view->ShowHTML(id ? m_store.RenderLibraryPreviewOf(id) : QString());
    });
}

void PreviewController::ShowEmpty()
{
    m_view->ShowEmpty();
}

void PreviewController::FollowOtherWriters()
{
    if (m_stopped || !m_following)
        return;
    ShellCommands::Run(m_window, [this] {
        // The store announces the change; the panes re-read before the preview is drawn, so
        // the list and the preview show the same rows.
        if (m_store.FollowOtherWriters())
            Q_EMIT otherWritersChanged();
    });
}

void PreviewController::Stop()
{
    m_stopped = true;
    m_following = false;
    m_followTimer->stop();
    m_workPadTimer->stop();
    m_view->stop();
}
