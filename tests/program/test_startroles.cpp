// The start with settings that name the open calendar as the notes file, by its name in the
// data folder, through a symbolic link or a hard link: the notes get a file of their own and
// the user is told which open file the notes file was. A note entered then, and an entry saved
// after it, leave every entry of the calendar where it was. A note replaced the calendar, and
// the calendar's next entry replaced the note, until the ten entries were nowhere.

#include "programfixture.h"

#include "diary/notes.h"
#include "platform/folders.h"
#include "records/appstate.h"
#include "records/calendarfile.h"
#include "records/calendarrecord.h"
#include "records/notesfile.h"
#include "records/openfiles.h"
#include "settings/settings.h"

#include <QDir>
#include <QSettings>

#include <unistd.h>

using namespace programtesting;

namespace {

enum class Naming { DataFolderMark, SymbolicLink, HardLink };

class StartRoles : public ProgramFixture, public testing::WithParamInterface<Naming>
{
protected:
    void prepareFiles() override
    {
        const QString data = platform::userDataFolder();
        calendar = data + QStringLiteral("/kalender-beispiel.cvk");
        QFile::remove(calendar);
        ASSERT_TRUE(QFile::copy(folder + QStringLiteral("/kalender-beispiel.cvk"), calendar));
        QFile::setPermissions(calendar, QFile::ReadOwner | QFile::WriteOwner);
        QString notes = QStringLiteral("[DataFolder]/kalender-beispiel.cvk");
        const QString sample = data + QStringLiteral("/notizen-beispiel.cvn");
        QFile::remove(sample);
        switch (GetParam()) {
        case Naming::DataFolderMark:
            expectedNotes = sample;
            break;
        case Naming::SymbolicLink:
            // The notes sample itself leads to the calendar: the notes take a name beside it.
            ASSERT_TRUE(QFile::link(calendar, sample));
            notes = QStringLiteral("[DataFolder]/notizen-beispiel.cvn");
            expectedNotes = data + QStringLiteral("/notizen-beispiel (2).cvn");
            break;
        case Naming::HardLink:
            notes = folder + QStringLiteral("/notizen-beispiel.cvn");
            QFile::remove(notes);
            ASSERT_EQ(::link(QFile::encodeName(calendar).constData(),
                          QFile::encodeName(notes).constData()),
                0);
            expectedNotes = sample;
            break;
        }
        QSettings store(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("CorvessaZT"));
        store.setValue(QStringLiteral("DefaultFilename"),
            QStringLiteral("[DataFolder]/kalender-beispiel.cvk"));
        store.setValue(QStringLiteral("DefaultNotesFilename"), notes);
        store.sync();
        calendarBefore = testsupport::readBytes(calendar);
    }

    // A home of the test's own: the samples the notes fall back to lie in its data folder.
    testsupport::ScopedVariable dataHome { "XDG_DATA_HOME",
        testsupport::freshFolder(QStringLiteral("startroles-home")) };
    QString calendar, expectedNotes;
    QByteArray calendarBefore;
};

} // namespace

TEST_P(StartRoles, NotesNamedAsTheCalendarGetAFileOfTheirOwn)
{
    const QString said = dialogs.texts().join(u'\n');
    EXPECT_TRUE(said.contains(QStringLiteral(" ist als Kalenderdatei "))) << said.toStdString();
    EXPECT_TRUE(said.contains(QStringLiteral(" und kann nicht zugleich Notizdatei sein.\r\nAls "
                                             "Notizdatei wird ")
        + expectedNotes + QStringLiteral(" verwendet.")))
        << said.toStdString();
    EXPECT_TRUE(records::sameDataFile(records::CurrentCalendarFile, calendar));
    EXPECT_EQ(records::CurrentNotesFile, expectedNotes);
    EXPECT_EQ(settings::SettingDefaultNotesFilename, expectedNotes);
    const int entries = records::CalendarRecordCount;
    ASSERT_GT(entries, 0);

    // Notizen > Neue Notiz, a text, OK.
    diary::NoteEdit edit = diary::loadNoteEdit(0);
    ASSERT_EQ(diary::storeNoteEdit(edit, QStringLiteral("{\\rtf1 Zahnarzt anrufen}"),
                  QStringLiteral("Zahnarzt anrufen"), QStringLiteral("Anruf"), platform::Now(),
                  QString(), [] { return ui::Answer::Yes; }),
        diary::NoteStore::Stored);
    EXPECT_EQ(testsupport::readBytes(calendar), calendarBefore);
    EXPECT_TRUE(testsupport::readBytes(expectedNotes).contains("Zahnarzt anrufen"));

    // An entry saved after it: the calendar's entries and the new one, the note where it is.
    records::ReadCalendarFile(records::CurrentCalendarFile);
    ASSERT_TRUE(records::Write_XMLData(records::CurrentCalendarFile, records::CalendarRecords,
        records::upperBound(records::CalendarRecords)));
    records::ReadCalendarFile(records::CurrentCalendarFile);
    EXPECT_EQ(records::CalendarRecordCount, entries);
    EXPECT_TRUE(testsupport::readBytes(expectedNotes).contains("Zahnarzt anrufen"));
    EXPECT_FALSE(testsupport::readBytes(calendar).contains("notes-record"));
}

INSTANTIATE_TEST_SUITE_P(Namings, StartRoles,
    testing::Values(Naming::DataFolderMark, Naming::SymbolicLink, Naming::HardLink),
    [](const testing::TestParamInfo<Naming> &info) {
        switch (info.param) {
        case Naming::DataFolderMark:
            return std::string("DataFolderMark");
        case Naming::SymbolicLink:
            return std::string("SymbolicLink");
        case Naming::HardLink:
            break;
        }
        return std::string("HardLink");
    });
