#include "records/startfiles.h"

#include "platform/cp1252.h"
#include "platform/folders.h"
#include "platform/messages.h"
#include "platform/safefile.h"
#include "records/appstate.h"
#include "records/calendarfile.h"
#include "records/filekind.h"
#include "records/openfilerefusal.h"
#include "records/openfiles.h"
#include "records/scanner.h"
#include "settings/settings.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <array>
#include <sys/stat.h>

namespace records {

namespace {

struct StartRole
{
    OpenDataFile role;
    QString &setting;
    const char *settingName;
    // The kind a file of the role declares (declaredFileKind).
    const char *kind;
    // The DOCTYPE line of a new file of the role.
    const char *doctype;
    QString &current;
};

// Whether a save of the one would write over the other.
bool reaches(const QString &first, const QString &second)
{
    return platform::writeReaches(first, platform::WriteFor::Program, second);
}

// Anything at all under the name, a link that leads nowhere included.
bool nameTaken(const QString &path)
{
    struct stat info
    {
    };
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0;
}

// "notizen-beispiel (2).cvn": the first such name beside the file that the role may take
// (mayTake) and no other role takes; empty when there is none.
QString freeNameBeside(const QString &file, const std::function<bool(const QString &)> &mayTake)
{
    const QFileInfo info(file);
    const QString suffix = info.suffix().isEmpty() ? QString() : u'.' + info.suffix();
    for (int n = 2; n < 1000; ++n) {
        const QString candidate = info.dir().filePath(
            info.completeBaseName() + QStringLiteral(" (%1)").arg(n) + suffix);
        if (mayTake(candidate))
            return candidate;
    }
    return QString();
}

// A regular file that holds nothing: a file of the role is made in its place.
bool isEmptyFile(const QString &path)
{
    const QString fullPath = platform::programPath(path);
    return platform::isRegularFile(fullPath) && QFileInfo(fullPath).size() == 0;
}

// A file that is there, holds something and declares another kind in its head: the user's,
// which the role must never write over. An empty file may become the role's file; one that
// cannot be read is left to the reader, which says why and writes nothing over it.
bool holdsOtherKind(const QString &path, const char *kind)
{
    const QString fullPath = platform::programPath(path);
    return platform::isRegularFile(fullPath) && QFileInfo(fullPath).size() > 0
        && platform::readProblem(fullPath).isEmpty()
        && declaredFileKind(path) != QLatin1String(kind);
}

QString otherKindText(const QString &path, OpenDataFile role)
{
    return QStringLiteral("Die Datei ") + QDir::cleanPath(path) + QStringLiteral(" ist keine ")
        + openDataFileName(role) + QStringLiteral(" von Corvessa ZT und bleibt unverändert.\r\n");
}

// A file the program keeps for itself: the start only leaves it, so the refusal says what
// becomes of it, not what a command may not do with it.
QString programFileText(const QString &path, const QString &clause)
{
    return QStringLiteral("Die Datei ") + QDir::cleanPath(path) + u' ' + clause
        + QStringLiteral(" und bleibt unverändert.\r\n");
}

struct Move
{
    int role = 0;
    // The open file that the start file is; none where it was refused on its own.
    RoleFile holder;
    QString from;
    // Why it was refused on its own.
    QString refusal;
};

QString moveText(const StartRole &moved, const Move &move, const QString &to)
{
    const QString from = QDir::cleanPath(move.from);
    const QString holder = QDir::cleanPath(move.holder.path);
    QString text;
    if (!move.refusal.isEmpty()) {
        text = move.refusal;
    } else {
        // A second name of the file says which open file it is.
        text = QStringLiteral("Die Datei ") + from + QStringLiteral(" ist als ")
            + openDataFileName(move.holder.role) + (holder == from ? QString() : u' ' + holder)
            + QStringLiteral(" geöffnet und kann nicht zugleich ") + openDataFileName(moved.role)
            + QStringLiteral(" sein.\r\n");
    }
    if (to.isEmpty())
        return text + QStringLiteral("Es ist keine ") + openDataFileName(moved.role)
            + QStringLiteral(" geöffnet.");
    return text + QStringLiteral("Als ") + openDataFileName(moved.role) + QStringLiteral(" wird ")
        + QDir::cleanPath(to) + QStringLiteral(" verwendet.");
}

QString setAsideText(const StartRole &role, const settings::StartFileSetAside &aside)
{
    const QString path = QDir::cleanPath(aside.path);
    const QString reason = aside.reason.isEmpty()
        ? QStringLiteral("Die Datei ") + path + QStringLiteral(" kann nicht gelesen werden.")
        : aside.reason;
    return reason + QStringLiteral("\r\nAls ") + openDataFileName(role.role)
        + QStringLiteral(" wird bei diesem Start ") + QDir::cleanPath(aside.substitute)
        + QStringLiteral(" verwendet. Die Einstellungen behalten ") + path
        + QStringLiteral("; sobald die Datei gelesen werden kann, wird sie beim nächsten Start "
                         "wieder geöffnet.");
}

} // namespace

void takeStartFiles()
{
    std::array<StartRole, 4> roles { {
        { OpenDataFile::Calendar, settings::SettingDefaultFilename, "DefaultFilename", "calendar",
            CalendarDoctype, CurrentCalendarFile },
        { OpenDataFile::Addresses, settings::SettingDefaultAddressFilename,
            "DefaultAddressFilename", "address", AddressDoctype, CurrentAddressFile },
        { OpenDataFile::Diary, settings::SettingDefaultDiaryFilename, "DefaultDiaryFilename",
            "diary", DiaryDoctype, CurrentDiaryFile },
        { OpenDataFile::Notes, settings::SettingDefaultNotesFilename, "DefaultNotesFilename",
            "notes", NotesDoctype, CurrentNotesFile },
    } };
    constexpr int Calendar = 0;
    std::array<QString, 4> files;
    for (size_t i = 0; i < roles.size(); ++i)
        files[i] = roles[i].setting;
    // A start file that cannot be read now stays in the settings, to be read once it can be:
    // the user learns why it is not open and what the run takes instead.
    for (const settings::StartFileSetAside &aside : settings::startFilesSetAside()) {
        for (const StartRole &role : roles) {
            if (aside.setting == QLatin1String(role.settingName)
                && role.setting == aside.substitute)
                ui::MsgBox(setAsideText(role, aside), ui::Buttons::Ok, ui::Icon::Exclamation,
                    QStringLiteral("Datei öffnen"));
        }
    }
    const std::array<QString, 4> named = files;
    const QStringList listed = additionalFilesListedIn(files[Calendar]);
    // A moved role has left its start file and not yet taken another.
    std::array<bool, 4> moving {};
    QList<Move> moves;
    QStringList additional;

    const auto move = [&](int k, const RoleFile &holder, const QString &refusal = QString()) {
        moving[size_t(k)] = true;
        moves.append({ k, holder, files[size_t(k)], refusal });
    };
    // Why the file can be no file of role k's, whatever the other roles take: the program
    // keeps it for itself beside the files the start opens, or it holds another kind.
    const auto refusalOf = [&](const QString &path, int k) {
        if (path.trimmed().isEmpty())
            return QString();
        QStringList others = listed;
        for (size_t j = 0; j < roles.size(); ++j) {
            if (int(j) != k)
                others.append(files[j]);
        }
        if (const QString clause = programFileClause(path, others); !clause.isEmpty())
            return programFileText(path, clause);
        if (holdsOtherKind(path, roles[size_t(k)].kind))
            return otherKindText(path, roles[size_t(k)].role);
        return QString();
    };
    std::array<QString, 4> refusals;
    for (size_t i = 0; i < roles.size(); ++i)
        refusals[i] = refusalOf(files[i], int(i));
    // Whether a file is open in a role other than k's already.
    const auto taken = [&](const QString &path, int k) {
        for (size_t j = 0; j < roles.size(); ++j) {
            if (int(j) != k && !moving[j] && reaches(path, files[j]))
                return true;
        }
        for (const QString &listed : std::as_const(additional)) {
            if (reaches(path, listed))
                return true;
        }
        return false;
    };
    // What a moved role may take: a file that is not there yet, which it makes, or one of its
    // own kind, or an empty one, that no other role takes and that it may take at all.
    const auto mayTake = [&](const QString &path, int k) {
        if (path.trimmed().isEmpty() || taken(path, k) || !refusalOf(path, k).isEmpty())
            return false;
        const QString fullPath = platform::programPath(path);
        return !nameTaken(fullPath) || isEmptyFile(path)
            || (platform::isRegularFile(fullPath)
                && declaredFileKind(path) == QLatin1String(roles[size_t(k)].kind));
    };
    const auto place = [&](int k) {
        const size_t i = size_t(k);
        QString file = settings::defaultSettingText(QLatin1String(roles[i].settingName));
        if (!mayTake(file, k))
            file = freeNameBeside(file.isEmpty() ? files[i] : file,
                [&](const QString &path) { return mayTake(path, k); });
        files[i] = file;
        moving[i] = false;
    };

    // The start files among themselves: a file named twice stays with the role it belongs to,
    // of those that may take it.
    for (size_t i = 0; i < roles.size(); ++i) {
        if (files[i].trimmed().isEmpty() || moving[i])
            continue;
        QList<int> group { int(i) };
        for (size_t j = i + 1; j < roles.size(); ++j) {
            if (!moving[j] && reaches(files[i], files[j]))
                group.append(int(j));
        }
        if (group.size() < 2)
            continue;
        const QString kind = declaredFileKind(files[i]);
        // No role keeps a file it may not take; where none may, each goes with its reason.
        int keeper = -1;
        for (const int k : std::as_const(group)) {
            if (!refusals[size_t(k)].isEmpty())
                continue;
            if (kind == QLatin1String(roles[size_t(k)].kind)) {
                keeper = k;
                break;
            }
            if (keeper < 0)
                keeper = k;
        }
        for (const int k : std::as_const(group)) {
            if (keeper < 0)
                move(k, {}, refusals[size_t(k)]);
            else if (k != keeper)
                move(k, { roles[size_t(keeper)].role, files[size_t(keeper)] });
        }
    }
    // Every role leaves a file it may not take before any takes another: the calendar's own
    // file, named as the address file, is the calendar's again, not the address role's.
    std::array<bool, 4> refused {};
    for (size_t k = 0; k < roles.size(); ++k) {
        refused[k] = !moving[k] && !refusals[k].isEmpty();
        moving[k] = moving[k] || refused[k];
    }
    if (refused[Calendar])
        move(Calendar, {}, refusals[Calendar]);
    if (moving[Calendar])
        place(Calendar);

    // The calendar files that the calendar shows beside its own stay where its list has them;
    // a name the program keeps for itself is no file of the list.
    const QStringList startFiles(files.cbegin(), files.cend());
    for (const QString &entry : additionalFilesListedIn(files[Calendar])) {
        if (!entry.trimmed().isEmpty() && !reaches(entry, files[Calendar])
            && !isKeptListEntry(entry, startFiles)
            && declaredFileKind(entry) == QLatin1String("calendar"))
            additional.append(entry);
    }
    // A role on a file of the list is told so, refused or not.
    for (size_t k = 1; k < roles.size(); ++k) {
        if (moving[k] && !refused[k])
            continue;
        const auto listedAs = std::find_if(additional.cbegin(), additional.cend(),
            [&](const QString &listed) { return reaches(files[k], listed); });
        if (listedAs != additional.cend())
            move(int(k), { OpenDataFile::AdditionalCalendar, *listedAs });
        else if (refused[k])
            move(int(k), {}, refusals[k]);
    }
    for (size_t k = 1; k < roles.size(); ++k) {
        if (moving[k])
            place(int(k));
    }

    for (size_t i = 0; i < roles.size(); ++i)
        roles[i].current = files[i];
    for (const Move &m : std::as_const(moves)) {
        StartRole &moved = roles[size_t(m.role)];
        moved.setting = files[size_t(m.role)];
        QString text = moveText(moved, m, moved.setting);
        // The file announced is the role's from now on, as "Neu" makes it: its reader finds a
        // file of its kind, at this start and at every later one.
        const QString fullPath = platform::programPath(moved.setting);
        QString error;
        if (!moved.setting.isEmpty() && (!nameTaken(fullPath) || isEmptyFile(moved.setting))
            && !writeNewDataFile(fullPath, moved.role,
                platform::toCp1252(fileHead(moved.doctype) + QLatin1String(FileTail)), &error))
            text += QStringLiteral("\r\n") + platform::saveFailedText(moved.setting, error);
        ui::MsgBox(text, ui::Buttons::Ok, ui::Icon::Exclamation, QStringLiteral("Datei öffnen"));
    }
    // The settings name the files taken from now on, so that the next start takes them
    // without a word.
    if (!moves.isEmpty())
        settings::SaveSettings();

    // The temporary files that a crash left while saving go; whatever its name, no file that
    // a start file or the calendar's list names is removed.
    QStringList spared = listed + additionalFilesListedIn(files[Calendar]);
    spared += QStringList(named.cbegin(), named.cend());
    spared += QStringList(files.cbegin(), files.cend());
    platform::removeLeftTemporaryFiles(spared);
}

} // namespace records
