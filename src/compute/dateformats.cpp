#include "compute/dateformats.h"

#include "platform/vbnum.h"
#include "settings/settings.h"

#include <QDate>
#include <QLocale>
#include <QRegularExpression>

#include <cmath>
#include <limits>

namespace compute {

using platform::OleDate;

QString DateFormat;
QString DayMonthFormat;

namespace {

std::optional<QString> shortDatePatternOverride;

QString trimSpaces(const QString &text)
{
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && text.at(first) == u' ')
        ++first;
    while (last > first && text.at(last - 1) == u' ')
        --last;
    return text.mid(first, last - first);
}

bool isSeparator(QChar c)
{
    return c == u'.' || c == u'/' || c == u'-';
}

// The number a piece of text starts with, rounded down; false when it leaves 16 bits.
bool leadingNumber(const QString &text, int *number)
{
    const double value = std::floor(platform::Val(text));
    if (!(value >= std::numeric_limits<qint16>::min()
            && value <= std::numeric_limits<qint16>::max()))
        return false;
    *number = int(value);
    return true;
}

// The text after the first separator found from the given index on; the whole text when
// there is none.
QString after(const QString &text, QChar separator, qsizetype from = 0)
{
    const qsizetype pos = text.indexOf(separator, from);
    return pos < 0 ? text : text.mid(pos + 1);
}

// The platform's reading of a whole date under the system's settings: three groups of
// digits with one separator, year first when the first group has three or four digits,
// else day first (month first for slashes when the system writes the month first). Only a
// real day is accepted; years of one or two digits follow the date layer's century rule.
std::optional<OleDate> readWholeDate(const QString &text)
{
    static const QRegularExpression form(
        QStringLiteral("^([0-9]{1,4})([./-])([0-9]{1,2})\\2([0-9]{1,4})$"));
    const QRegularExpressionMatch match = form.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    const QString first = match.captured(1);
    const QChar separator = match.captured(2).at(0);
    const int middle = match.captured(3).toInt();
    const QString last = match.captured(4);
    int year;
    int month;
    int day;
    if (first.size() >= 3) {
        if (last.size() > 2)
            return std::nullopt;
        year = first.toInt();
        month = middle;
        day = last.toInt();
    } else {
        year = last.toInt();
        const bool monthFirst = separator == u'/' && DateFormat == QLatin1String("MM/dd/yyyy");
        month = monthFirst ? first.toInt() : middle;
        day = monthFirst ? middle : first.toInt();
    }
    bool ok = false;
    const OleDate date = platform::DateSerial(year, month, day, &ok);
    if (!ok || platform::Month(date) != month || platform::Day(date) != day)
        return std::nullopt;
    return date;
}

struct DateParts
{
    int year = 0;
    int month = 0;
    int day = 0;
};

// Days beyond a month and months beyond a year carry over; nullopt when the date leaves
// the years 100 to 9999.
std::optional<OleDate> buildDate(const DateParts &parts)
{
    bool ok = false;
    const OleDate date = platform::DateSerial(parts.year, parts.month, parts.day, &ok);
    if (!ok)
        return std::nullopt;
    return date;
}

// Two numbers of a text: the one its first two characters start with and the one after
// the first separator.
bool firstAndSecond(const QString &text, QChar separator, int *first, int *second)
{
    return leadingNumber(text.left(2), first) && leadingNumber(after(text, separator), second);
}

} // namespace

QString systemShortDatePattern()
{
    if (shortDatePatternOverride)
        return *shortDatePatternOverride;
    return QLocale::system().dateFormat(QLocale::ShortFormat);
}

void setSystemShortDatePattern(const std::optional<QString> &pattern)
{
    shortDatePatternOverride = pattern;
}

