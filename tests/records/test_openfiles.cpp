// Which open data file a path names, also through another name of the same file.

#include "calendarfiletesting.h"
#include "platform/folders.h"
#include "platform/messages.h"
#include "platform/safefile.h"
#include "records/addressfile.h"
#include "records/appstate.h"
#include "records/calendarfile.h"
#include "records/calendarrecord.h"
#include "records/diaryfile.h"
#include "records/filekind.h"
#include "records/notesfile.h"
#include "records/openfilerefusal.h"
#include "records/openfiles.h"
#include "records/startfiles.h"
#include "settings/settings.h"
#include "settings/settingsstore.h"
#include "testsupport.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <functional>
#include <gtest/gtest.h>
#include <span>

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
// reads its own records once, and one that lists the address file from before passes it over,
// so neither keeps its own role from saving.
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

// The message of a start file refused on its own: what the file is, that it stays as it is,
// and the file the role takes instead.
QString refused(const QString &from, const QString &what, const QString &role, const QString &to)
{
    return QStringLiteral("Die Datei ") + from + u' ' + what
        + QStringLiteral(" und bleibt unverändert.\r\nAls ") + role + QStringLiteral(" wird ") + to
        + QStringLiteral(" verwendet.");
}

// The message of a start file that holds something of another kind.
QString otherKind(const QString &from, const QString &role, const QString &to)
{
    return refused(
        from, QStringLiteral("ist keine ") + role + QStringLiteral(" von Corvessa ZT"), role, to);
}

// A file of the user's: three lines of text, a list in CSV, the start of a PDF.
QString userFile(const StartPlace &p, const char *name)
{
    const QString path = p.inFolder(name);
    const QByteArray bytes = QByteArray(name).endsWith(".csv")
        ? QByteArray("Name;Telefon\r\nAnna;0301234\r\n")
        : QByteArray(name).endsWith(".pdf") ? QByteArray("%PDF-1.4\n%\xe2\xe3\xcf\xd3\n")
                                            : QByteArray("Milch\nBrot\n\xc3\x84pfel\n");
    testsupport::writeBytes(path, bytes);
    return path;
}

// Runs each case's start in a fresh folder with a data folder of its own, and checks the files
// the roles take, the settings, the messages, and that no file of the user's or of the data
// folder changed or went.
void expectStartCases(const StartCase *cases, size_t count, ui::ScopedScriptedDialogs &dialogs)
{
    static int n = 0;
    for (const StartCase &c : std::span(cases, count)) {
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
        // Every file of the user's and of the data folder, hidden ones too.
        QHash<QString, QByteArray> before;
        for (const QString &place : { p.folder, p.data }) {
            for (const QString &file : QDir(place).entryList(QDir::Files | QDir::Hidden))
                before[place + u'/' + file] = testsupport::readBytes(place + u'/' + file);
        }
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
        // Each role's file is there, of its kind, or empty: no reader calls it missing or
        // another kind.
        const char *const kinds[] = { "calendar", "address", "diary", "notes" };
        for (int i = 0; i < 4; ++i) {
            const QString &file = taken.at(i);
            EXPECT_TRUE(declaredFileKind(file) == QLatin1String(kinds[i])
                || (QFileInfo(file).isFile() && QFileInfo(file).size() == 0))
                << file.toStdString();
        }
        for (auto it = before.cbegin(); it != before.cend(); ++it) {
            EXPECT_TRUE(QFile::exists(it.key())) << it.key().toStdString();
            EXPECT_EQ(testsupport::readBytes(it.key()), it.value()) << it.key().toStdString();
        }
    }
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
    expectStartCases(cases, std::size(cases), dialogs);
}

