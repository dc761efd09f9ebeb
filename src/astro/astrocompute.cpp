/*
 * Computes the moon's phase and age, and the rise and set times of moon, sun and three twilight
 * limits for one place and day. Clock readings are first turned into universal time through a
 * PlaceClock. For rise and set, SinAltitude is sampled hour by hour, Quad finds where the curve
 * crosses the event's limit, and the crossings are turned back into clock readings. The phase
 * comes from a separate, shorter series for the longitudes of moon and sun. No state is kept
 * between calls; results go into the caller's AstroResult.
 */
#include "astro/astrocompute.h"

#include "settings/languagetables.h"

#include <QDateTime>
#include <cmath>

namespace astro {

namespace {

constexpr double Pi2 = 6.283185307;
constexpr double DegToRad = 0.0174532925199433;
constexpr double ArcSecondsPerRadian = 206264.8062;
// Cosine and sine of the angle between ecliptic and equator, about 23.44 degrees.
constexpr double CosEps = 0.91748;
constexpr double SinEps = 0.39778;
// Day 0 of the date type, 1899-12-30, as a modified Julian date.
constexpr double OleDateMjd = 15018.0;

// Rounding down keeps the result from 0 up to 1 for negative input too: -0.25 gives 0.75, where
// cutting off the decimals would leave -0.25.
double Frac(double x)
{
    return x - std::floor(x);
}

double TruncValue(double x)
{
    return std::trunc(x);
}

double SinDeg(double degrees)
{
    return std::sin(degrees * DegToRad);
}

double CosDeg(double degrees)
{
    return std::cos(degrees * DegToRad);
}

struct Equatorial
{
    double ra = 0; // hours
    double dec = 0; // degrees
};

// Takes ecliptic longitude and latitude in radians, forms the unit vector, and turns it about the
// x axis by the angle between ecliptic and equator.
Equatorial toEquatorial(double longitude, double latitude)
{
    const double cb = std::cos(latitude);
    const double x = cb * std::cos(longitude);
    const double v = cb * std::sin(longitude);
    const double w = std::sin(latitude);
    const double y = CosEps * v - SinEps * w;
    const double z = SinEps * v + CosEps * w;
    const double rho = std::sqrt(1.0 - z * z);
    Equatorial result;
    result.dec = (360.0 / Pi2) * std::atan(z / rho);
    // The arctangent yields half the right ascension, hence 48 and not 24 hours per turn. This
    // covers the full circle without a quadrant test: x = 0, y = 1, rho = 1 gives an eighth of a
    // turn, which is 6 hours. Negative values move into 0 to 24 below.
    result.ra = (48.0 / Pi2) * std::atan(y / (x + rho));
    if (result.ra < 0)
        result.ra += 24.0;
    return result;
}

// t is in Julian centuries from noon of 1 January 2000. The mean angles are counted in turns, so
// Frac drops the whole turns before Pi2 makes radians of them.
Equatorial MiniMoon(double t)
{
    const double l0 = Frac(0.606433 + 1336.855225 * t);
    const double l = Pi2 * Frac(0.374897 + 1325.552410 * t);
    const double ls = Pi2 * Frac(0.993133 + 99.997361 * t);
    const double d = Pi2 * Frac(0.827361 + 1236.853086 * t);
    const double f = Pi2 * Frac(0.259086 + 1342.227825 * t);
    // The periodic corrections to the longitude, in arc seconds.
    const double dl = 22640 * std::sin(l) - 4586 * std::sin(l - 2 * d) + 2370 * std::sin(2 * d)
        + 769 * std::sin(2 * l) - 668 * std::sin(ls) - 412 * std::sin(2 * f)
        - 212 * std::sin(2 * l - 2 * d) - 206 * std::sin(l + ls - 2 * d) + 192 * std::sin(l + 2 * d)
        - 165 * std::sin(ls - 2 * d) - 125 * std::sin(d) - 110 * std::sin(l + ls)
        + 148 * std::sin(l - ls) - 55 * std::sin(2 * f - 2 * d);
    const double s = f + (dl + 412 * std::sin(2 * f) + 541 * std::sin(ls)) / ArcSecondsPerRadian;
    const double h = f - 2 * d;
    const double n = -526 * std::sin(h) + 44 * std::sin(l + h) - 31 * std::sin(-l + h)
        - 23 * std::sin(ls + h) + 11 * std::sin(-ls + h) - 25 * std::sin(-2 * l + f)
        + 21 * std::sin(-l + f);
    // 1296000 arc seconds are one turn, so the correction is added to l0 in the same unit.
    const double longitude = Pi2 * Frac(l0 + dl / 1296000.0);
    const double latitude = (18520.0 * std::sin(s) + n) / ArcSecondsPerRadian;
    return toEquatorial(longitude, latitude);
}

// Works like MiniMoon with fewer terms; the latitude is 0 because the sun's path defines the
// ecliptic.
Equatorial MiniSun(double t)
{
    const double m = Pi2 * Frac(0.993133 + 99.997361 * t);
    const double dl = 6893.0 * std::sin(m) + 72.0 * std::sin(2 * m);
    const double longitude = Pi2 * Frac(0.7859453 + m / Pi2 + (6191.2 * t + dl) / 1296000.0);
    return toEquatorial(longitude, 0.0);
}

// Hours; lambda is west-positive degrees.
double LocalSiderealTime(double mjd, double lambda)
{
    // Splits the moment into its midnight and the hours since then, because the sidereal clock
    // runs faster than the universal one by the factor applied to ut.
    const double d0 = TruncValue(mjd);
    const double ut = 24.0 * (mjd - d0);
    const double t = (d0 - 51544.5) / 36525.0;
    const double gmst = 6.697374558 + 1.0027379093 * ut
        + (8640184.812866 + (0.093104 - 0.0000062 * t) * t) * t / 3600.0;
    // 15 degrees of longitude are one hour. West counts positive, so it is subtracted.
    return 24.0 * Frac((gmst - lambda / 15.0) / 24.0);
}

// Sine and cosine of the latitude are kept ready because every altitude sample needs them.
struct Place
{
    double lambda = 0; // degrees, west positive
    double sinPhi = 0;
    double cosPhi = 0;
};

// Event 1 is the moon; the other events use the sun, twilight included, and differ only in the
// limit the caller subtracts.
double SinAltitude(int event, double mjd0, double hour, const Place &place)
{
    const double mjd = mjd0 + hour / 24.0;
    const double t = (mjd - 51544.5) / 36525.0;
    const Equatorial position = event == 1 ? MiniMoon(t) : MiniSun(t);
    // The hour angle in degrees: sidereal time minus right ascension, at 15 degrees per hour.
    const double tau = 15.0 * (LocalSiderealTime(mjd, place.lambda) - position.ra);
    return SinDeg(position.dec) * place.sinPhi + CosDeg(position.dec) * place.cosPhi * CosDeg(tau);
}

// Expects parts without a sign, since the direction letter supplies it: 52, 30, 0 gives 52.5.
double angle(qint16 degrees, qint16 minutes, qint16 seconds)
{
    return degrees + minutes / 60.0 + seconds / 3600.0;
}

Place placeOf(const LocationRecord &location)
{
    Place place;
    place.lambda
        = angle(location.LongitudeDegrees, location.LongitudeMinutes, location.LongitudeSeconds);
    // "o" marks east and turns the sign, as west is positive here. Every other text counts as
    // west, and below everything but "s" counts as north.
    if (location.LongitudeDirection.toLower() == QLatin1String("o"))
        place.lambda = -place.lambda;
    double phi
        = angle(location.LatitudeDegrees, location.LatitudeMinutes, location.LatitudeSeconds);
    if (location.LatitudeDirection.toLower() == QLatin1String("s"))
        phi = -phi;
    place.sinPhi = SinDeg(phi);
    place.cosPhi = CosDeg(phi);
    return place;
}

// The universal moment whose clock reading at the place is localMjd. Two steps settle it:
// the offset changes at most once near a moment.
double universalOf(const PlaceClock &clock, double localMjd, double standardHours)
{
    // Example for noon at standard offset 1 during summer time: the first guess is 11:00, the
    // clock's offset there is 2, so the loop moves to 10:00 and stays there.
    double universal = localMjd - standardHours / 24.0;
    for (int i = 0; i < 2; ++i)
        universal = localMjd - clock.offsetHours(universal) / 24.0;
    return universal;
}

// Points into the caller's result, so that one loop can fill the fields of all five events.
struct EventTimes
{
    OleDate *rise;
    OleDate *set;
    qint16 *status;
};

} // namespace

namespace detail {

double JulianDay(int year, int month, int day, double dayFraction)
{
    // Taken before month and year are shifted, because the calendar test below needs the real
    // date.
    const int date = year * 10000 + month * 100 + day;
    // January and February count as months 13 and 14 of the year before, which puts the leap day
    // at the end of the counted year.
    if (month <= 2) {
        year -= 1;
        month += 12;
    }
    const double a = std::floor(year / 100.0);
    // The Gregorian leap year correction; dates up to 4 October 1582 are in the Julian calendar
    // and get none. For 1 January 2000 the shifted year 1999 gives a = 19 and b = -13, and the
    // result is 2451544.5.
    double b = 2 - a + std::floor(a / 4.0);
    if (date <= 15821004)
        b = 0;
    return std::floor(365.25 * (year + 4716)) + std::floor(30.6001 * (month + 1)) + day + b - 1524.5
        + dayFraction;
}

double ModifiedJulianDate(int year, int month, int day, double hour)
{
    const double a = 10000.0 * year + 100.0 * month + day;
    if (month <= 2) {
        month += 12;
        year -= 1;
    }
    // The divisions are integer divisions and count the leap days. For 1 January 2000 the shifted
    // year 1999 gives 4 - 19 + 499 = 484, and the result at hour 0 is 51544.
    double b;
    if (a <= 15821004.1)
        b = (year + 4716) / 4 - 1181;
    else
        b = year / 400 - year / 100 + year / 4;
    return 365.0 * year - 679004.0 + b + TruncValue(30.6001 * (month + 1)) + day + hour / 24.0;
}

// Maps the moon's age in days to 1 to 8. Phase 1 spans the end and the start of the cycle. The
// order of the tests matters: an age of 7.0 meets the conditions for 2 and 3, and the later one
// wins.
int phaseNumber(double a)
{
    int k = 0;
    if (a > 29.0033 || a <= 0.5273)
        k = 1;
    if (a > 0.5273 && a <= 7.3826475)
        k = 2;
    if (a > 6.8826475 && a <= 7.8826475)
        k = 3;
    if (a > 7.8826475 && a <= 14.265295)
        k = 4;
    if (a > 14.265295 && a <= 15.265295)
        k = 5;
    if (a > 15.265295 && a <= 21.6479425)
        k = 6;
    if (a > 21.6479425 && a <= 22.6479425)
        k = 7;
    if (a > 22.6479425 && a <= 29.0033)
        k = 8;
    return k;
}

// Lays a parabola through samples at -1, 0 and 1 and returns its vertex (xe, ye) and its zeros. nz
// counts the zeros within -1 to 1, in units of the sample distance.
QuadResult Quad(double yMinus, double y0, double yPlus)
{
    QuadResult r;
    const double a = 0.5 * (yPlus + yMinus) - y0;
    const double b = 0.5 * (yPlus - yMinus);
    const double c = y0;
    if (a == 0) {
        // Three samples on a straight line: one crossing at most, where the line meets 0.
        r.ye = c;
        if (b != 0) {
            const double z = -c / b;
            if (std::fabs(z) <= 1.0) {
                r.nz = 1;
                r.z1 = z;
                r.z2 = z;
            }
        }
        return r;
    }
    r.xe = -b / (2.0 * a);
    r.ye = (a * r.xe + b) * r.xe + c;
    const double discriminant = b * b - 4.0 * a * c;
    // A curve that merely touches 0 has discriminant 0 and does not count as crossing.
    if (discriminant > 0) {
        const double dx = 0.5 * std::sqrt(discriminant) / std::fabs(a);
        r.z1 = r.xe - dx;
        r.z2 = r.xe + dx;
        if (std::fabs(r.z1) <= 1.0)
            ++r.nz;
        if (std::fabs(r.z2) <= 1.0)
            ++r.nz;
        // Lets the caller read z1 whenever nz is 1: zeros at -1.4 and 0.3 give z1 = 0.3.
        if (r.z1 < -1.0)
            r.z1 = r.z2;
    }
    return r;
}

} // namespace detail

// The record's summer time flag applies to every moment, whatever the date.
PlaceClock PlaceClock::fixed(const LocationRecord &place)
{
    PlaceClock clock;
    clock.m_standardHours = place.DifferenceToGMT;
    clock.m_fixedSummerHours = place.SummerTime != 0 ? 1.0 : 0.0;
    return clock;
}

// A valid zone decides about summer time moment by moment and the record's flag is ignored; an
// invalid zone falls back to the flag. The standard offset comes from the record in both cases.
PlaceClock PlaceClock::followingZone(const LocationRecord &place, const QTimeZone &zone)
{
    PlaceClock clock;
    clock.m_standardHours = place.DifferenceToGMT;
    if (zone.isValid())
        clock.m_zone = zone;
    else
        clock.m_fixedSummerHours = place.SummerTime != 0 ? 1.0 : 0.0;
    return clock;
}

double PlaceClock::offsetHours(double mjdUniversal) const
{
    if (!m_zone)
        return m_standardHours + m_fixedSummerHours;
    // 40587 is 1 January 1970 as a modified Julian date, and a day has 86400000 milliseconds.
    const qint64 msecs = qint64(std::llround((mjdUniversal - 40587.0) * 86400000.0));
    const QDateTime moment = QDateTime::fromMSecsSinceEpoch(msecs, QTimeZone::utc());
    return m_standardHours + (m_zone->isDaylightTime(moment) ? 1.0 : 0.0);
}

void ComputeMoonPhase(const LocationRecord &place, AstroResult &result, OleDate moment)
{
    ComputeMoonPhase(place, PlaceClock::fixed(place), result, moment);
}

void ComputeMoonPhase(
    const LocationRecord &place, const PlaceClock &clock, AstroResult &result, OleDate moment)
{
    // The moment is a reading of the place's clock; the series count in universal time.
    const double universal
        = universalOf(clock, moment + OleDateMjd, place.DifferenceToGMT) - OleDateMjd;
    const double day = std::floor(universal);
    const double jd = detail::JulianDay(
        platform::Year(day), platform::Month(day), platform::Day(day), universal - day);
    // Days, then Julian centuries, from noon of 1 January 2000, the zero point of the series
    // below.
    const double n = jd - 2451545.0;
    const double t = n / 36525.0;

    double moon = 218.32 + 481267.883 * t + 6.29 * std::sin((134.9 + 477198.85 * t) * 0.0174532925)
        - 1.27 * std::sin((259.2 - 413335.38 * t) * 0.0174532925)
        + 0.66 * std::sin((235.7 + 890534.23 * t) * 0.0174532925)
        + 0.21 * std::sin((269.9 + 954397.70 * t) * 0.0174532925)
        - 0.19 * std::sin((357.5 + 35999.05 * t) * 0.0174532925)
        - 0.11 * std::sin((186.6 + 966404.05 * t) * 0.0174532925);
    // Rounding down brings negative longitudes into 0 to 360 as well.
    moon -= 360.0 * std::floor(moon / 360.0);

    const double meanLongitude = 280.46 + 0.9856474 * n;
    const double g = (357.528 + 0.9856003 * n) * 0.0174532925;
    double sun = meanLongitude + 1.915 * std::sin(g) + 0.02 * std::sin(2 * g);
    sun -= 360.0 * std::floor(sun / 360.0);

    // The angle by which the moon is ahead of the sun. Moon 10 and sun 350 give -340, corrected to
    // 20; divided by 12.191 that is an age of about 1.64 days, phase 2.
    double elongation = moon - sun;
    if (elongation < 0)
        elongation += 360.0;
    result.Elongation = elongation;
    result.MoonAge = elongation / 12.191;
    const int k = detail::phaseNumber(result.MoonAge);
    result.PhaseName = k >= 1 && k <= 8 ? settings::MoonPhaseNames[k] : QString();
}

void ComputeRiseSet(const LocationRecord &place, AstroResult &result, OleDate day)
{
    ComputeRiseSet(place, PlaceClock::fixed(place), result, day);
}

void ComputeRiseSet(
    const LocationRecord &location, const PlaceClock &clock, AstroResult &result, OleDate day)
{
    const Place place = placeOf(location);
    // Any time of day in the argument is dropped.
    const double dayNumber = std::floor(day);
    const int year = platform::Year(dayNumber);
    const int month = platform::Month(dayNumber);
    const int dayOfMonth = platform::Day(dayNumber);
    const double localMidnight = detail::ModifiedJulianDate(year, month, dayOfMonth, 0);

    // The hours are counted from the local midnight that begins the day, in universal time.
    // A day on which the clocks change is an hour shorter or longer than 24.
    const double mjd0 = universalOf(clock, localMidnight, location.DifferenceToGMT);
    // The next midnight is converted on its own, so a change of the clocks shows in the
    // difference. Rounding to whole minutes removes floating point noise before the comparison
    // with 24.
    const double mjdEnd = universalOf(clock, localMidnight + 1.0, location.DifferenceToGMT);
    const double dayHours = std::round((mjdEnd - mjd0) * 24.0 * 60.0) / 60.0;
    const bool constantOffset
        = std::fabs(dayHours - 24.0) < 1e-9 && clock.offsetHours(mjd0) == clock.offsetHours(mjdEnd);

    // The clock reading, in hours after the local midnight, of a moment hours after mjd0.
    auto clockHours = [&](double hours) {
        if (constantOffset)
            return hours;
        // The offset is taken at the moment itself. If the clocks went forward at 2:00, a moment 5
        // hours after midnight reads 6.
        const double universal = mjd0 + hours / 24.0;
        return (universal + clock.offsetHours(universal) / 24.0 - localMidnight) * 24.0;
    };

    // Sines of the altitude limits by event number: moon 8 minutes of arc above the horizon, sun
    // 50 minutes below, then the twilights at 6, 12 and 18 degrees below. Entry 0 is unused. The
    // order must match the events table and the event numbers in SinAltitude.
    const double sinH0[6] = { 0, SinDeg(8.0 / 60.0), SinDeg(-50.0 / 60.0), SinDeg(-6.0),
        SinDeg(-12.0), SinDeg(-18.0) };
    const EventTimes events[6] = {
        { nullptr, nullptr, nullptr },
        { &result.MoonRise, &result.MoonSet, &result.MoonStatus },
        { &result.SunRise, &result.SunSet, &result.SunStatus },
        { &result.TwilightBegin[1], &result.TwilightEnd[1], &result.TwilightStatus[1] },
        { &result.TwilightBegin[2], &result.TwilightEnd[2], &result.TwilightStatus[2] },
        { &result.TwilightBegin[3], &result.TwilightEnd[3], &result.TwilightStatus[3] },
    };

    for (int e = 1; e <= 5; ++e) {
        // The middle of the first window, which spans hours 0 to 2.
        double hour = 1;
        double yMinus = SinAltitude(e, mjd0, 0, place) - sinH0[e];
        // Remembers the side at the start of the day, which decides the status when no crossing is
        // found.
        const bool above = yMinus > 0;
        bool rise = false;
        bool set = false;
        double riseTime = 0;
        double setTime = 0;
        // Two-hour windows until the end of the local day; a crossing after it belongs to
        // the next day.
        while (hour < dayHours + 1.0 && !(rise && set)) {
            const double y0 = SinAltitude(e, mjd0, hour, place) - sinH0[e];
            const double yPlus = SinAltitude(e, mjd0, hour + 1, place) - sinH0[e];
            const detail::QuadResult q = detail::Quad(yMinus, y0, yPlus);
            // The last window can reach past the end of the day: on a 23-hour day it spans 22 to
            // 24, and a crossing at 23.5 is dropped.
            auto take = [&](double at, bool isRise) {
                if (at > dayHours)
                    return;
                if (isRise) {
                    riseTime = at;
                    rise = true;
                } else {
                    setTime = at;
                    set = true;
                }
            };
            if (q.nz == 1) {
                // With a single crossing, a start below the limit means a rise.
                take(hour + q.z1, yMinus < 0);
            } else if (q.nz == 2) {
                // A vertex below the limit means the body sets first and rises again, so the later
                // zero is the rise; otherwise the order is reversed.
                if (q.ye < 0) {
                    take(hour + q.z2, true);
                    take(hour + q.z1, false);
                } else {
                    take(hour + q.z1, true);
                    take(hour + q.z2, false);
                }
            }
            // Neighbouring windows share this sample, so each needs only two new ones.
            yMinus = yPlus;
            hour += 2;
        }

        const double riseClock = rise ? clockHours(riseTime) : 0.0;
        const double setClock = set ? clockHours(setTime) : 0.0;
        const int riseHour = int(std::floor(riseClock));
        // Rounds to the nearest minute and can yield 60: 23:59:40 becomes hour 23, minute 60,
        // which the tests after the status handle.
        const int riseMinute = int(std::floor((riseClock - riseHour) * 60.0 + 0.5));
        const int setHour = int(std::floor(setClock));
        const int setMinute = int(std::floor((setClock - setHour) * 60.0 + 0.5));

        qint16 status;
        // Status 4 is above the limit all day, 3 below it all day; the time fields then keep their
        // previous content. Otherwise 0 means both times were found, 1 no rise and 2 no set, with
        // 0:00 stored for the missing time.
        if (!rise && !set) {
            status = above ? 4 : 3;
        } else {
            *events[e].rise = platform::TimeSerial(riseHour, riseMinute, 0);
            *events[e].set = platform::TimeSerial(setHour, setMinute, 0);
            status = 0;
            if (!rise)
                status = 1;
            if (!set)
                status = 2;
        }
        // A time that rounds up to the following midnight gets the status of a missing one, as it
        // no longer falls on this day.
        if (riseHour == 24 || (riseHour == 23 && riseMinute == 60))
            status = 1;
        if (setHour == 24 || (setHour == 23 && setMinute == 60))
            status = 2;
        *events[e].status = status;
    }
}

} // namespace astro
