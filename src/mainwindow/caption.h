#pragma once

#include <QString>

namespace mainwindow {

// The main window's caption: "Corvessa ZT", the version, then the file names of the four
// open data files.
QString captionText(const QString &calendarFile, const QString &addressFile,
    const QString &diaryFile, const QString &notesFile);

} // namespace mainwindow
