/*
 * Turns a record into the alarm window's caption and HTML page, and carries out the three answers
 * to it. Each answer first changes the record through the compute functions and then notes itself
 * in one shared reply. takeAlarmReply hands that reply out once and resets it. Colour and font
 * name are filtered before they enter the page's attributes.
 */
#include "mainwindow/alarmform.h"

#include "compute/alarmstate.h"
#include "platform/vbnum.h"
#include "settings/settings.h"

#include <cmath>

namespace mainwindow {

namespace {

constexpr int DefaultSnoozeMinutes = 5;
// A snooze of more than a year is taken as a year.
constexpr double LongestSnoozeMinutes = 366.0 * 1440.0;

// Holds one answer only: a newer one replaces a reply not yet taken.
AlarmReply lastReply;

// A colour is written into the page only as "#" and letters or digits.
QString safeColor(const QString &color)
{
    // One wrong character discards the whole colour: " #ff0000 " gives "#ff0000", but "red;x"
    // gives an empty text. "#" counts only in first place.
    const QString c = color.trimmed();
    for (int i = 0; i < c.size(); ++i) {
        const QChar ch = c.at(i);
        if (!(ch.isLetterOrNumber() && ch.unicode() < 128) && !(i == 0 && ch == QLatin1Char('#')))
            return QString();
    }
    return c;
}

// A font name keeps no character that would end its quoted value, its rule or the element.
QString safeFontName(const QString &name)
{
    // Unlike a colour, a name loses just the characters that don't fit: "Arial'; x" becomes "Arial
    // x".
    QString out;
    for (const QChar ch : name.trimmed()) {
        if (ch.unicode() >= 0x20 && !QStringLiteral("'\"<>{};\\&").contains(ch))
            out += ch;
    }
    return out;
}

} // namespace

QString alarmCaption(const records::CalendarRecord &record)
{
    return QStringLiteral("Corvessa ZT - ") + platform::Format(record.AlarmTime, QString());
}

QString alarmPageText(const records::CalendarRecord &record)
{
    const QChar quote = QLatin1Char('"');
    return QStringLiteral("<html><head><style type=") + quote + QStringLiteral("text/css") + quote
        + QStringLiteral("></style></head><body text=") + quote + safeColor(record.Color) + quote
        + QStringLiteral(" style=") + quote + QStringLiteral("font-size:")
        + platform::numberText(settings::SettingHTMLFontSize) + QStringLiteral("pt; font-family: '")
        + safeFontName(settings::SettingHTMLFontName)
        + QStringLiteral("',helvetica,arial,sans-serif;  'margin:0px'") + quote
        + QStringLiteral(">") + QStringLiteral("<div style=") + quote
        + QStringLiteral("position:absolute; top:0px; left:0px;") + quote + QStringLiteral(">")
        + record.DisplaySummary + QStringLiteral("</div></body></html>");
}

int snoozeMinutes(const QString &text)
{
    const double minutes = std::floor(platform::Val(text));
    // Written as a negation so that NaN also falls to the default. "12.7" gives 12, while "0.9" is
    // floored to 0 and gives 5.
    if (!(minutes >= 1))
        return DefaultSnoozeMinutes;
    // The cap of 527040 minutes is applied while the value is still a double, because converting
    // one beyond the range of int is undefined.
    return int(std::min(minutes, LongestSnoozeMinutes));
}

void alarmAcknowledged(records::CalendarRecord &record)
{
    compute::acknowledgeAlarm(record);
    lastReply = { AlarmReply::Acknowledged, 0 };
}

void alarmSnoozed(records::CalendarRecord &record, const QString &minutesText)
{
    // Worked out once, so that the record and the reply hold the same minutes.
    const int minutes = snoozeMinutes(minutesText);
    compute::snoozeAlarm(record, minutes, platform::Now());
    lastReply = { AlarmReply::Snoozed, minutes };
}

void alarmClosed(records::CalendarRecord &record)
{
    compute::dismissAlarm(record);
    lastReply = { AlarmReply::Closed, 0 };
}

AlarmReply takeAlarmReply()
{
    const AlarmReply reply = lastReply;
    lastReply = AlarmReply();
    return reply;
}

} // namespace mainwindow
