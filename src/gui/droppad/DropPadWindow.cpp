/*
 * The drop pad window: a small always-on-top tool window that turns drags, drops and pasted
 * clipboard data into content packages written by a ContentPackage. A tray icon carries the same
 * menu. A drop goes from dragEnterEvent, which needs recognised data and a copy or link action, to
 * dropEvent and then HandleDrop. HandleDrop converts the data with DropConversion and saves one
 * package per item. DoActivate makes the window opaque and restarts the fade timer, whose handler
 * lowers the alpha step by step. Closing only hides the window while the tray icon is active;
 * otherwise the settings are saved and ProgramEnded is emitted once.
 */
#include "DropPadWindow.h"

#include "AppSettings.h"
#include "Autostart.h"
#include "ContentPackage.h"
#include "DropConversion.h"
#include "DropMime.h"
#include "DropPadSettings.h"
#include "Markdown.h"
#include "MarletError.h"
#include "ProgramLauncher.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QIcon>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QScreen>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QVBoxLayout>

// The pictures live in this static library; naming the resource here keeps the linker from
// dropping it.
static void initDropPadResources()
{
    Q_INIT_RESOURCE(DropPadResources);
}

namespace {

// Copy where the source allows it, else a link; a drag offering neither is refused.
bool chooseAction(QDropEvent* e)
{
    // possibleActions is what the drag source allows; when both are offered, copy wins.
    const Qt::DropActions offered = e->possibleActions();
    if (offered & Qt::CopyAction)
        e->setDropAction(Qt::CopyAction);
    else if (offered & Qt::LinkAction)
        e->setDropAction(Qt::LinkAction);
    else
        return false;
    return true;
}

} // namespace

QString DropPadWindow::ApplicationTitle()
{
    return tr("Marlet Drop Pad");
}

QString DropPadWindow::DesktopId()
{
    return QStringLiteral("org.marlet.MarletDropPad");
}

