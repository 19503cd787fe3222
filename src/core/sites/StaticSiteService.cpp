/*
 * Treats a folder of Markdown files as a blog. Posts are files under the layout's posts and drafts
 * folders, each post's id is its path relative to the site root, and its fields come from front
 * matter. Reading goes through postFiles() and readPost(), and allPosts() keeps an index keyed by
 * path, with modification time and size, so unchanged files are not parsed again. publish() picks
 * the file with targetFile(), copies local pictures into the site and rewrites their addresses,
 * converts the HTML to Markdown, merges the fields into the existing front matter and writes the
 * file. It reports the changed relative paths in serviceData. Ids from the caller go through
 * checkedPath() before a post file is read, written or removed.
 */
#include "StaticSiteService.h"

#include "LocalPictures.h"

#include "BlogError.h"
#include "HtmlTree.h"
#include "Markdown.h"
#include "MarletError.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QTimeZone>
#include <QUrl>

#include <algorithm>

namespace {

// A post file with this name takes its slug from its folder's name and marks a page bundle.
const QString kIndex = QStringLiteral("index.md");

bool isPostFile(const QString& name)
{
    // A case-sensitive suffix test, so "a.MD" is not a post.
    return name.endsWith(QStringLiteral(".md")) || name.endsWith(QStringLiteral(".markdown"));
}

// Tries, in turn, ISO with milliseconds, Jekyll's spaced form with an offset, the first 19
// characters with the space turned into 'T', and finally the date alone at midnight. Empty or
// unmatched text gives an invalid QDateTime.
QDateTime parseDate(const QString& text)
{
    QString s = text.trimmed();
    if (s.isEmpty())
        return QDateTime();
    QDateTime d = QDateTime::fromString(s, Qt::ISODateWithMs);
    if (d.isValid())
        return d;
    // "2026-12-14 10:00:00 +0100", Jekyll's own form.
    static const QRegularExpression spaced(
        QStringLiteral("^(\\d{4}-\\d{2}-\\d{2})[ "
                       "T](\\d{2}:\\d{2}(:\\d{2})?)(\\.\\d+)?\\s*([+-]\\d{2}):?(\\d{2})?$"));
    const auto m = spaced.match(s);
    if (m.hasMatch()) {
        // Rebuilds the spaced form as ISO: "2026-12-14 10:00:00 +0100" becomes
        // "2026-12-14T10:00:00+01:00". Fractional seconds (group 4) are dropped, and missing
        // offset minutes become "00".
        const QString iso = m.captured(1) + u'T' + m.captured(2) + m.captured(5) + u':' +
                            (m.captured(6).isEmpty() ? QStringLiteral("00") : m.captured(6));
        d = QDateTime::fromString(iso, Qt::ISODate);
        if (d.isValid())
            return d;
    }
    // Keeping 19 characters drops an unmatched zone, so "2026-12-14 10:00:00 CET" is read as local
    // time.
    d = QDateTime::fromString(s.left(19).replace(u' ', u'T'), Qt::ISODate);
    if (d.isValid())
        return d;
    return QDateTime(QDate::fromString(s.left(10), Qt::ISODate), QTime(0, 0));
}

// The date as the generators read it: with its offset from UTC, to the second.
QString dateText(const QDateTime& date, SiteGenerator generator)
{
    // An offset of 3600 gives 60 minutes, so "+01" and "00": Jekyll gets "2026-12-14 10:00:00
    // +0100" and others "2026-12-14T10:00:00+01:00". An offset of -5400 gives "-01:30".
    const int offset = date.offsetFromUtc();
    const QString sign = offset < 0 ? QStringLiteral("-") : QStringLiteral("+");
    const int minutes = std::abs(offset) / 60;
    const QString zone = sign + QStringLiteral("%1").arg(minutes / 60, 2, 10, QLatin1Char('0'));
    const QString zoneMinutes = QStringLiteral("%1").arg(minutes % 60, 2, 10, QLatin1Char('0'));
    if (generator == SiteGenerator::Jekyll)
        return date.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss ")) + zone + zoneMinutes;
    return date.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")) + zone + u':' + zoneMinutes;
}

QString readAll(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw BlogError(QStringLiteral("Cannot read %1: %2").arg(path, file.errorString()));
    return QString::fromUtf8(file.readAll());
}

void writeAll(const QString& path, const QByteArray& data)
{
    // Creates parent folders first, such as a new bundle's folder; QSaveFile replaces the target
    // only on commit, so a failed write leaves the previous file in place.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size() || !file.commit())
        throw BlogError(QStringLiteral("Cannot write %1: %2").arg(path, file.errorString()));
}

QByteArray fileHash(const QString& path)
{
    QFile file(path);
    // An unreadable file hashes to an empty array.
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(&file);
    return hash.result();
}

// A local picture a post refers to, however it is spelled.
QString localFileOf(const QString& src)
{
    return LocalPictures::fileOf(src);
}

QString relativeTo(const QString& root, const QString& path)
{
    return QDir(root).relativeFilePath(path);
}

bool isInside(const QString& folder, const QString& path)
{
    // A prefix test with a '/' after the folder, so "posts2/a.md" is not inside "posts", and
    // neither is the folder itself. Neither path is cleaned here, so both must be spelled alike.
    return path.startsWith(folder + u'/');
}

} // namespace

