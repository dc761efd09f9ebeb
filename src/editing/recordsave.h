#pragma once

// The storing side of the record editor: the save of the working copy (element 0 of
// CalendarRecords) with its three scopes for a repeating record, the deletion with the same
// scopes, and a new record inside the open editor. The record edited is
// mainwindow::CurrentEventIndex, the occurrence day mainwindow::CurrentEventDay.
//
// Every save and deletion writes the calendar file at once; when the write fails, the
// records in memory are put back as they were, so memory and file never part.

#include "records/calendarrecord.h"

#include <QString>

namespace editing {

using platform::OleDate;

// "Alles", "Nur akt. Tag", "Ab akt. Tag".
enum class SaveScope { All = 0, CurrentDay = 1, FromCurrentDay = 2 };

// The end date an unfinished to-do takes in the editor's working copy when it is opened to be
// done: the day it would be done on. It is meant for the record with the uid alone: another
// record the editor opens while it is set, a new one above all, keeps its own end. The stored
// to-do keeps its own end until a save.
struct OpeningEnd
{
    QString uid;
    OleDate date = 0;
};
extern OpeningEnd OpeningEndDate;

// The end date ("Am") with which a record comes into the editor's working copy: a new record
// starts from its own start, whatever it was made with or the editor showed before; a record
// opened with an end meant for it takes that; any other keeps its own, or its start where it
// has none.
OleDate openingEndDate(const records::CalendarRecord &record, bool isNew);

// Set by every save: true when it refused to store or could not write. It outlives the save,
// so "Neu" answered No still sees the outcome of the last save.
extern bool SaveFailed;

// What the editor's controls hold beyond the working copy.
struct EditorTexts
{
    QString text; // the text for the standard view, line breaks as typed
    QString summary; // the summary, line breaks as typed
    QString category; // the category box's text as typed
    bool overnight = false;
    bool specialEvent = false;
    bool addTime = false;
    bool addEndTime = false;
};

// The scope a save or deletion really takes. The day scopes need a stored repeating record
// and an occurrence day; "Ab akt. Tag" on a day with no occurrence of the series before it
// takes the whole series.
SaveScope effectiveScope(SaveScope requested);
// Whether the editor offers the day scopes for its record and day at all.
bool dayScopesAvailable();

// How many occurrences of the record's rule (exception days counted, as an end count counts
// them) lie before the day; stops counting at limit.
qint64 occurrencesBefore(const records::CalendarRecord &record, OleDate day, qint64 limit);

// A repeating record whose repetitions end ("Am") before the day they start: it shows on no
// day at all.
bool endsBeforeStart(const records::CalendarRecord &record);

enum class SaveResult { Saved, NoText, EndBeforeStart, WriteFailed };
// Completes the working copy from the texts (the summary taken from the text and the text
// from the summary where one is blank; the texts are changed for the boxes), stores it by
// scope and writes the calendar file. A series that ends before it starts is said and not
// stored. Sets SaveFailed.
SaveResult SaveRecord(EditorTexts &texts, SaveScope scope);

enum class DeleteResult { Discarded, Deleted, Cancelled, WriteFailed };
// "Löschen": a new record is discarded (DiscardNewEvent) without a question; a stored one is
// deleted by scope after "Datensatz wirklich löschen?".
DeleteResult deleteRecord(SaveScope scope);

enum class NewResult { Created, Cancelled, Refused };
// "Neu": asks whether the current record is saved first, then appends an empty record and
// makes it the working copy. A new record that is not saved is removed again.
NewResult newRecord(EditorTexts &texts, SaveScope scope);

} // namespace editing