// The flags make a tool window that stays above others and is not given focus by clicks; only a
// title and a close button remain in its frame.
DropPadWindow::DropPadWindow(const AppFolders::DataPaths& paths, DropPadEnvironment environment,
                             QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus |
                          Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint),
      m_paths(paths), m_env(std::move(environment))
{
    initDropPadResources();
    setObjectName(QStringLiteral("frm_DropPadMain"));
    // Showing the pad must never take the keyboard from the program the user works in.
    setAttribute(Qt::WA_ShowWithoutActivating);

    // Any activation of the program counts as use of the pad.
    connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState s) {
        // Switching back to the program from another one also restarts the fade.
        if (s == Qt::ApplicationActive)
            DoActivate();
    });
    // End of the session: the tray icon goes, so the closing that follows ends for good.
    connect(qApp, &QGuiApplication::commitDataRequest, this, [this](QSessionManager&) {
        // With m_trayActive cleared, closeEvent accepts the close instead of only hiding the
        // window.
        m_trayActive = false;
        if (JvTrayIcon1)
            JvTrayIcon1->hide();
    });
    connect(qApp, &QCoreApplication::aboutToQuit, this, [this] {
        // Quitting by other means still passes through closeEvent, so the settings are saved and
        // ProgramEnded is sent; m_ended skips this after an exit that already ended.
        if (!m_ended) {
            m_trayActive = false;
            close();
        }
    });

    // The packager creates the drop folder.
    m_packager = std::make_unique<ContentPackage>(m_paths.AppFolder);
    setAcceptDrops(true);

    setWindowTitle(ApplicationTitle());
    m_resting = QPixmap(QStringLiteral(":/droppad/resting.png"));
    m_drop = QPixmap(QStringLiteral(":/droppad/drop.png"));
    img_Logo = new QLabel(this);
    img_Logo->setObjectName(QStringLiteral("img_Logo"));
    // Scaled contents stretch the picture to whatever size the stored settings give the window;
    // the 1x1 minimum lets the window shrink below the picture's own size.
    img_Logo->setScaledContents(true);
    img_Logo->setMinimumSize(1, 1);
    img_Logo->setContextMenuPolicy(Qt::CustomContextMenu);
    // The label fills the whole window, so its clicks reach the pad only through eventFilter.
    img_Logo->installEventFilter(this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(img_Logo);
    // The design size is set first because loadSettings takes its default width and height from
    // it.
    resize(kDesignWidth, kDesignHeight);
    showPicture(false);
    // The start alpha of 50 gives an opacity of 50/255, about 20 %, until the first DoActivate
    // makes the window opaque.
    setAlpha(m_alpha);

    Timer_Animation = new QTimer(this);
    Timer_Animation->setObjectName(QStringLiteral("Timer_Animation"));
    // At 250 ms, a drop shows the drop picture for a quarter second.
    Timer_Animation->setInterval(kAnimationInterval);
    connect(Timer_Animation, &QTimer::timeout, this, &DropPadWindow::Timer_AnimationTimer);
    Timer_FadeOut = new QTimer(this);
    Timer_FadeOut->setObjectName(QStringLiteral("Timer_FadeOut"));
    // The first tick comes 10 s after the last use; Timer_FadeOutTimer then shortens the interval
    // to the step interval.
    Timer_FadeOut->setInterval(kFadeDelay);
    connect(Timer_FadeOut, &QTimer::timeout, this, &DropPadWindow::Timer_FadeOutTimer);

    // The actions must exist before loadSettings sets their check marks and before the tray icon
    // is given the menu.
    createActions();
    connect(img_Logo, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { PopupMenu1->popup(img_Logo->mapToGlobal(pos)); });

    const bool storedVisible = loadSettings();

    // An environment set by a test may force the answer; otherwise Qt asks the desktop.
    const bool trayAvailable = m_env.TrayAvailable.has_value()
                                   ? *m_env.TrayAvailable
                                   : QSystemTrayIcon::isSystemTrayAvailable();
    // The icon object exists even without a tray, so later code can test and hide it; it is shown
    // only when a tray exists.
    JvTrayIcon1 = new QSystemTrayIcon(this);
    JvTrayIcon1->setObjectName(QStringLiteral("JvTrayIcon1"));
    const QIcon icon(QStringLiteral(":/droppad/trayicon.png"));
    setWindowIcon(icon);
    JvTrayIcon1->setIcon(icon);
    JvTrayIcon1->setToolTip(ApplicationTitle());
    JvTrayIcon1->setContextMenu(PopupMenu1);
    connect(JvTrayIcon1, &QSystemTrayIcon::activated, this,
            [this](QSystemTrayIcon::ActivationReason reason) {
                // Only a plain click toggles the window; a context click opens the menu set above.
                if (reason == QSystemTrayIcon::Trigger)
                    act_DropPadVisible->trigger();
            });
    if (trayAvailable) {
        JvTrayIcon1->show();
        m_trayActive = true;
    }

    // Executing the check action toggles it first, so this restores the stored state and shows
    // or hides the window to match. Without a tray a hidden pad could never be shown again, so
    // it is shown.
    const bool visible = storedVisible || !m_trayActive;
    // Example: a stored visible state of true sets the check to false; trigger flips it to true
    // and act_DropPadVisibleExecute(true) shows the window.
    act_DropPadVisible->setChecked(!visible);
    act_DropPadVisible->trigger();
}

DropPadWindow::~DropPadWindow() = default;

void DropPadWindow::createActions()
{
    // Checkable actions start checked; loadSettings and the autostart query replace that state
    // where it matters.
    auto makeAction = [this](const char* name, const QString& caption, bool checkable) {
        auto* action = new QAction(caption, this);
        action->setObjectName(QString::fromLatin1(name));
        action->setCheckable(checkable);
        if (checkable)
            action->setChecked(true);
        return action;
    };
    act_LaunchMarlet = makeAction("act_LaunchMarlet", tr("Launch Marlet..."), false);
    act_DropPadVisible = makeAction("act_DropPadVisible", tr("Show Drop Pad"), true);
    act_BeepOnDrop = makeAction("act_BeepOnDrop", tr("Beep On Drop"), true);
    act_FadeWhenNotUsed = makeAction("act_FadeWhenNotUsed", tr("Fade when not used"), true);
    act_StartWithDesktop = makeAction("act_StartWithDesktop", tr("Start with the desktop"), true);
    act_StartWithDesktop->setChecked(Autostart::IsEnabled(DesktopId()));
    act_Exit = makeAction("act_Exit", tr("Exit Drop Pad"), false);
    act_Paste = makeAction("act_Paste", tr("Paste"), false);
    act_Paste->setShortcuts(
        {QKeySequence(Qt::CTRL | Qt::Key_V), QKeySequence(Qt::SHIFT | Qt::Key_Insert)});
    // Qt fires an action's shortcuts only in widgets the action is added to, so it is added to the
    // window as well as the menu.
    addAction(act_Paste);
    connect(act_Paste, &QAction::triggered, this, &DropPadWindow::pasteClipboard);

    connect(act_LaunchMarlet, &QAction::triggered, this, &DropPadWindow::act_LaunchMarletExecute);
    connect(act_DropPadVisible, &QAction::triggered, this,
            &DropPadWindow::act_DropPadVisibleExecute);
    // Toggling the fade option counts as use: DoActivate either starts the fade timer or leaves it
    // stopped, according to the new state.
    connect(act_FadeWhenNotUsed, &QAction::triggered, this, &DropPadWindow::DoActivate);
    connect(act_StartWithDesktop, &QAction::triggered, this,
            &DropPadWindow::act_StartWithDesktopExecute);
    connect(act_Exit, &QAction::triggered, this, &DropPadWindow::act_ExitExecute);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    PopupMenu1->addAction(act_LaunchMarlet);
    PopupMenu1->addAction(act_Paste);
    PopupMenu1->addSeparator();
    PopupMenu1->addAction(act_DropPadVisible);
    PopupMenu1->addAction(act_BeepOnDrop);
    PopupMenu1->addAction(act_FadeWhenNotUsed);
    PopupMenu1->addAction(act_StartWithDesktop);
    PopupMenu1->addSeparator();
    PopupMenu1->addAction(act_Exit);
    // The menu is refreshed each time it opens, whether from the tray icon or the label.
    connect(PopupMenu1, &QMenu::aboutToShow, this, &DropPadWindow::PopupMenu1Popup);
}

