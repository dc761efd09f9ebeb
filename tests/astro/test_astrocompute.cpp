// Sun and moon computations against PyEphem's values (tests/data/astro, made once by
// tools/make_astro_reference.py) and against the fixed points of the method.

#include "astro/astrocompute.h"
#include "settings/languagetables.h"
#include "testsupport.h"

#include <QStringList>
#include <QTimeZone>
#include <cmath>
#include <gtest/gtest.h>

using namespace astro;
using platform::OleDate;

namespace {

LocationRecord place(int lonD, int lonM, int lonS, const char *lonDir, int latD, int latM, int latS,
    const char *latDir, float offset, qint16 summer = 0)
{
    LocationRecord p;
    p.LongitudeDegrees = qint16(lonD);
    p.LongitudeMinutes = qint16(lonM);
    p.LongitudeSeconds = qint16(lonS);
    p.LongitudeDirection = QString::fromLatin1(lonDir);
    p.LatitudeDegrees = qint16(latD);
    p.LatitudeMinutes = qint16(latM);
    p.LatitudeSeconds = qint16(latS);
    p.LatitudeDirection = QString::fromLatin1(latDir);
    p.DifferenceToGMT = offset;
    p.SummerTime = summer;
    return p;
}

OleDate day(int y, int m, int d)
{
    return platform::DateSerial(y, m, d);
}

QString hhmm(OleDate t)
{
    return platform::Format(t, QStringLiteral("hh:mm"));
}

// Minutes after midnight of a time written by the computation (24:00 is day 1).
double minutesOf(OleDate t)
{
    return std::round(t * 1440.0);
}

struct EventFields
{
    OleDate rise;
    OleDate set;
    qint16 status;
};

EventFields eventOf(const AstroResult &r, int event)
{
    switch (event) {
    case 1:
        return { r.MoonRise, r.MoonSet, r.MoonStatus };
    case 2:
        return { r.SunRise, r.SunSet, r.SunStatus };
    default:
        return { r.TwilightBegin[event - 2], r.TwilightEnd[event - 2],
            r.TwilightStatus[event - 2] };
    }
}

} // namespace

TEST(AstroReference, RiseAndSetWithinAMinuteOfEphem)
{
    const QString text
        = QString::fromUtf8(testsupport::readBytes(testsupport::dataPath("astro/riseset.txt")));
    int rows = 0;
    for (const QString &line : text.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        if (line.startsWith(QLatin1Char('#')))
            continue;
        const QStringList f = line.split(QLatin1Char(';'));
        ASSERT_EQ(f.size(), 16) << line.toStdString();
        const LocationRecord p = place(f[1].toInt(), f[2].toInt(), f[3].toInt(),
            f[4].toLatin1().constData(), f[5].toInt(), f[6].toInt(), f[7].toInt(),
            f[8].toLatin1().constData(), f[9].toFloat());
        const PlaceClock clock = f[10] == QLatin1String("-")
            ? PlaceClock::fixed(p)
            : PlaceClock::followingZone(p, QTimeZone(f[10].toLatin1()));
        OleDate date = 0;
        ASSERT_TRUE(platform::parseIsoDate(f[11], &date));
        AstroResult r;
        ComputeRiseSet(p, clock, r, date);
        const int event = f[12].toInt();
        const EventFields got = eventOf(r, event);
        const int wantStatus = f[15].toInt();
        const std::string where = line.toStdString();
        EXPECT_EQ(got.status, wantStatus) << where;
        if (got.status != wantStatus)
            continue;
        // The times are given to the minute; the reference to the second.
        if (f[13] != QLatin1String("-") && (wantStatus == 0 || wantStatus == 2)) {
            EXPECT_LE(std::fabs(minutesOf(got.rise) - f[13].toDouble() * 60.0), 1.0) << where;
        }
        if (f[14] != QLatin1String("-") && (wantStatus == 0 || wantStatus == 1)) {
            EXPECT_LE(std::fabs(minutesOf(got.set) - f[14].toDouble() * 60.0), 1.0) << where;
        }
        ++rows;
    }
    EXPECT_GT(rows, 100);
}

