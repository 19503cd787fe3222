#pragma once

#include <QWidget>

// Base of the pages that live in a tab of the main window (blog manager, search page).
// A page may also be shown free-standing. While AllowClose() is false (the page waits for a
// server, for example) the page can be neither closed nor left.
class BasePage : public QWidget
{
    Q_OBJECT

public:
    // Free-standing page.
    explicit BasePage(QWidget* owner = nullptr);
    // Page embedded in tabPage of the main window.
    BasePage(QWidget* mainWindow, QWidget* tabPage);
    ~BasePage() override;

    bool AllowClose() const { return m_allowClose; }
    void setAllowClose(bool allow);
    bool embedded() const { return m_embedded; }
    QWidget* tabPage() const { return m_tabPage; }

    // Called by the main window when the page's tab is entered and left. Derived pages refresh
    // their content on activation and must call the base version.
    virtual void Activate();
    virtual void Deactivate();

Q_SIGNALS:
    void allowCloseChanged(bool allow);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void embedInto(QWidget* tabPage);

    bool m_allowClose = true;
    bool m_embedded = false;
    QWidget* m_tabPage = nullptr;
};
