#include "compute/occurrences.h"

#include "compute/alarmstate.h"
#include "compute/occurrencedays.h"
#include "platform/vbnum.h"
#include "records/appstate.h"

#include <QStringView>

#include <algorithm>
#include <bit>
#include <cmath>

namespace compute {

namespace {

using platform::OleDate;
using records::CalendarRecord;
using records::CompiledRule;
using namespace days;

constexpr Day MinDay = daysFromCivil(100, 1, 1);
constexpr Day MaxDay = daysFromCivil(9999, 12, 31);
// Past the date range: occurrences there do not exist.
constexpr Day Beyond = MaxDay + 1;
constexpr qint64 MaxMonth = 9999 * 12 + 11;
// Every rule advances at least one day per occurrence, so no occurrence with a larger index
// lies inside the date range; the limit also keeps the index arithmetic inside 64 bits.
constexpr qint64 MaxIndex = 10'000'000;

// std::floor, for the values of the date type: a conversion to a whole number and back is a
// few instructions, where floor is a longer sequence. Values beyond the exact range of the
// conversion, infinities and NaN go to floor itself.
double floorOf(double value)
{
    if (!(std::fabs(value) < 1e15))
        return std::floor(value);
    const double whole = double(qint64(value)); // rounded toward zero
    if (whole == value)
        return value; // also keeps the sign of -0.0, as floor does
    return whole > value ? whole - 1 : whole;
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
    return Day(std::clamp(floorOf(value), double(MinDay - 1), double(Beyond)));
}

// A day with its month, as the monthly and yearly rules compare with it.
struct DayPoint
{
    Day day;
    qint64 month; // monthIndexOf
    int dayOfMonth;
};

// Of a day held to the date range or just outside it.
DayPoint pointOf(Day day)
{
    day = clampDay(day);
    const Civil c = civilFromDays(day);
    return { day, monthIndexOf(c), c.day };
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
// from an earlier occurrence, so a day clamped to a short month does not drift. The numbers
// are made once per rule (make...) and kept in the record's compiled rule.
class Series
{
public:
    enum class Kind { None, EveryNDays, WorkingDays, Weekly, Exact, Variable };
    using Numbers = CompiledRule::Series;

    explicit Series(const Numbers &numbers)
        : m(numbers)
    {
    }

    static Numbers everyNDays(Day start, qint64 interval)
    {
        return make(Kind::EveryNDays, start, interval, true);
    }

    static Numbers workingDays(Day start)
    {
        Numbers s = make(Kind::WorkingDays, start, 1, true);
        s.firstNumber = workingDayNumber(firstWorkingDayFrom(start));
        return s;
    }

    // weekdays: bit d set for a chosen weekday d (1 = Monday .. 7 = Sunday).
    static Numbers weekly(Day start, qint64 interval, unsigned weekdays)
    {
        Numbers s = make(Kind::Weekly, start, interval, false);
        s.week0Monday = start - (weekdayOf(start) - 1);
        for (int d = 1; d <= 8; ++d) {
            s.chosenBefore[d] = qint8(s.chosenCount);
            if (d <= 7 && (weekdays & (1u << d))) {
                s.chosen[s.chosenCount++] = qint8(d);
                if (d < weekdayOf(start))
                    ++s.chosenBeforeStart;
            }
        }
        return s;
    }

    static Numbers exact(Day start, qint64 intervalMonths)
    {
        Numbers s = make(Kind::Exact, start, intervalMonths, true);
        const Civil c = civilFromDays(start);
        s.startMonth = monthIndexOf(c);
        s.startDayOfMonth = c.day;
        return s;
    }

    static Numbers variable(Day start, qint64 periodMonths, const CompiledRule::Variable &rule)
    {
        Numbers s = make(Kind::Variable, start, periodMonths, false);
        s.startMonth = monthIndexOf(civilFromDays(start));
        s.rule = rule;
        return s;
    }

    Day start() const { return m.start; }

    // Whether the previous occurrence passes over excepted days, and whether a series
    // whose remaining occurrences are all excepted falls back to its last occurrence that
    // is no exception (true) or stays on its final, excepted one (false).
    bool skipsExceptionsBackward() const { return m.skipsExceptionsBackward; }

    // The occurrence with index k (k >= 0), or Beyond when it lies past the date range.
    Day at(qint64 k) const
    {
        if (k > MaxIndex)
            return Beyond;
        Day day = Beyond;
        switch (Kind(m.kind)) {
        case Kind::None:
            break;
        case Kind::EveryNDays:
            day = m.start + k * m.interval;
            break;
        case Kind::WorkingDays: {
            const quint64 n = quint64(m.firstNumber + k);
            day = WeekAnchor + Day(n / 5 * 7 + n % 5);
            break;
        }
        case Kind::Weekly: {
            // k <= MaxIndex: the division runs in 32 bits.
            const quint32 g = quint32(k + m.chosenBeforeStart);
            const quint32 count = quint32(m.chosenCount);
            const quint32 seriesWeek = count == 1 ? g : g / count;
            const int weekday = m.chosen[count == 1 ? 0 : g % count];
            day = m.week0Monday + 7 * m.interval * Day(seriesWeek) + weekday - 1;
            break;
        }
        case Kind::Exact: {
            const qint64 month = m.startMonth + k * m.interval;
            if (month > MaxMonth)
                return Beyond;
            const Civil c = monthOf(month);
            day = daysFromCivil(
                c.year, c.month, std::min(m.startDayOfMonth, daysInMonth(c.year, c.month)));
            break;
        }
        case Kind::Variable:
            if (k == 0)
                return m.start;
            day = ruleDay(m.startMonth + k * m.interval);
            break;
        }
        return day > MaxDay ? Beyond : day;
    }

    // An occurrence that indexFrom computed on its way, so that it need not be computed again.
    struct Known
    {
        qint64 k = -1;
        Day day = 0;
    };

    // The index of the first occurrence on or after the day.
    qint64 indexFrom(const DayPoint &point, Known *known = nullptr) const
    {
        const Day day = point.day;
        if (day <= m.start)
            return 0;
        // From here on day > start, so every difference below is positive.
        switch (Kind(m.kind)) {
        case Kind::None:
            break;
        case Kind::EveryNDays:
            if (m.interval == 1)
                return day - m.start;
            return quotient(day - m.start + m.interval - 1, m.interval);
        case Kind::WorkingDays:
            return workingDayNumber(firstWorkingDayFrom(day)) - m.firstNumber;
        case Kind::Weekly: {
            const quint64 sinceMonday = quint64(day - m.week0Monday);
            const quint64 week = sinceMonday / 7;
            const int weekday = int(sinceMonday % 7) + 1;
            const qint64 seriesWeek
                = m.interval == 1 ? qint64(week) : quotient(qint64(week), m.interval);
            qint64 g;
            if (seriesWeek * m.interval == qint64(week))
                g = qint64(seriesWeek) * m.chosenCount + m.chosenBefore[weekday];
            else
                g = (qint64(seriesWeek) + 1) * m.chosenCount;
            return g - m.chosenBeforeStart;
        }
        case Kind::Exact: {
            const qint64 months = point.month - m.startMonth;
            const qint64 k = m.interval == 1 ? months : quotient(months, m.interval);
            const qint64 month = m.startMonth + k * m.interval;
            if (month < point.month)
                return k + 1;
            // The occurrence of k lies in the day's own month (or beyond the range).
            return std::min(m.startDayOfMonth, daysInMonthIndex(month)) < point.dayOfMonth ? k + 1
                                                                                           : k;
        }
        case Kind::Variable: {
            const qint64 months = point.month - m.startMonth;
            const qint64 k = std::max<qint64>(1, quotient(months + m.interval - 1, m.interval));
            const Day occurrence = at(k);
            if (known)
                *known = { k, occurrence };
            return occurrence < day ? k + 1 : k;
        }
        }
        return 0;
    }

private:
    // a / b for a >= 0 and b >= 1. The numbers here are small, and a division in 32 bits takes
    // a fraction of the time of one in 64 bits.
    static qint64 quotient(qint64 a, qint64 b)
    {
        if (a < b)
            return 0;
        if (a <= 0xffffffff) // then b is too
            return quint32(a) / quint32(b);
        return a / b;
    }

    static Numbers make(Kind kind, Day start, qint64 interval, bool skipBackward)
    {
        Numbers s;
        s.kind = int(kind);
        s.start = start;
        s.interval = interval;
        s.skipsExceptionsBackward = skipBackward;
        return s;
    }

    static Day firstWorkingDayFrom(Day day)
    {
        const int weekday = weekdayOf(day);
        return weekday == 6 ? day + 2 : weekday == 7 ? day + 1 : day;
    }

    // Working days numbered without gaps from the week anchor (a Monday).
    static qint64 workingDayNumber(Day workingDay)
    {
        const quint64 d = quint64(workingDay - WeekAnchor);
        return qint64(d / 7 * 5 + d % 7);
    }

    // The day the rule takes in a month: the ordinal (1 to 4) or the last day of its kind.
    Day ruleDay(qint64 month) const
    {
        if (month > MaxMonth)
            return Beyond;
        const Civil c = monthOf(month);
        const Day first = daysFromCivil(c.year, c.month, 1);
        const Day last = first + daysInMonth(c.year, c.month) - 1;
        const CompiledRule::Variable &rule = m.rule;
        auto working = [](Day d) { return weekdayOf(d) <= 5; };
        switch (DayKind(rule.dayKind)) {
        case DayKind::Day:
            return rule.last ? last : first + rule.ordinal - 1;
        case DayKind::WorkingDay:
        case DayKind::WeekendDay: {
            const bool wantWorking = DayKind(rule.dayKind) == DayKind::WorkingDay;
            if (rule.last) {
                Day d = last;
                while (working(d) != wantWorking)
                    --d;
                return d;
            }
            Day d = first - 1;
            for (int found = 0; found < rule.ordinal;) {
                ++d;
                if (working(d) == wantWorking)
                    ++found;
            }
            return d;
        }
        case DayKind::NamedWeekday:
            // Weekday differences taken modulo 7 from a positive value.
            if (rule.last)
                return last - (weekdayOf(last) - rule.weekday + 7) % 7;
            return first + (rule.weekday - weekdayOf(first) + 7) % 7 + 7 * (rule.ordinal - 1);
        }
        return first;
    }

    const Numbers &m;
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

// The reference of a pass over the records, worked out once for all of them.
struct Reference
{
    OleDate date;
    DayPoint point; // its day

    explicit Reference(OleDate value)
        : date(value)
        , point(pointOf(dayOf(value)))
    {
    }
};

// The occurrence k or the last before it that is no exception, looking back over at most as
// many occurrences as there are exceptions; -1 when none is left.
template <typename At>
qint64 lastNotExcepted(qint64 k, const ExceptionList &exceptions, const At &at)
{
    const qint64 skipLimit = exceptions.skipLimit();
    for (qint64 n = 0; k >= 0 && n < skipLimit && exceptions.contains(at(k)); ++n)
        --k;
    return k;
}

// The last occurrence that the end rule and the date range allow, and the one a series falls
// back to when no occurrence from the reference day on may be taken, kept with the series.
void settleEnd(CompiledRule::Series &numbers, const End &end, const CalendarRecord &record,
    const ExceptionList &exceptions)
{
    const Series series(numbers);
    qint64 upper = series.indexFrom(pointOf(Beyond)) - 1; // the last occurrence in the range
    bool hasEnd = false;
    OleDate endMoment = 0;
    if (end.rule == EndRule::Count && end.count - 1 <= upper) {
        upper = end.count - 1;
        hasEnd = true;
        endMoment = series.at(upper) + (record.StartDate - std::floor(record.StartDate));
    } else if (end.rule == EndRule::Date) {
        const qint64 lastUntilEnd = series.indexFrom(pointOf(dayOf(record.EndDate) + 1)) - 1;
        if (lastUntilEnd <= upper) {
            upper = lastUntilEnd;
            hasEnd = true;
            endMoment = record.EndDate;
        }
    }
    numbers.upper = upper;
    numbers.hasEnd = hasEnd;
    numbers.endMoment = endMoment;
    if (upper < 0)
        return;
    numbers.upperDay = series.at(upper);
    // An excepted final occurrence leaves the last one that took place, or none.
    qint64 fallback = upper;
    if (series.skipsExceptionsBackward() && !exceptions.isEmpty()) {
        const auto at = [&series](qint64 k) { return series.at(k); };
        const qint64 j = lastNotExcepted(upper, exceptions, at);
        if (j >= 0 && !exceptions.contains(series.at(j)))
            fallback = j;
    }
    numbers.fallback = fallback;
    numbers.fallbackDay = series.at(fallback);
}

// Next and previous occurrence of a series for the reference date, with the end rule, the
// exceptions and the date range.
Outcome runSeries(const CompiledRule::Series &numbers, const Reference &reference,
    const ExceptionList &exceptions)
{
    const Series series(numbers);
    const Day start = series.start();
    const qint64 upper = numbers.upper;
    if (upper < 0)
        return { start, start }; // no occurrence at all: the start stands for the series

    // A series that has ended keeps its final occurrence, also as the previous one.
    const Outcome ended { numbers.fallbackDay, numbers.fallbackDay };
    const Day referenceDay = reference.point.day;
    if (numbers.hasEnd && referenceDay > numbers.upperDay)
        return ended;

    // indexFrom may know one occurrence already.
    Series::Known known;
    auto at = [&](qint64 j) { return j == known.k ? known.day : series.at(j); };
    qint64 k = series.indexFrom(reference.point, &known);
    // On the final day, it ends at the end moment.
    if (numbers.hasEnd && k == upper && at(k) == referenceDay && numbers.endMoment < reference.date)
        return ended;
    if (!exceptions.isEmpty()) {
        const qint64 skipLimit = exceptions.skipLimit();
        for (qint64 n = 0; k <= upper && n < skipLimit && exceptions.contains(at(k)); ++n)
            ++k;
    }
    if (k > upper)
        k = numbers.fallback;
    qint64 j = k - 1;
    if (series.skipsExceptionsBackward() && !exceptions.isEmpty())
        j = lastNotExcepted(j, exceptions, at);
    return { at(k), j >= 0 ? at(j) : start };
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
        if (kindIs(kind, entry.name))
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
// (The characters' address is compared as stored, without the null check of constData.)
bool sameText(const QString &a, const QString &b)
{
    return a.data_ptr().data() == b.data_ptr().data() && a.size() == b.size();
}

// Date values compared as stored, so that a NaN is the same as itself.
bool sameValue(OleDate a, OleDate b)
{
    return std::bit_cast<quint64>(a) == std::bit_cast<quint64>(b);
}

// The weekday flags compared as two 64-bit words (operator== of the array calls memcmp).
bool sameWeekdays(const std::array<records::Flag, 8> &a, const std::array<records::Flag, 8> &b)
{
    using Words = std::array<quint64, 2>;
    const Words x = std::bit_cast<Words>(a);
    const Words y = std::bit_cast<Words>(b);
    return x[0] == y[0] && x[1] == y[1];
}

// Intervals below 1 (a hand-edited file) read as 1, so that every rule makes progress.
qint64 intervalOf(qint32 value)
{
    return std::max<qint32>(1, value);
}

// The interval field that a kind reads; 0 for kinds without one.
qint32 intervalField(const CalendarRecord &record, RecurrenceKind kind)
{
    switch (kind) {
    case RecurrenceKind::Daily:
        return record.DailyInterval;
    case RecurrenceKind::Weekly:
        return record.WeeklyInterval;
    case RecurrenceKind::MonthlyExact:
        return record.MonthlyExactInterval;
    case RecurrenceKind::YearlyExact:
        return record.YearlyExactInterval;
    case RecurrenceKind::MonthlyVariable:
        return record.MonthlyVariableInterval;
    case RecurrenceKind::YearlyVariable:
        return record.YearlyVariableInterval;
    default:
        return 0;
    }
}

// Whether the rule was made from the record as it is now: from the same texts, and from the
// same values of the fields that its kind reads. (A field that the kind does not read may
// change freely; once the kind text changes, everything is read anew.)
bool madeFrom(const CompiledRule &rule, const CalendarRecord &record)
{
    const RecurrenceKind kind = RecurrenceKind(rule.kind);
    if (!sameText(rule.recurrenceKind, record.RecurrenceKind)
        || !sameText(rule.endKind, record.EndKind) || !sameText(rule.exceptions, record.Exceptions)
        || !sameValue(rule.startDate, record.StartDate)
        || rule.interval != intervalField(record, kind))
        return false;
    if (EndRule(rule.endRule) == EndRule::Date && !sameValue(rule.endDate, record.EndDate))
        return false;
    switch (kind) {
    case RecurrenceKind::Weekly:
        return sameWeekdays(rule.weekdays, record.Weekdays);
    case RecurrenceKind::MonthlyVariable:
        return sameText(rule.monthlyCount, record.MonthlyCount)
            && sameText(rule.monthlyWeekday, record.MonthlyWeekday);
    case RecurrenceKind::YearlyVariable:
        return sameText(rule.yearlyCount, record.YearlyCount)
            && sameText(rule.yearlyWeekday, record.YearlyWeekday);
    default:
        return true;
    }
}

// The series of a rule whose start lies in the date range, with its end settled.
CompiledRule::Series seriesOf(
    const CompiledRule &rule, const CalendarRecord &record, Day start, const End &end)
{
    CompiledRule::Series numbers;
    switch (RecurrenceKind(rule.kind)) {
    case RecurrenceKind::Daily:
        numbers = record.DailyInterval < 1 ? Series::workingDays(start)
                                           : Series::everyNDays(start, record.DailyInterval);
        break;
    case RecurrenceKind::Weekly: {
        unsigned weekdays = 0;
        for (int d = 1; d <= 7; ++d) {
            if (record.Weekdays[d] != 0)
                weekdays |= 1u << d;
        }
        // Without a chosen weekday the start's weekday is the rule's.
        if (weekdays == 0)
            weekdays = 1u << weekdayOf(start);
        numbers = Series::weekly(start, intervalOf(record.WeeklyInterval), weekdays);
        break;
    }
    case RecurrenceKind::MonthlyExact:
        numbers = Series::exact(start, intervalOf(record.MonthlyExactInterval));
        break;
    case RecurrenceKind::YearlyExact:
        numbers = Series::exact(start, 12 * intervalOf(record.YearlyExactInterval));
        break;
    case RecurrenceKind::MonthlyVariable:
        numbers = Series::variable(start, intervalOf(record.MonthlyVariableInterval), rule.monthly);
        break;
    case RecurrenceKind::YearlyVariable:
        numbers
            = Series::variable(start, 12 * intervalOf(record.YearlyVariableInterval), rule.yearly);
        break;
    default:
        return numbers; // no series
    }
    settleEnd(numbers, end, record, ExceptionList(rule.exceptionDays));
    return numbers;
}

// The record's rule as numbers, made anew when one of its texts or fields changed.
std::shared_ptr<CompiledRule> compile(const CalendarRecord &record)
{
    auto fresh = std::make_shared<CompiledRule>();
    fresh->recurrenceKind = record.RecurrenceKind;
    fresh->endKind = record.EndKind;
    fresh->exceptions = record.Exceptions;
    fresh->startDate = record.StartDate;
    fresh->endDate = record.EndDate;
    fresh->weekdays = record.Weekdays;
    const RecurrenceKind kind = readKind(record.RecurrenceKind);
    fresh->kind = int(kind);
    fresh->interval = intervalField(record, kind);
    const End end = readEnd(record.EndKind);
    fresh->endRule = int(end.rule);
    fresh->endCount = end.count;
    if (!record.Exceptions.isEmpty())
        fresh->exceptionDays = readExceptionDays(record.Exceptions);
    // The parts of a variable rule are read, and compared by madeFrom, for its own kind only:
    // every record is compiled after a load, and most have no variable rule.
    if (kind == RecurrenceKind::MonthlyVariable) {
        fresh->monthlyCount = record.MonthlyCount;
        fresh->monthlyWeekday = record.MonthlyWeekday;
        fresh->monthly = readVariable(record.MonthlyCount, record.MonthlyWeekday);
    } else if (kind == RecurrenceKind::YearlyVariable) {
        fresh->yearlyCount = record.YearlyCount;
        fresh->yearlyWeekday = record.YearlyWeekday;
        fresh->yearly = readVariable(record.YearlyCount, record.YearlyWeekday);
    }
    fresh->startDay = std::floor(record.StartDate);
    // A start outside the date range (damaged data) keeps the presets.
    fresh->startInRange = fresh->startDay >= double(MinDay) && fresh->startDay <= double(MaxDay);
    fresh->endDay = std::floor(record.EndDate);
    if (fresh->startInRange && end.rule != EndRule::Invalid)
        fresh->series = seriesOf(*fresh, record, Day(fresh->startDay), end);
    return fresh;
}

// The rule kept with the record, made anew when one of its texts or fields changed.
const CompiledRule &compiledRule(CalendarRecord &record)
{
    const CompiledRule *rule = record.Rule.get();
    if (rule && madeFrom(*rule, record))
        return *rule;
    record.Rule = compile(record);
    return *record.Rule;
}

// "always" and "todo": due on every day from the series start on.
Outcome openEnded(
    const CalendarRecord &record, const CompiledRule &rule, const Reference &reference)
{
    const Day referenceDay = reference.point.day;
    if (EndRule(rule.endRule) == EndRule::Count) {
        const OleDate finalMoment = record.StartDate + double(rule.endCount - 1);
        if (finalMoment < reference.date) {
            const Day finalDay = Day(std::floor(finalMoment));
            return { finalDay, finalDay };
        }
    } else if (EndRule(rule.endRule) == EndRule::Date) {
        if (double(referenceDay) > rule.endDay) {
            const Day endDay = dayOf(record.EndDate);
            return { endDay, endDay };
        }
    }
    return { referenceDay, referenceDay - 1 };
}

// What a pass over the records shares: the reference, and the clock, read at most once.
struct Pass
{
    Reference reference;
    bool nowRead = false;
    OleDate now = 0;
    bool today = false; // whether the reference date is today
};

struct Occurrences
{
    OleDate next;
    OleDate last;
};

Occurrences occurrencesOf(
    const CalendarRecord &record, const CompiledRule &rule, const Reference &reference)
{
    const RecurrenceKind kind = RecurrenceKind(rule.kind);
    Outcome result { Day(0), Day(0) };
    bool ruled = false;
    if (rule.startInRange && kind != RecurrenceKind::None) {
        const Day start = Day(rule.startDay);
        if (kind == RecurrenceKind::Overnight) {
            if (start < reference.point.day) {
                result = { start + 1, start };
                ruled = true;
            }
        } else if (EndRule(rule.endRule) != EndRule::Invalid) {
            ruled = true;
            if (kind == RecurrenceKind::OpenEnded)
                result = openEnded(record, rule, reference);
            else
                result = runSeries(rule.series, reference, ExceptionList(rule.exceptionDays));
        }
    }

    // The common tail: never before the series start, an excepted next day means no next
    // occurrence, the start time as time of day.
    OleDate next;
    OleDate last;
    if (ruled) {
        // Both days and the start are whole days of the date range here.
        const Day start = Day(rule.startDay);
        next = double(std::max(result.next, start));
        last = double(std::max(result.last, start));
    } else {
        next = last = floorOf(record.StartDate);
    }
    if (!rule.exceptionDays.empty() && next >= double(MinDay) && next <= double(MaxDay)
        && ExceptionList(rule.exceptionDays).contains(Day(next)))
        next = 0;
    next += record.StartTime;
    last += record.StartTime;
    // The second day of an overnight event begins at midnight.
    if (kind == RecurrenceKind::Overnight && next != last) {
        next = std::floor(next);
    }
    return { next, last };
}

void computeRecord(CalendarRecord &record, Pass &pass)
{
    const Reference &reference = pass.reference;
    const Occurrences occurrences = occurrencesOf(record, compiledRule(record), reference);
    record.NextOccurrence = occurrences.next;
    record.LastOccurrence = occurrences.last;

    if (record.AlarmTime == 0 && record.AlarmSnoozed == 0) {
        if (!pass.nowRead) {
            pass.now = platform::Now();
            pass.nowRead = true;
            pass.today = std::floor(reference.date) == std::floor(pass.now);
        }
        // Alarms are decided on a pass for today only; that is known once per pass.
        if (pass.today)
            decideAlarm(record, reference.date, pass.now);
    }
}

} // namespace

platform::OleDate nextOccurrenceOf(
    const records::CalendarRecord &record, platform::OleDate referenceDate)
{
    if (!std::isfinite(referenceDate))
        return 0;
    const Reference reference(referenceDate);
    const CompiledRule *kept = record.Rule.get();
    if (kept && madeFrom(*kept, record))
        return occurrencesOf(record, *kept, reference).next;
    // The record stays as it is, so a rule that it does not keep yet is made for this call.
    return occurrencesOf(record, *compile(record), reference).next;
}

void ComputeNextOccurrences(QList<records::CalendarRecord> &records, qint32 first, qint32 last,
    platform::OleDate referenceDate)
{
    records::AlarmsCurrent = 0;
    const qint64 from = std::max<qint64>(first, 0);
    const qint64 to = std::min<qint64>(last, qint64(records.size()) - 1);
    if (from > to || !std::isfinite(referenceDate))
        return;
    // The clock is asked only when an alarm is undecided, and then once for the whole range.
    Pass pass { Reference(referenceDate) };
    // Through the array's own pointer: QList's operator[] would check for sharing each time.
    CalendarRecord *const array = records.data();
    for (qint64 i = from; i <= to; ++i)
        computeRecord(array[i], pass);
}

void OccurrencePass::compute(
    QList<records::CalendarRecord> &records, qint32 index, platform::OleDate referenceDate)
{
    records::AlarmsCurrent = 0;
    if (index < 0 || index >= records.size() || !std::isfinite(referenceDate))
        return;
    Pass pass { Reference(referenceDate) };
    if (m_nowRead) {
        pass.nowRead = true;
        pass.now = m_now;
        pass.today = std::floor(referenceDate) == std::floor(m_now);
    }
    computeRecord(records.data()[index], pass);
    if (pass.nowRead && !m_nowRead) {
        m_nowRead = true;
        m_now = pass.now;
    }
}

} // namespace compute
