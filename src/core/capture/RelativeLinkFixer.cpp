/*
 * Rewrites the address-bearing attributes of HTML tags to absolute form. It scans tags with
 * HtmlScan, works out replacement text for each attribute, and applies all edits at once, so every
 * untouched character stays as written. addressAttributes says which attributes of a tag to look
 * at and whether each holds one address or a srcset list. fix resolves each value against BaseURL,
 * or against Page for a bookmark. FixRelativeURLs uses the page itself as base. FixClipURLs first
 * calls ClipBase, which infers the base by matching the clip's relative addresses against absolute
 * ones, then runs fix with Page, RootOnly and Clip set.
 */
#include "RelativeLinkFixer.h"

#include "HtmlScan.h"
#include "Urls.h"

#include <QUrl>

#include <optional>

namespace {

using HtmlScan::Attribute;
using HtmlScan::Tag;

// Single attributes hold one address; Srcset attributes hold comma-separated candidates that
// Urls::ParseSrcset splits and Urls::JoinSrcset puts back together.
enum class Kind
{
    Single,
    Srcset
};

// The address-bearing attributes of a tag.
QList<std::pair<QString, Kind>> addressAttributes(const QString& tag)
{
    // Built once and shared by every list this function returns.
    static const QString href = QStringLiteral("href");
    static const QString src = QStringLiteral("src");
    static const QString srcset = QStringLiteral("srcset");
    static const QString dataSrc = QStringLiteral("data-src");
    static const QString dataSrcset = QStringLiteral("data-srcset");
    static const QString poster = QStringLiteral("poster");
    if (tag == QLatin1String("a") || tag == QLatin1String("area"))
        return {{href, Kind::Single}};
    if (tag == QLatin1String("img") || tag == QLatin1String("source"))
        return {{src, Kind::Single},
                {srcset, Kind::Srcset},
                {dataSrc, Kind::Single},
                {dataSrcset, Kind::Srcset}};
    if (tag == QLatin1String("video"))
        return {{src, Kind::Single}, {poster, Kind::Single}, {dataSrc, Kind::Single}};
    if (tag == QLatin1String("iframe"))
        return {{src, Kind::Single}, {dataSrc, Kind::Single}};
    if (tag == QLatin1String("audio") || tag == QLatin1String("track") ||
        tag == QLatin1String("embed"))
        return {{src, Kind::Single}};
    // Any other tag gives an empty list, which makes both collectAddresses and fix pass over it.
    return {};
}

// A lazy picture's SRC before its script ran: nothing, or a data: placeholder.
bool isPlaceholder(const Attribute* a)
{
    // A missing SRC counts as a placeholder, so a picture with only DATA-SRC still gets a SRC.
    if (!a)
        return true;
    const QString v = a->Value.trimmed();
    return v.isEmpty() || v.startsWith(QLatin1String("data:"), Qt::CaseInsensitive);
}

bool isRelative(const QString& link)
{
    // Relative means not empty, no scheme, not a bookmark and not protocol-relative: "img/a.png"
    // is relative, while "#top" and "//cdn.example.org/a.png" are not.
    return !link.isEmpty() && !Urls::HasScheme(link) && !link.startsWith(QLatin1Char('#')) &&
           !link.startsWith(QLatin1String("//"));
}

// Every address value in the document, decoded, split into absolute and relative ones.
void collectAddresses(const QString& html, QStringList& absolute, QStringList& relative)
{
    HtmlScan::forEachTag(html, [&](const Tag& tag) {
        if (tag.EndTag)
            return true;
        for (const auto& [name, kind] : addressAttributes(tag.Name)) {
            const Attribute* a = tag.attribute(name);
            if (!a)
                continue;
            // Decoded so that entity-escaped values compare equal to the plain absolute forms they
            // are matched against.
            const QString value = HtmlScan::decodedValue(a->Value).trimmed();
            QStringList links;
            if (kind == Kind::Srcset) {
                for (const Urls::SrcsetCandidate& c : Urls::ParseSrcset(value))
                    links << c.URL;
            } else {
                links << value;
            }
            for (const QString& link : std::as_const(links)) {
                // Only http(s) and file: addresses go to the absolute list; mailto:, data: and the
                // like cannot reveal a folder and are ignored.
                if (isRelative(link))
                    relative << link;
                else if (link.startsWith(QLatin1String("http"), Qt::CaseInsensitive) ||
                         link.startsWith(QLatin1String("file:"), Qt::CaseInsensitive))
                    absolute << link;
            }
        }
        return true;
    });
}

QString decodedPath(const QString& url)
{
    // Both sides of the suffix match are percent-decoded, so "a%20b.png" and "a b.png" match.
    return QUrl::fromPercentEncoding(url.toUtf8());
}

} // namespace

