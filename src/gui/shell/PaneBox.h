#pragma once

#include <QFrame>

class QAction;
class NumberAction;
class PaneView;
class QToolBar;
class QToolButton;
class QVBoxLayout;

// The framed box of a main-window pane: a bold caption, then what the pane puts below it. The
// active pane shows a thicker, raised frame.
class PaneBox : public QFrame
{
    Q_OBJECT

public:
    PaneBox(const char* name, const QString& caption, QWidget* parent);

    void setShadow(bool shadow);
    bool hasShadow() const { return m_shadow; }

    // The pane's list or tree.
    PaneView* view() const { return m_view; }
    // Commits an in-place edit of the view.
    void EndEditing();
    int previewLines() const;
    void setPreviewLines(int lines);

protected:
    QVBoxLayout* boxLayout() const { return m_layout; }
    // A toolbar of 16-pixel buttons that never asks for more width than the pane has.
    QToolBar* addBar(const char* name, const QString& title);
    static QToolButton* addButton(QToolBar* bar, QAction* action, const char* name,
                                  const QString& hint);
    static void addSpacer(QToolBar* bar);
    void setView(PaneView* view) { m_view = view; }
    // The "Preview Lines" entry of the pane's menu (1 to 10, 5 at first); it sets the view's
    // preview lines.
    NumberAction* createLinesAction(const char* name);

private:
    QVBoxLayout* m_layout;
    bool m_shadow = false;
    PaneView* m_view = nullptr;
    NumberAction* m_previewLinesAction = nullptr;
};