StaticSiteService::StaticSiteService(const ServiceSettings& settings)
    : m_layout(SiteLayout::fromOptions(settings.site, settings.options))
{
}

StaticSiteService::StaticSiteService(SiteLayout layout) : m_layout(std::move(layout)) {}

BlogCapabilities StaticSiteService::capabilities() const
{
    return BlogCapability::Categories | BlogCapability::CreateCategories | BlogCapability::Tags |
           BlogCapability::Drafts | BlogCapability::ScheduledPosts | BlogCapability::PostPaging |
           BlogCapability::MediaUpload | BlogCapability::FeaturedImage | BlogCapability::EditPosts |
           BlogCapability::DeletePosts | BlogCapability::Excerpt | BlogCapability::Slug |
           BlogCapability::PostTitles | BlogCapability::BuildAndPush;
}

QString StaticSiteService::slugOf(const QString& title)
{
    // NFKD splits accented letters, and dropping non-spacing marks leaves the base letters: "Crème
    // Brûlée!" becomes "creme-brulee". Each run of other characters becomes a single '-', none at
    // the start. The result is cut to 80 characters, and an empty result becomes "post".
    const QString plain = title.normalized(QString::NormalizationForm_KD).toLower();
    QString slug;
    for (QChar c : plain) {
        if (c.category() == QChar::Mark_NonSpacing)
            continue;
        if (c.isLetterOrNumber())
            slug += c;
        else if (!slug.isEmpty() && !slug.endsWith(u'-'))
            slug += u'-';
    }
    while (slug.endsWith(u'-'))
        slug.chop(1);
    if (slug.size() > 80)
        slug.truncate(80);
    return slug.isEmpty() ? QStringLiteral("post") : slug;
}

// A missing posts folder is accepted; only a file in its place is refused.
QString StaticSiteService::verify()
{
    if (!QFileInfo(m_layout.root).isDir())
        throw BlogError(QStringLiteral("The site folder %1 does not exist.").arg(m_layout.root));
    const QFileInfo posts(m_layout.path(m_layout.postsFolder));
    if (posts.exists() && !posts.isDir())
        throw BlogError(QStringLiteral("%1 is not a folder.").arg(posts.filePath()));
    return m_layout.title;
}

QString StaticSiteService::checkedPath(const QString& id) const
{
    const QString clean = QDir::cleanPath(id);
    // cleanPath collapses "a/../b" first, so "content/posts/../../hugo.md" becomes "hugo.md" and
    // then fails the folder test below.
    if (id.isEmpty() || QDir::isAbsolutePath(clean) || clean.startsWith(QStringLiteral("..")) ||
        !isPostFile(clean))
        throw BlogError(QStringLiteral("\"%1\" is not a post of this site.").arg(id));
    const QString path = m_layout.path(clean);
    const bool inPosts = isInside(m_layout.path(m_layout.postsFolder), path);
    const bool inDrafts =
        !m_layout.draftsFolder.isEmpty() && isInside(m_layout.path(m_layout.draftsFolder), path);
    if (!inPosts && !inDrafts)
        throw BlogError(QStringLiteral("\"%1\" is not a post of this site.").arg(id));
    return path;
}

