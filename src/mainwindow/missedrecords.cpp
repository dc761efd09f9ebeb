#include "mainwindow/missedrecords.h"

#include "compute/alarmstate.h"
#include "compute/dateformats.h"
#include "compute/daylists.h"
#include "compute/displaytexts.h"
#include "platform/oledate.h"
#include "records/calendarrecord.h"
#include "settings/languagetables.h"
#include "settings/settings.h"

#include <QDateTime>

#include <algorithm>
#include <cmath>

namespace mainwindow {

QStringList MissedDayTexts;
QString MissedLastDayText;
QString MissedAlarmsText;

namespace {

// At most a year of missed days is listed: the report of a program left unused for years
// would otherwise hold up the start for minutes.
constexpr int LongestReport = 366;

std::function<void()> &oldEventsWindow()
{
    static std::function<void()> show;
    return show;
}

std::function<QString()> &listStyleSheet()
{
    static std::function<QString()> source;
    return source;
}

bool lastLoadedDate(platform::OleDate *date)
{
    return platform::parseIsoDate(settings::SettingLastLoadedDate.trimmed(), date);
}

bool hasEntries(const QString &dayText)
{
    const QString text = dayText.trimmed();
    return !text.isEmpty() && text != QLatin1String("<br>");
}

// The first day listed and the number of days.
bool reportedDays(platform::OleDate *first, int *count)
{
    platform::OleDate last = 0;
    if (!lastLoadedDate(&last))
        return false;
    const int n = missedDayCount();
    if (n < 1)
        return false;
    *count = std::min(n, LongestReport);
    *first = std::floor(last) + 1 + (n - *count);
    return true;
}

} // namespace

int missedDayCount()
{
    platform::OleDate last = 0;
    if (!lastLoadedDate(&last))
        return 0;
    return int(std::floor(platform::Now() - last)) - 1;
}

void writeAlarmCheck(platform::OleDate moment)
{
    settings::WriteSetting(QStringLiteral("LastAlarmCheck"),
        platform::toQDateTime(moment).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
}

bool readAlarmCheck(platform::OleDate *moment)
{
    const QString text
        = settings::ReadSetting(QStringLiteral("LastAlarmCheck"), QString(), false).toString();
    const QDateTime value
        = QDateTime::fromString(text.trimmed(), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (!value.isValid())
        return false;
    *moment = platform::fromQDateTime(value);
    return true;
}

namespace {

// The entries of the alarms whose moment came after `from` and not after `until`, in the order
// they were due, for the report's row of `rowDay`. Occurrences on the days from `skipFirst` to
// `skipLast` are left out: the rows of those days list them already.
QString missedAlarmsBetween(platform::OleDate from, platform::OleDate until,
    platform::OleDate rowDay, platform::OleDate skipFirst = 1, platform::OleDate skipLast = 0)
{
    if (compute::wholeSeconds(from) >= compute::wholeSeconds(until))
        return QString();

    struct Missed
    {
        platform::OleDate moment;
        QString text;
    };
    QList<Missed> missed;
    auto &calendar = records::CalendarRecords;
    for (int i = 1; i <= records::upperBound(calendar); ++i) {
        const double lead = std::max(0, calendar.at(i).AlarmBefore) / 1440.0;
        compute::OccurrenceAlarm alarm = compute::nextOccurrenceAlarm(calendar.at(i), from);
        // An occurrence a day at most: those of the row's day and of the days its lead reaches,
        // and one step over the skipped days.
        const int most = 4 + int(std::ceil(lead));
        for (int n = 0; n < most && alarm.valid(); ++n) {
            if (compute::wholeSeconds(alarm.moment) > compute::wholeSeconds(until))
                break;
            const platform::OleDate occurrenceDay = std::floor(alarm.occurrence);
            if (occurrenceDay >= skipFirst && occurrenceDay <= skipLast) {
                // The first alarm of an occurrence after the skipped days.
                alarm = compute::nextOccurrenceAlarm(
                    calendar.at(i), std::max(alarm.moment, skipLast + 1 - lead - 1.0 / 86400));
                continue;
            }
            compute::BuildDisplayTexts(calendar, i, i, alarm.occurrence, true);
            // The time before the text is the record's, as in every list; the alarm's moment
            // is named after it, and the day too when the lead reaches back from another one.
            QString when;
            if (occurrenceDay != rowDay)
                when = compute::FormatDateUser(occurrenceDay);
            if (compute::hasTimeOfDay(calendar.at(i))) {
                when += (when.isEmpty() ? QString() : QStringLiteral(" "))
                    + compute::FormatShortTime(alarm.occurrence);
            }
            missed.append({ alarm.moment,
                (when.isEmpty() ? QString()
                                : QStringLiteral("<b>") + when + QStringLiteral("</b>&nbsp;"))
                    + calendar.at(i).DisplaySummary + QStringLiteral(" (Alarm ")
                    + compute::FormatShortTime(alarm.moment) + QStringLiteral(")<br>") });
            alarm = compute::nextOccurrenceAlarm(calendar.at(i), alarm.moment);
        }
    }
    std::stable_sort(missed.begin(), missed.end(),
        [](const Missed &a, const Missed &b) { return a.moment < b.moment; });
    QString text;
    for (const Missed &m : missed)
        text += m.text;
    return text;
}

} // namespace

QString missedAlarmsOfToday(platform::OleDate until)
{
    platform::OleDate last = 0;
    if (!lastLoadedDate(&last))
        return QString();
    const platform::OleDate today = std::floor(until);
    // After whole missed days from the first of them: an alarm that came on one of them for an
    // occurrence of today or later was missed too, and belongs to no day's row.
    platform::OleDate first = today;
    int days = 0;
    if (!reportedDays(&first, &days))
        first = today;
    platform::OleDate from = first;
    platform::OleDate check = 0;
    if (readAlarmCheck(&check))
        from = std::max(from, check);
    else if (std::floor(last) >= today)
        return QString();
    return missedAlarmsBetween(from, until, today, first, today - 1);
}

QString missedAlarmsOfLastDay(platform::OleDate until)
{
    platform::OleDate last = 0;
    if (!lastLoadedDate(&last))
        return QString();
    const platform::OleDate day = std::floor(last);
    const platform::OleDate today = std::floor(until);
    // A start today is today's row; a day beyond the longest report is not listed.
    if (day >= today || today - day - 1 > LongestReport)
        return QString();
    // The program ran up to the moment its reminder loop stored as handled (as it runs and at
    // its end); where no such moment of that day is stored, from the start of the day.
    platform::OleDate from = day;
    platform::OleDate check = 0;
    if (readAlarmCheck(&check))
        from = std::max(from, check);
    // Up to the day's last second; the whole days after it list their entries themselves.
    return missedAlarmsBetween(from, day + 1 - 1.0 / 86400, day, day + 1, today - 1);
}

void TestIfOldEvents()
{
    const platform::OleDate now
        = compute::AlarmHorizon > 0 ? compute::AlarmHorizon : platform::Now();
    MissedLastDayText = missedAlarmsOfLastDay(now);
    MissedAlarmsText = missedAlarmsOfToday(now);
    bool any = !MissedLastDayText.isEmpty() || !MissedAlarmsText.isEmpty();
    platform::OleDate first = 0;
    int n = 0;
    if (reportedDays(&first, &n)) {
        MissedDayTexts = QStringList(n + 1);
        compute::BuildPeriodEntries(records::CalendarRecords, first, first + n - 1, MissedDayTexts);
        for (int k = 1; k < MissedDayTexts.size(); ++k)
            any = any || hasEntries(MissedDayTexts.at(k));
    } else {
        MissedDayTexts = QStringList(1);
    }
    if (!any)
        return;
    writeOldEventsPage(oldEventsDocument());
    if (oldEventsWindow())
        oldEventsWindow()();
}

platform::HtmlDocument &oldEventsDocument()
{
    static platform::HtmlDocument document;
    return document;
}

void writeOldEventsPage(platform::HtmlDocument &document)
{
    using platform::Format;
    platform::OleDate first = 0;
    int n = 0;
    if (!reportedDays(&first, &n))
        n = 0;
    platform::OleDate last = 0;
    lastLoadedDate(&last);
    const QString q = QStringLiteral("\"");
    const QString styleSheet = listStyleSheet() ? listStyleSheet()() : QString();

    document.open();
    document.clear();
    document.writeln(u"<html><head>");
    document.writeln(u"<title>Abgelaufen</title>");
    document.writeln(
        QStringLiteral("<style type=") + q + QStringLiteral("text/css") + q + QStringLiteral(">"));
    document.writeln(u"<!--");
    document.writeln(styleSheet.trimmed());
    document.writeln(settings::CSSListText.trimmed());
    document.writeln(u"-->");
    document.writeln(u"</style>");
    document.writeln(u"</head><body>");
    document.writeln(QStringLiteral("<table class=") + q + QStringLiteral("title") + q
        + QStringLiteral("><tbody>"));
    document.writeln(QStringLiteral("<tr><th style='text-align:left;'>&nbsp;&nbsp;Abgelaufen "
                                    "seit dem letzten Start (")
        + (last != 0 ? compute::FormatDateUser(last) : QString())
        + QStringLiteral(") &nbsp;&nbsp;</th></tr>"));
    document.writeln(u"</tbody></table>");
    document.writeln(QStringLiteral("<table cellpadding=") + q + QStringLiteral("4") + q
        + QStringLiteral(" cellspacing=") + q + QStringLiteral("0") + q + QStringLiteral(" border=")
        + q + QStringLiteral("1") + q + QStringLiteral(" style=") + q
        + QStringLiteral("width: 100%; text-align: left; ") + q + QStringLiteral(">"));
    document.writeln(u"<tbody>");
    const auto row = [&](platform::OleDate d, const QString &entries) {
        const QString dayClass = platform::Weekday(d, platform::vbMonday) > 5
            ? QStringLiteral("weekendday")
            : QStringLiteral("weekday");
        document.writeln(u"<tr>");
        document.writeln(QStringLiteral("<td class=") + q + dayClass + q
            + QStringLiteral("><span id=") + q + QStringLiteral("new_")
            + Format(d, QStringLiteral("yyyy-mm-dd")) + q + QStringLiteral(">")
            + Format(d, QStringLiteral("ddd, dd. mmm")).trimmed() + QStringLiteral("</span></td>"));
        document.writeln(QStringLiteral("<td class=") + q + dayClass + QStringLiteral("-data") + q
            + QStringLiteral(">") + entries + QStringLiteral("</td>"));
        document.writeln(u"</tr>");
    };
    // The rest of the day the program last ran, after it ended.
    if (!MissedLastDayText.isEmpty() && last != 0)
        row(std::floor(last), MissedLastDayText);
    for (int k = 1; k <= n && k < MissedDayTexts.size(); ++k) {
        if (hasEntries(MissedDayTexts.at(k)))
            row(first + k - 1, MissedDayTexts.at(k));
    }
    // Today's alarms that came before the start.
    if (!MissedAlarmsText.isEmpty())
        row(std::floor(platform::Now()), MissedAlarmsText);
    document.writeln(u"</tbody>");
    document.writeln(u"</table>");
    document.writeln(u"</body></html>");
    document.close();
}

void setOldEventsWindow(std::function<void()> show)
{
    oldEventsWindow() = std::move(show);
}

void setListStyleSheetSource(std::function<QString()> source)
{
    listStyleSheet() = std::move(source);
}

} // namespace mainwindow