bool DropPadWindow::loadSettings()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    // Without a primary screen the height is 0, which gives a negative default top.
    const int screenHeight = screen ? screen->geometry().height() : 0;
    DropPadSettings::Values defaults;
    // Example: a 1080-pixel screen and a 58-pixel window give a default top of 1080 - 58 - 50 =
    // 972.
    defaults.Top = screenHeight - height() - 50;
    defaults.Left = 0;
    defaults.Width = width();
    defaults.Height = height();
    const DropPadSettings::Values v = DropPadSettings(m_paths.AppIniFile).values(defaults);
    move(v.Left, v.Top);
    resize(v.Width, v.Height);
    act_BeepOnDrop->setChecked(v.BeepOnDrop);
    act_FadeWhenNotUsed->setChecked(v.FadeDropPad);
    // Visibility is returned, not applied: the constructor applies it only after it knows whether
    // a tray exists.
    return v.DropPadVisible;
}

void DropPadWindow::SaveSettings()
{
    DropPadSettings settings(m_paths.AppIniFile);
    DropPadSettings::Values v;
    // x() and y() give the frame's top-left corner, the same point that move() takes in
    // loadSettings.
    v.Top = y();
    v.Left = x();
    v.Width = width();
    v.Height = height();
    v.BeepOnDrop = act_BeepOnDrop->isChecked();
    v.DropPadVisible = act_DropPadVisible->isChecked();
    v.FadeDropPad = act_FadeWhenNotUsed->isChecked();
    settings.setValues(v);
    settings.save();
}

QString DropPadWindow::PackageFolder() const
{
    return m_packager->PackageFolder();
}

void DropPadWindow::setAlpha(int alpha)
{
    m_alpha = alpha;
    // Alpha maps linearly to opacity: 255 is fully opaque, and 75 is about 29 %.
    setWindowOpacity(alpha / 255.0);
}

void DropPadWindow::showPicture(bool drop)
{
    m_showingDrop = drop;
    img_Logo->setPixmap(drop ? m_drop : m_resting);
}

void DropPadWindow::showError(const QString& message)
{
    if (m_env.ShowError) {
        m_env.ShowError(this, message);
        return;
    }
    // The box does not wait: the pad keeps taking drops while it is open.
    auto* box = new QMessageBox(QMessageBox::Critical, ApplicationTitle(), message, QMessageBox::Ok,
                                isVisible() ? this : nullptr);
    // The box deletes itself when closed, since no pointer to it is kept.
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
}

void DropPadWindow::showNotice(const QString& message)
{
    if (m_env.ShowNotice) {
        m_env.ShowNotice(this, message);
        return;
    }
    // The balloon needs a shown tray icon, which m_trayActive tells.
    if (m_trayActive && JvTrayIcon1) {
        JvTrayIcon1->showMessage(ApplicationTitle(), message);
        return;
    }
    auto* box = new QMessageBox(QMessageBox::Information, ApplicationTitle(), message,
                                QMessageBox::Ok, isVisible() ? this : nullptr);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
}

