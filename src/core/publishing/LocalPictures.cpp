#include "LocalPictures.h"

#include "BlogError.h"

#include "HtmlEntities.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QUrl>

namespace LocalPictures {

namespace {

struct Attribute
{
    QString name;    // lower case
    qsizetype start; // where the name begins
    qsizetype end;   // just after the value (and its closing quote)
    QString value;   // decoded
    QChar quote;     // the quote it was written with (none: unquoted)
};

struct Tag
{
    QString name; // lower case
    QList<Attribute> attributes;
};

bool isSpace(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\f';
}

// Reads the start tag opening at `at` ('<'); returns where scanning goes on. Comments, end tags
// and declarations are skipped whole; so are the attributes of a tag `wanted` refuses (a long
// post has thousands of tags, and only a few can name a file).
template <typename Wanted>
qsizetype readTag(const QString& html, qsizetype at, Tag& tag, Wanted wanted)
{
    tag = Tag();
    const qsizetype n = html.size();
    if (QStringView(html).mid(at, 4) == u"<!--") {
        const qsizetype close = html.indexOf(QStringLiteral("-->"), at + 4);
        return close < 0 ? n : close + 3;
    }
    qsizetype i = at + 1;
    if (i >= n || !html.at(i).isLetter())
        return i;
    const qsizetype nameStart = i;
    while (i < n && !isSpace(html.at(i)) && html.at(i) != u'>' && html.at(i) != u'/')
        ++i;
    tag.name = html.mid(nameStart, i - nameStart).toLower();
    if (!wanted(tag.name)) {
        tag.name.clear();
        return i;
    }
    while (i < n) {
        while (i < n && (isSpace(html.at(i)) || html.at(i) == u'/'))
            ++i;
        if (i >= n || html.at(i) == u'>')
            return i + 1;
        Attribute a;
        a.start = i;
        while (i < n && !isSpace(html.at(i)) && html.at(i) != u'=' && html.at(i) != u'>' &&
               html.at(i) != u'/')
            ++i;
        a.name = html.mid(a.start, i - a.start).toLower();
        qsizetype j = i;
        while (j < n && isSpace(html.at(j)))
            ++j;
        if (j < n && html.at(j) == u'=') {
            ++j;
            while (j < n && isSpace(html.at(j)))
                ++j;
            qsizetype valueStart = j;
            qsizetype valueEnd;
            if (j < n && (html.at(j) == u'"' || html.at(j) == u'\'')) {
                const QChar quote = html.at(j);
                a.quote = quote;
                valueStart = j + 1;
                valueEnd = html.indexOf(quote, valueStart);
                if (valueEnd < 0)
                    valueEnd = n;
                i = std::min(n, valueEnd + 1);
            } else {
                while (j < n && !isSpace(html.at(j)) && html.at(j) != u'>')
                    ++j;
                valueEnd = j;
                i = j;
            }
            a.value = HtmlEntities::DecodeCharacterReferences(
                html.mid(valueStart, valueEnd - valueStart));
        } else if (i == a.start) {
            ++i; // a stray character
            continue;
        }
        a.end = i;
        tag.attributes.append(a);
    }
    return n;
}

// Calls visit for every start tag of the document that `wanted` accepts by its name.
template <typename Wanted, typename Visit>
void forEachTag(const QString& html, Wanted wanted, Visit visit)
{
    Tag tag;
    for (qsizetype at = html.indexOf(u'<'); at >= 0;) {
        const qsizetype next = readTag(html, at, tag, wanted);
        if (!tag.name.isEmpty())
            visit(tag);
        at = next < html.size() ? html.indexOf(u'<', next) : -1;
    }
}

bool isPictureTag(const QString& tag)
{
    return tag == u"img" || tag == u"source";
}

bool anyTag(const QString&)
{
    return true;
}

bool isPictureAttribute(const QString& tag, const QString& attribute)
{
    return (tag == u"img" && (attribute == u"src" || attribute == u"srcset")) ||
           (tag == u"source" && attribute == u"srcset");
}

bool isAddressAttribute(const QString& attribute)
{
    return attribute == u"src" || attribute == u"srcset" || attribute == u"href" ||
           attribute == u"poster";
}

// The local files among the addresses of a value (any one for a plain attribute, each
// candidate's for srcset).
QStringList filesOfValue(const QString& attribute, const QString& value)
{
    QStringList files;
    replaceInValue(attribute, value, [&](const QString& file) {
        files.append(file);
        return QString();
    });
    return files;
}

QString canonical(const QString& path)
{
    const QFileInfo info(path);
    return info.exists() ? info.canonicalFilePath() : QDir::cleanPath(path);
}

} // namespace

QString fileOf(const QString& address)
{
    const QString a = address.trimmed();
    if (a.startsWith(QLatin1String("file:"), Qt::CaseInsensitive)) {
        const QUrl url(a);
        const QString path = url.path(QUrl::FullyDecoded);
        if (path.isEmpty())
            return QString();
        const QString host = url.host();
        // Another computer's file is no more reachable for readers than one of this computer.
        if (!host.isEmpty() && host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) != 0)
            return QStringLiteral("//") + host + path;
        return canonical(path);
    }
    if (a.startsWith(u'/') && !a.startsWith(QLatin1String("//"))) {
        if (QFileInfo(a).isFile())
            return canonical(a);
        const QString decoded = QUrl::fromPercentEncoding(a.toUtf8());
        if (decoded != a && QFileInfo(decoded).isFile())
            return canonical(decoded);
    }
    return QString();
}

