#pragma once

// The diary of a date range as one RTF file: each entry under an underlined, larger heading
// of its date (with the weekday's name when asked) and its title.

#include "platform/oledate.h"

#include <QString>

class QWidget;

namespace diary {

QString diaryExportRtf(platform::OleDate from, platform::OleDate to, bool weekdays);
// Writes it safely; false, after the message that says why (saveFailedText), when it could
// not.
bool exportDiaryToFile(
    const QString &path, platform::OleDate from, platform::OleDate to, bool weekdays);

// The menu commands: the export dialog (after the diary's password gate) and the import.
void showExportDiary(QWidget *owner);
void File_import_diary_ZT_Click(QWidget *owner);

} // namespace diary
