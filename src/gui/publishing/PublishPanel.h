#pragma once

#include "BlogJob.h"
#include "BlogRecords.h"

#include <QPointer>
#include <QVariantMap>
#include <QWidget>

#include <functional>

class QCheckBox;
class QComboBox;
class QDateTimeEdit;
class QFormLayout;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class BlogJob;
class BlogClient;
class JobProgressBar;
class PictureTextsBox;
class SiteStepsBox;

// The editor's publishing panel: tags, excerpt, slug and an optional date and time for the post
// (back-dated or scheduled), "New category...", "Save Draft to Blog", and the progress of the
// running publish with Cancel. It sends posts as jobs, so the editor stays usable. With a post
// opened from the blog (LoadPost) it updates that post instead of creating a new one. Posts go
// through the publisher's blog service; a field for something the blog cannot take (tags,
// excerpt, slug, a date, a featured image) is hidden once the publisher is known
// (setCapabilities).
class PublishPanel : public QWidget
{
    Q_OBJECT

public:
    explicit PublishPanel(BlogClient* blog, QWidget* parent = nullptr);
    ~PublishPanel() override;

    // Fills the fields from a post read from the blog; later sends update that post and keep its
    // status (a draft stays a draft until "Publish Draft").
    void LoadPost(const PostDraft& post);
    // Back to a new post with empty fields.
    void Clear();
    bool isUpdate() const { return !m_postID.isEmpty(); }
    QString postID() const { return m_postID; }
    // The opened post's status on the blog (meaningful with isUpdate()).
    PostStatus postStatus() const { return m_status; }
    // The opened post's categories: shown ticked, also where the blog's list lacks them.
    QStringList postCategories() const { return m_postCategories; }
    // The names a category list shows: the blog's list, then the opened post's categories it
    // lacks.
    QStringList categoryChoices(const QStringList& fetched) const;
    // True while the blog's category list for an opened post has not been merged in yet.
    bool needsCategoryList(int publisherID) const
    {
        return isUpdate() && m_categoriesMergedFor != publisherID;
    }
    // Tags prefilled from the published items' key words.
    void setTags(const QString& tags);
    // The post's local pictures, offered as its featured image (the choice is kept while the
    // picture stays in the post).
    void setPostPictures(const QStringList& files);
    QString featuredImage() const;
    // The post as it stands, for the Publish Properties page: its pictures are offered as the
    // featured image and those that need a word show their rows, with the fields the
    // publisher's blog can take. Asks nothing and sends nothing.
    void showPostPictures(const QString& html, int publisherID);
    // Shows the fields the blog can take and hides the others.
    void setCapabilities(BlogCapabilities capabilities);
    // The post as the blog service takes it.
    BlogPost servicePost(const QString& title, const QString& content,
                         const QStringList& categories, bool publish) const;

    // The post as it would be sent: the panel's fields around the given text.
    PostDraft draft(const QString& title, const QString& content, const QStringList& categories,
                    bool publish) const;
    // Publishes (or saves as a draft) on the given publisher, as a job. Messages as the editor
    // has always shown them; false when nothing was started (also while a picture of a post
    // going public still waits for its alternative text, or, on a blog without uploads, for
    // its address: the panel then shows what it needs).
    bool Send(const QString& title, const QString& content, const QStringList& categories,
              int publisherID, bool publish);
    BlogJob* currentJob() const { return m_job; }
    bool isBusy() const { return m_job != nullptr; }
    // The build and commit steps of a static site, shown after a post went into its folder.
    SiteStepsBox* siteSteps() const { return m_siteSteps; }

    // Asks for a category name in a small dialog (dlg_NewCategory, not waiting for it);
    // WordPress servers create the category at once, others with the post.
    void NewCategory(int publisherID);
    // Reads the publisher's category names as a job; categoriesLoaded() brings them. False when
    // nothing was started (no usable publisher, or another operation still running).
    bool LoadCategories(int publisherID);

Q_SIGNALS:
    // The panel's "Save Draft to Blog" button: the editor sends its text with publish false.
    void saveDraftRequested();
    // The panel's "New category..." button: the editor answers with NewCategory(its publisher).
    void newCategoryRequested();
    // The category names of a publisher, sorted for the list ("Main Page" first).
    void categoriesLoaded(int publisherID, const QStringList& names);
    // "New category..." gave a name to add and tick in the category list.
    void categoryAdded(const QString& name);
    // The Publish command becomes "Update" for an opened post, and back.
    void updateModeChanged(bool update);
    // A post went to the blog (new or updated).
    void postSent(const QString& postID, const QString& title, bool published);
    // The panel's "Publish Draft" button: the editor sends its text as for Update; this one send
    // publishes the draft.
    void publishDraftRequested();
    // A server operation of the panel started (with what it does) or ended; the editor shows it
    // whatever page is open.
    void busyChanged(bool busy, const QString& text);

private:
    void showPostState();
    void showNotice(const QString& text);
    void updateButtons();
    PostStatus statusToSend(bool publish, const QDateTime& date) const;
    // After a cancelled publish: looks among the blog's recent posts for one with the title and
    // offers to update it instead of making a second post.
    void findCancelledPost(int publisherID, const BlogPost& post);
    void addCategory(int publisherID, const QString& name);
    // Runs one server operation with the panel's progress; `done` gets the finished job.
    void runJob(const QString& title, BlogJob::WorkFunction work,
                std::function<void(BlogJob&)> done);
    BlogJob* runServiceJob(BlogServicePtr service, const QString& title, BlogJob::ServiceWork work,
                           std::function<void(BlogJob&)> done);
    BlogJob* startJob(BlogJob* job, std::function<void(BlogJob&)> done);

    BlogClient* m_blog;
    QString m_postID;
    PostStatus m_status = PostStatus::Published;
    QStringList m_postCategories;
    // What the opened post's service needs to update it safely (for example the time of the
    // blog's last change, so that an update never overwrites a newer version unasked).
    QVariantMap m_serviceData;
    int m_categoriesMergedFor = -1;
    // "Publish Draft" was pressed: the next send publishes the opened draft.
    bool m_publishDraft = false;
    bool m_canDraft = true;
    QLabel* m_postLabel = nullptr;
    QLabel* m_notice = nullptr;
    PictureTextsBox* m_pictureTexts = nullptr;
    SiteStepsBox* m_siteSteps = nullptr;
    QLineEdit* cxte_Tags = nullptr;
    QPlainTextEdit* cxte_Excerpt = nullptr;
    QLineEdit* cxte_Slug = nullptr;
    QFormLayout* m_form = nullptr;
    QComboBox* cxcb_FeaturedImage = nullptr;
    QLineEdit* cxte_FeaturedAlt = nullptr;
    QCheckBox* cxcb_PostDate = nullptr;
    QDateTimeEdit* cxde_PostDate = nullptr;
    QPushButton* cxbtn_NewCategory = nullptr;
    QPushButton* cxbtn_SaveDraft = nullptr;
    QPushButton* cxbtn_PublishDraft = nullptr;
    JobProgressBar* m_progress = nullptr;
    QPointer<BlogJob> m_job;
};
