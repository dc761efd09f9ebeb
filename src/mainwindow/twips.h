#pragma once

// Positions and sizes of the windows are kept in twips, the unit of the stored window
// geometry: 15 twips are one pixel at 96 dots per inch.

#include <cmath>

namespace mainwindow {

inline constexpr int TwipsPerPixel = 15;

inline int twipsToPixels(double twips)
{
    return int(std::lround(twips / TwipsPerPixel));
}

inline double pixelsToTwips(int pixels)
{
    return double(pixels) * TwipsPerPixel;
}

} // namespace mainwindow
