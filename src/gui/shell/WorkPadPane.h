#pragma once

#include "PaneBox.h"
#include "PaneView.h"

#include <functional>

class QAction;
class QComboBox;
class QMenu;
class QMimeData;
class LastChange;
struct DropInputs;
class LibraryPane;
class NumberAction;
class WorkPadModel;
class PackageIntake;
class ContentStore;
class AppWindows;

// The WorkPad box of the main window: the list of the post being written, its bar and menus,
// its commands (new, edit, rename, delete, clear, properties, publish, content style), drops
// onto it, and the intake of the drop pad's packages into it.
class WorkPadPane : public PaneBox, public PaneDropHandler
{
    Q_OBJECT

public:
    WorkPadPane(ContentStore& store, PackageIntake& intake, AppWindows& windows,
                QWidget* parent = nullptr);
    ~WorkPadPane() override;

    WorkPadModel* model() const { return m_model; }
    // Drafts of Publish go into the Library's focused folder; Library rows are dragged in.
    void setLibrary(LibraryPane* library) { m_library = library; }
    // Deletes and moves are kept here so that the last one can be undone.
    void setLastChange(LastChange* change) { m_lastChange = change; }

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

    // Paste: the clipboard becomes items after the current row, as the same content dropped
    // there would; an empty clipboard is said.
    void paste();
    void pasteMime(const QMimeData& mime);
    // New Link...: asks for an address and a title; the link goes after the current row.
    void newLink();

    // Drops onto the list (its own rows, Library rows, and other programs' content).
    void paneDragEnter(PaneView* pane, QDragEnterEvent* event) override;
    void paneDragMove(PaneView* pane, QDragMoveEvent* event) override;
    void paneDrop(PaneView* pane, QDropEvent* event) override;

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
    QAction* act_WorkPadPaste = nullptr;
    QAction* act_WorkPadNewLink = nullptr;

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
    // Adds what a drop or paste gives at a 1-based position (-1: the end), in its order.
    void addDropped(const DropInputs& inputs, int position);
    int positionAfterCurrent() const;

    ContentStore& m_store;
    PackageIntake& m_intake;
    AppWindows& m_windows;
    LibraryPane* m_library = nullptr;
    LastChange* m_lastChange = nullptr;
    bool m_connected = false;
    PaneView* m_list = nullptr;
    WorkPadModel* m_model = nullptr;
    NumberAction* m_linesAction = nullptr;
    QComboBox* m_styleCombo = nullptr;
    QComboBox* m_menuStyleCombo = nullptr;
    QAction* m_styleAction = nullptr;
    QMenu* m_menu = nullptr;
    QMenu* m_popup = nullptr;
};
