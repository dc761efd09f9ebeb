/*
 * Defines the shared state; its start values mean no open file, unbuilt trees and outdated alarms.
 */
#include "records/appstate.h"

namespace records {

QString CurrentCalendarFile;
QString CurrentAddressFile;
QString CurrentDiaryFile;
QString CurrentNotesFile;
qint32 CurrentNoteId = 0;
bool NotesTreeFilled = false;
bool DiaryTreeFilled = false;
platform::OleDate LastOccurrenceUpdate = 0;
qint16 AlarmsCurrent = 0;

} // namespace records
