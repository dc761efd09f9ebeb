// The start with a start file that its role must not write over: a file of the user's that
// holds something of another kind, the settings file, the calendar's ".bak" copy, a file under
// the name of a save's temporary file. The role takes its own file, the user is told why, and
// two saves of the role later (a note entered twice, an address saved twice) the user's file
// is as it was, beside it no ".bak" and no "Konflikt" file. A note replaced the user's file at
// the first save and its ".bak" at the second; notes went into "Konflikt" files beside the
// settings; the start's clean-up removed a calendar named like a temporary file.

#include "programfixture.h"

#include "diary/notes.h"
#include "mainwindow/filecommands.h"
#include "platform/folders.h"
#include "platform/safefile.h"
#include "records/addressfile.h"
#include "records/appstate.h"
#include "records/calendarfile.h"
#include "records/calendarrecord.h"
#include "records/diaryfile.h"
#include "records/filekind.h"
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
        " ist die Einstellungsdatei von Corvessa ZT und bleibt unverändert.\r\nAls Notizdatei "
        "wird " },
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
        " ist Corvessa ZT selbst vorbehalten und bleibt unverändert.\r\nAls Kalenderdatei "
        "wird " },
    // A calendar of the user's beside the calendar whose temporary file its name says it is.
    { "CalendarUnderATemporaryNameBesideItsFile", Calendar,
        [](const Places &p) {
            writeFile(p.documents + QStringLiteral("/meinkalender.cvk"),
                testsupport::readBytes(shipped("kalender-beispiel.cvk")));
            return writeFile(p.documents + QStringLiteral("/.meinkalender.cvk.corvessa-tmp-Kal001"),
                testsupport::readBytes(shipped("kalender-beispiel.cvk")));
        },
        " ist Corvessa ZT selbst vorbehalten und bleibt unverändert.\r\nAls Kalenderdatei "
        "wird " },
    { "NotesUnderATemporaryNameInTheDataFolder", Notes,
        [](const Places &p) {
            return writeFile(p.data + QStringLiteral("/.notizen.corvessa-tmp-Not001"),
                testsupport::readBytes(shipped("notizen-beispiel.cvn")));
        },
        " ist Corvessa ZT selbst vorbehalten und bleibt unverändert.\r\nAls Notizdatei wird " },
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

namespace {

QString storedSetting(const char *name)
{
    QSettings store(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("CorvessaZT"));
    return store.value(QLatin1String(name)).toString();
}

// The user's files in the documents and the private data folder of a home of the test's own.
class StartHome : public ProgramFixture
{
protected:
    void prepareFiles() override
    {
        data = platform::userDataFolder();
        documents = folder + QStringLiteral("/Dokumente");
        QDir().mkpath(documents);
        QSettings store(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("CorvessaZT"));
        for (int role = Calendar; role <= Notes; ++role) {
            const QString own = data + u'/' + QLatin1String(Sample[role]);
            QFile::remove(own);
            writeFile(own, testsupport::readBytes(shipped(Sample[role])));
            store.setValue(QLatin1String(StartSetting[role]),
                QStringLiteral("[DataFolder]/") + QLatin1String(Sample[role]));
        }
        store.sync();
        prepareHome(store);
        store.sync();
    }
    virtual void prepareHome(QSettings &store) = 0;

    void TearDown() override
    {
        platform::setTemporaryNotesFolder(QString());
        ProgramFixture::TearDown();
    }

