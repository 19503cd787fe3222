#include "PublishPanel.h"

#include "BlogClient.h"
#include "BlogJob.h"
#include "ContentStore.h"
#include "Gui.h"
#include "JobProgressBar.h"
#include "MarletError.h"
#include "Messages.h"
#include "PictureTextsBox.h"
#include "PublisherServices.h"
#include "PublishingGui.h"
#include "SiteStepsBox.h"
#include "StaticSiteService.h"
#include "XmlRpcBlogService.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>
#include <optional>

namespace {

// What a publish job brings back: the post as the blog holds it, and for a static site its
// layout, for the build and commit that may follow.
struct SentPost
{
    BlogPost post;
    std::optional<SiteLayout> site;
};

} // namespace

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
    // Seconds shown: a date read from the blog is sent back exactly as the user sees it.
    cxde_PostDate->setDisplayFormat(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    cxde_PostDate->setTimeSpec(Qt::LocalTime);
    cxde_PostDate->setEnabled(false);
    cxde_PostDate->setToolTip(tr("An earlier date back-dates the post; a later one schedules it."));
    connect(cxcb_PostDate, &QCheckBox::toggled, cxde_PostDate, &QWidget::setEnabled);
    dateRow->addWidget(cxcb_PostDate);
    dateRow->addWidget(cxde_PostDate, 1);
    form->addRow(tr("Date"), dateRow);
    cxcb_FeaturedImage = new QComboBox(this);
    cxcb_FeaturedImage->setObjectName(QStringLiteral("cxcb_FeaturedImage"));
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
    m_pictureTexts = new PictureTextsBox(this);
    outer->addWidget(m_pictureTexts);

    auto* buttons = new QHBoxLayout;
    cxbtn_NewCategory = new QPushButton(tr("New category..."), this);
    cxbtn_NewCategory->setObjectName(QStringLiteral("cxbtn_NewCategory"));
    cxbtn_SaveDraft = new QPushButton(tr("Save Draft to Blog"), this);
    cxbtn_SaveDraft->setObjectName(QStringLiteral("cxbtn_SaveDraft"));
    connect(cxbtn_SaveDraft, &QPushButton::clicked, this, &PublishPanel::saveDraftRequested);
    cxbtn_PublishDraft = new QPushButton(tr("Publish Draft"), this);
    cxbtn_PublishDraft->setObjectName(QStringLiteral("cxbtn_PublishDraft"));
    cxbtn_PublishDraft->setToolTip(tr("Sends the text and makes the draft public on the blog."));
    connect(cxbtn_PublishDraft, &QPushButton::clicked, this, [this] {
        if (m_job || !isUpdate() || m_status != PostStatus::Draft)
            return;
        m_publishDraft = true;
        Q_EMIT publishDraftRequested();
    });
    connect(cxbtn_NewCategory, &QPushButton::clicked, this, &PublishPanel::newCategoryRequested);
    buttons->addWidget(cxbtn_NewCategory);
    buttons->addStretch(1);
    buttons->addWidget(cxbtn_SaveDraft);
    buttons->addWidget(cxbtn_PublishDraft);
    outer->addLayout(buttons);
    m_notice = new QLabel(this);
    m_notice->setObjectName(QStringLiteral("lbl_PublishNotice"));
    m_notice->setWordWrap(true);
    m_notice->hide();
    outer->addWidget(m_notice);
    m_progress = new JobProgressBar(this);
    outer->addWidget(m_progress);
    m_siteSteps = new SiteStepsBox(this);
    outer->addWidget(m_siteSteps);
    connect(m_siteSteps, &SiteStepsBox::busyChanged, this, &PublishPanel::busyChanged);
    outer->addStretch(1);
    updateButtons();
}

PublishPanel::~PublishPanel() = default;

