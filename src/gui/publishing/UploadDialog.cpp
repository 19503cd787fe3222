/*
 * Builds the upload window and runs one upload at a time through the blog client's publishers. The
 * publishers box picks a publisher, and PublishersChange opens its service quietly only to learn
 * its capabilities; a blog without media uploads gets the no-uploads panel in place of the upload
 * action. UploadFile checks the local file, opens the service with its prompts, reads the picture
 * settings and hands a BlogJob a closure that prepares the file with preparedMedia and uploads it.
 * While the job lives, m_job and m_busy are set and setBusy disables everything but the progress
 * panel. Each ending signal of the job clears that state before any message shows, and a success
 * fills the URL box.
 */
#include "UploadDialog.h"

#include "AppSettings.h"
#include "BlogClient.h"
#include "BlogError.h"
#include "BlogJob.h"
#include "ContentStore.h"
#include "Gui.h"
#include "Messages.h"
#include "PictureFormat.h"
#include "PicturePreparer.h"
#include "PublisherServices.h"
#include "PublishingGui.h"
#include "XmlRpcBlogService.h"
#include "XmlRpcClient.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QCoreApplication>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>
#include <QWidgetAction>

namespace {

// Line break used to build the multi-line message texts below.
const QString kCRLF = QStringLiteral("\r\n");

// Everything after the last backslash, slash or drive colon.
QString fileNamePart(const QString& path)
{
    // Starting at -1 makes a path with no separator come back whole, since mid(0) is the entire
    // string.
    qsizetype cut = -1;
    // Takes the largest index over all three separators, so mixed separators work: "C:\pics\a.png"
    // has ':' at 1 and '\' at 7, so the cut is 7 and the result is "a.png".
    for (QChar separator : {QLatin1Char('\\'), QLatin1Char('/'), QLatin1Char(':')})
        cut = std::max(cut, path.lastIndexOf(separator));
    return path.mid(cut + 1);
}

// What an upload brings back to the window.
struct UploadOutcome
{
    // An empty url is reported as "File Not uploaded." rather than as an error.
    QString url;
    QStringList pictureReport; // what was done to a picture, one line each
};

// A picture is sent as the user's picture settings say; any other file as it is. The prepared
// picture is written to `scratch` under its (possibly new) name and type.
MediaUpload preparedMedia(const QString& localPath, const QString& remoteName,
                          const PictureOptions& options, const QTemporaryDir& scratch,
                          QStringList& report)
{
    // Starts as the file sent unchanged under the given name; non-pictures and pictures that
    // preparation left alone are returned in this form.
    MediaUpload media;
    media.localFile = localPath;
    media.remoteName = remoteName;
    QFile file(localPath);
    if (!file.open(QIODevice::ReadOnly))
        throw MarletError(QCoreApplication::translate("UploadDialog", "Cannot read %1: %2")
                              .arg(localPath, file.errorString()));
    // The kind is judged from at most the first 64 bytes of content, so a file's ending plays no
    // part in whether it is treated as a picture.
    const PictureKind kind = PictureFormat::kindOf(file.read(64));
    file.close();
    if (kind == PictureKind::Unknown)
        return media;
    const PreparedPicture picture = PicturePreparer::prepareFile(localPath, options);
    // The MIME type is set before the unchanged check, so even an untouched picture goes out with
    // its type.
    media.mimeType = picture.MimeType;
    if (picture.unchanged())
        return media;
    // The report is filled only when the picture was changed, so an untouched picture adds no
    // lines to the success message.
    report = picture.report();
    // The temporary folder is only needed, and only checked, once a changed picture must be
    // written.
    if (!scratch.isValid())
        throw MarletError(QCoreApplication::translate(
            "UploadDialog", "There is no room for the prepared picture in the temporary folder."));
    // With no remote name given, the local file's name is used as the base for the sent name.
    const QFileInfo name(remoteName.isEmpty() ? QFileInfo(localPath).fileName() : remoteName);
    // A picture written in another format gets the ending of that format.
    QString sentName = name.fileName();
    // A "Beach.JPEG" prepared as "jpg" keeps its name through the jpeg exception; a "photo.png"
    // prepared as "webp" becomes "photo.webp", and "a.b.png" becomes "a.b.webp" because
    // completeBaseName keeps every part before the last dot.
    if (name.suffix().compare(picture.Suffix, Qt::CaseInsensitive) != 0 &&
        !(picture.Suffix == QLatin1String("jpg") &&
          name.suffix().compare(QLatin1String("jpeg"), Qt::CaseInsensitive) == 0))
        sentName = name.completeBaseName() + QLatin1Char('.') + picture.Suffix;
    // The prepared file lives inside scratch, so it exists only as long as the caller keeps that
    // directory alive.
    const QString prepared = scratch.filePath(sentName);
    QFile out(prepared);
    // A failed open, a short write or a failed flush all count as a failure to write.
    if (!out.open(QIODevice::WriteOnly) || out.write(picture.Data) != picture.Data.size() ||
        !out.flush())
        throw MarletError(
            QCoreApplication::translate("UploadDialog", "Cannot write the prepared picture: %1")
                .arg(out.errorString()));
    out.close();
    // Both the file read and the name sent are replaced, so the blog receives the prepared bytes
    // under the adjusted name.
    media.localFile = prepared;
    media.remoteName = sentName;
    return media;
}

} // namespace

