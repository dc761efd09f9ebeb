#include "records/startfiles.h"

#include "platform/messages.h"
#include "platform/safefile.h"
#include "records/appstate.h"
#include "records/calendarfile.h"
#include "records/filekind.h"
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

struct Move
{
    int role = 0;
    RoleFile holder;
    QString from;
};

QString moveText(const StartRole &moved, const Move &move, const QString &to)
{
    const QString from = QDir::cleanPath(move.from);
    const QString holder = QDir::cleanPath(move.holder.path);
    // A second name of the file says which open file it is.
    QString text = QStringLiteral("Die Datei ") + from + QStringLiteral(" ist als ")
        + openDataFileName(move.holder.role) + (holder == from ? QString() : u' ' + holder)
        + QStringLiteral(" geöffnet und kann nicht zugleich ") + openDataFileName(moved.role)
        + QStringLiteral(" sein.\r\n");
    if (to.isEmpty())
        return text + QStringLiteral("Es ist keine ") + openDataFileName(moved.role)
            + QStringLiteral(" geöffnet.");
    return text + QStringLiteral("Als ") + openDataFileName(moved.role) + QStringLiteral(" wird ")
        + QDir::cleanPath(to) + QStringLiteral(" verwendet.");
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
    // A moved role has left its start file and not yet taken another.
    std::array<bool, 4> moving {};
    QList<Move> moves;
    QStringList additional;

    const auto move = [&](int k, const RoleFile &holder) {
        moving[size_t(k)] = true;
        moves.append({ k, holder, files[size_t(k)] });
    };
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
        if (file.isEmpty() || taken(file, k))
            file = freeNameBeside(file.isEmpty() ? files[i] : file,
                [&](const QString &path) { return taken(path, k); });
        files[i] = file;
        moving[i] = false;
    };

    // The start files among themselves: a file named twice stays with the role it belongs to.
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
        int keeper = group.first();
        for (const int k : std::as_const(group)) {
            if (kind == QLatin1String(roles[size_t(k)].kind)) {
                keeper = k;
                break;
            }
        }
        for (const int k : std::as_const(group)) {
            if (k != keeper)
                move(k, { roles[size_t(keeper)].role, files[size_t(keeper)] });
        }
    }
    if (moving[Calendar])
        place(Calendar);

    // The calendar files that the calendar shows beside its own stay where its list has them.
    for (const QString &listed : additionalFilesListedIn(files[Calendar])) {
        if (!listed.trimmed().isEmpty() && !reaches(listed, files[Calendar])
            && declaredFileKind(listed) == QLatin1String("calendar"))
            additional.append(listed);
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
}

} // namespace records