void DropPadWindow::DoActivate()
{
    setAlpha(kOpaqueAlpha);
    // The timer is stopped before its interval is reset, because Timer_FadeOutTimer shortens the
    // interval once fading has begun.
    Timer_FadeOut->stop();
    Timer_FadeOut->setInterval(kFadeDelay);
    // A hidden pad, or fading switched off, leaves the timer stopped with the window opaque.
    if (isVisible() && act_FadeWhenNotUsed->isChecked())
        Timer_FadeOut->start();
}

void DropPadWindow::Timer_FadeOutTimer()
{
    // Fading was switched off or the pad hidden after the timer started, so the window goes back
    // to opaque.
    if (!isVisible() || !act_FadeWhenNotUsed->isChecked()) {
        Timer_FadeOut->stop();
        setAlpha(kOpaqueAlpha);
        return;
    }
    // Example: from 255 in steps of 5 every 55 ms, the alpha reaches 75 after 36 steps, about 2 s;
    // the next tick stops the timer.
    if (m_alpha <= kFadedAlpha) {
        Timer_FadeOut->stop();
        return;
    }
    Timer_FadeOut->setInterval(kFadeStepInterval);
    setAlpha(m_alpha - kFadeStep);
}

void DropPadWindow::Timer_AnimationTimer()
{
    // The timer is stopped on its first tick, so each drop shows the drop picture for one
    // interval; a drop during that interval starts the count again.
    Timer_Animation->stop();
    showPicture(false);
}

void DropPadWindow::PopupMenu1Popup()
{
    // Disabled while the main program already runs on this data folder.
    act_LaunchMarlet->setEnabled(!ProgramLauncher::IsMainProgramRunning(m_paths.DataFolder));
    // The entry may have been changed by the desktop's own settings meanwhile.
    act_StartWithDesktop->setChecked(Autostart::IsEnabled(DesktopId()));
}

void DropPadWindow::act_LaunchMarletExecute()
{
    // Like the shell's "open": a failed start reports nothing.
    ProgramLauncher::LaunchProgram(m_paths.ProgramFolder + ProgramLauncher::MainProgramFileName());
}

void DropPadWindow::act_DropPadVisibleExecute(bool checked)
{
    // checked is the state already toggled by the action; hiding through setVisible does not pass
    // through closeEvent.
    setVisible(checked);
}

void DropPadWindow::act_StartWithDesktopExecute(bool checked)
{
    const QString error = Autostart::SetEnabled(DesktopId(), checked, ApplicationTitle(),
                                                QCoreApplication::applicationFilePath(),
                                                QStringLiteral("org.marlet.Marlet"));
    if (!error.isEmpty()) {
        // On failure, the check mark is read back from the real entry, so the menu shows what the
        // desktop actually has.
        act_StartWithDesktop->setChecked(Autostart::IsEnabled(DesktopId()));
        showError(error);
    }
}

void DropPadWindow::BringForward()
{
    // trigger flips the check to true and shows the window through act_DropPadVisibleExecute,
    // keeping the check mark and the visibility in step.
    if (!act_DropPadVisible->isChecked())
        act_DropPadVisible->trigger();
    show();
    raise();
    activateWindow();
    DoActivate();
}

void DropPadWindow::act_ExitExecute()
{
    // Clearing the tray flag first makes closeEvent accept the close instead of hiding the window.
    m_trayActive = false;
    JvTrayIcon1->hide();
    close();
    // A window that is not shown may not see a close event; it ends all the same.
    if (!m_ended) {
        QCloseEvent e;
        closeEvent(&e);
    }
}

