#pragma once

#include <QString>
#include <QStringList>

// What a clip from a web page needs before it becomes an item: today's pages carry markup that
// shows nothing once it leaves the page (unsized icons, players, the site's own styles).
namespace WebClip {

struct Prepared
{
    QString Html;
    // What was changed that the user should hear of, one sentence each.
    QStringList Notices;
};

// The clip (addresses already absolute) made fit for a post: an inline SVG keeps its size
// (from its width and height, else its view box) or goes when it has none; a frame of a known
// video site becomes the video's address on a line of its own, other frames go, each with a
// notice. Unless `keepFormatting`, the site's presentation goes as it does for a paste into the
// editor (PasteCleanup::CleanPastedHTML), and a kept SVG becomes a picture of itself so that it
// survives that.
Prepared Prepare(const QString& html, bool keepFormatting);

// The address of the video a player frame shows, for the video sites blogs know; empty for any
// other frame.
QString VideoAddress(const QString& frameAddress);

// A drop whose HTML is one picture: an IMG alone, or inside PICTURE, A or FIGURE, with
// nothing else but blanks and a caption.
struct Picture
{
    bool Found = false;
    // The largest absolute candidate of the picture (SRCSET of the IMG and its SOURCE
    // elements, SRC, their lazy forms), percent-encoded; empty when none is absolute.
    QString Address;
    QString Alt;
    // The address of a link around the picture.
    QString Link;
    // A relative address the picture holds when none is absolute (no base was known).
    QString Relative;
    // Every absolute address of the picture, as written.
    QStringList Addresses;
};

// True when the address names a picture file by its extension (".jpg", ".webp", ...).
bool LooksLikePicture(const QString& address);

// `html` with its addresses already absolute.
Picture SinglePicture(const QString& html);

} // namespace WebClip