UploadDialog::UploadDialog(BlogClient& blog, QWidget* parent) : BaseDialog(parent), m_blog(blog)
{
    setObjectName(QStringLiteral("frm_MRT_UploadFile"));
    setWindowTitle(tr("Upload File"));

    // One action drives the menu entry, the toolbar button and the "Upload File" push button, so
    // its enabled state governs all three.
    act_UploadFile =
        new QAction(QIcon::fromTheme(QStringLiteral("go-up")), tr("Upload File"), this);
    act_UploadFile->setObjectName(QStringLiteral("act_UploadFile"));
    Gui::SetActionHint(act_UploadFile, tr("Upload File"));
    act_ConfigurePublishers = new QAction(tr("Configure Publishers..."), this);
    act_ConfigurePublishers->setObjectName(QStringLiteral("act_ConfigurePublishers"));
    connect(act_UploadFile, &QAction::triggered, this, &UploadDialog::UploadFile);
    connect(act_ConfigurePublishers, &QAction::triggered, this, &UploadDialog::ConfigurePublishers);

    auto* outer = new QVBoxLayout(clientArea());
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    dxBarCombo_Publishers = new QComboBox(this);
    dxBarCombo_Publishers->setObjectName(QStringLiteral("dxBarCombo_Publishers"));
    dxBarCombo_Publishers->setEditable(false);
    dxBarCombo_Publishers->setFixedWidth(100);
    dxBarCombo_Publishers->setToolTip(tr("Publishers"));

    m_menuBar = new QMenuBar(clientArea());
    m_menuBar->setNativeMenuBar(false);
    QMenu* destination = m_menuBar->addMenu(tr("Destination"));
    destination->setObjectName(QStringLiteral("mnu_Destination"));
    destination->addAction(act_UploadFile);
    destination->addSeparator();
    // The menu lists the publishers as a choice that follows the publishers box.
    QMenu* publishersMenu = destination->addMenu(tr("Publishers"));
    // Choosing a publisher in this menu selects it in the box, and that index change runs
    // PublishersChange through the connection made below.
    PublishingGui::MirrorComboInMenu(publishersMenu, dxBarCombo_Publishers);
    destination->addAction(act_ConfigurePublishers);
    outer->addWidget(m_menuBar);

    m_toolBar = new QToolBar(clientArea());
    m_toolBar->setObjectName(QStringLiteral("dxBar_Upload"));
    m_toolBar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_toolBar->addAction(act_UploadFile);
    m_toolBar->addSeparator();
    m_toolBar->addWidget(dxBarCombo_Publishers);
    m_toolBar->addAction(act_ConfigurePublishers);
    outer->addWidget(m_toolBar);

    auto* body = new QWidget(clientArea());
    body->setObjectName(QStringLiteral("pnl_UploadBody"));
    auto* form = new QFormLayout(body);
    form->setContentsMargins(12, 12, 12, 12);

    cxbe_LocalFile = new QLineEdit(body);
    cxbe_LocalFile->setObjectName(QStringLiteral("cxbe_LocalFile"));
    m_btnBrowse = new QToolButton(body);
    m_btnBrowse->setObjectName(QStringLiteral("cxbe_LocalFileButton"));
    m_btnBrowse->setText(QStringLiteral("..."));
    auto* localRow = new QHBoxLayout();
    localRow->addWidget(cxbe_LocalFile);
    localRow->addWidget(m_btnBrowse);
    form->addRow(tr("Local File"), localRow);
    connect(m_btnBrowse, &QToolButton::clicked, this, &UploadDialog::BrowseLocalFile);
    // Every edit of the local path overwrites the remote name with the path's file name part, so a
    // remote name must be typed after the local file is chosen; setLocalFile triggers this too.
    connect(cxbe_LocalFile, &QLineEdit::textChanged, this,
            [this](const QString& text) { cxte_RemoteFile->setText(fileNamePart(text)); });

    cxte_RemoteFile = new QLineEdit(body);
    cxte_RemoteFile->setObjectName(QStringLiteral("cxte_RemoteFile"));
    form->addRow(tr("Remote File"), cxte_RemoteFile);

    cxbe_URL = new QLineEdit(body);
    cxbe_URL->setObjectName(QStringLiteral("cxbe_URL"));
    // Read-only: only a successful upload or useAddress fills it, and uploadedURL reports its
    // text.
    cxbe_URL->setReadOnly(true);
    QPalette grey = cxbe_URL->palette();
    grey.setColor(QPalette::Base, QColor(0xE0, 0xE0, 0xE0));
    cxbe_URL->setPalette(grey);
    m_btnCopy = new QToolButton(body);
    m_btnCopy->setObjectName(QStringLiteral("cxbe_URLButton"));
    m_btnCopy->setIcon(QIcon::fromTheme(QStringLiteral("edit-copy")));
    m_btnCopy->setText(tr("Copy"));
    m_btnCopy->setToolTip(tr("Copy"));
    auto* urlRow = new QHBoxLayout();
    urlRow->addWidget(cxbe_URL);
    urlRow->addWidget(m_btnCopy);
    form->addRow(tr("URL"), urlRow);
    connect(m_btnCopy, &QToolButton::clicked, this, &UploadDialog::CopyURL);

    m_btnUpload = new QPushButton(tr("Upload File"), body);
    m_btnUpload->setObjectName(QStringLiteral("cxbtn_UploadFile"));
    // The push button follows the action's enabled state, so showNoUploads disabling the action
    // greys out this button as well.
    connect(m_btnUpload, &QPushButton::clicked, act_UploadFile, &QAction::trigger);
    connect(act_UploadFile, &QAction::changed, m_btnUpload,
            [this] { m_btnUpload->setEnabled(act_UploadFile->isEnabled()); });
    form->addRow(QString(), m_btnUpload);
    outer->addWidget(body, 1);

    // For a blog without uploads: said at once, with the other ways to go on.
    m_noUploads = new QWidget(clientArea());
    m_noUploads->setObjectName(QStringLiteral("pnl_NoUploads"));
    auto* noUploadsLayout = new QVBoxLayout(m_noUploads);
    noUploadsLayout->setContentsMargins(12, 0, 12, 6);
    auto* noUploadsText =
        new QLabel(tr("This blog takes no file uploads through its interface. Put the file on the "
                      "web elsewhere and give its address, or leave it out."),
                   m_noUploads);
    noUploadsText->setObjectName(QStringLiteral("lbl_NoUploads"));
    noUploadsText->setWordWrap(true);
    noUploadsLayout->addWidget(noUploadsText);
    auto* choices = new QHBoxLayout();
    auto* useAddressButton = new QPushButton(tr("Use an Address..."), m_noUploads);
    useAddressButton->setObjectName(QStringLiteral("cxbtn_UseAddress"));
    auto* leaveOutButton = new QPushButton(tr("Leave It Out"), m_noUploads);
    leaveOutButton->setObjectName(QStringLiteral("cxbtn_LeaveOut"));
    choices->addStretch(1);
    choices->addWidget(useAddressButton);
    choices->addWidget(leaveOutButton);
    noUploadsLayout->addLayout(choices);
    connect(useAddressButton, &QPushButton::clicked, this, &UploadDialog::askAddress);
    connect(leaveOutButton, &QPushButton::clicked, this, &UploadDialog::leaveOut);
    // Hidden until PublishersChange or UploadFile finds a service without media uploads.
    m_noUploads->hide();
    outer->addWidget(m_noUploads);

    // Shown only while a large file uploads; stays usable while the rest is disabled.
    m_progressPanel = new QWidget(clientArea());
    m_progressPanel->setObjectName(QStringLiteral("pnl_UploadProgress"));
    auto* progressRow = new QHBoxLayout(m_progressPanel);
    progressRow->setContentsMargins(12, 0, 12, 6);
    m_progress = new QProgressBar(m_progressPanel);
    m_progress->setObjectName(QStringLiteral("pb_Upload"));
    // A range of 1000 gives steps of a tenth of a percent; the progress handler in UploadFile
    // scales into it.
    m_progress->setRange(0, 1000);
    m_btnCancelUpload = new QPushButton(tr("Cancel"), m_progressPanel);
    m_btnCancelUpload->setObjectName(QStringLiteral("cxbtn_CancelUpload"));
    progressRow->addWidget(m_progress, 1);
    progressRow->addWidget(m_btnCancelUpload);
    connect(m_btnCancelUpload, &QPushButton::clicked, this, &UploadDialog::CancelUpload);
    m_progressPanel->hide();
    outer->addWidget(m_progressPanel);

    // "&Close" ends the dialog with OK; there is no Cancel.
    act_OK()->setText(tr("&Close"));
    cxbtn_OK()->setText(act_OK()->text());
    // Both the Cancel button and its action are hidden, so "&Close" is the only way to accept from
    // the buttons.
    cxbtn_Cancel()->hide();
    act_Cancel()->setVisible(false);

    // Connected before the box is filled, but FillPublisherCombo blocks signals, so the first
    // selection is handled by hand below.
    connect(dxBarCombo_Publishers, &QComboBox::currentIndexChanged, this,
            &UploadDialog::PublishersChange);

    resize(500, 260);
    fillHints();

    // Creation: fill the box; selecting the first publisher runs the publisher change.
    const bool before = dxBarCombo_Publishers->currentIndex() >= 0;
    PublishingGui::FillPublisherCombo(dxBarCombo_Publishers, m_blog);
    // The publisher the window that opened the dialog works with, where there is one.
    if (ContentStore* store = m_blog.publishersTable()) {
        // The selection is moved silently; PublishersChange below then runs once for the final
        // choice instead of twice.
        const int current = dxBarCombo_Publishers->findData(store->CurrentPublisherID());
        if (current >= 0) {
            const QSignalBlocker quiet(dxBarCombo_Publishers);
            dxBarCombo_Publishers->setCurrentIndex(current);
        }
    }
    // Example: an empty box (index -1) filled with three publishers silently selects index 0, so
    // PublishersChange is called here to learn that publisher's capabilities.
    if (!before && dxBarCombo_Publishers->currentIndex() >= 0)
        PublishersChange();
    // The dialog starts with an empty URL box, so uploadedURL stays empty unless an upload or an
    // address fills it.
    cxbe_URL->clear();
}

