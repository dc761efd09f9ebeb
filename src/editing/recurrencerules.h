#pragma once

// The recurrence rules of the record editor as operations on a record: the rule controls'
// presets from a date, and one writer per rule that puts the rule's values into the record
// the way the editor's controls do, correcting values no rule can hold.

#include "records/calendarrecord.h"

#include <QString>
#include <QStringList>
#include <array>

namespace editing {

using platform::OleDate;
using records::CalendarRecord;

// The items of the rule lists (index 0 first) and the field values they stand for.
extern const QStringList CountCaptions; // "ersten" .. "letzten"
extern const QStringList CountValues; // "first" .. "last"
extern const QStringList DayCaptions; // "Tag", "Wochentag", "Wochenendtag", "Montag" ..
extern const QStringList DayValues; // "day", "weekday", "weekendday", "monday" ..
extern const QStringList MonthCaptions; // "Januar" .. "Dezember"

// The list index of a field value, -1 when the value names no item.
int countIndexOf(const QString &value);
int dayIndexOf(const QString &value);

// What the rule controls show for a start date before the record's own rule is loaded.
struct RecurrenceDefaults
{
    int weekdayBox = 0; // 0 = "Mo" .. 6 = "So"
    int dayOfMonth = 1; // the monthly and yearly exact day boxes
    int countIndex = 0; // "ersten" for days 1-7 .. "letzten" for days 29-31
    int dayIndex = 3; // "Montag" .. "Sonntag" (index 3 to 9)
    int monthIndex = 0; // "Januar" .. "Dezember"
};
RecurrenceDefaults recurrenceDefaults(OleDate date);

// The whole part of a number box's value, as the boxes read it (0 for no number).
qint64 wholePart(const QString &text);
// An interval typed into a box: its whole part when it lies in the range of intervals.
bool typedInterval(const QString &text, qint32 *interval);
// An interval when the box is left: values below 1 become 1, larger ones are taken whole.
qint32 leftInterval(const QString &text);

// The rule writers. Each sets RecurrenceKind and the fields of its rule; the exact and the
// yearly variable rules keep their day (and month) in the start date.
void setRuleNone(CalendarRecord &record);
void setRuleAlways(CalendarRecord &record);
void setRuleTodo(CalendarRecord &record);
void setRuleDaily(CalendarRecord &record, qint32 interval);
void setRuleWorkingDays(CalendarRecord &record);
// With no weekday ticked, the start date's weekday is taken.
void setRuleWeekly(CalendarRecord &record, qint32 interval, const std::array<bool, 7> &days);
// The day moves the start within its month; a day the month does not have keeps the start.
void setRuleMonthlyExact(CalendarRecord &record, qint32 interval, int dayOfMonth);
void setRuleMonthlyVariable(CalendarRecord &record, qint32 interval, int countIndex, int dayIndex);
// The start moves to the day in the month (1 to 12) of its year; a day beyond the month's
// end becomes its last day.
void setRuleYearlyExact(CalendarRecord &record, qint32 interval, int month, int dayOfMonth);
void setRuleYearlyVariable(CalendarRecord &record, qint32 interval, int countIndex, int dayIndex);

// The day a variable rule names in a month: the first to fourth or the last day, working
// day, weekend day or named weekday. 0 when the month lies outside the date range.
OleDate variableRuleDay(int year, int month, const QString &count, const QString &weekday);
// The variable rule's list changed: the start moves to the rule's day, for the monthly rule
// in the start's month, for the yearly rule in the chosen month (1 to 12) of the start's
// year. The time of day of the start stays.
void moveStartToMonthlyRule(CalendarRecord &record);
void moveStartToYearlyRule(CalendarRecord &record, int month);

// The end rules. A count below 1 becomes 1.
void setEndNone(CalendarRecord &record);
void setEndDate(CalendarRecord &record, OleDate endDate);
void setEndCount(CalendarRecord &record, const QString &text);
// The count a text gives as the end count box takes it when left.
qint32 endCountOf(const QString &text);

// The kinds whose changes the day scopes of a save and a deletion can split.
bool isRepeatingKind(const QString &kind);

} // namespace editing