TEST(AstroReference, MoonElongationAndPhaseFollowEphem)
{
    settings::MoonPhaseNames = { QString(), QStringLiteral("Neumond"), QStringLiteral("b"),
        QStringLiteral("c"), QStringLiteral("d"), QStringLiteral("Vollmond"), QStringLiteral("f"),
        QStringLiteral("g"), QStringLiteral("h") };
    const QString text
        = QString::fromUtf8(testsupport::readBytes(testsupport::dataPath("astro/moonphase.txt")));
    const LocationRecord greenwich = place(0, 0, 0, "O", 51, 28, 0, "N", 0);
    int rows = 0;
    for (const QString &line : text.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        if (line.startsWith(QLatin1Char('#')))
            continue;
        const QStringList f = line.split(QLatin1Char(';'));
        OleDate moment = 0;
        ASSERT_TRUE(platform::parseIsoDate(f[0], &moment));
        AstroResult r;
        ComputeMoonPhase(greenwich, r, moment);
        double difference = std::fabs(r.Elongation - f[1].toDouble());
        difference = std::min(difference, 360.0 - difference);
        // The short series is good to a few tenths of a degree (under an hour of age).
        EXPECT_LT(difference, 0.5) << f[0].toStdString();
        EXPECT_NEAR(r.MoonAge, r.Elongation / 12.191, 1e-12);
        ++rows;
    }
    EXPECT_GT(rows, 20);
}

TEST(AstroMoonPhase, LocalMomentsAreTurnedIntoUniversalTime)
{
    // Full moon 2024-06-22 01:08 UT is 03:08 on a clock two hours ahead.
    const LocationRecord berlinSummer = place(13, 24, 0, "O", 52, 31, 0, "N", 1, -1);
    AstroResult local;
    ComputeMoonPhase(
        berlinSummer, local, platform::DateSerial(2024, 6, 22) + platform::TimeSerial(3, 8, 0));
    EXPECT_NEAR(local.Elongation, 180.0, 0.3);
    EXPECT_NEAR(local.MoonAge, 14.77, 0.03);

    // The same moment on the calendar's clock: summer time from the zone.
    AstroResult followed;
    const LocationRecord berlin = place(13, 24, 0, "O", 52, 31, 0, "N", 1, 0);
    ComputeMoonPhase(berlin, PlaceClock::followingZone(berlin, QTimeZone("Europe/Berlin")),
        followed, platform::DateSerial(2024, 6, 22) + platform::TimeSerial(3, 8, 0));
    EXPECT_DOUBLE_EQ(followed.Elongation, local.Elongation);
}

TEST(AstroMoonPhase, PublishedPhasesGiveTheirPhaseNumbers)
{
    const LocationRecord utc = place(0, 0, 0, "O", 0, 0, 0, "N", 0);
    struct Case
    {
        OleDate moment;
        double age;
        int phase;
    } const cases[] = {
        { day(2024, 6, 22) + platform::TimeSerial(1, 8, 0), 14.77, 5 },
        { day(2024, 7, 5) + platform::TimeSerial(22, 57, 0), 29.52, 1 },
        { day(2024, 6, 14) + platform::TimeSerial(5, 18, 0), 7.39, 3 },
    };
    for (const Case &c : cases) {
        AstroResult r;
        r.SunRise = 0.25;
        ComputeMoonPhase(utc, r, c.moment);
        // An age near 29.53 may come out just past 0 after the new moon.
        const double age = r.MoonAge < 1 && c.age > 29 ? r.MoonAge + 29.53 : r.MoonAge;
        EXPECT_NEAR(age, c.age, 0.05);
        EXPECT_EQ(detail::phaseNumber(r.MoonAge), c.phase);
        EXPECT_EQ(r.SunRise, 0.25); // the rise and set fields are left alone
    }
}

TEST(AstroMoonPhase, PhaseNumbersAtTheBorders)
{
    const std::pair<double, int> cases[]
        = { { 0.5273, 1 }, { 0.5274, 2 }, { 6.8826475, 2 }, { 6.89, 3 }, { 7.3826475, 3 },
              { 7.8826475, 3 }, { 7.89, 4 }, { 14.265295, 4 }, { 14.27, 5 }, { 15.27, 6 },
              { 21.65, 7 }, { 22.65, 8 }, { 29.0033, 8 }, { 29.0034, 1 }, { 0.0, 1 } };
    for (const auto &[age, phase] : cases)
        EXPECT_EQ(detail::phaseNumber(age), phase) << age;
}