QStringList StaticSiteService::postFiles() const
{
    QStringList files;
    QStringList folders{m_layout.path(m_layout.postsFolder)};
    if (!m_layout.draftsFolder.isEmpty())
        folders.append(m_layout.path(m_layout.draftsFolder));
    for (const QString& folder : folders) {
        // Lists the posts folder and then the drafts folder, recursively; a missing folder
        // contributes nothing.
        QDirIterator it(folder, {QStringLiteral("*.md"), QStringLiteral("*.markdown")}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            // A section's own page is not a post.
            if (it.fileName().startsWith(QStringLiteral("_index.")))
                continue;
            files.append(path);
        }
    }
    return files;
}

BlogPost StaticSiteService::readPost(const QString& path, bool withBody) const
{
    // Without the body, only the front matter is read through readFile; with it, the whole text is
    // split and the rest becomes the body.
    FrontMatter front(m_layout.frontMatter);
    QString body;
    if (withBody) {
        const QString text = readAll(path);
        qsizetype start = 0;
        front = FrontMatter::split(text, m_layout.frontMatter, &start);
        body = text.mid(start);
    } else {
        front = FrontMatter::readFile(path, m_layout.frontMatter);
    }
    const bool jekyll = m_layout.generator == SiteGenerator::Jekyll;
    BlogPost post;
    post.id = relativeTo(m_layout.root, path);
    post.title = front.text(QStringLiteral("title"));
    post.categories = front.list(QStringLiteral("categories"));
    // Falls back to the singular "category" key when "categories" is empty.
    if (post.categories.isEmpty() && front.contains(QStringLiteral("category")))
        post.categories = front.list(QStringLiteral("category"));
    post.tags = front.list(QStringLiteral("tags"));
    post.excerpt = front.text(jekyll ? QStringLiteral("excerpt") : QStringLiteral("summary"));
    post.slug = front.text(QStringLiteral("slug"));
    const QFileInfo info(path);
    // Without a slug field, the slug is the bundle folder's name or the file's base name without a
    // yyyy-MM-dd- prefix: "_posts/2026-12-14-hello.md" gives "hello", and
    // "content/posts/hello/index.md" gives "hello".
    if (post.slug.isEmpty()) {
        QString base = info.fileName() == kIndex ? info.dir().dirName() : info.completeBaseName();
        static const QRegularExpression datePrefix(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}-"));
        post.slug = base.remove(datePrefix);
    }
    post.date = parseDate(front.text(QStringLiteral("date")));
    // Jekyll posts without a date field are dated by the first ten characters of their file name,
    // which stays invalid for names that do not begin with a date.
    if (!post.date.isValid() && jekyll) {
        post.date =
            QDateTime(QDate::fromString(info.fileName().left(10), Qt::ISODate), QTime(0, 0));
    }
    const bool inDrafts =
        !m_layout.draftsFolder.isEmpty() && isInside(m_layout.path(m_layout.draftsFolder), path);
    const QVariant draft = front.value(QStringLiteral("draft"));
    const QVariant published = front.value(QStringLiteral("published"));
    // A post is a draft when it lies in the drafts folder, has draft true as a bool or the text
    // "true", or has published false as a bool. Otherwise a future date makes it scheduled, and
    // else the status keeps BlogPost's default.
    if (inDrafts || (draft.typeId() == QMetaType::Bool && draft.toBool()) ||
        draft.toString() == u"true" ||
        (published.typeId() == QMetaType::Bool && !published.toBool()))
        post.status = PostStatus::Draft;
    else if (post.date.isValid() && post.date > QDateTime::currentDateTime())
        post.status = PostStatus::Scheduled;
    const QString image =
        jekyll ? front.text(QStringLiteral("image")) : front.text(QStringLiteral("images"));
    post.featuredImage = image;
    post.serviceData.insert(QStringLiteral("path"), path);
    if (withBody) {
        post.html = Markdown::toHtml(body);
        // Pictures are shown from the site's folder in the editor.
        const QString staticRoot = m_layout.generator == SiteGenerator::Hugo
                                       ? m_layout.path(QStringLiteral("static"))
                                       : m_layout.root;
        static const QRegularExpression src(QStringLiteral("(<img\\b[^>]*?\\bsrc=\")([^\"]*)(\")"));
        QString html;
        qsizetype last = 0;
        auto it = src.globalMatch(post.html);
        while (it.hasNext()) {
            const auto m = it.next();
            const QString link = m.captured(2);
            QString local;
            if (link.startsWith(u'/') && !link.startsWith(QStringLiteral("//")))
                local = staticRoot + link;
            else if (!link.contains(QStringLiteral(":")) && !link.startsWith(u'#'))
                local = info.absolutePath() + u'/' + QUrl::fromPercentEncoding(link.toUtf8());
            // Copies the text between matches unchanged, replacing only the captured src value.
            html += QStringView(post.html).mid(last, m.capturedStart(2) - last);
            html += local.isEmpty() || !QFileInfo::exists(QDir::cleanPath(local))
                        ? link
                        : QUrl::fromLocalFile(QDir::cleanPath(local)).toString(QUrl::FullyEncoded);
            last = m.capturedEnd(2);
        }
        html += QStringView(post.html).mid(last);
        post.html = html;
    }
    return post;
}

