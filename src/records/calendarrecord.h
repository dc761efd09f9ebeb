#pragma once

// One calendar entry (appointment, birthday, anniversary, to-do, special day) and the
// array that holds them all. Element 0 of every record array is the scratch record (the
// editors' working copy); the records occupy 1 to the upper bound, and an empty store
// holds element 0 only.

#include "platform/oledate.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <array>
#include <memory>
#include <vector>

namespace records {

using platform::OleDate;

// Flags are 16-bit integers: 0 = false, -1 = true (any non-zero value reads as true).
using Flag = qint16;
inline constexpr Flag True = -1;
inline constexpr Flag False = 0;

// Run time: a record's rule as numbers, made by the recurrence engine from the rule's texts
// and the record's dates and intervals the first time it needs them. It keeps those texts
// (shared, not copied) and numbers, so the engine sees at once when any of them changed, and
// makes the numbers anew.
struct CompiledRule
{
    QString recurrenceKind;
    QString endKind;
    QString exceptions;
    QString monthlyCount;
    QString monthlyWeekday;
    QString yearlyCount;
    QString yearlyWeekday;
    OleDate startDate = 0;
    OleDate endDate = 0;
    qint32 interval = 0; // the interval field of the kind
    std::array<Flag, 8> weekdays {};

    int kind = 0;
    int endRule = 0;
    qint64 endCount = 0;
    std::vector<qint64> exceptionDays; // day numbers, ascending
    struct Variable
    {
        int dayKind = 0;
        int ordinal = 1;
        bool last = false;
        int weekday = 1;
    };
    Variable monthly;
    Variable yearly;

    // The record's start as a day, and whether it lies in the date range.
    double startDay = 0;
    bool startInRange = false;
    double endDay = 0; // the day of the end date

    // The occurrences as a series numbered from 0 at the start, for the kinds that have one
    // (series.kind > 0); only the engine reads these.
    struct Series
    {
        int kind = 0;
        qint64 start = 0;
        qint64 interval = 1; // days, weeks or months
        bool skipsExceptionsBackward = false;
        qint64 firstNumber = 0; // working days
        qint64 week0Monday = 0; // weekly
        std::array<qint8, 7> chosen {}; // weekly: the chosen weekdays, ascending
        std::array<qint8, 9> chosenBefore {}; // weekly: how many chosen weekdays precede one
        int chosenCount = 0;
        int chosenBeforeStart = 0;
        qint64 startMonth = 0; // monthly and yearly
        int startDayOfMonth = 1;
        Variable rule;
        // The index of the last occurrence that the end rule and the date range allow, -1 for
        // none, and its day; with an end rule (hasEnd), the moment it ends. The fallback is the
        // occurrence taken when none from the reference day on may be: the last one that is no
        // exception.
        qint64 upper = -1;
        qint64 upperDay = 0;
        bool hasEnd = false;
        OleDate endMoment = 0;
        qint64 fallback = -1;
        qint64 fallbackDay = 0;
    };
    Series series;
};

struct CalendarRecord
{
    QString Icon;
    QString Category;
    Flag AddEndTime = 0;
    qint16 SpecialEvent = 0;
    Flag AlarmSnoozed = 0; // run time
    OleDate AlarmTime = 0; // run time: 0 = not yet decided, -1 = no alarm today
    QString MailAddress; // run time: birthday entries of the address book
    QString Uid; // stored with the record; made from the body for a record read without one
    // Run time: the uid the record has at every load of its file (the stored one, or the one
    // made from its body until the next write stores it). A record whose Uid is no longer
    // this one has a uid of this session only until the file is written.
    QString StoredUid;
    qint16 AlarmArmed = 0; // run time: 1 while the alarm has still to fire
    Flag AddTime = 0;
    Flag Selected = 0; // run time
    QString Exceptions; // "yyyy-mm-dd|" per date
    QString Source; // run time: "" open file, a path, or "Addresses"
    qint16 SourceIndex = 0; // run time
    QString RawXML; // run time: the body as cut, until Get_XMLData parses it
    OleDate StartDate = 0;
    OleDate StartTime = 0;
    OleDate EndDate = 0;
    OleDate EndTime = 0;
    QString EndKind; // "none", "date" or a count
    QString Text;
    QString Summary;
    QString RecurrenceKind;
    qint32 AlarmBefore = 0;
    qint32 DaysBefore = 0;
    qint32 DaysAfter = 0;
    qint32 DailyInterval = 0;
    qint32 WeeklyInterval = 0;
    std::array<Flag, 8> Weekdays {}; // 1 = Monday .. 7 = Sunday; 0 unused
    qint32 MonthlyExactInterval = 0;
    QString MonthlyCount;
    qint32 MonthlyVariableInterval = 0;
    QString MonthlyWeekday;
    qint32 YearlyExactInterval = 0;
    QString YearlyCount;
    QString YearlyWeekday;
    qint32 YearlyVariableInterval = 0;
    qint32 Id = 0;
    QString Color;
    qint32 Group = 0;
    qint32 Priority = 0;
    OleDate NextOccurrence = 0; // run time
    OleDate LastOccurrence = 0; // run time
    QString DisplayText; // run time
    QString DisplaySummary; // run time
    QVariant SortKey; // run time: a number or a text
    // Run time: true on the built-in entry that the reader adds, so that it is known by
    // this flag and never by its text.
    bool BuiltIn = false;
    std::shared_ptr<const CompiledRule> Rule; // run time
};

} // namespace records

// A record may be moved by copying its bytes (QList then moves records with memmove, and the
// record sort places them without running a constructor): every member is. QString and
// QVariant are declared relocatable by Qt (QVariant keeps only relocatable values inside
// itself); the flags, numbers and dates are plain values; std::array of flags is trivial;
// std::shared_ptr (libstdc++) is two pointers, and neither its object nor its control block
// points back at the shared_ptr itself.
Q_DECLARE_TYPEINFO(records::CalendarRecord, Q_RELOCATABLE_TYPE);

namespace records {

// The records of the open calendar file, then those of the additional files, then the
// generated birthday entries. Element 0 is the scratch record.
extern QList<CalendarRecord> CalendarRecords;
// Base index of a group of appended records.
extern qint32 CalendarRecordCount;
// Paths of the additional calendar files; element 0 is unused ("").
extern QStringList AddFiles;

// The upper bound of a record array (the number of records).
template <typename T> inline int upperBound(const QList<T> &array)
{
    return int(array.size()) - 1;
}
// Sizes an array anew to 0..count with fresh records (all earlier elements are gone).
template <typename T> inline void resizeFresh(QList<T> &array, int count)
{
    array = QList<T>(count + 1);
}
// Grows or shrinks an array to 0..upper, keeping the elements that stay.
template <typename T> inline void resizePreserve(QList<T> &array, int upper)
{
    array.resize(upper + 1);
}

// A record id that no record of CalendarRecords has yet, at least 1 (see FreeIds).
qint32 NewEventId();
// A new uid: 32 hexadecimal digits of an MD5 digest over random numbers and a time stamp;
// unique within CalendarRecords.
QString NewEventUid();
// The MD5 digest of a random number, the given text and a second random number: the
// common form of the uids of records, notes and addresses.
QString newDigestUid(const QString &middle);

} // namespace records
