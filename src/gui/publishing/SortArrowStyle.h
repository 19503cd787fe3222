#pragma once

#include <QProxyStyle>

// Draws a header's sort arrow the way file managers do: pointing down for a descending order
// (largest or newest first), up for an ascending one, whatever the style's own habit. Qt's
// header hands a descending order to the style as SortUp, and some styles (Fusion among them)
// draw SortUp as an arrow pointing up, which reads as the opposite of the list below it.
class SortArrowStyle : public QProxyStyle
{
    Q_OBJECT

public:
    // base: the style to draw everything else (the application's style when null); taken over.
    explicit SortArrowStyle(QStyle* base = nullptr);

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget = nullptr) const override;
};
