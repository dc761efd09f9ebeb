#include "records/openfiles.h"

#include "platform/folders.h"
#include "records/appstate.h"
#include "records/calendarrecord.h"

namespace records {

bool sameDataFile(const QString &first, const QString &second)
{
    return platform::sameFile(first, second);
}

OpenDataFile openDataFile(const QString &path)
{
    if (path.trimmed().isEmpty())
        return OpenDataFile::None;
    const auto is = [&path](const QString &open) { return platform::sameFile(open, path); };
    if (is(CurrentCalendarFile))
        return OpenDataFile::Calendar;
    if (is(CurrentAddressFile))
        return OpenDataFile::Addresses;
    if (is(CurrentDiaryFile))
        return OpenDataFile::Diary;
    if (is(CurrentNotesFile))
        return OpenDataFile::Notes;
    // Element 0 is unused.
    for (int i = 1; i < AddFiles.size(); ++i) {
        if (is(AddFiles.at(i)))
            return OpenDataFile::AdditionalCalendar;
    }
    return OpenDataFile::None;
}

QStringList openDataFilePaths()
{
    QStringList paths;
    for (const QString &path :
        { CurrentCalendarFile, CurrentAddressFile, CurrentDiaryFile, CurrentNotesFile }) {
        if (!path.trimmed().isEmpty())
            paths.append(path);
    }
    // Element 0 is unused.
    for (int i = 1; i < AddFiles.size(); ++i) {
        if (!AddFiles.at(i).trimmed().isEmpty())
            paths.append(AddFiles.at(i));
    }
    return paths;
}

QString openDataFileName(OpenDataFile role)
{
    switch (role) {
    case OpenDataFile::Calendar:
        return QStringLiteral("Kalenderdatei");
    case OpenDataFile::AdditionalCalendar:
        return QStringLiteral("zusätzliche Kalenderdatei");
    case OpenDataFile::Addresses:
        return QStringLiteral("Adressendatei");
    case OpenDataFile::Diary:
        return QStringLiteral("Tagebuchdatei");
    case OpenDataFile::Notes:
        return QStringLiteral("Notizdatei");
    case OpenDataFile::None:
        break;
    }
    return QString();
}

} // namespace records