QString replaceInValue(const QString& attribute, const QString& value,
                       const std::function<QString(const QString& file)>& addressOf)
{
    if (attribute != u"srcset") {
        const QString file = fileOf(value);
        if (file.isEmpty())
            return value;
        const QString address = addressOf(file);
        return address.isEmpty() ? value : address;
    }
    QStringList candidates = value.split(u',');
    bool changed = false;
    for (QString& candidate : candidates) {
        const QString trimmed = candidate.trimmed();
        qsizetype space = 0;
        while (space < trimmed.size() && !isSpace(trimmed.at(space)))
            ++space;
        const QString file = fileOf(trimmed.left(space));
        if (file.isEmpty())
            continue;
        const QString address = addressOf(file);
        if (address.isEmpty())
            continue;
        candidate = address + trimmed.mid(space);
        changed = true;
    }
    return changed ? candidates.join(QStringLiteral(", ")) : value;
}

QStringList find(const QString& html)
{
    QStringList files;
    forEachTag(html, isPictureTag, [&](const Tag& tag) {
        for (const Attribute& a : tag.attributes)
            if (isPictureAttribute(tag.name, a.name))
                for (const QString& file : filesOfValue(a.name, a.value))
                    if (!files.contains(file))
                        files.append(file);
    });
    return files;
}

QString replace(const QString& html, const QHash<QString, QString>& addresses)
{
    if (addresses.isEmpty())
        return html;
    QString out;
    qsizetype copied = 0;
    forEachTag(html, anyTag, [&](const Tag& tag) {
        for (const Attribute& a : tag.attributes) {
            if (!isAddressAttribute(a.name))
                continue;
            const QString value = replaceInValue(
                a.name, a.value, [&](const QString& file) { return addresses.value(file); });
            if (value == a.value)
                continue;
            out += QStringView(html).mid(copied, a.start - copied);
            // Written again with the quote it had, so that nothing else of the tag changes.
            const QChar quote = a.quote == u'\'' ? a.quote : QChar(u'"');
            QString escaped = value.toHtmlEscaped();
            if (quote == u'\'')
                escaped.replace(u'\'', QLatin1String("&#39;"));
            out += html.mid(a.start, a.name.size()) + u'=' + quote + escaped + quote;
            copied = a.end;
        }
    });
    if (copied == 0)
        return html;
    out += QStringView(html).mid(copied);
    return out;
}

void checkNoneLeft(const QString& html, const QStringList& allowed)
{
    // Without a file address anywhere, only a picture's plain path can name a local file.
    const bool fileAddresses = html.contains(QLatin1String("file:"), Qt::CaseInsensitive);
    forEachTag(html, fileAddresses ? anyTag : isPictureTag, [&](const Tag& tag) {
        for (const Attribute& a : tag.attributes) {
            if (!isAddressAttribute(a.name))
                continue;
            for (const QString& file : filesOfValue(a.name, a.value)) {
                if (allowed.contains(file))
                    continue;
                // A plain path counts in a picture's address only: "/about" in a link is the
                // blog's own page, whatever this computer holds there.
                const bool fileAddress =
                    a.value.contains(QLatin1String("file:"), Qt::CaseInsensitive);
                if (!fileAddress && !isPictureAttribute(tag.name, a.name))
                    continue;
                throw BlogCallerError(
                    QCoreApplication::translate(
                        "LocalPictures",
                        "The post refers to %1, a file on this computer that readers of the "
                        "blog cannot see. Upload it or remove it from the post, then publish "
                        "again.")
                        .arg(QFileInfo(file).fileName()));
            }
        }
    });
}

} // namespace LocalPictures
