/*
 * A form that is either a top-level window of its own or embedded to fill a tab page, and that can
 * refuse to close. Closing is vetoed while allowClose is false; otherwise Deactivate runs and the
 * close goes ahead.
 */
#include "Tfrm_MRT_X_BaseEmbedForm.h"

#include <QCloseEvent>
#include <QLayout>
#include <QVBoxLayout>

Tfrm_MRT_X_BaseEmbedForm::Tfrm_MRT_X_BaseEmbedForm(QWidget* owner) : QWidget(owner, Qt::Window) {}

Tfrm_MRT_X_BaseEmbedForm::Tfrm_MRT_X_BaseEmbedForm(QWidget* mainWindow, QWidget* tabPage)
    : QWidget(tabPage ? tabPage : mainWindow), m_embedded(tabPage != nullptr), m_tabPage(tabPage)
{
    if (m_embedded)
        embedInto(tabPage);
}

Tfrm_MRT_X_BaseEmbedForm::~Tfrm_MRT_X_BaseEmbedForm() = default;

void Tfrm_MRT_X_BaseEmbedForm::embedInto(QWidget* tabPage)
{
    // A child widget without frame that fills its tab page.
    setWindowFlags(Qt::Widget);
    // An existing layout of the tab page is reused; otherwise a margin-free one is made so the
    // form fills the page.
    QLayout* layout = tabPage->layout();
    if (!layout) {
        layout = new QVBoxLayout(tabPage);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
    }
    layout->addWidget(this);
}

void Tfrm_MRT_X_BaseEmbedForm::setAllowClose(bool allow)
{
    // The signal fires only on a real change.
    if (m_allowClose == allow)
        return;
    m_allowClose = allow;
    Q_EMIT allowCloseChanged(allow);
}

void Tfrm_MRT_X_BaseEmbedForm::Activate()
{
    if (!m_embedded)
        activateWindow();
}

void Tfrm_MRT_X_BaseEmbedForm::Deactivate() {}

void Tfrm_MRT_X_BaseEmbedForm::closeEvent(QCloseEvent* event)
{
    if (!m_allowClose) {
        event->ignore();
        return;
    }
    Deactivate();
    event->accept();
}