void PublishPanel::LoadPost(const PostDraft& post)
{
    m_postID = post.postid;
    m_serviceData = post.serviceData;
    const std::optional<PostStatus> status = postStatusOfName(post.status);
    m_status = status ? *status : post.publish ? PostStatus::Published : PostStatus::Draft;
    m_postCategories = post.categories;
    m_categoriesMergedFor = -1;
    m_publishDraft = false;
    showNotice(QString());
    cxte_Tags->setText(post.tags);
    cxte_Excerpt->setPlainText(post.excerpt);
    cxte_Slug->setText(post.slug);
    cxcb_PostDate->setChecked(post.date.isValid());
    cxde_PostDate->setDateTime(post.date.isValid() ? post.date.toLocalTime()
                                                   : QDateTime::currentDateTime());
    showPostState();
    Q_EMIT updateModeChanged(isUpdate());
}

void PublishPanel::showPostState()
{
    QString text;
    switch (m_status) {
    case PostStatus::Draft:
        text = tr("Editing draft %1 (Update keeps it a draft)").arg(m_postID);
        break;
    case PostStatus::Published:
        text = tr("Editing published post %1").arg(m_postID);
        break;
    case PostStatus::Scheduled:
        text = tr("Editing post %1, scheduled").arg(m_postID);
        break;
    case PostStatus::Pending:
        text = tr("Editing post %1, pending review").arg(m_postID);
        break;
    case PostStatus::Private:
        text = tr("Editing private post %1").arg(m_postID);
        break;
    }
    m_postLabel->setText(text);
    m_postLabel->setVisible(isUpdate());
    updateButtons();
}

void PublishPanel::updateButtons()
{
    const bool idle = !m_job;
    const bool openedDraft = isUpdate() && m_status == PostStatus::Draft;
    // Saving an opened published post as a draft would take it off the blog: not offered.
    cxbtn_SaveDraft->setVisible(m_canDraft && (!isUpdate() || openedDraft));
    cxbtn_PublishDraft->setVisible(openedDraft);
    cxbtn_SaveDraft->setEnabled(idle);
    cxbtn_PublishDraft->setEnabled(idle);
    cxbtn_NewCategory->setEnabled(idle);
}

void PublishPanel::showNotice(const QString& text)
{
    m_notice->setText(text);
    m_notice->setVisible(!text.isEmpty());
}

QStringList PublishPanel::categoryChoices(const QStringList& fetched) const
{
    QStringList names = fetched;
    for (const QString& name : m_postCategories)
        if (!name.isEmpty() && !names.contains(name))
            names.append(name);
    return names;
}

PostStatus PublishPanel::statusToSend(bool publish, const QDateTime& date) const
{
    const PostStatus timed = date.isValid() && date > QDateTime::currentDateTime()
                                 ? PostStatus::Scheduled
                                 : PostStatus::Published;
    if (!publish)
        return PostStatus::Draft;
    if (!isUpdate() || m_publishDraft)
        return timed;
    // Update keeps what the post is on the blog; only a public post follows its date.
    switch (m_status) {
    case PostStatus::Published:
    case PostStatus::Scheduled:
        return timed;
    case PostStatus::Draft:
    case PostStatus::Pending:
    case PostStatus::Private:
        break;
    }
    return m_status;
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
    const QString chosen = featuredImage();
    cxcb_FeaturedImage->clear();
    cxcb_FeaturedImage->addItem(tr("(none)"), QString());
    for (const QString& f : files)
        cxcb_FeaturedImage->addItem(QFileInfo(f).fileName(), f);
    const int at = cxcb_FeaturedImage->findData(chosen);
    cxcb_FeaturedImage->setCurrentIndex(at >= 0 ? at : 0);
}

void PublishPanel::showPostPictures(const QString& html, int publisherID)
{
    ContentStore* store = m_blog ? m_blog->publishersTable() : nullptr;
    if (store && publisherID >= 0) {
        const auto stored = store->PublisherServiceOf(publisherID);
        if (!stored || stored->Kind == serviceKindName(ServiceKind::XmlRpc)) {
            if (m_blog->SelectPublisher(publisherID))
                setCapabilities(XmlRpcBlogService::capabilitiesOf(m_blog->SupportedAPI));
        } else {
            try {
                setCapabilities(PublisherServices::open(*store, publisherID)->capabilities());
            } catch (const MarletError&) {
                // An unusable publisher says why when the post is sent; here nothing is asked.
            }
        }
    }
    m_pictureTexts->setPictures(html);
    setPostPictures(BlogClient::LocalPictures(m_pictureTexts->applyTo(html)));
}