QList<BlogPost> StaticSiteService::allPosts()
{
    QList<BlogPost> all;
    QHash<QString, Indexed> index;
    for (const QString& path : postFiles()) {
        throwIfCancelled();
        const QFileInfo info(path);
        auto known = m_index.constFind(path);
        // Reuses an entry when the modification time and size are unchanged, and otherwise rereads
        // the front matter only. The index is rebuilt from the files found, so removed files drop
        // out of it.
        if (known != m_index.constEnd() && known->modified == info.lastModified() &&
            known->size == info.size()) {
            index.insert(path, *known);
        } else {
            index.insert(path, {info.lastModified(), info.size(), readPost(path, false)});
        }
        BlogPost post = index.value(path).post;
        // The status was fixed when the file was read, so a scheduled post whose date has passed
        // since then counts as published without being read again.
        if (post.status == PostStatus::Scheduled && post.date <= QDateTime::currentDateTime())
            post.status = PostStatus::Published;
        all.append(std::move(post));
    }
    m_index = std::move(index);
    return all;
}

QStringList StaticSiteService::categories()
{
    QStringList all;
    // Each category appears once, at its first spelling; the duplicate test is case-sensitive, and
    // the order is locale-aware.
    for (const BlogPost& post : allPosts())
        for (const QString& c : post.categories)
            if (!all.contains(c))
                all.append(c);
    std::sort(all.begin(), all.end(),
              [](const QString& a, const QString& b) { return a.localeAwareCompare(b) < 0; });
    return all;
}

BlogPostPage StaticSiteService::posts(int page, int perPage)
{
    if (page < 1 || perPage < 1)
        throw BlogError(QStringLiteral("Pages start at 1 and hold at least one post."));
    reportProgress(QStringLiteral("Reading the site's posts"));
    QList<BlogPost> all = allPosts();
    // Newest first, with ties broken by id so the pages keep a steady order.
    std::stable_sort(all.begin(), all.end(), [](const BlogPost& a, const BlogPost& b) {
        if (a.date != b.date)
            return a.date > b.date;
        return a.id < b.id;
    });
    BlogPostPage result;
    result.page = page;
    result.total = static_cast<int>(all.size());
    // With 25 posts and 10 per page, page 3 starts at 20 and holds 5 posts with more false; page 4
    // starts at 30, clamped to 25, and is empty.
    const qsizetype first = qsizetype(page - 1) * perPage;
    result.posts = all.mid(std::min(first, all.size()), perPage);
    result.more = first + perPage < all.size();
    return result;
}

BlogPost StaticSiteService::post(const QString& id)
{
    const QString path = checkedPath(id);
    if (!QFileInfo::exists(path))
        throw BlogError(QStringLiteral("The post %1 is no longer in the site.").arg(id));
    return readPost(path, true);
}

