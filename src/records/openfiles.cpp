/*
 * Answers which open file a path names by building the list of open files anew from the
 * Current…File variables and AddFiles on each call, so a changed variable counts at once.
 * openRoleFiles makes that list and the lookups walk it in its order. openDataFile asks whether
 * two paths are the same file, while openFilesReachedBy asks what a save would replace.
 */
#include "records/openfiles.h"

#include "platform/folders.h"
#include "platform/safefile.h"
#include "records/appstate.h"
#include "records/calendarrecord.h"
#include "records/filekind.h"
#include "records/openfilerefusal.h"

namespace records {

bool sameDataFile(const QString &first, const QString &second)
{
    return platform::sameFile(first, second);
}

bool isKeptListEntry(const QString &listed, const QStringList &files)
{
    return !keptNameRefusalText(listed, files).isEmpty();
}

QList<RoleFile> openRoleFiles()
{
    QList<RoleFile> files;
    const RoleFile main[] = {
        { OpenDataFile::Calendar, CurrentCalendarFile },
        { OpenDataFile::Addresses, CurrentAddressFile },
        { OpenDataFile::Diary, CurrentDiaryFile },
        { OpenDataFile::Notes, CurrentNotesFile },
    };
    QStringList mainPaths;
    for (const RoleFile &file : main) {
        if (!file.path.trimmed().isEmpty()) {
            files.append(file);
            mainPaths.append(file.path);
        }
    }
    // Element 0 is unused.
    for (int i = 1; i < AddFiles.size(); ++i) {
        // The main paths are passed explicitly because keptNameRefusalText without a list calls
        // openDataFilePaths, which would come back here without end.
        if (!AddFiles.at(i).trimmed().isEmpty() && !isKeptListEntry(AddFiles.at(i), mainPaths))
            files.append({ OpenDataFile::AdditionalCalendar, AddFiles.at(i) });
    }
    return files;
}

OpenDataFile openDataFile(const QString &path)
{
    if (path.trimmed().isEmpty())
        return OpenDataFile::None;
    // The first match wins: a calendar that is also in AddFiles is reported as Calendar, since the
    // main files come first.
    for (const RoleFile &open : openRoleFiles()) {
        if (platform::sameFile(open.path, path))
            return open.role;
    }
    return OpenDataFile::None;
}

QStringList openDataFilePaths()
{
    QStringList paths;
    for (const RoleFile &open : openRoleFiles())
        paths.append(open.path);
    return paths;
}

QList<RoleFile> openFilesReachedBy(const QString &path)
{
    using platform::WriteFor;
    QList<RoleFile> reached;
    if (path.trimmed().isEmpty())
        return reached;
    for (const RoleFile &open : openRoleFiles()) {
        if (!platform::writeReaches(path, WriteFor::Program, open.path))
            continue;
        // With the open calendar listed in AddFiles too, only its Calendar entry remains, so
        // sharedFileReason counts one role and lets the calendar be saved.
        if (open.role == OpenDataFile::AdditionalCalendar
            && (platform::writeReaches(open.path, WriteFor::Program, CurrentCalendarFile)
                || declaredFileKind(open.path) != QLatin1String("calendar")))
            continue;
        reached.append(open);
    }
    return reached;
}

OpenDataFile otherOpenRole(const QString &path, OpenDataFile own)
{
    for (const RoleFile &open : openFilesReachedBy(path)) {
        if (open.role != own)
            return open.role;
    }
    return OpenDataFile::None;
}

// Callers put "die" or "die geöffnete" before the name, so the name of a new role must be a
// feminine noun without an article.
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
