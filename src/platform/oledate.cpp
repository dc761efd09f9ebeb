/*
 * Dates are numbers counting days from 1899-12-30, with the time of day as the fraction. The code
 * builds, takes apart, shifts, compares, formats and reads such values. Calendar work goes through
 * split, which rounds to a whole day and second, and then through civilFromDays and daysFromCivil
 * in integers, so that binary fractions cannot upset it; compose puts the two parts together
 * again. Format turns a pattern into pieces, keeps the last few patterns' pieces in static
 * storage, and writes the pieces out one after another. That storage has no lock, so formatting
 * must stay on one thread.
 */
#include "platform/oledate.h"

#include "platform/clock.h"

#include <QRegularExpression>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <vector>

namespace platform {

namespace {

constexpr qint64 SecondsPerDay = 86400;
constexpr qint64 MinDay = -657434; // 100-01-01
constexpr qint64 MaxDay = 2958465; // 9999-12-31
// Moves between the two day counts: 1970-01-01 is day 25569 here and day 0 in Unix time.
constexpr qint64 EpochToUnixDays = 25569; // 1899-12-30 to 1970-01-01
// The Julian day of day 0, 1899-12-30, as QDate counts it.
constexpr qint64 EpochJulianDay = 2415019;

// Far outside the date range, small enough that the seconds fit into 64 bits exactly.
constexpr double ValueLimit = 1.0e8;

// C++ division cuts towards zero, which would put moments before day 0 on the wrong day:
// floorDiv(-1, 86400) is -1, where plain division gives 0.
qint64 floorDiv(qint64 a, qint64 b)
{
    qint64 q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0)))
        --q;
    return q;
}

// For a positive b the result lies in 0 .. b - 1 even when a is negative: floorMod(-1, 12) is 11,
// the index of December.
qint64 floorMod(qint64 a, qint64 b)
{
    return a - floorDiv(a, b) * b;
}

struct Civil
{
    qint64 year;
    int month;
    int day;
};

// The proleptic Gregorian calendar with astronomical years (year 0 exists), so that the
// roll-over of DateSerial can pass through any year on its way back into the range.
qint64 daysFromCivil(qint64 y, int m, int d)
{
    // January and February count as the end of the year before, so that the leap day is the last
    // day of the shifted year and moves no other month.
    y -= m <= 2;
    const qint64 era = floorDiv(y, 400);
    const qint64 yoe = y - era * 400;
    // Days since 1 March. The fraction 153/5 yields the 31 and 30 day pattern of the months from
    // March on: for 1 April it is (153 * 1 + 2) / 5 = 31.
    const qint64 doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const qint64 doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // 400 years always have 146097 days, and 719468 is the distance from 0000-03-01 to 1970-01-01.
    // For 1970-01-01 the era is 4 and doe 135080, so 584388 + 135080 - 719468 + 25569 = 25569.
    return era * 146097 + doe - 719468 + EpochToUnixDays;
}

// The inverse of daysFromCivil, through the same 400-year eras and years that begin in March; a
// change to one must be matched in the other.
Civil civilFromDays(qint64 oleDay)
{
    const qint64 z = oleDay - EpochToUnixDays + 719468;
    const qint64 era = floorDiv(z, 146097);
    const qint64 doe = z - era * 146097;
    // Takes the leap days out before dividing by 365. The last term matters on the final day of an
    // era only: 146096 gives (146096 - 100 + 4 - 1) / 365 = 399, where without it the year would
    // come out as 400.
    const qint64 yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const qint64 doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const qint64 mp = (5 * doy + 2) / 153;
    const int d = int(doy - (153 * mp + 2) / 5 + 1);
    const int m = int(mp < 10 ? mp + 3 : mp - 9);
    // Months 1 and 2 were counted to the year before, so their year is raised by one again.
    return { yoe + era * 400 + (m <= 2), m, d };
}

