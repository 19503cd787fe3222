#pragma once

#include <QString>
#include <QWidget>

class QLabel;

// A window that accepts any drop and saves every format the drop offers, name and bytes, as a
// recording folder that the drop tests and `marlet-cli drop --mime-dir` replay.
class DropRecorderWindow : public QWidget
{
    Q_OBJECT

public:
    // Each drop goes into `folder` when `once` is set (the program then ends), else into
    // `folder`/drop-N.
    DropRecorderWindow(const QString& folder, bool once, QWidget* parent = nullptr);

    // Saves what the clipboard holds into `folder`; false (with a warning) when it holds nothing
    // or cannot be saved.
    static bool recordClipboard(const QString& folder);

Q_SIGNALS:
    void Recorded(const QString& folder);

protected:
    void dragEnterEvent(QDragEnterEvent* e) override;
    void dragMoveEvent(QDragMoveEvent* e) override;
    void dropEvent(QDropEvent* e) override;

private:
    QString m_folder;
    bool m_once;
    int m_count = 0;
    QLabel* m_label;
};
