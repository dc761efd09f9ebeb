// Which open data file a path names, also through another name of the same file.

#include "calendarfiletesting.h"
#include "platform/folders.h"
#include "platform/messages.h"
#include "platform/safefile.h"
#include "records/addressfile.h"
#include "records/appstate.h"
#include "records/calendarrecord.h"
#include "records/diaryfile.h"
#include "records/notesfile.h"
#include "records/openfilerefusal.h"
#include "records/openfiles.h"
#include "records/startfiles.h"
#include "settings/settings.h"
#include "testsupport.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <functional>
#include <gtest/gtest.h>

#include <unistd.h>

using namespace records;

namespace {

class OpenFiles : public testing::Test
{
protected:
    void SetUp() override
    {
        calendartesting::resetCalendarState();
        folder = testsupport::freshFolder(QStringLiteral("openfiles"));
        for (const char *name : { "k.cvk", "a.cva", "t.cvt", "n.cvn", "z.cvk", "other.cvk" })
            testsupport::writeBytes(folder + u'/' + QLatin1String(name), "x");
        saved = { CurrentCalendarFile, CurrentAddressFile, CurrentDiaryFile, CurrentNotesFile };
        CurrentCalendarFile = folder + QStringLiteral("/k.cvk");
        CurrentAddressFile = folder + QStringLiteral("/a.cva");
        CurrentDiaryFile = folder + QStringLiteral("/t.cvt");
        CurrentNotesFile = folder + QStringLiteral("/n.cvn");
        AddFiles = { QString(), folder + QStringLiteral("/z.cvk") };
    }
    void TearDown() override
    {
        CurrentCalendarFile = saved.at(0);
        CurrentAddressFile = saved.at(1);
        CurrentDiaryFile = saved.at(2);
        CurrentNotesFile = saved.at(3);
        calendartesting::resetCalendarState();
    }
    QString folder;
    QStringList saved;
};

TEST_F(OpenFiles, EachOpenFileIsFoundInItsRoleUnderAnyOfItsNames)
{
    ASSERT_TRUE(
        QFile::link(folder + QStringLiteral("/k.cvk"), folder + QStringLiteral("/link.cvk")));
    // A second name of the same file, which no comparison of names finds.
    ASSERT_EQ(::link(QFile::encodeName(folder + QStringLiteral("/n.cvn")).constData(),
                  QFile::encodeName(folder + QStringLiteral("/hard.cvn")).constData()),
        0);
    const struct
    {
        const char *name;
        OpenDataFile role;
    } cases[] = {
        { "/k.cvk", OpenDataFile::Calendar },
        { "/link.cvk", OpenDataFile::Calendar },
        { "/./a.cva", OpenDataFile::Addresses },
        { "/../openfiles/t.cvt", OpenDataFile::Diary },
        { "/hard.cvn", OpenDataFile::Notes },
        { "/t.cvt", OpenDataFile::Diary },
        { "/n.cvn", OpenDataFile::Notes },
        { "/z.cvk", OpenDataFile::AdditionalCalendar },
        { "/other.cvk", OpenDataFile::None },
        { "/missing.cvk", OpenDataFile::None },
    };
    for (const auto &c : cases)
        EXPECT_EQ(openDataFile(folder + QLatin1String(c.name)), c.role) << c.name;
    EXPECT_EQ(openDataFile(QString()), OpenDataFile::None);
    EXPECT_EQ(openDataFileName(OpenDataFile::Addresses), QStringLiteral("Adressendatei"));
    EXPECT_TRUE(sameDataFile(folder + QStringLiteral("/link.cvk"), CurrentCalendarFile));
    EXPECT_FALSE(sameDataFile(QString(), QString()));
}

// The four data files open in a fresh folder, each a real file of its kind, with one
// additional calendar file; every name below is another name of one of them.
class RoleFiles : public testing::Test
{
protected:
    void SetUp() override
    {
        calendartesting::resetCalendarState();
        saved = { CurrentCalendarFile, CurrentAddressFile, CurrentDiaryFile, CurrentNotesFile };
        folder = testsupport::freshFolder(QStringLiteral("rolefiles"));
        calendar = copy("calendar/every-kind.cvk", "kalender.cvk");
        added = copy("calendar/every-kind.cvk", "zusatz.cvk");
        addresses = copy("calendar/address.cva", "adressen.cva");
        diary = copy("filekind/diary.cvt", "tagebuch.cvt");
        notes = copy("notes/notes.cvn", "notizen.cvn");
        CurrentCalendarFile = calendar;
        CurrentAddressFile = addresses;
        CurrentDiaryFile = diary;
        CurrentNotesFile = notes;
        AddFiles = { QString(), added };
        // Nothing of a test before that used the same names was read from these files.
        for (const QString &file : { calendar, added, addresses, diary, notes })
            platform::forgetFileStamp(file);
    }
    void TearDown() override
    {
        platform::setWriteGate({});
        platform::setProgramWriteGate({});
        CurrentCalendarFile = saved.at(0);
        CurrentAddressFile = saved.at(1);
        CurrentDiaryFile = saved.at(2);
        CurrentNotesFile = saved.at(3);
        calendartesting::resetCalendarState();
    }