// A start file that the role must not write over is refused as "Öffnen" refuses it: a file of
// the user's that holds something of another kind (it stays as it is), the settings file and a
// name the program keeps for itself (in the words of "Neu"). The role takes its own file as
// when its start file is missing, and is told why and which; an empty file may become the
// role's file.
TEST_F(StartFiles, NoRoleTakesAFileItMustNotWriteOver)
{
    const StartCase cases[] = {
        // A file of the user's named as a start file stays as it is: the role takes its own.
        { "notes named a text file of the user's",
            [](const StartPlace &p) {
                return QStringList { p.calendar, p.addresses, p.diary, userFile(p, "einkauf.txt") };
            },
            [](const StartPlace &p) {
                return QStringList { p.calendar, p.addresses, p.diary,
                    p.inData("notizen-beispiel.cvn") };
            },
            [](const StartPlace &p) {
                return QStringList { otherKind(p.inFolder("einkauf.txt"),
                    QStringLiteral("Notizdatei"), p.inData("notizen-beispiel.cvn")) };
            } },
        { "every role named a file of another kind",
            [](const StartPlace &p) {
                QFile::copy(p.calendar, p.inFolder("termine.cvk"));
                return QStringList { userFile(p, "liste.csv"), userFile(p, "brief.pdf"),
                    p.inFolder("termine.cvk"), p.addresses };
            },
            [](const StartPlace &p) {
                return QStringList { p.inData("kalender-beispiel.cvk"),
                    p.inData("adressen-beispiel.cva"), p.inData("tagebuch-beispiel.cvt"),
                    p.inData("notizen-beispiel.cvn") };
            },
            [](const StartPlace &p) {
                return QStringList {
                    otherKind(p.inFolder("liste.csv"), QStringLiteral("Kalenderdatei"),
                        p.inData("kalender-beispiel.cvk")),
                    otherKind(p.inFolder("brief.pdf"), QStringLiteral("Adressendatei"),
                        p.inData("adressen-beispiel.cva")),
                    otherKind(p.inFolder("termine.cvk"), QStringLiteral("Tagebuchdatei"),
                        p.inData("tagebuch-beispiel.cvt")),
                    otherKind(p.addresses, QStringLiteral("Notizdatei"),
                        p.inData("notizen-beispiel.cvn")),
                };
            } },
        { "calendar and notes named one text file",
            [](const StartPlace &p) {
                const QString text = userFile(p, "einkauf.txt");
                return QStringList { text, p.addresses, p.diary, text };
            },
            [](const StartPlace &p) {
                return QStringList { p.inData("kalender-beispiel.cvk"), p.addresses, p.diary,
                    p.inData("notizen-beispiel.cvn") };
            },
            [](const StartPlace &p) {
                return QStringList {
                    otherKind(p.inFolder("einkauf.txt"), QStringLiteral("Kalenderdatei"),
                        p.inData("kalender-beispiel.cvk")),
                    otherKind(p.inFolder("einkauf.txt"), QStringLiteral("Notizdatei"),
                        p.inData("notizen-beispiel.cvn")),
                };
            } },
        { "the notes' default of another kind too",
            [](const StartPlace &p) {
                testsupport::writeBytes(p.inData("notizen-beispiel.cvn"), "Notizen von Hand\n");
                return QStringList { p.calendar, p.addresses, p.diary, userFile(p, "einkauf.txt") };
            },
            [](const StartPlace &p) {
                return QStringList { p.calendar, p.addresses, p.diary,
                    p.inData("notizen-beispiel (2).cvn") };
            },
            [](const StartPlace &p) {
                return QStringList { otherKind(p.inFolder("einkauf.txt"),
                    QStringLiteral("Notizdatei"), p.inData("notizen-beispiel (2).cvn")) };
            } },
        { "an empty file becomes the notes file",
            [](const StartPlace &p) {
                testsupport::writeBytes(p.inFolder("leer.cvn"), QByteArray());
                return QStringList { p.calendar, p.addresses, p.diary, p.inFolder("leer.cvn") };
            },
            [](const StartPlace &p) {
                return QStringList { p.calendar, p.addresses, p.diary, p.inFolder("leer.cvn") };
            },
            [](const StartPlace &) { return QStringList(); } },
        // The settings file and the names the program keeps are refused as "Neu" refuses them.
        { "notes named the settings file",
            [](const StartPlace &p) {
                settings::SaveSettings();
                return QStringList { p.calendar, p.addresses, p.diary,
                    settings::userSettingsFileName() };
            },
            [](const StartPlace &p) {
                return QStringList { p.calendar, p.addresses, p.diary,
                    p.inData("notizen-beispiel.cvn") };
            },
            [](const StartPlace &p) {
                return QStringList { refused(settings::userSettingsFileName(),
                    QStringLiteral("ist die Einstellungsdatei von Corvessa ZT"),
                    QStringLiteral("Notizdatei"), p.inData("notizen-beispiel.cvn")) };
            } },
        { "notes named the calendar's backup copy",
            [](const StartPlace &p) {
                QFile::copy(p.calendar, p.calendar + QStringLiteral(".bak"));
                return QStringList { p.calendar, p.addresses, p.diary,
                    p.calendar + QStringLiteral(".bak") };
            },
            [](const StartPlace &p) {
                return QStringList { p.calendar, p.addresses, p.diary,
                    p.inData("notizen-beispiel.cvn") };
            },
            [](const StartPlace &p) {
                const QString backup = p.calendar + QStringLiteral(".bak");
                return QStringList { refused(backup,
                    QStringLiteral("ist die Sicherungskopie von ") + p.calendar,
                    QStringLiteral("Notizdatei"), p.inData("notizen-beispiel.cvn")) };
            } },
        // Its own copy too: the calendar's next save would replace it.
        { "the calendar named its own backup copy",
            [](const StartPlace &p) {
                QFile::copy(p.calendar, p.calendar + QStringLiteral(".bak"));
                return QStringList { p.calendar + QStringLiteral(".bak"), p.addresses, p.diary,
                    p.notes };
            },
            [](const StartPlace &p) {
                return QStringList { p.inData("kalender-beispiel.cvk"), p.addresses, p.diary,
                    p.notes };
            },
            [](const StartPlace &p) {
                return QStringList { refused(p.calendar + QStringLiteral(".bak"),
                    QStringLiteral("ist die Sicherungskopie von ") + p.calendar,
                    QStringLiteral("Kalenderdatei"), p.inData("kalender-beispiel.cvk")) };
            } },
        { "the diary named a copy beside no file of its name",
            [](const StartPlace &p) {
                QFile::copy(p.diary, p.inFolder("tagebuch-2025.BAK"));
                return QStringList { p.calendar, p.addresses, p.inFolder("tagebuch-2025.BAK"),
                    p.notes };
            },
            [](const StartPlace &p) {
                return QStringList { p.calendar, p.addresses, p.inData("tagebuch-beispiel.cvt"),
                    p.notes };
            },
            [](const StartPlace &p) {
                return QStringList { refused(p.inFolder("tagebuch-2025.BAK"),
                    QStringLiteral("hat die Endung .bak der Sicherungskopien von Corvessa ZT"),
                    QStringLiteral("Tagebuchdatei"), p.inData("tagebuch-beispiel.cvt")) };
            } },
        // Each role leaves what it may not take before any takes another file: the calendar
        // takes its own file back from the addresses.
        { "the addresses named the calendar's own file while the calendar named a text",
            [](const StartPlace &p) {
                return QStringList { userFile(p, "einkauf.txt"), p.inData("kalender-beispiel.cvk"),
                    p.diary, p.notes };
            },
            [](const StartPlace &p) {
                return QStringList { p.inData("kalender-beispiel.cvk"),
                    p.inData("adressen-beispiel.cva"), p.diary, p.notes };
            },
            [](const StartPlace &p) {
                return QStringList {
                    otherKind(p.inFolder("einkauf.txt"), QStringLiteral("Kalenderdatei"),
                        p.inData("kalender-beispiel.cvk")),
                    otherKind(p.inData("kalender-beispiel.cvk"), QStringLiteral("Adressendatei"),
                        p.inData("adressen-beispiel.cva")),
                };
            } },
        // The role's own file holds another kind, and the name beside it was made a file of
        // the role at an earlier start: that file is taken again, no third one made.
        { "the calendar's own file of another kind, its second name made before",
            [](const StartPlace &p) {
                QFile::remove(p.inData("kalender-beispiel.cvk"));
                QFile::copy(p.addresses, p.inData("kalender-beispiel.cvk"));
                NewCalendarFile(p.inData("kalender-beispiel (2).cvk"));
                return QStringList { p.inData("kalender-beispiel.cvk"), p.addresses, p.diary,
                    p.notes };
            },
            [](const StartPlace &p) {
                return QStringList { p.inData("kalender-beispiel (2).cvk"), p.addresses, p.diary,
                    p.notes };
            },
            [](const StartPlace &p) {
                return QStringList { otherKind(p.inData("kalender-beispiel.cvk"),
                    QStringLiteral("Kalenderdatei"), p.inData("kalender-beispiel (2).cvk")) };
            } },
        // The start's clean-up, which empties the folder of the other start files of what a
        // crash left while saving, leaves it where it is.
        { "the calendar named under a save's temporary name",
            [](const StartPlace &p) {
                const QString temporary = p.inFolder(".meinkalender.corvessa-tmp-Kal001");
                QFile::copy(p.calendar, temporary);
                QFile::setPermissions(temporary, QFile::ReadOwner | QFile::WriteOwner);
                return QStringList { temporary, p.addresses, p.diary, p.notes };
            },
            [](const StartPlace &p) {
                return QStringList { p.inData("kalender-beispiel.cvk"), p.addresses, p.diary,
                    p.notes };
            },
            [](const StartPlace &p) {
                const QString temporary = p.inFolder(".meinkalender.corvessa-tmp-Kal001");
                return QStringList { refused(temporary,
                    QStringLiteral("ist Corvessa ZT selbst vorbehalten"),
                    QStringLiteral("Kalenderdatei"), p.inData("kalender-beispiel.cvk")) };
            } },
    };
    expectStartCases(cases, std::size(cases), dialogs);
}

} // namespace

