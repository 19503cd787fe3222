#pragma once

#include <QString>

// Reads an RTF document into the HTML of a body. Used by RtfToHtml; never throws and
// always closes every element it opens.
class RtfHtmlReader
{
public:
    // Groups nested deeper than this are read as if flat; their braces still count.
    static constexpr int kMaxDepth = 512;

    static QString toHTML(const QString& rtf);
};