QString DropPadWindow::HandleDrop(const QMimeData& mime)
{
    // The picture and the beep come before the conversion, so they happen even when the drop
    // fails.
    showPicture(true);
    if (act_BeepOnDrop->isChecked()) {
        if (m_env.Beep)
            m_env.Beep();
        else
            QApplication::beep();
    }
    Timer_Animation->start();

    QString message;
    try {
        // Drops follow the main program's setting, kept in its settings file beside ours.
        DropConversion::DropOptions options;
        // Read anew for each drop, so a change in the main program's setting applies to the next
        // drop.
        options.KeepSourceFormatting =
            AppSettings(
                QFileInfo(m_paths.AppIniFile).absoluteDir().filePath(QStringLiteral("Marlet.ini")))
                .keepDropFormatting();
        options.ReadMarkdown = &Markdown::newItemOfFile;
        const DropConversion::DropResult dropped =
            DropConversion::ConvertDropItems(DropMime::FromMimeData(mime), options);
        // Nothing recognised gives no package: it would only make an empty item.
        QString first;
        // Each item becomes its own package; only the first file name is kept for the return
        // value.
        for (const NewItemValues& item : dropped.Items) {
            const QString file = m_packager->SavePackage(ContentPackage::WritePackage(item));
            if (first.isEmpty())
                first = file;
        }
        if (!dropped.Notices.isEmpty()) {
            const QString notice = dropped.Notices.join(QLatin1Char('\n'));
            // Queued, so the notice appears after the drop event has returned to the source
            // program.
            QMetaObject::invokeMethod(
                this, [this, notice] { showNotice(notice); }, Qt::QueuedConnection);
        }
        return first;
    } catch (const MarletError& e) {
        message = e.message();
    } catch (const std::exception& e) {
        message = QString::fromLocal8Bit(e.what());
    }
    // Shown once the drop has finished, so the source program is not held up by the box.
    QMetaObject::invokeMethod(
        this, [this, message] { showError(message); }, Qt::QueuedConnection);
    return {};
}

QString DropPadWindow::pasteClipboard()
{
    DoActivate();
    const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
    // A null clipboard, or data nothing can be made of, gives an error message instead of a
    // package.
    if (!mime || !DropMime::FromMimeData(*mime).hasData()) {
        showError(tr("The clipboard holds nothing that can become an item."));
        return {};
    }
    return HandleDrop(*mime);
}

void DropPadWindow::endProgram()
{
    // Set before the signal, so a handler that quits the program does not make aboutToQuit close
    // the window again.
    m_ended = true;
    Q_EMIT ProgramEnded();
}

bool DropPadWindow::event(QEvent* e)
{
    // Activation of the pad itself counts as use.
    if (e->type() == QEvent::WindowActivate)
        DoActivate();
    return QWidget::event(e);
}

void DropPadWindow::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    // Showing the window starts the fade count.
    DoActivate();
}

void DropPadWindow::closeEvent(QCloseEvent* e)
{
    // Ends any running drop animation, so a reopened pad shows the resting picture.
    Timer_Animation->stop();
    showPicture(false);
    if (m_trayActive) {
        // The tray icon stays the way back: the window only hides.
        e->ignore();
        hide();
        Timer_FadeOut->stop();
        act_DropPadVisible->setChecked(false);
        return;
    }
    // An earlier close already ended the program: accepted without saving again.
    if (m_ended) {
        e->accept();
        return;
    }
    try {
        // A failed save is shown but does not stop the program from ending.
        SaveSettings();
    } catch (const MarletError& err) {
        showError(err.message());
    }
    e->accept();
    endProgram();
}

void DropPadWindow::dragEnterEvent(QDragEnterEvent* e)
{
    // Refused when DropMime recognises nothing in the data or neither copy nor link is allowed;
    // the pad then takes no drop from this drag.
    if (!e->mimeData() || !DropMime::FromMimeData(*e->mimeData()).hasData() || !chooseAction(e)) {
        e->ignore();
        return;
    }
    e->accept();
    // Raised so the pad is on top and opaque while the drag hovers over it.
    raise();
    DoActivate();
}

void DropPadWindow::dragMoveEvent(QDragMoveEvent* e)
{
    // The data was checked on enter; each move only chooses the action again.
    if (chooseAction(e))
        e->accept();
    else
        e->ignore();
}

void DropPadWindow::dropEvent(QDropEvent* e)
{
    // The data is not checked again here; a failed conversion is reported by HandleDrop.
    if (!e->mimeData() || !chooseAction(e)) {
        e->ignore();
        return;
    }
    e->accept();
    // The returned package file name is not needed here.
    HandleDrop(*e->mimeData());
}

bool DropPadWindow::eventFilter(QObject* watched, QEvent* e)
{
    if (watched == img_Logo) {
        if (e->type() == QEvent::MouseButtonPress) {
            // A press on the picture counts as use, even though the window takes no focus.
            DoActivate();
        } else if (e->type() == QEvent::MouseButtonDblClick) {
            DoActivate();
            // Disabled while the menu last found the main program running.
            if (act_LaunchMarlet->isEnabled())
                act_LaunchMarlet->trigger();
            // The double click is consumed, so the label does not handle it further.
            return true;
        }
    }
    return QWidget::eventFilter(watched, e);
}
