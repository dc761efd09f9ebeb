// The copies a save keeps beside its file never take the place of another open data file:
// when one file is open under the name of another's ".bak" copy, each save keeps its own
// records and leaves the other file as it is. The names the program keeps for the open files
// are refused to every file the user names.

#include "calendarfiletesting.h"
#include "platform/messages.h"
#include "platform/safefile.h"
#include "records/appstate.h"
#include "records/calendarfile.h"
#include "records/notesfile.h"
#include "records/openfilerefusal.h"
#include "records/openfiles.h"
#include "settings/settingsstore.h"
#include "testsupport.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using namespace records;

namespace {

class SideCopies : public testing::Test
{
protected:
    void SetUp() override
    {
        calendartesting::resetCalendarState();
        saved = { CurrentCalendarFile, CurrentAddressFile, CurrentDiaryFile, CurrentNotesFile };
        CurrentAddressFile.clear();
        CurrentDiaryFile.clear();
        // As at the program's start.
        guardOpenFilesFromUserWrites();
    }
    void TearDown() override
    {
        platform::setWriteGate({});
        CurrentCalendarFile = saved.at(0);
        CurrentAddressFile = saved.at(1);
        CurrentDiaryFile = saved.at(2);
        CurrentNotesFile = saved.at(3);
        NoteRecords = { NoteRecord() };
        calendartesting::resetCalendarState();
    }

    QString copy(const QString &fixture, const QString &folder, const QString &name) const
    {
        const QString path = folder + QLatin1Char('/') + name;
        QFile::copy(testsupport::dataPath(fixture), path);
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
        return path;
    }

    QStringList saved;
    ui::ScopedScriptedDialogs dialogs;
};

// The calendar open under the name of the notes file's ".bak" copy, and the notes file under
// the name of the calendar's: each file is saved in turn, either first, and each keeps what
// was saved into it, without a word of another program.
TEST_F(SideCopies, ASaveNeverReplacesAnotherOpenFileWithItsCopy)
{
    const struct
    {
        const char *what;
        const char *calendar;
        const char *notes;
        bool notesFirst;
    } cases[] = {
        { "calendar named as the notes' .bak, notes saved", "notizen.cvn.bak", "notizen.cvn",
            true },
        { "calendar named as the notes' .bak, calendar saved", "notizen.cvn.bak", "notizen.cvn",
            false },
        { "notes named as the calendar's .bak, calendar saved", "kalender.cvk", "kalender.cvk.bak",
            false },
        { "notes named as the calendar's .bak, notes saved", "kalender.cvk", "kalender.cvk.bak",
            true },
    };
    int n = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const QString folder = testsupport::freshFolder(QStringLiteral("sidecopies%1").arg(++n));
        CurrentCalendarFile
            = copy(QStringLiteral("calendar/every-kind.cvk"), folder, QLatin1String(c.calendar));
        CurrentNotesFile = copy(QStringLiteral("notes/notes.cvn"), folder, QLatin1String(c.notes));
        ReadCalendarFile(CurrentCalendarFile);
        ReadNotesFile(CurrentNotesFile, NoteRecords);
        ASSERT_GT(upperBound(CalendarRecords), 1);
        dialogs.clear();

        CalendarRecords[1].Summary = QStringLiteral("Steuerberater Abgabe");
        NoteRecord note;
        note.Title = QStringLiteral("Einkaufsliste");
        note.RTFText = QStringLiteral("{\\rtf1 Milch}");
        note.EntryDate = platform::DateSerial(2026, 3, 14);
        note.LastUpdate = note.EntryDate;
        note.Id = NewNoteId();
        NoteRecords.append(note);
        const auto saveCalendar = [] {
            return Write_XMLData(CurrentCalendarFile, CalendarRecords, upperBound(CalendarRecords));
        };
        const auto saveNotes = [] { return Write_notesXMLData(CurrentNotesFile, NoteRecords); };
        if (c.notesFirst) {
            EXPECT_TRUE(saveNotes());
            EXPECT_TRUE(saveCalendar());
        } else {
            EXPECT_TRUE(saveCalendar());
            EXPECT_TRUE(saveNotes());
        }
        // Both once more, as the user goes on working.
        EXPECT_TRUE(saveNotes());
        EXPECT_TRUE(saveCalendar());
        EXPECT_TRUE(dialogs.texts().isEmpty()) << dialogs.texts().join(u'\n').toStdString();

        const QByteArray calendar = testsupport::readBytes(CurrentCalendarFile);
        const QByteArray notes = testsupport::readBytes(CurrentNotesFile);
        EXPECT_TRUE(calendar.contains("Steuerberater Abgabe"));
        EXPECT_FALSE(calendar.contains("Einkaufsliste"));
        EXPECT_TRUE(notes.contains("Einkaufsliste"));
        EXPECT_FALSE(notes.contains("Steuerberater Abgabe"));
        ReadCalendarFile(CurrentCalendarFile);
        EXPECT_TRUE(dialogs.texts().isEmpty()) << dialogs.texts().join(u'\n').toStdString();
        EXPECT_EQ(CalendarRecords.at(1).Summary, QStringLiteral("Steuerberater Abgabe"));
    }
}

