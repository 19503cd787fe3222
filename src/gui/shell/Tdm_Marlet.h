#pragma once

#include "TMRTBlogUserInterface.h"
#include "TMarletUserInterface.h"
#include "UnitFunc_nvAppPath.h"

#include <QObject>
#include <QPointer>

#include <memory>

class QWidget;
class TMarletStore;
class TMRTBlogManager;
class TMRT_ContentPackager;
class TMRT_PackageIntake;

// The data module of the main program: owns the content store (database and current rows), the
// content package reader and the one blog client, and answers what the store and the blog client
// ask of the user interface with the program's windows. It lives as long as the main window.
class Tdm_Marlet : public QObject, public TMarletUserInterface, public TMRTBlogUserInterface
{
    Q_OBJECT

public:
    // The fixed start-up order: display formats, package reader and the intake on activation,
    // OpenDatabase, blog client, LoadSettings. Errors (the database cannot be opened) reach the
    // caller as exceptions, with everything created so far released.
    explicit Tdm_Marlet(QWidget* mainWindow, const UnitFunc_nvAppPath::TAppPaths& paths =
                                                 UnitFunc_nvAppPath::AppPaths());
    // Frees the package reader, the blog client and the editor, then writes the current style.
    ~Tdm_Marlet() override;

    // The one instance (nullptr outside its life).
    static Tdm_Marlet* instance();

    TMarletStore& store() { return *m_store; }
    TMRTBlogManager& blog() { return *m_blog; }
    TMRT_ContentPackager* packager() const;
    TMRT_PackageIntake* intake() const { return m_intake.get(); }
    QWidget* mainWindow() const { return m_mainWindow; }
    const UnitFunc_nvAppPath::TAppPaths& paths() const { return m_paths; }

    // Takes every waiting content package into the WorkPad (re-entry returns at once) and then
    // asks the window to refresh through packagesImported().
    void ImportPackages();
    bool isImporting() const;

    // TMarletUserInterface
    TMessageResult messageBox(TMessageKind kind, const QString& text,
                              TMessageButtons buttons = TMessageButtons::OK) override;
    void beginBusy() override;
    void endBusy() override;
    bool editHTMLItem(QString& title, QString& html) override;
    bool editItemProperties(TItemTable table, int uniqueID) override;
    bool editStyles() override;
    bool configureOptions(TMarletOptions& options) override;
    void uploadFile(const QString& filePath) override;

    // TMRTBlogUserInterface
    void showMessage(TMessageKind kind, const QString& text) override;
    bool showPublisherList() override;
    void uploadFileDialog(const QString& localFile, QString& url) override;
    void uploadFileList(QStringList& files) override;

    // The publish review of the editor; true when left with "Save as Draft".
    bool editPublishContent(QString& title, QString& html);

Q_SIGNALS:
    // Packages were taken in: the window refreshes its panes and preview.
    void packagesImported();

private:
    void missingWindow(const QString& what);

    QPointer<QWidget> m_mainWindow;
    UnitFunc_nvAppPath::TAppPaths m_paths;
    std::unique_ptr<TMarletStore> m_store;
    std::unique_ptr<TMRT_PackageIntake> m_intake;
    std::unique_ptr<TMRTBlogManager> m_blog;
    bool m_editorUsed = false;
};
