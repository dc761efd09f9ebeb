// Format keeps the pieces of its last patterns and writes padded numbers directly; both give
// what the general way gives (every pattern taken apart afresh, numbers padded by QString's
// arg), for dates from before the year 0 to past 9999, odd values and patterns of every kind,
// also when patterns alternate, nest ("ddddd" inside a pattern) and repeat.

#include "platform/oledate.h"

#include <QStringList>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace {

using platform::OleDate;

QString general(OleDate date, const QString &pattern, platform::FirstDayOfWeek firstDay,
    platform::FirstWeekOfYear firstWeek)
{
    platform::FormatShortWays = false;
    const QString text = platform::Format(date, pattern, firstDay, firstWeek);
    platform::FormatShortWays = true;
    return text;
}

TEST(FormatShortWays, GiveWhatTheGeneralWayGives)
{
    const QStringList patterns { QStringLiteral("dd.mm.yyyy"), QStringLiteral("d.m.yy"),
        QStringLiteral("dd.mm."), QStringLiteral("ddddd"), QStringLiteral("dddddd"),
        QStringLiteral("ddddd hh:nn:ss"), QStringLiteral("yyyy-mm-dd hh:mm:ss"),
        QStringLiteral("ttttt"), QStringLiteral("dddd, d. mmmm yyyy"), QStringLiteral("ddd"),
        QStringLiteral("mmm \"mm\" \\d y q w ww h n s"), QStringLiteral("yyyyyyyyy mmmmm dddddddd"),
        QStringLiteral("\"unclosed"), QStringLiteral("\\"), QStringLiteral("hh \\h mm \\m"),
        QStringLiteral("Short Date"), QStringLiteral(" long date "), QStringLiteral("Short Time"),
        QStringLiteral("General Date"), QString(), QStringLiteral("DD.MM.YYYY"),
        QStringLiteral("%1 <b>dd</b> &amp;") };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double infinity = std::numeric_limits<double>::infinity();
    std::vector<OleDate> dates { 0, 0.5, -0.25, -1, -0.999, 1e-9, 2958465.9999, 2958466, -657434,
        -657435, -693594, -693593.5, -700000.75, 3e6, -3e6, 1e300, -1e300, nan, infinity, -infinity,
        45000.999994, 45000.5000001 };
    // About every third year from the year 1 to 10000, at some time of day.
    for (OleDate d = -693593; d < 2958466 + 400; d += 1000.37)
        dates.push_back(d);
    const platform::FirstDayOfWeek firstDays[] = { platform::vbSunday, platform::vbMonday };
    const platform::FirstWeekOfYear firstWeeks[]
        = { platform::vbFirstJan1, platform::vbFirstFourDays };
    int compared = 0;
    for (const OleDate date : dates) {
        // Alternating patterns, each twice: taken apart, then kept.
        for (const QString &pattern : patterns) {
            for (int again = 0; again < 2; ++again) {
                const auto firstDay = firstDays[compared % 2];
                const auto firstWeek = firstWeeks[compared / 2 % 2];
                ASSERT_EQ(platform::Format(date, pattern, firstDay, firstWeek).toStdString(),
                    general(date, pattern, firstDay, firstWeek).toStdString())
                    << pattern.toStdString() << " " << date;
                ++compared;
            }
        }
    }
}

// A pattern changed in place after it was used is taken apart afresh.
TEST(FormatShortWays, APatternChangedInPlaceIsTakenApartAgain)
{
    QString pattern = QStringLiteral("dd.mm.yyyy");
    const OleDate day = platform::DateSerial(2026, 3, 14);
    EXPECT_EQ(platform::Format(day, pattern), QStringLiteral("14.03.2026"));
    pattern[0] = u'y';
    pattern[1] = u'y';
    EXPECT_EQ(platform::Format(day, pattern), QStringLiteral("26.03.2026"));
    for (int i = 0; i < 6; ++i)
        platform::Format(day, QStringLiteral("d%1").arg(i));
    EXPECT_EQ(platform::Format(day, pattern), QStringLiteral("26.03.2026"));
}

} // namespace
