#pragma once

// A stretch of time run through the reminder loop one tick a second, with the clock set by
// the run: calendar records of every kind, alarm windows answered with "OK" or a snooze,
// some left open for a while (also across midnight), the change-of-day reload and the
// summer-time changes. The alarms expected come from the recurrence engine's occurrences,
// day by day; the run counts those that rang, those missing, those that rang twice and
// those that rang late (more than one tick after their moment, or after the dialog that
// held them back). Shared by the reminder tests (a few days) and the year benchmark.

#include "compute/alarmstate.h"
#include "compute/occurrences.h"
#include "mainwindow/alarmform.h"
#include "mainwindow/mainform.h"
#include "mainwindow/pagewriters.h"
#include "mainwindow/reminderloop.h"
#include "mainwindow/viewdispatcher.h"
#include "platform/clock.h"
#include "records/addressfile.h"
#include "records/appstate.h"
#include "records/calendarfile.h"
#include "settings/settings.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QSet>

#include <cmath>
#include <random>

namespace alarmyear {

using platform::OleDate;

struct Options
{
    QString folder; // an empty folder for the calendar and address files
    int records = 1000;
    QDateTime from; // local times; the loop starts watching at `from`
    QDateTime to;
    unsigned seed = 1;
};

struct Result
{
    int expected = 0;
    int fired = 0;
    int missing = 0;
    int doubled = 0;
    int late = 0;
    int unexpected = 0;
    int snoozes = 0;
    int snoozesMissing = 0;
    int snoozesLate = 0;
    QStringList examples; // the first faults, readable
};

namespace detail {

inline const QDate Epoch(1899, 12, 30);

inline OleDate dayValue(const QDate &date)
{
    return double(Epoch.daysTo(date));
}

// Records of every kind, with the cases that are easy to lose: midnight, a few minutes
// after midnight with a lead into the day before, a lead of a whole day, the hours that
// summer time skips and repeats.
inline void makeRecords(const Options &options)
{
    std::mt19937 random(options.seed);
    auto pick = [&](int n) { return int(random() % unsigned(n)); };
    static const int leads[] = { 0, 0, 5, 10, 15, 30, 45, 60, 90, 120, 1440, 2 * 1440 };
    static const int fixedTimes[] = { 0, 10, 23 * 60 + 59, 2 * 60 + 30, 2 * 60, 3 * 60, 12 * 60 };
    static const char *const kinds[] = { "none", "overnight", "daily", "daily", "weekly", "weekly",
        "monthly_exact", "yearly_exact", "monthly_variable", "yearly_variable", "always", "todo" };
    static const char *const weekdayNames[]
        = { "monday", "tuesday", "wednesday", "thursday", "friday", "saturday", "sunday" };
    static const char *const counts[] = { "first", "second", "third", "fourth", "last" };

    const QDate first = options.from.date();
    const int span = int(first.daysTo(options.to.date())) + 1;
    auto &calendar = records::CalendarRecords;
    records::resizeFresh(calendar, options.records);
    for (int i = 1; i <= options.records; ++i) {
        records::CalendarRecord &r = calendar[i];
        r.Id = i;
        r.Uid = records::newDigestUid(QString::number(i));
        r.Color = QStringLiteral("#000000");
        r.Text = QStringLiteral("Eintrag %1").arg(i);
        r.Summary = r.Text;
        r.RecurrenceKind = QLatin1String(kinds[pick(int(std::size(kinds)))]);
        const int minute
            = pick(3) == 0 ? fixedTimes[pick(int(std::size(fixedTimes)))] : pick(24 * 60);
        // Series start before the stretch; single records fall into it.
        const bool single = r.RecurrenceKind == QLatin1String("none")
            || r.RecurrenceKind == QLatin1String("overnight");
        const QDate start
            = single ? first.addDays(pick(span + 1) - 1) : first.addDays(-1 - pick(400));
        r.StartTime = minute / 1440.0;
        r.StartDate = dayValue(start) + r.StartTime;
        r.EndTime = r.StartTime;
        r.EndDate = r.StartDate + (r.RecurrenceKind == QLatin1String("overnight") ? 1 : 0);
        r.AddTime = records::True;
        r.AlarmBefore = leads[pick(int(std::size(leads)))];
        r.EndKind = QStringLiteral("none");
        if (!single && pick(6) == 0) {
            r.EndKind = QStringLiteral("date");
            r.EndDate = dayValue(first.addDays(pick(span + 1))) + r.StartTime;
        } else if (!single && pick(6) == 0) {
            r.EndKind = QString::number(5 + pick(400));
        }
        r.DailyInterval = pick(4); // 0: working days
        r.WeeklyInterval = 1 + pick(2);
        r.Weekdays[start.dayOfWeek()] = records::True;
        if (pick(2) == 0)
            r.Weekdays[1 + pick(7)] = records::True;
        r.MonthlyExactInterval = 1 + pick(2);
        r.YearlyExactInterval = 1;
        r.MonthlyVariableInterval = 1 + pick(2);
        r.YearlyVariableInterval = 1;
        r.MonthlyCount = QLatin1String(counts[pick(5)]);
        r.YearlyCount = QLatin1String(counts[pick(5)]);
        r.MonthlyWeekday = QLatin1String(weekdayNames[pick(7)]);
        r.YearlyWeekday = QLatin1String(weekdayNames[pick(7)]);
        if (pick(8) == 0) {
            for (int n = 0; n < 3; ++n)
                r.Exceptions += first.addDays(pick(span)).toString(Qt::ISODate) + QLatin1Char('|');
        }
    }
}

// Where an alarm moment (local time) comes in real time: the first second whose local time
// reaches it (a moment in the hour that summer time skips comes at its end).
inline qint64 realMoment(OleDate moment)
{
    const qint64 target = compute::wholeSeconds(moment);
    const auto wall = [](qint64 ms) {
        return compute::wholeSeconds(platform::fromQDateTime(QDateTime::fromMSecsSinceEpoch(ms)));
    };
    qint64 ms = platform::toQDateTime(moment).toMSecsSinceEpoch() / 1000 * 1000;
    // The hour that summer time repeats: the earlier pass comes first.
    if (wall(ms - 3600000) >= target)
        ms -= 3600000;
    for (int n = 0; n < 7200 && wall(ms - 1000) >= target; ++n)
        ms -= 1000;
    for (int n = 0; n < 7200 && wall(ms) < target; ++n)
        ms += 1000;
    return ms;
}

struct Expected
{
    qint64 dueMs = 0;
    int rung = 0;
    qint64 firstMs = 0;
};

class Host : public mainwindow::ReminderHost
{
public:
    qint64 nowMs = 0;
    std::mt19937 random;
    QHash<QString, Expected> *expected = nullptr;
    Result *result = nullptr;
    // Dialog spans: an alarm due inside one may ring when it closes.
    QList<std::pair<qint64, qint64>> dialogs;
    // Snoozes asked for: key -> real due time, and whether it rang.
    QHash<QString, std::pair<qint64, int>> snoozes;
    int answered = 0;

