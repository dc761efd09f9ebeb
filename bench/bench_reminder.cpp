// One tick of the reminder loop over 10,000 calendar records: when nothing changed (the
// common second) and when the calendar changed (the tick rebuilds the alarm state, sorts
// the calendar and composes the tooltip), also after a page sorted the calendar its own way
// (as the pages do when they are drawn after a change). The clock stands at 2026-05-06
// 10:00; the quiet ticks run within that second, so no alarm comes due between them.

#include "benchtiming.h"
#include "compute/alarmstate.h"
#include "mainwindow/reminderloop.h"
#include "mainwindow/viewdispatcher.h"
#include "platform/clock.h"
#include "records/appstate.h"
#include "records/calendarrecord.h"
#include "settings/settings.h"

#include <QCoreApplication>
#include <QDate>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <random>

using namespace mainwindow;

namespace {

constexpr int RecordCount = 10000;
const QDate Epoch(1899, 12, 30);

class QuietHost : public ReminderHost
{
public:
    void setDayText(const QString &) override { }
    void showNavigationDate(OleDate) override { }
    void refreshMoon() override { }
    void refreshBoldDays() override { }
    bool inStandby() const override { return false; }
    void SetTaskbarIcon() override { }
    void showAlarmForm() override
    {
        compute::acknowledgeAlarm(records::CalendarRecords[AlarmRecordIndex]);
    }
    void playAlarmSound() override { }
    void raiseForAlarm() override { }
    void setTimerRunning(MainTimer, bool) override { }
    bool modalDialogOpen() const override { return false; }
};

void makeRecords()
{
    std::mt19937 random(20260506);
    auto pick = [&](int n) { return int(random() % unsigned(n)); };
    records::resizeFresh(records::CalendarRecords, RecordCount);
    for (int i = 1; i <= RecordCount; ++i) {
        records::CalendarRecord &r = records::CalendarRecords[i];
        const QDate start = QDate(2000, 1, 1).addDays(pick(9600));
        r.StartDate = Epoch.daysTo(start);
        r.StartTime = (8 * 4 + pick(48)) / 96.0;
        r.StartDate += r.StartTime;
        r.EndDate = r.StartDate;
        r.EndKind = QStringLiteral("none");
        r.AlarmBefore = 15 * pick(4);
        r.AddTime = records::True;
        r.Id = i;
        r.Uid = QString::number(i);
        r.Color = QStringLiteral("#000000");
        r.Text = QStringLiteral("Eintrag %1 mit etwas Text").arg(i);
        r.Summary = QStringLiteral("Eintrag %1").arg(i);
        switch (pick(6)) {
        case 0:
            r.RecurrenceKind = QStringLiteral("none");
            break;
        case 1:
            r.RecurrenceKind = QStringLiteral("daily");
            r.DailyInterval = 1 + pick(3);
            break;
        case 2:
            r.RecurrenceKind = QStringLiteral("weekly");
            r.WeeklyInterval = 1;
            r.Weekdays[start.dayOfWeek()] = records::True;
            break;
        case 3:
            r.RecurrenceKind = QStringLiteral("monthly_exact");
            r.MonthlyExactInterval = 1;
            break;
        case 4:
            r.RecurrenceKind = QStringLiteral("yearly_exact");
            r.YearlyExactInterval = 1;
            break;
        default:
            r.RecurrenceKind = QStringLiteral("todo");
            break;
        }
    }
}

double millisecondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
        .count();
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    settings::SettingAlarmBehaviour = QStringLiteral("window");
    settings::SettingShowEventsInTaskbar = 1;
    settings::SettingShowWholeDayInTaskbar = 0;
    DisplayMode = 1;
    bench::useClock(QDateTime(QDate(2026, 5, 6), QTime(10, 0, 0)));
    makeRecords();
    resetReminderLoop();
    QuietHost host;

    // The first tick decides the alarms of the day and sorts the calendar from file order.
    auto first = std::chrono::steady_clock::now();
    Timer1_Timer(host);
    const double firstMs = millisecondsSince(first);

    constexpr int Quiet = 20000;
    auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < Quiet; ++i)
        Timer1_Timer(host);
    const double quietMs = millisecondsSince(start) / Quiet;

    constexpr int Changed = 30;
    double changedMs = 0;
    for (int i = 0; i < Changed; ++i) {
        records::AlarmsCurrent = 0; // the calendar changed
        start = std::chrono::steady_clock::now();
        Timer1_Timer(host);
        changedMs += millisecondsSince(start);
    }
    changedMs /= Changed;

    // A page's own order, here the file order, as the tick finds it after a redraw.
    double resortedMs = 0;
    for (int i = 0; i < Changed; ++i) {
        std::sort(records::CalendarRecords.begin() + 1, records::CalendarRecords.end(),
            [](const records::CalendarRecord &a, const records::CalendarRecord &b) {
                return a.Id < b.Id;
            });
        records::AlarmsCurrent = 0;
        start = std::chrono::steady_clock::now();
        Timer1_Timer(host);
        resortedMs += millisecondsSince(start);
    }
    resortedMs /= Changed;

    bench::row("reminder tick, nothing changed, 10,000 records", quietMs, 0.1);
    bench::row("reminder tick, calendar changed, 10,000 records", changedMs, 10);
    bench::row("reminder tick, calendar changed and sorted by a page, 10,000 records", resortedMs);
    bench::row("first reminder tick, calendar in file order", firstMs);
    return 0;
}
