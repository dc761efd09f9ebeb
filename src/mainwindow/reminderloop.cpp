#include "mainwindow/reminderloop.h"

#include "compute/alarmstate.h"
#include "compute/displaytexts.h"
#include "compute/occurrences.h"
#include "mainwindow/alarmform.h"
#include "mainwindow/missedrecords.h"
#include "mainwindow/pendingservices.h"
#include "mainwindow/viewdispatcher.h"
#include "platform/clock.h"
#include "platform/folders.h"
#include "platform/htmldocument.h"
#include "platform/htmltextfilter.h"
#include "platform/vbnum.h"
#include "records/addressfile.h"
#include "records/appstate.h"
#include "records/calendarfile.h"
#include "records/hooks.h"
#include "records/sorts.h"
#include "settings/settings.h"

#include <QDate>
#include <QHash>

#include <algorithm>
#include <bit>
#include <cmath>
#include <unordered_map>
#include <vector>

namespace mainwindow {

OleDate NextAlarmTime = 0;
QString TrayToolTip;
qint16 AlarmRecordIndex = 0;
bool BoldDaysStale = false;
bool EventListSortAscending = false;

namespace {

using records::CalendarRecord;
using records::CalendarRecords;

// The day the loop last handled; a tick on another day is the change of day.
OleDate loopDay = 0;
int modalDialogs = 0;
bool inTick = false;
// Work held back while a modal dialog was open.
bool sortDeferred = false;
// The calendar page shown is to be drawn anew after the dialog.
bool redrawDeferred = false;
// The moment last stored for the next start's report of missed alarms.
OleDate alarmCheckStored = 0;

std::function<void(const QString &)> &soundPlayer()
{
    static std::function<void(const QString &)> player;
    return player;
}

std::function<void(bool)> &loopSwitch()
{
    static std::function<void(bool)> handler;
    return handler;
}

using compute::wholeSeconds;

bool neverRings(const CalendarRecord &record)
{
    return !compute::ringsAlarms(record);
}

bool isArmed(const CalendarRecord &record)
{
    return record.AlarmArmed == 1 && record.AlarmTime > 0 && !neverRings(record);
}

bool heldBack(const ReminderHost &host)
{
    return modalDialogs > 0 || host.modalDialogOpen();
}

OleDate earliestArmedAlarm()
{
    OleDate earliest = 0;
    for (int i = 1; i <= records::upperBound(CalendarRecords); ++i) {
        const CalendarRecord &record = CalendarRecords.at(i);
        if (isArmed(record) && (earliest == 0 || record.AlarmTime < earliest))
            earliest = record.AlarmTime;
    }
    return earliest;
}

void composeTrayToolTip(OleDate now)
{
    using platform::Format;
    const bool showEvents = settings::SettingShowEventsInTaskbar == 1;
    TrayToolTip
        = showEvents ? QStringLiteral("kein anstehender Termin") : QStringLiteral("Corvessa ZT");
    const int n = records::upperBound(CalendarRecords);

    if (showEvents && settings::SettingShowWholeDayInTaskbar == 1) {
        QString tip = Format(now, QStringLiteral("Long Date"));
        const double today = std::floor(now);
        for (int i = 1; i <= n; ++i) {
            const CalendarRecord &record = CalendarRecords.at(i);
            if (std::floor(record.NextOccurrence) != today || neverRings(record))
                continue;
            compute::BuildDisplayTexts(CalendarRecords, i, i, record.NextOccurrence, true);
            const CalendarRecord &built = CalendarRecords.at(i);
            tip += QStringLiteral("\r\n");
            if (built.AddTime)
                tip += platform::plainTextOf(Format(built.StartTime, QStringLiteral("Short Time"))
                    + QStringLiteral(": ") + built.DisplaySummary);
            else
                tip += platform::plainTextOf(built.DisplaySummary);
        }
        TrayToolTip = tip.trimmed();
        return;
    }

    // The record whose alarm comes first, wherever it stands in the calendar.
    int nearest = 0;
    const qint64 nowSeconds = wholeSeconds(now);
    for (int i = 1; i <= n; ++i) {
        const CalendarRecord &record = CalendarRecords.at(i);
        if (!isArmed(record) || wholeSeconds(record.AlarmTime) <= nowSeconds)
            continue;
        if (nearest == 0 || record.AlarmTime < CalendarRecords.at(nearest).AlarmTime)
            nearest = i;
    }
    if (nearest == 0 || !showEvents)
        return;
    const OleDate reference = CalendarRecords.at(nearest).NextOccurrence;
    compute::BuildDisplayTexts(CalendarRecords, nearest, nearest, reference, true);
    const CalendarRecord &record = CalendarRecords.at(nearest);
    QString tip = Format(record.NextOccurrence, QStringLiteral("Short Date"));
    if (record.AddTime)
        tip += QStringLiteral(" - ") + Format(record.StartTime, QStringLiteral("Short Time"));
    tip += QStringLiteral(": ") + record.DisplaySummary;
    TrayToolTip = platform::plainTextOf(tip);
}

// The fields of a moment as the date layer gives them, the year held to four digits.
struct MomentFields
{
    int year = 0;
    int month = 0;
    int day = 0;
    int hour = 0;
    int minute = 0;
};

MomentFields momentFields(OleDate moment)
{
    constexpr qint64 SecondsPerDay = 86400;
    const double value = std::isfinite(moment) ? moment : 0.0;
    const qint64 total = wholeSeconds(value);
    qint64 day = total / SecondsPerDay;
    if (total % SecondsPerDay < 0)
        --day;
    const qint64 second = total - day * SecondsPerDay;
    MomentFields fields;
    // The proleptic Gregorian calendar from the day count, without a date object: the
    // rebuild takes three of these per record.
    const qint64 z = day + 693899; // days from 0000-03-01
    const qint64 era = (z >= 0 ? z : z - 146096) / 146097;
    const qint64 dayOfEra = z - era * 146097;
    const qint64 yearOfEra
        = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const qint64 dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const qint64 shifted = (5 * dayOfYear + 2) / 153;
    fields.day = int(dayOfYear - (153 * shifted + 2) / 5 + 1);
    fields.month = int(shifted < 10 ? shifted + 3 : shifted - 9);
    const qint64 year = yearOfEra + era * 400 + (fields.month <= 2 ? 1 : 0);
    fields.year = int(std::clamp<qint64>(year, 0, 9999));
    fields.hour = int(second / 3600);
    fields.minute = int(second / 60 % 60);
    return fields;
}

// The moment as "yyyymmddhhnn" (or "yyyymmdd"), as the date layer formats it. Written out
// by hand: the general formatter would take most of the time on a large calendar.
QString stamp(OleDate moment, bool withTime)
{
    const MomentFields fields = momentFields(moment);
    QChar text[12];
    int length = 0;
    const auto put = [&](int value, int digits) {
        for (int d = digits - 1; d >= 0; --d, value /= 10)
            text[length + d] = QLatin1Char(char('0' + value % 10));
        length += digits;
    };
    put(fields.year, 4);
    put(fields.month, 2);
    put(fields.day, 2);
    if (withTime) {
        put(fields.hour, 2);
        put(fields.minute, 2);
    }
    return QString(text, length);
}

// The same digits as one number, which orders as the text does.
qint64 stampNumber(OleDate moment, bool withTime)
{
    const MomentFields fields = momentFields(moment);
    const qint64 date = qint64(fields.year) * 10000 + fields.month * 100 + fields.day;
    return withTime ? date * 10000 + fields.hour * 100 + fields.minute : date;
}

// SortKeyFold, skipped for the common key that has nothing to fold.
QString folded(const QString &key)
{
    for (const QChar c : key) {
        if (c.unicode() >= 0xc4 || c == QLatin1Char('\''))
            return records::SortKeyFold(key);
    }
    return key;
}

// The day numbers of 0001-01-01 and 9999-01-01: between them the key's four year digits
// hold every moment as it is.
constexpr qint64 FirstDayOfYear1 = -693593;
constexpr qint64 FirstDayOfYear9999 = 2958101;
constexpr qint64 MinutesPerDay = 1440;

// orderNumber of a moment outside those years: the stamp clamps its year to 0000 or 9999,
// so it keeps its clamped order below and above all others, by the stamp's month, day and
// time.
[[gnu::noinline]] qint64 clampedOrderNumber(OleDate moment, bool withTime)
{
    const MomentFields fields = momentFields(moment);
    const qint64 monthDay = fields.month * 100 + fields.day;
    const qint64 tail = withTime ? monthDay * 10000 + fields.hour * 100 + fields.minute : monthDay;
    if (fields.year == 0) // below every later key: the tail stays under 20,000,000
        return (withTime ? FirstDayOfYear1 * MinutesPerDay : FirstDayOfYear1) - 20000000 + tail;
    return (withTime ? FirstDayOfYear9999 * MinutesPerDay : FirstDayOfYear9999) + tail;
}

// A number that orders and ties as stampNumber does, made without the calendar: the minute
// (or the day) itself.
inline qint64 orderNumber(OleDate moment, bool withTime)
{
    constexpr qint64 First = FirstDayOfYear1 * 86400;
    const qint64 total = wholeSeconds(std::isfinite(moment) ? moment : 0.0);
    if (total < First || total >= FirstDayOfYear9999 * 86400)
        return clampedOrderNumber(moment, withTime);
    // Counted from the first second of year 1, so that the division rounds down.
    const quint64 since = quint64(total - First);
    return withTime ? FirstDayOfYear1 * MinutesPerDay + qint64(since / 60)
                    : FirstDayOfYear1 + qint64(since / 86400);
}

// The display texts the rebuild gave a record whose texts hold neither tags nor links, with
// everything they were made from. Such a text is the stored text, with the time before it
// when the record shows its time; so while these inputs stay, so does the text. The stored
// texts are kept shared: a text changed in place is detached from the kept one and so never
// looks the same.
struct DisplayMemo
{
    QString text;
    QString summary;
    QString recurrenceKind;
    QString displayText;
    QString displaySummary;
    OleDate startTime = 0;
    OleDate endTime = 0;
    records::Flag addTime = 0;
    records::Flag addEndTime = 0;
    bool overnight = false;
    bool sameDay = false;
    mutable quint32 rebuild = 0; // the last rebuild that took it
};

struct DisplayMemoKey
{
    const QChar *text;
    const QChar *summary;
    bool operator==(const DisplayMemoKey &other) const
    {
        return text == other.text && summary == other.summary;
    }
};

struct DisplayMemoHash
{
    size_t operator()(const DisplayMemoKey &key) const
    {
        return size_t(qHashMulti(0, quintptr(key.text), quintptr(key.summary)));
    }
};

// Found by the stored texts themselves, so that the pages' own sorts of the calendar between
// two rebuilds lose nothing. A node map: the places below point into it.
std::unordered_map<DisplayMemoKey, DisplayMemo, DisplayMemoHash> &displayMemos()
{
    static std::unordered_map<DisplayMemoKey, DisplayMemo, DisplayMemoHash> memos;
    return memos;
}
// The memo of the record at each place of the calendar as the last rebuild left it (null
// for none), tried first: a calendar nobody sorted since needs no search.
std::vector<const DisplayMemo *> &displayMemoPlaces()
{
    static std::vector<const DisplayMemo *> places;
    return places;
}
quint32 rebuildCount = 0;

// The same characters in the same place: a kept text shares them until either is changed.
bool sameText(const QString &a, const QString &b)
{
    return a.data_ptr().data() == b.data_ptr().data() && a.size() == b.size();
}

bool sameBits(double a, double b)
{
    return std::bit_cast<quint64>(a) == std::bit_cast<quint64>(b);
}

bool sameDayShown(const CalendarRecord &record)
{
    return std::floor(record.LastOccurrence) == std::floor(record.NextOccurrence);
}

// True when the memo was made from what the record holds now, as far as its texts read it.
bool memoFits(const DisplayMemo &memo, const CalendarRecord &record)
{
    if (!sameText(memo.text, record.Text) || !sameText(memo.summary, record.Summary)
        || memo.addTime != record.AddTime)
        return false;
    if (record.AddTime != records::True)
        return true;
    if (!sameText(memo.recurrenceKind, record.RecurrenceKind)
        || !sameBits(memo.startTime, record.StartTime) || memo.addEndTime != record.AddEndTime)
        return false;
    if (record.AddEndTime == records::True && !sameBits(memo.endTime, record.EndTime))
        return false;
    return !memo.overnight || memo.sameDay == sameDayShown(record);
}

// What the display texts make of a tag or a "[[" link depends on more than the record.
bool plainText(const QString &text)
{
    const ushort *c = text.utf16();
    const qsizetype size = text.size();
    for (qsizetype at = 0; at < size; ++at) {
        if (c[at] == u'<' || (c[at] == u'[' && at + 1 < size && c[at + 1] == u'['))
            return false;
    }
    return true;
}

// alarmSortKey in parts: compared part by part they order as the key's text does, without
// the text being built for every record at every rebuild. Small, so the sort moves it
// cheaply; the record stays where it is until the order is known.
struct AlarmOrder
{
    qint64 alarm = 0;
    qint64 next = 0;
    qint64 start = 0;
    qint32 priority = 0;
    int index = 0;
};

QString priorityText(qint32 priority)
{
    return (priority >= 0 ? QStringLiteral(" ") : QString()) + QString::number(priority);
}

class AlarmOrderComparer
{
public:
    explicit AlarmOrderComparer(int n)
        : m_summaries(size_t(n) + 1)
        , m_made(size_t(n) + 1, false)
    {
    }