QString PublishPanel::featuredImage() const
{
    return cxcb_FeaturedImage->currentData().toString();
}

void PublishPanel::setCapabilities(BlogCapabilities capabilities)
{
    m_form->setRowVisible(cxte_Tags, capabilities.testFlag(BlogCapability::Tags));
    m_form->setRowVisible(cxte_Excerpt, capabilities.testFlag(BlogCapability::Excerpt));
    m_form->setRowVisible(cxte_Slug, capabilities.testFlag(BlogCapability::Slug));
    const bool featured = capabilities.testFlag(BlogCapability::FeaturedImage);
    m_form->setRowVisible(cxcb_FeaturedImage, featured);
    m_form->setRowVisible(cxte_FeaturedAlt, featured);
    m_pictureTexts->setUploads(capabilities.testFlag(BlogCapability::MediaUpload));
    m_canDraft = capabilities.testFlag(BlogCapability::Drafts);
    updateButtons();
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
    for (const QString& t : d.tags.split(QLatin1Char(','), Qt::SkipEmptyParts))
        if (!t.trimmed().isEmpty())
            post.tags.append(t.trimmed());
    post.excerpt = d.excerpt;
    post.slug = d.slug;
    post.date = d.date;
    post.status = postStatusOfName(d.status).value_or(PostStatus::Published);
    post.serviceData = m_serviceData;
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
    const PostStatus status = statusToSend(publish, post.date);
    post.publish = status == PostStatus::Published || status == PostStatus::Scheduled;
    post.status = postStatusName(status);
    return post;
}

void PublishPanel::runJob(const QString& title, BlogJob::WorkFunction work,
                          std::function<void(BlogJob&)> done)
{
    startJob(new BlogJob(*m_blog, title, std::move(work), this), std::move(done));
}

BlogJob* PublishPanel::runServiceJob(BlogServicePtr service, const QString& title,
                                     BlogJob::ServiceWork work, std::function<void(BlogJob&)> done)
{
    return startJob(new BlogJob(std::move(service), title, std::move(work), this), std::move(done));
}

BlogJob* PublishPanel::startJob(BlogJob* job, std::function<void(BlogJob&)> done)
{
    m_job = job;
    updateButtons();
    m_progress->watch(job);
    Q_EMIT busyChanged(true, job->title());
    connect(job, &BlogJob::progress, this, [this, job](const QString& step) {
        if (m_job == job && !step.isEmpty())
            Q_EMIT busyChanged(true, job->title() + QLatin1Char(' ') + step);
    });
    // The panel is usable again before any message about the outcome shows.
    const auto ended = [this, job]() {
        if (m_job != job)
            return;
        m_job = nullptr;
        updateButtons();
        Q_EMIT busyChanged(false, QString());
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
        job->deleteLater();
    });
    job->start();
    return job;
}

