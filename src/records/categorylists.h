#pragma once

// Keeps the event and note category lists (kept with the settings) in step with the data.

#include <QString>

namespace records {

// Appends the category unless the list has it already (names compared trimmed of blanks
// and in lower case). An existing one is reported with "Kategorie schon vorhanden" unless
// silent. Saves the settings after an append unless noSave.
void AddEventCategory(const QString &name, bool silent, bool noSave);
void AddNoteCategory(const QString &name, bool silent, bool noSave);

// Adds the category of every calendar record 1..n (other than empty and "Nicht abgelegt")
// silently, then saves the settings once.
void CollectEventCategories();

// The index of the last entry of EventCategories (0..last) whose name equals the name in
// lower case, no blanks removed; 0 when none.
qint16 FindEventCategory(const QString &name);
// The index of the last entry 1..last of EventCategories whose name equals the category of
// CalendarRecords[recordIndex] in any letter case (no trimming); 0 when none or when the
// index names no record.
qint16 EventCategoryIndex(qint32 recordIndex);

} // namespace records
