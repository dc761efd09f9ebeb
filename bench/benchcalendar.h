/*
 * Fills a calendar with made-up records from one seeded random stream and sets the global category
 * list and day words that go with them. Each record first gets dates, category and texts common to
 * all kinds, then a draw from 0 to 99 settles its recurrence and overrides what that kind needs.
 * Element 0 stays at its defaults and the records stand at 1 to count. The settings are filled by
 * a separate call, which does not depend on the records having been built.
 */
#pragma once

// The calendar the page benchmarks draw: 10,000 records of a long-used calendar (or as many
// as asked for, drawn from the same mix).

#include "platform/oledate.h"
#include "records/calendarrecord.h"
#include "settings/categories.h"
#include "settings/languagetables.h"

#include <QRandomGenerator>

namespace bench {

constexpr int RecordCount = 10000;

// A long-used calendar: mostly one-time appointments over ten years, birthdays with
// placeholders, repeating records of several kinds, a few to-dos and always-records.
inline QList<records::CalendarRecord> calendar(int count = RecordCount)
{
    // All fields draw from this one stream, so adding, removing or moving a draw changes every
    // later value and makes timings hard to compare with earlier ones.
    QRandomGenerator random(20260314);
    const QString categories[]
        = { "Nicht abgelegt", "Termin", "Geburtstag", "Sonstiges", "Arbeit" };
    QList<records::CalendarRecord> list(count + 1);
    for (int i = 1; i <= count; ++i) {
        records::CalendarRecord &r = list[i];
        const int pick = random.bounded(100);
        // Starts fall on the 3700 days from 1 January 2016 to 16 February 2026, on a quarter hour
        // between 7:00 and 20:45. The one-hour length added below therefore never crosses
        // midnight.
        const platform::OleDate start = platform::DateSerial(2016, 1, 1) + random.bounded(3700)
            + platform::TimeSerial(random.bounded(7, 21), 15 * random.bounded(4), 0);
        r.StartDate = start;
        r.StartTime = platform::TimePartOnly(start);
        r.EndDate = start + platform::TimeSerial(1, 0, 0);
        r.EndTime = platform::TimePartOnly(r.EndDate);
        r.EndKind = QStringLiteral("none");
        r.Color = QStringLiteral("#204080");
        r.Id = i;
        r.DaysBefore = random.bounded(0, 8);
        r.Priority = random.bounded(3);
        r.Category = categories[random.bounded(5)];
        r.Summary = QStringLiteral("Eintrag %1").arg(i);
        r.Text = QStringLiteral("Eintrag %1 mit einem längeren Text<br/>und einer zweiten Zeile")
                     .arg(i);
        r.AddTime = random.bounded(2) ? records::True : records::False;
        // The limits are cumulative: about 70 % one-time, 15 % yearly, 7 % weekly, 5 % monthly, 2
        // % to-do and 1 % always.
        if (pick < 70) {
            r.RecurrenceKind = QStringLiteral("none");
        } else if (pick < 85) {
            r.RecurrenceKind = QStringLiteral("yearly_exact");
            r.YearlyExactInterval = 1;
            // Replaces the category drawn above, so birthdays take a larger share than the even
            // draw gives.
            r.Category = QStringLiteral("Geburtstag");
            r.Summary = QStringLiteral("Person %1 (<after_start format=\"years\" />)").arg(i);
            r.Text = QStringLiteral("Person %1 hat <before_next_occurrence format=\"days\" "
                                    "text=\"lcase\" /> Geburtstag")
                         .arg(i);
        } else if (pick < 92) {
            r.RecurrenceKind = QStringLiteral("weekly");
            r.WeeklyInterval = random.bounded(1, 3);
            // The upper bound of bounded is exclusive: the weekday index runs from 1 to 7, and the
            // interval above is 1 or 2.
            r.Weekdays[random.bounded(1, 8)] = records::True;
        } else if (pick < 97) {
            r.RecurrenceKind = QStringLiteral("monthly_exact");
            r.MonthlyExactInterval = random.bounded(1, 4);
        } else if (pick < 99) {
            r.RecurrenceKind = QStringLiteral("todo");
        } else {
            r.RecurrenceKind = QStringLiteral("always");
        }
    }
    return list;
}

// The categories the made-up records name and the German day-distance words of the pages.
inline void useCategoriesAndDayWords()
{
    // Clearing first keeps a second call from doubling the categories.
    settings::EventCategories.clear();
    for (const char *name : { "Nicht abgelegt", "Geburtstag", "Termin", "Sonstiges", "Arbeit" }) {
        settings::CategoryEntry entry;
        entry.Name = QString::fromUtf8(name);
        settings::EventCategories.append(entry);
    }
    // The position selects the wording, so the order matters: "heute" is at 4, the future before
    // it and the past after it. The %1 in the outer texts takes the number of days.
    settings::DayDiffTexts = { QString(), "in %1 Tagen", "übermorgen", "morgen", "heute", "gestern",
        "vorgestern", "vor %1 Tagen" };
}

} // namespace bench
