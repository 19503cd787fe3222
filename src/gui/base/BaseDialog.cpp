/*
 * Base for modal dialogs: a stretching client panel above a fixed-height bottom panel, and OK and
 * Cancel actions that drive two buttons. The buttons mirror their actions' text and enabled state.
 * Buttons registered through placeRightAnchored keep their distance from the right edge, and
 * layoutBottom repositions them after every resize, show or caption change. An action's changed
 * signal relayouts the panel, so derived dialogs change a button through its action, not the
 * button itself.
 */
#include "BaseDialog.h"

#include "Gui.h"

#include <algorithm>

#include <QAction>
#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QVBoxLayout>

BaseDialog::BaseDialog(QWidget* parent) : QDialog(parent)
{
    setAttribute(Qt::WA_AlwaysShowToolTips);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    m_client = new QWidget(this);
    m_client->setObjectName(QStringLiteral("pnl_Client"));
    // Stretch 1 gives the client panel all height beyond the fixed bottom panel.
    layout->addWidget(m_client, 1);

    m_bottom = new QWidget(this);
    m_bottom->setObjectName(QStringLiteral("pnl_Bottom"));
    m_bottom->setFixedHeight(kBottomHeight);
    layout->addWidget(m_bottom);

    m_actOK = new QAction(tr("&OK"), this);
    m_actOK->setObjectName(QStringLiteral("act_OK"));
    m_actCancel = new QAction(tr("&Cancel"), this);
    m_actCancel->setObjectName(QStringLiteral("act_Cancel"));
    // OK ends the dialog only when CanAccept() agrees; Cancel rejects at once.
    connect(m_actOK, &QAction::triggered, this, [this] {
        if (CanAccept())
            accept();
    });
    connect(m_actCancel, &QAction::triggered, this, &QDialog::reject);

    m_btnOK = new QPushButton(m_actOK->text(), m_bottom);
    m_btnOK->setObjectName(QStringLiteral("cxbtn_OK"));
    // Default button, so Enter in the dialog clicks OK.
    m_btnOK->setDefault(true);
    connect(m_btnOK, &QPushButton::clicked, m_actOK, &QAction::trigger);
    m_btnCancel = new QPushButton(m_actCancel->text(), m_bottom);
    m_btnCancel->setObjectName(QStringLiteral("cxbtn_Cancel"));
    connect(m_btnCancel, &QPushButton::clicked, m_actCancel, &QAction::trigger);
    // The buttons follow their commands: a dialog may rename OK (say "Insert Table") or switch it
    // off.
    for (auto [action, button] :
         {std::pair{m_actOK, m_btnOK}, std::pair{m_actCancel, m_btnCancel}}) {
        // Copies text and enabled state from the action and relayouts, because a longer caption
        // can widen the button.
        connect(action, &QAction::changed, button, [this, action, button] {
            button->setText(action->text());
            button->setEnabled(action->isEnabled());
            layoutBottom();
        });
    }
    // Design lefts on the 594 pixel panel: OK sits 84 pixels from the right edge (594 - 510) and
    // Cancel 172 (594 - 422).
    placeRightAnchored(m_btnOK, 510);
    placeRightAnchored(m_btnCancel, 422);

    resize(kDefaultWidth, kDefaultHeight);
    fillHints();
}

BaseDialog::~BaseDialog() = default;

bool BaseDialog::CanAccept()
{
    return true;
}

void BaseDialog::fillHints()
{
    Gui::FillActionHints(this);
}

void BaseDialog::placeRightAnchored(QPushButton* button, int designLeft)
{
    button->setFixedHeight(25);
    // A button registered twice only has its distance updated, so it is never laid out twice.
    for (auto& entry : m_rightAnchored) {
        if (entry.first == button) {
            entry.second = kDefaultWidth - designLeft;
            layoutBottom();
            return;
        }
    }
    m_rightAnchored.append({button, kDefaultWidth - designLeft});
    layoutBottom();
}

void BaseDialog::layoutBottom()
{
    // Before the panel has been laid out its width is still 0, so the design width is used
    // instead.
    const int width = m_bottom->width() > 0 ? m_bottom->width() : kDefaultWidth;
    // Buttons are 75 pixels wide; one whose caption needs more grows to the left and moves the
    // buttons left of it along, so that nothing overlaps.
    auto entries = m_rightAnchored;
    // Sorted nearest the right edge first, so each button's extra width pushes the buttons left of
    // it further left.
    std::sort(entries.begin(), entries.end(),
              [](const auto& a, const auto& b) { return a.second < b.second; });
    int shift = 0;
    for (const auto& [button, fromRight] : std::as_const(entries)) {
        const int w = std::max(
            75,
            button->fontMetrics().horizontalAdvance(button->text().remove(QLatin1Char('&'))) + 16);
        // Example: OK needing 100 pixels gives shift 25 and a left of 594 - 84 - 25 = 485, keeping
        // its right edge at 585; Cancel then moves 25 to the left as well.
        shift += w - 75;
        button->setFixedWidth(w);
        button->move(width - fromRight - shift, 5);
    }
}

void BaseDialog::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    layoutBottom();
}

void BaseDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    layoutBottom();
    // Centring happens only for a dialog the program shows without a parent, not for shows the
    // window system causes.
    if (!event->spontaneous() && !parentWidget()) {
        if (QScreen* screen = QGuiApplication::primaryScreen())
            move(screen->availableGeometry().center() - rect().center());
    }
}
