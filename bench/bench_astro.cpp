// The monthly sun-and-moon page for one place: 31 days of rise and set of the sun, the moon
// and the twilights, written as a page. Aim: under 20 ms.

#include "astro/astrolist.h"
#include "astro/locations.h"
#include "benchtiming.h"
#include "compute/dateformats.h"

#include <QCoreApplication>
#include <QTimeZone>
#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    compute::DateFormat = QStringLiteral("dd.MM.yyyy");
    settings::LocationRecord &place = astro::CurrentLocation;
    place.LongitudeDegrees = 8;
    place.LongitudeMinutes = 40;
    place.LongitudeSeconds = 55;
    place.LongitudeDirection = QStringLiteral("o");
    place.LatitudeDegrees = 50;
    place.LatitudeMinutes = 6;
    place.LatitudeSeconds = 44;
    place.LatitudeDirection = QStringLiteral("n");
    place.DifferenceToGMT = 1;
    place.LocationName = QStringLiteral("Frankfurt (Main)");

    platform::HtmlDocument document;
    const platform::OleDate march = platform::DateSerial(2024, 3, 15);
    const auto fixed = bench::time(
        50, [] {}, [&] { astro::writeAstroList(document, march); });
    std::printf("monthly page, one summer-time flag:      best %.3f ms, median %.3f ms\n",
        fixed.best, fixed.median);

    // The home location: summer time decided for every moment from the time zone.
    astro::setSummerTimeZone(QTimeZone("Europe/Berlin"));
    astro::CurrentLocationFollowsZone = true;
    const auto zone = bench::time(
        50, [] {}, [&] { astro::writeAstroList(document, march); });
    std::printf("monthly page, summer time from the zone: best %.3f ms, median %.3f ms\n",
        zone.best, zone.median);
    std::printf("aim: under 20 ms\n");
    return 0;
}