namespace {

// The start removes the temporary files that saves left when the program ended before
// renaming them (the program killed while saving), wherever the saves made them, and keeps
// every file of that naming that no save left: a diary of the user's beside the diary whose
// temporary file its name says it is, named as the start file, and a calendar of the list.
// The next start, whose settings no longer name the diary refused, leaves it as well.
TEST_F(StartFiles, TheStartRemovesWhatACrashLeftButNoFileTheUserNamed)
{
    const QString folder = testsupport::freshFolder(QStringLiteral("startcleanup"));
    const testsupport::ScopedVariable home("XDG_DATA_HOME", folder + QStringLiteral("/home"));
    platform::setTemporaryNotesFolder(folder + QStringLiteral("/notizen-der-saves"));
    const auto noNotes = qScopeGuard([] { platform::setTemporaryNotesFolder(QString()); });
    const QString data = platform::userDataFolder();
    const QString documents = folder + QStringLiteral("/Dokumente");
    const QString elsewhere = folder + QStringLiteral("/anderswo");
    QDir().mkpath(data);
    QDir().mkpath(documents);
    QDir().mkpath(elsewhere);
    const auto place = [](const QString &path, const char *fixture) {
        QFile::remove(path);
        QFile::copy(testsupport::dataPath(QLatin1String(fixture)), path);
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
        return path;
    };
    // What saves left: in the data folder, beside the address file, beside the notes file
    // that a link in the documents names.
    const QStringList left { testsupport::temporaryFileLeftBySave(
                                 data + QStringLiteral("/kalender-beispiel.cvk")),
        testsupport::temporaryFileLeftBySave(documents + QStringLiteral("/adressen.cva")),
        testsupport::temporaryFileLeftBySave(elsewhere + QStringLiteral("/notizen.cvn")) };
    for (const QString &file : left)
        ASSERT_FALSE(file.isEmpty());
    place(data + QStringLiteral("/kalender-beispiel.cvk"), "calendar/every-kind.cvk");
    place(documents + QStringLiteral("/tagebuch.cvt"), "filekind/diary.cvt");
    // Files of that naming that the user named: a diary beside the diary of its name, and a
    // calendar of the list.
    const QString diary = place(
        documents + QStringLiteral("/.tagebuch.cvt.corvessa-tmp-Tag001"), "filekind/diary.cvt");
    const QString listed
        = place(data + QStringLiteral("/.zusatz.corvessa-tmp-Zus001"), "calendar/every-kind.cvk");
    const QString calendar = data + QStringLiteral("/kalender.cvk");
    testsupport::writeBytes(calendar,
        calendartesting::calendarFile(
            {}, QStringLiteral("  <addfile>") + listed + QStringLiteral("</addfile>\n")));
    const QString addresses
        = place(documents + QStringLiteral("/adressen.cva"), "calendar/address.cva");
    const QString notes = place(elsewhere + QStringLiteral("/notizen.cvn"), "notes/notes.cvn");
    ASSERT_TRUE(QFile::link(notes, documents + QStringLiteral("/notizen.cvn")));
    const QByteArray diaryBefore = testsupport::readBytes(diary);
    const QByteArray listedBefore = testsupport::readBytes(listed);

    settings::SettingDefaultFilename = calendar;
    settings::SettingDefaultAddressFilename = addresses;
    settings::SettingDefaultDiaryFilename = diary;
    settings::SettingDefaultNotesFilename = documents + QStringLiteral("/notizen.cvn");
    takeStartFiles();

    for (const QString &file : left)
        EXPECT_FALSE(QFile::exists(file)) << file.toStdString();
    EXPECT_EQ(testsupport::readBytes(diary), diaryBefore);
    EXPECT_EQ(testsupport::readBytes(listed), listedBefore);
    EXPECT_NE(CurrentDiaryFile, diary);

    ASSERT_EQ(settings::SettingDefaultDiaryFilename, CurrentDiaryFile);
    takeStartFiles();
    EXPECT_EQ(testsupport::readBytes(diary), diaryBefore);
    EXPECT_EQ(testsupport::readBytes(listed), listedBefore);
}

} // namespace
