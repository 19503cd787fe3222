#pragma once

#include "AppFolders.h"

#include <QPixmap>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QAction;
class QLabel;
class QMenu;
class QMimeData;
class QSystemTrayIcon;
class QTimer;
class ContentPackage;

// What the drop pad takes from its surroundings; tests replace the parts they watch.
struct DropPadEnvironment
{
    // Whether the desktop offers a system tray; unset: ask QSystemTrayIcon.
    std::optional<bool> TrayAvailable;
    // The beep after a drop; unset: QApplication::beep().
    std::function<void()> Beep;
    // Shows a failed drop's message; unset: an error message box.
    std::function<void(QWidget* parent, const QString& message)> ShowError;
    // Tells what a drop changed (a video frame became its address, ...); unset: the tray
    // icon's balloon, or a message box that does not wait when there is no tray.
    std::function<void(QWidget* parent, const QString& message)> ShowNotice;
};

// The drop pad: a small always-on-top tool window with a tray icon. Every drop onto it becomes
// one content package in the drop folder, where the main program takes it in. The window fades
// when it is not used and can start the main program.
class DropPadWindow : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kDesignWidth = 145;
    static constexpr int kDesignHeight = 58;
    static constexpr int kAnimationInterval = 250;
    static constexpr int kFadeDelay = 10000;
    static constexpr int kFadeStepInterval = 55;
    static constexpr int kFadeStep = 5;
    static constexpr int kFadedAlpha = 75;
    static constexpr int kOpaqueAlpha = 255;

    static QString ApplicationTitle(); // "Marlet Drop Pad"

    // paths: the drop pad's own folders (its settings file and the drop folder).
    explicit DropPadWindow(const AppFolders::DataPaths& paths, DropPadEnvironment environment = {},
                           QWidget* parent = nullptr);
    ~DropPadWindow() override;

    // The current alpha (0..255) of the window, shown through its opacity.
    int Alpha() const { return m_alpha; }
    bool TrayIconActive() const { return m_trayActive; }
    bool ShowingDropPicture() const { return m_showingDrop; }
    const QPixmap& RestingPicture() const { return m_resting; }
    const QPixmap& DropPicture() const { return m_drop; }
    QString PackageFolder() const;

    // Another start of the pad: the window shows (from the tray too), raised and opaque.
    void BringForward();

    // The desktop file id of the drop pad, also the name of its autostart entry.
    static QString DesktopId(); // "org.marlet.MarletDropPad"

    // Converts one drop and writes its packages (one per item: several files give several); a
    // failure is shown and nothing is written. Returns the first package file written, or an
    // empty string.
    QString HandleDrop(const QMimeData& mime);
    // The clipboard taken as a drop (Paste: Ctrl+V, Shift+Insert, the menu); an empty clipboard
    // is said and writes nothing.
    QString pasteClipboard();

    // Counts as use of the pad: opaque again, and the fade starts anew 10 s later.
    void DoActivate();

    // Handlers of the timers, the menu opening and the commands.
    void Timer_AnimationTimer();
    void Timer_FadeOutTimer();
    void PopupMenu1Popup();
    void act_LaunchMarletExecute();
    void act_DropPadVisibleExecute(bool checked);
    void act_ExitExecute();
    void act_StartWithDesktopExecute(bool checked);

    // Writes the settings file (DropPadSettings).
    void SaveSettings();

Q_SIGNALS:
    // The window closed for good ("Exit Drop Pad", or closing without a tray): the program ends.
    void ProgramEnded();

protected:
    bool event(QEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void dragEnterEvent(QDragEnterEvent* e) override;
    void dragMoveEvent(QDragMoveEvent* e) override;
    void dropEvent(QDropEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void createActions();
    // Places the window and sets the options from the settings file; returns whether the
    // window is to be shown.
    bool loadSettings();
    void setAlpha(int alpha);
    void showPicture(bool drop);
    void showError(const QString& message);
    void showNotice(const QString& message);
    void endProgram();

    AppFolders::DataPaths m_paths;
    DropPadEnvironment m_env;
    std::unique_ptr<ContentPackage> m_packager;

    QLabel* img_Logo = nullptr;
    QSystemTrayIcon* JvTrayIcon1 = nullptr;
    QMenu* PopupMenu1 = nullptr;
    QTimer* Timer_Animation = nullptr;
    QTimer* Timer_FadeOut = nullptr;
    QAction* act_LaunchMarlet = nullptr;
    QAction* act_DropPadVisible = nullptr;
    QAction* act_BeepOnDrop = nullptr;
    QAction* act_FadeWhenNotUsed = nullptr;
    QAction* act_StartWithDesktop = nullptr;
    QAction* act_Exit = nullptr;
    QAction* act_Paste = nullptr;

    QPixmap m_resting;
    QPixmap m_drop;
    int m_alpha = 50; // the designed start value, replaced at the first activation
    bool m_trayActive = false;
    bool m_showingDrop = false;
    bool m_ended = false;
};