UploadDialog::~UploadDialog() = default;

QString UploadDialog::FileFilter()
{
    // Three "description|patterns" pairs joined by '|', the form passed to AskOpenFileName in
    // BrowseLocalFile.
    return tr("Images (*.gif, *.jpg, *.png)") + QStringLiteral("|*.gif;*.jpg;*.png|") +
           tr("Documents (*.pdf, *.doc, *.htm, *.html)") +
           QStringLiteral("|*.pdf;*.doc;*.htm;*.html|") + tr("All Files (*.*)") +
           QStringLiteral("|*.*");
}

void UploadDialog::setLocalFile(const QString& path)
{
    cxbe_LocalFile->setText(path);
}

QString UploadDialog::localFile() const
{
    return cxbe_LocalFile->text();
}

QString UploadDialog::uploadedURL() const
{
    return cxbe_URL->text();
}

BlogServicePtr UploadDialog::selectedService(bool quiet)
{
    // With no publisher selected nothing is opened and the recorded capabilities are left as they
    // are.
    const int id = PublishingGui::SelectedPublisherID(dxBarCombo_Publishers);
    if (id < 0)
        return nullptr;
    ContentStore* store = m_blog.publishersTable();
    const auto stored = store ? store->PublisherServiceOf(id) : std::optional<PublisherService>();
    BlogServicePtr service;
    // A publisher with no stored service record, or an XML-RPC one, goes through the blog client
    // itself: quietly it must select and already be configured, otherwise PreparePublisher is
    // asked to get it ready.
    if (!stored || stored->Kind == serviceKindName(ServiceKind::XmlRpc)) {
        if (quiet ? m_blog.SelectPublisher(id) && m_blog.IsConfigured()
                  : m_blog.PreparePublisher(id))
            service = std::make_unique<XmlRpcBlogService>(m_blog);
    } else if (quiet) {
        try {
            service = PublisherServices::open(*store, id);
        } catch (const MarletError&) {
            service = nullptr; // said when the upload is asked for
        }
    } else {
        service = PublishingGui::OpenService(this, m_blog, id);
    }
    // Capabilities and kind are recorded only when a service came back, so after a failed quiet
    // open they stay reset and uploads count as possible.
    if (service) {
        m_capabilities = service->capabilities();
        m_kind = service->kind();
    }
    return service;
}

