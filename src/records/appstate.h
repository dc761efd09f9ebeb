#pragma once

// The main window's state that the record store and the computations read and change: the
// open data files and the flags that tell the pages and the reminder loop to rebuild.

#include "platform/oledate.h"

#include <QString>

namespace records {

extern QString CurrentCalendarFile;
extern QString CurrentAddressFile;
extern QString CurrentDiaryFile;
extern QString CurrentNotesFile;

// Id of the note shown or edited (0 = a new note).
extern qint32 CurrentNoteId;
// False tells the diary and notes pages to build their tree again.
extern bool NotesTreeFilled;
extern bool DiaryTreeFilled;
// When the records were last loaded or computed for the present.
extern platform::OleDate LastOccurrenceUpdate;
// True while the reminder loop's alarm table and the records' sort keys are up to date;
// every change of calendar records clears it.
extern qint16 AlarmsCurrent;

} // namespace records
