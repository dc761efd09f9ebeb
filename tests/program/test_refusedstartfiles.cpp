// The start with a start file that its role must not write over: a file of the user's that
// holds something of another kind, the settings file, the calendar's ".bak" copy, a file under
// the name of a save's temporary file. The role takes its own file, the user is told why, and
// two saves of the role later (a note entered twice, an address saved twice) the user's file
// is as it was, beside it no ".bak" and no "Konflikt" file. A note replaced the user's file at
// the first save and its ".bak" at the second; notes went into "Konflikt" files beside the
// settings; the start's clean-up removed a calendar named like a temporary file.

#include "programfixture.h"

#include "diary/notes.h"
#include "platform/folders.h"
#include "records/addressfile.h"
#include "records/appstate.h"
#include "records/calendarfile.h"
#include "records/calendarrecord.h"
#include "records/diaryfile.h"
#include "records/notesfile.h"
#include "settings/settings.h"
#include "settings/settingsstore.h"

#include <QDir>
#include <QSettings>

using namespace programtesting;

namespace {

enum Role { Calendar, Addresses, Diary, Notes };

const char *const StartSetting[] = { "DefaultFilename", "DefaultAddressFilename",
    "DefaultDiaryFilename", "DefaultNotesFilename" };
const char *const Sample[] = { "kalender-beispiel.cvk", "adressen-beispiel.cva",
    "tagebuch-beispiel.cvt", "notizen-beispiel.cvn" };

QString &currentFileOf(Role role)
{
    switch (role) {
    case Calendar:
        return records::CurrentCalendarFile;
    case Addresses:
        return records::CurrentAddressFile;
    case Diary:
        return records::CurrentDiaryFile;
    case Notes:
        break;
    }
    return records::CurrentNotesFile;
}

QString &startSettingOf(Role role)
{
    switch (role) {
    case Calendar:
        return settings::SettingDefaultFilename;
    case Addresses:
        return settings::SettingDefaultAddressFilename;
    case Diary:
        return settings::SettingDefaultDiaryFilename;
    case Notes:
        break;
    }
    return settings::SettingDefaultNotesFilename;
}

// Where the start files lie: the user's documents and the private data folder.
struct Places
{
    QString documents;
    QString data;
};

struct RefusedStart
{
    const char *name;
    Role role;
    // Makes the file and gives the start file's setting.
    std::function<QString(const Places &)> make;
    // What the start says of it.
    const char *said;
};

QString writeFile(const QString &path, const QByteArray &bytes)
{
    testsupport::writeBytes(path, bytes);
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    return path;
}

QString shipped(const char *name)
{
    return QStringLiteral(CORVESSA_PROGRAM_DIR "/") + QLatin1String(name);
}

const RefusedStart Cases[] = {
    { "NotesTextFile", Notes,
        [](const Places &p) {
            return writeFile(
                p.documents + QStringLiteral("/einkauf.txt"), "Milch\nBrot\n\xc3\x84pfel\n");
        },
        " ist keine Notizdatei von Corvessa ZT und bleibt unverändert." },
    { "NotesCalendarNotOpen", Notes,
        [](const Places &p) {
            return writeFile(p.documents + QStringLiteral("/termine.cvk"),
                testsupport::readBytes(shipped("kalender-beispiel.cvk")));
        },
        " ist keine Notizdatei von Corvessa ZT und bleibt unverändert." },
    { "AddressesCsv", Addresses,
        [](const Places &p) {
            return writeFile(
                p.documents + QStringLiteral("/kontakte.csv"), "Name;Telefon\r\nAnna;0301234\r\n");
        },
        " ist keine Adressendatei von Corvessa ZT und bleibt unverändert." },
    { "CalendarPdf", Calendar,
        [](const Places &p) {
            return writeFile(
                p.documents + QStringLiteral("/rechnung.pdf"), "%PDF-1.4\n%\xe2\xe3\xcf\xd3\n");
        },
        " ist keine Kalenderdatei von Corvessa ZT und bleibt unverändert." },
    { "DiaryNotesFile", Diary,
        [](const Places &p) {
            return writeFile(p.documents + QStringLiteral("/notizen.cvn"),
                testsupport::readBytes(shipped("notizen-beispiel.cvn")));
        },
        " ist keine Tagebuchdatei von Corvessa ZT und bleibt unverändert." },
    { "NotesSettingsFile", Notes, [](const Places &) { return settings::userSettingsFileName(); },
        " ist die Einstellungsdatei von Corvessa ZT und kann hier nicht überschrieben "
        "werden.\r\nAls Notizdatei wird " },
    { "NotesCalendarBackup", Notes,
        [](const Places &p) {
            return writeFile(p.data + QStringLiteral("/kalender-beispiel.cvk.bak"),
                testsupport::readBytes(shipped("kalender-beispiel.cvk")));
        },
        " ist die Sicherungskopie von " },
    // The address file lies in the same folder: the start's clean-up empties it of what a
    // crash left while saving.
    { "CalendarUnderATemporaryName", Calendar,
        [](const Places &p) {
            return writeFile(p.documents + QStringLiteral("/.meinkalender.corvessa-tmp-Kal001"),
                testsupport::readBytes(shipped("kalender-beispiel.cvk")));
        },
        " ist Corvessa ZT selbst vorbehalten und kann hier nicht überschrieben werden.\r\nAls "
        "Kalenderdatei wird " },
    { "NotesUnderATemporaryNameInTheDataFolder", Notes,
        [](const Places &p) {
            return writeFile(p.data + QStringLiteral("/.notizen.corvessa-tmp-Not001"),
                testsupport::readBytes(shipped("notizen-beispiel.cvn")));
        },
        " ist Corvessa ZT selbst vorbehalten und kann hier nicht überschrieben werden.\r\nAls "
        "Notizdatei wird " },
};

class RefusedStartFiles : public ProgramFixture, public testing::WithParamInterface<RefusedStart>
{
protected:
    void prepareFiles() override
    {
        places.data = platform::userDataFolder();
        places.documents = folder + QStringLiteral("/Dokumente");
        QDir().mkpath(places.data);
        QDir().mkpath(places.documents);
        QSettings store(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("CorvessaZT"));
        // Each role's own file is its sample in the data folder; the address file lies in the
        // documents, beside the user's files.
        for (const char *name : Sample) {
            QFile::remove(places.data + u'/' + QLatin1String(name));
            writeFile(
                places.data + u'/' + QLatin1String(name), testsupport::readBytes(shipped(name)));
        }
        const QString addresses = places.documents + QStringLiteral("/adressen.cva");
        writeFile(addresses, testsupport::readBytes(shipped("adressen-beispiel.cva")));
        store.setValue(QLatin1String(StartSetting[Addresses]), addresses);
        store.setValue(QLatin1String(StartSetting[Calendar]),
            QStringLiteral("[DataFolder]/kalender-beispiel.cvk"));
        store.sync();

        const RefusedStart &c = GetParam();
        userFile = c.make(places);
        store.setValue(QLatin1String(StartSetting[c.role]), userFile);
        store.sync();
        userBefore = testsupport::readBytes(userFile);
        ASSERT_FALSE(userBefore.isEmpty());
        ownFile = places.data + u'/' + QLatin1String(Sample[c.role]);
    }