bool UploadDialog::uploadsPossible() const
{
    // Unknown capabilities count as allowing uploads, so the no-uploads panel appears only for a
    // service that was opened and lacks MediaUpload.
    return !m_capabilities || m_capabilities->testFlag(BlogCapability::MediaUpload);
}

void UploadDialog::showNoUploads(bool show)
{
    m_noUploads->setVisible(show);
    act_UploadFile->setEnabled(!show);
}

void UploadDialog::PublishersChange()
{
    // Everything learned about the previous publisher is cleared first, so a publisher that cannot
    // be opened quietly does not inherit the old capabilities.
    m_blog.ResetPublisher();
    m_capabilities.reset();
    m_kind.reset();
    // The returned service is dropped; the call is made only for the capabilities and kind it
    // records.
    selectedService(true);
    showNoUploads(!uploadsPossible());
}

void UploadDialog::askAddress()
{
    auto* dialog = new QInputDialog(this);
    dialog->setObjectName(QStringLiteral("dlg_FileAddress"));
    dialog->setWindowTitle(tr("Use an Address"));
    dialog->setLabelText(tr("The address where the file is on the web:"));
    dialog->setTextValue(QStringLiteral("https://"));
    // The QPointer lets the callback skip useAddress when this dialog is gone before the input
    // dialog closes.
    QPointer<UploadDialog> self(this);
    Gui::OpenModal(dialog, [self, dialog](bool accepted) {
        if (self && accepted)
            self->useAddress(dialog->textValue().trimmed());
    });
}