bool PublishPanel::Send(const QString& title, const QString& content, const QStringList& categories,
                        int publisherID, bool publish)
{
    if (!m_blog || m_job)
        return false;
    BlogServicePtr service = PublishingGui::OpenService(this, *m_blog, publisherID);
    if (!service) {
        m_publishDraft = false;
        return false;
    }
    setCapabilities(service->capabilities());
    m_pictureTexts->setUploads(service->can(BlogCapability::MediaUpload));
    m_pictureTexts->setPictures(content);
    BlogPost post = servicePost(title, content, categories, publish);
    if (const QStringList waiting = m_pictureTexts->unanswered();
        !waiting.isEmpty() && post.status != PostStatus::Draft) {
        m_publishDraft = false;
        Messages::MessageInfo(
            this, tr("Before the post goes out, Publish Properties needs a word about these "
                     "pictures: %1.\n\nDescribe each for readers who cannot see it (or tick "
                     "\"No text\" for one that only decorates)%2, then send again.")
                      .arg(waiting.join(QStringLiteral(", ")),
                           service->can(BlogCapability::MediaUpload)
                               ? QString()
                               : tr("; this blog takes no uploads: give each local picture's "
                                    "address on the web or leave it out")));
        return false;
    }
    const QString body = m_pictureTexts->applyTo(content);
    setPostPictures(BlogClient::LocalPictures(body));
    post = servicePost(title, body, categories, publish);
    if (!post.featuredImage.isEmpty() && post.featuredImageAlt.isEmpty()) {
        post.featuredImageAlt = m_pictureTexts->altTextOf(post.featuredImage);
        if (post.featuredImageAlt.isEmpty())
            post.featuredImageAlt =
                m_pictureTexts->altTextOf(QUrl::fromLocalFile(post.featuredImage).toString());
    }
    // "Publish Draft" counts for this one send only.
    const bool publishingDraft = std::exchange(m_publishDraft, false) && isUpdate() &&
                                 m_status == PostStatus::Draft && publish;
    if (!service->can(BlogCapability::FeaturedImage))
        post.featuredImage.clear();
    showNotice(QString());
    const QString jobTitle = post.id.isEmpty() ? tr("Publishing...")
                             : publishingDraft ? tr("Publishing the draft...")
                                               : tr("Updating...");
    BlogJob* started = runServiceJob(
        std::move(service), jobTitle,
        [post](BlogService& blog, BlogJob&) {
            SentPost result{blog.publish(post), std::nullopt};
            if (const auto* site = dynamic_cast<const StaticSiteService*>(&blog))
                result.site = site->layout();
            return std::any(result);
        },
        [this, post, publishingDraft](BlogJob& job) {
            const SentPost result = job.result<SentPost>();
            const QString id = result.post.id;
            if (result.site) {
                m_siteSteps->setPublished(
                    *result.site,
                    result.post.serviceData.value(QStringLiteral("files")).toStringList(),
                    post.title);
                showNotice(result.post.serviceData.value(QStringLiteral("warning")).toString());
            }
            const bool isPublic =
                post.status == PostStatus::Published || post.status == PostStatus::Scheduled;
            QString text;
            if (publishingDraft)
                text = tr("Draft %1 published.").arg(id);
            else if (!post.id.isEmpty())
                text = post.status == PostStatus::Draft
                           ? tr("Draft %1 updated on the blog.").arg(id)
                           : tr("Post %1 updated.").arg(id);
            else
                text = isPublic ? QStringLiteral("Content Published to PostID ") + id
                                : tr("Draft saved to the blog as PostID %1.").arg(id);
            if (!post.id.isEmpty() && post.id == m_postID) {
                // The blog now holds what was sent, status included.
                m_status = post.status;
                m_serviceData = result.post.serviceData;
                showPostState();
            } else if (post.status == PostStatus::Draft && m_postID.isEmpty()) {
                // A saved draft is the post the next Update or Publish Draft sends.
                m_postID = id;
                m_serviceData = result.post.serviceData;
                m_status = PostStatus::Draft;
                m_postCategories = post.categories;
                showPostState();
                Q_EMIT updateModeChanged(true);
            }
            Q_EMIT postSent(id, post.title, isPublic);
            Messages::MessageInfo(this, text);
        });
    // Looked for once the job has ended, so that the look is a job of its own.
    auto wasCancelled = std::make_shared<bool>(false);
    connect(started, &BlogJob::cancelled, this, [wasCancelled] { *wasCancelled = true; });
    connect(started, &BlogJob::finished, this, [this, wasCancelled, publisherID, post] {
        if (*wasCancelled)
            findCancelledPost(publisherID, post);
    });
    return true;
}

