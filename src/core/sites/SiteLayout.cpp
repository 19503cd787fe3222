/*
 * Works out a static site's layout from the files in its folder and merges it with stored options.
 * detect() canonicalises the root and looks for Jekyll and Hugo configuration files. From them it
 * fills the folders, picture address, build command, front matter format and title, using helpers
 * that read only a post's first line, a title line of the configuration, or goldmark's unsafe
 * flag. fromOptions() starts from detect()'s result, lets stored options override it, and then
 * requires each chosen folder to be relative and to stay inside the root. toOptions() writes out
 * the keys fromOptions reads.
 */
#include "SiteLayout.h"

#include "BlogError.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace {

// Empty when the file cannot be opened, which callers treat as having no front matter marker.
QString firstLine(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(file.readLine()).trimmed();
}

// The format of the first post found, if any; looks at a few files only.
std::optional<FrontMatterFormat> formatOfPosts(const QString& folder)
{
    QDirIterator it(folder, {QStringLiteral("*.md"), QStringLiteral("*.markdown")}, QDir::Files,
                    QDirIterator::Subdirectories);
    // Gives up after 20 files, counting those whose first line is neither marker; a missing or
    // empty folder gives nullopt.
    for (int seen = 0; it.hasNext() && seen < 20; ++seen) {
        const QString line = firstLine(it.next());
        if (line == u"+++")
            return FrontMatterFormat::Toml;
        if (line == u"---")
            return FrontMatterFormat::Yaml;
    }
    return std::nullopt;
}

QString configTitle(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    // Matches a title key at a line start, optionally quoted, followed by ':' or '=', as in YAML's
    // title: "Blog" or TOML's title = 'Blog'. Group 2 holds a double-quoted value, 3 a
    // single-quoted one, and 4 an unquoted one up to '#', a comma or the line end. The first match
    // in the file is used.
    static const QRegularExpression title(
        QStringLiteral("^\\s*\"?title\"?\\s*[:=]\\s*(\"([^\"]*)\"|'([^']*)'|([^#\\n,]*))"),
        QRegularExpression::MultilineOption);
    const auto m = title.match(QString::fromUtf8(file.readAll()));
    if (!m.hasMatch())
        return QString();
    // Tested with isNull because a group that did not take part is null, while title: "" captures
    // an empty but non-null value; that empty title then leaves the folder name in place.
    for (int i = 2; i <= 4; ++i)
        if (!m.captured(i).isNull())
            return m.captured(i).trimmed();
    return QString();
}

// Whether the configuration (a file, or a folder of them) turns goldmark's "unsafe" on.
bool allowsRawHtml(const QString& config)
{
    // Matches unsafe = true or "unsafe": true anywhere in the text, not only under goldmark's
    // section.
    static const QRegularExpression unsafe(QStringLiteral("\"?unsafe\"?\\s*[:=]\\s*true"));
    QStringList files{config};
    // For Hugo's config/_default folder, each file directly inside it is read; subfolders are not
    // searched.
    if (QFileInfo(config).isDir()) {
        files.clear();
        QDirIterator it(config, QDir::Files);
        while (it.hasNext())
            files.append(it.next());
    }
    for (const QString& path : files) {
        QFile file(path);
        if (file.open(QIODevice::ReadOnly) &&
            unsafe.match(QString::fromUtf8(file.readAll())).hasMatch())
            return true;
    }
    return false;
}

} // namespace

QString siteGeneratorName(SiteGenerator generator)
{
    switch (generator) {
    case SiteGenerator::Hugo:
        return QStringLiteral("hugo");
    case SiteGenerator::Jekyll:
        return QStringLiteral("jekyll");
    case SiteGenerator::Other:
        break;
    }
    return QStringLiteral("other");
}

QString SiteLayout::path(const QString& relative) const
{
    // An empty relative path gives the root itself, so path() of an empty folder field is the site
    // root.
    return relative.isEmpty() ? root : root + u'/' + relative;
}

