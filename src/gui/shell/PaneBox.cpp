/*
 * Builds the framed box of a pane, whose vertical layout starts with a bold caption. Subclasses
 * add their toolbars and buttons below it with addBar, addButton and addSpacer, and give their
 * view with setView. setShadow switches between a thin plain frame and a thick raised one. The
 * Preview Lines action and setPreviewLines keep the number in the menu and the view's delegate in
 * step.
 */
#include "PaneBox.h"

#include "Gui.h"
#include "NumberAction.h"
#include "PaneDelegate.h"
#include "PaneView.h"

#include <QLabel>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

PaneBox::PaneBox(const char* name, const QString& caption, QWidget* parent)
    : QFrame(parent), m_layout(new QVBoxLayout(this))
{
    setObjectName(QString::fromLatin1(name));
    setFrameStyle(QFrame::Box | QFrame::Plain);
    setLineWidth(1);
    m_layout->setContentsMargins(2, 2, 2, 2);
    m_layout->setSpacing(1);
    auto* label = new QLabel(caption, this);
    label->setObjectName(QString::fromLatin1(name) + QStringLiteral("Caption"));
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    label->setContentsMargins(4, 2, 4, 2);
    m_layout->addWidget(label);
}

void PaneBox::setShadow(bool shadow)
{
    m_shadow = shadow;
    setFrameStyle(shadow ? (QFrame::Panel | QFrame::Raised) : (QFrame::Box | QFrame::Plain));
    setLineWidth(shadow ? 3 : 1);
    // The thicker frame takes its width from the margins, so the bar inside keeps its room and
    // no button of the active pane goes behind the overflow arrow.
    const int margin = shadow ? 0 : 2;
    m_layout->setContentsMargins(margin, margin, margin, margin);
    setProperty("shadow", shadow);
}

QToolBar* PaneBox::addBar(const char* name, const QString& title)
{
    // The bar is parented to the box but not put into its layout; the caller places it.
    auto* bar = new QToolBar(title, this);
    bar->setObjectName(QString::fromLatin1(name));
    bar->setIconSize(QSize(16, 16));
    // With an Ignored width, the bar's size hint never widens the pane; buttons that do not fit go
    // behind the toolbar's overflow arrow.
    bar->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    return bar;
}

QToolButton* PaneBox::addButton(QToolBar* bar, QAction* action, const char* name,
                                const QString& hint)
{
    auto* button = new QToolButton(bar);
    button->setObjectName(QString::fromLatin1(name));
    // The button takes its text, icon and enabled state from the action and triggers it when
    // clicked.
    button->setDefaultAction(action);
    // An empty hint keeps the tooltip the action gives the button.
    if (!hint.isEmpty())
        button->setToolTip(hint);
    bar->addWidget(button);
    return button;
}

void PaneBox::addSpacer(QToolBar* bar)
{
    auto* spacer = new QWidget(bar);
    // An expanding spacer pushes the buttons added after it to the right end of the bar.
    spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    bar->addWidget(spacer);
}

NumberAction* PaneBox::createLinesAction(const char* name)
{
    m_previewLinesAction = new NumberAction(tr("Preview Lines"), 1, 10, this);
    m_previewLinesAction->setObjectName(QString::fromLatin1(name));
    Gui::SetActionHint(m_previewLinesAction, tr("Preview Lines"));
    // The action starts at its minimum of 1, so setting 5 does emit valueChanged, but the
    // connection below does not exist yet, so the view is left untouched here.
    m_previewLinesAction->setValue(5);
    connect(m_previewLinesAction, &NumberAction::valueChanged, this, [this](int lines) {
        // The view may not be set yet when the number changes.
        if (m_view)
            m_view->setPreviewLines(lines);
    });
    return m_previewLinesAction;
}

void PaneBox::EndEditing()
{
    m_view->EndEditing();
}

int PaneBox::previewLines() const
{
    // Reads the count stored in the view's delegate, which is always between 1 and 10.
    return m_view->paneDelegate()->previewLines();
}

void PaneBox::setPreviewLines(int lines)
{
    // Needs createLinesAction and setView to have run. If the action already holds the value,
    // setValue returns early without a signal, so the view is also set directly on the next line;
    // setPreviewLines(12) leaves both at 10.
    m_previewLinesAction->setValue(lines);
    m_view->setPreviewLines(qBound(1, lines, 10));
}