QString StaticSiteService::targetFile(const BlogPost& post, const QString& slug,
                                      const QDateTime& date, const QString& current) const
{
    const bool draft = post.status == PostStatus::Draft;
    // Jekyll with a drafts folder puts a draft at drafts/slug.md and a published post at
    // posts/yyyy-MM-dd-slug.md. The current file is kept only when it stays on the same side and,
    // for a published post, already has the wanted name, so a new date or slug renames it.
    // Publishing "_drafts/hello.md" gives "_posts/2026-12-14-hello.md".
    if (m_layout.generator == SiteGenerator::Jekyll && !m_layout.draftsFolder.isEmpty()) {
        // Jekyll tells drafts by their folder, and dates posts by their file name.
        const QString wanted = draft ? QString(m_layout.path(m_layout.draftsFolder) + u'/' + slug +
                                               QStringLiteral(".md"))
                                     : QString(m_layout.path(m_layout.postsFolder) + u'/' +
                                               date.toString(QStringLiteral("yyyy-MM-dd-")) + slug +
                                               QStringLiteral(".md"));
        if (!current.isEmpty()) {
            const QString currentName = QFileInfo(current).fileName();
            const bool currentIsDraft = isInside(m_layout.path(m_layout.draftsFolder), current);
            if (currentIsDraft == draft && (draft || currentName == QFileInfo(wanted).fileName()))
                return current;
        }
        return wanted;
    }
    // Elsewhere an existing post keeps its file whatever its new slug or date; a new one becomes
    // slug/index.md with page bundles, or slug.md.
    if (!current.isEmpty())
        return current;
    if (m_layout.pageBundles)
        return m_layout.path(m_layout.postsFolder) + u'/' + slug + u'/' + kIndex;
    return m_layout.path(m_layout.postsFolder) + u'/' + slug + QStringLiteral(".md");
}

