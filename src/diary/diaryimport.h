#pragma once

// Merging another diary file into the open diary. All or nothing: the entries are merged
// into a copy, which replaces the diary only when the diary file was written with it.

#include <QString>
#include <functional>

namespace diary {

// An entry of a day the diary already has gets two line breaks and the imported entry's
// plain text appended (its own formatting and title are dropped).
QString appendPlainTextToRtf(const QString &rtf, const QString &plainText);

// Whether the file can be imported into the open diary: it exists, is a diary file and is
// not the open diary itself (which would double every entry). Says why when it cannot.
bool checkDiaryImportSource(const QString &path);

// Imports the diary file after checkDiaryImportSource. progress (may be empty) gets (done,
// total) while the entries are merged, and mergeDone is called when the merge is over and
// before any further message, so a progress window can go before it. Reports the result
// (" n Datensätze importiert!") or the failure; true when the diary was changed and written.
// The open diary's protection and load state are the same afterwards; importing protected
// entries into an unprotected diary is asked first.
bool ImportDiaryFile(const QString &path, const std::function<void(int, int)> &progress = {},
    const std::function<void()> &mergeDone = {});

} // namespace diary
