#include "TMRTPreviewController.h"

#include "TMRTPreviewView.h"
#include "ContentStore.h"
#include "ufunc_ShellCommand.h"

#include <QAction>
#include <QTimer>
#include <QWidget>

namespace {
// How often the window looks for writes of other processes (one pragma read each time).
constexpr int kFollowInterval = 1500;
} // namespace

TMRTPreviewController::TMRTPreviewController(ContentStore& store, QWidget* window,
                                             QWidget* viewParent)
    : QObject(window), m_store(store), m_window(window)
{
    setObjectName(QStringLiteral("PreviewController"));
    m_view = new TMRTPreviewView(viewParent);
    act_HelpQuickInfo = ufunc_ShellCommand::MakeAction(
        this, window, "act_HelpQuickInfo", tr("Quick Info"), [this] { m_view->LoadQuickInfo(); });
    m_followTimer = new QTimer(this);
    m_followTimer->setObjectName(QStringLiteral("tmr_FollowOtherWriters"));
    m_followTimer->setInterval(kFollowInterval);
    connect(m_followTimer, &QTimer::timeout, this, &TMRTPreviewController::FollowOtherWriters);
    m_followTimer->start();
}

TMRTPreviewController::~TMRTPreviewController()
{
    // The view goes first, while everything it was told about is still there; it stops its own
    // load and reports to no one (TMRTPreviewView's destructor).
    delete m_view;
}

bool TMRTPreviewController::canShow() const
{
    return !m_stopped && (!m_shown || m_shown());
}

void TMRTPreviewController::Refresh()
{
    if (m_source == Source::Library)
        RefreshLibrary();
    else
        RefreshWorkPad();
}

void TMRTPreviewController::RefreshWorkPad()
{
    if (!canShow())
        return;
    ufunc_ShellCommand::Run(m_window, [this] {
        // An empty WorkPad shows the quick information instead.
        if (m_store.IsEmpty(ItemTable::WorkPad)) {
            act_HelpQuickInfo->trigger();
            return;
        }
        m_view->ShowHTML(m_store.RenderWorkPad().HTML);
    });
}

void TMRTPreviewController::RefreshLibrary()
{
    if (!canShow())
        return;
    // The focused node decides; without one the preview is empty.
    const int id = m_libraryRow ? m_libraryRow() : 0;
    ufunc_ShellCommand::Run(m_window, [this, id] {
        m_view->ShowHTML(id ? m_store.RenderLibraryPreviewOf(id) : QString());
    });
}

void TMRTPreviewController::ShowEmpty()
{
    m_view->ShowEmpty();
}

void TMRTPreviewController::FollowOtherWriters()
{
    if (m_stopped || !m_following)
        return;
    ufunc_ShellCommand::Run(m_window, [this] {
        // The store announces the change; the panes re-read before the preview is drawn, so
        // the list and the preview show the same rows.
        if (m_store.FollowOtherWriters())
            Q_EMIT otherWritersChanged();
    });
}

void TMRTPreviewController::Stop()
{
    m_stopped = true;
    m_following = false;
    m_followTimer->stop();
    m_view->stop();
}