    void setDayText(const QString &) override { }
    void showNavigationDate(OleDate) override { }
    void refreshMoon() override { }
    void refreshBoldDays() override { }
    bool inStandby() const override { return false; }
    void SetTaskbarIcon() override { }
    void playAlarmSound() override { }
    void raiseForAlarm() override { }
    void setTimerRunning(mainwindow::MainTimer, bool) override { }
    bool modalDialogOpen() const override { return false; }

    void fault(const QString &text)
    {
        if (result->examples.size() < 12)
            result->examples << text;
    }

    void showAlarmForm() override
    {
        records::CalendarRecord &record = records::CalendarRecords[mainwindow::AlarmRecordIndex];
        const QString key = compute::alarmRecordKey(record);
        const qint64 shownMs = nowMs;
        // The reader's own entry of late January comes and goes with the reloads.
        if (record.BuiltIn) {
            mainwindow::alarmAcknowledged(record);
            return;
        }
        if (record.AlarmSnoozed != 0) {
            // The snooze of the one occurrence it was asked for.
            auto found = snoozes.end();
            for (auto it = snoozes.begin(); it != snoozes.end(); ++it) {
                if (it.key().startsWith(key + QLatin1Char('@')) && it->second == 0
                    && (found == snoozes.end() || it->first < found->first))
                    found = it;
            }
            if (found == snoozes.end()) {
                fault(QStringLiteral("Erinnerung ohne Auftrag: ") + record.Text);
            } else {
                found->second = 1;
                if (shownMs > allowedBy(found->first) || shownMs < found->first) {
                    ++result->snoozesLate;
                    fault(QStringLiteral("Erinnerung nicht nach ihren Minuten: ") + record.Text);
                }
            }
            mainwindow::alarmAcknowledged(record);
            return;
        }
        const OleDate occurrence = compute::armedOccurrence(record);
        const QString id
            = key + QLatin1Char('@') + QString::number(compute::wholeSeconds(occurrence));
        ++result->fired;
        auto it = expected->find(id);
        if (it == expected->end()) {
            ++result->unexpected;
            fault(QStringLiteral("unerwartet: ") + record.Text + QLatin1Char(' ')
                + platform::toQDateTime(record.AlarmTime).toString(Qt::ISODate));
        } else {
            if (++it->rung == 1) {
                it->firstMs = shownMs;
                if (shownMs > allowedBy(it->dueMs)) {
                    ++result->late;
                    fault(QStringLiteral("spät: ") + record.Text + QLatin1Char(' ')
                        + platform::toQDateTime(record.AlarmTime).toString(Qt::ISODate));
                }
            } else if (it->rung == 2) {
                ++result->doubled;
                fault(QStringLiteral("doppelt: ") + record.Text + QLatin1Char(' ')
                    + platform::toQDateTime(record.AlarmTime).toString(Qt::ISODate));
            }
        }
        // Some windows stay open for a while: the loop waits, the clock goes on.
        ++answered;
        const int stay = random() % 40 == 0 ? 60 * int(1 + random() % 30) : 0;
        if (stay > 0) {
            nowMs += qint64(stay) * 1000;
            platform::Clock::set(QDateTime::fromMSecsSinceEpoch(nowMs));
            dialogs.append({ shownMs, nowMs });
        }
        if (random() % 12 == 0) {
            static const char *const minutes[] = { "5", "10", "30", "60", "90" };
            const char *m = minutes[random() % std::size(minutes)];
            mainwindow::alarmSnoozed(record, QLatin1String(m));
            snoozes.insert(id, { nowMs + QByteArray(m).toLongLong() * 60000, 0 });
            ++result->snoozes;
        } else {
            mainwindow::alarmAcknowledged(record);
        }
    }

