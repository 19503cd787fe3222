#pragma once

#include "AppFolders.h"

#include <QDialog>

class QLabel;
class QPushButton;

// The About box: product and build version, copyright, the executable's date and the web site.
class AboutDialog : public QDialog
{
    Q_OBJECT

public:
    // paths: where this copy keeps its data, shown to the user.
    explicit AboutDialog(const AppFolders::DataPaths& paths, QWidget* parent = nullptr);
    ~AboutDialog() override;

    // Creates the dialog and shows it modally; it frees itself when closed (nothing waits).
    static void Execute(const AppFolders::DataPaths& paths, QWidget* parent = nullptr);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLabel* m_programVersion = nullptr;
    QLabel* m_buildNumber = nullptr;
    QLabel* m_copyright = nullptr;
    QLabel* m_date = nullptr;
    QLabel* m_url = nullptr;
};
