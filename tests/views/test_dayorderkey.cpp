// The day view orders the records by a key whose digits are written directly and whose short
// text is lowered and folded in one pass; that gives the key of the general way (the date
// formatted, the times printed, the whole lowered and folded) for dates from before the year
// 0 to past 9999, odd values, any time of day, and short texts with umlauts, "ß",
// apostrophes, blanks at the ends, letters whose case changes and lone surrogates.

#include "platform/oledate.h"
#include "records/calendarrecord.h"
#include "views/dayview.h"

#include <QRandomGenerator>
#include <QStringList>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace {

QString key(const records::CalendarRecord &r, bool shortWays)
{
    views::DayViewShortWays = shortWays;
    const QString k = views::dayOrderKey(r);
    views::DayViewShortWays = true;
    return k;
}

TEST(DayOrderKey, GivesTheKeyOfTheGeneralWay)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const std::vector<double> days { 0, -1, -0.5, 1e-9, 2958465.999, 2958466, -657434, -693594.25,
        -700000, 3e6, -3e6, nan, std::numeric_limits<double>::infinity(),
        platform::DateSerial(2026, 3, 14) + 0.99999, platform::DateSerial(100, 2, 29) };
    const QStringList texts { QString(), "  Zahnarzt  ", "Äpfel & Öl", "Straße", "O'Neil",
        "İstanbul", "ΣΑΣ", QString(QChar(0xD83D)) + "x", "A" + QString(QChar(0xDE00)),
        QString::fromUtf16(u"\U00010400 Deseret"), "\t Tab \n", "<b>Fett</b>" };
    QRandomGenerator random(20260319);
    for (int n = 0; n < 4000; ++n) {
        records::CalendarRecord r;
        r.NextOccurrence = n < int(days.size()) ? days[size_t(n)]
                                                : platform::DateSerial(1, 1, 1)
                + random.bounded(3700000) + random.bounded(1440) / 1440.0;
        r.StartTime
            = days[size_t(random.bounded(int(days.size())))] + random.bounded(1440) / 1440.0;
        r.EndTime = random.bounded(2) ? r.StartTime + 0.04 : random.bounded(86400) / 86400.0;
        r.DisplaySummary = texts.at(random.bounded(texts.size()));
        ASSERT_EQ(key(r, true).toStdString(), key(r, false).toStdString())
            << r.NextOccurrence << " " << r.StartTime << " " << r.EndTime << " "
            << r.DisplaySummary.toStdString();
    }
}

} // namespace
