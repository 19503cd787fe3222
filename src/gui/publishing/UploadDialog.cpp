#include "UploadDialog.h"

#include "BlogClient.h"
#include "BlogError.h"
#include "BlogJob.h"
#include "Gui.h"
#include "Messages.h"
#include "PublishingGui.h"
#include "XmlRpcClient.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QCoreApplication>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWidgetAction>

namespace {

const QString kCRLF = QStringLiteral("\r\n");

// Everything after the last backslash, slash or drive colon.
QString fileNamePart(const QString& path)
{
    qsizetype cut = -1;
    for (QChar separator : {QLatin1Char('\\'), QLatin1Char('/'), QLatin1Char(':')})
        cut = std::max(cut, path.lastIndexOf(separator));
    return path.mid(cut + 1);
}

} // namespace

UploadDialog::UploadDialog(BlogClient& blog, QWidget* parent) : BaseDialog(parent), m_blog(blog)
{
    setObjectName(QStringLiteral("frm_MRT_UploadFile"));
    setWindowTitle(tr("Upload File"));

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
    connect(cxbe_LocalFile, &QLineEdit::textChanged, this,
            [this](const QString& text) { cxte_RemoteFile->setText(fileNamePart(text)); });

    cxte_RemoteFile = new QLineEdit(body);
    cxte_RemoteFile->setObjectName(QStringLiteral("cxte_RemoteFile"));
    form->addRow(tr("Remote File"), cxte_RemoteFile);

    cxbe_URL = new QLineEdit(body);
    cxbe_URL->setObjectName(QStringLiteral("cxbe_URL"));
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
    connect(m_btnUpload, &QPushButton::clicked, act_UploadFile, &QAction::trigger);
    connect(act_UploadFile, &QAction::changed, m_btnUpload,
            [this] { m_btnUpload->setEnabled(act_UploadFile->isEnabled()); });
    form->addRow(QString(), m_btnUpload);
    outer->addWidget(body, 1);

    // Shown only while a large file uploads; stays usable while the rest is disabled.
    m_progressPanel = new QWidget(clientArea());
    m_progressPanel->setObjectName(QStringLiteral("pnl_UploadProgress"));
    auto* progressRow = new QHBoxLayout(m_progressPanel);
    progressRow->setContentsMargins(12, 0, 12, 6);
    m_progress = new QProgressBar(m_progressPanel);
    m_progress->setObjectName(QStringLiteral("pb_Upload"));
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
    cxbtn_Cancel()->hide();
    act_Cancel()->setVisible(false);

    connect(dxBarCombo_Publishers, &QComboBox::currentIndexChanged, this,
            &UploadDialog::PublishersChange);

    resize(500, 260);
    fillHints();

    // Creation: fill the box; selecting the first publisher runs the publisher change.
    const bool before = dxBarCombo_Publishers->currentIndex() >= 0;
    PublishingGui::FillPublisherCombo(dxBarCombo_Publishers, m_blog);
    if (!before && dxBarCombo_Publishers->currentIndex() >= 0)
        PublishersChange();
    cxbe_URL->clear();
}

UploadDialog::~UploadDialog() = default;

QString UploadDialog::FileFilter()
{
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

void UploadDialog::PublishersChange()
{
    m_blog.ResetPublisher();
    const int id = PublishingGui::SelectedPublisherID(dxBarCombo_Publishers);
    if (id < 0)
        return;
    if (!m_blog.SelectPublisher(id))
        return;
    if (BlogClient::UploadApi(m_blog.SupportedAPI) > 1) {
        act_UploadFile->setEnabled(true);
    } else {
        act_UploadFile->setEnabled(false);
        Messages::MessageError(this,
                               tr("MetaWebLog API or higher currently required to upload files."));
    }
}

void UploadDialog::BrowseLocalFile()
{
    QPointer<QLineEdit> box(cxbe_LocalFile);
    Messages::AskOpenFileName(this, tr("Local File"), cxbe_LocalFile->text(), FileFilter(),
                              [box](const QString& chosen) {
                                  if (box && !chosen.isEmpty())
                                      box->setText(chosen);
                              });
}

void UploadDialog::CopyURL()
{
    QApplication::clipboard()->setText(cxbe_URL->text());
    Messages::MessageInfo(this, cxbe_URL->text() + kCRLF + tr("Has been Copied to the clipboard."));
}

void UploadDialog::ConfigurePublishers()
{
    // Opened over this dialog (both are application-modal), so that it shows on top of it.
    QPointer<UploadDialog> self(this);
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
    for (QWidget* child :
         clientArea()->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (child != m_progressPanel)
            child->setEnabled(!busy);
    }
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
    m_btnCancelUpload->setEnabled(false);
    if (m_job)
        m_job->cancel();
}

void UploadDialog::UploadFile()
{
    if (m_job)
        return;
    cxbe_URL->clear();
    if (BlogClient::UploadApi(m_blog.SupportedAPI) <= 1) {
        Messages::MessageInfo(this, tr("MetaWebLog API is required to upload files."));
        return;
    }
    const QString localPath = cxbe_LocalFile->text();
    const QFileInfo info(localPath);
    if (localPath.isEmpty() || !info.exists() || !info.isFile()) {
        Messages::MessageError(this,
                               tr("Unable to locate local file.") + kCRLF + kCRLF + localPath);
        return;
    }

    const bool withProgress = info.size() >= kProgressThreshold;
    setBusy(true, withProgress);
    m_busy.emplace();
    const QString remoteName = cxte_RemoteFile->text();
    auto* job = new BlogJob(
        m_blog, tr("Uploading %1").arg(info.fileName()),
        [remoteName, localPath](BlogClient& blog, BlogJob& running) {
            QString url;
            blog.UploadFile(blog.BlogID, remoteName, url, localPath,
                            [&running](qint64 sent, qint64 total) {
                                running.reportProgress(QString(), sent, total);
                                return true;
                            });
            return std::any(url);
        },
        this);
    m_job = job;
    connect(job, &BlogJob::progress, this, [this](const QString&, qint64 sent, qint64 total) {
        if (total > 0)
            m_progress->setValue(int(sent * 1000 / total));
    });
    // The dialog is usable again before any message about the outcome shows.
    const auto ended = [this]() {
        m_job = nullptr;
        m_busy.reset();
        setBusy(false, false);
    };
    connect(job, &BlogJob::finished, job, &QObject::deleteLater);
    // A cancelled upload is the user's own choice; nothing to report.
    connect(job, &BlogJob::cancelled, this, ended);
    connect(job, &BlogJob::failed, this, [this, ended](const QString& message) {
        ended();
        Messages::MessageError(this, message);
    });
    connect(job, &BlogJob::succeeded, this, [this, job, ended]() {
        ended();
        const QString url = job->result<QString>();
        if (!url.isEmpty()) {
            cxbe_URL->setText(url);
            Messages::MessageInfo(this, tr("File uploaded to") + QStringLiteral(" \"") + url +
                                            QStringLiteral("\"."));
        } else {
            Messages::MessageInfo(this, tr("File Not uploaded."));
        }
    });
    job->start();
}