// Every name the program keeps for the open files, under any spelling, is refused to a file
// the user names, with the refusal's words; the open file's own name is refused as open.
TEST_F(SideCopies, TheNamesKeptForTheOpenFilesAreRefusedToTheUsersFiles)
{
    const QString folder = testsupport::freshFolder(QStringLiteral("keptnames"));
    QDir(folder).mkpath(QStringLiteral("unter"));
    CurrentCalendarFile = copy(
        QStringLiteral("calendar/every-kind.cvk"), folder, QStringLiteral("kalender-beispiel.cvk"));
    CurrentNotesFile
        = copy(QStringLiteral("notes/notes.cvn"), folder, QStringLiteral("notizen-beispiel.cvn"));
    // The calendar reached through a link: its copy lies beside the file the link names.
    const QString linked = folder + QStringLiteral("/unter/zusatz.cvk");
    QFile::copy(CurrentCalendarFile, linked);
    ASSERT_TRUE(QFile::link(linked, folder + QStringLiteral("/zusatz-verweis.cvk")));
    AddFiles = { QString(), folder + QStringLiteral("/zusatz-verweis.cvk") };
    const QString calendarBak = CurrentCalendarFile + QStringLiteral(".bak");
    testsupport::writeBytes(calendarBak, "alt");
    ASSERT_TRUE(QFile::link(calendarBak, folder + QStringLiteral("/verweis.html")));
    const QString settingsLock = settings::userSettingsFileName() + QStringLiteral(".lock");
    const struct
    {
        QString path;
        QString expected;
    } cases[] = {
        { calendarBak, backupCopyRefusalText(calendarBak, CurrentCalendarFile) },
        { folder + QStringLiteral("/./kalender-beispiel.cvk.bak"),
            backupCopyRefusalText(
                folder + QStringLiteral("/./kalender-beispiel.cvk.bak"), CurrentCalendarFile) },
        { folder + QStringLiteral("/verweis.html"),
            backupCopyRefusalText(folder + QStringLiteral("/verweis.html"), CurrentCalendarFile) },
        // Not there yet: the name alone.
        { CurrentNotesFile + QStringLiteral(".bak"),
            backupCopyRefusalText(CurrentNotesFile + QStringLiteral(".bak"), CurrentNotesFile) },
        { linked + QStringLiteral(".bak"),
            backupCopyRefusalText(linked + QStringLiteral(".bak"), AddFiles.at(1)) },
        { settingsLock, platform::keptFileRefusalText(settingsLock) },
        { folder + QStringLiteral("/.kalender-beispiel.cvk.corvessa-tmp-Abc123"),
            platform::keptFileRefusalText(
                folder + QStringLiteral("/.kalender-beispiel.cvk.corvessa-tmp-Abc123")) },
        { folder + QStringLiteral("/kalender-beispiel.cvk.bak.html"), QString() },
        // Beside the link, where no save of the link makes its copy: still a name of a copy,
        // which the save of a file there would replace.
        { folder + QStringLiteral("/zusatz-verweis.cvk.bak"),
            QStringLiteral("Die Datei ") + folder
                + QStringLiteral("/zusatz-verweis.cvk.bak hat die Endung .bak der "
                                 "Sicherungskopien von Corvessa ZT und kann hier nicht "
                                 "überschrieben werden.\r\nBitte wählen Sie eine andere Datei.") },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        EXPECT_EQ(openFileRefusalText(c.path), c.expected);
        EXPECT_EQ(platform::userFileRefusal(c.path), c.expected);
        // Its own role passes the open file, not the names kept beside it.
        EXPECT_EQ(openFileRefusalText(c.path, OpenDataFile::Calendar), c.expected);
    }
    EXPECT_EQ(testsupport::readBytes(calendarBak), QByteArray("alt"));
    EXPECT_EQ(openFileRefusalText(CurrentCalendarFile, OpenDataFile::Calendar), QString());

    // A copy of the program's is refused at an open file and at the settings store's names,
    // with a reason for the message of the failed save.
    EXPECT_EQ(copyRefusalReason(CurrentNotesFile),
        QStringLiteral("Unter diesem Namen ist die Notizdatei geöffnet"));
    EXPECT_EQ(copyRefusalReason(folder + QStringLiteral("/zusatz-verweis.cvk")),
        QStringLiteral("Unter diesem Namen ist die zusätzliche Kalenderdatei geöffnet"));
    EXPECT_EQ(copyRefusalReason(settingsLock), platform::keptFileCopyReason());
    EXPECT_EQ(copyRefusalReason(calendarBak), QString());
}

} // namespace
