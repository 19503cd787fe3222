#pragma once

#include "BlogError.h"
#include "BlogRecords.h"
#include "BlogUserInterface.h"
#include "PreparedMedia.h"
#include "StoredItem.h"
#include "XmlRpcClient.h"
#include "XmlRpcRequest.h"
#include "XmlRpcSignIn.h"
#include "XmlRpcValue.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class ContentStore;
class IniFile;

// The blog client: the current publisher (a row of "Publishers" or values set directly), the
// remote methods of the Blogger, metaWeblog and MovableType interfaces over XML-RPC, and the
// user-level operations that pick the interface from the publisher's API code and show their
// own messages through the user interface.
//
// Settings (AppSettings::blogConnection): the application key sent with every blogger.* call (a
// built-in default), a deadline for each whole call (default 60 s) and the longest answer taken
// (default 64 MB). The requests of each interface come from its builder (BloggerRequests,
// MetaWeblogRequests, MovableTypeRequests, WordPressXmlRpcRequests); this class sends them and
// reads the answers.
//
// Everything sent to a blog is the user's text as UTF-8 characters (XML-escaped only): titles,
// bodies, category names and tags are never turned into entity numbers or cut to ASCII.
class BlogClient
{
public:
    // Interfaces an API code maps to per operation.
    enum BlogApi
    {
        apiNone = 0,
        apiBlogger = 1,
        apiMetaWeblog = 2,
        apiMovableType = 3
    };

    // Neither pointer is owned; both may be null (no stored publishers, no user interface:
    // messages are then dropped and the publisher list counts as cancelled).
    explicit BlogClient(ContentStore* publishersTable = nullptr, BlogUserInterface* ui = nullptr);
    ~BlogClient();

    // Reads AppKey and TimeoutSeconds; missing keys give the defaults.
    void LoadSettings(const IniFile& ini);
    static QString DefaultAppKey();
    static constexpr int DefaultTimeoutSeconds = 60;
    static constexpr int DefaultMaxAnswerMB = 64;

    ContentStore* publishersTable() const { return PublishersTable; }
    void setPublishersTable(ContentStore* store) { PublishersTable = store; }
    BlogUserInterface* ui() const { return m_ui; }
    void setUserInterface(BlogUserInterface* ui) { m_ui = ui; }

    // ---- Fields (the wizard writes Port and SupportedAPI directly) ---------------------------
    int Port = 80;
    QString UserName;
    QString Host;
    QString Password;
    QString EndPoint;
    QString AppKey;
    ContentStore* PublishersTable = nullptr;
    int SupportedAPI = 0;
    QString URL;
    int PublisherType = -1;
    QString DisplayName;
    QString BlogID;
    int UniqueID = -1;
    QString BlogAdminURL;
    int TimeoutSeconds = DefaultTimeoutSeconds;
    qint64 MaxAnswerBytes = qint64(DefaultMaxAnswerMB) * 1024 * 1024;
    // Closes the connection of the running call when cancelled (jobs set it; may be null).
    XmlRpcCancelToken Cancel;
    // Where the addresses of uploaded local pictures are remembered (a JSON file; empty: only
    // for the life of this object).
    QString PictureCacheFile;
    // Local pictures of a post go through this before upload (none: sent as they are), and
    // whether the blog takes WebP.
    PicturePreparation PreparePicture;
    bool AcceptsWebP = false;

    // ---- Publisher selection ------------------------------------------------------------------
    void ResetPublisher();
    // -1 keeps the current publisher and returns IsConfigured; otherwise loads the row (false
    // when there is none) without testing whether it is configured.
    bool SelectPublisher(int uniqueID);
    bool IsConfigured() const;
    // SelectPublisher, then IsConfigured; when either fails shows "Please configure Host, Port
    // and EndPoint for this publisher.", opens the publisher list and returns false.
    bool PreparePublisher(int uniqueID);
    // The user interface's publisher list; it does not wait: `done` (when set) runs when the
    // list closed, with whether it was closed with OK (at once with false without a window).
    void ShowPublisherList(BlogUserInterface::ListClosed done = {});
    // The publishers in table order: what a publisher box lists.
    QList<PublisherRecord> PublisherList() const;
    // Loads the fields from a record (no table needed: marlet-cli's direct publishers).
    void LoadPublisher(const PublisherRecord& publisher);

    // Store the text with leading and trailing blanks and control characters removed.
    void SetHost(const QString& value);
    void SetEndPoint(const QString& value);
    void SetUserName(const QString& value);
    void SetPassword(const QString& value);
    void SetPort(int value);

    // ---- Names and conversions ---------------------------------------------------------------
    static QString ApiName(int code);
    static int ApiCode(const QString& name);
    static int PublishApi(int code);
    static int RecentPostsApi(int code);
    static int CategoriesApi(int code);
    static int UploadApi(int code);
    // The API codes that have a name, in code order.
    static QList<int> ApiCodes();
    static void SplitEndpointURL(const QString& url, QString& host, QString& endPoint);
    static QString PasswordToDisplay(const QString& stored);
    static QString PasswordToStore(const QString& plain);
    // "<title>" ... "</title>" at the start of a Blogger post's content (any letter case).
    static void SplitBloggerTitle(const QString& content, QString& title, QString& rest);
    // Text from an answer as shown to the user: character references decoded, once.
    static QString DisplayText(const QString& fromServer);
    // The status word shown for a post: post_status mapped to "published", "draft",
    // "scheduled" (others as sent); without one, "scheduled" for a date still to come.
    static QString StatusText(const QString& postStatus, const QDateTime& dateCreated,
                              const QDateTime& dateGmt);
    // A fault's text as shown: long texts cut to their first characters.
    static QString FaultText(const QString& faultString);
    // The real MIME type of a local file, from its content and name.
    static QString MimeTypeOf(const QString& localFile);
    // True for WordPress-style servers: wp.* methods (paging, new categories) are available.
    bool HasWordPressMethods() const { return SupportedAPI == 13; }

