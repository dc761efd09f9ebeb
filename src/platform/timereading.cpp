/*
 * Turns typed text into a time in two stages: typedTimeParts checks only the shape and splits the
 * digits into parts, and readTime converts those parts to numbers, checks their ranges and words
 * the message for whatever fails. A result carries either a time or a message, never both. Range
 * errors such as 25:00 therefore pass the first stage and are refused in the second.
 */
#include "platform/timereading.h"

#include "platform/datemessages.h"

namespace platform {

namespace {

constexpr int MaxParts = 3;

QString twoDigits(int number)
{
    return QStringLiteral("%1").arg(number, 2, 10, QLatin1Char('0'));
}

} // namespace

bool isTimeSeparator(QChar c)
{
    return c == u':' || c == u'.' || c == u',';
}

std::optional<TypedTimeParts> typedTimeParts(QStringView text)
{
    text = text.trimmed();
    if (text.isEmpty())
        return std::nullopt;
    TypedTimeParts parts;
    QString digits;
    bool separated = false;
    for (const QChar c : text) {
        if (c.isDigit()) {
            // Digits as the desktop's language writes them, read as the digits typed.
            digits += QChar(u'0' + c.digitValue());
            continue;
        }
        // A separator needs one or two digits before it, so ":30", "7::30" and "123:4" all end
        // here; the last part has no separator behind it and is checked after the loop.
        if (!isTimeSeparator(c) || digits.isEmpty() || digits.size() > 2)
            return std::nullopt;
        // The exchange empties the buffer, which starts the next part and lets a second separator
        // in a row be noticed.
        parts.digits << std::exchange(digits, QString());
        separated = true;
    }
    if (!separated) {
        // Digits alone: an odd count has an hour of one digit, and two more make each part.
        if (digits.size() > 2 * MaxParts)
            return std::nullopt;
        // "730" has three digits: 2 - 1 = 1, giving "7" and "30"; "0730" gives 2 - 0 = 2, so "07"
        // and "30".
        const qsizetype first = 2 - digits.size() % 2;
        parts.digits << digits.left(first);
        for (qsizetype i = first; i < digits.size(); i += 2)
            parts.digits << digits.mid(i, 2);
        return parts;
    }
    if (digits.isEmpty())
        parts.closed = true;
    else if (digits.size() <= 2)
        parts.digits << digits;
    else
        return std::nullopt;
    // A separator behind the seconds would begin a part that a time lacks.
    if (parts.digits.size() > MaxParts || (parts.closed && parts.digits.size() == MaxParts))
        return std::nullopt;
    return parts;
}

OleDate TimeReading::dayFraction() const
{
    // No time gives 0, the same as midnight; isTime() tells them apart.
    return time ? TimeSerial(time->hour(), time->minute(), time->second()) : 0;
}

TimeReading readTime(const QString &text, TimeForm form)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return { std::nullopt, QStringLiteral("Bitte eine Uhrzeit eingeben, zum Beispiel 07:30.") };
    const std::optional<TypedTimeParts> parts = typedTimeParts(trimmed);
    if (!parts) {
        // A long text pasted by mistake is named by its start.
        QString shown = trimmed;
        if (shown.size() > 30)
            shown = shown.left(30) + u'…';
        return { std::nullopt,
            QStringLiteral("„%1“ ist keine Uhrzeit. Bitte eine Uhrzeit wie 07:30 eingeben.")
                .arg(shown) };
    }
    const QStringList &digits = parts->digits;
    // The first part is always there, since a text that was split holds at least one digit.
    const int hour = digits.at(0).toInt();
    const int minute = digits.size() > 1 ? digits.at(1).toInt() : 0;
    const int second = digits.size() > 2 ? digits.at(2).toInt() : 0;
    const QString hoursAndMinutes = twoDigits(hour) + u':' + twoDigits(minute);
    const QString typed
        = digits.size() > 2 ? hoursAndMinutes + u':' + twoDigits(second) : hoursAndMinutes;
    // Checked from the hour down, so 25:70 is reported for its hour alone.
    if (hour > 23)
        return { std::nullopt, impossibleTimeMessage(typed, DateTyping::Part::Hour) };
    if (minute > 59)
        return { std::nullopt, impossibleTimeMessage(typed, DateTyping::Part::Minute) };
    if (second > 59)
        return { std::nullopt, impossibleTimeMessage(typed, DateTyping::Part::Second) };
    if (form == TimeForm::Minutes && second != 0) {
        return { std::nullopt,
            QStringLiteral("Die Uhrzeit %1 hat Sekunden. Hier wird sie nur mit Stunden und "
                           "Minuten eingegeben, zum Beispiel %2.")
                .arg(typed, hoursAndMinutes) };
    }
    return { QTime(hour, minute, second), QString() };
}

} // namespace platform
