#pragma once

#include "PreviewView.h"

#include <QObject>
#include <QPointer>

#include <functional>

class QAction;
class QTimer;
class QWidget;
class ContentStore;

// Draws the Preview page: the whole WorkPad rendered as a post, or the focused Library row, in
// a view that runs no script of the content. It also follows what other processes write to the
// database, so that the panes and the preview never disagree.
class PreviewController : public QObject
{
    Q_OBJECT

public:
    enum class Source
    {
        WorkPad,
        Library
    };

    // The view is made a child of viewParent; errors of the drawing are shown over window.
    PreviewController(ContentStore& store, QWidget* window, QWidget* viewParent);
    ~PreviewController() override;

    PreviewView* view() const { return m_view.data(); }

    // Whether the preview area can be seen now (window open, Preview Window on, Preview page):
    // nothing is drawn otherwise.
    void setShownCheck(std::function<bool()> shown) { m_shown = std::move(shown); }
    // The Library row whose preview is drawn (0 for none).
    void setLibraryRow(std::function<int()> row) { m_libraryRow = std::move(row); }
    void setSource(Source source) { m_source = source; }
    Source source() const { return m_source; }

    // Draws the active source.
    void Refresh();
    void RefreshWorkPad();
    void RefreshLibrary();
    void ShowEmpty();
    // Follows writes of other processes while on (on activation and on a light timer).
    void setFollowing(bool on) { m_following = on; }
    void FollowOtherWriters();
    // Ends all drawing: a load still running is dropped and nothing more is drawn.
    void Stop();

    QAction* act_HelpQuickInfo = nullptr;

Q_SIGNALS:
    // Another process changed the database; the panes have re-read their rows.
    void otherWritersChanged();

private:
    bool canShow() const;
    // The WorkPad changed without a pane asking for a new preview (an item handed over by a
    // second start, a package taken in): drawn once the event loop is free.
    void workPadChanged();

    ContentStore& m_store;
    QWidget* m_window;
    // Guarded: the view lives in the window's page area, which may go first.
    QPointer<PreviewView> m_view;
    QTimer* m_followTimer = nullptr;
    QTimer* m_workPadTimer = nullptr;
    std::function<bool()> m_shown;
    std::function<int()> m_libraryRow;
    Source m_source = Source::WorkPad;
    bool m_following = false;
    bool m_stopped = false;
};
