#pragma once

#include "BaseDialog.h"
#include "BlogJob.h"
#include "Gui.h"

#include <QPointer>

#include <optional>

class QAction;
class QComboBox;
class QLineEdit;
class QMenuBar;
class QProgressBar;
class QPushButton;
class QToolBar;
class QToolButton;
class BlogJob;
class BlogClient;

// Sends one local file to the media store of the chosen blog through its blog service and shows
// the address the blog serves it under, ready to be copied. Pictures are prepared first as the
// user's picture settings say (scaled, turned upright, metadata removed). For a blog that takes
// no uploads the dialog says so at once and offers the other ways: a picture address, or leaving
// the file out.
class UploadDialog : public BaseDialog
{
    Q_OBJECT

public:
    // Files of at least this size upload with a progress bar and a Cancel button.
    static constexpr qint64 kProgressThreshold = 1024 * 1024;

    explicit UploadDialog(BlogClient& blog, QWidget* parent = nullptr);
    ~UploadDialog() override;

    void setLocalFile(const QString& path);
    QString localFile() const;
    // The "URL" box: the address of the last successful upload.
    QString uploadedURL() const;

    void UploadFile();
    void ConfigurePublishers();
    void CopyURL();
    void BrowseLocalFile();
    void PublishersChange();
    // Stops a running upload at once (its connection is closed); the dialog becomes usable again.
    void CancelUpload();
    // True while an upload runs (as a job: the dialog keeps painting and takes Cancel).
    bool isUploading() const { return m_job; }

    static QString FileFilter();

    // The choices shown for a blog without uploads: the file's address on the web (returned as
    // the dialog's address, as an upload's would be), or leaving the file out (an empty one).
    void useAddress(const QString& address);
    void leaveOut();
    bool uploadsPossible() const;

private:
    void setBusy(bool busy, bool withProgress);
    // The selected publisher's service, or nullptr (an incomplete XML-RPC publisher says nothing
    // here; its upload asks for the settings).
    BlogServicePtr selectedService(bool quiet);
    void showNoUploads(bool show);
    void askAddress();

    BlogClient& m_blog;
    QMenuBar* m_menuBar = nullptr;
    QToolBar* m_toolBar = nullptr;
    QAction* act_UploadFile = nullptr;
    QAction* act_ConfigurePublishers = nullptr;
    QComboBox* dxBarCombo_Publishers = nullptr;
    QLineEdit* cxbe_LocalFile = nullptr;
    QToolButton* m_btnBrowse = nullptr;
    QLineEdit* cxte_RemoteFile = nullptr;
    QLineEdit* cxbe_URL = nullptr;
    QToolButton* m_btnCopy = nullptr;
    QPushButton* m_btnUpload = nullptr;
    QWidget* m_progressPanel = nullptr;
    QProgressBar* m_progress = nullptr;
    QPushButton* m_btnCancelUpload = nullptr;
    QWidget* m_noUploads = nullptr;
    QPointer<BlogJob> m_job;
    std::optional<Gui::BusyPointer> m_busy;
    std::optional<BlogCapabilities> m_capabilities;
    std::optional<ServiceKind> m_kind;
};
