#include "compute/placeholders.h"

#include "compute/astroresult.h"
#include "compute/daylists.h"
#include "compute/displaytexts.h"
#include "compute/occurrences.h"
#include "platform/textutils.h"
#include "platform/unitsearch.h"
#include "platform/vbnum.h"
#include "records/scanner.h"
#include "settings/languagetables.h"
#include "settings/location.h"

#include <QHash>

#include <array>

#include <cmath>
#include <optional>

namespace compute {

namespace {

using platform::OleDate;
using records::CalendarRecord;

// The tag names, in the order in which they are tried: longer names that hold a shorter
// one come first, so "before_next_occurrence" is never taken for "next_occurrence".
enum class Name {
    AfterStart,
    BeforeStart,
    AfterLastOccurrence,
    BeforeNextOccurrence,
    BeforeEnd,
    StartTime,
    StartDate,
    EndTime,
    EndDate,
    NextOccurrence,
    LastOccurrence,
    Sunrise,
    Sunset,
    LengthOfDay,
    Dusk,
    Dawn,
    Moonrise,
    Moonset,
    Location,
    None
};

struct NameEntry
{
    QLatin1StringView text;
    Name name;
};

constexpr NameEntry Names[] = {
    { QLatin1StringView("after_start"), Name::AfterStart },
    { QLatin1StringView("before_start"), Name::BeforeStart },
    { QLatin1StringView("after_last_occurrence"), Name::AfterLastOccurrence },
    { QLatin1StringView("before_next_occurrence"), Name::BeforeNextOccurrence },
    { QLatin1StringView("before_end"), Name::BeforeEnd },
    { QLatin1StringView("start_time"), Name::StartTime },
    { QLatin1StringView("start_date"), Name::StartDate },
    { QLatin1StringView("end_time"), Name::EndTime },
    { QLatin1StringView("end_date"), Name::EndDate },
    { QLatin1StringView("next_occurrence"), Name::NextOccurrence },
    { QLatin1StringView("last_occurrence"), Name::LastOccurrence },
    { QLatin1StringView("sunrise"), Name::Sunrise },
    { QLatin1StringView("sunset"), Name::Sunset },
    { QLatin1StringView("length_of_day"), Name::LengthOfDay },
    { QLatin1StringView("dusk"), Name::Dusk },
    { QLatin1StringView("dawn"), Name::Dawn },
    { QLatin1StringView("moonrise"), Name::Moonrise },
    { QLatin1StringView("moonset"), Name::Moonset },
    { QLatin1StringView("location"), Name::Location },
};

// Tags that stay in the display text as they are.
constexpr QLatin1StringView RemainingTags[] = {
    QLatin1StringView("</a>"),
    QLatin1StringView("<br>"),
    QLatin1StringView("<br/>"),
    QLatin1StringView("<b>"),
    QLatin1StringView("</b>"),
    QLatin1StringView("<i>"),
    QLatin1StringView("</i>"),
    QLatin1StringView("<span"),
    QLatin1StringView("</span"),
    QLatin1StringView("<img"),
    QLatin1StringView("</img"),
};

Name findName(const QString &tag)
{
    for (const NameEntry &entry : Names) {
        if (tag.contains(entry.text))
            return entry.name;
    }
    return Name::None;
}

int monthDayOrder(const DateParts &a, const DateParts &b)
{
    if (a.month != b.month)
        return a.month < b.month ? -1 : 1;
    return a.day < b.day ? -1 : (a.day > b.day ? 1 : 0);
}

// The unit of a span that a tag's format names, read once with the tag.
enum class SpanUnit { None, Days, Weeks, Months, Years, FullYears };

SpanUnit spanUnitOf(const QString &format)
{
    if (format == QLatin1String("days"))
        return SpanUnit::Days;
    if (format == QLatin1String("weeks"))
        return SpanUnit::Weeks;
    if (format == QLatin1String("months"))
        return SpanUnit::Months;
    if (format == QLatin1String("years"))
        return SpanUnit::Years;
    if (format == QLatin1String("full_years"))
        return SpanUnit::FullYears;
    return SpanUnit::None;
}

// The span from one date to another in the unit the format names; nullopt for any other
// format, which makes the tag disappear.
std::optional<qint64> span(OleDate from, OleDate to, SpanUnit unit)
{
    using platform::DateInterval;
    if (unit == SpanUnit::Days)
        return platform::DateDiff(DateInterval::Day, from, to);
    if (unit == SpanUnit::Weeks)
        return platform::DateDiff(DateInterval::Week, from, to, platform::vbMonday);
    // The parts of both dates from one conversion each: ages are shown on every birthday.
    const bool months = unit == SpanUnit::Months;
    const bool years = unit == SpanUnit::Years;
    const bool fullYears = unit == SpanUnit::FullYears;
    if (!months && !years && !fullYears)
        return std::nullopt;
    const DateParts f = datePartsOf(from);
    const DateParts t = datePartsOf(to);
    if (months)
        return 12 * qint64(t.year - f.year) + t.month - f.month;
    if (years)
        return qint64(t.year - f.year) + (monthDayOrder(f, t) < 0 ? 1 : 0);
    return qint64(t.year - f.year) - (monthDayOrder(f, t) > 0 ? 1 : 0);
}

// The day-difference word for n days ahead (negative: past), from the language file.
QString dayWord(qint64 n, bool capitalize)
{
    int element;
    if (n >= 3)
        element = 1;
    else if (n <= -3)
        element = 7;
    else
        element = int(4 - n);
    QString text = settings::DayDiffTexts[element];
    if (capitalize)
        text = platform::CapitalizeFirst(text);
    if (element == 1 || element == 7) {
        const QString number = QString::number(n < 0 ? -n : n);
        // One "%1" (the language files' form) goes into one new text of its exact length;
        // more take the general replacement.
        const qsizetype at = text.indexOf(QLatin1String("%1"));
        if (at >= 0 && DisplayTextShortWays && text.indexOf(QLatin1String("%1"), at + 2) < 0) {
            QString out(text.size() - 2 + number.size(), Qt::Uninitialized);
            QChar *to = std::copy(text.cbegin(), text.cbegin() + at, out.data());
            to = std::copy(number.cbegin(), number.cend(), to);
            std::copy(text.cbegin() + at + 2, text.cend(), to);
            return out;
        }
        text.replace(QLatin1String("%1"), QString::number(n < 0 ? -n : n));
    }
    return text;
}

// The shift of the tag's calc attribute ("1 yyyy": one year on): a leading number other
// than 0 and an interval code after the first blank. valid is false for a unit that is no
// interval code.
struct Shift
{
    double count = 0;
    platform::DateInterval interval = platform::DateInterval::Day;
    bool valid = true;
};

Shift readShift(const QString &calc)
{
    Shift shift;
    const double count = platform::Val(calc);
    const qsizetype blank = calc.indexOf(u' ');
    if (count == 0 || blank < 0)
        return shift;
    shift.count = count;
    shift.valid = platform::parseDateInterval(calc.mid(blank + 1), &shift.interval);
    return shift;
}

// nullopt when the shift cannot be made: no interval code, or a result outside the range.
std::optional<OleDate> shifted(OleDate date, const Shift &shift)
{
    if (!shift.valid)
        return std::nullopt;
    if (shift.count == 0)
        return date;
    bool ok = false;
    const OleDate result = platform::DateAdd(shift.interval, shift.count, date, &ok);
    if (!ok)
        return std::nullopt;
    return result;
}

// "d. mmmm" of a date, the form of the birthday texts, written from the date's parts and the
// month's name as the date layer's format writes it. Only for the date range from day zero
// on, where the parts are those of the date layer.
QString dayAndMonthName(OleDate value)
{
    const DateParts parts = datePartsOf(value);
    const QString name = platform::MonthName(parts.month, false);
    QChar digits[2];
    const int dayDigits = parts.day >= 10 ? 2 : 1;
    if (dayDigits == 2)
        digits[0] = QChar(u'0' + parts.day / 10);
    digits[dayDigits - 1] = QChar(u'0' + parts.day % 10);
    QString out(dayDigits + 2 + name.size(), Qt::Uninitialized);
    QChar *at = std::copy(digits, digits + dayDigits, out.data());
    *at++ = u'.';
    *at++ = u' ';
    std::copy(name.cbegin(), name.cend(), at);
    return out;
}

QString formatted(OleDate value, const QString &pattern, bool mondayWeeks)
{
    if (value >= 0 && value < 2958466.0 && DisplayTextShortWays
        && pattern == QLatin1String("d. mmmm"))
        return dayAndMonthName(value);
    if (mondayWeeks)
        return platform::Format(value, pattern, platform::vbMonday, platform::vbFirstFourDays);
    return platform::Format(value, pattern, platform::vbSunday, platform::vbFirstJan1);
}

QString clockTime(OleDate value)
{
    return platform::Format(value, QStringLiteral("hh:mm"));
}

// Day parts are compared, so that an overnight record knows which of its two days is shown.
bool sameDay(OleDate a, OleDate b)
{
    return std::floor(a) == std::floor(b);
}

QString moonValue(bool rise)
{
    const AstroResult &astro = TodayAstro;
    switch (astro.MoonStatus) {
    case 0:
        return clockTime(rise ? astro.MoonRise : astro.MoonSet);
    case 1:
        return rise ? QStringLiteral("--:--") : clockTime(astro.MoonSet);
    case 2:
        return rise ? clockTime(astro.MoonRise) : QStringLiteral("--:--");
    case 3:
        return QStringLiteral("nie sichtbar");
    case 4:
        return QStringLiteral("immer sichtbar");
    default:
        return QString();
    }
}

QString twilightValue(const std::array<OleDate, 4> &times, double kind)
{
    if (kind < 0 || kind > 3)
        return QString();
    return clockTime(times[size_t(kind)]);
}

bool isLink(const QString &tag, QString *href)
{
    if (!tag.contains(QLatin1String("a href=\"")))
        return false;
    *href = records::GetAttributeValue(tag, QStringLiteral("href"));
    return href->contains(QLatin1String("mailto:")) || href->contains(QLatin1String("http:"))
        || href->contains(QLatin1String("https:"));
}

bool isRemainingTag(const QString &tag)
{
    for (const QLatin1StringView &kept : RemainingTags) {
        if (tag.contains(kept))
            return true;
    }
    return false;
}

enum class TagKind { Named, Link, Remaining, Removed };

// What a tag is and its attributes, read once: the same tags come back for every record
// made from one template and for every day a record is shown on.
struct ParsedTag
{
    TagKind kind = TagKind::Removed;
    Name name = Name::None;
    QString format;
    QString text;
    SpanUnit unit = SpanUnit::None; // of the format
    int dayWordCase = 0; // of the text: 1 "lcase", 2 "ucase"
    QString href;
    Shift shift;
    double twilightKind = 0;
};

ParsedTag parseTag(const QString &tag)
{
    ParsedTag parsed;
    parsed.name = findName(tag);
    if (parsed.name != Name::None) {
        parsed.kind = TagKind::Named;
        parsed.format = records::GetAttributeValue(tag, QStringLiteral("format"));
        parsed.text = records::GetAttributeValue(tag, QStringLiteral("text"));
        parsed.unit = spanUnitOf(parsed.format);
        parsed.dayWordCase = parsed.text == QLatin1String("lcase") ? 1
            : parsed.text == QLatin1String("ucase")                ? 2
                                                                   : 0;
        parsed.shift = readShift(records::GetAttributeValue(tag, QStringLiteral("calc")));
        parsed.twilightKind = platform::Int(
            platform::Val(records::GetAttributeValue(tag, QStringLiteral("value"))));
    } else if (isLink(tag, &parsed.href)) {
        parsed.kind = TagKind::Link;
    } else if (isRemainingTag(tag)) {
        parsed.kind = TagKind::Remaining;
    }
    return parsed;
}

ParsedTag parsedTag(const QString &tag)
{
    static QHash<QString, ParsedTag> cache;
    const auto found = cache.constFind(tag);
    if (found != cache.cend())
        return *found;
    // Bounded: texts full of distinct tags only cost the parse again.
    if (cache.size() >= 4096)
        cache.clear();
    return *cache.insert(tag, parseTag(tag));
}

// The value of a named tag; the record fields as the recurrence engine left them.
QString namedValue(const ParsedTag &tag, const CalendarRecord &record, OleDate refDate)
{
    const Name name = tag.name;
    const bool overnight = kindIs(record.RecurrenceKind, QLatin1StringView("overnight"));
    switch (name) {
    case Name::AfterStart: {
        if (tag.unit == SpanUnit::Years && platform::Year(record.StartDate) == 100)
            return QStringLiteral("??");
        const std::optional<qint64> n = span(record.StartDate, refDate, tag.unit);
        return n ? QString::number(*n) : QString();
    }
    case Name::BeforeStart:
    case Name::AfterLastOccurrence: {
        const std::optional<qint64> n = name == Name::BeforeStart
            ? span(refDate, record.StartDate, tag.unit)
            : span(record.LastOccurrence, refDate, tag.unit);
        return n ? QString::number(*n) : QString();
    }
    case Name::BeforeNextOccurrence:
    case Name::BeforeEnd: {
        const OleDate to = name == Name::BeforeEnd ? record.EndDate : record.NextOccurrence;
        const std::optional<qint64> n = span(refDate, to, tag.unit);
        if (!n)
            return QString();
        if (tag.unit == SpanUnit::Days && tag.dayWordCase != 0)
            return dayWord(*n, tag.dayWordCase == 2);
        return QString::number(*n);
    }
    case Name::StartTime: {
        const bool secondDay = overnight && !sameDay(record.LastOccurrence, record.NextOccurrence);
        return formatted(secondDay ? 0.0 : record.StartTime, tag.format, false);
    }
    case Name::EndTime: {
        const bool firstDayEndingLater = overnight
            && sameDay(record.LastOccurrence, record.NextOccurrence)
            && record.EndTime < record.StartTime;
        return formatted(firstDayEndingLater ? platform::TimeSerial(23, 59, 0) : record.EndTime,
            tag.format, false);
    }
    case Name::StartDate: {
        QString pattern = tag.format;
        // A birthday without a year shows question marks for the year.
        if (platform::Year(record.StartDate) == 100)
            pattern.replace(QLatin1String("yy"), QLatin1String("??"));
        const std::optional<OleDate> date = shifted(record.StartDate, tag.shift);
        return date ? formatted(*date, pattern, false) : QString();
    }
    case Name::EndDate:
    case Name::NextOccurrence:
    case Name::LastOccurrence: {
        const OleDate field = name == Name::EndDate ? record.EndDate
            : name == Name::NextOccurrence          ? record.NextOccurrence
                                                    : record.LastOccurrence;
        const std::optional<OleDate> date = shifted(field, tag.shift);
        return date ? formatted(*date, tag.format, true) : QString();
    }
    case Name::Sunrise:
        return clockTime(TodayAstro.SunRise);
    case Name::Sunset:
        return clockTime(TodayAstro.SunSet);
    case Name::LengthOfDay:
        return platform::Format(
            TodayAstro.SunSet - TodayAstro.SunRise, QStringLiteral("hh \\h mm \\m"));
    case Name::Dusk:
        return twilightValue(TodayAstro.TwilightEnd, tag.twilightKind);
    case Name::Dawn:
        return twilightValue(TodayAstro.TwilightBegin, tag.twilightKind);
    case Name::Moonrise:
        return moonValue(true);
    case Name::Moonset:
        return moonValue(false);
    case Name::Location:
        // A place name is plain text: escaped, so that it shows as written.
        return settings::Locations.isEmpty()
            ? QString()
            : records::trimBlanks(settings::Locations.at(0).LocationName).toHtmlEscaped();
    case Name::None:
        break;
    }
    return QString();
}

// The parsed tag for the text of a tag, from a few recent tags kept by their text: the same
// tags come back in text after text, and the look-up then makes no copy of the tag.
const ParsedTag &recentParsedTag(QStringView tag)
{
    struct Recent
    {
        QString tag;
        ParsedTag parsed;
    };
    static std::array<Recent, 64> recent;
    // A cheap spread of the length and a few characters: a miss only costs the parse.
    quint32 spread = quint32(tag.size());
    for (const qsizetype at : { qsizetype(1), tag.size() / 2, tag.size() - 2, tag.size() / 3 })
        spread = spread * 131 + tag.at(at).unicode();
    Recent &slot = recent[(spread * 2654435761u) >> 26];
    if (slot.tag.isNull() || QStringView(slot.tag) != tag) {
        slot.tag = tag.toString();
        slot.parsed = parsedTag(slot.tag);
    }
    return slot.parsed;
}

} // namespace

QLatin1StringView placeholderNameOf(QStringView tag)
{
    for (const NameEntry &entry : Names) {
        if (tag.contains(entry.text))
            return entry.text;
    }
    return {};
}

bool ExpandPlaceholdersInOrder(const QList<CalendarRecord> &records, qint32 index, OleDate refDate,
    QStringView text, QString &out, bool *valueBrackets, bool *textKept)
{
    static const CalendarRecord noRecord;
    const CalendarRecord &record
        = index >= 0 && index < records.size() ? records.at(index) : noRecord;
    const qsizetype n = text.size();
    qsizetype copied = 0; // text[0, copied) is in out
    qsizetype pos = 0;
    bool brackets = false;
    for (;;) {
        const qsizetype open = platform::findUnit(text, u'<', pos);
        if (open < 0)
            break;
        qsizetype close = open + 1;
        while (close < n && text.at(close) != u'>') {
            // A tag inside a tag: taking the tags away one by one can join new ones.
            if (text.at(close) == u'<')
                return false;
            ++close;
        }
        // The last "<" without a ">" stays as it is.
        if (close >= n)
            break;
        pos = close + 1;
        const ParsedTag &parsed = recentParsedTag(text.mid(open, close - open + 1));
        switch (parsed.kind) {
        case TagKind::Named: {
            // A start date also changes "-?" anywhere in the text.
            if (parsed.name == Name::StartDate)
                return false;
            const QString value = records::trimBlanks(namedValue(parsed, record, refDate));
            // A value with a "<" could hold a later tag, which would then be replaced in it.
            if (platform::holdsUnit(value, u'<'))
                return false;
            brackets = brackets || platform::holdsUnit(value, u'[');
            if (copied == 0)
                out.reserve(out.size() + n + value.size() + 16);
            out.append(text.mid(copied, open - copied));
            out += value;
            copied = pos;
            break;
        }
        case TagKind::Link:
            return false;
        case TagKind::Remaining:
            // Stays where it is, with the text around it.
            break;
        case TagKind::Removed:
            if (copied == 0)
                out.reserve(out.size() + n);
            out.append(text.mid(copied, open - copied));
            copied = pos;
            break;
        }
    }
    if (textKept)
        *textKept = copied == 0;
    if (copied > 0 || !textKept)
        out.append(text.mid(copied));
    if (valueBrackets)
        *valueBrackets = brackets;
    return true;
}

void ExpandPlaceholder(QList<CalendarRecord> &records, qint32 index, OleDate refDate,
    QString &workText, QString &displayText, const QString &tag)
{
    static const CalendarRecord noRecord;
    const CalendarRecord &record
        = index >= 0 && index < records.size() ? records.at(index) : noRecord;
    // The tag is copied: it may be a view into one of the two texts changed below.
    const QString tagText = tag;
    const ParsedTag parsed = parsedTag(tagText);
    switch (parsed.kind) {
    case TagKind::Named:
        displayText.replace(tagText, records::trimBlanks(namedValue(parsed, record, refDate)));
        if (parsed.name == Name::StartDate)
            displayText.replace(QLatin1String("-?"), QLatin1String("?"));
        break;
    case TagKind::Link:
        displayText.replace(tagText,
            QStringLiteral("<a href=\"") + parsed.href + QStringLiteral("\" id=\"") + parsed.href
                + QStringLiteral("\">"));
        break;
    case TagKind::Remaining:
        break;
    case TagKind::Removed:
        displayText.remove(tagText);
        break;
    }
    workText.remove(tagText);
}

} // namespace compute
