/*
 * Turns a refusal already decided elsewhere into a German sentence for the user. The callers
 * choose the function that fits; the code here looks at the numbers only to pick the reason, and
 * does not test whether the input really is wrong. Dates are built from numbers through
 * typedDateText(), while times and half-typed years come in as text and are quoted unchanged. No
 * state is kept between calls.
 */
#include "platform/datemessages.h"

#include "platform/birthdayyear.h"
#include "platform/oledate.h"

namespace platform {

namespace {

// The width is a minimum: 5 gives "05", while 100 stays "100", so an impossible number is still
// shown in full.
QString twoDigits(int number)
{
    return QStringLiteral("%1").arg(number, 2, 10, QLatin1Char('0'));
}

} // namespace

QString typedDateText(int day, int month, int year, bool withYear)
{
    QString text = twoDigits(day) + u'.' + twoDigits(month) + u'.';
    if (withYear)
        text += QStringLiteral("%1").arg(year, 4, 10, QLatin1Char('0'));
    return text;
}

QString noSuchDateMessage(int day, int month, int year, bool withYear)
{
    // The year matters even when withYear is false, because it decides whether February has 28 or
    // 29 days. For a month such as 13 this date is invalid, so it is used only after the month has
    // been checked.
    const QDate first(year, month, 1);
    QString reason;
    // The month comes first, since the later branches need its name and length: 32.13. is told
    // about the months, not the days. The last two branches take for granted that the day is past
    // the month's end.
    if (month < 1 || month > 12)
        reason = QStringLiteral("Die Monate gehen nur von 01 bis 12.");
    else if (day < 1 || day > 31)
        reason = QStringLiteral("Die Tage gehen nur von 01 bis 31.");
    // The first year of the range stands for a birthday without a year.
    else if (withYear && year == MinYear && isYearlessLeapDay(month, day))
        reason = yearlessLeapDayMessage();
    else if (withYear)
        reason = QStringLiteral("Der %1 %2 hat nur %3 Tage.")
                     .arg(MonthName(month))
                     .arg(year)
                     .arg(first.daysInMonth());
    else
        reason = QStringLiteral("Der %1 hat nur %2 Tage.")
                     .arg(MonthName(month))
                     .arg(first.daysInMonth());
    return QStringLiteral("Den %1 gibt es nicht. ").arg(typedDateText(day, month, year, withYear))
        + reason;
}

QString yearDigitsMessage(int day, int month, const QString &yearDigits)
{
    // Only one or three digits are no year.
    const QString count
        = yearDigits.size() == 1 ? QStringLiteral("eine Ziffer") : QStringLiteral("drei Ziffern");
    // The year is added as typed, because typedDateText() would pad it: 15, 5 and "202" give
    // "15.05.202", not "15.05.0202". The 0 passed as year is never shown.
    return QStringLiteral("Im Datum %1%2 hat das Jahr %3. Ein Jahr wird mit vier Ziffern (2027) "
                          "oder mit zwei (27) eingegeben.")
        .arg(typedDateText(day, month, 0, false), yearDigits, count);
}

QString beforeEarliestMessage(const QString &typed, QDate earliest)
{
    return QStringLiteral("Der %1 liegt vor dem %2, dem frühesten möglichen Datum.")
        .arg(typed, earliest.toString(QStringLiteral("dd.MM.yyyy")));
}

QString afterLatestMessage(const QString &typed, QDate latest)
{
    return QStringLiteral("Der %1 liegt nach dem %2, dem spätesten möglichen Datum.")
        .arg(typed, latest.toString(QStringLiteral("dd.MM.yyyy")));
}

QString impossibleTimeMessage(const QString &typed, DateTyping::Part part)
{
    QString reason;
    switch (part) {
    case DateTyping::Part::Hour:
        reason = QStringLiteral("Die Stunden gehen nur von 00 bis 23.");
        break;
    case DateTyping::Part::Minute:
        reason = QStringLiteral("Die Minuten gehen nur von 00 bis 59.");
        break;
    case DateTyping::Part::Second:
        reason = QStringLiteral("Die Sekunden gehen nur von 00 bis 59.");
        break;
    // A date part adds no reason, so the message is then its first sentence alone.
    case DateTyping::Part::Day:
    case DateTyping::Part::Month:
    case DateTyping::Part::Year:
        break;
    }
    return QStringLiteral("Die Uhrzeit %1 gibt es nicht.").arg(typed)
        + (reason.isEmpty() ? QString() : u' ' + reason);
}

QString beforeEarliestTimeMessage(const QString &typed, const QString &earliest)
{
    // Both texts go into one arg() call, so a "%2" within the typed text is not taken for a
    // placeholder.
    return QStringLiteral("Die Uhrzeit %1 liegt vor %2, der frühesten möglichen Uhrzeit.")
        .arg(typed, earliest);
}

QString afterLatestTimeMessage(const QString &typed, const QString &latest)
{
    return QStringLiteral("Die Uhrzeit %1 liegt nach %2, der spätesten möglichen Uhrzeit.")
        .arg(typed, latest);
}

QString endingWith(const QString &sentence, const QString &date)
{
    // "15.06." already closes the sentence, "15.06.2027" gets a full stop.
    return sentence + u' ' + date + (date.endsWith(u'.') ? QString() : QStringLiteral("."));
}

} // namespace platform