bool isLeap(qint64 y)
{
    return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

// The month must be 1 to 12, as it indexes the table unchecked; callers test or reduce it first.
int daysInMonth(qint64 y, int m)
{
    static constexpr std::array<int, 12> days = { 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31 };
    return m == 2 && isLeap(y) ? 29 : days[m - 1];
}

// A value split into its day (floor semantics) and its second of the day, after rounding
// to the nearest second: the sum of a day and a time is rarely exact in binary.
struct Split
{
    qint64 day;
    qint64 second; // 0 .. 86399
};

// Takes any value: NaN and infinities become day 0 at midnight, and others are clamped so that the
// product below stays exact. For -1.25 the total is -108000 seconds, which is day -2 at second
// 64800 (18:00), as the second always counts forward from midnight.
Split split(OleDate value)
{
    if (!std::isfinite(value))
        value = 0;
    value = std::clamp(value, -ValueLimit, ValueLimit);
    // Rounding comes before the split into day and second, so a value a hair under midnight moves
    // to the next day as a whole and never shows as second 86400.
    const qint64 total = std::llround(value * double(SecondsPerDay));
    const qint64 day = floorDiv(total, SecondsPerDay);
    return { day, total - day * SecondsPerDay };
}

// The inverse of split. The quotient may be inexact, but the rounding in split finds the same
// second again.
OleDate compose(qint64 day, qint64 second)
{
    return double(day) + double(second) / double(SecondsPerDay);
}

// The common failure exit of the date functions; ok may be null when the caller doesn't want to
// know.
OleDate fail(bool *ok)
{
    if (ok)
        *ok = false;
    return NoDate;
}

OleDate succeed(OleDate value, bool *ok)
{
    if (ok)
        *ok = true;
    return value;
}

bool inRange(qint64 day)
{
    return day >= MinDay && day <= MaxDay;
}

// Values outside Sunday to Saturday fall back to Monday, so the weekday arithmetic can rely on a
// valid first day.
FirstDayOfWeek resolve(FirstDayOfWeek firstDay)
{
    if (firstDay < vbSunday || firstDay > vbSaturday)
        return vbMonday;
    return firstDay;
}

// Unknown values fall back to the four-day rule, which together with Monday gives the ISO 8601
// week numbers.
FirstWeekOfYear resolve(FirstWeekOfYear firstWeek)
{
    if (firstWeek < vbFirstJan1 || firstWeek > vbFirstFullWeek)
        return vbFirstFourDays;
    return firstWeek;
}

// 1..7 counted from firstDay; day 0 was a Saturday.
int weekdayOfDay(qint64 day, FirstDayOfWeek firstDay)
{
    // Adding 6 makes Sunday 0 and Saturday 6, and the subtraction then shifts to the chosen first
    // day. Day 0 with Monday first: (0 + 6 - 1) mod 7 + 1 = 6, as Saturday is the sixth day from
    // Monday. floorMod keeps this right for days before day 0.
    return int(floorMod(day + 6 - (resolve(firstDay) - 1), 7)) + 1;
}

qint64 weekStart(qint64 day, FirstDayOfWeek firstDay)
{
    return day - (weekdayOfDay(day, firstDay) - 1);
}

// The day on which week 1 of the year begins, which may lie in the December before. With Monday
// first, 1 January 2021 was a Friday, four days into its week, so under the four-day rule week 1
// begins on 4 January.
qint64 firstWeekStart(qint64 year, FirstDayOfWeek firstDay, FirstWeekOfYear firstWeek)
{
    const qint64 jan1 = daysFromCivil(year, 1, 1);
    const qint64 start = weekStart(jan1, firstDay);
    switch (resolve(firstWeek)) {
    case vbFirstFourDays:
        // The week holding 1 January has 7 - (jan1 - start) days in the new year.
        return jan1 - start <= 3 ? start : start + 7;
    // A week that began before 1 January is not full, so week 1 is then the next one.
    case vbFirstFullWeek:
        return start == jan1 ? start : start + 7;
    default:
        return start;
    }
}

int weekNumber(qint64 day, FirstDayOfWeek firstDay, FirstWeekOfYear firstWeek)
{
    const qint64 year = civilFromDays(day).year;
    const qint64 start = firstWeekStart(year, firstDay, firstWeek);
    // Days ahead of week 1 continue the count of the year before: 1 January 2021 lies 368 days
    // after 30 December 2019, the start of week 1 of 2020, so it is in week 368 / 7 + 1 = 53.
    if (day < start)
        return int((day - firstWeekStart(year - 1, firstDay, firstWeek)) / 7 + 1);
    // Only under the four-day rule do the last days of December go over to week 1 of the next
    // year, as 30 December 2019 does. With vbFirstJan1 they keep counting in their own year, and
    // with full weeks the next week 1 cannot begin before 1 January.
    if (resolve(firstWeek) == vbFirstFourDays
        && day >= firstWeekStart(year + 1, firstDay, firstWeek))
        return 1;
    return int((day - start) / 7 + 1);
}

int dayOfYear(qint64 day)
{
    return int(day - daysFromCivil(civilFromDays(day).year, 1, 1) + 1);
}

// Whole months from year 0, for the month arithmetic.
qint64 monthIndex(const Civil &c)
{
    return c.year * 12 + (c.month - 1);
}

// German names whatever the system's locale is, built on the first call and indexed by month - 1.
const std::array<QString, 12> &monthNames()
{
    static const std::array<QString, 12> names
        = { QStringLiteral("Januar"), QStringLiteral("Februar"), QStringLiteral("März"),
              QStringLiteral("April"), QStringLiteral("Mai"), QStringLiteral("Juni"),
              QStringLiteral("Juli"), QStringLiteral("August"), QStringLiteral("September"),
              QStringLiteral("Oktober"), QStringLiteral("November"), QStringLiteral("Dezember") };
    return names;
}

const std::array<QString, 12> &monthShortNames()
{
    static const std::array<QString, 12> names = { QStringLiteral("Jan"), QStringLiteral("Feb"),
        QStringLiteral("Mrz"), QStringLiteral("Apr"), QStringLiteral("Mai"), QStringLiteral("Jun"),
        QStringLiteral("Jul"), QStringLiteral("Aug"), QStringLiteral("Sep"), QStringLiteral("Okt"),
        QStringLiteral("Nov"), QStringLiteral("Dez") };
    return names;
}

// Sunday first.
const std::array<QString, 7> &weekdayNames()
{
    static const std::array<QString, 7> names = { QStringLiteral("Sonntag"),
        QStringLiteral("Montag"), QStringLiteral("Dienstag"), QStringLiteral("Mittwoch"),
        QStringLiteral("Donnerstag"), QStringLiteral("Freitag"), QStringLiteral("Samstag") };
    return names;
}

const std::array<QString, 7> &weekdayShortNames()
{
    static const std::array<QString, 7> names
        = { QStringLiteral("So"), QStringLiteral("Mo"), QStringLiteral("Di"), QStringLiteral("Mi"),
              QStringLiteral("Do"), QStringLiteral("Fr"), QStringLiteral("Sa") };
    return names;
}

QString paddedByArg(qint64 value, int width)
{
    return QStringLiteral("%1").arg(value, width, 10, QLatin1Char('0'));
}

// Every date and time a page shows goes through here: the digits are appended directly
// (width 1: the number as QString::number writes it). A negative value keeps arg's own
// placing of the sign and zeros.
void appendPadded(QString &out, qint64 value, int width)
{
    // The direct way below is for numbers of no more than 20 places, so that digits and zeros fit
    // its buffer. With FormatShortWays off, all numbers take this slower way.
    if (value < 0 || width > 20 || !FormatShortWays) {
        out += width == 1 ? QString::number(value) : paddedByArg(value, width);
        return;
    }
    char16_t digits[24];
    int at = 24;
    quint64 rest = quint64(value);
    // Digits are written from the end of the buffer backwards; testing after the step lets 0 still
    // give one digit.
    do {
        digits[--at] = char16_t(u'0' + int(rest % 10));
        rest /= 10;
    } while (rest != 0);
    while (24 - at < width)
        digits[--at] = u'0';
    out.append(reinterpret_cast<const QChar *>(digits + at), 24 - at);
}

// ---- Format ----

enum class Token {
    Literal,
    Day,
    Day2,
    DayShortName,
    DayName,
    ShortDate,
    LongDate,
    // Set for "m" at first; the last pass of tokenize may turn it, and Month2 likewise, into
    // minutes.
    Month,
    Month2,
    MonthShortName,
    MonthName,
    DayOfYear,
    Year2,
    Year4,
    Hour,
    Hour2,
    Minute,
    Minute2,
    Second,
    Second2,
    WeekdayNumber,
    WeekNumber,
    Quarter,
    Time
};

// A literal carries its text; for the other tokens text stays empty and the output comes from the
// date.
struct Piece
{
    Token token;
    QString text; // literal text
};

// Runs of a letter are taken greedily in the lengths the letter knows ("yyy" is "yy" and "y").
int takeRun(const QString &pattern, qsizetype pos, QChar lower, std::initializer_list<int> lengths)
{
    // The lengths must be listed from longest to shortest, as the first one that fits is taken. If
    // none fits the result is 1, so the caller looking for "ttttt" has to compare the result with
    // 5.
    qsizetype run = 0;
    while (pos + run < pattern.size() && pattern.at(pos + run).toLower() == lower)
        ++run;
    for (int length : lengths) {
        if (run >= length)
            return length;
    }
    return 1;
}

std::vector<Piece> tokenize(const QString &pattern)
{
    std::vector<Piece> pieces;
    // Neighbouring literal characters are joined into one piece, so "." and quoted text cost one
    // append when a date is written.
    auto literal = [&pieces](const QString &text) {
        if (!pieces.empty() && pieces.back().token == Token::Literal)
            pieces.back().text += text;
        else
            pieces.push_back({ Token::Literal, text });
    };
    qsizetype pos = 0;
    const qsizetype n = pattern.size();
    while (pos < n) {
        const QChar c = pattern.at(pos);
        const QChar lower = c.toLower();
        if (c == u'"') {
            const qsizetype close = pattern.indexOf(u'"', pos + 1);
            // A quote that is never closed makes the rest of the pattern literal.
            const qsizetype end = close < 0 ? n : close;
            literal(pattern.mid(pos + 1, end - pos - 1));
            pos = close < 0 ? n : close + 1;
            continue;
        }
        if (c == u'\\') {
            // The character after a backslash is taken as it stands, even a pattern letter; a
            // backslash at the very end adds nothing.
            if (pos + 1 < n)
                literal(pattern.mid(pos + 1, 1));
            pos += 2;
            continue;
        }
        // Characters that match no branch below keep this token and length, and go out unchanged
        // as literal text.
        int length = 1;
        Token token = Token::Literal;
        if (lower == u'd') {
            length = takeRun(pattern, pos, lower, { 6, 5, 4, 3, 2, 1 });
            static constexpr Token byLength[] = { Token::Day, Token::Day2, Token::DayShortName,
                Token::DayName, Token::ShortDate, Token::LongDate };
            // takeRun returns one of the lengths listed, 1 to 6, so the index stays inside the
            // table; a change to the list needs the same change to the table.
            token = byLength[length - 1];
        } else if (lower == u'm') {
            length = takeRun(pattern, pos, lower, { 4, 3, 2, 1 });
            static constexpr Token byLength[]
                = { Token::Month, Token::Month2, Token::MonthShortName, Token::MonthName };
            token = byLength[length - 1];
        } else if (lower == u'y') {
            length = takeRun(pattern, pos, lower, { 4, 2, 1 });
            token = length == 4 ? Token::Year4 : length == 2 ? Token::Year2 : Token::DayOfYear;
        } else if (lower == u'h') {
            length = takeRun(pattern, pos, lower, { 2, 1 });
            token = length == 2 ? Token::Hour2 : Token::Hour;
        } else if (lower == u'n') {
            length = takeRun(pattern, pos, lower, { 2, 1 });
            token = length == 2 ? Token::Minute2 : Token::Minute;
        } else if (lower == u's') {
            length = takeRun(pattern, pos, lower, { 2, 1 });
            token = length == 2 ? Token::Second2 : Token::Second;
        } else if (lower == u'w') {
            length = takeRun(pattern, pos, lower, { 2, 1 });
            token = length == 2 ? Token::WeekNumber : Token::WeekdayNumber;
        } else if (lower == u'q') {
            token = Token::Quarter;
        } else if (lower == u't' && takeRun(pattern, pos, lower, { 5 }) == 5) {
            length = 5;
            token = Token::Time;
        }
        if (token == Token::Literal)
            literal(QString(c));
        else
            pieces.push_back({ token, QString() });
        pos += length;
    }

    // "m" and "mm" are minutes right after an hour or right before a second; literal text
    // in between does not break the link ("hh \h mm \m").
    auto isHour = [](Token t) { return t == Token::Hour || t == Token::Hour2; };
    auto isSecond = [](Token t) { return t == Token::Second || t == Token::Second2; };
    // Works from left to right on the tokens already changed. In "hh:mm:mm" the first "mm" becomes
    // minutes; the second then has a minute before it, not an hour, and stays the month.
    for (size_t i = 0; i < pieces.size(); ++i) {
        Token &t = pieces[i].token;
        if (t != Token::Month && t != Token::Month2)
            continue;
        bool minute = false;
        // Only the nearest piece that is not literal decides. The test comes before the decrement,
        // so the unsigned index stops at 0 without wrapping into use.
        for (size_t j = i; j-- > 0;) {
            if (pieces[j].token != Token::Literal) {
                minute = isHour(pieces[j].token);
                break;
            }
        }
        for (size_t j = i + 1; !minute && j < pieces.size(); ++j) {
            if (pieces[j].token != Token::Literal) {
                minute = isSecond(pieces[j].token);
                break;
            }
        }
        if (minute)
            t = t == Token::Month ? Token::Minute : Token::Minute2;
    }
    return pieces;
}

// A page formats thousands of dates with one or two patterns: the pieces of the last
// patterns are kept (the program formats on one thread).
const std::vector<Piece> &piecesOf(const QString &pattern)
{
    struct Kept
    {
        QString pattern;
        std::vector<Piece> pieces;
    };
    static Kept kept[4];
    // The slots are refilled in turn, whichever pattern was used last; four patterns fit at once.
    static unsigned next = 0;
    if (FormatShortWays) {
        for (const Kept &k : kept) {
            // A slot not yet filled has no pieces and must not be taken for a match.
            if (!k.pieces.empty() && k.pattern == pattern)
                return k.pieces;
        }
    }
    // Refilling a slot ends the life of the pieces handed out from it before. The result therefore
    // serves for one format and must not be kept; formatPieces itself never calls piecesOf.
    Kept &k = kept[next++ % 4];
    k.pattern = pattern;
    k.pieces = tokenize(pattern);
    return k.pieces;
}

QString formatPieces(OleDate date, const std::vector<Piece> &pieces, FirstDayOfWeek firstDay,
    FirstWeekOfYear firstWeek, qsizetype room)
{
    // The value is split once for all pieces, so date and time agree: 23:59:59.7 is written as
    // 00:00:00 of the next day, not as midnight of the old one.
    const Split s = split(date);
    const Civil c = civilFromDays(s.day);
    const int hour = int(s.second / 3600);
    const int minute = int(s.second / 60 % 60);
    const int second = int(s.second % 60);
    // The name tables start on Sunday, so names need this fixed count whatever firstDay is; only
    // the number for "w" follows firstDay.
    const auto sundayWeekday = [&s] { return weekdayOfDay(s.day, vbSunday); };
    QString out;
    out.reserve(room);
    for (const Piece &piece : pieces) {
        switch (piece.token) {
        case Token::Literal:
            out += piece.text;
            break;
        case Token::Day:
            appendPadded(out, c.day, 1);
            break;
        case Token::Day2:
            appendPadded(out, c.day, 2);
            break;
        case Token::DayShortName:
            out += weekdayShortNames()[sundayWeekday() - 1];
            break;
        case Token::DayName:
            out += weekdayNames()[sundayWeekday() - 1];
            break;
        case Token::ShortDate: {
            // Kept apart from the last patterns, which this call may replace.
            static const std::vector<Piece> shortDate = tokenize(QStringLiteral("dd.mm.yyyy"));
            // The recursion ends here, since this pattern contains no "ddddd" or "dddddd" itself.
            out += formatPieces(date, shortDate, firstDay, firstWeek, 16);
            break;
        }
        case Token::LongDate: {
            static const std::vector<Piece> longDate
                = tokenize(QStringLiteral("dddd, d. mmmm yyyy"));
            out += formatPieces(date, longDate, firstDay, firstWeek, 40);
            break;
        }
        case Token::Month:
            appendPadded(out, c.month, 1);
            break;
        case Token::Month2:
            appendPadded(out, c.month, 2);
            break;
        case Token::MonthShortName:
            out += monthShortNames()[c.month - 1];
            break;
        case Token::MonthName:
            out += monthNames()[c.month - 1];
            break;
        case Token::DayOfYear:
            appendPadded(out, dayOfYear(s.day), 1);
            break;
        case Token::Year2:
            // split allows days far outside the years 100 to 9999, so the year can be negative;
            // floorMod still yields 0 to 99.
            appendPadded(out, floorMod(c.year, 100), 2);
            break;
        case Token::Year4:
            appendPadded(out, c.year, 4);
            break;
        case Token::Hour:
            appendPadded(out, hour, 1);
            break;
        case Token::Hour2:
            appendPadded(out, hour, 2);
            break;
        case Token::Minute:
            appendPadded(out, minute, 1);
            break;
        case Token::Minute2:
            appendPadded(out, minute, 2);
            break;
        case Token::Second:
            appendPadded(out, second, 1);
            break;
        case Token::Second2:
            appendPadded(out, second, 2);
            break;
        case Token::WeekdayNumber:
            appendPadded(out, weekdayOfDay(s.day, firstDay), 1);
            break;
        case Token::WeekNumber:
            appendPadded(out, weekNumber(s.day, firstDay, firstWeek), 1);
            break;
        case Token::Quarter:
            // Months 1 to 3 give 1, and November gives 10 / 3 + 1 = 4.
            appendPadded(out, (c.month - 1) / 3 + 1, 1);
            break;
        case Token::Time:
            appendPadded(out, hour, 2);
            out += u':';
            appendPadded(out, minute, 2);
            out += u':';
            appendPadded(out, second, 2);
            break;
        }
    }
    return out;
}

QString formatPattern(
    OleDate date, const QString &pattern, FirstDayOfWeek firstDay, FirstWeekOfYear firstWeek)
{
    // The last argument only reserves memory, with room for names that are longer than their
    // letters; a longer text still comes out whole.
    return formatPieces(date, piecesOf(pattern), firstDay, firstWeek, 2 * pattern.size() + 16);
}

} // namespace

