#pragma once

// One day's sun and moon values at a place. The sun-and-moon computations fill it; the
// placeholders of record texts read TodayAstro, the values of the home location for the day
// the main window last computed them.

#include "platform/oledate.h"

#include <QString>
#include <array>

namespace compute {

struct AstroResult
{
    platform::OleDate SunRise = 0; // times of day: day part 0
    platform::OleDate SunSet = 0;
    // Index 1 civil, 2 nautical, 3 astronomical twilight; index 0 is never filled.
    std::array<platform::OleDate, 4> TwilightEnd {};
    std::array<platform::OleDate, 4> TwilightBegin {};
    double MoonAge = 0; // days since new moon
    double Elongation = 0; // degrees, 0 up to below 360
    QString PhaseName;
    platform::OleDate MoonRise = 0;
    platform::OleDate MoonSet = 0;
    // 0 rise and set, 1 no rise, 2 no set, 3 below the horizon all day, 4 above it all day.
    qint16 MoonStatus = 0;
    qint16 SunStatus = 0;
    std::array<qint16, 4> TwilightStatus {}; // 1 to 3
};

extern AstroResult TodayAstro;

} // namespace compute
