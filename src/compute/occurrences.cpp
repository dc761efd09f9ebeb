#include "compute/occurrences.h"

#include "compute/alarmstate.h"
#include "platform/vbnum.h"
#include "records/appstate.h"

#include <QStringView>

#include <algorithm>
#include <cmath>

namespace compute {

namespace {

using platform::OleDate;
using records::CalendarRecord;

// A whole day of the date type: the day count from 1899-12-30.
using Day = qint64;

constexpr qint64 EpochToUnixDays = 25569; // 1899-12-30 to 1970-01-01
constexpr Day FirstMonday = 2; // 1900-01-01

qint64 floorDiv(qint64 a, qint64 b)
{
    qint64 q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0)))
        --q;
    return q;
}

qint64 floorMod(qint64 a, qint64 b)
{
    return a - floorDiv(a, b) * b;
}

// The proleptic Gregorian calendar, as the date layer has it, computed here directly
// because the per-day lists run the engine some thirty times over all records per page.
Day daysFromCivil(qint64 y, int m, int d)
{
    y -= m <= 2;
    const qint64 era = floorDiv(y, 400);
    const qint64 yoe = y - era * 400;
    const qint64 doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const qint64 doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468 + EpochToUnixDays;
}

struct Civil
{
    qint64 year;
    int month;
    int day;
};

Civil civilFromDays(Day day)
{
    const qint64 z = day - EpochToUnixDays + 719468;
    const qint64 era = floorDiv(z, 146097);
    const qint64 doe = z - era * 146097;
    const qint64 yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const qint64 doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const qint64 mp = (5 * doy + 2) / 153;
    const int d = int(doy - (153 * mp + 2) / 5 + 1);
    const int m = int(mp < 10 ? mp + 3 : mp - 9);
    return { yoe + era * 400 + (m <= 2 ? 1 : 0), m, d };
}

const Day MinDay = daysFromCivil(100, 1, 1);
const Day MaxDay = daysFromCivil(9999, 12, 31);
// Past the date range: occurrences there do not exist.
const Day Beyond = MaxDay + 1;
constexpr qint64 MinMonth = 100 * 12;
constexpr qint64 MaxMonth = 9999 * 12 + 11;
// Every rule advances at least one day per occurrence, so no occurrence with a larger index
// lies inside the date range; the limit also keeps the index arithmetic inside 64 bits.
constexpr qint64 MaxIndex = 10'000'000;

// 1 = Monday .. 7 = Sunday.
int weekdayOf(Day day)
{
    return int(floorMod(day + 5, 7)) + 1;
}