SiteLayout SiteLayout::detect(const QString& folder)
{
    const QFileInfo info(folder);
    if (folder.isEmpty() || !info.isDir())
        throw BlogError(QStringLiteral("The site folder %1 does not exist.").arg(folder));
    SiteLayout layout;
    // Resolves symlinks and "..", so the root has one spelling for the prefix tests in
    // StaticSiteService.
    layout.root = info.canonicalFilePath();
    const QDir dir(layout.root);
    layout.title = info.fileName();

    QString jekyllConfig;
    // Both names are checked, and _config.yaml wins when both exist.
    for (const char* name : {"_config.yml", "_config.yaml"})
        if (dir.exists(QLatin1String(name)))
            jekyllConfig = dir.filePath(QLatin1String(name));
    QString hugoConfig;
    // The first name present wins, so hugo.* comes before config.*; config/_default is used only
    // when none of them exists.
    for (const char* name :
         {"hugo.toml", "hugo.yaml", "hugo.json", "config.toml", "config.yaml", "config.json"})
        if (hugoConfig.isEmpty() && dir.exists(QLatin1String(name)))
            hugoConfig = dir.filePath(QLatin1String(name));
    if (hugoConfig.isEmpty() && dir.exists(QStringLiteral("config/_default")))
        hugoConfig = dir.filePath(QStringLiteral("config/_default"));

    // Jekyll is chosen when it has a configuration, or when _posts exists and no Hugo
    // configuration was found; a folder holding both _config.yml and hugo.toml counts as Jekyll.
    if (!jekyllConfig.isEmpty() || (dir.exists(QStringLiteral("_posts")) && hugoConfig.isEmpty())) {
        layout.generator = SiteGenerator::Jekyll;
        layout.postsFolder = QStringLiteral("_posts");
        layout.draftsFolder = QStringLiteral("_drafts");
        layout.picturesFolder = QStringLiteral("assets/images");
        // The first existing candidate is used; when none exists, assets/images is chosen anyway
        // and the address is the same path from the root, e.g. "/assets/images".
        for (const char* candidate : {"assets/images", "assets/img", "images", "img"}) {
            if (dir.exists(QLatin1String(candidate))) {
                layout.picturesFolder = QLatin1String(candidate);
                break;
            }
        }
        layout.picturesUrl = u'/' + layout.picturesFolder;
        layout.frontMatter = FrontMatterFormat::Yaml; // the only one it reads
        layout.buildCommand = QStringLiteral("jekyll build");
        const QString title = configTitle(jekyllConfig);
        if (!title.isEmpty())
            layout.title = title;
        return layout;
    }
    // Hugo needs both a configuration and content/; without content/ the folder falls through as
    // Other.
    if (!hugoConfig.isEmpty() && dir.exists(QStringLiteral("content"))) {
        layout.generator = SiteGenerator::Hugo;
        layout.postsFolder = QStringLiteral("content/posts");
        bool found = false;
        for (const char* candidate : {"content/posts", "content/post", "content/blog"}) {
            if (dir.exists(QLatin1String(candidate))) {
                layout.postsFolder = QLatin1String(candidate);
                found = true;
                break;
            }
        }
        // When no usual name exists and content/ holds exactly one section folder, that one is
        // taken; otherwise content/posts stays even though it is missing.
        if (!found) {
            const QStringList sections = QDir(dir.filePath(QStringLiteral("content")))
                                             .entryList(QDir::Dirs | QDir::NoDotAndDotDot);
            if (sections.size() == 1)
                layout.postsFolder = QStringLiteral("content/") + sections.first();
        }
        layout.pageBundles = true;
        layout.picturesFolder = QStringLiteral("static/images");
        layout.picturesUrl = QStringLiteral("/images");
        layout.buildCommand = QStringLiteral("hugo");
        // Front matter format comes from the first line of existing posts, then the default
        // archetype, then the configuration's extension: .toml gives TOML, and anything else gives
        // YAML, including the config/_default folder.
        std::optional<FrontMatterFormat> format = formatOfPosts(layout.path(layout.postsFolder));
        if (!format) {
            const QString archetype =
                firstLine(dir.filePath(QStringLiteral("archetypes/default.md")));
            if (archetype == u"+++")
                format = FrontMatterFormat::Toml;
            else if (archetype == u"---")
                format = FrontMatterFormat::Yaml;
        }
        layout.frontMatter =
            format.value_or(hugoConfig.endsWith(QStringLiteral(".toml")) ? FrontMatterFormat::Toml
                                                                         : FrontMatterFormat::Yaml);
        const QString title = configTitle(hugoConfig);
        if (!title.isEmpty())
            layout.title = title;
        layout.rawHtmlHidden = !allowsRawHtml(hugoConfig);
        return layout;
    }
    // For Other, only the root and the folder-name title are set; postsFolder stays empty, so
    // fromOptions throws unless the options name a posts folder.
    return layout;
}