    // The sign of the comparison of the two keys' texts.
    int compare(const AlarmOrder &a, const AlarmOrder &b)
    {
        if (a.alarm != b.alarm)
            return a.alarm < b.alarm ? -1 : 1;
        if (a.next != b.next)
            return a.next < b.next ? -1 : 1;
        if (a.priority == b.priority) {
            if (a.start != b.start)
                return a.start < b.start ? -1 : 1;
            return summary(a.index).compare(summary(b.index));
        }
        const QString pa = priorityText(a.priority);
        const QString pb = priorityText(b.priority);
        if (pa.size() == pb.size())
            return pa.compare(pb);
        // Priorities of different widths: the texts after them meet the digits of the start.
        const QChar zero(u'0');
        const qint64 startA = stampNumber(CalendarRecords.at(a.index).StartDate, false);
        const qint64 startB = stampNumber(CalendarRecords.at(b.index).StartDate, false);
        return (pa + QStringLiteral("%1").arg(startA, 8, 10, zero) + summary(a.index))
            .compare(pb + QStringLiteral("%1").arg(startB, 8, 10, zero) + summary(b.index));
    }

private:
    // Trimmed, lower case and folded, made only when the parts before it are equal.
    const QString &summary(int index)
    {
        if (!m_made[size_t(index)]) {
            m_summaries[size_t(index)]
                = folded(CalendarRecords.at(index).DisplaySummary.trimmed().toLower());
            m_made[size_t(index)] = true;
        }
        return m_summaries[size_t(index)];
    }

