#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

// The About box: product and build version, copyright, the executable's date and the web site.
class AboutDialog : public QDialog
{
    Q_OBJECT

public:
    explicit AboutDialog(QWidget* parent = nullptr);
    ~AboutDialog() override;

    // Creates the dialog and shows it modally; it frees itself when closed (nothing waits).
    static void Execute(QWidget* parent = nullptr);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLabel* m_programVersion = nullptr;
    QLabel* m_buildNumber = nullptr;
    QLabel* m_copyright = nullptr;
    QLabel* m_date = nullptr;
    QLabel* m_url = nullptr;
};