// Switches the two shortcuts, the kept patterns and the direct writing of digits. The text is the
// same either way.
bool FormatShortWays = true;

// The whole text must match, apart from case, so "y" (day of the year) and "yyyy" (year) cannot be
// confused. On failure interval is left untouched; it may also be null.
bool parseDateInterval(const QString &text, DateInterval *interval)
{
    static const std::array<std::pair<QLatin1StringView, DateInterval>, 10> table = { {
        { QLatin1StringView("yyyy"), DateInterval::Year },
        { QLatin1StringView("q"), DateInterval::Quarter },
        { QLatin1StringView("m"), DateInterval::Month },
        { QLatin1StringView("y"), DateInterval::DayOfYear },
        { QLatin1StringView("d"), DateInterval::Day },
        { QLatin1StringView("w"), DateInterval::Weekday },
        { QLatin1StringView("ww"), DateInterval::Week },
        { QLatin1StringView("h"), DateInterval::Hour },
        { QLatin1StringView("n"), DateInterval::Minute },
        { QLatin1StringView("s"), DateInterval::Second },
    } };
    for (const auto &[name, value] : table) {
        if (text.compare(name, Qt::CaseInsensitive) == 0) {
            if (interval)
                *interval = value;
            return true;
        }
    }
    return false;
}

