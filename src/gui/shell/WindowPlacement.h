#pragma once

#include <QRect>
#include <QSize>

// Where the main window opens on the screen it is shown on (available: the screen without its
// panels).
namespace WindowPlacement {

// The first start, with no saved layout: most of the screen, centred, at least the designed size
// where the screen has room for it and no larger than a comfortable reading width.
QRect firstWindow(const QRect& available, const QSize& designed);

// A saved frame, kept where it fits; a frame larger than the screen is shrunk to it and one that
// lies (partly) off the screen, for example after a monitor was removed, is moved onto it.
// An invalid frame is placed as the first window.
QRect fitted(const QRect& saved, const QRect& available, const QSize& designed);

} // namespace WindowPlacement
