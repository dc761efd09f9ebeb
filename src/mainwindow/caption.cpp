/*
 * Cuts each of the four paths to its last part and joins them in a fixed order; an empty path
 * leaves its place empty, but the separators stay.
 */
#include "mainwindow/caption.h"

#include <QFileInfo>

namespace mainwindow {

namespace {
QString fileName(const QString &path)
{
    return QFileInfo(path).fileName();
}
} // namespace

QString captionText(const QString &calendarFile, const QString &addressFile,
    const QString &diaryFile, const QString &notesFile)
{
    return QStringLiteral("Corvessa ZT " CORVESSA_VERSION "  -  ") + fileName(calendarFile)
        + QStringLiteral(" - ") + fileName(addressFile) + QStringLiteral(" - ")
        + fileName(diaryFile) + QStringLiteral(" - ") + fileName(notesFile);
}

} // namespace mainwindow