// The turn is at 30: 29 becomes 2029 and 30 becomes 1930. Meant for 0 to 99, which DateSerial
// checks before calling.
int yearOfTwoDigits(int year)
{
    return year < 30 ? 2000 + year : 1900 + year;
}

OleDate DateSerial(int year, int month, int day, bool *ok)
{
    if (year < 0)
        return fail(ok);
    const qint64 y = year < 100 ? yearOfTwoDigits(year) : year;
    // Month and day may lie outside their usual ranges and roll over. For 2024, 14, 0 the index is
    // 2024 * 12 + 13, which is February 2025, and day 0 is the day before its first: 31 January
    // 2025.
    const qint64 months = y * 12 + (qint64(month) - 1);
    const qint64 firstOfMonth
        = daysFromCivil(floorDiv(months, 12), int(floorMod(months, 12)) + 1, 1);
    const qint64 result = firstOfMonth + (qint64(day) - 1);
    // Only the final day is checked, so a year out of range is accepted if month or day bring it
    // back: year 10000 with month 0 is December 9999.
    if (!inRange(result))
        return fail(ok);
    return succeed(double(result), ok);
}

// The result is not reduced to one day: 25 hours give a little over 1, and minus one minute gives
// a negative value that split reads as 23:59 of day -1.
OleDate TimeSerial(int hour, int minute, int second)
{
    const qint64 total = qint64(hour) * 3600 + qint64(minute) * 60 + qint64(second);
    return double(total) / double(SecondsPerDay);
}

