#include "AboutDialog.h"

#include "AppFolders.h"
#include "DatabaseSchema.h"
#include "VersionInfo.h"

#include <QApplication>
#include <QDesktopServices>
#include <QEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QScreen>
#include <QUrl>

namespace {
// Each label starts at 230 by 16 pixels at the given position; the lines below the OK button are
// widened afterwards.
QLabel* makeLabel(QWidget* parent, const char* name, const QString& caption, int x, int y)
{
    auto* label = new QLabel(caption, parent);
    label->setObjectName(QString::fromLatin1(name));
    label->move(x, y);
    label->resize(230, 16);
    return label;
}
} // namespace

AboutDialog::AboutDialog(const AppFolders::DataPaths& paths, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::CustomizeWindowHint)
{
    // Every geometry below assumes this size of 337 by 196.
    setFixedSize(337, 196);

    auto* picture = new QLabel(this);
    picture->setObjectName(QStringLiteral("img_Icon"));
    picture->setGeometry(8, 8, 32, 32);
    picture->setPixmap(QApplication::windowIcon().pixmap(32, 32));

    auto* product = makeLabel(this, "lproduct", QStringLiteral("Marlet"), 52, 8);
    QFont bold = product->font();
    bold.setBold(true);
    product->setFont(bold);
    m_programVersion = makeLabel(this, "lprogramversion", tr("Version %s"), 52, 26);
    m_buildNumber = makeLabel(this, "lBuildNumber", tr("Build %s"), 52, 42);
    m_copyright = makeLabel(this, "lcopyright", QStringLiteral("%s"), 52, 58);
    m_date = makeLabel(this, "ldate", QStringLiteral("%s"), 52, 74);
    m_url = makeLabel(this, "lurl", QString(), 52, 90);
    // Below the OK button the lines may use the dialog's whole width: the copyright line is
    // longer than the first lines.
    for (QLabel* line : {m_buildNumber, m_copyright, m_date, m_url})
        line->resize(width() - line->x() - 8, line->height());
    m_url->setCursor(Qt::PointingHandCursor);
    m_url->setStyleSheet(QStringLiteral("color: blue; text-decoration: underline;"));

    // Where this copy keeps the user's data (beside the program, or in the user's folders).
    auto* location =
        makeLabel(this, "ldatalocation", AppFolders::DescribeDataLocation(paths), 8, 112);
    // Spans from 8 to 329, leaving the same 8-pixel margin on both sides of the 337-pixel width.
    location->setGeometry(8, 112, 321, 78);
    location->setWordWrap(true);
    location->setTextInteractionFlags(Qt::TextSelectableByMouse);

    auto* ok = new QPushButton(tr("OK"), this);
    ok->setObjectName(QStringLiteral("cxbtn_OK"));
    ok->setGeometry(254, 8, 75, 25);
    ok->setStyleSheet(QStringLiteral("color: navy;"));
    ok->setDefault(true);
    ok->setAutoDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);

    const VersionInfo info(QCoreApplication::applicationFilePath());
    if (info.Valid()) {
        auto fill = [](QLabel* label, const QString& value) {
            label->setText(label->text().replace(QStringLiteral("%s"), value));
        };
        fill(m_programVersion, info.ProductVersion());
        fill(m_buildNumber, info.FileVersion());
        fill(m_copyright, info.LegalCopyright());
        const QDateTime date = info.FileDate();
        const QLocale locale;
        // The date in the locale's long form followed by a 12-hour time, such as "3:05 PM".
        fill(m_date, locale.toString(date.date(), QLocale::LongFormat) + QLatin1Char(' ') +
                         date.time().toString(QStringLiteral("h:mm AP")));
    }
    setWindowTitle(tr("About Marlet"));
    // The same address as the powered-by line of the content styles.
    m_url->setText(DatabaseSchema::ProductWebSite());
    m_url->installEventFilter(this);
    setWindowIcon(QApplication::windowIcon());

    // Centred on the primary screen's available area; without a screen the window keeps its
    // default position.
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

AboutDialog::~AboutDialog() = default;

bool AboutDialog::eventFilter(QObject* watched, QEvent* event)
{
    // A click on the address opens it in the default browser.
    if (watched == m_url && event->type() == QEvent::MouseButtonRelease) {
        QDesktopServices::openUrl(QUrl(m_url->text()));
        // Returning true stops the release from reaching the label's own handling.
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void AboutDialog::Execute(const AppFolders::DataPaths& paths, QWidget* parent)
{
    // Shown without waiting for it: the command returns and the program runs on beneath it.
    auto* dialog = new AboutDialog(paths, parent ? parent : QApplication::activeWindow());
    // Nothing keeps the pointer, so closing the dialog is what frees it.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowModality(Qt::ApplicationModal);
    dialog->show();
}
