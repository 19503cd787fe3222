#pragma once

#include "FrontMatter.h"

#include <QString>
#include <QVariantMap>

enum class SiteGenerator
{
    Hugo,
    Jekyll,
    Other // folders and front matter chosen by hand
};

// Where a static site keeps its posts and pictures and how it writes front matter, read from the
// site's own files or chosen by hand. Folders are relative to the site's root.
struct SiteLayout
{
    SiteGenerator generator = SiteGenerator::Other;
    QString root; // absolute
    QString title;
    QString postsFolder;  // "content/posts", "_posts"
    QString draftsFolder; // "_drafts"; empty: a draft is marked in its front matter
    // Pictures that are not beside their post: the folder and the address it is served at.
    QString picturesFolder;
    QString picturesUrl;
    bool pageBundles = false; // each post a folder with index.md and its pictures
    FrontMatterFormat frontMatter = FrontMatterFormat::Yaml;
    QString buildCommand;
    QString remote = QStringLiteral("origin");
    // Hugo drops raw HTML from Markdown unless its configuration allows it (goldmark's "unsafe").
    bool rawHtmlHidden = false;

    // Looks at the folder: Hugo by its configuration and content/, Jekyll by _config.yml or
    // _posts/; anything else is SiteGenerator::Other with nothing chosen. Throws BlogError when
    // the folder does not exist.
    static SiteLayout detect(const QString& folder);
    // detect(), then the choices stored in a publisher's options win over what was found. Throws
    // BlogError when the result has no posts folder.
    static SiteLayout fromOptions(const QString& folder, const QVariantMap& options);
    // The choices as options (the keys fromOptions reads: "generator", "posts-folder",
    // "drafts-folder", "pictures-folder", "pictures-url", "page-bundles", "front-matter",
    // "build-command", "remote"; the command line takes each as --KEY VALUE).
    QVariantMap toOptions() const;

    QString path(const QString& relative) const;
};

// "hugo", "jekyll", "other".
QString siteGeneratorName(SiteGenerator generator);