TEST(AstroSteps, JulianDayAndModifiedJulianDate)
{
    EXPECT_DOUBLE_EQ(detail::JulianDay(2000, 1, 1, 0.5), 2451545.0);
    EXPECT_NEAR(
        detail::JulianDay(1957, 10, 4, (19 * 3600 + 26 * 60 + 24) / 86400.0), 2436116.31, 1e-6);
    EXPECT_DOUBLE_EQ(detail::JulianDay(333, 1, 27, 0.5), 1842713.0);
    EXPECT_DOUBLE_EQ(detail::JulianDay(2024, 6, 15, 0), 2460476.5);
    EXPECT_DOUBLE_EQ(detail::JulianDay(2023, 6, 15, 0), 2460110.5);
    EXPECT_DOUBLE_EQ(detail::ModifiedJulianDate(2000, 1, 1, 12), 51544.5);
}

TEST(AstroSteps, QuadOnAStraightLineFindsItsOneCrossing)
{
    const detail::QuadResult line = detail::Quad(-1.0, 0.0, 1.0);
    EXPECT_EQ(line.nz, 1);
    EXPECT_DOUBLE_EQ(line.z1, 0.0);
    const detail::QuadResult far = detail::Quad(1.0, 2.0, 3.0);
    EXPECT_EQ(far.nz, 0);
    const detail::QuadResult flat = detail::Quad(1.0, 1.0, 1.0);
    EXPECT_EQ(flat.nz, 0);
    const detail::QuadResult two = detail::Quad(1.0, -1.0, 1.0);
    EXPECT_EQ(two.nz, 2);
    EXPECT_LT(two.z1, two.z2);
}

TEST(AstroRiseSet, HomeLocationOnMidsummerDay)
{
    // Frankfurt (Main), one hour ahead of universal time and summer time in force.
    const LocationRecord home = place(8, 40, 55, "O", 50, 6, 44, "N", 1, -1);
    AstroResult r;
    ComputeRiseSet(home, r, day(2024, 6, 21));
    EXPECT_EQ(hhmm(r.SunRise), QStringLiteral("05:16"));
    EXPECT_EQ(hhmm(r.SunSet), QStringLiteral("21:39"));
    EXPECT_EQ(hhmm(r.TwilightBegin[1]), QStringLiteral("04:30"));
    EXPECT_EQ(hhmm(r.TwilightEnd[1]), QStringLiteral("22:24"));
    EXPECT_EQ(hhmm(r.TwilightBegin[2]), QStringLiteral("03:25"));
    EXPECT_EQ(hhmm(r.TwilightEnd[2]), QStringLiteral("23:30"));
    EXPECT_EQ(r.SunStatus, 0);
    EXPECT_EQ(r.TwilightStatus[3], 4);

    // Without summer time every time moves one hour back (the hourly samples move with the
    // midnight, so the minute may differ by one).
    AstroResult winter;
    ComputeRiseSet(place(8, 40, 55, "O", 50, 6, 44, "N", 1, 0), winter, day(2024, 6, 21));
    EXPECT_NEAR(minutesOf(r.SunRise) - minutesOf(winter.SunRise), 60.0, 1.0);
}

TEST(AstroRiseSet, PolarDayAndNightSaySo)
{
    const LocationRecord north = place(18, 0, 0, "O", 70, 0, 0, "N", 1, -1);
    AstroResult summer;
    ComputeRiseSet(north, summer, day(2024, 6, 21));
    EXPECT_EQ(summer.SunStatus, 4);
    EXPECT_EQ(summer.TwilightStatus[1], 4);

    AstroResult winter;
    ComputeRiseSet(place(18, 0, 0, "O", 70, 0, 0, "N", 1, 0), winter, day(2024, 12, 21));
    EXPECT_EQ(winter.SunStatus, 3);
    EXPECT_EQ(winter.TwilightStatus[1], 0);
    EXPECT_EQ(hhmm(winter.TwilightBegin[1]), QStringLiteral("09:43"));
    EXPECT_EQ(hhmm(winter.TwilightEnd[1]), QStringLiteral("13:50"));
}

