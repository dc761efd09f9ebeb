#pragma once

// Merging another diary file into the open diary. All or nothing: the entries are merged
// into a copy, which replaces the diary only when the diary file was written with it.

#include <QString>
#include <functional>

namespace diary {

// An entry of a day the diary already has gets two line breaks and the imported entry's
// plain text appended (its own formatting and title are dropped).
QString appendPlainTextToRtf(const QString &rtf, const QString &plainText);

// Imports the diary file. progress (may be empty) gets (done, total). Reports the result
// (" n Datensätze importiert!") or the failure; true when the diary was changed and written.
// The open diary's protection and load state are the same afterwards; importing protected
// entries into an unprotected diary is asked first.
bool ImportDiaryFile(const QString &path, const std::function<void(int, int)> &progress = {});

} // namespace diary
