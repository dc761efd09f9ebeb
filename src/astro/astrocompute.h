#pragma once

// Sun and moon for a place and a day: rise and set of the sun, the moon and the three
// twilights, and the moon's age and phase. Low-precision series (about a minute for the
// times), fast enough to compute a month in well under a millisecond per day. Nothing is
// shown, read or reported here; every call writes only into the result it is given.

#include "compute/astroresult.h"
#include "settings/location.h"

#include <QTimeZone>
#include <optional>

namespace astro {

using compute::AstroResult;
using platform::OleDate;
using settings::LocationRecord;

// How the clock of a place stands to universal time. A place's own summer-time flag gives
// one offset for every moment; a place that follows a time zone's summer time is one hour
// further ahead exactly at the moments when that zone has daylight time, so on the days
// the clocks change a time before the change and one after it get their own offsets.
class PlaceClock
{
public:
    // DifferenceToGMT, plus one hour while the place's SummerTime is set.
    static PlaceClock fixed(const LocationRecord &place);
    // DifferenceToGMT, plus one hour at every moment when the zone has daylight time.
    static PlaceClock followingZone(const LocationRecord &place, const QTimeZone &zone);

    // Hours the place's clock is ahead of universal time at a moment (a modified Julian
    // date in universal time).
    double offsetHours(double mjdUniversal) const;

private:
    double m_standardHours = 0;
    double m_fixedSummerHours = 0;
    std::optional<QTimeZone> m_zone;
};

// The moon's age, elongation and phase name at a moment of the place's clock. Every other
// field of the result keeps its content.
void ComputeMoonPhase(const LocationRecord &place, AstroResult &result, OleDate moment);
void ComputeMoonPhase(
    const LocationRecord &place, const PlaceClock &clock, AstroResult &result, OleDate moment);

// The times and status codes of the five events of a day (the time of day of the argument
// is not used). The moon's age, elongation and phase name keep their content.
void ComputeRiseSet(const LocationRecord &place, AstroResult &result, OleDate day);
void ComputeRiseSet(
    const LocationRecord &place, const PlaceClock &clock, AstroResult &result, OleDate day);

// The steps, for their tests.
namespace detail {
double JulianDay(int year, int month, int day, double dayFraction);
double ModifiedJulianDate(int year, int month, int day, double hour);
int phaseNumber(double moonAge);
struct QuadResult
{
    int nz = 0;
    double z1 = 0;
    double z2 = 0;
    double xe = 0;
    double ye = 0;
};
QuadResult Quad(double yMinus, double y0, double yPlus);
} // namespace detail

} // namespace astro