bool isLeapYear(qint64 y)
{
    return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

int daysInMonth(qint64 y, int m)
{
    static constexpr int lengths[] = { 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31 };
    return m == 2 && isLeapYear(y) ? 29 : lengths[m - 1];
}

// Months counted as 12 x year + month - 1.
qint64 monthIndexOf(Day day)
{
    const Civil c = civilFromDays(day);
    return c.year * 12 + c.month - 1;
}

Day dayInMonth(qint64 monthIndex, int dayOfMonth)
{
    return daysFromCivil(floorDiv(monthIndex, 12), int(floorMod(monthIndex, 12)) + 1, dayOfMonth);
}

int daysInMonthIndex(qint64 monthIndex)
{
    return daysInMonth(floorDiv(monthIndex, 12), int(floorMod(monthIndex, 12)) + 1);
}

Day clampDay(Day day)
{
    return std::clamp(day, MinDay - 1, Beyond);
}

// The day of a date value, held just outside the date range when it lies beyond it.
Day dayOf(OleDate value)
{
    if (std::isnan(value))
        return MinDay - 1;
    return Day(std::clamp(std::floor(value), double(MinDay - 1), double(Beyond)));
}

// The excepted days of a record, as the engine keeps them: day numbers in ascending order.
class ExceptionList
{
public:
    explicit ExceptionList(const std::vector<Day> &days)
        : m_days(days)
    {
    }

    bool isEmpty() const { return m_days.empty(); }

    bool contains(Day day) const { return std::binary_search(m_days.begin(), m_days.end(), day); }

    // More excepted occurrences than this cannot follow one another.
    qint64 skipLimit() const { return qint64(m_days.size()) + 1; }

private:
    const std::vector<Day> &m_days;
};

// Which days of a month a variable rule takes.
enum class DayKind { Day, WorkingDay, WeekendDay, NamedWeekday };

// A rule's occurrences as a sequence at(0) < at(1) < ..., at(0) the first occurrence on or
// after the series start. Each position is computed directly from the series start, never
// from an earlier occurrence, so a day clamped to a short month does not drift.
class Series
{
public:
    enum class Kind { EveryNDays, WorkingDays, Weekly, Exact, Variable };

    static Series everyNDays(Day start, qint64 interval)
    {
        return Series(Kind::EveryNDays, start, interval, true);
    }

    static Series workingDays(Day start)
    {
        Series s(Kind::WorkingDays, start, 1, true);
        s.m_firstNumber = workingDayNumber(firstWorkingDayFrom(start));
        return s;
    }

    // weekdays: bit d set for a chosen weekday d (1 = Monday .. 7 = Sunday).
    static Series weekly(Day start, qint64 interval, unsigned weekdays)
    {
        Series s(Kind::Weekly, start, interval, false);
        s.m_week0Monday = start - (weekdayOf(start) - 1);
        for (int d = 1; d <= 7; ++d) {
            if (weekdays & (1u << d)) {
                s.m_chosen[s.m_chosenCount++] = d;
                if (d < weekdayOf(start))
                    ++s.m_chosenBeforeStart;
            }
        }
        return s;
    }

    static Series exact(Day start, qint64 intervalMonths)
    {
        Series s(Kind::Exact, start, intervalMonths, true);
        const Civil c = civilFromDays(start);
        s.m_startMonth = c.year * 12 + c.month - 1;
        s.m_startDayOfMonth = c.day;
        return s;
    }

    static Series variable(
        Day start, qint64 periodMonths, DayKind kind, int ordinal, bool lastOfMonth, int weekday)
    {
        Series s(Kind::Variable, start, periodMonths, false);
        s.m_startMonth = monthIndexOf(start);
        s.m_dayKind = kind;
        s.m_ordinal = ordinal;
        s.m_lastOfMonth = lastOfMonth;
        s.m_weekday = weekday;
        return s;
    }

    Day start() const { return m_start; }

    // Whether the previous occurrence passes over excepted days, and whether a series
    // whose remaining occurrences are all excepted falls back to its last occurrence that
    // is no exception (true) or stays on its final, excepted one (false).
    bool skipsExceptionsBackward() const { return m_skipBackward; }

    // The occurrence with index k (k >= 0), or Beyond when it lies past the date range.
    Day at(qint64 k) const
    {
        if (k > MaxIndex)
            return Beyond;
        Day day = Beyond;
        switch (m_kind) {
        case Kind::EveryNDays:
            day = m_start + k * m_interval;
            break;
        case Kind::WorkingDays: {
            const qint64 n = m_firstNumber + k;
            day = FirstMonday + floorDiv(n, 5) * 7 + floorMod(n, 5);
            break;
        }
        case Kind::Weekly: {
            const qint64 g = k + m_chosenBeforeStart;
            const qint64 seriesWeek = g / m_chosenCount;
            day = m_week0Monday + 7 * m_interval * seriesWeek + m_chosen[g % m_chosenCount] - 1;
            break;
        }
        case Kind::Exact: {
            const qint64 month = m_startMonth + k * m_interval;
            if (month > MaxMonth)
                return Beyond;
            day = dayInMonth(month, std::min(m_startDayOfMonth, daysInMonthIndex(month)));
            break;
        }
        case Kind::Variable:
            if (k == 0)
                return m_start;
            day = ruleDay(m_startMonth + k * m_interval);
            break;
        }
        return day > MaxDay ? Beyond : day;
    }

    // The index of the first occurrence on or after the day.
    qint64 indexFrom(Day day) const
    {
        day = clampDay(day);
        if (day <= m_start)
            return 0;
        switch (m_kind) {
        case Kind::EveryNDays:
            return floorDiv(day - m_start + m_interval - 1, m_interval);
        case Kind::WorkingDays:
            return workingDayNumber(firstWorkingDayFrom(day)) - m_firstNumber;
        case Kind::Weekly: {
            const qint64 week = floorDiv(day - m_week0Monday, 7);
            const int weekday = int(day - m_week0Monday - 7 * week) + 1;
            qint64 g;
            if (floorMod(week, m_interval) == 0) {
                int rank = 0;
                while (rank < m_chosenCount && m_chosen[rank] < weekday)
                    ++rank;
                g = week / m_interval * m_chosenCount + rank;
            } else {
                g = (floorDiv(week, m_interval) + 1) * m_chosenCount;
            }
            return g - m_chosenBeforeStart;
        }
        case Kind::Exact: {
            const qint64 k = floorDiv(monthIndexOf(day) - m_startMonth, m_interval);
            return at(k) < day ? k + 1 : k;
        }
        case Kind::Variable: {
            const qint64 months = monthIndexOf(day) - m_startMonth;
            const qint64 k = std::max<qint64>(1, floorDiv(months + m_interval - 1, m_interval));
            return at(k) < day ? k + 1 : k;
        }
        }
        return 0;
    }

private:
    Series(Kind kind, Day start, qint64 interval, bool skipBackward)
        : m_kind(kind)
        , m_start(start)
        , m_interval(interval)
        , m_skipBackward(skipBackward)
    {
    }

    static Day firstWorkingDayFrom(Day day)
    {
        const int weekday = weekdayOf(day);
        return weekday == 6 ? day + 2 : weekday == 7 ? day + 1 : day;
    }

    // Working days numbered without gaps from the first Monday of the date type.
    static qint64 workingDayNumber(Day workingDay)
    {
        const qint64 d = workingDay - FirstMonday;
        return floorDiv(d, 7) * 5 + floorMod(d, 7);
    }

    // The day the rule takes in a month: the ordinal (1 to 4) or the last day of its kind.
    Day ruleDay(qint64 month) const
    {
        if (month > MaxMonth)
            return Beyond;
        const Day first = dayInMonth(month, 1);
        const Day last = first + daysInMonthIndex(month) - 1;
        auto working = [](Day d) { return weekdayOf(d) <= 5; };
        switch (m_dayKind) {
        case DayKind::Day:
            return m_lastOfMonth ? last : first + m_ordinal - 1;
        case DayKind::WorkingDay:
        case DayKind::WeekendDay: {
            const bool wantWorking = m_dayKind == DayKind::WorkingDay;
            if (m_lastOfMonth) {
                Day d = last;
                while (working(d) != wantWorking)
                    --d;
                return d;
            }
            Day d = first - 1;
            for (int found = 0; found < m_ordinal;) {
                ++d;
                if (working(d) == wantWorking)
                    ++found;
            }
            return d;
        }
        case DayKind::NamedWeekday:
            if (m_lastOfMonth)
                return last - floorMod(weekdayOf(last) - m_weekday, 7);
            return first + floorMod(m_weekday - weekdayOf(first), 7) + 7 * (m_ordinal - 1);
        }
        return first;
    }

    Kind m_kind;
    Day m_start;
    qint64 m_interval; // days, weeks or months
    bool m_skipBackward;
    // Working days
    qint64 m_firstNumber = 0;
    // Weekly
    Day m_week0Monday = 0;
    int m_chosen[7] = {};
    int m_chosenCount = 0;
    int m_chosenBeforeStart = 0;
    // Exact and variable
    qint64 m_startMonth = 0;
    int m_startDayOfMonth = 1;
    DayKind m_dayKind = DayKind::Day;
    int m_ordinal = 1;
    bool m_lastOfMonth = false;
    int m_weekday = 1;
};

enum class EndRule { None, Count, Date, Invalid };

struct End
{
    EndRule rule = EndRule::Invalid;
    qint64 count = 0;
};

// "none", "date", or a count read as a leading number; anything else selects no rule.
End readEnd(const QString &endKind)
{
    if (endKind == QLatin1String("none"))
        return { EndRule::None, 0 };
    if (endKind == QLatin1String("date"))
        return { EndRule::Date, 0 };
    const double value = platform::Val(endKind);
    if (!(value > 0))
        return {};
    // A fraction counts its whole part; a count below one still holds the start.
    const double whole = std::floor(std::min(value, double(MaxIndex) + 1));
    return { EndRule::Count, std::max<qint64>(1, qint64(whole)) };
}

struct Outcome
{
    Day next;
    Day last;
};

// Next and previous occurrence of a series for the reference date, with the end rule, the
// exceptions and the date range.
Outcome runSeries(const Series &series, const End &end, const CalendarRecord &record,
    OleDate referenceDate, Day referenceDay, const ExceptionList &exceptions)
{
    const Day start = series.start();
    qint64 upper = series.indexFrom(Beyond) - 1; // the last occurrence in the date range
    bool hasEnd = false;
    OleDate endMoment = 0;
    if (end.rule == EndRule::Count && end.count - 1 <= upper) {
        upper = end.count - 1;
        hasEnd = true;
        endMoment = series.at(upper) + (record.StartDate - std::floor(record.StartDate));
    } else if (end.rule == EndRule::Date) {
        const qint64 lastUntilEnd = series.indexFrom(dayOf(record.EndDate) + 1) - 1;
        if (lastUntilEnd <= upper) {
            upper = lastUntilEnd;
            hasEnd = true;
            endMoment = record.EndDate;
        }
    }
    if (upper < 0)
        return { start, start }; // no occurrence at all: the start stands for the series

    const qint64 skipLimit = exceptions.skipLimit();
    auto lastNotExcepted = [&](qint64 k) {
        for (qint64 n = 0; k >= 0 && n < skipLimit && exceptions.contains(series.at(k)); ++n)
            --k;
        return k;
    };
    auto previous = [&](qint64 k) {
        qint64 j = k - 1;
        if (series.skipsExceptionsBackward() && !exceptions.isEmpty())
            j = lastNotExcepted(j);
        return j >= 0 ? series.at(j) : start;
    };
    // When no occurrence from the reference day on may be taken.
    auto fallback = [&]() {
        if (!series.skipsExceptionsBackward() || exceptions.isEmpty())
            return upper;
        const qint64 j = lastNotExcepted(upper);
        return j >= 0 && !exceptions.contains(series.at(j)) ? j : upper;
    };

    qint64 k = series.indexFrom(referenceDay);
    const bool ended = hasEnd
        && (k > upper || (k == upper && series.at(k) == referenceDay && endMoment < referenceDate));
    if (ended) {
        // The final occurrence is also the previous one; an excepted final occurrence
        // leaves the last one that took place, or no next occurrence.
        const qint64 j = fallback();
        return { series.at(j), series.at(j) };
    }
    if (!exceptions.isEmpty()) {
        for (qint64 n = 0; k <= upper && n < skipLimit && exceptions.contains(series.at(k)); ++n)
            ++k;
    }
    if (k > upper)
        k = fallback();
    return { series.at(k), previous(k) };
}

enum class RecurrenceKind {
    None,
    Overnight,
    OpenEnded,
    Daily,
    Weekly,
    MonthlyExact,
    YearlyExact,
    MonthlyVariable,
    YearlyVariable
};

RecurrenceKind readKind(const QString &kind)
{
    struct Entry
    {
        QLatin1String name;
        RecurrenceKind kind;
    };
    static const Entry entries[] = {
        { QLatin1String("yearly_exact"), RecurrenceKind::YearlyExact },
        { QLatin1String("weekly"), RecurrenceKind::Weekly },
        { QLatin1String("daily"), RecurrenceKind::Daily },
        { QLatin1String("monthly_exact"), RecurrenceKind::MonthlyExact },
        { QLatin1String("monthly_variable"), RecurrenceKind::MonthlyVariable },
        { QLatin1String("yearly_variable"), RecurrenceKind::YearlyVariable },
        { QLatin1String("always"), RecurrenceKind::OpenEnded },
        { QLatin1String("todo"), RecurrenceKind::OpenEnded },
        { QLatin1String("overnight"), RecurrenceKind::Overnight },
    };
    for (const Entry &entry : entries) {
        if (kind == entry.name)
            return entry.kind;
    }
    return RecurrenceKind::None;
}

int ordinalOf(const QString &count)
{
    static const QLatin1String names[] = { QLatin1String("first"), QLatin1String("second"),
        QLatin1String("third"), QLatin1String("fourth") };
    for (int i = 0; i < 4; ++i) {
        if (count == names[i])
            return i + 1;
    }
    return 1;
}

// A weekday text that names no weekday means Monday.
int weekdayNumberOf(const QString &weekday)
{
    static const QLatin1String names[] = { QLatin1String("monday"), QLatin1String("tuesday"),
        QLatin1String("wednesday"), QLatin1String("thursday"), QLatin1String("friday"),
        QLatin1String("saturday"), QLatin1String("sunday") };
    for (int i = 0; i < 7; ++i) {
        if (weekday == names[i])
            return i + 1;
    }
    return 1;
}

records::CompiledRule::Variable readVariable(const QString &count, const QString &weekday)
{
    DayKind kind = DayKind::NamedWeekday;
    if (weekday == QLatin1String("day"))
        kind = DayKind::Day;
    else if (weekday == QLatin1String("weekday"))
        kind = DayKind::WorkingDay;
    else if (weekday == QLatin1String("weekendday"))
        kind = DayKind::WeekendDay;
    return { int(kind), ordinalOf(count), count == QLatin1String("last"),
        weekdayNumberOf(weekday) };
}

Series variableSeries(Day start, qint64 periodMonths, const records::CompiledRule::Variable &rule)
{
    return Series::variable(
        start, periodMonths, DayKind(rule.dayKind), rule.ordinal, rule.last, rule.weekday);
}

// Every "yyyy-mm-dd" of the list that names a day of the date range, wherever it stands,
// so that a hand-edited list without separators still excepts its days.
std::vector<Day> readExceptionDays(const QString &text)
{
    std::vector<Day> days;
    const auto digit = [&text](qsizetype i) { return text.at(i).unicode() - u'0'; };
    const auto isDigit = [&text](qsizetype i) { return text.at(i) >= u'0' && text.at(i) <= u'9'; };
    for (qsizetype i = 0; i + 10 <= text.size(); ++i) {
        if (text.at(i + 4) != u'-' || text.at(i + 7) != u'-')
            continue;
        bool digits = true;
        for (qsizetype j : { 0, 1, 2, 3, 5, 6, 8, 9 })
            digits = digits && isDigit(i + j);
        if (!digits)
            continue;
        const int year = digit(i) * 1000 + digit(i + 1) * 100 + digit(i + 2) * 10 + digit(i + 3);
        const int month = digit(i + 5) * 10 + digit(i + 6);
        const int dayOfMonth = digit(i + 8) * 10 + digit(i + 9);
        if (year < 100 || month < 1 || month > 12 || dayOfMonth < 1
            || dayOfMonth > daysInMonth(year, month))
            continue;
        days.push_back(daysFromCivil(year, month, dayOfMonth));
    }
    std::sort(days.begin(), days.end());
    days.erase(std::unique(days.begin(), days.end()), days.end());
    return days;
}

// Two texts are the same text when they share their characters: the rule keeps shared
// copies of the record's texts, so a record's text that was changed no longer shares them.
bool sameText(const QString &a, const QString &b)
{
    return a.constData() == b.constData() && a.size() == b.size();
}

// The record's rule as numbers, made anew when one of its texts changed.
const records::CompiledRule &compiledRule(CalendarRecord &record)
{
    const records::CompiledRule *rule = record.Rule.get();
    if (rule && sameText(rule->recurrenceKind, record.RecurrenceKind)
        && sameText(rule->endKind, record.EndKind) && sameText(rule->exceptions, record.Exceptions)
        && sameText(rule->monthlyCount, record.MonthlyCount)
        && sameText(rule->monthlyWeekday, record.MonthlyWeekday)
        && sameText(rule->yearlyCount, record.YearlyCount)
        && sameText(rule->yearlyWeekday, record.YearlyWeekday))
        return *rule;
    auto fresh = std::make_shared<records::CompiledRule>();
    fresh->recurrenceKind = record.RecurrenceKind;
    fresh->endKind = record.EndKind;
    fresh->exceptions = record.Exceptions;
    fresh->monthlyCount = record.MonthlyCount;
    fresh->monthlyWeekday = record.MonthlyWeekday;
    fresh->yearlyCount = record.YearlyCount;
    fresh->yearlyWeekday = record.YearlyWeekday;
    fresh->kind = int(readKind(record.RecurrenceKind));
    const End end = readEnd(record.EndKind);
    fresh->endRule = int(end.rule);
    fresh->endCount = end.count;
    fresh->exceptionDays = readExceptionDays(record.Exceptions);
    fresh->monthly = readVariable(record.MonthlyCount, record.MonthlyWeekday);
    fresh->yearly = readVariable(record.YearlyCount, record.YearlyWeekday);
    record.Rule = fresh;
    return *fresh;
}

// Intervals below 1 (a hand-edited file) read as 1, so that every rule makes progress.
qint64 intervalOf(qint32 value)
{
    return std::max<qint32>(1, value);
}

// "always" and "todo": due on every day from the series start on.
Outcome openEnded(
    const CalendarRecord &record, const End &end, OleDate referenceDate, Day referenceDay)
{
    const Outcome open { referenceDay, referenceDay - 1 };
    if (end.rule == EndRule::Count) {
        const OleDate finalMoment = record.StartDate + double(end.count - 1);
        if (finalMoment < referenceDate) {
            const Day finalDay = Day(std::floor(finalMoment));
            return { finalDay, finalDay };
        }
    } else if (end.rule == EndRule::Date) {
        if (double(referenceDay) > std::floor(record.EndDate)) {
            const Day endDay = dayOf(record.EndDate);
            return { endDay, endDay };
        }
    }
    return open;
}

void computeRecord(CalendarRecord &record, OleDate referenceDate, Day referenceDay, OleDate *now)
{
    const OleDate startDay = std::floor(record.StartDate);
    Outcome result { Day(0), Day(0) };
    bool ruled = false;
    const records::CompiledRule &rule = compiledRule(record);
    const RecurrenceKind kind = RecurrenceKind(rule.kind);
    // A start outside the date range (damaged data) keeps the presets.
    const bool startInRange = startDay >= double(MinDay) && startDay <= double(MaxDay);
    if (startInRange && kind != RecurrenceKind::None) {
        const Day start = Day(startDay);
        const ExceptionList exceptions(rule.exceptionDays);
        if (kind == RecurrenceKind::Overnight) {
            if (start < referenceDay) {
                result = { start + 1, start };
                ruled = true;
            }
        } else {
            const End end { EndRule(rule.endRule), rule.endCount };
            if (end.rule != EndRule::Invalid) {
                ruled = true;
                switch (kind) {
                case RecurrenceKind::OpenEnded:
                    result = openEnded(record, end, referenceDate, referenceDay);
                    break;
                case RecurrenceKind::Daily: {
                    const Series series = record.DailyInterval < 1
                        ? Series::workingDays(start)
                        : Series::everyNDays(start, record.DailyInterval);
                    result
                        = runSeries(series, end, record, referenceDate, referenceDay, exceptions);
                    break;
                }
                case RecurrenceKind::Weekly: {
                    unsigned weekdays = 0;
                    for (int d = 1; d <= 7; ++d) {
                        if (record.Weekdays[d] != 0)
                            weekdays |= 1u << d;
                    }
                    // Without a chosen weekday the start's weekday is the rule's.
                    if (weekdays == 0)
                        weekdays = 1u << weekdayOf(start);
                    result = runSeries(
                        Series::weekly(start, intervalOf(record.WeeklyInterval), weekdays), end,
                        record, referenceDate, referenceDay, exceptions);
                    break;
                }
                case RecurrenceKind::MonthlyExact:
                case RecurrenceKind::YearlyExact: {
                    const qint64 months = kind == RecurrenceKind::MonthlyExact
                        ? intervalOf(record.MonthlyExactInterval)
                        : 12 * intervalOf(record.YearlyExactInterval);
                    result = runSeries(Series::exact(start, months), end, record, referenceDate,
                        referenceDay, exceptions);
                    break;
                }
                case RecurrenceKind::MonthlyVariable:
                    result
                        = runSeries(variableSeries(start,
                                        intervalOf(record.MonthlyVariableInterval), rule.monthly),
                            end, record, referenceDate, referenceDay, exceptions);
                    break;
                case RecurrenceKind::YearlyVariable:
                    result = runSeries(
                        variableSeries(
                            start, 12 * intervalOf(record.YearlyVariableInterval), rule.yearly),
                        end, record, referenceDate, referenceDay, exceptions);
                    break;
                default:
                    ruled = false;
                    break;
                }
            }
        }
    }

    // The common tail: never before the series start, an excepted next day means no next
    // occurrence, the start time as time of day.
    OleDate next = ruled ? double(result.next) : record.StartDate;
    OleDate last = ruled ? double(result.last) : record.StartDate;
    if (startDay > std::floor(last))
        last = record.StartDate;
    if (startDay > std::floor(next))
        next = record.StartDate;
    next = std::floor(next);
    last = std::floor(last);
    if (!rule.exceptionDays.empty() && next >= double(MinDay) && next <= double(MaxDay)
        && ExceptionList(rule.exceptionDays).contains(Day(next)))
        next = 0;
    next += record.StartTime;
    last += record.StartTime;
    // The second day of an overnight event begins at midnight.
    if (kind == RecurrenceKind::Overnight && next != last) {
        next = std::floor(next);
    }
    record.NextOccurrence = next;
    record.LastOccurrence = last;

    if (record.AlarmTime == 0 && record.AlarmSnoozed == 0) {
        if (std::isnan(*now))
            *now = platform::Now();
        decideAlarm(record, referenceDate, *now);
    }
}

} // namespace

platform::OleDate nextOccurrenceOf(
    const records::CalendarRecord &record, platform::OleDate referenceDate)
{
    if (!std::isfinite(referenceDate))
        return 0;
    records::CalendarRecord copy = record;
    copy.AlarmTime = -1; // no alarm decision for the copy
    OleDate now = std::nan("");
    computeRecord(copy, referenceDate, dayOf(referenceDate), &now);
    return copy.NextOccurrence;
}

void ComputeNextOccurrences(QList<records::CalendarRecord> &records, qint32 first, qint32 last,
    platform::OleDate referenceDate)
{
    records::AlarmsCurrent = 0;
    const qint64 from = std::max<qint64>(first, 0);
    const qint64 to = std::min<qint64>(last, qint64(records.size()) - 1);
    if (from > to || !std::isfinite(referenceDate))
        return;
    const Day referenceDay = dayOf(referenceDate);
    // Asked only when an alarm is undecided, and then once for the whole range.
    OleDate now = std::nan("");
    for (qint64 i = from; i <= to; ++i)
        computeRecord(records[i], referenceDate, referenceDay, &now);
}

} // namespace compute