OleDate DateAdd(DateInterval interval, double number, OleDate date, bool *ok)
{
    // The limit keeps the conversion to an integer defined and the products below far inside 64
    // bits.
    if (!std::isfinite(number) || std::fabs(number) > 1.0e9)
        return fail(ok);
    // Fractions are dropped towards zero: 1.9 adds 1 and -1.9 takes away 1.
    const qint64 n = qint64(std::trunc(number));
    const Split s = split(date);
    qint64 day = s.day;
    qint64 second = s.second;
    switch (interval) {
    case DateInterval::Year:
    case DateInterval::Quarter:
    case DateInterval::Month: {
        const qint64 factor = interval == DateInterval::Year ? 12
            : interval == DateInterval::Quarter              ? 3
                                                             : 1;
        const Civil c = civilFromDays(day);
        const qint64 months = monthIndex(c) + n * factor;
        const qint64 y = floorDiv(months, 12);
        const int m = int(floorMod(months, 12)) + 1;
        if (y < MinYear || y > MaxYear)
            return fail(ok);
        // The day is cut to the length of the target month: 31 January 2024 plus one month is 29
        // February. Adding months one by one can therefore end on another day than adding them at
        // once.
        day = daysFromCivil(y, m, std::min(c.day, daysInMonth(y, m)));
        break;
    }
    // All three add plain days; Weekday does not skip weekends.
    case DateInterval::DayOfYear:
    case DateInterval::Day:
    case DateInterval::Weekday:
        day += n;
        break;
    case DateInterval::Week:
        day += 7 * n;
        break;
    case DateInterval::Hour:
    case DateInterval::Minute:
    case DateInterval::Second: {
        const qint64 factor = interval == DateInterval::Hour ? 3600
            : interval == DateInterval::Minute               ? 60
                                                             : 1;
        // Counted in whole seconds so that repeated steps gather no rounding error, and carried
        // into the day by the floor division: 23:30 plus one hour is second 1800 of the next day.
        const qint64 total = day * SecondsPerDay + second + n * factor;
        day = floorDiv(total, SecondsPerDay);
        second = total - day * SecondsPerDay;
        break;
    }
    }
    if (!inRange(day))
        return fail(ok);
    return succeed(compose(day, second), ok);
}