void UploadDialog::useAddress(const QString& address)
{
    const QUrl url(address, QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty() ||
        (url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https"))) {
        Messages::MessageError(
            this, tr("\"%1\" is not a web address (http:// or https://).").arg(address));
        return;
    }
    cxbe_URL->setText(url.toString());
    // Accepting the dialog makes the typed address the dialog's result, read through uploadedURL
    // just as an upload's would be.
    act_OK()->trigger();
}

void UploadDialog::leaveOut()
{
    cxbe_URL->clear();
    // An empty URL box with reject means UploadFileDialog hands back an empty address.
    reject();
}

void UploadDialog::BrowseLocalFile()
{
    // The guard makes a late answer do nothing once the box is destroyed; an empty choice keeps
    // the current path.
    QPointer<QLineEdit> box(cxbe_LocalFile);
    Messages::AskOpenFileName(this, tr("Local File"), cxbe_LocalFile->text(), FileFilter(),
                              [box](const QString& chosen) {
                                  if (box && !chosen.isEmpty())
                                      box->setText(chosen);
                              });
}

void UploadDialog::CopyURL()
{
    // Copies whatever the box holds, including an empty text.
    QApplication::clipboard()->setText(cxbe_URL->text());
    Messages::MessageInfo(this, cxbe_URL->text() + kCRLF + tr("Has been Copied to the clipboard."));
}

void UploadDialog::ConfigurePublishers()
{
    // Opened over this dialog (both are application-modal), so that it shows on top of it.
    QPointer<UploadDialog> self(this);
    // The list's result is ignored: the box is refilled and PublishersChange runs in every case,
    // since FillPublisherCombo emits no change signal.
    PublishingGui::ShowPublisherList(this, m_blog, [self](bool) {
        if (!self)
            return;
        PublishingGui::FillPublisherCombo(self->dxBarCombo_Publishers, self->m_blog);
        self->PublishersChange();
    });
}

void UploadDialog::setBusy(bool busy, bool withProgress)
{
    act_OK()->setEnabled(!busy);
    act_Cancel()->setEnabled(!busy);
    cxbtn_OK()->setEnabled(!busy);
    m_menuBar->setEnabled(!busy);
    m_toolBar->setEnabled(!busy);
    // The direct children of the client area are the menu bar, toolbar, form body and the two
    // panels; all but the progress panel are disabled, so Cancel stays usable during an upload.
    for (QWidget* child :
         clientArea()->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (child != m_progressPanel)
            child->setEnabled(!busy);
    }
    // Without progress the panel is hidden even while busy, so files below kProgressThreshold
    // offer no Cancel.
    if (busy && withProgress) {
        m_progress->setValue(0);
        m_btnCancelUpload->setEnabled(true);
        m_progressPanel->show();
    } else {
        m_progressPanel->hide();
    }
}

void UploadDialog::CancelUpload()
{
    // Disabled at once so repeated clicks do nothing; setBusy re-enables it for the next upload
    // with progress.
    m_btnCancelUpload->setEnabled(false);
    if (m_job)
        m_job->cancel();
}

void UploadDialog::UploadFile()
{
    // Only one upload at a time; m_job is cleared by the ending handlers, or becomes null when the
    // job object is deleted.
    if (m_job)
        return;
    // Cleared up front, so a failed or cancelled upload leaves no address behind.
    cxbe_URL->clear();
    const QString localPath = cxbe_LocalFile->text();
    const QFileInfo info(localPath);
    // An empty path, a missing file or a directory all stop here with the same message.
    if (localPath.isEmpty() || !info.exists() || !info.isFile()) {
        Messages::MessageError(this,
                               tr("Unable to locate local file.") + kCRLF + kCRLF + localPath);
        return;
    }
    // This call may prompt; a null service ends the command without a message from this method.
    BlogServicePtr service = selectedService(false);
    if (!service)
        return;
    // Rechecked on the opened service, since the quiet check in PublishersChange may have had no
    // capabilities to go on.
    if (!service->can(BlogCapability::MediaUpload)) {
        showNoUploads(true);
        return;
    }

    PictureOptions options;
    // Without a publishers table the picture options keep their defaults.
    if (ContentStore* store = m_blog.publishersTable()) {
        const AppSettings::Pictures chosen = AppSettings(store->paths().AppIniFile).pictures();
        options.MaxLongSide = chosen.MaxLongSide;
        options.KeepMetadata = chosen.KeepMetadata;
        options.PreferWebP = chosen.PreferWebP;
    }
    // WordPress and a static site serve WebP; the others are not known to.
    options.BlogAcceptsWebP =
        service->kind() == ServiceKind::WordPressRest || service->kind() == ServiceKind::StaticSite;

    // At the threshold of 1024 * 1024 bytes a file of exactly 1048576 bytes gets the progress bar,
    // one of 1048575 bytes does not.
    const bool withProgress = info.size() >= kProgressThreshold;
    setBusy(true, withProgress);
    m_busy.emplace();
    // Name, path and options are captured by value now, so editing the boxes during the upload
    // does not affect it.
    const QString remoteName = cxte_RemoteFile->text().trimmed();
    auto* job = new BlogJob(
        std::move(service), tr("Uploading %1").arg(info.fileName()),
        [remoteName, localPath, options](BlogService& blog, BlogJob&) {
            UploadOutcome outcome;
            // The scratch directory outlives the upload call inside this closure, so the prepared
            // file is still there when it is sent.
            const QTemporaryDir scratch;
            const MediaUpload media =
                preparedMedia(localPath, remoteName, options, scratch, outcome.pictureReport);
            outcome.url = blog.upload(media).url;
            // Wrapped in std::any and read back as UploadOutcome in the success handler.
            return std::any(outcome);
        },
        this);
    m_job = job;
    connect(job, &BlogJob::progress, this, [this](const QString&, qint64 sent, qint64 total) {
        // A zero total is skipped to avoid dividing by zero; 524288 sent of 2097152 gives 250, a
        // quarter of the bar.
        if (total > 0)
            m_progress->setValue(int(sent * 1000 / total));
    });
    // The dialog is usable again before any message about the outcome shows.
    const auto ended = [this]() {
        // Runs first in each ending handler, so the dialog is usable again before any message box
        // shows.
        m_job = nullptr;
        m_busy.reset();
        setBusy(false, false);
    };
    // deleteLater defers the deletion to the event loop; m_job, a QPointer, becomes null once the
    // job is gone.
    connect(job, &BlogJob::finished, job, &QObject::deleteLater);
    // A cancelled upload is the user's own choice; nothing to report.
    connect(job, &BlogJob::cancelled, this, ended);
    connect(job, &BlogJob::failed, this, [this, ended](const QString& message) {
        ended();
        Messages::MessageError(this, message);
    });
    connect(job, &BlogJob::succeeded, this, [this, job, ended]() {
        ended();
        // The job is still alive here, since deleteLater has not yet run.
        const auto outcome = job->result<UploadOutcome>();
        if (!outcome.url.isEmpty()) {
            cxbe_URL->setText(outcome.url);
            QString text = tr("File uploaded to") + QStringLiteral(" \"") + outcome.url +
                           QStringLiteral("\".");
            if (!outcome.pictureReport.isEmpty())
                text += kCRLF + outcome.pictureReport.join(kCRLF);
            Messages::MessageInfo(this, text);
        } else {
            // A service that returns an empty address is reported as not uploaded, and the URL box
            // stays empty.
            Messages::MessageInfo(this, tr("File Not uploaded."));
        }
    });
    job->start();
}
