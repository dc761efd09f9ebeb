/*
 * Validates the editor's working copy, completes it and stores it into the list of records, then
 * writes the whole list to the calendar file. SaveRecord and deleteRecord follow one pattern:
 * check first, take a snapshot of the list, let effectiveScope settle the scope, change the list,
 * write, and put the snapshot back if the write fails. The helpers above them split a repeating
 * record by adding an exception day or cutting the series short. These steps share
 * CalendarRecords, CurrentEventIndex, CurrentEventDay and EventIsNew, so those must describe the
 * open record before a call.
 */
#include "editing/recordsave.h"

#include "compute/dateformats.h"
#include "compute/occurrences.h"
#include "editing/exceptionlist.h"
#include "editing/recurrencerules.h"
#include "mainwindow/neweventrecord.h"
#include "platform/messages.h"
#include "platform/vbnum.h"
#include "records/appstate.h"
#include "records/calendarfile.h"
#include "records/categorylists.h"
#include "records/scanner.h"

namespace editing {

using namespace platform;
using namespace ui;
using mainwindow::CurrentEventDay;
using mainwindow::CurrentEventIndex;
using records::CalendarRecord;
using records::CalendarRecords;

bool SaveFailed = false;
OpeningEnd OpeningEndDate;

namespace {

// Element 0 is the working copy, so a stored record has an index from 1 up to the last element.
bool validIndex(qint32 index)
{
    return index >= 1 && index <= records::upperBound(CalendarRecords);
}

// Looks at the stored record, not the working copy: a rule just changed in the editor does not
// alter which scopes apply.
bool storedRecordRepeats()
{
    return validIndex(CurrentEventIndex)
        && isRepeatingKind(CalendarRecords.at(CurrentEventIndex).RecurrenceKind);
}

// A value with only a time of day has the day part 0 and counts as no day.
bool hasDay(OleDate day)
{
    return day != NoDate && DatePartOnly(day) != 0;
}

// A text box's line breaks as the record stores them.
QString storedText(QString typed)
{
    // The order matters: every kind of break is first reduced to a single line feed and only then
    // widened. Widening first would turn an existing CR LF pair into two breaks.
    typed.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    typed.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    typed.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    return records::CrLfToBr(typed);
}

// EndKind holds either a keyword or the number of repetitions itself as text, such as "10";
// whatever is neither a keyword nor empty is taken as a count.
bool isCount(const QString &endKind)
{
    return endKind != QLatin1String("none") && endKind != QLatin1String("date")
        && !endKind.isEmpty();
}

bool writeCalendar()
{
    return records::Write_XMLData(
        records::CurrentCalendarFile, CalendarRecords, records::upperBound(CalendarRecords));
}

// The copy that carries a changed series on from the day on.
CalendarRecord seriesFromDay(const CalendarRecord &stored, OleDate day)
{
    CalendarRecord copy = CalendarRecords.at(0);
    copy.Id = records::NewEventId();
    copy.Uid = records::NewEventUid();
    // With the start day untouched, the new series begins on the occurrence day at the working
    // copy's time. A start day the user changed is kept only after a Yes; otherwise the occurrence
    // day is used here too.
    if (DatePartOnly(copy.StartDate) == DatePartOnly(stored.StartDate)) {
        copy.StartDate = DatePartOnly(day) + TimePartOnly(copy.StartDate);
    } else {
        const Answer answer = MsgBox(
            QStringLiteral("Startdatum geändert.\r\nÄnderung Berücksichtigen?"), Buttons::YesNo);
        if (answer != Answer::Yes)
            copy.StartDate = DatePartOnly(day) + TimePartOnly(copy.StartDate);
    }
    // A count that the user left as it was still counts the series as a whole: the days
    // already past stay with the stored record, the rest go with the new one.
    if (isCount(stored.EndKind) && copy.EndKind == stored.EndKind) {
        // With a count of "10" and three occurrences before the day, the new series gets "7". The
        // limit keeps the number before from exceeding the total, and the lower bound of 1 leaves
        // at least one repetition.
        const qint64 total = std::max<qint64>(1, wholePart(stored.EndKind));
        const qint64 before = occurrencesBefore(stored, day, total);
        copy.EndKind = QString::number(std::max<qint64>(1, total - before));
    }
    return copy;
}

// The copy that holds the change of one day.
CalendarRecord copyForDay(OleDate day)
{
    CalendarRecord copy = CalendarRecords.at(0);
    // The one-off lies on the occurrence day, whatever dates the working copy holds; start and end
    // lose their time part.
    copy.StartDate = DatePartOnly(day);
    copy.EndDate = DatePartOnly(day);
    copy.EndKind = QStringLiteral("none");
    copy.RecurrenceKind = QStringLiteral("none");
    // The day itself is an exception of the series; the one-off must not inherit it.
    copy.Exceptions.clear();
    copy.Id = records::NewEventId();
    copy.Uid = records::NewEventUid();
    return copy;
}

// The last possible day becomes the one before the given day. This overwrites a repetition count
// in EndKind, so whoever needs that count must read it first.
void endSeriesBefore(CalendarRecord &stored, OleDate day)
{
    stored.EndDate = DatePartOnly(day) - 1;
    stored.EndKind = QStringLiteral("date");
}

// A day already listed is not added again, so changing or deleting the same day twice leaves one
// entry.
void exceptDay(CalendarRecord &stored, OleDate day)
{
    if (!hasExceptionDay(readExceptionDates(stored.Exceptions), day))
        stored.Exceptions = appendExceptionDay(stored.Exceptions, day);
}

// Works on the scope from effectiveScope, so a day scope gets here only with a valid stored record
// and an occurrence day.
void storeByScope(SaveScope scope)
{
    const OleDate day = CurrentEventDay;
    switch (effectiveScope(scope)) {
    case SaveScope::All:
        CalendarRecords[CurrentEventIndex] = CalendarRecords.at(0);
        break;
    case SaveScope::CurrentDay: {
        const CalendarRecord copy = copyForDay(day);
        exceptDay(CalendarRecords[CurrentEventIndex], day);
        CalendarRecords.append(copy);
        break;
    }
    case SaveScope::FromCurrentDay: {
        // The new series is built before the stored one is cut, because seriesFromDay reads the
        // stored end kind and rule. Appending comes last, since it may move the list's elements
        // and make references into it invalid.
        const CalendarRecord copy = seriesFromDay(CalendarRecords.at(CurrentEventIndex), day);
        endSeriesBefore(CalendarRecords[CurrentEventIndex], day);
        CalendarRecords.append(copy);
        break;
    }
    }
}

} // namespace

OleDate openingEndDate(const CalendarRecord &record, bool isNew)
{
    if (isNew)
        return record.StartDate;
    // The empty uid is ruled out first, or a record without a uid would match an OpeningEndDate
    // that was never set.
    if (!record.Uid.isEmpty() && record.Uid == OpeningEndDate.uid && OpeningEndDate.date != 0)
        return OpeningEndDate.date;
    if (DatePartOnly(record.EndDate) == 0)
        return record.StartDate;
    return record.EndDate;
}

bool dayScopesAvailable()
{
    return !mainwindow::EventIsNew && storedRecordRepeats() && hasDay(CurrentEventDay);
}

SaveScope effectiveScope(SaveScope requested)
{
    if (requested == SaveScope::All || !dayScopesAvailable())
        return SaveScope::All;
    // With nothing before the day, a split would leave the stored series without a single
    // occurrence. One hit answers the question, hence the limit of 1.
    if (requested == SaveScope::FromCurrentDay
        && occurrencesBefore(CalendarRecords.at(CurrentEventIndex), CurrentEventDay, 1) == 0)
        return SaveScope::All;
    return requested;
}

// Walks the rule from its start day on a scratch list. A daily record starting on the 1st gives 3
// for the 4th, as the 1st, 2nd and 3rd lie before it; with a limit of 1 it gives 1.
qint64 occurrencesBefore(const CalendarRecord &record, OleDate day, qint64 limit)
{
    QList<CalendarRecord> scratch(2);
    scratch[1] = record;
    // Exceptions and the end are removed from the scratch copy so that neither hides an occurrence
    // of the bare rule; the caller's record stays unchanged.
    scratch[1].Exceptions.clear();
    scratch[1].EndKind = QStringLiteral("none");
    scratch[1].AlarmTime = -1;
    const OleDate end = DatePartOnly(day);
    OleDate reference = DatePartOnly(record.StartDate);
    qint64 count = 0;
    while (count < limit && reference < end) {
        compute::ComputeNextOccurrences(scratch, 1, 1, reference);
        const OleDate next = DatePartOnly(scratch.at(1).NextOccurrence);
        // Stops when no occurrence is found, when it lies on or after the day, or when it falls
        // behind the reference, which would keep the loop from advancing.
        if (next < reference || next >= end || next == 0)
            break;
        ++count;
        // The search resumes on the day after the hit, so no occurrence is counted twice.
        reference = next + 1;
    }
    return count;
}

// The end date matters only with the end kind "date". Whole days are compared, so a series ending
// on its start day passes.
bool endsBeforeStart(const CalendarRecord &record)
{
    static const QStringList repeating { QStringLiteral("daily"), QStringLiteral("weekly"),
        QStringLiteral("monthly_exact"), QStringLiteral("monthly_variable"),
        QStringLiteral("yearly_exact"), QStringLiteral("yearly_variable") };
    return record.EndKind == QLatin1String("date") && repeating.contains(record.RecurrenceKind)
        && DatePartOnly(record.EndDate) < DatePartOnly(record.StartDate);
}

SaveResult SaveRecord(EditorTexts &texts, SaveScope scope)
{
    SaveFailed = false;
    if (texts.text.trimmed().isEmpty() && texts.summary.trimmed().isEmpty()) {
        MsgBox(QStringLiteral("Kein Text eingeben"), Buttons::Ok, Icon::Critical);
        SaveFailed = true;
        return SaveResult::NoText;
    }
    const CalendarRecord &edited = CalendarRecords.at(0);
    // Checked before anything is changed, so a refusal leaves both the working copy and the texts
    // as they were.
    if (endsBeforeStart(edited)) {
        MsgBox(QStringLiteral("Die Wiederholungen enden am %1, vor ihrem Start am %2.\r\n"
                              "Bitte ein Ende am oder nach dem Start wählen.")
                   .arg(compute::FormatDateUser(DatePartOnly(edited.EndDate)),
                       compute::FormatDateUser(DatePartOnly(edited.StartDate))),
            Buttons::Ok, Icon::Exclamation, QStringLiteral("Wiederholung"));
        SaveFailed = true;
        return SaveResult::EndBeforeStart;
    }
    if (!validIndex(CurrentEventIndex)) {
        SaveFailed = true;
        return SaveResult::WriteFailed;
    }
    // Taken before the first write to element 0, so a failed write also brings back the working
    // copy as it was before its completion.
    const QList<CalendarRecord> before = CalendarRecords;
    CalendarRecord &copy = CalendarRecords[0];
    // Replaces whatever rule the working copy held.
    if (texts.overnight)
        copy.RecurrenceKind = QStringLiteral("overnight");
    copy.Category = texts.category.trimmed();
    records::AddEventCategory(texts.category, true, false);
    // An end of 13:00 for a start of 14:00 becomes 14:00. An overnight record keeps its earlier
    // end time, such as 22:00 to 06:00.
    if (copy.EndTime < copy.StartTime && !texts.overnight)
        copy.EndTime = copy.StartTime;
    // The check at the top guarantees that one of the two has content, so a blank is filled from a
    // text that is not blank.
    if (texts.summary.trimmed().isEmpty())
        texts.summary = texts.text;
    if (texts.text.trimmed().isEmpty())
        texts.text = texts.summary;
    copy.SpecialEvent = texts.specialEvent ? 1 : 0;
    copy.Text = storedText(texts.text);
    copy.Summary = storedText(texts.summary);
    if (DatePartOnly(copy.EndDate) == 0)
        copy.EndDate = copy.StartDate;
    copy.AddTime = texts.addTime ? records::True : records::False;
    copy.AddEndTime = texts.addEndTime ? records::True : records::False;
    // Not yet decided: the reminder logic arms the stored record's alarm anew.
    copy.AlarmTime = 0;

    storeByScope(scope);
    if (!writeCalendar()) {
        CalendarRecords = before;
        SaveFailed = true;
        return SaveResult::WriteFailed;
    }
    return SaveResult::Saved;
}

DeleteResult deleteRecord(SaveScope scope)
{
    // Nothing is removed or written here; the flag leaves the removal to the code that opened the
    // editor.
    if (mainwindow::EventIsNew) {
        mainwindow::DiscardNewEvent = true;
        return DeleteResult::Discarded;
    }
    if (MsgBox(QStringLiteral("Datensatz wirklich löschen?"), Buttons::OkCancel, Icon::Question,
            QStringLiteral("Löschen"))
        != Answer::Ok)
        return DeleteResult::Cancelled;
    if (!validIndex(CurrentEventIndex))
        return DeleteResult::Cancelled;
    const QList<CalendarRecord> before = CalendarRecords;
    const OleDate day = CurrentEventDay;
    switch (effectiveScope(scope)) {
    // Unlike a save, the day scopes append nothing: the series is cut short or gains an exception.
    case SaveScope::FromCurrentDay:
        endSeriesBefore(CalendarRecords[CurrentEventIndex], day);
        break;
    case SaveScope::CurrentDay:
        exceptDay(CalendarRecords[CurrentEventIndex], day);
        break;
    case SaveScope::All:
        // The stored record itself goes, found by its id as the working copy carries it.
        if (records::DeleteEventRecord(
                CalendarRecords, records::upperBound(CalendarRecords), CalendarRecords.at(0).Id))
            records::resizePreserve(CalendarRecords, records::upperBound(CalendarRecords) - 1);
        break;
    }
    if (!writeCalendar()) {
        CalendarRecords = before;
        return DeleteResult::WriteFailed;
    }
    return DeleteResult::Deleted;
}

NewResult newRecord(EditorTexts &texts, SaveScope scope)
{
    const Answer answer
        = MsgBox(QStringLiteral("Veränderungen am aktuellen Datensatz zuerst speichern?"),
            Buttons::YesNoCancel);
    if (answer == Answer::Cancel)
        return NewResult::Cancelled;
    if (answer == Answer::Yes)
        SaveRecord(texts, scope);
    // Also holds after a No: while the last save counts as failed, the current record stays in the
    // editor.
    if (SaveFailed)
        return NewResult::Refused;
    // A new record that was not saved goes, so that it leaves no blank record behind.
    if (answer != Answer::Yes && mainwindow::EventIsNew && validIndex(CurrentEventIndex))
        mainwindow::removeRecordByUid(CalendarRecords.at(CurrentEventIndex).Uid);

    // Set only after the save above, because dayScopesAvailable reads it: set earlier, it would
    // force that save of a repeating record to the whole series.
    mainwindow::EventIsNew = true;
    CalendarRecord record;
    record.RecurrenceKind = QStringLiteral("none");
    record.StartDate = Now();
    record.EndDate = record.StartDate;
    record.EndKind = QStringLiteral("none");
    record.Category = QStringLiteral("Sonstiges");
    record.Id = records::NewEventId();
    record.Uid = records::NewEventUid();
    CalendarRecords.append(record);
    // The appended record and the working copy share id and uid, and the index points at the new
    // last element, so the next save overwrites this blank entry instead of adding another.
    CurrentEventIndex = records::upperBound(CalendarRecords);
    CalendarRecords[0] = record;
    return NewResult::Created;
}

} // namespace editing