// Counts the boundaries crossed rather than the time elapsed: 31 December to 1 January is one
// year, one quarter and one month. The result is negative when date2 is the earlier. The last
// parameter has no influence.
qint64 DateDiff(
    DateInterval interval, OleDate date1, OleDate date2, FirstDayOfWeek firstDay, FirstWeekOfYear)
{
    const Split a = split(date1);
    const Split b = split(date2);
    switch (interval) {
    case DateInterval::Year:
        return civilFromDays(b.day).year - civilFromDays(a.day).year;
    case DateInterval::Quarter: {
        auto quarters = [](const Civil &c) { return c.year * 4 + (c.month - 1) / 3; };
        return quarters(civilFromDays(b.day)) - quarters(civilFromDays(a.day));
    }
    case DateInterval::Month:
        return monthIndex(civilFromDays(b.day)) - monthIndex(civilFromDays(a.day));
    case DateInterval::DayOfYear:
    case DateInterval::Day:
        return b.day - a.day;
    // Whole spans of seven days, cut towards zero: 13 days give 1 and -6 give 0. Week, in
    // contrast, counts the week starts passed, so Sunday to Monday is 1 when weeks begin on
    // Monday.
    case DateInterval::Weekday:
        return (b.day - a.day) / 7;
    case DateInterval::Week:
        return (weekStart(b.day, firstDay) - weekStart(a.day, firstDay)) / 7;
    case DateInterval::Hour:
    case DateInterval::Minute:
    case DateInterval::Second: {
        const qint64 unit = interval == DateInterval::Hour ? 3600
            : interval == DateInterval::Minute             ? 60
                                                           : 1;
        const qint64 ta = a.day * SecondsPerDay + a.second;
        const qint64 tb = b.day * SecondsPerDay + b.second;
        // Each moment is floored to its unit before subtracting, so 10:59:59 to 11:00:00 is one
        // hour.
        return floorDiv(tb, unit) - floorDiv(ta, unit);
    }
    }
    return 0;
}

