#pragma once

#include "TMRTPaneBox.h"
#include "TMRTPaneView.h"

#include <functional>

class QAction;
class QComboBox;
class QMenu;
class TMRTLibraryPane;
class TMRTNumberAction;
class TMRTWorkPadModel;
class PackageIntake;
class ContentStore;
class TMarletWindows;

// The WorkPad box of the main window: the list of the post being written, its bar and menus,
// its commands (new, edit, rename, delete, clear, properties, publish, content style), drops
// onto it, and the intake of the drop pad's packages into it.
class TMRTWorkPadPane : public TMRTPaneBox, public TMRTPaneDropHandler
{
    Q_OBJECT

public:
    TMRTWorkPadPane(ContentStore& store, PackageIntake& intake, TMarletWindows& windows,
                    QWidget* parent = nullptr);
    ~TMRTWorkPadPane() override;

    TMRTWorkPadModel* model() const { return m_model; }
    // Drafts of Publish go into the Library's focused folder; Library rows are dragged in.
    void setLibrary(TMRTLibraryPane* library) { m_library = library; }

    // The "Work Pad" menu and its popup; the content style entry of the "Publish" menu.
    QMenu* menu() const { return m_menu; }
    QAction* contentStyleMenuAction() const { return m_styleAction; }

    // Binds the list to the store (the first row becomes current) or lets it follow nothing.
    void Connect();
    void Disconnect();
    bool isConnected() const { return m_connected; }
    // Takes every waiting content package in (re-entry returns at once); the newest becomes
    // the selected row.
    void ImportPackages();

    // Applies the "Show Preview" state to the list.
    void applyShowPreview();

    int currentId() const;
    void selectId(int uniqueID);

    // Drops onto the list (its own rows, Library rows, and other programs' content).
    void paneDragEnter(TMRTPaneView* pane, QDragEnterEvent* event) override;
    void paneDragMove(TMRTPaneView* pane, QDragMoveEvent* event) override;
    void paneDrop(TMRTPaneView* pane, QDropEvent* event) override;

    // Actions (named as their objectName)
    QAction* act_WorkPadNewHTML = nullptr;
    QAction* act_WorkPadEdit = nullptr;
    QAction* act_WorkPadRename = nullptr;
    QAction* act_WorkPadDelete = nullptr;
    QAction* act_WorkPadClear = nullptr;
    QAction* act_WorkPadProperties = nullptr;
    QAction* act_WorkPadShowPreview = nullptr;
    QAction* act_WorkPadPublish = nullptr;
    QAction* act_WorkPadEditStyles = nullptr;

Q_SIGNALS:
    // The WorkPad changed in a way its preview shows.
    void previewOutdated();
    // The content style changed: every preview is drawn again.
    void contentStyleChanged();

private:
    void createActions();
    void createMenus();
    void createLayout();
    void fillStyleLists();
    void selectStyleInLists(int uniqueID);
    void contentStyleChosen(int comboIndex);
    void run(const std::function<void()>& command);

    void newHTML();
    void edit();
    void deleteCurrent();
    void clear();
    void properties();
    void publish();
    void editStyles();
    void dropExternal(QDropEvent* event);

    ContentStore& m_store;
    PackageIntake& m_intake;
    TMarletWindows& m_windows;
    TMRTLibraryPane* m_library = nullptr;
    bool m_connected = false;
    TMRTPaneView* m_list = nullptr;
    TMRTWorkPadModel* m_model = nullptr;
    TMRTNumberAction* m_linesAction = nullptr;
    QComboBox* m_styleCombo = nullptr;
    QComboBox* m_menuStyleCombo = nullptr;
    QAction* m_styleAction = nullptr;
    QMenu* m_menu = nullptr;
    QMenu* m_popup = nullptr;
};
