/*
 * Shows a long text as one read-only line beside a "..." button and edits it in a pop-up memo.
 * showPopup builds a MemoPopupFrame on demand, copies m_text into its memo and places it under the
 * widget. The frame's close callback is the one place where edited text comes back: only when
 * accepted and changed does it call setText and emit textEdited. m_popup and m_memo are guarded
 * pointers, so they read null once the frame has deleted itself after closing.
 */
#include "MemoPopupEdit.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QToolButton>
#include <QVBoxLayout>

#include <functional>

namespace {

// The frame of the pop-up: Escape and clicks outside close it without taking the text.
class MemoPopupFrame : public QWidget
{
public:
    MemoPopupFrame(QWidget* parent, std::function<void(bool)> onClose)
        : QWidget(parent, Qt::Popup), m_onClose(std::move(onClose))
    {
        setAttribute(Qt::WA_DeleteOnClose);
    }

    // m_finished lets the callback run only once. It is set before close(), so the closeEvent that
    // close() triggers does not report a second, rejected end.
    void finish(bool accept)
    {
        if (m_finished)
            return;
        m_finished = true;
        m_onClose(accept);
        close();
    }

protected:
    // Any other way of closing, such as a click outside the Qt::Popup window, reports a rejected
    // end here, so the changes are dropped.
    void closeEvent(QCloseEvent* event) override
    {
        if (!m_finished) {
            m_finished = true;
            m_onClose(false);
        }
        QWidget::closeEvent(event);
    }
    void keyPressEvent(QKeyEvent* event) override
    {
        if (event->key() == Qt::Key_Escape) {
            finish(false);
            return;
        }
        QWidget::keyPressEvent(event);
    }

private:
    std::function<void(bool)> m_onClose;
    bool m_finished = false;
};

// The view is a QLineEdit, which shows one line. "\r\n" is replaced first so that it becomes one
// space, not two.
QString oneLine(const QString& text)
{
    QString line = text;
    line.replace(QLatin1String("\r\n"), QLatin1String(" "));
    line.replace(QLatin1Char('\n'), QLatin1Char(' '));
    line.replace(QLatin1Char('\r'), QLatin1Char(' '));
    return line;
}

} // namespace

MemoPopupEdit::MemoPopupEdit(QWidget* parent) : QWidget(parent)
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(1);
    m_view = new QLineEdit(this);
    m_view->setObjectName(QStringLiteral("cxte_MemoView"));
    m_view->setReadOnly(true);
    m_button = new QToolButton(this);
    m_button->setObjectName(QStringLiteral("cxbtn_MemoPopup"));
    m_button->setText(QStringLiteral("..."));
    layout->addWidget(m_view, 1);
    layout->addWidget(m_button);
    setFocusProxy(m_view);
    connect(m_button, &QToolButton::clicked, this, &MemoPopupEdit::showPopup);
}

void MemoPopupEdit::setText(const QString& text)
{
    m_text = text;
    m_view->setText(oneLine(text));
    // Shows the start of the text rather than wherever the cursor ended up after setText.
    m_view->setCursorPosition(0);
    // The tooltip keeps the line breaks but is capped at 2000 characters.
    m_view->setToolTip(text.left(2000));
}

void MemoPopupEdit::showPopup()
{
    // Only one pop-up at a time, so a second click while it is open does nothing.
    if (m_popup)
        return;
    auto* frame = new MemoPopupFrame(this, [this](bool accept) {
        if (accept && m_memo) {
            const QString edited = m_memo->toPlainText();
            // Comparing with m_text stops an OK without changes from emitting textEdited.
            if (edited != m_text) {
                setText(edited);
                Q_EMIT textEdited(edited);
            }
        }
    });
    frame->setObjectName(QStringLiteral("frm_MemoPopup"));
    auto* layout = new QVBoxLayout(frame);
    layout->setContentsMargins(2, 2, 2, 2);
    m_memo = new QPlainTextEdit(frame);
    m_memo->setObjectName(QStringLiteral("cxm_PopupMemo"));
    m_memo->setPlainText(m_text);
    m_memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    layout->addWidget(m_memo, 1);
    auto* buttons = new QHBoxLayout();
    buttons->addStretch(1);
    auto* ok = new QPushButton(tr("OK"), frame);
    ok->setObjectName(QStringLiteral("cxbtn_PopupOK"));
    auto* cancel = new QPushButton(tr("Cancel"), frame);
    cancel->setObjectName(QStringLiteral("cxbtn_PopupCancel"));
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    connect(ok, &QPushButton::clicked, frame, [frame] { frame->finish(true); });
    connect(cancel, &QPushButton::clicked, frame, [frame] { frame->finish(false); });

    // At least 420 pixels wide and 260 high, opened at the widget's bottom-left corner.
    const int width = qMax(this->width(), 420);
    frame->resize(width, 260);
    QPoint pos = mapToGlobal(QPoint(0, height()));
    if (QScreen* screen = this->screen()) {
        const QRect area = screen->availableGeometry();
        // If it would run past the usable bottom of the screen, it opens above the widget instead.
        // x is clamped so the right edge stays on screen: for an area of 0..1919 and a width of
        // 420, x is kept at or below 1499.
        if (pos.y() + frame->height() > area.bottom())
            pos.setY(mapToGlobal(QPoint(0, 0)).y() - frame->height());
        pos.setX(qBound(area.left(), pos.x(), qMax(area.left(), area.right() - width)));
    }
    frame->move(pos);
    m_popup = frame;
    frame->show();
    // Focus goes to the memo so typing can start at once.
    m_memo->setFocus();
}

void MemoPopupEdit::closePopup(bool accept)
{
    // The static_cast holds because showPopup only ever stores a MemoPopupFrame here. When no
    // pop-up is open the pointer is null and nothing happens.
    if (auto* frame = static_cast<MemoPopupFrame*>(m_popup.data()))
        frame->finish(accept);
}