RelativeLinkFixer::RelativeLinkFixer(const QString& baseURL) : BaseURL(baseURL) {}

QString RelativeLinkFixer::fix(const QString& html) const
{
    // Without a base a relative address cannot be made absolute.
    auto resolve = [this](const QString& link) -> std::optional<QString> {
        // Returns nullopt when the link cannot be made absolute; the caller then keeps the value
        // as written, or in clip mode drops a srcset candidate.
        const QString t = link.trimmed();
        // Web addresses are stored as valid URIs: browsers write blanks and accents as they are.
        if (t.isEmpty() || Urls::HasScheme(t))
            return Urls::EncodedAddress(t);
        // A bookmark belongs to the page, whatever folder its addresses are relative to.
        if (t.startsWith(QLatin1Char('#')))
            return Page.isEmpty() ? t : Urls::ResolveLink(Page, t);
        // With RootOnly only root-relative links can be resolved: "/img/a.png" resolves against
        // the origin, "img/a.png" gives nullopt.
        if (BaseURL.isEmpty() || (RootOnly && !t.startsWith(QLatin1Char('/'))))
            return std::nullopt;
        return Urls::ResolveLink(BaseURL, t);
    };

    QList<HtmlScan::Edit> edits;
    HtmlScan::forEachTag(html, [&](const Tag& tag) {
        if (tag.EndTag)
            return true;
        const auto attributes = addressAttributes(tag.Name);
        if (attributes.isEmpty())
            return true;
        // A lazy picture shows its real address.
        QList<std::pair<QString, QString>> swapped;
        // The lazy value replaces SRC or SRCSET only when it is not blank and the current value is
        // a placeholder. The swap is applied in the loop below, adding the attribute when the tag
        // has none.
        if (Clip && tag.Name != QLatin1String("a")) {
            const Attribute* src = tag.attribute(QStringLiteral("src"));
            const Attribute* dataSrc = tag.attribute(QStringLiteral("data-src"));
            if (dataSrc && !dataSrc->Value.trimmed().isEmpty() && isPlaceholder(src))
                swapped.append({QStringLiteral("src"), dataSrc->Value});
            const Attribute* srcset = tag.attribute(QStringLiteral("srcset"));
            const Attribute* dataSrcset = tag.attribute(QStringLiteral("data-srcset"));
            if (dataSrcset && !dataSrcset->Value.trimmed().isEmpty() && isPlaceholder(srcset))
                swapped.append({QStringLiteral("srcset"), dataSrcset->Value});
        }
        for (const auto& [name, kind] : attributes) {
            const Attribute* a = tag.attribute(name);
            // written is the raw text to resolve; lazy forces a rewrite even when resolving leaves
            // the value unchanged.
            QString written = a ? a->Value : QString();
            bool lazy = false;
            for (const auto& [swapName, swapValue] : std::as_const(swapped)) {
                if (swapName == name) {
                    written = swapValue;
                    lazy = true;
                }
            }
            if (!a && !lazy)
                continue;
            // Attributes with a negative ValueStart are left alone unless a lazy value replaces
            // them.
            if (a && a->ValueStart < 0 && !lazy)
                continue;
            const QString value = HtmlScan::decodedValue(written);
            QString fixed;
            bool drop = false;
            // Outside clip mode an unresolved candidate is kept as written. In clip mode it is
            // left out, and when no candidate is left the whole attribute is removed so the
            // picture falls back on SRC.
            if (kind == Kind::Srcset) {
                QList<Urls::SrcsetCandidate> kept;
                for (Urls::SrcsetCandidate c : Urls::ParseSrcset(value)) {
                    if (const auto r = resolve(c.URL)) {
                        c.URL = *r;
                        kept.append(c);
                    } else if (!Clip) {
                        kept.append(c);
                    }
                }
                fixed = Urls::JoinSrcset(kept);
                drop = kept.isEmpty();
            } else {
                const auto r = resolve(value);
                // A single value that cannot be resolved is only trimmed.
                fixed = r ? *r : value.trimmed();
            }
            // An unchanged value produces no edit, so its original quoting and entities survive.
            if (!lazy && fixed == value)
                continue;
            if (drop) {
                if (a)
                    edits.append({a->Start, a->End, QString()});
                continue;
            }
            // The name is copied from the document so its spelling and case stay; an added
            // attribute goes right after the tag name with a leading space.
            const QString text =
                HtmlScan::attributeText(a ? html.mid(a->Start, name.size()) : name, fixed);
            if (a)
                edits.append({a->Start, a->End, text});
            else
                edits.append({tag.NameEnd, tag.NameEnd, QLatin1Char(' ') + text});
        }
        return true;
    });
    // Every edit's offsets refer to the original html, which is why all edits are applied in one
    // pass at the end.
    return HtmlScan::applyEdits(html, edits);
}

