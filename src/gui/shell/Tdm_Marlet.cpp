/*
 * Creates the content store, the package intake and the blog client in a fixed order, owns them,
 * and is the user interface those objects call back into. Each window request goes through a
 * function slot of TMRTWindowHooks. If the slot is empty, an error naming the missing window is
 * shown and the call returns false or an empty url. The object registers itself as the
 * process-wide instance only when construction has finished. Its destructor unregisters it, frees
 * the intake and the blog client, lets the editor hook release the editor if one was used, and
 * then saves the current style.
 */
#include "Tdm_Marlet.h"

#include "EMarletError.h"
#include "TMRTBlogManager.h"
#include "TMRTWindowHooks.h"
#include "TMRT_ContentPackager.h"
#include "TMarletIniFile.h"
#include "TMarletStore.h"
#include "ufunc_MRTGui.h"
#include "ufunc_MRTMessages.h"
#include "ufunc_PackageIntake.h"

#include <QGuiApplication>
#include <QWidget>

namespace {
// Set only at the end of a successful constructor and cleared by the destructor.
Tdm_Marlet* g_instance = nullptr;
}

// The main window is the QObject parent, so this object is deleted along with the main window.
Tdm_Marlet::Tdm_Marlet(QWidget* mainWindow, const UnitFunc_nvAppPath::TAppPaths& paths)
    : QObject(mainWindow), m_mainWindow(mainWindow), m_paths(paths)
{
    // 1. Display formats: every date and time the program shows goes through TMarletFormats
    //    ("mm/dd/yyyy", "h:nn ampm"), so there is no process-wide state to set here.

    // 2. The package reader (its intake creates the drop folder) and the intake on activation.
    //    The store object exists first, unopened, because the intake adds to it.
    m_store = std::make_unique<TMarletStore>(m_paths, this);
    // The intake takes the store by reference, which is why the store must exist, still unopened,
    // before this line.
    m_intake = std::make_unique<TMRT_PackageIntake>(*m_store, m_paths.AppFolder);
    m_intake->setRefreshPreview([this] { Q_EMIT packagesImported(); });
    // The connection's context is this, so it ends with the object; ImportPackages itself ignores
    // activations while the store is not open.
    connect(qGuiApp, &QGuiApplication::applicationStateChanged, this,
            [this](Qt::ApplicationState state) {
                if (state == Qt::ApplicationActive)
                    ImportPackages();
            });

    // 3. The database.
    m_store->OpenDatabase();

    // 4. The one blog client, bound to the publishers of the store.
    m_blog = std::make_unique<TMRTBlogManager>(m_store.get(), this);
    // Loaded after OpenDatabase because the client is bound to the store's publishers.
    m_blog->LoadSettings(TMarletIniFile(m_paths.AppIniFile));

    // 5. Options and the current content style.
    m_store->LoadSettings();
    // Registered last, so instance() never hands out a half-built object; if an earlier step
    // throws, the members already built are destroyed and this line is never reached.
    g_instance = this;
}

Tdm_Marlet::~Tdm_Marlet()
{
    // Cleared only if this object is the registered one.
    if (g_instance == this)
        g_instance = nullptr;
    m_intake.reset();
    m_blog.reset();
    // The release hook runs only if an editor hook was called through this object at least once,
    // and only if the hook is set.
    if (m_editorUsed) {
        if (const auto& release = TMRTWindowHooks::instance().releaseEditor)
            release();
    }
    // The style is saved only to an open store. A failure is logged instead of thrown, because an
    // exception leaving a destructor would terminate the program.
    if (m_store && m_store->isOpen()) {
        try {
            m_store->SaveCurrentStyle();
        } catch (const EMarletError& e) {
            qWarning("Could not save the current content style: %s", qPrintable(e.message()));
        }
    }
}

Tdm_Marlet* Tdm_Marlet::instance()
{
    return g_instance;
}

void Tdm_Marlet::ImportPackages()
{
    // Does nothing while the intake or store is missing or the database is not open.
    if (m_intake && m_store && m_store->isOpen())
        m_intake->ImportPackages();
}

bool Tdm_Marlet::isImporting() const
{
    return m_intake && m_intake->Importing();
}

TMRT_ContentPackager* Tdm_Marlet::packager() const
{
    // Returns null without an intake; otherwise the address of the packager inside the intake,
    // valid as long as m_intake lives.
    return m_intake ? &m_intake->packager() : nullptr;
}

