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

} // namespace

QString alarmCaption(const records::CalendarRecord &record)
{
    return QStringLiteral("Corvessa ZT - ") + platform::Format(record.AlarmTime, QString());
}

QString alarmPageText(const records::CalendarRecord &record)
{
    const QChar quote = QLatin1Char('"');
    return QStringLiteral("<html><head><style type=") + quote + QStringLiteral("text/css") + quote
        + QStringLiteral("></style></head><body text=") + quote + record.Color + quote
        + QStringLiteral(" style=") + quote + QStringLiteral("font-size:")
        + platform::numberText(settings::SettingHTMLFontSize) + QStringLiteral("pt; font-family: '")
        + settings::SettingHTMLFontName.trimmed()
        + QStringLiteral("',helvetica,arial,sans-serif;  'margin:0px'") + quote
        + QStringLiteral(">") + QStringLiteral("<div style=") + quote
        + QStringLiteral("position:absolute; top:0px; left:0px;") + quote + QStringLiteral(">")
        + record.DisplaySummary + QStringLiteral("</div></body></html>");
}

int snoozeMinutes(const QString &text)
{
    const double minutes = std::floor(platform::Val(text));
    if (!(minutes >= 1))
        return DefaultSnoozeMinutes;
    return int(std::min(minutes, LongestSnoozeMinutes));
}

void alarmAcknowledged(records::CalendarRecord &record)
{
    compute::acknowledgeAlarm(record);
}

void alarmSnoozed(records::CalendarRecord &record, const QString &minutesText)
{
    compute::snoozeAlarm(record, snoozeMinutes(minutesText), platform::Now());
}

void alarmClosed(records::CalendarRecord &record)
{
    compute::dismissAlarm(record);
}

} // namespace mainwindow