int DatePart(
    DateInterval interval, OleDate date, FirstDayOfWeek firstDay, FirstWeekOfYear firstWeek)
{
    // The parts come from the same rounding that Format uses, so a part read here matches the text
    // shown.
    const Split s = split(date);
    switch (interval) {
    case DateInterval::Year:
        return int(civilFromDays(s.day).year);
    case DateInterval::Quarter:
        return (civilFromDays(s.day).month - 1) / 3 + 1;
    case DateInterval::Month:
        return civilFromDays(s.day).month;
    case DateInterval::DayOfYear:
        return dayOfYear(s.day);
    case DateInterval::Day:
        return civilFromDays(s.day).day;
    case DateInterval::Weekday:
        return weekdayOfDay(s.day, firstDay);
    case DateInterval::Week:
        return weekNumber(s.day, firstDay, firstWeek);
    case DateInterval::Hour:
        return int(s.second / 3600);
    case DateInterval::Minute:
        return int(s.second / 60 % 60);
    case DateInterval::Second:
        return int(s.second % 60);
    }
    return 0;
}

int Weekday(OleDate date, FirstDayOfWeek firstDay)
{
    return weekdayOfDay(split(date).day, firstDay);
}

int Year(OleDate date)
{
    return DatePart(DateInterval::Year, date);
}

int Month(OleDate date)
{
    return DatePart(DateInterval::Month, date);
}

int Day(OleDate date)
{
    return DatePart(DateInterval::Day, date);
}

int Hour(OleDate date)
{
    return DatePart(DateInterval::Hour, date);
}

int Minute(OleDate date)
{
    return DatePart(DateInterval::Minute, date);
}

int Second(OleDate date)
{
    return DatePart(DateInterval::Second, date);
}

// Drops the time after rounding to the second, so a value less than half a second before midnight
// already gives the next day.
OleDate DatePartOnly(OleDate date)
{
    return double(split(date).day);
}

OleDate TimePartOnly(OleDate date)
{
    if (!std::isfinite(date))
        return 0;
    // When DatePartOnly has rounded up to the next day the difference is slightly negative and
    // becomes 0. The upper bound keeps the result below one full day for values beyond ValueLimit.
    return std::clamp(date - DatePartOnly(date), 0.0, std::nextafter(1.0, 0.0));
}

QString MonthName(int month, bool abbreviate)
{
    if (month < 1 || month > 12)
        return QString();
    return abbreviate ? monthShortNames()[month - 1] : monthNames()[month - 1];
}

// weekday counts from firstDay, as the result of Weekday does when given the same firstDay. With
// Monday first, 1 gives index 1 (Montag) and 7 gives (6 + 1) % 7 = 0 (Sonntag).
QString WeekdayName(int weekday, bool abbreviate, FirstDayOfWeek firstDay)
{
    if (weekday < 1 || weekday > 7)
        return QString();
    const int sundayBased = (weekday - 1 + resolve(firstDay) - 1) % 7;
    return abbreviate ? weekdayShortNames()[sundayBased] : weekdayNames()[sundayBased];
}

