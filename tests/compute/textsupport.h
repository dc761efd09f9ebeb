#pragma once

// Records and settings shared by the tests of the record texts, day lists and day marks.

#include "compute/astroresult.h"
#include "platform/oledate.h"
#include "records/calendarrecord.h"
#include "settings/categories.h"
#include "settings/languagetables.h"
#include "settings/location.h"
#include "settings/settings.h"

#include <QList>
#include <QRandomGenerator>
#include <QString>
#include <cmath>
#include <ostream>

// Readable failures for texts.
inline void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace textsupport {

inline platform::OleDate day(int year, int month, int dayOfMonth)
{
    return platform::DateSerial(year, month, dayOfMonth);
}

inline platform::OleDate at(int year, int month, int dayOfMonth, int hour, int minute)
{
    return platform::DateSerial(year, month, dayOfMonth) + platform::TimeSerial(hour, minute, 0);
}

// A record as the calendar reader leaves it: colour, category and end rule set.
inline records::CalendarRecord record(
    const QString &kind, platform::OleDate start, const QString &summary = QString())
{
    records::CalendarRecord r;
    r.RecurrenceKind = kind;
    r.StartDate = start;
    r.StartTime = platform::TimePartOnly(start);
    r.EndDate = start;
    r.EndTime = r.StartTime;
    r.EndKind = QStringLiteral("none");
    r.Color = QStringLiteral("#000000");
    r.Category = QStringLiteral("Sonstiges");
    r.Summary = summary;
    r.Text = summary;
    r.DailyInterval = 1;
    r.WeeklyInterval = 1;
    r.MonthlyExactInterval = 1;
    r.YearlyExactInterval = 1;
    return r;
}

// The six categories of a fresh installation, all shown everywhere, none added to texts.
inline void defaultCategories()
{
    settings::EventCategories.clear();
    for (const char *name :
        { "Nicht abgelegt", "Geburtstag", "Termin", "Namenstag", "Jahrestag", "Sonstiges" }) {
        settings::CategoryEntry entry;
        entry.Name = QString::fromUtf8(name);
        entry.ShowEverywhere = 1;
        entry.AddCategory = 0;
        settings::EventCategories.append(entry);
    }
}

inline void dayDiffTexts()
{
    settings::DayDiffTexts = { QString(), QStringLiteral("in %1 Tagen"),
        QStringLiteral("übermorgen"), QStringLiteral("morgen"), QStringLiteral("heute"),
        QStringLiteral("gestern"), QStringLiteral("vorgestern"), QStringLiteral("vor %1 Tagen") };
}

// A calendar array of the given records (element 0 the scratch record).
inline QList<records::CalendarRecord> calendar(const QList<records::CalendarRecord> &list)
{
    QList<records::CalendarRecord> result(1);
    result.append(list);
    return result;
}

// Records of every kind with random rules, ends and exceptions around a day; ids 1 to
// count, unique short texts, a third of them showing the day they are shown for.
inline QList<records::CalendarRecord> randomCalendar(
    int count, platform::OleDate around, quint32 seed)
{
    QRandomGenerator random(seed);
    const QString kinds[] = { "none", "overnight", "always", "todo", "daily", "weekly",
        "monthly_exact", "monthly_variable", "yearly_exact", "yearly_variable" };
    const QString counts[] = { "first", "second", "third", "fourth", "last" };
    const QString weekdays[] = { "monday", "tuesday", "wednesday", "thursday", "friday", "saturday",
        "sunday", "day", "weekday", "weekendday" };
    const QString categories[] = { "Termin", "Geburtstag", "Sonstiges", "Privat", "Jahrestag" };
    QList<records::CalendarRecord> list;
    for (int i = 1; i <= count; ++i) {
        const platform::OleDate start = std::floor(around) + random.bounded(-400, 60)
            + platform::TimeSerial(random.bounded(24), 5 * random.bounded(12), 0);
        records::CalendarRecord r = record(kinds[random.bounded(10)], start);
        r.Id = i;
        // Unique short texts keep the keys apart; some show the day they are shown for.
        r.Summary = random.bounded(3) == 0
            ? QStringLiteral("R%1 <after_start format=\"days\" />").arg(i)
            : QStringLiteral("R%1").arg(i);
        r.Category = categories[random.bounded(5)];
        r.AddTime = random.bounded(2) ? records::True : records::False;
        r.EndTime = platform::TimeSerial(random.bounded(24), 0, 0);
        r.EndDate = std::floor(start) + random.bounded(200) + r.EndTime;
        const int end = random.bounded(4);
        r.EndKind = end == 0 ? QStringLiteral("date")
            : end == 1       ? QString::number(random.bounded(1, 30))
                             : QStringLiteral("none");
        r.DailyInterval = random.bounded(4); // 0 = working days
        r.WeeklyInterval = random.bounded(1, 3);
        for (int d = 1; d <= 7; ++d)
            r.Weekdays[d] = random.bounded(3) == 0 ? records::True : records::False;
        r.MonthlyExactInterval = random.bounded(1, 3);
        r.MonthlyVariableInterval = random.bounded(1, 3);
        r.MonthlyCount = counts[random.bounded(5)];
        r.MonthlyWeekday = weekdays[random.bounded(10)];
        r.YearlyCount = counts[random.bounded(5)];
        r.YearlyWeekday = weekdays[random.bounded(10)];
        for (int e = random.bounded(3); e > 0; --e)
            r.Exceptions += platform::isoDate(std::floor(around) + random.bounded(-5, 40)) + u'|';
        list << r;
    }
    return list;
}

} // namespace textsupport
