#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>

// Records exchanged between the blog client and its callers. Every record starts empty: texts
// empty, numbers 0, dates null, lists empty.

struct SimpleString
{
    QString text;
};
using SimpleStrings = QList<QString>;

struct BloggerUserBlog
{
    QString url;
    QString blogid;
    QString blogName;
};
using BloggerUserBlogs = QList<BloggerUserBlog>;

struct BloggerPost
{
    QDateTime dateCreated;
    QString userid;
    QString postid;
    QString title;
    QString content;
};
using BloggerPosts = QList<BloggerPost>;

struct BloggerUserInfo
{
    QString userid;
    QString firstname;
    QString lastname;
    QString nickname;
    QString email;
    QString url;
};

struct MtPostExtension
{
    QString mt_excerpt;
    QString mt_text_more;
    int mt_allow_comments = 0;
    int mt_allow_pings = 0;
    QString mt_convert_breaks;
    QString mt_keywords;
    SimpleStrings mt_tb_ping_urls;
};

struct MetaWeblogPost : MtPostExtension
{
    QDateTime dateCreated;
    QDateTime date_created_gmt; // UTC; null when the server sends none
    QString post_status;        // as the server names it ("publish", "draft", "future", ...)
    QString wp_slug;
    QString wp_post_thumbnail; // WordPress: the featured image's media id
    QString userid;
    QString postid;
    QString description;
    QString title;
    QString link;
    QString permaLink;
    SimpleStrings categories;
};
using MetaWeblogPosts = QList<MetaWeblogPost>;

struct MtPostTitle
{
    QDateTime dateCreated;
    QString userid;
    QString postid;
    QString title;
    // "published", "draft", "scheduled" or the server's own word; empty when it gives none.
    QString status;
};
using MtPostTitles = QList<MtPostTitle>;

struct MtCategory
{
    QString categoryId;
    QString categoryName;
};
using MtCategories = QList<MtCategory>;

struct MetaWeblogCategory
{
    QString description;
    QString htmlUrl;
    QString rssUrl;
};
using MetaWeblogCategories = QList<MetaWeblogCategory>;

// A post as the user writes it, for a new post or an update of a published one. Empty texts and
// a null date are not sent.
struct PostDraft
{
    QString postid; // empty: a new post
    QString title;
    QString content;
    QStringList categories;
    QString tags; // comma-separated, as mt_keywords
    QString excerpt;
    QString slug;
    QDateTime date; // in any time zone; sent as the local time and in UTC
    bool publish = true;
    // The server's status word ("publish", "draft", "future", "pending", "private"); only
    // "pending" and "private" are sent (as post_status), the others follow from `publish`.
    QString status;
    // WordPress: the media id of the featured image (wp_post_thumbnail); empty sends none.
    QString featuredMediaId;
    // What the post's service needs to update it safely (BlogPost::serviceData of the opened post).
    QVariantMap serviceData;
};
