/*
 * Base for pages that are either a free-standing window or a frameless child filling a tab page of
 * the main window. AllowClose can block closing, and allowCloseChanged reports changes to it.
 * closeEvent calls Deactivate() before it accepts.
 */
#include "BasePage.h"

#include <QCloseEvent>
#include <QLayout>
#include <QVBoxLayout>

BasePage::BasePage(QWidget* owner) : QWidget(owner, Qt::Window) {}

BasePage::BasePage(QWidget* mainWindow, QWidget* tabPage)
    : QWidget(tabPage ? tabPage : mainWindow), m_embedded(tabPage != nullptr), m_tabPage(tabPage)
{
    // Embedding reparents nothing: the widget already has tabPage as its parent, and embedInto
    // only clears its window flags and adds it to the layout.
    if (m_embedded)
        embedInto(tabPage);
}

BasePage::~BasePage() = default;

void BasePage::embedInto(QWidget* tabPage)
{
    // A child widget without frame that fills its tab page.
    setWindowFlags(Qt::Widget);
    QLayout* layout = tabPage->layout();
    // A tab page without a layout gets a zero-margin vertical one, so the page fills it edge to
    // edge.
    if (!layout) {
        layout = new QVBoxLayout(tabPage);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
    }
    layout->addWidget(this);
}

void BasePage::setAllowClose(bool allow)
{
    // Setting the current value again emits nothing.
    if (m_allowClose == allow)
        return;
    m_allowClose = allow;
    Q_EMIT allowCloseChanged(allow);
}

void BasePage::Activate()
{
    // Only a free-standing page has its own window to activate; an embedded page's tab is handled
    // by the main window.
    if (!m_embedded)
        activateWindow();
}

void BasePage::Deactivate() {}

void BasePage::closeEvent(QCloseEvent* event)
{
    // While closing is not allowed, the close request is ignored and Deactivate() is not called.
    if (!m_allowClose) {
        event->ignore();
        return;
    }
    Deactivate();
    event->accept();
}