    // One save of the role, as a user makes it: a note entered, an address, a diary entry or
    // the calendar saved.
    void saveOnce(int n)
    {
        switch (GetParam().role) {
        case Calendar:
            ASSERT_TRUE(records::Write_XMLData(records::CurrentCalendarFile,
                records::CalendarRecords, records::upperBound(records::CalendarRecords)));
            return;
        case Addresses:
            ASSERT_TRUE(records::Write_addressXMLData(
                records::CurrentAddressFile, records::AddressRecords, 0));
            return;
        case Diary:
            ASSERT_TRUE(records::DiaryLoaded);
            ASSERT_TRUE(
                records::Write_diaryXMLData(records::CurrentDiaryFile, records::DiaryRecords));
            return;
        case Notes:
            break;
        }
        diary::NoteEdit edit = diary::loadNoteEdit(0);
        const QString text = QStringLiteral("Zahnarzt anrufen %1").arg(n);
        ASSERT_EQ(diary::storeNoteEdit(edit, QStringLiteral("{\\rtf1 ") + text + u'}', text,
                      QStringLiteral("Anruf"), platform::Now(), QString(),
                      [] { return ui::Answer::Yes; }),
            diary::NoteStore::Stored);
    }

    testsupport::ScopedVariable dataHome { "XDG_DATA_HOME",
        testsupport::freshFolder(QStringLiteral("refusedstart-home")) };
    Places places;
    QString userFile, ownFile;
    QByteArray userBefore;
};

} // namespace

TEST_P(RefusedStartFiles, TheUsersFileStaysAndTheRoleSavesIntoItsOwn)
{
    const RefusedStart &c = GetParam();
    const QString said = dialogs.texts().join(u'\n');
    EXPECT_TRUE(said.contains(QStringLiteral("Die Datei ") + userFile + QString::fromUtf8(c.said)))
        << said.toStdString();
    EXPECT_TRUE(said.contains(QStringLiteral(" wird ") + ownFile + QStringLiteral(" verwendet.")))
        << said.toStdString();
    EXPECT_EQ(currentFileOf(c.role), ownFile);
    // As when its start file is missing, the setting names the role's own file.
    EXPECT_EQ(startSettingOf(c.role), ownFile);

    for (int n = 1; n <= 2; ++n) {
        SCOPED_TRACE(n);
        dialogs.clear();
        saveOnce(n);
        EXPECT_TRUE(dialogs.texts().isEmpty()) << dialogs.texts().join(u'\n').toStdString();
        ASSERT_TRUE(QFile::exists(userFile));
        if (c.role == Notes && userFile.endsWith(QLatin1String(".ini"))) {
            EXPECT_FALSE(testsupport::readBytes(userFile).contains("notes-record"));
        } else {
            EXPECT_EQ(testsupport::readBytes(userFile), userBefore);
        }
        EXPECT_FALSE(QFile::exists(userFile + QStringLiteral(".bak")));
    }
    if (c.role == Notes) {
        EXPECT_TRUE(testsupport::readBytes(ownFile).contains("Zahnarzt anrufen 2"));
    }
    // No version was saved beside a file that another program changed.
    for (const QString &place : { places.data, places.documents,
             QFileInfo(settings::userSettingsFileName()).absolutePath() }) {
        for (const QString &file : QDir(place).entryList(QDir::Files | QDir::Hidden))
            EXPECT_FALSE(file.contains(QStringLiteral("Konflikt"))) << file.toStdString();
    }

    // The calendar's next save makes its ".bak" copy again, whatever the notes named.
    const QByteArray calendarBefore = testsupport::readBytes(records::CurrentCalendarFile);
    ASSERT_TRUE(records::Write_XMLData(records::CurrentCalendarFile, records::CalendarRecords,
        records::upperBound(records::CalendarRecords)));
    EXPECT_EQ(testsupport::readBytes(records::CurrentCalendarFile + QStringLiteral(".bak")),
        calendarBefore);
}

INSTANTIATE_TEST_SUITE_P(Cases, RefusedStartFiles, testing::ValuesIn(Cases),
    [](const testing::TestParamInfo<RefusedStart> &info) { return std::string(info.param.name); });
