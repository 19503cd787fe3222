#pragma once

#include "HtmlTagParser.h"

#include <QString>
#include <QStringList>

// Tag handler of the parser that makes the HREF of A tags and the SRC of IMG tags absolute
// against a base address.
class RelativeLinkFixer
{
public:
    explicit RelativeLinkFixer(const QString& baseURL);

    QString BaseURL;

    // The tag operation, in the shape of TagEvent.
    void HandleTag(HtmlTagParser* Sender, const QString& TagType, QStringList& Params,
                   QString& RawTag, qsizetype StartPos, qsizetype iLength,
                   TagChange& Modified) const;

    // The HTML with its links made absolute; the HTML unchanged for an empty base. Otherwise
    // the result has CR LF line ends and a final CR LF.
    static QString FixRelativeURLs(const QString& baseURL, const QString& html);

    // name=value lookup in a tag's token list: the name is compared ignoring ASCII case and
    // the first match wins. Returns the index of the token, or -1.
    static qsizetype IndexOfName(const QStringList& params, const QString& name);
};
