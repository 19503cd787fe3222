/*
 * Maps a point size to the smallest of the seven HTML font sizes that holds it, and maps back; for
 * example 11 points gives size 3, which reads back as 12.
 */
#include "EditorTypes.h"

int PointsToHTMLFontSize(int points)
{
    if (points <= 8)
        return 1;
    if (points <= 10)
        return 2;
    if (points <= 12)
        return 3;
    if (points <= 14)
        return 4;
    if (points <= 18)
        return 5;
    if (points <= 24)
        return 6;
    return 7;
}

int HTMLFontSizeToPoints(int htmlSize)
{
    static const int points[] = {8, 10, 12, 14, 18, 24, 36};
    if (htmlSize < 1 || htmlSize > 7)
        return 0;
    return points[htmlSize - 1];
}
