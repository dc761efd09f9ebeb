#include "records/startfiles.h"

#include "platform/folders.h"
#include "platform/messages.h"
#include "platform/safefile.h"
#include "records/appstate.h"
#include "records/calendarfile.h"
#include "records/filekind.h"
#include "records/openfilerefusal.h"
#include "records/openfiles.h"
#include "settings/settings.h"

#include <QDir>
#include <QFileInfo>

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

// "notizen-beispiel (2).cvn": the first such name beside the file that nothing has and that
// the test does not refuse; empty when there is none.
QString freeNameBeside(const QString &file, const std::function<bool(const QString &)> &taken)
{
    const QFileInfo info(file);
    const QString suffix = info.suffix().isEmpty() ? QString() : u'.' + info.suffix();
    for (int n = 2; n < 1000; ++n) {
        const QString candidate = info.dir().filePath(
            info.completeBaseName() + QStringLiteral(" (%1)").arg(n) + suffix);
        if (!nameTaken(candidate) && !taken(candidate))
            return candidate;
    }
    return QString();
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
        // The refusal's advice gives way to what the start does instead.
        text = move.refusal;
        if (text.endsWith(platform::chooseAnotherFileAdvice()))
            text.chop(platform::chooseAnotherFileAdvice().size());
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

// Removes the temporary files that a crash left while saving: in the data folder and beside
// each role's file (a file reached through a link is saved beside the file the link names).
// A file that spared names is the user's, whatever its name.
void removeLeftTemporaryFiles(const QStringList &roleFiles, const QStringList &spared)
{
    QStringList folders { platform::userDataFolder() };
    for (const QString &file : roleFiles) {
        if (file.trimmed().isEmpty())
            continue;
        const QString path = platform::programPath(file);
        QString target;
        folders.append(
            QFileInfo(platform::resolveWriteTarget(path, &target) ? target : path).absolutePath());
    }
    folders.removeDuplicates();
    for (const QString &folder : std::as_const(folders))
        platform::removeStaleTemporaryFiles(folder, spared);
}

} // namespace

void takeStartFiles()
{
    std::array<StartRole, 4> roles { {
        { OpenDataFile::Calendar, settings::SettingDefaultFilename, "DefaultFilename", "calendar",
            CurrentCalendarFile },
        { OpenDataFile::Addresses, settings::SettingDefaultAddressFilename,
            "DefaultAddressFilename", "address", CurrentAddressFile },
        { OpenDataFile::Diary, settings::SettingDefaultDiaryFilename, "DefaultDiaryFilename",
            "diary", CurrentDiaryFile },
        { OpenDataFile::Notes, settings::SettingDefaultNotesFilename, "DefaultNotesFilename",
            "notes", CurrentNotesFile },
    } };
    constexpr int Calendar = 0;
    std::array<QString, 4> files;
    for (size_t i = 0; i < roles.size(); ++i)
        files[i] = roles[i].setting;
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
    // Why the file can be no file of role k's, whatever the other roles take: as "Öffnen"
    // refuses it, beside the files the start opens, or for its kind.
    const auto refusalOf = [&](const QString &path, int k) {
        if (path.trimmed().isEmpty())
            return QString();
        QStringList others = listed;
        for (size_t j = 0; j < roles.size(); ++j) {
            if (int(j) != k)
                others.append(files[j]);
        }
        QString refusal = programFileRefusalText(path, others);
        if (refusal.isEmpty() && holdsOtherKind(path, roles[size_t(k)].kind))
            refusal = otherKindText(path, roles[size_t(k)].role);
        return refusal;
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
    const auto place = [&](int k) {
        const size_t i = size_t(k);
        QString file = settings::defaultSettingText(QLatin1String(roles[i].settingName));
        if (file.isEmpty() || taken(file, k) || !refusalOf(file, k).isEmpty())
            file = freeNameBeside(file.isEmpty() ? files[i] : file,
                [&](const QString &path) { return taken(path, k); });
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
    if (!moving[Calendar] && !refusals[Calendar].isEmpty())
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
    for (size_t k = 1; k < roles.size(); ++k) {
        if (moving[k])
            continue;
        for (const QString &listed : std::as_const(additional)) {
            if (reaches(files[k], listed)) {
                move(int(k), { OpenDataFile::AdditionalCalendar, listed });
                break;
            }
        }
    }
    for (size_t k = 1; k < roles.size(); ++k) {
        if (!moving[k] && !refusals[k].isEmpty())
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
        ui::MsgBox(moveText(moved, m, moved.setting), ui::Buttons::Ok, ui::Icon::Exclamation,
            QStringLiteral("Datei öffnen"));
    }

    // Whatever its name, no file that a start file or the calendar's list names is removed.
    QStringList spared = listed + additionalFilesListedIn(files[Calendar]);
    spared += QStringList(named.cbegin(), named.cend());
    spared += QStringList(files.cbegin(), files.cend());
    removeLeftTemporaryFiles(QStringList(files.cbegin(), files.cend()), spared);
}

} // namespace records