    // ---- Remote calls (raise; output lists are emptied first) ---------------------------------
    bool BloggerGetUsersBlogs(BloggerUserBlogs& blogs);
    bool BloggerGetRecentPosts(const QString& blogID, int count, BloggerPosts& posts);
    bool BloggerNewPost(const QString& blogID, const BloggerPost& post, bool publish,
                        QString& postID);
    bool BloggerDeletePost(const QString& postID);
    bool BloggerGetUserInfo(BloggerUserInfo& info);
    bool MetaWeblogNewPost(const QString& blogID, const MetaWeblogPost& post, bool publish,
                           QString& postID);
    bool MetaWeblogGetRecentPosts(const QString& blogID, int count, MetaWeblogPosts& posts);
    bool MetaWeblogGetCategories(const QString& blogID, MetaWeblogCategories& items);
    // The file is streamed from disk into the request, never held in memory whole. `progress`,
    // when set, follows the sending and may abandon it (XmlRpcCancelledError).
    // `mediaId`, when given, receives the id WordPress gives the file (empty elsewhere);
    // `mimeType` empty: from the file's contents.
    bool MetaWeblogNewMediaObject(const QString& blogID, const QString& remoteName, QString& url,
                                  const QString& localFile, const XmlRpcProgress& progress = {},
                                  QString* mediaId = nullptr, const QString& mimeType = {});
    // The same with the file's bytes already in memory (a picture prepared for upload).
    bool MetaWeblogNewMediaObject(const QString& blogID, const PreparedMedia& media, QString& url,
                                  const XmlRpcProgress& progress = {}, QString* mediaId = nullptr);
    bool MtGetCategoryList(const QString& blogID, MtCategories& items);
    bool MtGetRecentPostTitles(const QString& blogID, int count, MtPostTitles& titles);
    bool MetaWeblogGetPost(const QString& postID, MetaWeblogPost& post);
    bool MetaWeblogEditPost(const QString& postID, const PostDraft& post);
    bool BloggerGetPost(const QString& postID, BloggerPost& post);
    bool BloggerEditPost(const QString& postID, const PostDraft& post);
    // wp.newCategory: the new category's identifier.
    QString WpNewCategory(const QString& blogID, const QString& name);
    // wp.getPosts with an offset, newest first.
    bool WpGetPosts(const QString& blogID, int offset, int count, MtPostTitles& titles);
    // The struct metaWeblog.newPost and editPost take.
    static XmlRpcValue PostStruct(const PostDraft& post);

    bool NewPost(const QString& blogID, const QString& title, bool publish, QString& postID,
                 const QStringList& categories, const QString& content);
    bool UploadFile(const QString& blogID, const QString& remoteName, QString& url,
                    const QString& localFile, const XmlRpcProgress& progress = {});

    // Any call on the current publisher: raises BlogCallerError when not configured and
    // BlogReturnError on a fault; returns the result otherwise. `progress` as for
    // XmlRpcClient::call.
    XmlRpcValue Execute(const XmlRpcRequest& request, const XmlRpcProgress& progress = {});

    // ---- Whole operations (raise; jobs and marlet-cli run them) --------------------------------
    // Told which step runs ("Uploading photo.jpg"), with bytes done and total (0, 0 between
    // steps). Called in the thread that runs the operation.
    using StepProgress = std::function<void(const QString& step, qint64 done, qint64 total)>;
    // Uploads the local pictures of the draft's content (each file once per blog: addresses
    // remembered in PictureCacheFile), puts the returned addresses in the content, then sends
    // the post: new (its id returned) or, with a postid, an update. A failed upload ends the
    // operation with the file's name before any post is sent.
    QString SendPost(const PostDraft& post, const StepProgress& progress = {});
    // The post as the editor opens it: title, body, categories, tags, excerpt, slug, date.
    PostDraft GetPost(const QString& postID);
    // A page of posts, newest first: wp.getPosts where the server has it, otherwise the
    // recent-posts call with a larger count.
    MtPostTitles GetPostPage(int offset, int count);
    // The category names of the current blog for display; raises on failure.
    QStringList CategoryNames();
    // Adds a category: wp.newCategory on WordPress servers; elsewhere returns false (the name
    // then goes with the next post, where the interface creates it).
    bool AddCategory(const QString& name);
    // The local pictures a document refers to (file addresses and absolute paths of <img>).
    static QStringList LocalPictures(const QString& html);

    // ---- User-level operations (catch every error, show it, return false) ---------------------
    bool GetCategoryNames(QStringList* list, int uniqueID);
    bool GetRecentPostTitles(const QString& blogID, int count, int uniqueID, MtPostTitles& titles);
    // The upload dialog(s) of the user interface, without waiting: `done` (when set) gets the
    // uploaded address(es) once the dialog(s) closed (see BlogUserInterface).
    void UploadFileDialog(const QString& localFile, BlogUserInterface::UploadClosed done = {});
    void UploadFileList(const QStringList& files, BlogUserInterface::UploadsClosed done = {});

private:
    void showMessage(NoticeKind kind, const QString& text);
    // What each call carries to sign in; the requests themselves come from the builder of each
    // interface (BloggerRequests, MetaWeblogRequests, MovableTypeRequests,
    // WordPressXmlRpcRequests).
    XmlRpcSignIn signIn() const;

    BlogUserInterface* m_ui = nullptr;
    QHash<QString, QString> m_uploaded; // picture uploads of this object's life
};
