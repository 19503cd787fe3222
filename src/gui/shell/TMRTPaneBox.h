#pragma once

#include <QFrame>

class QAction;
class QToolBar;
class QToolButton;
class QVBoxLayout;

// The framed box of a main-window pane: a bold caption, then what the pane puts below it. The
// active pane shows a thicker, raised frame.
class TMRTPaneBox : public QFrame
{
    Q_OBJECT

public:
    TMRTPaneBox(const char* name, const QString& caption, QWidget* parent);

    void setShadow(bool shadow);
    bool hasShadow() const { return m_shadow; }

protected:
    QVBoxLayout* boxLayout() const { return m_layout; }
    // A toolbar of 16-pixel buttons that never asks for more width than the pane has.
    QToolBar* addBar(const char* name, const QString& title);
    static QToolButton* addButton(QToolBar* bar, QAction* action, const char* name,
                                  const QString& hint);
    static void addSpacer(QToolBar* bar);

private:
    QVBoxLayout* m_layout;
    bool m_shadow = false;
};
