/*
 * Builds the post options panel and runs the server calls that send a post or work with
 * categories. LoadPost() fills the fields and remembers the postid, which decides between creating
 * and updating. draft() and servicePost() read the fields back into the two post forms. Send(),
 * addCategory() and LoadCategories() each start one BlogJob through startJob(). startJob()
 * disables the buttons, lets the progress bar follow the job, and reports the outcome through
 * signals or a message box.
 */
#include "PublishPanel.h"

#include "BlogClient.h"
#include "BlogJob.h"
#include "ContentStore.h"
#include "Gui.h"
#include "JobProgressBar.h"
#include "Messages.h"
#include "PublishingGui.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

PublishPanel::PublishPanel(BlogClient* blog, QWidget* parent) : QWidget(parent), m_blog(blog)
{
    setObjectName(QStringLiteral("frm_MRTPublishPanel"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_postLabel = new QLabel(this);
    m_postLabel->setObjectName(QStringLiteral("lbl_OpenedPost"));
    m_postLabel->hide();
    outer->addWidget(m_postLabel);

    auto* form = new QFormLayout;
    m_form = form;
    cxte_Tags = new QLineEdit(this);
    cxte_Tags->setObjectName(QStringLiteral("cxte_Tags"));
    cxte_Tags->setPlaceholderText(tr("comma-separated"));
    form->addRow(tr("Tags"), cxte_Tags);
    cxte_Excerpt = new QPlainTextEdit(this);
    cxte_Excerpt->setObjectName(QStringLiteral("cxte_Excerpt"));
    cxte_Excerpt->setTabChangesFocus(true);
    // Tall enough for three lines of text.
    cxte_Excerpt->setFixedHeight(cxte_Excerpt->fontMetrics().lineSpacing() * 3 + 12);
    form->addRow(tr("Excerpt"), cxte_Excerpt);
    cxte_Slug = new QLineEdit(this);
    cxte_Slug->setObjectName(QStringLiteral("cxte_Slug"));
    cxte_Slug->setPlaceholderText(tr("from the title"));
    form->addRow(tr("Slug"), cxte_Slug);
    auto* dateRow = new QHBoxLayout;
    cxcb_PostDate = new QCheckBox(tr("Set"), this);
    cxcb_PostDate->setObjectName(QStringLiteral("cxcb_PostDate"));
    cxde_PostDate = new QDateTimeEdit(QDateTime::currentDateTime(), this);
    cxde_PostDate->setObjectName(QStringLiteral("cxde_PostDate"));
    cxde_PostDate->setCalendarPopup(true);
    cxde_PostDate->setDisplayFormat(QStringLiteral("yyyy-MM-dd HH:mm"));
    cxde_PostDate->setTimeSpec(Qt::LocalTime);
    // The date counts only while Set is checked; draft() reads it under the same condition.
    cxde_PostDate->setEnabled(false);
    cxde_PostDate->setToolTip(tr("An earlier date back-dates the post; a later one schedules it."));
    connect(cxcb_PostDate, &QCheckBox::toggled, cxde_PostDate, &QWidget::setEnabled);
    dateRow->addWidget(cxcb_PostDate);
    dateRow->addWidget(cxde_PostDate, 1);
    form->addRow(tr("Date"), dateRow);
    cxcb_FeaturedImage = new QComboBox(this);
    cxcb_FeaturedImage->setObjectName(QStringLiteral("cxcb_FeaturedImage"));
    // Item data holds the full file path while the text shows only its name. The (none) item has
    // empty data, which featuredImage() returns.
    cxcb_FeaturedImage->addItem(tr("(none)"), QString());
    form->addRow(tr("Featured image"), cxcb_FeaturedImage);
    cxte_FeaturedAlt = new QLineEdit(this);
    cxte_FeaturedAlt->setObjectName(QStringLiteral("cxte_FeaturedAlt"));
    cxte_FeaturedAlt->setPlaceholderText(tr("what the picture shows"));
    form->addRow(tr("Its alt text"), cxte_FeaturedAlt);
    connect(cxcb_FeaturedImage, &QComboBox::currentIndexChanged, this,
            [this]() { cxte_FeaturedAlt->setEnabled(!featuredImage().isEmpty()); });
    cxte_FeaturedAlt->setEnabled(false);
    outer->addLayout(form);

    auto* buttons = new QHBoxLayout;
    cxbtn_NewCategory = new QPushButton(tr("New category..."), this);
    cxbtn_NewCategory->setObjectName(QStringLiteral("cxbtn_NewCategory"));
    cxbtn_SaveDraft = new QPushButton(tr("Save Draft to Blog"), this);
    cxbtn_SaveDraft->setObjectName(QStringLiteral("cxbtn_SaveDraft"));
    connect(cxbtn_SaveDraft, &QPushButton::clicked, this, &PublishPanel::saveDraftRequested);
    connect(cxbtn_NewCategory, &QPushButton::clicked, this, &PublishPanel::newCategoryRequested);
    buttons->addWidget(cxbtn_NewCategory);
    buttons->addStretch(1);
    buttons->addWidget(cxbtn_SaveDraft);
    outer->addLayout(buttons);
    m_progress = new JobProgressBar(this);
    outer->addWidget(m_progress);
    outer->addStretch(1);
}

PublishPanel::~PublishPanel() = default;

void PublishPanel::LoadPost(const PostDraft& post)
{
    m_postID = post.postid;
    cxte_Tags->setText(post.tags);
    cxte_Excerpt->setPlainText(post.excerpt);
    cxte_Slug->setText(post.slug);
    // An invalid date, as in an empty PostDraft, unchecks Set and resets the picker to now, so no
    // old date lingers.
    cxcb_PostDate->setChecked(post.date.isValid());
    cxde_PostDate->setDateTime(post.date.isValid() ? post.date.toLocalTime()
                                                   : QDateTime::currentDateTime());
    m_postLabel->setText(post.publish ? tr("Editing published post %1").arg(post.postid)
                                      : tr("Editing draft %1").arg(post.postid));
    // An empty postid hides the label. Clear() passes an empty draft through here, so it also
    // signals leaving update mode.
    m_postLabel->setVisible(!m_postID.isEmpty());
    Q_EMIT updateModeChanged(isUpdate());
}

void PublishPanel::Clear()
{
    LoadPost(PostDraft());
}

void PublishPanel::setTags(const QString& tags)
{
    cxte_Tags->setText(tags);
}

void PublishPanel::setPostPictures(const QStringList& files)
{
    // The chosen picture stays selected when it is still among the files; otherwise the choice
    // falls back to (none).
    const QString chosen = featuredImage();
    cxcb_FeaturedImage->clear();
    cxcb_FeaturedImage->addItem(tr("(none)"), QString());
    for (const QString& f : files)
        cxcb_FeaturedImage->addItem(QFileInfo(f).fileName(), f);
    const int at = cxcb_FeaturedImage->findData(chosen);
    cxcb_FeaturedImage->setCurrentIndex(at >= 0 ? at : 0);
}

QString PublishPanel::featuredImage() const
{
    return cxcb_FeaturedImage->currentData().toString();
}

void PublishPanel::setCapabilities(BlogCapabilities capabilities)
{
    // Hidden rows keep their values, and draft() still reads them.
    m_form->setRowVisible(cxte_Tags, capabilities.testFlag(BlogCapability::Tags));
    m_form->setRowVisible(cxte_Excerpt, capabilities.testFlag(BlogCapability::Excerpt));
    m_form->setRowVisible(cxte_Slug, capabilities.testFlag(BlogCapability::Slug));
    const bool featured = capabilities.testFlag(BlogCapability::FeaturedImage);
    m_form->setRowVisible(cxcb_FeaturedImage, featured);
    m_form->setRowVisible(cxte_FeaturedAlt, featured);
    cxbtn_SaveDraft->setVisible(capabilities.testFlag(BlogCapability::Drafts));
}

BlogPost PublishPanel::servicePost(const QString& title, const QString& content,
                                   const QStringList& categories, bool publish) const
{
    const PostDraft d = draft(title, content, categories, publish);
    BlogPost post;
    post.id = d.postid;
    post.title = d.title;
    post.html = d.content;
    post.categories = d.categories;
    // Example: tags "a, ,b," give a and b; empty parts are skipped, the rest trimmed, and blank
    // ones dropped.
    for (const QString& t : d.tags.split(QLatin1Char(','), Qt::SkipEmptyParts))
        if (!t.trimmed().isEmpty())
            post.tags.append(t.trimmed());
    post.excerpt = d.excerpt;
    post.slug = d.slug;
    post.date = d.date;
    // Not publishing gives Draft. Publishing with a valid date later than now gives Scheduled; any
    // other date gives Published, so a back-dated post goes out at once.
    post.status = !publish ? PostStatus::Draft
                  : d.date.isValid() && d.date > QDateTime::currentDateTime()
                      ? PostStatus::Scheduled
                      : PostStatus::Published;
    post.featuredImage = featuredImage();
    if (!post.featuredImage.isEmpty())
        post.featuredImageAlt = cxte_FeaturedAlt->text().trimmed();
    return post;
}

PostDraft PublishPanel::draft(const QString& title, const QString& content,
                              const QStringList& categories, bool publish) const
{
    PostDraft post;
    post.postid = m_postID;
    post.title = title;
    post.content = content;
    post.categories = categories;
    post.tags = cxte_Tags->text().trimmed();
    post.excerpt = cxte_Excerpt->toPlainText().trimmed();
    post.slug = cxte_Slug->text().trimmed();
    if (cxcb_PostDate->isChecked())
        post.date = cxde_PostDate->dateTime();
    post.publish = publish;
    return post;
}

void PublishPanel::runJob(const QString& title, BlogJob::WorkFunction work,
                          std::function<void(BlogJob&)> done)
{
    startJob(new BlogJob(*m_blog, title, std::move(work), this), std::move(done));
}

void PublishPanel::runServiceJob(BlogServicePtr service, const QString& title,
                                 BlogJob::ServiceWork work, std::function<void(BlogJob&)> done)
{
    startJob(new BlogJob(std::move(service), title, std::move(work), this), std::move(done));
}

void PublishPanel::startJob(BlogJob* job, std::function<void(BlogJob&)> done)
{
    // While m_job is set, Send, NewCategory, addCategory and LoadCategories all refuse to start
    // anything.
    m_job = job;
    cxbtn_SaveDraft->setEnabled(false);
    cxbtn_NewCategory->setEnabled(false);
    m_progress->watch(job);
    // The panel is usable again before any message about the outcome shows.
    const auto ended = [this, job]() {
        // ended runs from whichever signal comes first. The m_job check makes later calls do
        // nothing and stops an older job from re-enabling the buttons during a newer one.
        if (m_job != job)
            return;
        m_job = nullptr;
        cxbtn_SaveDraft->setEnabled(true);
        cxbtn_NewCategory->setEnabled(true);
    };
    connect(job, &BlogJob::succeeded, this, [job, done, ended]() {
        ended();
        done(*job);
    });
    connect(job, &BlogJob::failed, this, [this, ended](const QString& message) {
        ended();
        Messages::MessageError(this, message);
    });
    connect(job, &BlogJob::finished, this, [job, ended]() {
        ended();
        // The job is deleted later rather than inside its own signal.
        job->deleteLater();
    });
    job->start();
}

bool PublishPanel::Send(const QString& title, const QString& content, const QStringList& categories,
                        int publisherID, bool publish)
{
    // Refused while a job runs; the caller learns this from false.
    if (!m_blog || m_job)
        return false;
    BlogServicePtr service = PublishingGui::OpenService(this, *m_blog, publisherID);
    // Without a service nothing is sent, and false is returned with no job started.
    if (!service)
        return false;
    // The fields follow this publisher's capabilities and the content's local pictures before they
    // are read into the post.
    setCapabilities(service->capabilities());
    setPostPictures(BlogClient::LocalPictures(content));
    BlogPost post = servicePost(title, content, categories, publish);
    // A featured image chosen earlier is cleared when this service takes none, even though the
    // hidden row still holds it.
    if (!service->can(BlogCapability::FeaturedImage))
        post.featuredImage.clear();
    // Kept as the fields are now, so the result handler reports on what was sent even if the
    // fields change while the job runs.
    const PostDraft sent = draft(title, content, categories, publish);
    runServiceJob(
        std::move(service), post.id.isEmpty() ? tr("Publishing...") : tr("Updating..."),
        [post](BlogService& blog, BlogJob&) { return std::any(blog.publish(post).id); },
        [this, sent](BlogJob& job) {
            const QString id = job.result<QString>();
            QString text;
            if (!sent.postid.isEmpty())
                text = sent.publish ? tr("Post %1 updated.").arg(id)
                                    : tr("Draft %1 updated on the blog.").arg(id);
            else
                text = sent.publish ? tr("Content Published to PostID %1").arg(id)
                                    : tr("Draft saved to the blog as PostID %1.").arg(id);
            // A saved draft is the post the next Publish completes.
            if (!sent.publish && m_postID.isEmpty()) {
                // Example: a new draft saved as id 42 loads with postid 42, so the next Send
                // updates post 42 instead of creating another.
                PostDraft saved = sent;
                saved.postid = id;
                LoadPost(saved);
            }
            Q_EMIT postSent(id, sent.title, sent.publish);
            Messages::MessageInfo(this, text);
        });
    return true;
}

void PublishPanel::NewCategory(int publisherID)
{
    if (!m_blog || m_job)
        return;
    // The dialog opens without blocking. self guards against the panel being deleted before the
    // dialog closes.
    auto* dialog = new QInputDialog(this);
    dialog->setObjectName(QStringLiteral("dlg_NewCategory"));
    dialog->setWindowTitle(tr("New Category"));
    dialog->setLabelText(tr("Name of the new category:"));
    QPointer<PublishPanel> self(this);
    Gui::OpenModal(dialog, [self, dialog, publisherID](bool accepted) {
        const QString name = dialog->textValue().trimmed();
        if (self && accepted && !name.isEmpty())
            self->addCategory(publisherID, name);
    });
}

void PublishPanel::addCategory(int publisherID, const QString& name)
{
    // Checked again because a job may have started while the dialog was open.
    if (!m_blog || m_job)
        return;
    ContentStore* store = m_blog->publishersTable();
    // A stored publisher whose service kind is not XML-RPC needs no server call here, so the name
    // is passed on at once.
    if (const auto stored =
            store ? store->PublisherServiceOf(publisherID) : std::optional<PublisherService>();
        stored && stored->Kind != serviceKindName(ServiceKind::XmlRpc)) {
        // The service adds a missing category with the post that names it.
        Q_EMIT categoryAdded(name);
        return;
    }
    // If PreparePublisher fails, nothing is emitted.
    if (!m_blog->PreparePublisher(publisherID))
        return;
    if (!m_blog->HasWordPressMethods()) {
        // Other interfaces create a category named with a post.
        Q_EMIT categoryAdded(name);
        return;
    }
    // Only here, with WordPress methods available, is the category created on the server before it
    // is announced.
    runJob(
        tr("Adding the category..."),
        [name](BlogClient& blog, BlogJob&) { return std::any(blog.AddCategory(name)); },
        [this, name](BlogJob&) { Q_EMIT categoryAdded(name); });
}

bool PublishPanel::LoadCategories(int publisherID)
{
    if (!m_blog || m_job)
        return false;
    BlogServicePtr service = PublishingGui::OpenService(this, *m_blog, publisherID);
    if (!service)
        return false;
    setCapabilities(service->capabilities());
    // A service without categories gets an empty list and true at once, with no job.
    if (!service->can(BlogCapability::Categories)) {
        Q_EMIT categoriesLoaded(publisherID, {});
        return true;
    }
    runServiceJob(
        std::move(service), tr("Loading categories..."),
        [](BlogService& blog, BlogJob&) { return std::any(blog.categories()); },
        [this, publisherID](BlogJob& job) {
            QStringList names = job.result<QStringList>();
            // Empty names are dropped and the rest sorted ignoring case. Example: Zed, apple, Main
            // Page gives Main Page, apple, Zed after the move below.
            names.removeAll(QString());
            std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
                return a.compare(b, Qt::CaseInsensitive) < 0;
            });
            // The first name equal to Main Page in any case moves to the front; the others keep
            // their sorted order.
            for (qsizetype i = 0; i < names.size(); ++i) {
                if (names[i].compare(QLatin1String("Main Page"), Qt::CaseInsensitive) == 0) {
                    names.move(i, 0);
                    break;
                }
            }
            Q_EMIT categoriesLoaded(publisherID, names);
        });
    return true;
}
