#pragma once

#include <QString>
#include <QStringList>

// Makes the addresses of an HTML document absolute: HREF of A and
// AREA; SRC of IMG, SOURCE, VIDEO, AUDIO, TRACK, EMBED and IFRAME; every candidate of SRCSET
// (IMG, SOURCE); POSTER of VIDEO; and the lazy-loading attributes DATA-SRC and DATA-SRCSET.
// Links with a scheme (mailto:, tel:, data:, ...) stay as they are; a bookmark alone points into
// the base page. Only the values it changes are rewritten (double quotes where a value had none);
// every other character of the document stays as written. Comments, scripts and styles are not
// looked into.
class RelativeLinkFixer
{
public:
    explicit RelativeLinkFixer(const QString& baseURL);

    // What relative addresses are resolved against (a folder or a page).
    QString BaseURL;
    // The page itself, which a bookmark alone ("#s2") points into; empty when unknown.
    QString Page;
    // Only the site's origin is known: addresses relative to a folder cannot be resolved.
    bool RootOnly = false;
    // A clip from a browser: a picture whose SRC is a placeholder (empty or data:) while a lazy
    // attribute holds its address takes that address, and a SRCSET candidate that cannot be made
    // absolute (no base known) is left out, so that the picture falls back on its SRC.
    bool Clip = false;

    // The document with its addresses made absolute.
    QString fix(const QString& html) const;

    // The HTML with its addresses made absolute; the HTML unchanged for an empty base.
    static QString FixRelativeURLs(const QString& baseURL, const QString& html);

    // A browser clip with its addresses made absolute (Clip set). The base is, first, the
    // clip's own BASE tag; then the folder the browser resolved the clip's links against, read
    // off an absolute address that ends with one of the clip's relative ones (browsers make SRC
    // and HREF absolute but leave SRCSET and lazy attributes as written); then `page`.
    // `knownAddresses` are further absolute addresses of the same drop (a dragged picture's).
    static QString FixClipURLs(const QString& page, const QString& html,
                               const QStringList& knownAddresses = {});

    // The base FixClipURLs uses for `html`; empty when none is known. `rootOnly` tells that
    // only the origin is known.
    static QString ClipBase(const QString& page, const QString& html,
                            const QStringList& knownAddresses = {}, bool* rootOnly = nullptr);
};