QString Format(
    OleDate date, const QString &pattern, FirstDayOfWeek firstDay, FirstWeekOfYear firstWeek)
{
    // Only the comparison with the named formats ignores outer blanks; an ordinary pattern keeps
    // its own.
    const QString named = pattern.trimmed();
    if (named.compare(QLatin1StringView("Short Date"), Qt::CaseInsensitive) == 0)
        return formatPattern(date, QStringLiteral("dd.mm.yyyy"), firstDay, firstWeek);
    if (named.compare(QLatin1StringView("Long Date"), Qt::CaseInsensitive) == 0)
        return formatPattern(date, QStringLiteral("dddd, d. mmmm yyyy"), firstDay, firstWeek);
    if (named.compare(QLatin1StringView("Short Time"), Qt::CaseInsensitive) == 0)
        return formatPattern(date, QStringLiteral("hh:nn"), firstDay, firstWeek);
    if (pattern.isEmpty()
        || named.compare(QLatin1StringView("General Date"), Qt::CaseInsensitive) == 0) {
        const Split s = split(date);
        // The day is tested first, so day 0 at midnight is written as 00:00:00 and not as a date.
        if (s.day == 0)
            return formatPattern(date, QStringLiteral("hh:nn:ss"), firstDay, firstWeek);
        if (s.second == 0)
            return formatPattern(date, QStringLiteral("dd.mm.yyyy"), firstDay, firstWeek);
        return formatPattern(date, QStringLiteral("dd.mm.yyyy hh:nn:ss"), firstDay, firstWeek);
    }
    return formatPattern(date, pattern, firstDay, firstWeek);
}

QDate toQDate(OleDate date)
{
    return QDate::fromJulianDay(split(date).day + EpochJulianDay);
}

QDateTime toQDateTime(OleDate date)
{
    if (!std::isfinite(date))
        date = 0;
    date = std::clamp(date, -ValueLimit, ValueLimit);
    // Rounds to the millisecond, not to the second as split does, so 23:59:59.7 stays on its day
    // here while toQDate gives the next. At ValueLimit the product is 8.64e15, still below 2^53
    // and so exact as a whole number.
    const qint64 total = std::llround(date * double(SecondsPerDay) * 1000.0);
    const qint64 msPerDay = SecondsPerDay * 1000;
    const qint64 day = floorDiv(total, msPerDay);
    return QDateTime(QDate::fromJulianDay(day + EpochJulianDay),
        QTime::fromMSecsSinceStartOfDay(int(total - day * msPerDay)));
}

OleDate fromQDate(const QDate &date)
{
    if (!date.isValid())
        return NoDate;
    return double(date.toJulianDay() - EpochJulianDay);
}

OleDate fromQDateTime(const QDateTime &dateTime)
{
    if (!dateTime.isValid())
        return NoDate;
    // The time is added forward from midnight for days before day 0 too, matching split: day -2 at
    // 18:00 is -1.25.
    return fromQDate(dateTime.date()) + fromQTime(dateTime.time());
}

OleDate fromQTime(const QTime &time)
{
    // An invalid time counts as midnight, not as NoDate, so that it can be added to a date.
    if (!time.isValid())
        return 0;
    return double(time.msecsSinceStartOfDay()) / double(SecondsPerDay * 1000);
}

// Leaves out the time when it rounds to midnight; parseIsoDate accepts both forms.
QString isoDate(OleDate date)
{
    if (split(date).second == 0)
        return Format(date, QStringLiteral("yyyy-mm-dd"));
    return Format(date, QStringLiteral("yyyy-mm-dd hh:nn:ss"));
}

bool parseIsoDate(const QString &text, OleDate *date)
{
    // The time is optional as a whole, and its seconds once more; groups that are absent come back
    // empty and count as 0 below.
    static const QRegularExpression re(
        QStringLiteral("^(\\d{4})-(\\d{2})-(\\d{2})(?: (\\d{2}):(\\d{2})(?::(\\d{2}))?)?$"));
    const QRegularExpressionMatch m = re.match(text);
    if (!m.hasMatch())
        return false;
    const int y = m.captured(1).toInt();
    const int mo = m.captured(2).toInt();
    const int d = m.captured(3).toInt();
    const int h = m.captured(4).isEmpty() ? 0 : m.captured(4).toInt();
    const int mi = m.captured(5).isEmpty() ? 0 : m.captured(5).toInt();
    const int s = m.captured(6).isEmpty() ? 0 : m.captured(6).toInt();
    // The month must be checked before daysInMonth uses it as an index. Nothing rolls over as in
    // DateSerial: 2023-02-29 is refused, and date is then left untouched.
    if (y < MinYear || y > MaxYear || mo < 1 || mo > 12 || d < 1 || d > daysInMonth(y, mo) || h > 23
        || mi > 59 || s > 59)
        return false;
    if (date)
        *date = compose(daysFromCivil(y, mo, d), qint64(h) * 3600 + mi * 60 + s);
    return true;
}

OleDate Now()
{
    // 25569 is 1970-01-01 as a day count.
    const qint64 local = Clock::localSecondsSinceEpoch();
    // The floor division keeps the second of the day from going negative for moments before 1970.
    const qint64 day = floorDiv(local, SecondsPerDay);
    return double(day + 25569) + double(local - day * SecondsPerDay) / double(SecondsPerDay);
}

OleDate Date()
{
    return DatePartOnly(Now());
}

} // namespace platform
