/*
 * Records whatever is dragged onto a Qt window, or currently on the clipboard, into a folder on
 * disk so the MIME data can be inspected later. Each drop reads the drop's MIME data, builds
 * summary lines about the offered actions and formats, saves any image as a PNG, and hands
 * everything to DropRecording::Save. A MarletError rejects the drop and shows its message in the
 * label; success emits Recorded with the folder.
 */
#include "DropRecorderWindow.h"

#include "DropRecording.h"
#include "MarletError.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QDropEvent>
#include <QImage>
#include <QLabel>
#include <QMimeData>
#include <QUrl>
#include <QVBoxLayout>

DropRecorderWindow::DropRecorderWindow(const QString& folder, bool once, QWidget* parent)
    : QWidget(parent), m_folder(folder), m_once(once), m_label(new QLabel(this))
{
    setObjectName(QStringLiteral("frm_DropRecorder"));
    setWindowTitle(QStringLiteral("Drop recorder"));
    // Without this, Qt delivers no drag events to the window.
    setAcceptDrops(true);
    m_label->setAlignment(Qt::AlignCenter);
    m_label->setWordWrap(true);
    m_label->setText(QStringLiteral("Drop here\n%1").arg(folder));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_label);
    setStyleSheet(QStringLiteral("background: #ffe9a8;"));
}

void DropRecorderWindow::dragEnterEvent(QDragEnterEvent* e)
{
    // Accepting with no format check lets every source's data reach dropEvent.
    e->acceptProposedAction();
}

void DropRecorderWindow::dragMoveEvent(QDragMoveEvent* e)
{
    e->acceptProposedAction();
}

void DropRecorderWindow::dropEvent(QDropEvent* e)
{
    // The data is only there while the drop event runs: everything is read and written now.
    const QMimeData& mime = *e->mimeData();
    // In once mode every drop reuses the same folder; otherwise a counter at 0 gives drop-1 first.
    // The counter rises even when saving later fails.
    const QString folder =
        m_once ? m_folder : QDir(m_folder).filePath(QStringLiteral("drop-%1").arg(++m_count));
    QStringList urls;
    for (const QUrl& url : mime.urls())
        urls << url.toString();
    // Action values are written as raw Qt flag integers.
    const QStringList head = {QStringLiteral("proposedAction=%1 possibleActions=%2")
                                  .arg(int(e->proposedAction()))
                                  .arg(int(e->possibleActions())),
                              QStringLiteral("hasHtml=%1 hasText=%2 hasUrls=%3 hasImage=%4")
                                  .arg(int(mime.hasHtml()))
                                  .arg(int(mime.hasText()))
                                  .arg(int(mime.hasUrls()))
                                  .arg(int(mime.hasImage())),
                              QStringLiteral("urls()=") + urls.join(QLatin1Char(' '))};
    QStringList tail;
    try {
        if (mime.hasImage()) {
            const QImage image = qvariant_cast<QImage>(mime.imageData());
            // The folder is created here because the PNG is written before Save runs.
            QDir().mkpath(folder);
            image.save(QDir(folder).filePath(QStringLiteral("imageData.png")));
            tail << QStringLiteral("imageData: %1x%2").arg(image.width()).arg(image.height());
        }
        DropRecording::Save(mime, folder, head, tail);
        // The drop is only accepted after saving succeeds; ignore() below tells the source it was
        // not taken.
        e->acceptProposedAction();
        m_label->setText(
            QStringLiteral("Saved %1 formats in\n%2").arg(mime.formats().size()).arg(folder));
        Q_EMIT Recorded(folder);
    } catch (const MarletError& err) {
        e->ignore();
        m_label->setText(err.message());
        qWarning("%s", qPrintable(err.message()));
    }
}

// Returns false for an empty or missing clipboard or a MarletError. Unlike drops, no PNG or URL
// line is written.
bool DropRecorderWindow::recordClipboard(const QString& folder)
{
    const QMimeData* mime = QApplication::clipboard()->mimeData();
    if (!mime || mime->formats().isEmpty()) {
        qWarning("The clipboard is empty.");
        return false;
    }
    try {
        DropRecording::Save(*mime, folder,
                            {QStringLiteral("clipboard"),
                             QStringLiteral("hasHtml=%1 hasText=%2 hasUrls=%3 hasImage=%4")
                                 .arg(int(mime->hasHtml()))
                                 .arg(int(mime->hasText()))
                                 .arg(int(mime->hasUrls()))
                                 .arg(int(mime->hasImage()))});
    } catch (const MarletError& err) {
        qWarning("%s", qPrintable(err.message()));
        return false;
    }
    return true;
}