BlogPost StaticSiteService::publish(const BlogPost& source)
{
    throwIfCancelled();
    reportProgress(QStringLiteral("Writing the post"));
    const bool jekyll = m_layout.generator == SiteGenerator::Jekyll;
    const bool update = !source.id.isEmpty();
    QString current;
    FrontMatter front(m_layout.frontMatter);
    if (update) {
        current = checkedPath(source.id);
        if (!QFileInfo::exists(current))
            throw BlogError(QStringLiteral("The post %1 is no longer in the site.").arg(source.id));
        front = FrontMatter::readFile(current, m_layout.frontMatter);
    }
    const QString slug = slugOf(source.slug.isEmpty() ? source.title : source.slug);
    QDateTime date = source.date.isValid() ? source.date : QDateTime::currentDateTime();
    // Pins the date to its own offset and drops milliseconds, so the date written, the file name
    // prefix and result.date agree to the second.
    date = date.toOffsetFromUtc(date.offsetFromUtc());
    date.setTime(QTime(date.time().hour(), date.time().minute(), date.time().second()));

    QString file = targetFile(source, slug, date, current);
    if (file != current) {
        // A new name: never over another post.
        auto taken = [this](const QString& candidate) {
            const QFileInfo info(candidate);
            const bool bundle = m_layout.pageBundles && info.fileName() == kIndex;
            return QFileInfo::exists(bundle ? info.absolutePath() : candidate);
        };
        for (int n = 2; taken(file); ++n)
            file = targetFile(source, slug + u'-' + QString::number(n), date, QString());
    }
    const QFileInfo target(file);
    // Only an index.md in its own subfolder of the posts folder counts as a bundle; its pictures
    // go beside it, and all other posts use the layout's pictures folder.
    const bool bundled = m_layout.pageBundles && target.fileName() == kIndex &&
                         target.absolutePath() != m_layout.path(m_layout.postsFolder);
    const QString pictureFolder =
        bundled ? target.absolutePath() : m_layout.path(m_layout.picturesFolder);
    QStringList changed;

    // Local pictures are copied where the site serves them and linked relatively.
    auto placePicture = [&](const QString& localFile) -> QString {
        const QFileInfo picture(localFile);
        if (!picture.isFile())
            throw BlogError(QStringLiteral("The picture %1 does not exist.").arg(localFile));
        const QString canonical = picture.canonicalFilePath();
        QString destination;
        if (isInside(pictureFolder, canonical)) {
            destination = canonical;
        } else {
            const QString base = picture.completeBaseName().isEmpty() ? QStringLiteral("picture")
                                                                      : picture.completeBaseName();
            const QString suffix = picture.suffix().isEmpty() ? QString() : u'.' + picture.suffix();
            // slugOf gives "post" for a base with no letters or digits, and for "post" itself;
            // both become "picture".
            const QString stem = slugOf(base) == u"post" ? QStringLiteral("picture") : slugOf(base);
            destination = pictureFolder + u'/' + stem + suffix;
            for (int n = 2;
                 QFileInfo::exists(destination) && fileHash(destination) != fileHash(canonical);
                 ++n)
                destination = pictureFolder + u'/' + stem + u'-' + QString::number(n) + suffix;
            if (!QFileInfo::exists(destination)) {
                QDir().mkpath(pictureFolder);
                if (!QFile::copy(canonical, destination))
                    throw BlogError(QStringLiteral("Cannot copy the picture %1 to %2.")
                                        .arg(localFile, destination));
                changed.append(relativeTo(m_layout.root, destination));
            }
        }
        if (bundled)
            return relativeTo(pictureFolder, destination);
        return m_layout.picturesUrl + u'/' +
               relativeTo(m_layout.path(m_layout.picturesFolder), destination);
    };

    const QStringList pictures = LocalPictures::find(source.html);
    // Refused before any file is written.
    LocalPictures::checkNoneLeft(source.html, pictures);
    const auto document = HtmlTree::parse(source.html);
    // A depth-first walk over every node, editing the attributes in place.
    std::vector<HtmlNode*> stack{document.get()};
    while (!stack.empty()) {
        HtmlNode* node = stack.back();
        stack.pop_back();
        // Every spelling of a local picture, in a picture's address or a link to it.
        const bool img = node->isElement(u"img");
        if (img || node->isElement(u"source") || node->isElement(u"a")) {
            const bool link = node->isElement(u"a");
            for (auto& [name, value] : node->attributes) {
                // Rewrites src and srcset of img, href of a, and srcset of source.
                const bool address = img    ? name == u"src" || name == u"srcset"
                                     : link ? name == u"href"
                                            : name == u"srcset";
                if (!address)
                    continue;
                value = LocalPictures::replaceInValue(name, value, [&](const QString& local) {
                    // A link to a local file that is no picture of the post stays for the check.
                    if (link && !pictures.contains(local))
                        return QString();
                    return placePicture(local);
                });
            }
        }
        for (auto& child : node->children)
            stack.push_back(child.get());
    }
    throwIfCancelled();
    QString body;
    for (const auto& child : HtmlTree::body(*document).children)
        body += HtmlTree::serialize(*child);
    LocalPictures::checkNoneLeft(body);
    const QString markdown = Markdown::fromHtml(body);

    // On an update, the front matter starts from the existing file, so keys not set below survive;
    // a new post starts empty in the layout's format.
    front.set(QStringLiteral("title"), source.title);
    front.setBare(QStringLiteral("date"), dateText(date, m_layout.generator));
    // Jekyll with a drafts folder tells drafts by their folder, so the draft key is removed; other
    // layouts always write draft as true or false.
    if (jekyll && !m_layout.draftsFolder.isEmpty())
        front.remove(QStringLiteral("draft"));
    else
        front.set(QStringLiteral("draft"), source.status == PostStatus::Draft);
    auto setOrRemove = [&](const QString& key, const QVariant& value, bool empty) {
        if (empty)
            front.remove(key);
        else
            front.set(key, value);
    };
    setOrRemove(QStringLiteral("categories"), source.categories, source.categories.isEmpty());
    setOrRemove(QStringLiteral("tags"), source.tags, source.tags.isEmpty());
    // The key is left out only for a new post whose slug came from its title; an update always
    // writes it.
    setOrRemove(QStringLiteral("slug"), slug, source.slug.isEmpty() && !update);
    setOrRemove(jekyll ? QStringLiteral("excerpt") : QStringLiteral("summary"), source.excerpt,
                source.excerpt.isEmpty());
    QString image = source.featuredImage;
    // A local featured image is placed like the body's pictures; Hugo stores it as a one-element
    // images list.
    if (!localFileOf(image).isEmpty())
        image = placePicture(localFileOf(image));
    if (jekyll)
        setOrRemove(QStringLiteral("image"), image, image.isEmpty());
    else
        setOrRemove(QStringLiteral("images"), QStringList{image}, image.isEmpty());
    if (jekyll) {
        // Liquid would run whatever braces the text holds.
        const bool braces =
            markdown.contains(QStringLiteral("{{")) || markdown.contains(QStringLiteral("{%"));
        // render_with_liquid: false is written only when the Markdown holds "{{" or "{%", and the
        // key is removed otherwise.
        setOrRemove(QStringLiteral("render_with_liquid"), false, !braces);
    }
    throwIfCancelled();
    // Written once, after every picture copy; the body follows the front matter text and a
    // newline.
    writeAll(file, (front.toText() + u'\n' + markdown).toUtf8());
    // The post file comes first in changed, then new picture copies, then, after a rename, the old
    // file.
    changed.prepend(relativeTo(m_layout.root, file));
    BlogPost result = source;
    // After a rename, the old file is removed only once the new one is written, and previousId
    // tells the caller which id went away.
    if (update && file != current) {
        QFile::remove(current);
        changed.append(relativeTo(m_layout.root, current));
        result.serviceData.insert(QStringLiteral("previousId"), source.id);
    }
    result.id = relativeTo(m_layout.root, file);
    result.slug = slug;
    result.date = date;
    result.featuredImage = image;
    result.serviceData.insert(QStringLiteral("path"), file);
    result.serviceData.insert(QStringLiteral("files"), changed);
    // A '<' followed by a letter, '!' or '/', not preceded by a backslash, is taken as raw HTML in
    // the Markdown; the warning is added only when the site hides raw HTML.
    static const QRegularExpression rawTag(QStringLiteral("(^|[^\\\\])<[A-Za-z!/]"));
    if (m_layout.rawHtmlHidden && rawTag.match(markdown).hasMatch())
        result.serviceData.insert(
            QStringLiteral("warning"),
            QStringLiteral("The site drops raw HTML from its posts, so parts of this post that "
                           "Markdown cannot express will not show. Set "
                           "markup.goldmark.renderer.unsafe = true in the site's configuration "
                           "to show them."));
    return result;
}