TEST(AstroRiseSet, StatusThreeAndFourKeepEarlierTimes)
{
    AstroResult r;
    r.SunRise = platform::TimeSerial(1, 2, 0);
    r.SunSet = platform::TimeSerial(3, 4, 0);
    r.MoonAge = 12.5;
    r.PhaseName = QStringLiteral("x");
    ComputeRiseSet(place(18, 0, 0, "O", 70, 0, 0, "N", 1, 0), r, day(2024, 12, 21));
    EXPECT_EQ(r.SunStatus, 3);
    EXPECT_EQ(hhmm(r.SunRise), QStringLiteral("01:02"));
    EXPECT_EQ(hhmm(r.SunSet), QStringLiteral("03:04"));
    EXPECT_EQ(r.MoonAge, 12.5);
    EXPECT_EQ(r.PhaseName, QStringLiteral("x"));
}

TEST(AstroRiseSet, DirectionTexts)
{
    // "O" and "o" are east; "W", "x" and "" west; "S" and "s" south.
    AstroResult east, eastLower, west, other, empty;
    ComputeRiseSet(place(8, 0, 0, "O", 50, 0, 0, "N", 0), east, day(2024, 3, 1));
    ComputeRiseSet(place(8, 0, 0, "o", 50, 0, 0, "N", 0), eastLower, day(2024, 3, 1));
    ComputeRiseSet(place(8, 0, 0, "W", 50, 0, 0, "N", 0), west, day(2024, 3, 1));
    ComputeRiseSet(place(8, 0, 0, "x", 50, 0, 0, "N", 0), other, day(2024, 3, 1));
    ComputeRiseSet(place(8, 0, 0, "", 50, 0, 0, "N", 0), empty, day(2024, 3, 1));
    EXPECT_EQ(east.SunRise, eastLower.SunRise);
    EXPECT_EQ(west.SunRise, other.SunRise);
    EXPECT_EQ(west.SunRise, empty.SunRise);
    // 16 degrees of longitude are a little over an hour of the sun's way.
    EXPECT_NEAR((west.SunRise - east.SunRise) * 1440.0, 64.0, 2.0);

    AstroResult south, southLower;
    ComputeRiseSet(place(8, 0, 0, "O", 50, 0, 0, "S", 0), south, day(2024, 6, 21));
    ComputeRiseSet(place(8, 0, 0, "O", 50, 0, 0, "s", 0), southLower, day(2024, 6, 21));
    EXPECT_EQ(south.SunRise, southLower.SunRise);
    EXPECT_GT(south.SunRise, east.SunRise); // late sunrise in the southern winter
}

TEST(AstroRiseSet, SummerTimeChangesInsideTheDay)
{
    // On the night the clocks go forward the moon rises at 01:14 by the winter clock; the
    // sun rises at 07:03 by the summer clock. One offset for the whole day gets one of them
    // wrong by an hour.
    const LocationRecord frankfurt = place(8, 40, 55, "O", 50, 6, 44, "N", 1, 0);
    const PlaceClock calendar = PlaceClock::followingZone(frankfurt, QTimeZone("Europe/Berlin"));
    AstroResult r;
    ComputeRiseSet(frankfurt, calendar, r, day(2024, 3, 31));
    EXPECT_EQ(hhmm(r.MoonRise), QStringLiteral("01:14"));
    EXPECT_EQ(hhmm(r.SunRise), QStringLiteral("07:03"));

    // When they go back, the moon rises in the repeated hour, after the change: 02:30.
    ComputeRiseSet(frankfurt, calendar, r, day(2024, 10, 27));
    EXPECT_EQ(hhmm(r.MoonRise), QStringLiteral("02:30"));
    EXPECT_EQ(hhmm(r.SunRise), QStringLiteral("07:07"));
}

TEST(AstroRiseSet, HalfHourOffsets)
{
    // New Delhi, 5.5 hours ahead: sunrise 2024-06-21 at 05:23 local time.
    const LocationRecord delhi = place(77, 12, 32, "O", 28, 36, 50, "N", 5.5f);
    AstroResult r;
    ComputeRiseSet(delhi, r, day(2024, 6, 21));
    AstroResult whole;
    LocationRecord five = delhi;
    five.DifferenceToGMT = 5;
    ComputeRiseSet(five, whole, day(2024, 6, 21));
    EXPECT_EQ(minutesOf(r.SunRise) - minutesOf(whole.SunRise), 30.0);
}
