#include "editing/quickentry.h"

#include "compute/displaytexts.h"
#include "compute/occurrences.h"
#include "editing/fieldinput.h"
#include "editing/recurrencerules.h"
#include "mainwindow/neweventrecord.h"
#include "platform/messages.h"
#include "platform/textutils.h"
#include "platform/vbnum.h"
#include "records/appstate.h"
#include "records/calendarfile.h"
#include "records/calendarrecord.h"
#include "records/categorylists.h"
#include "settings/languagetables.h"
#include "settings/ranges.h"
#include "settings/recenttexts.h"
#include "settings/settings.h"

#include <cmath>

namespace editing {

using namespace platform;
using records::CalendarRecord;
using records::CalendarRecords;

namespace {

constexpr double MinutesPerDay = 1440.0;

// Whole minutes from one time of day to a later one.
qint64 minutesBetween(OleDate from, OleDate to)
{
    return qint64(std::floor((to - from) * MinutesPerDay + 1e-6));
}

QString minutesText(qint64 minutes)
{
    return QString::number(minutes);
}

// A typed number rounded as the platform rounds, halves to the even one; 0 when it gives
// none or too large a one.
qint32 roundedNumber(const QString &text)
{
    bool ok = false;
    const qint32 value = CLng(Val(text), &ok);
    return ok ? value : 0;
}

// The priority typed into the to-do entry, bounded as the record editor bounds its box: a
// blank box is none (0), otherwise only a whole number counts. "abc" and "2,5" are slips to
// be said, not priority 0 or 2.
std::optional<qint32> todoPriorityOf(const QString &text)
{
    if (text.trimmed().isEmpty())
        return 0;
    if (const std::optional<double> priority = settings::readNumber(text, settings::Priorities))
        return qint32(*priority);
    return std::nullopt;
}

// Appends the record, adds its category, writes the calendar file and computes the record
// for now. A failed write takes the record out again.
EntryResult appendAndStore(CalendarRecord record)
{
    record.Id = records::NewEventId();
    record.Uid = records::NewEventUid();
    records::AddEventCategory(record.Category, true, false);
    CalendarRecords.append(record);
    const qint32 index = records::upperBound(CalendarRecords);
    if (!records::Write_XMLData(records::CurrentCalendarFile, CalendarRecords, index)) {
        CalendarRecords.removeLast();
        return EntryResult::WriteFailed;
    }
    mainwindow::CurrentEventIndex = index;
    const OleDate now = Now();
    compute::ComputeNextOccurrences(CalendarRecords, index, index, now);
    compute::BuildDisplayTexts(CalendarRecords, index, index, now, false);
    return EntryResult::Stored;
}

bool blank(const QString &text)
{
    return text.trimmed().isEmpty();
}

// The appointment's text in the chosen format. The boxes put the start (and end) time in
// front of the text; a format of the language file that shows one of those times itself
// would show it twice, so the text then stands without the format's words.
QString eventText(const QString &format, const QString &text, bool addStartTime, bool addEndTime)
{
    const bool twice = addStartTime
        && (format.contains(QLatin1String("start_time"))
            || (addEndTime && format.contains(QLatin1String("end_time"))));
    return twice ? text : QString(format).replace(QLatin1String("%1"), text);
}

} // namespace

QString timeText(OleDate time)
{
    return Format(time, QStringLiteral("hh:nn"));
}

OleDate latestEnd()
{
    return TimeSerial(23, 59, 0);
}

void EventTimeRules::open(OleDate presetTime, int defaultDuration)
{
    m_message.clear();
    m_start = presetTime == 1 ? 0 : presetTime - std::floor(presetTime);
    m_durationText = minutesText(defaultDuration);
    endFromDuration(defaultDuration);
    if (m_end == latestEnd())
        m_durationText = minutesText(minutesBetween(m_start, m_end));
    m_startText = timeText(m_start);
    m_endText = timeText(m_end);
}

void EventTimeRules::endFromDuration(double minutes)
{
    // A negative duration would end the appointment before it starts.
    const double length = std::max(0.0, minutes);
    const OleDate end = m_start + std::round(length) / MinutesPerDay;
    m_end = end >= 1.0 - 0.5 / 86400.0 ? latestEnd() : end;
}

void EventTimeRules::startChanged(const QString &text)
{
    m_message.clear();
    m_startText = text;
    const TimeReading time = readTime(text);
    if (time.isTime() && timeText(time.dayFraction()) == text) {
        m_start = time.dayFraction();
        endFromDuration(Val(m_durationText));
    }
    m_endText = timeText(m_end);
}

void EventTimeRules::startLeft()
{
    m_message.clear();
    if (const TimeReading time = readTime(m_startText); time.isTime())
        startChanged(timeText(time.dayFraction()));
}

void EventTimeRules::durationChanged(const QString &text)
{
    m_message.clear();
    m_durationText = text;
    const std::optional<double> minutes = settings::readNumber(text, settings::AppointmentMinutes);
    if (minutes && m_start + *minutes / MinutesPerDay < 1.0 - 0.5 / 86400.0)
        endFromDuration(*minutes);
    m_endText = timeText(m_end);
}

void EventTimeRules::durationLeft()
{
    m_message.clear();
    // A duration the box does not take stays as typed, for the entry to refuse.
    const std::optional<double> minutes
        = settings::readNumber(m_durationText, settings::AppointmentMinutes);
    // A duration the times already have is no change: the end typed since stays.
    if (!minutes || *minutes == minutesBetween(m_start, m_end))
        return;
    if (m_start + *minutes / MinutesPerDay >= 1.0 - 0.5 / 86400.0) {
        m_end = latestEnd();
        m_message = QStringLiteral("Maximale Endzeit: 23:59 Uhr\r\nDauer wird angepasst.");
        m_durationText = minutesText(minutesBetween(m_start, m_end));
    } else {
        endFromDuration(*minutes);
    }
    m_endText = timeText(m_end);
}

void EventTimeRules::endChanged(const QString &text)
{
    m_message.clear();
    m_endText = text;
    const TimeReading time = readTime(text);
    if (!time.isTime() || timeText(time.dayFraction()) != text)
        return;
    m_end = time.dayFraction();
    if (m_end >= m_start)
        m_durationText = minutesText(minutesBetween(m_start, m_end));
}

void EventTimeRules::endLeft()
{
    m_message.clear();
    const TimeReading time = readTime(m_endText);
    // An end that is no time stays as typed, for the entry to refuse.
    if (!time.isTime())
        return;
    endChanged(timeText(time.dayFraction()));
    if (m_end >= m_start)
        return;
    m_message = QStringLiteral("Startzeit liegt nach Ende.\r\nStartzeit wird angepasst.");
    m_start = m_end;
    m_durationText = QStringLiteral("0");
    m_startText = timeText(m_start);
    m_endText = timeText(m_end);
}

QStringList recentEventTexts()
{
    const QString &list = settings::SettingEventRecentTexts;
    const qsizetype lastBar = list.lastIndexOf(u'|');
    if (lastBar < 0)
        return {};
    return list.left(lastBar).split(u'|');
}

EntryResult AddEventRecord(const EventEntry &entry)
{
    const QString text = entry.text.trimmed();
    if (text.isEmpty()) {
        ui::MsgBox(QStringLiteral("Kein Text eingeben"), ui::Buttons::Ok, ui::Icon::Critical,
            QStringLiteral("Text"));
        return EntryResult::Refused;
    }
    const TimeReading startTime = readTime(entry.startText);
    if (!startTime.isTime()) {
        ui::MsgBox(refusedTimeMessage(true, startTime));
        return EntryResult::Refused;
    }
    const TimeReading endTime = readTime(entry.endText);
    if (!endTime.isTime()) {
        ui::MsgBox(refusedTimeMessage(false, endTime));
        return EntryResult::Refused;
    }
    const OleDate start = startTime.dayFraction();
    const OleDate end = endTime.dayFraction();

    settings::SettingEventInputShowStartTime = entry.addStartTime ? 1 : 0;
    settings::SettingEventInputShowEndTime = entry.addEndTime ? 1 : 0;
    bool ok = false;
    const qint16 alarm = CInt(Val(entry.alarmText), &ok);
    settings::SettingEventInputAlarm = ok ? alarm : 0;
    settings::SettingEventInputStandardView = qint16(entry.format);
    settings::SaveSettings();

    CalendarRecord record;
    record.AddTime = entry.addStartTime ? records::True : records::False;
    record.AddEndTime = entry.addEndTime ? records::True : records::False;
    record.Icon = entry.icon;
    record.StartDate = DatePartOnly(entry.date);
    record.StartTime = start;
    // An end before the start is put right as the record editor does it.
    record.EndTime = std::max(end, start);
    record.RecurrenceKind = QStringLiteral("none");
    record.EndKind = QStringLiteral("none");
    record.Color = ColorToHTML(entry.color);
    if (entry.format >= 0 && entry.format < settings::EventTextCount)
        record.Text = eventText(
            settings::EventTexts.at(entry.format), text, entry.addStartTime, entry.addEndTime);
    record.Summary = text;
    record.DaysBefore = std::max(0, roundedNumber(entry.daysBeforeText));
    record.Group = 2;
    record.Category = entry.category.trimmed();
    record.AlarmBefore = alarmMinutesOf(entry.alarmText);
    const EntryResult result = appendAndStore(record);
    if (result == EntryResult::Stored)
        settings::AddRecentEventText(text);
    return result;
}

EntryResult AddBirthdayRecord(const BirthdayEntry &entry)
{
    if (blank(entry.firstName) && blank(entry.lastName)) {
        ui::MsgBox(QStringLiteral("Kein Name eingeben"), ui::Buttons::Ok, ui::Icon::Critical,
            QStringLiteral("Name"));
        return EntryResult::Refused;
    }
    const QString name = entry.firstName.trimmed() + u' ' + entry.lastName.trimmed();
    CalendarRecord record;
    record.Icon = entry.icon;
    record.StartDate = DatePartOnly(entry.date);
    record.RecurrenceKind = QStringLiteral("yearly_exact");
    record.YearlyExactInterval = 1;
    record.EndKind = QStringLiteral("none");
    record.Color = ColorToHTML(entry.color);
    // Without a template the name alone is the text, so the record is never empty.
    if (entry.format >= 0 && entry.format < settings::BirthdayTextCount)
        record.Text
            = QString(settings::BirthdayTexts.at(entry.format)).replace(QLatin1String("%1"), name);
    else
        record.Text = name;
    record.Summary = birthdaySummary(name, entry.withAge, entry.withYear);
    record.DaysBefore = std::max(0, roundedNumber(entry.daysBeforeText));
    record.Group = 1;
    record.Category = entry.category.trimmed();
    return appendAndStore(record);
}

QString birthdaySummary(const QString &name, bool withAge, bool withYear)
{
    QString summary = name;
    if (withAge)
        summary += QStringLiteral(" (<after_start format=\"full_years\" />)");
    if (withYear)
        summary += QStringLiteral(" (<start_date format=\"yyyy\" />)");
    return summary;
}

EntryResult AddTodoRecord(const TodoEntry &entry)
{
    const QString text = entry.text.trimmed();
    if (text.isEmpty()) {
        ui::MsgBox(QStringLiteral("Kein Text eingeben"), ui::Buttons::Ok, ui::Icon::Critical,
            QStringLiteral("Text"));
        return EntryResult::Refused;
    }
    const std::optional<qint32> priority = todoPriorityOf(entry.priorityText);
    if (!priority) {
        ui::MsgBox(priorityRangeMessage());
        return EntryResult::Refused;
    }
    CalendarRecord record;
    record.Icon = entry.icon;
    record.Priority = *priority;
    record.StartDate = DatePartOnly(entry.date);
    record.RecurrenceKind = QStringLiteral("todo");
    record.EndKind = QStringLiteral("none");
    record.Color = ColorToHTML(entry.color);
    record.Text = text;
    record.Summary = text;
    record.DaysBefore = 0;
    record.Group = 5;
    record.Category = entry.category.trimmed();
    record.AlarmBefore = 0;
    return appendAndStore(record);
}

} // namespace editing