SiteLayout SiteLayout::fromOptions(const QString& folder, const QVariantMap& options)
{
    SiteLayout layout = detect(folder);
    // An empty or missing option keeps the detected value. drafts-folder and page-bundles use
    // contains() instead, so a stored empty drafts folder or a false does override.
    auto text = [&](const char* key, QString& target) {
        const QString value = options.value(QLatin1String(key)).toString();
        if (!value.isEmpty())
            target = value;
    };
    const QString generator = options.value(QStringLiteral("generator")).toString();
    // An unknown generator name is ignored, leaving the detected generator.
    if (generator == u"hugo")
        layout.generator = SiteGenerator::Hugo;
    else if (generator == u"jekyll")
        layout.generator = SiteGenerator::Jekyll;
    else if (generator == u"other")
        layout.generator = SiteGenerator::Other;
    text("posts-folder", layout.postsFolder);
    if (options.contains(QStringLiteral("drafts-folder")))
        layout.draftsFolder = options.value(QStringLiteral("drafts-folder")).toString();
    text("pictures-folder", layout.picturesFolder);
    text("pictures-url", layout.picturesUrl);
    text("build-command", layout.buildCommand);
    text("remote", layout.remote);
    if (options.contains(QStringLiteral("page-bundles")))
        layout.pageBundles = options.value(QStringLiteral("page-bundles")).toBool();
    const QString format = options.value(QStringLiteral("front-matter")).toString();
    if (format == u"toml")
        layout.frontMatter = FrontMatterFormat::Toml;
    else if (format == u"yaml")
        layout.frontMatter = FrontMatterFormat::Yaml;
    else if (!format.isEmpty())
        throw BlogError(
            QStringLiteral("Unknown front matter format \"%1\": use yaml or toml.").arg(format));
    if (layout.postsFolder.isEmpty())
        throw BlogError(QStringLiteral("No generator was recognised in %1: choose the posts folder "
                                       "and the front matter format.")
                            .arg(layout.root));
    // Refuses absolute paths and any ".." component, e.g. "../other" or "a/../../b"; "a/..b"
    // passes because no component is exactly "..", and an empty drafts folder passes.
    for (const QString* relative :
         {&layout.postsFolder, &layout.draftsFolder, &layout.picturesFolder})
        if (QDir::isAbsolutePath(*relative) || relative->split(u'/').contains(QStringLiteral("..")))
            throw BlogError(
                QStringLiteral("The folder %1 must lie inside the site.").arg(*relative));
    // Defaults are applied after the check, and the address follows the folder: "images" gives
    // "/images".
    if (layout.picturesFolder.isEmpty())
        layout.picturesFolder = QStringLiteral("images");
    if (layout.picturesUrl.isEmpty())
        layout.picturesUrl = u'/' + layout.picturesFolder;
    return layout;
}

QVariantMap SiteLayout::toOptions() const
{
    return {{QStringLiteral("generator"), siteGeneratorName(generator)},
            {QStringLiteral("posts-folder"), postsFolder},
            {QStringLiteral("drafts-folder"), draftsFolder},
            {QStringLiteral("pictures-folder"), picturesFolder},
            {QStringLiteral("pictures-url"), picturesUrl},
            {QStringLiteral("page-bundles"), pageBundles},
            {QStringLiteral("front-matter"), frontMatter == FrontMatterFormat::Toml
                                                 ? QStringLiteral("toml")
                                                 : QStringLiteral("yaml")},
            {QStringLiteral("build-command"), buildCommand},
            {QStringLiteral("remote"), remote}};
}
