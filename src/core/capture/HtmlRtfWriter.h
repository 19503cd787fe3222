#pragma once

#include <QString>

// Writes HTML (a whole document or a fragment) as a complete RTF document. Used by
// RtfToHtml; never throws, and every group it opens it closes.
class HtmlRtfWriter
{
public:
    static QString toRTF(const QString& html);
    // Plain text: one paragraph per line.
    static QString plainTextToRTF(const QString& text);
    // RTF with its groups balanced: stray closing braces dropped, missing ones added, anything
    // after the document's last brace dropped.
    static QString balanceRTF(const QString& rtf);
};
