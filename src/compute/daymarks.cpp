#include "compute/daymarks.h"

#include "compute/daylists.h"
#include "compute/digits.h"
#include "compute/occurrences.h"
#include "records/calendarrecord.h"
#include "records/diaryfile.h"

#include <cmath>

namespace compute {

QList<bool> DayHasEvent;
QList<qint16> DaySpecialEvent;

namespace {

using platform::OleDate;
using records::CalendarRecord;

qint64 dayCountOf(OleDate from, OleDate to)
{
    return std::max<qint64>(0, qint64(std::floor(to) - std::floor(from)) + 1);
}

// "yyyymmddhhnn" of the minute; every record with an occurrence in the period has one.
QString minuteKey(OleDate date)
{
    const DateParts parts = datePartsOf(date);
    if (parts.year < 0 || parts.year > 9999) {
        return QStringLiteral("%1%2%3%4%5")
            .arg(parts.year, 4, 10, QLatin1Char('0'))
            .arg(parts.month, 2, 10, QLatin1Char('0'))
            .arg(parts.day, 2, 10, QLatin1Char('0'))
            .arg(parts.hour, 2, 10, QLatin1Char('0'))
            .arg(parts.minute, 2, 10, QLatin1Char('0'));
    }
    QChar key[12];
    QChar *at = writeDigits(key, parts.year, 4);
    at = writeDigits(at, parts.month, 2);
    at = writeDigits(at, parts.day, 2);
    at = writeDigits(at, parts.hour, 2);
    writeDigits(at, parts.minute, 2);
    return QString(key, 12);
}

// Marks the day of the record's next occurrence. A day outside the period (an ended series
// falls back to an earlier occurrence) is left alone.
void markOccurrence(const CalendarRecord &record, OleDate from)
{
    const double index = std::floor(record.NextOccurrence) - std::floor(from) + 1;
    if (index < 1 || index >= double(DayHasEvent.size()))
        return;
    DayHasEvent[qsizetype(index)] = true;
    if (record.SpecialEvent > 0)
        DaySpecialEvent[qsizetype(index)] = record.SpecialEvent;
}

} // namespace

void MarkEventDays(OleDate from, OleDate to)
{
    const qint64 days = dayCountOf(from, to);
    DayHasEvent = QList<bool>(days + 1, false);
    DaySpecialEvent = QList<qint16>(days + 1, 0);

    QList<CalendarRecord> &calendar = records::CalendarRecords;
    const qint32 last = records::upperBound(calendar);
    ComputeNextOccurrences(calendar, 1, last, from);

    // The records with an occurrence in the period come first, in the order of it.
    OccurrencePass pass;
    static const QString outside = QStringLiteral("x");
    QStringList keys(last + 1);
    const double firstDay = std::floor(from);
    const double lastDay = std::floor(to);
    for (qint32 i = 1; i <= last; ++i) {
        const CalendarRecord &record = calendar.at(i);
        // An overnight record whose first day is an exception has no next occurrence for
        // that day, and still its second day.
        if (kindIs(record.RecurrenceKind, QLatin1StringView("overnight"))) {
            const double second = std::floor(record.StartDate) + 1;
            const double next = std::floor(record.NextOccurrence);
            if ((next < firstDay || next > lastDay) && second >= firstDay && second <= lastDay
                && second > next)
                pass.compute(calendar, i, from + (second - firstDay));
        }
        const bool listed = !kindIs(record.RecurrenceKind, QLatin1StringView("always"))
            && !kindIs(record.RecurrenceKind, QLatin1StringView("todo"))
            && record.NextOccurrence >= from && std::floor(record.NextOccurrence) <= std::floor(to);
        keys[i] = listed ? minuteKey(record.NextOccurrence) : outside;
    }
    sortRecordsByKeys(calendar, keys);

    // Only the records with an occurrence in the period are walked, each through its own
    // occurrences, instead of every record being computed for every day.
    for (qint32 i = 1; i <= last; ++i) {
        CalendarRecord &record = calendar[i];
        if (record.SortKey.toString() == outside)
            break;
        markOccurrence(record, from);
        OleDate previous = platform::NoDate;
        for (;;) {
            if (kindIs(record.RecurrenceKind, QLatin1StringView("none"))
                || std::floor(record.NextOccurrence) > lastDay)
                break;
            if (record.NextOccurrence <= previous)
                break;
            previous = record.NextOccurrence;
            pass.compute(calendar, i, record.NextOccurrence + 1);
            if (std::floor(record.NextOccurrence) <= lastDay)
                markOccurrence(record, from);
        }
    }
}

void MarkDiaryDays(OleDate from, OleDate to)
{
    const qint64 days = dayCountOf(from, to);
    DayHasEvent = QList<bool>(days + 1, false);
    // Every entry is looked at: the marks do not depend on the diary's order.
    const double firstDay = std::floor(from);
    const double lastDay = std::floor(to);
    const QList<records::DiaryRecord> &diary = records::DiaryRecords;
    for (qsizetype i = 1; i < diary.size(); ++i) {
        const double day = std::floor(diary.at(i).EntryDate);
        if (day >= firstDay && day <= lastDay)
            DayHasEvent[qsizetype(day - firstDay) + 1] = true;
    }
}

} // namespace compute