QStringList StaticSiteService::filesOf(const QString& id) const
{
    const QString path = checkedPath(id);
    const QFileInfo info(path);
    // A bundle's post maps to its whole folder, pictures included, and any other post to its file
    // alone; remove() deletes whatever this returns.
    if (m_layout.pageBundles && info.fileName() == kIndex &&
        info.absolutePath() != m_layout.path(m_layout.postsFolder))
        return {relativeTo(m_layout.root, info.absolutePath())};
    return {relativeTo(m_layout.root, path)};
}

void StaticSiteService::remove(const QString& id)
{
    throwIfCancelled();
    const QString path = checkedPath(id);
    if (!QFileInfo::exists(path))
        throw BlogError(QStringLiteral("The post %1 is no longer in the site.").arg(id));
    const QString what = m_layout.path(filesOf(id).first());
    const bool ok = QFileInfo(what).isDir() ? QDir(what).removeRecursively() : QFile::remove(what);
    if (!ok)
        throw BlogError(QStringLiteral("Cannot remove %1.").arg(what));
}

UploadedMedia StaticSiteService::upload(const MediaUpload& media)
{
    throwIfCancelled();
    const QFileInfo source(media.localFile);
    if (!source.isFile())
        throw BlogError(QStringLiteral("The file %1 does not exist.").arg(media.localFile));
    const QString name = media.remoteName.isEmpty() ? source.fileName() : media.remoteName;
    // A name with '/' or a leading '.' is refused, so the file lands directly in the pictures
    // folder.
    if (name.contains(u'/') || name.startsWith(u'.'))
        throw BlogError(QStringLiteral("\"%1\" is not a file name.").arg(name));
    const QString folder = m_layout.path(m_layout.picturesFolder);
    QString destination = folder + u'/' + name;
    const QFileInfo nameInfo(name);
    // Follows the same rule as placePicture: when "a.png" holds different content the name becomes
    // "a-2.png", and equal content reuses the existing file without copying.
    for (int n = 2; QFileInfo::exists(destination) &&
                    fileHash(destination) != fileHash(source.absoluteFilePath());
         ++n)
        destination = folder + u'/' + nameInfo.completeBaseName() + u'-' + QString::number(n) +
                      (nameInfo.suffix().isEmpty() ? QString() : u'.' + nameInfo.suffix());
    QDir().mkpath(folder);
    if (!QFileInfo::exists(destination) && !QFile::copy(source.absoluteFilePath(), destination))
        throw BlogError(QStringLiteral("Cannot copy %1 to %2.").arg(media.localFile, destination));
    UploadedMedia result;
    // The address is the pictures address plus the final file name.
    result.url = m_layout.picturesUrl + u'/' + QFileInfo(destination).fileName();
    return result;
}