    QString copy(const char *fixture, const char *name) const
    {
        const QString path = folder + u'/' + QLatin1String(name);
        QFile::copy(testsupport::dataPath(QLatin1String(fixture)), path);
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
        return path;
    }
    // A second name of the file: a symbolic link or a hard link.
    QString link(const QString &file, const char *name, bool hard) const
    {
        const QString path = folder + u'/' + QLatin1String(name);
        if (hard)
            EXPECT_EQ(::link(QFile::encodeName(file).constData(), QFile::encodeName(path)), 0);
        else
            EXPECT_TRUE(QFile::link(file, path));
        return path;
    }

    QString folder, calendar, added, addresses, diary, notes;
    QStringList saved;
    ui::ScopedScriptedDialogs dialogs;
};

// Every writer of a data file says its role; a path that names a file open in another role,
// under any name, is not written, whichever command picked it. Each writer's own file passes.
TEST_F(RoleFiles, NoSaveOfOneRoleWritesOverTheFileOfAnother)
{
    QList<CalendarRecord> noEntries(1);
    QList<AddressRecord> noAddresses(1);
    QList<DiaryRecord> noDays(1);
    QList<NoteRecord> noNotes(1);
    const struct
    {
        const char *name;
        OpenDataFile role;
        std::function<bool(const QString &)> write;
    } writers[] = {
        { "Write_XMLData", OpenDataFile::Calendar,
            [&](const QString &path) { return Write_XMLData(path, noEntries, 0); } },
        { "NewCalendarFile", OpenDataFile::Calendar, NewCalendarFile },
        { "Write_addressXMLData", OpenDataFile::Addresses,
            [&](const QString &path) { return Write_addressXMLData(path, noAddresses, 0); } },
        { "NewAddressFile", OpenDataFile::Addresses, NewAddressFile },
        { "Write_diaryXMLData", OpenDataFile::Diary,
            [&](const QString &path) { return Write_diaryXMLData(path, noDays); } },
        { "NewDiaryFile", OpenDataFile::Diary, NewDiaryFile },
        { "Write_notesXMLData", OpenDataFile::Notes,
            [&](const QString &path) { return Write_notesXMLData(path, noNotes); } },
        { "NewNotesFile", OpenDataFile::Notes, NewNotesFile },
    };
    const QString relative = QDir(platform::programFolder()).relativeFilePath(diary);
    const struct
    {
        QString path;
        OpenDataFile role;
        QString file;
    } names[] = {
        { calendar, OpenDataFile::Calendar, calendar },
        { link(calendar, "verweis.cvn", false), OpenDataFile::Calendar, calendar },
        { added, OpenDataFile::AdditionalCalendar, added },
        { link(addresses, "zweitname.cvt", true), OpenDataFile::Addresses, addresses },
        { relative, OpenDataFile::Diary, diary },
        { folder + QStringLiteral("/../rolefiles/notizen.cvn"), OpenDataFile::Notes, notes },
    };
    QHash<QString, QByteArray> before;
    for (const QString &file : { calendar, added, addresses, diary, notes })
        before[file] = testsupport::readBytes(file);

    for (const auto &writer : writers) {
        for (const auto &name : names) {
            if (name.role == writer.role)
                continue;
            SCOPED_TRACE(std::string(writer.name) + " on " + name.path.toStdString());
            dialogs.clear();
            EXPECT_FALSE(writer.write(name.path));
            ASSERT_EQ(dialogs.messages.size(), 1);
            EXPECT_TRUE(
                dialogs.messages[0].text.contains(QStringLiteral("Unter diesem Namen ist die ")
                    + openDataFileName(name.role) + QStringLiteral(" geöffnet")))
                << dialogs.messages[0].text.toStdString();
            for (auto it = before.cbegin(); it != before.cend(); ++it)
                EXPECT_EQ(testsupport::readBytes(it.key()), it.value()) << it.key().toStdString();
            EXPECT_FALSE(QFile::exists(name.file + QStringLiteral(".bak")));
        }
    }
    // Each role's own file takes its save.
    dialogs.clear();
    EXPECT_TRUE(Write_XMLData(calendar, noEntries, 0));
    EXPECT_TRUE(Write_addressXMLData(addresses, noAddresses, 0));
    EXPECT_TRUE(Write_diaryXMLData(diary, noDays));
    EXPECT_TRUE(Write_notesXMLData(notes, noNotes));
    EXPECT_TRUE(dialogs.texts().isEmpty()) << dialogs.texts().join(u'\n').toStdString();
}

// Only a calendar file counts as open in the calendar's list: a calendar that lists itself
// shows its own records, and one that lists the address file from before passes it over, so
// neither keeps its own role from saving.
TEST_F(RoleFiles, AListedFileThatIsNoOtherCalendarKeepsNoRoleFromSaving)
{
    AddFiles = { QString(), calendar, addresses };
    QList<CalendarRecord> noEntries(1);
    QList<AddressRecord> noAddresses(1);
    EXPECT_TRUE(Write_XMLData(calendar, noEntries, 0));
    EXPECT_TRUE(Write_addressXMLData(addresses, noAddresses, 0));
    EXPECT_TRUE(dialogs.texts().isEmpty()) << dialogs.texts().join(u'\n').toStdString();
    EXPECT_EQ(otherOpenRole(addresses, OpenDataFile::Addresses), OpenDataFile::None);
    EXPECT_EQ(otherOpenRole(added, OpenDataFile::Notes), OpenDataFile::None);
}

// The gate's last word on the program's own writes: a data file whose name has come to name
// another role's file since it was opened (a link pointed elsewhere, a hard link made in its
// place) is not written, by its own save or by any other write of the program.
TEST_F(RoleFiles, ASaveWhosePathCameToNameAnotherRolesFileIsRefusedByTheGate)
{
    guardOpenFilesFromUserWrites();
    const QString notesLink = link(notes, "meine-notizen.cvn", false);
    CurrentNotesFile = notesLink;
    QList<NoteRecord> noNotes(1);
    ASSERT_TRUE(Write_notesXMLData(notesLink, noNotes));
    const QByteArray calendarBefore = testsupport::readBytes(calendar);

    // The link now leads to the calendar.
    ASSERT_TRUE(QFile::remove(notesLink));
    ASSERT_TRUE(QFile::link(calendar, notesLink));
    QString error;
    EXPECT_FALSE(
        platform::writeFileSafely(notesLink, "Notizen", platform::WriteFor::Program, &error));
    EXPECT_EQ(error,
        QStringLiteral("Unter diesem Namen sind die Kalenderdatei und die Notizdatei geöffnet"));
    dialogs.clear();
    EXPECT_FALSE(Write_notesXMLData(notesLink, noNotes));
    EXPECT_FALSE(Write_XMLData(calendar, CalendarRecords, 0));
    EXPECT_EQ(testsupport::readBytes(calendar), calendarBefore);

    // The diary file replaced by a hard link to the calendar, the notes link as it was.
    ASSERT_TRUE(QFile::remove(notesLink));
    ASSERT_TRUE(QFile::link(notes, notesLink));
    ASSERT_TRUE(QFile::remove(diary));
    link(calendar, "tagebuch.cvt", true);
    EXPECT_FALSE(platform::writeFileSafely(diary, "Tagebuch", platform::WriteFor::Program, &error));
    EXPECT_EQ(error,
        QStringLiteral("Unter diesem Namen sind die Kalenderdatei und die Tagebuchdatei geöffnet"));
    EXPECT_EQ(testsupport::readBytes(calendar), calendarBefore);

    // A file of the program's that is none of them passes.
    EXPECT_TRUE(platform::writeFileSafely(
        folder + QStringLiteral("/anderes.txt"), "frei", platform::WriteFor::Program));
}

// The start with settings of its own: each role's start file, and the samples in a data folder
// of the test's, which a role takes when its start file is another role's.
class StartFiles : public testing::Test
{
protected:
    void SetUp() override
    {
        calendartesting::resetCalendarState();
        saved = { CurrentCalendarFile, CurrentAddressFile, CurrentDiaryFile, CurrentNotesFile };
        savedSettings = { settings::SettingDefaultFilename, settings::SettingDefaultAddressFilename,
            settings::SettingDefaultDiaryFilename, settings::SettingDefaultNotesFilename };
    }
    void TearDown() override
    {
        CurrentCalendarFile = saved.at(0);
        CurrentAddressFile = saved.at(1);
        CurrentDiaryFile = saved.at(2);
        CurrentNotesFile = saved.at(3);
        settings::SettingDefaultFilename = savedSettings.at(0);
        settings::SettingDefaultAddressFilename = savedSettings.at(1);
        settings::SettingDefaultDiaryFilename = savedSettings.at(2);
        settings::SettingDefaultNotesFilename = savedSettings.at(3);
        calendartesting::resetCalendarState();
    }

