#pragma once

#include <QString>
#include <QStringList>

// What a drop offers, as the drop target hands it over. Each input may be empty.
struct DropTextData
{
    // The 8-bit text: one character per byte. When the source offers clipboard HTML this is the
    // whole clipboard HTML text, header included, holding UTF-8 bytes as the clipboard does, so
    // the header's byte offsets count its characters.
    QString AnsiText;
    // The Unicode form of the drop (plain text).
    QString UnicodeText;
    // The rich text (RTF) of the drop, one character per byte.
    QString RichText;
    // The 8-bit text is clipboard HTML made from the HTML the source offered (a browser's
    // text/html): the item's content, with or without rich text. The Unicode text is then the
    // source's own text form of that HTML.
    bool SourceHTML = false;

    bool hasData() const
    {
        return !AnsiText.isEmpty() || !UnicodeText.isEmpty() || !RichText.isEmpty();
    }
};

struct DropLinkData
{
    QString URL;
    QString Title;

    bool hasData() const { return !URL.isEmpty(); }
};

struct DropFileData
{
    QStringList FileNames;

    bool hasData() const { return !FileNames.isEmpty(); }
};

// Only the presence of a picture counts; the picture itself is never read.
struct DropImageData
{
    bool Present = false;

    bool hasData() const { return Present; }
};

// The four inputs of one drop.
struct DropInputs
{
    DropTextData Text;
    DropLinkData Link;
    DropFileData Files;
    DropImageData Image;

    bool hasData() const
    {
        return Text.hasData() || Link.hasData() || Files.hasData() || Image.hasData();
    }
};