TMessageResult Tdm_Marlet::messageBox(TMessageKind kind, const QString& text,
                                      TMessageButtons buttons)
{
    using namespace ufunc_MRTMessages;
    // The same kind-to-box and button mapping as TMarletWindows::messageBox, parented to the main
    // window.
    switch (kind) {
    case TMessageKind::Information:
        MessageInfo(m_mainWindow, text);
        return TMessageResult::OK;
    case TMessageKind::Error:
        MessageError(m_mainWindow, text);
        return TMessageResult::OK;
    case TMessageKind::Plain:
        MessagePlain(m_mainWindow, text);
        return TMessageResult::OK;
    case TMessageKind::Confirmation:
        break;
    }
    QMessageBox::StandardButtons set = QMessageBox::Yes | QMessageBox::No;
    if (buttons == TMessageButtons::YesNoCancel)
        set |= QMessageBox::Cancel;
    else if (buttons == TMessageButtons::OK)
        set = QMessageBox::Ok;
    switch (MessageConfirm(m_mainWindow, text, set)) {
    case QMessageBox::Yes:
        return TMessageResult::Yes;
    case QMessageBox::Cancel:
        return TMessageResult::Cancel;
    case QMessageBox::Ok:
        return TMessageResult::OK;
    default:
        return TMessageResult::No;
    }
}

void Tdm_Marlet::beginBusy()
{
    ufunc_MRTGui::BeginBusy();
}

void Tdm_Marlet::endBusy()
{
    ufunc_MRTGui::EndBusy();
}

void Tdm_Marlet::missingWindow(const QString& what)
{
    // The name fills %1; for example, "HTML editor" gives "This build of Marlet has no HTML
    // editor."
    ufunc_MRTMessages::MessageError(m_mainWindow, tr("This build of Marlet has no %1.").arg(what));
}

bool Tdm_Marlet::editHTMLItem(QString& title, QString& html)
{
    const auto& hook = TMRTWindowHooks::instance().editHTMLItem;
    if (!hook) {
        missingWindow(tr("HTML editor"));
        return false;
    }
    // The flag is set before the call, so the editor is released at destruction even if the edit
    // throws.
    m_editorUsed = true;
    return hook(m_mainWindow, title, html);
}

bool Tdm_Marlet::editPublishContent(QString& title, QString& html)
{
    const auto& hook = TMRTWindowHooks::instance().editPublishContent;
    if (!hook) {
        missingWindow(tr("HTML editor"));
        return false;
    }
    m_editorUsed = true;
    return hook(m_mainWindow, title, html);
}

bool Tdm_Marlet::editItemProperties(TItemTable table, int uniqueID)
{
    const auto& hook = TMRTWindowHooks::instance().editItemProperties;
    if (!hook) {
        missingWindow(tr("item properties dialog"));
        return false;
    }
    // m_store is never null after construction, so the dereference needs no check.
    return hook(m_mainWindow, *m_store, table, uniqueID);
}

bool Tdm_Marlet::editStyles()
{
    const auto& hook = TMRTWindowHooks::instance().editStyles;
    if (!hook) {
        missingWindow(tr("content style editor"));
        return false;
    }
    return hook(m_mainWindow, *m_store);
}

bool Tdm_Marlet::configureOptions(TMarletOptions& options)
{
    const auto& hook = TMRTWindowHooks::instance().configureOptions;
    if (!hook) {
        missingWindow(tr("configuration dialog"));
        return false;
    }
    return hook(m_mainWindow, options);
}

void Tdm_Marlet::uploadFile(const QString& filePath)
{
    QStringList files{filePath};
    // The upload runs at once through the blog client with a one-item list, and the resulting urls
    // are discarded.
    m_blog->UploadFileList(files);
}

void Tdm_Marlet::showMessage(TMessageKind kind, const QString& text)
{
    messageBox(kind, text, TMessageButtons::OK);
}

bool Tdm_Marlet::showPublisherList()
{
    const auto& hook = TMRTWindowHooks::instance().showPublisherList;
    if (!hook) {
        missingWindow(tr("publisher list"));
        return false;
    }
    return hook(m_mainWindow, *m_blog);
}

void Tdm_Marlet::uploadFileDialog(const QString& localFile, QString& url)
{
    const auto& hook = TMRTWindowHooks::instance().uploadFileDialog;
    if (!hook) {
        missingWindow(tr("upload dialog"));
        // Cleared so the caller sees no address.
        url.clear();
        return;
    }
    hook(m_mainWindow, *m_blog, localFile, url);
}

void Tdm_Marlet::uploadFileList(QStringList& files)
{
    // One upload dialog per file, in order; the list becomes the addresses of the uploads.
    QStringList urls;
    // As in TMarletWindows::uploadFileList, empty names are skipped and files whose upload gives
    // no url are dropped, so the list can come back shorter.
    for (const QString& file : std::as_const(files)) {
        if (file.isEmpty())
            continue;
        QString url;
        uploadFileDialog(file, url);
        if (!url.isEmpty())
            urls.append(url);
    }
    files = urls;
}