    std::vector<QString> m_summaries;
    std::vector<bool> m_made;
};

// The calendar in alarm order: the Shell sort of the record sorts, run over the keys alone,
// then each record that changes its place moved once, along the cycles of the order.
void sortByAlarmKeys(bool ascending)
{
    const int n = records::upperBound(CalendarRecords);
    QList<AlarmOrder> order(n + 1);
    for (int i = 1; i <= n; ++i) {
        const CalendarRecord &record = CalendarRecords.at(i);
        AlarmOrder &key = order[i];
        key.alarm = orderNumber(record.AlarmTime, true);
        key.next = orderNumber(record.NextOccurrence, true);
        key.start = orderNumber(record.StartDate, false);
        key.priority = record.Priority;
        key.index = i;
    }
    AlarmOrderComparer comparer(n);
    const auto outOfOrder = [&comparer, ascending](const AlarmOrder &a, const AlarmOrder &b) {
        const int c = comparer.compare(a, b);
        return ascending ? c > 0 : c < 0;
    };
    // The Shell sort exchanges only elements out of order, so it leaves a calendar in order
    // as it is; and whether it is in order, its neighbours tell.
    bool inOrder = true;
    for (int i = 1; i < n && inOrder; ++i)
        inOrder = !outOfOrder(order.at(i), order.at(i + 1));
    if (inOrder)
        return;
    // Where no two keys are equal there is only one order, which any sort finds, the Shell
    // sort too, which ends with a pass at the gap 1; a faster sort finds it sooner. Equal
    // keys keep the places the Shell sort gives them.
    QList<AlarmOrder> sorted = order;
    std::sort(sorted.begin() + 1, sorted.end(),
        [&outOfOrder](const AlarmOrder &a, const AlarmOrder &b) { return outOfOrder(b, a); });
    bool unique = true;
    for (int i = 1; i < n && unique; ++i)
        unique = comparer.compare(sorted.at(i), sorted.at(i + 1)) != 0;
    if (unique)
        order = std::move(sorted);
    else
        records::shellSort(order, n, outOfOrder);
    int firstMoved = 1;
    while (firstMoved <= n && order.at(firstMoved).index == firstMoved)
        ++firstMoved;
    if (firstMoved > n)
        return;
    CalendarRecord *records = CalendarRecords.data();
    // The memos of the display texts keep to their records' places.
    auto &memoPlaces = displayMemoPlaces();
    memoPlaces.resize(size_t(n) + 1, nullptr);
    std::vector<bool> placed(size_t(n) + 1, false);
    for (int i = firstMoved; i <= n; ++i) {
        if (placed[size_t(i)] || order.at(i).index == i)
            continue;
        CalendarRecord held = std::move(records[i]);
        const DisplayMemo *heldMemo = memoPlaces[size_t(i)];
        int to = i;
        for (;;) {
            placed[size_t(to)] = true;
            const int from = order.at(to).index;
            if (from == i)
                break;
            records[to] = std::move(records[from]);
            memoPlaces[size_t(to)] = memoPlaces[size_t(from)];
            to = from;
        }
        records[to] = std::move(held);
        memoPlaces[size_t(to)] = heldMemo;
    }
}

// BuildDisplayTexts over the whole calendar, for now and with the time, taking the texts of
// the last rebuild where they were made from the same inputs. The records are built in
// their order, as the whole pass does, so the placeholders read the same neighbours.
void buildDisplayTexts(OleDate now)
{
    auto &memos = displayMemos();
    auto &places = displayMemoPlaces();
    const quint32 rebuild = ++rebuildCount;
    const int n = records::upperBound(CalendarRecords);
    places.resize(size_t(n) + 1, nullptr);
    for (int i = 1; i <= n; ++i) {
        {
            CalendarRecord &record = CalendarRecords[i];
            const DisplayMemo *memo = places[size_t(i)];
            if (memo == nullptr || !memoFits(*memo, record)) {
                const auto found
                    = memos.find({ record.Text.constData(), record.Summary.constData() });
                memo = found != memos.end() && memoFits(found->second, record) ? &found->second
                                                                               : nullptr;
            }
            places[size_t(i)] = memo;
            if (memo != nullptr) {
                memo->rebuild = rebuild;
                if (!sameText(record.DisplayText, memo->displayText))
                    record.DisplayText = memo->displayText;
                if (!sameText(record.DisplaySummary, memo->displaySummary))
                    record.DisplaySummary = memo->displaySummary;
                continue;
            }
        }
        compute::BuildDisplayTexts(CalendarRecords, i, i, now, false);
        const CalendarRecord &record = CalendarRecords.at(i);
        if (!plainText(record.Text) || !plainText(record.Summary))
            continue;
        DisplayMemo &memo = memos[{ record.Text.constData(), record.Summary.constData() }];
        memo.text = record.Text;
        memo.summary = record.Summary;
        memo.recurrenceKind = record.RecurrenceKind;
        memo.displayText = record.DisplayText;
        memo.displaySummary = record.DisplaySummary;
        memo.startTime = record.StartTime;
        memo.endTime = record.EndTime;
        memo.addTime = record.AddTime;
        memo.addEndTime = record.AddEndTime;
        memo.overnight = record.RecurrenceKind == QLatin1String("overnight");
        memo.sameDay = sameDayShown(record);
        memo.rebuild = rebuild;
        places[size_t(i)] = &memo;
    }
    // The memos of records gone or changed go, and with them the texts they hold; no place
    // points to one of them, since every place was set in this rebuild.
    if (memos.size() > size_t(n)) {
        std::erase_if(
            memos, [rebuild](const auto &entry) { return entry.second.rebuild != rebuild; });
    }
}

// Recomputes every record for now, decides today's alarms, finds the next alarm moment,
// sorts the calendar (unless a dialog holds positions) and composes the tooltip.
void rebuild(ReminderHost &host, bool held)
{
    const OleDate now = platform::Now();
    const int n = records::upperBound(CalendarRecords);
    compute::ComputeNextOccurrences(CalendarRecords, 1, n, now);
    buildDisplayTexts(now);
    NextAlarmTime = earliestArmedAlarm();
    if (held) {
        sortDeferred = true;
    } else {
        sortByAlarmKeys(EventListSortAscending);
        sortDeferred = false;
    }
    composeTrayToolTip(now);
    if (host.inStandby())
        host.SetTaskbarIcon();
    records::AlarmsCurrent = -1;
}

// A clock set back by more than the summer-time hour starts the alarms anew from there.
constexpr double ClockSetBack = 3.0 / 24.0;

qint64 realNow()
{
    return platform::Clock::msecsSinceEpoch();
}

bool alarmPending(OleDate now, qint64 nowMs)
{
    if (NextAlarmTime > 0 && wholeSeconds(now) >= wholeSeconds(NextAlarmTime))
        return true;
    const qint64 snooze = compute::earliestSnooze();
    return snooze != 0 && nowMs >= snooze;
}

// Stores the moment up to which alarms were handled, so that the next start can list the
// alarms that came while the program was not running. The exit stores it too; in between
// every few minutes do, so that a program killed meanwhile lists little twice.
void storeAlarmCheck(bool always = false)
{
    constexpr double Every = 10.0 / 1440.0;
    if (compute::AlarmHorizon <= 0)
        return;
    if (!always && std::abs(compute::AlarmHorizon - alarmCheckStored) < Every)
        return;
    alarmCheckStored = compute::AlarmHorizon;
    writeAlarmCheck(compute::AlarmHorizon);
}

struct DueAlarm
{
    QString key; // sort order: moment, then the rebuild's record key
    QString recordKey;
    QString uid;
    qint32 id = 0;
    int index = 0;
    OleDate moment = 0;
    OleDate occurrence = 0;
    bool snoozed = false;
};

// The alarms that have come, earliest first: the armed occurrences whose moment is not
// after now, and the snoozes whose real time has come (taken out of the snooze list).
QList<DueAlarm> dueAlarms(OleDate now, qint64 nowMs)
{
    QList<DueAlarm> due;
    const int n = records::upperBound(CalendarRecords);
    for (int i = 1; i <= n; ++i) {
        const CalendarRecord &record = CalendarRecords.at(i);
        if (isArmed(record) && compute::alarmDue(record, now)) {
            due.append({ alarmSortKey(record), compute::alarmRecordKey(record), record.Uid,
                record.Id, i, record.AlarmTime, compute::armedOccurrence(record), false });
        }
    }
    auto &snoozes = compute::alarmSnoozes();
    if (!snoozes.isEmpty()) {
        QHash<QString, int> byKey;
        for (int i = 1; i <= n; ++i) {
            if (compute::ringsAlarms(CalendarRecords.at(i)))
                byKey.insert(compute::alarmRecordKey(CalendarRecords.at(i)), i);
        }
        for (auto it = snoozes.begin(); it != snoozes.end();) {
            if (it->dueMs > nowMs) {
                ++it;
                continue;
            }
            const int i = byKey.value(it->key, 0);
            // A record deleted meanwhile takes its snooze with it.
            if (i != 0) {
                const CalendarRecord &record = CalendarRecords.at(i);
                due.append({ stamp(it->dueLocal, true) + alarmSortKey(record), it->key, record.Uid,
                    record.Id, i, it->dueLocal, it->occurrence / 86400.0, true });
            }
            it = snoozes.erase(it);
        }
    }
    for (DueAlarm &d : due) {
        if (!d.snoozed)
            d.key = stamp(d.moment, true) + d.key;
    }
    std::stable_sort(due.begin(), due.end(), [](const DueAlarm &a, const DueAlarm &b) {
        if (wholeSeconds(a.moment) != wholeSeconds(b.moment))
            return a.moment < b.moment;
        return a.key < b.key;
    });
    return due;
}

// The record's position now: an alarm window answered meanwhile may have moved it.
int currentIndex(const DueAlarm &due)
{
    const auto matches = [&](int i) {
        const CalendarRecord &r = CalendarRecords.at(i);
        return r.Uid == due.uid && r.Id == due.id;
    };
    const int n = records::upperBound(CalendarRecords);
    if (due.index <= n && matches(due.index))
        return due.index;
    for (int i = 1; i <= n; ++i) {
        if (matches(i))
            return i;
    }
    return 0;
}

// The record goes on to its next occurrence at the next rebuild.
void undecide(CalendarRecord &record)
{
    record.AlarmTime = 0;
    record.AlarmArmed = 0;
    record.AlarmSnoozed = records::False;
}

// Switches the alarm timers on again however the alarm windows end, unless the program is
// ending meanwhile.
class AlarmTimersBack
{
public:
    explicit AlarmTimersBack(ReminderHost &host)
        : m_host(host)
    {
        m_host.setTimerRunning(MainTimer::Timer1, false);
        m_host.setTimerRunning(MainTimer::TimerTaskbarIcon, false);
    }
    ~AlarmTimersBack()
    {
        if (ExitRequested != 0)
            return;
        m_host.setTimerRunning(MainTimer::Timer1, true);
        m_host.setTimerRunning(MainTimer::TimerTaskbarIcon, true);
    }
    AlarmTimersBack(const AlarmTimersBack &) = delete;
    AlarmTimersBack &operator=(const AlarmTimersBack &) = delete;

private:
    ReminderHost &m_host;
};

// Draws the calendar page shown anew, so that it shows the alarms as they are now. Any other
// page stays as it is: a list holds the user's ticks, an edit page what the user typed, and
// no alarm takes the user away from the page shown, nor from the place on it where the user
// was reading (the month list would go to today's row, the year page to its top).
void redrawCalendarPage(bool held)
{
    if (!isCalendarPage(DisplayMode))
        return;
    if (held) {
        redrawDeferred = true;
        return;
    }
    const platform::HtmlDocument::KeptPlace keptPlace(platform::mainDocument());
    showView(DisplayMode);
}

// False when the occurrence rang already (the clock was set back): it is only passed on.
bool ringsNow(const DueAlarm &d)
{
    return d.snoozed || !compute::alarmRung(d.recordKey, d.occurrence);
}

void alarmWindowPass(ReminderHost &host, bool held, OleDate now, qint64 nowMs)
{
    const QList<DueAlarm> due = dueAlarms(now, nowMs);
    {
        AlarmTimersBack timers(host);
        for (const DueAlarm &d : due) {
            int i = currentIndex(d);
            if (i == 0)
                continue;
            if (!ringsNow(d)) {
                undecide(CalendarRecords[i]);
                continue;
            }
            CalendarRecord &record = CalendarRecords[i];
            record.AlarmTime = d.moment;
            record.AlarmArmed = 1;
            record.AlarmSnoozed = d.snoozed ? records::True : records::False;
            compute::BuildDisplayTexts(CalendarRecords, i, i, d.occurrence, true);
            AlarmRecordIndex = qint16(i);
            takeAlarmReply();
            // A window that fails leaves the alarm armed: the next tick shows it again.
            host.showAlarmForm();
            compute::markAlarmRung(d.recordKey, d.occurrence);
            const AlarmReply reply = takeAlarmReply();
            if (reply.answer == AlarmReply::Snoozed) {
                // Real time: a snooze in the hour that summer time repeats still lasts its
                // minutes.
                const qint64 dueMs = realNow() + qint64(reply.minutes) * 60000;
                compute::alarmSnoozes().append({ d.recordKey, wholeSeconds(d.occurrence), dueMs,
                    platform::fromQDateTime(QDateTime::fromMSecsSinceEpoch(dueMs)) });
            }
            i = currentIndex(d);
            if (i != 0)
                undecide(CalendarRecords[i]);
        }
    }
    records::AlarmsCurrent = 0;
    storeAlarmCheck();
    redrawCalendarPage(held);
}

void standardAlarm(ReminderHost &host, bool held, OleDate now, qint64 nowMs)
{
    // The raised window is the answer: each alarm rings once.
    for (const DueAlarm &d : dueAlarms(now, nowMs)) {
        compute::markAlarmRung(d.recordKey, d.occurrence);
        if (const int i = currentIndex(d))
            undecide(CalendarRecords[i]);
    }
    const int n = records::upperBound(CalendarRecords);
    compute::ComputeNextOccurrences(CalendarRecords, 1, n, now);
    compute::BuildDisplayTexts(CalendarRecords, 1, n, now, false);
    if (settings::SettingPlaySound == 1)
        host.playAlarmSound();
    redrawCalendarPage(held);
    host.raiseForAlarm();
    records::AlarmsCurrent = 0;
    storeAlarmCheck();
}

void changeOfDay(ReminderHost &host, bool held)
{
    const OleDate today = platform::Date();
    if (loopDay == 0)
        loopDay = today;
    if (today == loopDay || held)
        return;
    // Taken first: a reload that fails must not be retried every second.
    loopDay = today;
    DisplayDate = platform::Now();
    host.showNavigationDate(DisplayDate);
    host.refreshBoldDays();
    ComputeTodayAstro();
    records::ReadAddressFile(records::CurrentAddressFile);
    records::ReadCalendarFile(records::CurrentCalendarFile);
    records::runAddBirthdayEvents();
    // The page shown, whichever it is, shows the new day and the reloaded files; a list is
    // not swapped for a calendar page.
    redrawShownPage();
    redrawDeferred = false;
    records::AlarmsCurrent = 0;
    // Occurrences two days gone come up in no decision any more.
    compute::forgetRungBefore(today - 2);
    storeAlarmCheck(true);
}

void tick(ReminderHost &host)
{
    const bool held = heldBack(host);
    if (BoldDaysStale && !held) {
        BoldDaysStale = false;
        host.refreshBoldDays();
    }
    const OleDate now = platform::Now();
    const qint64 nowMs = realNow();
    host.setDayText(dayText(now));
    host.refreshMoon();
    AutoBackup();
    if (compute::AlarmHorizon <= 0 || now < compute::AlarmHorizon - ClockSetBack)
        compute::AlarmHorizon = now;
    if (records::upperBound(CalendarRecords) < 1) {
        compute::AlarmHorizon = std::max(compute::AlarmHorizon, now);
        return;
    }

    // Decided up to the last tick's moment, so whatever came since rings now.
    if (records::AlarmsCurrent == 0 || (sortDeferred && !held))
        rebuild(host, held);
    if (redrawDeferred && !held) {
        redrawDeferred = false;
        redrawCalendarPage(false);
    }

    const bool pending = alarmPending(now, nowMs);
    // From here on the alarms up to now are handled (the hour that summer time repeats
    // keeps the later moment: its alarms have rung).
    compute::AlarmHorizon = std::max(compute::AlarmHorizon, now);
    if (pending) {
        if (settings::SettingAlarmBehaviour == QLatin1String("window")) {
            alarmWindowPass(host, held, now, nowMs);
        } else {
            standardAlarm(host, held, now, nowMs);
            return;
        }
    }
    changeOfDay(host, held);
}

} // namespace

void Timer1_Timer(ReminderHost &host)
{
    // A message box of a reload lets timer events run; the running tick finishes first.
    if (inTick)
        return;
    inTick = true;
    try {
        tick(host);
    } catch (...) {
        // A tick that failed starts the next one with a rebuild.
        records::AlarmsCurrent = 0;
    }
    inTick = false;
}

void TimerTaskbarIcon_Timer(ReminderHost &host)
{
    if (host.inStandby())
        host.SetTaskbarIcon();
}

void PlayAlarmSound()
{
    if (soundPlayer())
        soundPlayer()(platform::programPath(settings::SettingSoundFile));
}

void setSoundPlayer(std::function<void(const QString &path)> player)
{
    soundPlayer() = std::move(player);
}

void beginModalDialog()
{
    ++modalDialogs;
}

void endModalDialog()
{
    if (modalDialogs > 0)
        --modalDialogs;
}

void setReminderLoopRunning(bool running)
{
    if (loopSwitch())
        loopSwitch()(running);
}

void setReminderLoopSwitch(std::function<void(bool running)> handler)
{
    loopSwitch() = std::move(handler);
}

void resetReminderLoop(OleDate watchingSince)
{
    compute::clearAlarmMemory();
    displayMemos().clear();
    displayMemoPlaces().clear();
    compute::AlarmHorizon = watchingSince > 0 ? watchingSince : platform::Now();
    loopDay = platform::Date();
    modalDialogs = 0;
    inTick = false;
    sortDeferred = false;
    redrawDeferred = false;
    alarmCheckStored = compute::AlarmHorizon;
    NextAlarmTime = 0;
    TrayToolTip.clear();
    AlarmRecordIndex = 0;
    BoldDaysStale = false;
    records::AlarmsCurrent = 0;
}

QString alarmSortKey(const CalendarRecord &record)
{
    return folded(stamp(record.AlarmTime, true) + stamp(record.NextOccurrence, true)
        + (record.Priority >= 0 ? QStringLiteral(" ") : QString())
        + QString::number(record.Priority) + stamp(record.StartDate, false)
        + record.DisplaySummary.trimmed().toLower());
}

} // namespace mainwindow