    // The latest real time an alarm due at dueMs may ring: the tick after it, or the tick
    // after the dialogs that were open from that moment on, one after the other.
    qint64 allowedBy(qint64 dueMs) const
    {
        qint64 allowed = dueMs + 1000;
        for (bool longer = true; longer;) {
            longer = false;
            for (const auto &d : dialogs) {
                // Open on the tick before, or opened on this tick before its turn.
                if (d.first <= allowed && d.second >= allowed - 1000 && d.second + 1000 > allowed) {
                    allowed = d.second + 1000;
                    longer = true;
                }
            }
        }
        return allowed;
    }
};

} // namespace detail

// The run. Leaves the reminder loop and the records as the run left them.
inline Result run(const Options &options)
{
    using namespace detail;
    Result result;
    const QString calendarPath = options.folder + QStringLiteral("/kalender.cvk");
    const QString addressPath = options.folder + QStringLiteral("/adressen.cva");
    {
        QFile address(addressPath);
        if (address.open(QIODevice::WriteOnly))
            address.write("<?xml version=\"1.0\"?>\r\n<!DOCTYPE corvessa SYSTEM "
                          "\"corvessa-address2.dtd\">\r\n\r\n<corvessa>\r\n\r\n</corvessa>\r\n");
    }
    platform::Clock::set(options.from);
    makeRecords(options);
    records::Write_XMLData(
        calendarPath, records::CalendarRecords, records::upperBound(records::CalendarRecords));
    records::CurrentCalendarFile = calendarPath;
    records::CurrentAddressFile = addressPath;
    records::ReadAddressFile(addressPath);
    records::ReadCalendarFile(calendarPath);

    settings::SettingAlarmBehaviour = QStringLiteral("window");
    settings::SettingPlaySound = 0;
    settings::SettingShowEventsInTaskbar = 1;
    settings::SettingShowWholeDayInTaskbar = 0;
    mainwindow::DisplayMode = 1;
    mainwindow::CalendarDisplayMode = 1;
    mainwindow::pageWriters() = mainwindow::PageWriters();

    // Expected: every occurrence the engine gives, day by day, whose alarm comes in the
    // stretch (after its first moment, up to its last).
    const OleDate fromValue = platform::fromQDateTime(options.from);
    const OleDate toValue = platform::fromQDateTime(options.to);
    QHash<QString, Expected> expected;
    for (int i = 1; i <= records::upperBound(records::CalendarRecords); ++i) {
        const records::CalendarRecord &record = records::CalendarRecords.at(i);
        if (record.BuiltIn || !compute::ringsAlarms(record))
            continue;
        const QString key = compute::alarmRecordKey(record);
        const double lead = record.AlarmBefore / 1440.0;
        for (double day = std::floor(fromValue) - 1; day <= std::floor(toValue + lead) + 1; ++day) {
            const OleDate occurrence = compute::nextOccurrenceOf(record, day);
            if (std::floor(occurrence) != day)
                continue;
            if (record.RecurrenceKind == QLatin1String("overnight")
                && day != std::floor(record.StartDate))
                continue;
            const OleDate moment = occurrence - lead;
            if (compute::wholeSeconds(moment) <= compute::wholeSeconds(fromValue)
                || compute::wholeSeconds(moment) > compute::wholeSeconds(toValue))
                continue;
            expected.insert(
                key + QLatin1Char('@') + QString::number(compute::wholeSeconds(occurrence)),
                { realMoment(moment), 0, 0 });
        }
    }
    result.expected = int(expected.size());

    Host host;
    host.random.seed(options.seed + 1);
    host.expected = &expected;
    host.result = &result;
    mainwindow::resetReminderLoop(fromValue);
    const qint64 end = options.to.toMSecsSinceEpoch();
    for (host.nowMs = options.from.toMSecsSinceEpoch() + 1000; host.nowMs <= end;
         host.nowMs += 1000) {
        platform::Clock::set(QDateTime::fromMSecsSinceEpoch(host.nowMs));
        mainwindow::Timer1_Timer(host);
    }

    for (auto it = expected.cbegin(); it != expected.cend(); ++it) {
        // A moment in the last second may still be waiting for its tick.
        if (it->rung == 0 && it->dueMs <= end) {
            ++result.missing;
            if (result.examples.size() < 12)
                result.examples << QStringLiteral("fehlt: ") + it.key();
        }
    }
    for (auto it = host.snoozes.cbegin(); it != host.snoozes.cend(); ++it) {
        if (it->second == 0 && host.allowedBy(it->first) <= end) {
            ++result.snoozesMissing;
            if (result.examples.size() < 12)
                result.examples << QStringLiteral("Erinnerung fehlt: ") + it.key();
        }
    }
    return result;
}

} // namespace alarmyear
