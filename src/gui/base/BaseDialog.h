#pragma once

#include <QDialog>

class QAction;
class QPushButton;
class QWidget;

// Base of the modal dialogs: 594 by 400 client area, centred, a 35 pixel bottom panel with
// "&OK" and "&Cancel" bound to act_OK and act_Cancel. Derived dialogs put their controls on
// clientArea() and may refuse OK by overriding CanAccept().
class BaseDialog : public QDialog
{
    Q_OBJECT

public:
    explicit BaseDialog(QWidget* parent = nullptr);
    ~BaseDialog() override;

    QWidget* clientArea() const { return m_client; }
    QWidget* bottomPanel() const { return m_bottom; }
    QAction* act_OK() const { return m_actOK; }
    QAction* act_Cancel() const { return m_actCancel; }
    QPushButton* cxbtn_OK() const { return m_btnOK; }
    QPushButton* cxbtn_Cancel() const { return m_btnCancel; }

    static constexpr int kDefaultWidth = 594;
    static constexpr int kDefaultHeight = 400;
    static constexpr int kBottomHeight = 35;

protected:
    // Checks before the dialog ends with OK; false keeps it open.
    virtual bool CanAccept();
    // Gives the hints of every action created so far (derived dialogs call it again after
    // creating their own actions).
    void fillHints();
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    // Places a bottom-panel button at its left edge for a 594 pixel wide panel, keeping its
    // distance to the right edge when the dialog is resized (anchored top right).
    void placeRightAnchored(QPushButton* button, int designLeft);

private:
    void layoutBottom();

    QWidget* m_client = nullptr;
    QWidget* m_bottom = nullptr;
    QAction* m_actOK = nullptr;
    QAction* m_actCancel = nullptr;
    QPushButton* m_btnOK = nullptr;
    QPushButton* m_btnCancel = nullptr;
    QList<QPair<QPushButton*, int>> m_rightAnchored;
};