bool systemWritesDayFirstWithSlashes()
{
    const QString pattern = systemShortDatePattern();
    if (pattern.isEmpty())
        return false;
    // 24 December 1999: day, month and year differ in every digit, so the text shows which
    // comes first and which separator is used. The C locale, so that only the pattern counts.
    const QString s = QLocale::c().toString(QDate(1999, 12, 24), pattern);
    if (s.indexOf(QLatin1Char('.')) >= 1)
        return false;
    return s.indexOf(QLatin1Char('/')) >= 1 && !s.startsWith(QLatin1String("12"));
}

void SetDateFormat()
{
    // The program speaks German whatever the desktop's language; only the international
    // setting asks for another form.
    DateFormat = settings::SettingUseInternationalDate ? QStringLiteral("yyyy-MM-dd")
                                                       : QStringLiteral("dd.MM.yyyy");
}

void SetDayMonthFormat()
{
    DayMonthFormat = settings::SettingUseInternationalDate ? QStringLiteral("MM-dd")
                                                           : QStringLiteral("dd.MM.");
}

QString FormatDateUser(OleDate date)
{
    if (date == platform::NoDate)
        return QString();
    if (platform::Year(date) == 100) {
        // Without a year the day and month are shown in the order in which ParseDateText
        // reads them back under the same formats.
        if (DateFormat.contains(QLatin1Char('/'))) {
            return platform::Format(date,
                DateFormat.startsWith(QLatin1String("dd")) ? QStringLiteral("dd\\/mm")
                                                           : QStringLiteral("mm\\/dd"));
        }
        if (DateFormat.contains(QLatin1Char('.')))
            return platform::Format(date, QStringLiteral("dd.mm."));
        return platform::Format(date, QStringLiteral("mm-dd"));
    }
    return platform::Format(date, DateFormat);
}

QString FormatShortTime(OleDate date)
{
    return platform::Format(date, QStringLiteral("hh:nn"));
}

std::optional<OleDate> ParseDateText(const QString &input)
{
    QString text = trimSpaces(input);
    while (!text.isEmpty() && isSeparator(text.front()))
        text.remove(0, 1);
    while (!text.isEmpty() && isSeparator(text.back()))
        text.chop(1);
    if (text.isEmpty())
        return platform::NoDate;

    const bool hasDot = text.contains(QLatin1Char('.'));
    const bool hasSlash = text.contains(QLatin1Char('/'));
    const bool dayFirstSlash = DayMonthFormat == QLatin1String("dd/MM");
    const bool monthFirstSlash = DayMonthFormat == QLatin1String("MM/dd");

    if (text.size() > 5) {
        if (const std::optional<OleDate> whole = readWholeDate(text))
            return whole;
        QChar separator;
        bool dayFirst = true;
        if (hasDot) {
            separator = u'.';
        } else if (hasSlash && (dayFirstSlash || monthFirstSlash)) {
            separator = u'/';
            dayFirst = dayFirstSlash;
        } else {
            return platform::NoDate;
        }
        DateParts parts;
        int first = 0;
        int second = 0;
        // The year follows the first separator found from the fourth character on.
        if (!firstAndSecond(text, separator, &first, &second)
            || !leadingNumber(after(text, separator, 3), &parts.year))
            return std::nullopt;
        parts.day = dayFirst ? first : second;
        parts.month = dayFirst ? second : first;
        return buildDate(parts);
    }

    QChar separator;
    bool dayFirst = true;
    if (hasDot) {
        separator = u'.';
    } else if (text.contains(QLatin1Char('-'))) {
        separator = u'-';
        dayFirst = false;
    } else if (hasSlash && (dayFirstSlash || monthFirstSlash)) {
        separator = u'/';
        dayFirst = dayFirstSlash;
    } else {
        return platform::NoDate;
    }
    int first = 0;
    int second = 0;
    if (!firstAndSecond(text, separator, &first, &second))
        return std::nullopt;
    DateParts parts;
    parts.year = 100;
    parts.day = dayFirst ? first : second;
    parts.month = dayFirst ? second : first;
    return buildDate(parts);
}

} // namespace compute