    testsupport::ScopedVariable dataHome { "XDG_DATA_HOME",
        testsupport::freshFolder(QStringLiteral("starthome")) };
    QString data, documents;
};

// The calendar's own ".bak" named as the calendar's start file, holding an older version:
// the calendar takes its own file, and the entries saved then go into the calendar, never
// into a copy that its next save replaces.
class OwnBackupAsStartFile : public StartHome
{
protected:
    void prepareHome(QSettings &store) override
    {
        older = testsupport::readBytes(shipped("kalender-beispiel.cvk"))
                    .replace("Geburtstag: Anna Sommer", "Geburtstag: Anna Winter");
        ASSERT_TRUE(older.contains("Anna Winter"));
        backup = writeFile(data + QStringLiteral("/kalender-beispiel.cvk.bak"), older);
        store.setValue(QLatin1String(StartSetting[Calendar]),
            QStringLiteral("[DataFolder]/kalender-beispiel.cvk.bak"));
    }
    QByteArray older;
    QString backup;
};

TEST_F(OwnBackupAsStartFile, IsNoCalendarAndTheEntriesGoIntoTheCalendar)
{
    const QString calendar = data + QStringLiteral("/kalender-beispiel.cvk");
    EXPECT_EQ(dialogs.texts(),
        QStringList { QStringLiteral("Die Datei ") + backup
            + QStringLiteral(" ist die Sicherungskopie von ") + calendar
            + QStringLiteral(" und bleibt unverändert.\r\nAls Kalenderdatei wird ") + calendar
            + QStringLiteral(" verwendet.") });
    EXPECT_EQ(records::CurrentCalendarFile, calendar);
    EXPECT_EQ(settings::SettingDefaultFilename, calendar);

    // Two entries changed and saved, one after the other.
    for (const char *summary : { "Geburtstag: Anna Herbst", "Geburtstag: Anna Lenz" }) {
        SCOPED_TRACE(summary);
        ASSERT_GT(records::upperBound(records::CalendarRecords), 0);
        records::CalendarRecords[1].Summary = QString::fromUtf8(summary);
        ASSERT_TRUE(records::Write_XMLData(records::CurrentCalendarFile, records::CalendarRecords,
            records::upperBound(records::CalendarRecords)));
        EXPECT_TRUE(testsupport::readBytes(calendar).contains(QByteArray(summary)));
    }
    EXPECT_FALSE(QFile::exists(backup + QStringLiteral(".bak")));
    // The copy holds the calendar as it was before the last save, as every ".bak" does.
    EXPECT_TRUE(testsupport::readBytes(backup).contains("Anna Herbst"));
}

// A calendar of the user's under the name of a save's temporary file, beside the calendar of
// that name, named as the calendar's start file: refused, and still there, byte for byte,
// after the next start, whose settings no longer name it. What a save left when the program
// was killed while saving goes at that start.
class TemporaryNameAsStartFile : public StartHome
{
protected:
    void prepareHome(QSettings &store) override
    {
        writeFile(documents + QStringLiteral("/meinkalender.cvk"),
            testsupport::readBytes(shipped("kalender-beispiel.cvk")));
        userFile = writeFile(documents + QStringLiteral("/.meinkalender.cvk.corvessa-tmp-Kal001"),
            testsupport::readBytes(shipped("kalender-beispiel.cvk")));
        userBefore = testsupport::readBytes(userFile);
        store.setValue(QLatin1String(StartSetting[Calendar]), userFile);
        // Where the program notes its saves' temporary files, as it does beside its lock.
        platform::setTemporaryNotesFolder(folder + QStringLiteral("/sperre/notizen"));
    }
    QString userFile;
    QByteArray userBefore;
};

TEST_F(TemporaryNameAsStartFile, StaysAtEveryLaterStart)
{
    const QString calendar = data + QStringLiteral("/kalender-beispiel.cvk");
    EXPECT_EQ(dialogs.texts(),
        QStringList { QStringLiteral("Die Datei ") + userFile
            + QStringLiteral(" ist Corvessa ZT selbst vorbehalten und bleibt unverändert.\r\nAls "
                             "Kalenderdatei wird ")
            + calendar + QStringLiteral(" verwendet.") });
    // Stored as the settings store keeps a file of the data folder.
    EXPECT_EQ(
        storedSetting("DefaultFilename"), QStringLiteral("[DataFolder]/kalender-beispiel.cvk"));
    const QString left
        = testsupport::temporaryFileLeftBySave(documents + QStringLiteral("/meinkalender.cvk"));
    ASSERT_FALSE(left.isEmpty());

    for (int start = 2; start <= 3; ++start) {
        SCOPED_TRACE(start);
        dialogs.clear();
        startAgain();
        EXPECT_TRUE(dialogs.texts().isEmpty()) << dialogs.texts().join(u'\n').toStdString();
        EXPECT_EQ(testsupport::readBytes(userFile), userBefore);
        EXPECT_FALSE(QFile::exists(left));
    }
}

// The start file of a role holds another kind, and so does the role's own default file
// (replaced by the user or a sync tool): the role takes the name beside its default, and that
// file is there as a file of the role, as "Neu" makes it. Neither this start nor the next
// calls it missing or no file of the program's, and the role's saves go into it.
class DefaultOfAnotherKind : public StartHome, public testing::WithParamInterface<int>
{
protected:
    void prepareHome(QSettings &store) override
    {
        const int role = GetParam();
        const int other = role == Addresses ? Calendar : Addresses;
        own = data + u'/' + QLatin1String(Sample[role]);
        writeFile(own, testsupport::readBytes(shipped(Sample[other])));
        ownBefore = testsupport::readBytes(own);
        store.setValue(QLatin1String(StartSetting[role]), own);
    }
    QString own;
    QByteArray ownBefore;
};

TEST_P(DefaultOfAnotherKind, TheRoleMakesTheFileItAnnounces)
{
    const int role = GetParam();
    const QFileInfo sample(own);
    const QString second = sample.absolutePath() + u'/' + sample.completeBaseName()
        + QStringLiteral(" (2).") + sample.suffix();
    const QString said = dialogs.texts().join(u'\n');
    ASSERT_EQ(dialogs.texts().size(), 1) << said.toStdString();
    EXPECT_TRUE(said.contains(QStringLiteral(" und bleibt unverändert.")));
    EXPECT_TRUE(said.endsWith(QStringLiteral(" wird ") + second + QStringLiteral(" verwendet.")))
        << said.toStdString();
    EXPECT_EQ(currentFileOf(Role(role)), second);
    EXPECT_EQ(storedSetting(StartSetting[role]),
        QStringLiteral("[DataFolder]/") + QFileInfo(second).fileName());
    const char *const kinds[] = { "calendar", "address", "diary", "notes" };
    EXPECT_EQ(records::declaredFileKind(second), QLatin1String(kinds[role]));

    // A save of the role goes into it; the user's file stays as it is.
    dialogs.clear();
    switch (role) {
    case Calendar:
        EXPECT_TRUE(records::Write_XMLData(records::CurrentCalendarFile, records::CalendarRecords,
            records::upperBound(records::CalendarRecords)));
        break;
    case Addresses:
        EXPECT_TRUE(
            records::Write_addressXMLData(records::CurrentAddressFile, records::AddressRecords, 0));
        break;
    case Diary:
        EXPECT_TRUE(records::DiaryLoaded);
        EXPECT_TRUE(records::Write_diaryXMLData(records::CurrentDiaryFile, records::DiaryRecords));
        break;
    case Notes:
        EXPECT_TRUE(records::Write_notesXMLData(records::CurrentNotesFile, records::NoteRecords));
        break;
    }
    EXPECT_TRUE(dialogs.texts().isEmpty()) << dialogs.texts().join(u'\n').toStdString();
    EXPECT_EQ(testsupport::readBytes(own), ownBefore);

    // The next start takes it without a word.
    dialogs.clear();
    startAgain();
    EXPECT_TRUE(dialogs.texts().isEmpty()) << dialogs.texts().join(u'\n').toStdString();
    EXPECT_EQ(currentFileOf(Role(role)), second);
    EXPECT_EQ(testsupport::readBytes(own), ownBefore);
}

std::string roleName(const testing::TestParamInfo<int> &info)
{
    const char *const names[] = { "Calendar", "Addresses", "Diary", "Notes" };
    return names[info.param];
}

INSTANTIATE_TEST_SUITE_P(Roles, DefaultOfAnotherKind,
    testing::Values(int(Calendar), int(Addresses), int(Diary), int(Notes)), roleName);

// A protected calendar whose password prompt the user cancels at the start: the start says so,
// not that the password was wrong, and a new entry refused afterwards says that the calendar's
// entries were not read, not that it could not be read whole.
class CancelledCalendarPassword : public StartHome
{
protected:
    void prepareHome(QSettings &store) override
    {
        calendar = writeFile(data + QStringLiteral("/geschuetzt.cvk"),
            testsupport::readBytes(testsupport::dataPath("calendar/protected.cvk")));
        store.setValue(QLatin1String(StartSetting[Calendar]), calendar);
    }
    QString calendar;
};

TEST_F(CancelledCalendarPassword, IsSaidAsItHappened)
{
    const QString said = dialogs.texts().join(u'\n');
    EXPECT_TRUE(said.contains(QStringLiteral("Die Passworteingabe für ") + calendar
        + QStringLiteral(" wurde abgebrochen")))
        << said.toStdString();
    EXPECT_FALSE(said.contains(QStringLiteral("Falsches Passwort"))) << said.toStdString();
    const QByteArray before = testsupport::readBytes(calendar);

    const QString refusal = mainwindow::calendarNotWritableText(records::CurrentCalendarFile);
    EXPECT_TRUE(refusal.contains(QStringLiteral("wurden nicht gelesen, weil die "
                                                "Passworteingabe abgebrochen wurde")))
        << refusal.toStdString();
    EXPECT_FALSE(refusal.contains(QStringLiteral("nicht vollständig gelesen")));
    dialogs.clear();
    EXPECT_FALSE(records::Write_XMLData(records::CurrentCalendarFile, records::CalendarRecords,
        records::upperBound(records::CalendarRecords)));
    EXPECT_EQ(dialogs.texts(), QStringList { refusal });
    EXPECT_EQ(testsupport::readBytes(calendar), before);
}

} // namespace