QString RelativeLinkFixer::FixRelativeURLs(const QString& baseURL, const QString& html)
{
    // Without a base nothing can be resolved, so the document is returned without scanning.
    if (baseURL.isEmpty())
        return html;
    RelativeLinkFixer fixer(baseURL);
    // The base is the page itself, so bookmarks resolve against it too.
    fixer.Page = baseURL;
    return fixer.fix(html);
}

QString RelativeLinkFixer::ClipBase(const QString& page, const QString& html,
                                    const QStringList& knownAddresses, bool* rootOnly)
{
    // Reset first so every return path leaves a defined value.
    if (rootOnly)
        *rootOnly = false;
    // The page's own base wins, as it does in the browser.
    QString base;
    // Only the first BASE with HREF counts: returning false stops the scan. A relative HREF needs
    // a page to resolve against; without one, base stays empty and the folder inference below
    // runs.
    HtmlScan::forEachTag(html, [&](const Tag& tag) {
        if (tag.EndTag || tag.Name != QLatin1String("base") || !tag.has(QStringLiteral("href")))
            return true;
        const QString href = HtmlScan::decodedValue(tag.value(QStringLiteral("href"))).trimmed();
        if (Urls::HasScheme(href) || !page.isEmpty())
            base = Urls::ResolveLink(page, href);
        return false;
    });
    if (!base.isEmpty())
        return base;

    // The folder the browser resolved against: an absolute address that ends with a relative
    // one at a folder boundary. The longest match is the least likely to be a coincidence.
    QStringList absolute = knownAddresses;
    QStringList relative;
    collectAddresses(html, absolute, relative);
    QString folder;
    QString origin;
    qsizetype best = 0;
    qsizetype bestRoot = 0;
    // Leading "./" segments are dropped. Links that climb with "../" cannot be matched by suffix
    // and are skipped.
    for (QString r : std::as_const(relative)) {
        while (r.startsWith(QLatin1String("./")))
            r.remove(0, 2);
        if (r.startsWith(QLatin1String("../")) || r.isEmpty())
            continue;
        const QString rel = decodedPath(r);
        for (const QString& a : std::as_const(absolute)) {
            const QString abs = decodedPath(a);
            if (!abs.endsWith(rel) || abs.size() == rel.size())
                continue;
            const QString prefix = abs.left(abs.size() - rel.size());
            if (rel.startsWith(QLatin1Char('/'))) {
                // Only the origin: scheme://host[:port] with no path.
                const qsizetype slashes = prefix.indexOf(QLatin1String("://"));
                if (slashes > 0 && prefix.indexOf(QLatin1Char('/'), slashes + 3) < 0 &&
                    rel.size() > bestRoot) {
                    origin = prefix + QLatin1Char('/');
                    bestRoot = rel.size();
                }
            } else if (prefix.endsWith(QLatin1Char('/')) && rel.size() > best) {
                folder = prefix;
                best = rel.size();
            }
        }
    }
    // Order of preference: a matched folder, then the page, then the origin alone, which sets
    // rootOnly.
    if (!folder.isEmpty())
        return Urls::EncodedAddress(folder);
    if (!page.isEmpty())
        return page;
    if (rootOnly)
        *rootOnly = !origin.isEmpty();
    return Urls::EncodedAddress(origin);
}

QString RelativeLinkFixer::FixClipURLs(const QString& page, const QString& html,
                                       const QStringList& knownAddresses)
{
    bool rootOnly = false;
    // The fixer gets the inferred base, the page for bookmarks, and clip mode for the lazy-picture
    // and srcset rules.
    RelativeLinkFixer fixer(ClipBase(page, html, knownAddresses, &rootOnly));
    fixer.Page = page;
    fixer.RootOnly = rootOnly;
    fixer.Clip = true;
    return fixer.fix(html);
}
