#pragma once

#include <QPlainTextEdit>
#include <QPointer>
#include <QWidget>

class QLineEdit;
class QToolButton;

// A one-line view of a long text with a "..." button that opens a pop-up memo editor under it.
// The pop-up's "OK" takes the edited text (and emits textEdited); "Cancel", Escape or a click
// outside the pop-up drop the changes.
class MemoPopupEdit : public QWidget
{
    Q_OBJECT
public:
    explicit MemoPopupEdit(QWidget* parent = nullptr);

    QString text() const { return m_text; }
    // Programmatic change; emits nothing.
    void setText(const QString& text);

    // The open pop-up (null when closed) and its memo, for keyboard focus and tests.
    QWidget* popup() const { return m_popup; }
    QPlainTextEdit* popupMemo() const { return m_memo; }

public Q_SLOTS:
    void showPopup();
    // Ends the pop-up; accept takes the memo's text.
    void closePopup(bool accept);

Q_SIGNALS:
    void textEdited(const QString& text);

private:
    QLineEdit* m_view = nullptr;
    QToolButton* m_button = nullptr;
    QPointer<QWidget> m_popup;
    QPointer<QPlainTextEdit> m_memo;
    QString m_text;
};
