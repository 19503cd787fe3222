#pragma once

#include <QString>

// One address (a URL or a local path) and its parts.
class UrlParts
{
public:
    // A non-empty address is stored in URL and parsed; an empty one leaves every part empty.
    explicit UrlParts(const QString& url = QString());

    // Empties every part and URL; ForwardSlashes becomes false.
    void Clear();
    // Splits URL into the parts; never fails, odd input gives odd but well-formed parts.
    void Parse();

    // Protocol + "://", or empty when there is no protocol.
    QString ProtocolPrefix() const;
    // "?" + Query, or empty when there is no query.
    QString QueryPart() const;

    QString Protocol; // scheme without "://"
    QString Host;     // host name (and port), empty when none is recognised
    QString Path;     // directory part with its separators, such as /dir/sub/
    QString FileName; // last segment when it names a file
    QString Query;    // after the first "?", without it and without any bookmark
    bool ForwardSlashes = false;
    QString URL;      // the whole address, unchanged
    QString Bookmark; // after the first "#", without it
};
