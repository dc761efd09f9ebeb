/*
 * Turns the choices of recurrence controls into fields of a calendar record and moves the record's
 * start date to a day that fits the rule. Number texts pass through wholePart, which typedInterval
 * checks against a range and leftInterval forces into one; the end count takes the second way.
 * Each rule writer sets the kind first and then its own values, leaving the fields of other rules
 * alone. The variable rules move the start in a separate step, which reads the count and weekday
 * from the record, so the writer has to run before it.
 */
#include "editing/recurrencerules.h"

#include "platform/vbnum.h"
#include "settings/ranges.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>

namespace editing {

using namespace platform;

const QStringList CountCaptions { QStringLiteral("ersten"), QStringLiteral("zweiten"),
    QStringLiteral("dritten"), QStringLiteral("vierten"), QStringLiteral("letzten") };
// Same order as CountCaptions, since one index serves both. "last" has to stay behind the four
// ordinals: variableRuleDay takes index 0 to 3 plus one as the ordinal.
const QStringList CountValues { QStringLiteral("first"), QStringLiteral("second"),
    QStringLiteral("third"), QStringLiteral("fourth"), QStringLiteral("last") };
const QStringList DayCaptions { QStringLiteral("Tag"), QStringLiteral("Wochentag"),
    QStringLiteral("Wochenendtag"), QStringLiteral("Montag"), QStringLiteral("Dienstag"),
    QStringLiteral("Mittwoch"), QStringLiteral("Donnerstag"), QStringLiteral("Freitag"),
    QStringLiteral("Samstag"), QStringLiteral("Sonntag") };
// The order carries arithmetic: three groups come first, then Monday at index 3, so index minus 2
// is the weekday number with Monday as 1. recurrenceDefaults and variableRuleDay both depend on
// it.
const QStringList DayValues { QStringLiteral("day"), QStringLiteral("weekday"),
    QStringLiteral("weekendday"), QStringLiteral("monday"), QStringLiteral("tuesday"),
    QStringLiteral("wednesday"), QStringLiteral("thursday"), QStringLiteral("friday"),
    QStringLiteral("saturday"), QStringLiteral("sunday") };
const QStringList MonthCaptions { QStringLiteral("Januar"), QStringLiteral("Februar"),
    QStringLiteral("März"), QStringLiteral("April"), QStringLiteral("Mai"), QStringLiteral("Juni"),
    QStringLiteral("Juli"), QStringLiteral("August"), QStringLiteral("September"),
    QStringLiteral("Oktober"), QStringLiteral("November"), QStringLiteral("Dezember") };

namespace {

int daysInMonthOf(OleDate date)
{
    return toQDate(date).daysInMonth();
}

// The start moved to another day keeps its time of day.
void moveStart(CalendarRecord &record, OleDate day)
{
    // NoDate leaves the start as it is.
    if (day == NoDate)
        return;
    record.StartDate = DatePartOnly(day) + TimePartOnly(record.StartDate);
}

} // namespace

int countIndexOf(const QString &value)
{
    return int(CountValues.indexOf(value));
}

int dayIndexOf(const QString &value)
{
    return int(DayValues.indexOf(value));
}

RecurrenceDefaults recurrenceDefaults(OleDate date)
{
    RecurrenceDefaults defaults;
    const int weekday = Weekday(date, vbMonday);
    defaults.weekdayBox = weekday - 1;
    defaults.dayOfMonth = Day(date);
    // Whole weeks before the day: the 15th gives 14 / 7 = 2, "dritten", and the 29th gives 28 / 7
    // = 4, "letzten".
    defaults.countIndex = std::min(4, (Day(date) - 1) / 7);
    defaults.dayIndex = weekday + 2;
    defaults.monthIndex = Month(date) - 1;
    return defaults;
}

qint64 wholePart(const QString &text)
{
    // Rounds down, not towards zero: 2.7 gives 2, but -0.5 gives -1.
    const double value = std::floor(Val(text));
    if (!std::isfinite(value))
        return 0;
    // The bounds keep the conversion to qint64 defined for huge inputs, and doubles of this size
    // still hold whole numbers exactly.
    return qint64(std::clamp(value, -9.0e15, 9.0e15));
}

bool typedInterval(const QString &text, qint32 *interval)
{
    const qint64 whole = wholePart(text);
    // On a value out of range the caller's interval stays untouched, so it may keep the last good
    // one.
    if (!settings::RecurrenceInterval.contains(double(whole)))
        return false;
    *interval = qint32(whole);
    return true;
}

qint32 leftInterval(const QString &text)
{
    const qint64 whole = wholePart(text);
    // Clamped while still 64 bits wide; narrowing first could turn a large number into a negative
    // or small one.
    return qint32(std::clamp<qint64>(whole, 1, std::numeric_limits<qint32>::max()));
}

void setRuleNone(CalendarRecord &record)
{
    // Only the kind changes; intervals, weekdays and the start keep their values.
    record.RecurrenceKind = QStringLiteral("none");
}

void setRuleAlways(CalendarRecord &record)
{
    record.RecurrenceKind = QStringLiteral("always");
}

void setRuleTodo(CalendarRecord &record)
{
    record.RecurrenceKind = QStringLiteral("todo");
}

void setRuleDaily(CalendarRecord &record, qint32 interval)
{
    record.RecurrenceKind = QStringLiteral("daily");
    // 0 would mean every working day, a rule of its own option.
    record.DailyInterval = std::max<qint32>(1, interval);
}

void setRuleWorkingDays(CalendarRecord &record)
{
    record.RecurrenceKind = QStringLiteral("daily");
    // Interval 0 marks the working day rule within the kind "daily"; setRuleDaily never writes it.
    record.DailyInterval = 0;
}

void setRuleWeekly(CalendarRecord &record, qint32 interval, const std::array<bool, 7> &days)
{
    record.RecurrenceKind = QStringLiteral("weekly");
    record.WeeklyInterval = std::max<qint32>(1, interval);
    const bool any = std::any_of(days.begin(), days.end(), [](bool d) { return d; });
    const int startDay = Weekday(record.StartDate, vbMonday);
    // All seven fields are written, so earlier ticks vanish. The record counts weekdays from 1,
    // the array from 0. With nothing ticked and a start on a Wednesday, only i = 3 is set.
    for (int i = 1; i <= 7; ++i) {
        const bool ticked = any ? days[i - 1] : i == startDay;
        record.Weekdays[i] = ticked ? records::True : records::False;
    }
}

void setRuleMonthlyExact(CalendarRecord &record, qint32 interval, int dayOfMonth)
{
    record.RecurrenceKind = QStringLiteral("monthly_exact");
    record.MonthlyExactInterval = std::max<qint32>(1, interval);
    // Day 31 with a start in April is ignored, whereas setRuleYearlyExact would shorten it to the
    // 30th. Kind and interval are set either way.
    if (dayOfMonth >= 1 && dayOfMonth <= daysInMonthOf(record.StartDate))
        moveStart(record, DateSerial(Year(record.StartDate), Month(record.StartDate), dayOfMonth));
}

void setRuleMonthlyVariable(CalendarRecord &record, qint32 interval, int countIndex, int dayIndex)
{
    record.RecurrenceKind = QStringLiteral("monthly_variable");
    record.MonthlyVariableInterval = std::max<qint32>(1, interval);
    // An index outside the list, such as -1 for no selection, keeps the record's earlier value.
    if (countIndex >= 0 && countIndex < CountValues.size())
        record.MonthlyCount = CountValues.at(countIndex);
    if (dayIndex >= 0 && dayIndex < DayValues.size())
        record.MonthlyWeekday = DayValues.at(dayIndex);
}

void setRuleYearlyExact(CalendarRecord &record, qint32 interval, int month, int dayOfMonth)
{
    record.RecurrenceKind = QStringLiteral("yearly_exact");
    record.YearlyExactInterval = std::max<qint32>(1, interval);
    // Has to come before the clamp below: an invalid month has 0 days, and std::clamp is undefined
    // when its upper bound is below its lower one.
    if (month < 1 || month > 12)
        return;
    const int year = Year(record.StartDate);
    // Taken from the start's own year, so day 31 in February becomes 29 in 2024 and 28 in 2023.
    const int last = QDate(year, month, 1).daysInMonth();
    moveStart(record, DateSerial(year, month, std::clamp(dayOfMonth, 1, last)));
}

void setRuleYearlyVariable(CalendarRecord &record, qint32 interval, int countIndex, int dayIndex)
{
    record.RecurrenceKind = QStringLiteral("yearly_variable");
    record.YearlyVariableInterval = std::max<qint32>(1, interval);
    if (countIndex >= 0 && countIndex < CountValues.size())
        record.YearlyCount = CountValues.at(countIndex);
    if (dayIndex >= 0 && dayIndex < DayValues.size())
        record.YearlyWeekday = DayValues.at(dayIndex);
}

OleDate variableRuleDay(int year, int month, const QString &count, const QString &weekday)
{
    bool ok = false;
    const OleDate first = DateSerial(year, month, 1, &ok);
    // 0 tells the callers that there is no day to move to.
    if (!ok || year < MinYear || year > MaxYear)
        return 0;
    const OleDate last = first + QDate(year, month, 1).daysInMonth() - 1;
    const bool lastOfMonth = count == QLatin1String("last");
    // "last" has index 4 and so gets ordinal 1 below, which does no harm because its branch
    // returns before the ordinal is used.
    const int countAt = countIndexOf(count);
    // A count that names none reads as the first, as the recurrence engine reads it.
    const int ordinal = countAt >= 0 && countAt < 4 ? countAt + 1 : 1;

    std::function<bool(OleDate)> matches;
    if (weekday == QLatin1String("day")) {
        matches = [](OleDate) { return true; };
    } else if (weekday == QLatin1String("weekday")) {
        matches = [](OleDate d) { return Weekday(d, vbMonday) <= 5; };
    } else if (weekday == QLatin1String("weekendday")) {
        matches = [](OleDate d) { return Weekday(d, vbMonday) >= 6; };
    } else {
        // A weekday that names none reads as Monday.
        const int named = std::max(1, dayIndexOf(weekday) - 2);
        matches = [named](OleDate d) { return Weekday(d, vbMonday) == named; };
    }
    if (lastOfMonth) {
        // Walks back from the month's end, so the first match is the last such day.
        for (OleDate d = last; d >= first; d -= 1) {
            if (matches(d))
                return d;
        }
        return last;
    }
    int seen = 0;
    for (OleDate d = first; d <= last; d += 1) {
        // The ordinal counts matching days only, as && skips the increment for others. In a month
        // starting on a Wednesday, the third "monday" passes the 6th and 13th and returns the
        // 20th.
        if (matches(d) && ++seen == ordinal)
            return d;
    }
    return first;
}

void moveStartToMonthlyRule(CalendarRecord &record)
{
    // Year and month come from the start itself, so the move never leaves its month.
    const OleDate day = variableRuleDay(Year(record.StartDate), Month(record.StartDate),
        record.MonthlyCount, record.MonthlyWeekday);
    if (day != 0)
        moveStart(record, day);
}

void moveStartToYearlyRule(CalendarRecord &record, int month)
{
    if (month < 1 || month > 12)
        return;
    const OleDate day
        = variableRuleDay(Year(record.StartDate), month, record.YearlyCount, record.YearlyWeekday);
    if (day != 0)
        moveStart(record, day);
}

void setEndNone(CalendarRecord &record)
{
    record.EndKind = QStringLiteral("none");
}

void setEndDate(CalendarRecord &record, OleDate endDate)
{
    record.EndKind = QStringLiteral("date");
    record.EndDate = endDate;
}

qint32 endCountOf(const QString &text)
{
    return leftInterval(text);
}

void setEndCount(CalendarRecord &record, const QString &text)
{
    // The count itself is stored as the end kind, in decimal text: "12.9" gives "12", and "0" or a
    // text without a number gives "1".
    record.EndKind = QString::number(endCountOf(text));
}

bool isRepeatingKind(const QString &kind)
{
    static const QStringList repeating { QStringLiteral("daily"), QStringLiteral("weekly"),
        QStringLiteral("monthly_exact"), QStringLiteral("monthly_variable"),
        QStringLiteral("yearly_exact"), QStringLiteral("yearly_variable") };
    return repeating.contains(kind);
}

} // namespace editing