    QStringList saved, savedSettings;
    ui::ScopedScriptedDialogs dialogs;
};

struct StartPlace
{
    QString folder; // the start files
    QString data; // the user's data folder, with the samples
    QString calendar, additional, addresses, diary, notes;

    QString inFolder(const char *name) const { return folder + u'/' + QLatin1String(name); }
    QString inData(const char *name) const { return data + u'/' + QLatin1String(name); }
};

struct StartCase
{
    const char *name;
    // Makes the files and sets the four start files (calendar, addresses, diary, notes).
    std::function<QStringList(const StartPlace &)> prepare;
    // The files the four roles take, and the messages.
    std::function<QStringList(const StartPlace &)> taken;
    std::function<QStringList(const StartPlace &)> messages;
};

QString moved(const QString &from, const QString &holder, const QString &holderName,
    const QString &role, const QString &to)
{
    return QStringLiteral("Die Datei ") + from + QStringLiteral(" ist als ") + holder
        + (holderName.isEmpty() ? QString() : u' ' + holderName)
        + QStringLiteral(" geöffnet und kann nicht zugleich ") + role
        + QStringLiteral(" sein.\r\nAls ") + role + QStringLiteral(" wird ") + to
        + QStringLiteral(" verwendet.");
}

void makeLink(const QString &file, const QString &name, bool hard)
{
    QFile::remove(name);
    if (hard)
        EXPECT_EQ(::link(QFile::encodeName(file).constData(), QFile::encodeName(name)), 0);
    else
        EXPECT_TRUE(QFile::link(file, name));
}

// A file named by two roles at start is opened by one: the role whose kind it is, else the
// first; the other takes its sample as when its start file is missing, or the first free name
// beside that sample where the sample is the open file too, and is told which open file it
// named. Files of the calendar's list count when they are calendars.
TEST_F(StartFiles, NoFileIsOpenedInTwoRolesWhateverTheSettingsNameIt)
{
    const auto own = [](const StartPlace &p) {
        return QStringList { p.calendar, p.addresses, p.diary, p.notes };
    };
    const StartCase cases[] = {
        { "notes named as the calendar file",
            [](const StartPlace &p) {
                return QStringList { p.calendar, p.addresses, p.diary, p.calendar };
            },
            [](const StartPlace &p) {
                return QStringList { p.calendar, p.addresses, p.diary,
                    p.inData("notizen-beispiel.cvn") };
            },
            [](const StartPlace &p) {
                return QStringList { moved(p.calendar, QStringLiteral("Kalenderdatei"), QString(),
                    QStringLiteral("Notizdatei"), p.inData("notizen-beispiel.cvn")) };
            } },
        { "the notes sample made a link to the calendar",
            [](const StartPlace &p) {
                makeLink(p.calendar, p.inData("notizen-beispiel.cvn"), false);
                return QStringList { p.calendar, p.addresses, p.diary,
                    p.inData("notizen-beispiel.cvn") };
            },
            [](const StartPlace &p) {
                return QStringList { p.calendar, p.addresses, p.diary,
                    p.inData("notizen-beispiel (2).cvn") };
            },
            [](const StartPlace &p) {
                return QStringList { moved(p.inData("notizen-beispiel.cvn"),
                    QStringLiteral("Kalenderdatei"), p.calendar, QStringLiteral("Notizdatei"),
                    p.inData("notizen-beispiel (2).cvn")) };
            } },
        { "notes named as a hard link of the calendar",
            [](const StartPlace &p) {
                makeLink(p.calendar, p.notes, true);
                return QStringList { p.calendar, p.addresses, p.diary, p.notes };
            },
            [](const StartPlace &p) {
                return QStringList { p.calendar, p.addresses, p.diary,
                    p.inData("notizen-beispiel.cvn") };
            },
            [](const StartPlace &p) {
                return QStringList { moved(p.notes, QStringLiteral("Kalenderdatei"), p.calendar,
                    QStringLiteral("Notizdatei"), p.inData("notizen-beispiel.cvn")) };
            } },
        { "notes named relative to the program folder",
            [](const StartPlace &p) {
                return QStringList { p.calendar, p.addresses, p.diary,
                    QDir(platform::programFolder()).relativeFilePath(p.calendar) };
            },
            [](const StartPlace &p) {
                return QStringList { p.calendar, p.addresses, p.diary,
                    p.inData("notizen-beispiel.cvn") };
            },
            [](const StartPlace &p) {
                return QStringList { moved(
                    QDir::cleanPath(QDir(platform::programFolder()).relativeFilePath(p.calendar)),
                    QStringLiteral("Kalenderdatei"), p.calendar, QStringLiteral("Notizdatei"),
                    p.inData("notizen-beispiel.cvn")) };
            } },
        { "the calendar named as the notes file",
            [](const StartPlace &p) {
                return QStringList { p.notes, p.addresses, p.diary, p.notes };
            },
            [](const StartPlace &p) {
                return QStringList { p.inData("kalender-beispiel.cvk"), p.addresses, p.diary,
                    p.notes };
            },
            [](const StartPlace &p) {
                return QStringList { moved(p.notes, QStringLiteral("Notizdatei"), QString(),
                    QStringLiteral("Kalenderdatei"), p.inData("kalender-beispiel.cvk")) };
            } },
        { "the address file a link to the diary",
            [](const StartPlace &p) {
                makeLink(p.diary, p.addresses, false);
                return QStringList { p.calendar, p.addresses, p.diary, p.notes };
            },
            [](const StartPlace &p) {
                return QStringList { p.calendar, p.inData("adressen-beispiel.cva"), p.diary,
                    p.notes };
            },
            [](const StartPlace &p) {
                return QStringList { moved(p.addresses, QStringLiteral("Tagebuchdatei"), p.diary,
                    QStringLiteral("Adressendatei"), p.inData("adressen-beispiel.cva")) };
            } },
        { "notes named as a file of the calendar's list",
            [](const StartPlace &p) {
                return QStringList { p.calendar, p.addresses, p.diary, p.additional };
            },
            [](const StartPlace &p) {
                return QStringList { p.calendar, p.addresses, p.diary,
                    p.inData("notizen-beispiel.cvn") };
            },
            [](const StartPlace &p) {
                return QStringList { moved(p.additional,
                    QStringLiteral("zusätzliche Kalenderdatei"), QString(),
                    QStringLiteral("Notizdatei"), p.inData("notizen-beispiel.cvn")) };
            } },
        { "four files of their own", own, own, [](const StartPlace &) { return QStringList(); } },
    };
    int n = 0;
    for (const StartCase &c : cases) {
        SCOPED_TRACE(c.name);
        StartPlace p;
        p.folder = testsupport::freshFolder(QStringLiteral("startfiles%1").arg(++n));
        const testsupport::ScopedVariable home("XDG_DATA_HOME", p.folder + QStringLiteral("/home"));
        p.data = platform::userDataFolder();
        const auto copy = [](const char *fixture, const QString &path) {
            QFile::copy(testsupport::dataPath(QLatin1String(fixture)), path);
            QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
            return path;
        };
        p.additional = copy("calendar/every-kind.cvk", p.inFolder("zusatz.cvk"));
        p.calendar = p.inFolder("kalender.cvk");
        testsupport::writeBytes(p.calendar,
            calendartesting::calendarFile({},
                QStringLiteral("  <addfile>") + p.additional + QStringLiteral("</addfile>\n")
                    + QStringLiteral("  <addfile>") + p.inFolder("notizen.cvn")
                    + QStringLiteral("</addfile>\n")));
        p.addresses = copy("calendar/address.cva", p.inFolder("adressen.cva"));
        p.diary = copy("filekind/diary.cvt", p.inFolder("tagebuch.cvt"));
        p.notes = copy("notes/notes.cvn", p.inFolder("notizen.cvn"));
        copy("calendar/every-kind.cvk", p.inData("kalender-beispiel.cvk"));
        copy("calendar/address.cva", p.inData("adressen-beispiel.cva"));
        copy("filekind/diary.cvt", p.inData("tagebuch-beispiel.cvt"));
        copy("notes/notes.cvn", p.inData("notizen-beispiel.cvn"));
        const QStringList start = c.prepare(p);
        QHash<QString, QByteArray> before;
        for (const QString &file : QDir(p.folder).entryList(QDir::Files))
            before[file] = testsupport::readBytes(p.inFolder(file.toUtf8().constData()));
        settings::SettingDefaultFilename = start.at(0);
        settings::SettingDefaultAddressFilename = start.at(1);
        settings::SettingDefaultDiaryFilename = start.at(2);
        settings::SettingDefaultNotesFilename = start.at(3);
        dialogs.clear();

        takeStartFiles();

        const QStringList taken = c.taken(p);
        EXPECT_EQ((QStringList { CurrentCalendarFile, CurrentAddressFile, CurrentDiaryFile,
                      CurrentNotesFile }),
            taken);
        // As the start file of a role that is missing: the settings name the file taken.
        EXPECT_EQ(
            (QStringList { settings::SettingDefaultFilename,
                settings::SettingDefaultAddressFilename, settings::SettingDefaultDiaryFilename,
                settings::SettingDefaultNotesFilename }),
            taken);
        EXPECT_EQ(dialogs.texts(), c.messages(p));
        for (auto it = before.cbegin(); it != before.cend(); ++it)
            EXPECT_EQ(testsupport::readBytes(p.inFolder(it.key().toUtf8().constData())), it.value())
                << it.key().toStdString();
    }
}

} // namespace