void PublishPanel::findCancelledPost(int publisherID, const BlogPost& post)
{
    if (!post.id.isEmpty()) {
        const QString text =
            tr("The update was cancelled, but the blog may already hold the changes. Update "
               "again so that it surely holds what this window shows.");
        showNotice(text);
        Q_EMIT busyChanged(false, text);
        return;
    }
    showNotice(tr("Publishing was cancelled, but the blog may already hold the post. Looking "
                  "for it among the blog's recent posts..."));
    BlogServicePtr service =
        m_blog ? PublishingGui::OpenService(this, *m_blog, publisherID) : nullptr;
    if (!service) {
        showNotice(tr("Publishing was cancelled, but the blog may already hold the post: look "
                      "at the blog before publishing again."));
        return;
    }
    const QString title = post.title.trimmed();
    BlogJob* started = runServiceJob(
        std::move(service), tr("Looking for the cancelled post..."),
        [title](BlogService& blog, BlogJob&) {
            // Newest first: the newest post with the title is the likeliest one.
            const BlogPostPage page = blog.posts(1, 20);
            for (const BlogPost& p : page.posts)
                if (p.title.trimmed() == title)
                    return std::any(p);
            return std::any(BlogPost());
        },
        [this, post](BlogJob& job) {
            const BlogPost found = job.result<BlogPost>();
            if (found.id.isEmpty()) {
                showNotice(tr("Publishing was cancelled. The blog's recent posts hold no post "
                              "titled \"%1\": publishing again makes one post.")
                               .arg(post.title));
                return;
            }
            const QString when = found.date.isValid() ? QLocale().toString(found.date.toLocalTime(),
                                                                           QLocale::ShortFormat)
                                                      : tr("no date given");
            showNotice(tr("Publishing was cancelled, but the blog holds post %1 titled \"%2\" "
                          "(%3).")
                           .arg(found.id, found.title, when));
            QPointer<PublishPanel> self(this);
            Messages::AskConfirm(
                this,
                tr("Publishing was cancelled, but the blog holds a post titled \"%1\" (post %2, "
                   "%3), probably the one just sent.\n\nUpdate that post from now on instead "
                   "of making a second one?")
                    .arg(found.title, found.id, when),
                QMessageBox::Yes | QMessageBox::No, tr("Cancelled Publish"),
                [self, found](QMessageBox::StandardButton answer) {
                    if (!self || answer != QMessageBox::Yes || self->m_job)
                        return;
                    self->m_postID = found.id;
                    self->m_status = found.status;
                    self->showNotice(QString());
                    self->showPostState();
                    Q_EMIT self->updateModeChanged(true);
                });
        });
    // The look itself may be cancelled too: then nothing more is known.
    connect(started, &BlogJob::cancelled, this, [this] {
        showNotice(tr("Publishing was cancelled, but the blog may already hold the post: look "
                      "at the blog before publishing again."));
    });
}

void PublishPanel::NewCategory(int publisherID)
{
    if (!m_blog || m_job)
        return;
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
    if (!m_blog || m_job)
        return;
    ContentStore* store = m_blog->publishersTable();
    if (const auto stored =
            store ? store->PublisherServiceOf(publisherID) : std::optional<PublisherService>();
        stored && stored->Kind != serviceKindName(ServiceKind::XmlRpc)) {
        // The service adds a missing category with the post that names it.
        Q_EMIT categoryAdded(name);
        return;
    }
    if (!m_blog->PreparePublisher(publisherID))
        return;
    if (!m_blog->HasWordPressMethods()) {
        // Other interfaces create a category named with a post.
        Q_EMIT categoryAdded(name);
        return;
    }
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
    if (!service->can(BlogCapability::Categories)) {
        Q_EMIT categoriesLoaded(publisherID, categoryChoices({}));
        return true;
    }
    runServiceJob(
        std::move(service), tr("Loading categories..."),
        [](BlogService& blog, BlogJob&) { return std::any(blog.categories()); },
        [this, publisherID](BlogJob& job) {
            QStringList names = job.result<QStringList>();
            names.removeAll(QString());
            std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
                return a.compare(b, Qt::CaseInsensitive) < 0;
            });
            for (qsizetype i = 0; i < names.size(); ++i) {
                if (names[i].compare(QLatin1String("Main Page"), Qt::CaseInsensitive) == 0) {
                    names.move(i, 0);
                    break;
                }
            }
            if (isUpdate())
                m_categoriesMergedFor = publisherID;
            Q_EMIT categoriesLoaded(publisherID, categoryChoices(names));
        });
    return true;
}
