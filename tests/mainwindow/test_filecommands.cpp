/*
 * Runs the open, new and save-as commands for calendars, diaries, addresses and notes, and the
 * dialog for additional files, against real files in test folders. A test queues the paths,
 * passwords and button answers a user would give, calls the command, and then compares the shown
 * messages, the global state in records and settings, and the bytes on disk with what they were
 * before. That state is global to the process, so the fixture replaces the dialogs, the password
 * prompt and the loaded calendar before a test body runs and takes its handlers out afterwards.
 * Answers are consumed in the order they were queued, so they must be queued in the order in which
 * the command asks. Many tests concern refused or failed commands, where the point is that the
 * files already open stay as they were.
 */
#include "mainwindow/additionalfiles.h"
#include "mainwindow/additionalfiles_ui.h"
#include "mainwindow/commands.h"
#include "mainwindow/filecommands.h"
#include "mainwindow/pagewriters.h"
#include "mainwindow/viewdispatcher.h"
#include "modalanswers.h"

#include "records/appstate.h"
#include "records/calendarfile.h"
#include "records/diaryfile.h"
#include "records/hooks.h"
#include "records/passwordprompt.h"
#include "records/protection.h"
#include "records/textcipher.h"

#include "settings/settings.h"

#include "platform/folders.h"
#include "platform/messages.h"
#include "platform/safefile.h"
#include "testsupport.h"

#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QPushButton>
#include <QScopeGuard>
#include <QSettings>
#include <QTest>
#include <deque>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <utility>

using namespace mainwindow;

namespace {

// Resolves names below calendar/ of the test data, which also holds address.cva. Tests that need a
// diary or notes file call testsupport::dataPath themselves.
QString fixture(const QString &name)
{
    return testsupport::dataPath(QStringLiteral("calendar/") + name);
}

// Gives a test its own writable file, so that commands which write do not touch the test data. The
// result of the copy is not checked here; a missing source shows up later, when the returned path
// is read.
QString copyOf(const QString &name, const QString &folder)
{
    const QString path = testsupport::freshFolder(folder) + QLatin1Char('/') + name;
    // QFile::copy does not replace an existing file, so the target folder must not still hold a
    // copy of the same name.
    QFile::copy(fixture(name), path);
    // QFile::copy passes the permissions of the source on to the copy. If the test data is
    // read-only, the copy would be too, and saving to it would fail for the wrong reason.
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    return path;
}

// Trimmed texts of the loaded calendar entries, used both as a count and as a before and after
// snapshot. Trimming keeps surrounding white space out of the comparison.
QStringList texts()
{
    QStringList result;
    // Entries start at index 1 and index 0 is skipped: a list of size 13 gives 12 texts, and one
    // of size 1 or 0 gives none.
    for (int i = 1; i < records::CalendarRecords.size(); ++i)
        result.append(records::CalendarRecords.at(i).Text.trimmed());
    return result;
}

// Answers the file dialogs and the password prompt from scripts.
class FileCommandsTest : public ::testing::Test
{
protected:
    // Installs the scripted dialogs and the prompt first and loads the calendar last, so that the
    // load already runs against the scripts. A test body therefore starts with a private copy of
    // every-kind.cvk open and unprotected.
    void SetUp() override
    {
        // Pages and the address book are not part of these tests. The address list, which
        // the address commands show at their end, is a command that does nothing here, not
        // one another test left behind.
        pageWriters() = PageWriters();
        setRepaintHandler(nullptr);
        registerCommand(QStringLiteral("AddressList"), [] {});
        records::setReadAddressFileHook(nullptr);
        records::setAddBirthdayEventsHook(nullptr);
        FileCommandHost &host = fileCommandHost();
        // Title and start folder are logged before the answer is taken, so a dialog that is then
        // cancelled is recorded as well.
        host.openDialog = [this](const platform::FileDialogRequest &request) {
            requests.append(request.title);
            initialFolders.append(request.initialFolder);
            return next();
        };
        // Open and save dialogs share one function, hence one queue of paths and one log of
        // titles. A test that mixes both must queue the paths in the order of the dialogs.
        host.saveDialog = host.openDialog;
        // Counts up for busy and down for not busy, so a command that leaves by an early return
        // without switching busy off shows as a depth other than 0.
        host.setBusy = [this](bool busy) { busyDepth += busy ? 1 : -1; };
        host.setCaption = nullptr;
        // With nothing queued the prompt counts as cancelled and prompts stays as it is. A queued
        // std::nullopt is a cancelled prompt too, but it is taken from the queue and counted.
        records::setPasswordPromptHandler([this](const QString &) {
            if (passwords.empty())
                return std::optional<QString>();
            const std::optional<QString> answer = passwords.front();
            passwords.pop_front();
            ++prompts;
            return answer;
        });
        // Opening a file must not change the start file unless a test asks for it; those that do
        // set this to "true" themselves, and this line undoes it for the next test.
        settings::SettingChangeDefaultFilenameOnOpen = QStringLiteral("false");
        // Protection and the file choice may be left over from an earlier test. They are cleared
        // before the read, which would otherwise start from the password state of another
        // calendar.
        records::clearCalendarProtection();
        records::calendarFileChosen();
        // The path is set before the file is read, because the tests compare later commands
        // against CurrentCalendarFile as the open file.
        records::CurrentCalendarFile
            = copyOf(QStringLiteral("every-kind.cvk"), QStringLiteral("current"));
        records::ReadCalendarFile(records::CurrentCalendarFile);
    }
    // The dialog, busy and password handlers capture this fixture. They must be gone before it is
    // destroyed, or a later call would reach a dead object.
    void TearDown() override
    {
        registerCommand(QStringLiteral("AddressList"), nullptr);
        fileCommandHost() = FileCommandHost();
        records::setPasswordPromptHandler(nullptr);
        records::clearCalendarProtection();
        records::calendarFileChosen();
    }

    // Takes the next scripted path. An empty queue returns std::nullopt, which stands for a
    // cancelled dialog, so a test cancels simply by queueing nothing. The additional files dialog
    // draws from the same queue when a test routes it here.
    std::optional<QString> next()
    {
        if (files.empty())
            return std::nullopt;
        const QString path = files.front();
        files.pop_front();
        return path;
    }

    // Paths the dialogs will return, first in, first out.
    std::deque<QString> files;
    // Answers for the password prompt; std::nullopt inside the queue is a prompt the user cancels.
    std::deque<std::optional<QString>> passwords;
    // Titles of the dialogs opened so far. An empty list is how a test shows that a command
    // stopped before it asked for a file.
    QStringList requests;
    QStringList initialFolders;
    // Must be back at 0 once a command has returned, whether it succeeded or was refused.
    int busyDepth = 0;
    // Number of queued password answers used up, not of prompts shown: one that finds the queue
    // empty is not counted.
    int prompts = 0;
    // Holds the answers queued for message boxes and records the messages shown. Tests that run
    // several commands clear it in between, so that index 0 is the first message of the command
    // under test.
    ui::ScopedScriptedDialogs dialogs;
};

} // namespace

// The damaged file has the right kind and is refused only because it cannot be read whole, so the
// command has to return to the previous calendar after it began with the new one's contents.
TEST_F(FileCommandsTest, OpenOfDamagedFileKeepsCurrentFileAndData)
{
    const QString current = records::CurrentCalendarFile;
    const QStringList before = texts();
    // Makes sure that the comparison further down is between full lists; two empty ones would be
    // equal as well.
    ASSERT_EQ(before.size(), 12);
    files.push_back(copyOf(QStringLiteral("truncated.cvk"), QStringLiteral("damaged")));

    File_Open_Calendar_Click();

    EXPECT_EQ(records::CurrentCalendarFile, current);
    EXPECT_EQ(texts(), before);
    // Reading the damaged file must not leave the still open one marked as not writable.
    EXPECT_TRUE(records::calendarWritable(current));
    EXPECT_EQ(busyDepth, 0);
    ASSERT_FALSE(dialogs.messages.isEmpty());
    EXPECT_TRUE(dialogs.messages.last().text.contains(QStringLiteral("bisherige Datei")));
    // The open file still takes changes.
    EXPECT_TRUE(records::Write_XMLData(
        current, records::CalendarRecords, qint32(records::CalendarRecords.size()) - 1));
}

// A calendar opened from the user's data folder becomes the start file by its full path, and
// the dialogs start in its folder named in full; the settings name it relative to the data
// folder, so that a copy of the home opens its own calendar.
TEST_F(FileCommandsTest, StartFileInTheDataFolderIsShownInFullAndStoredRelative)
{
    // Makes the open command also take the opened file as the start file, which SetUp had switched
    // off.
    settings::SettingChangeDefaultFilenameOnOpen = QStringLiteral("true");
    // The calendar must lie below the platform data folder here, since the relative form in the
    // settings exists for paths inside it. That is why copyOf and its test folder are not used.
    const QString folder = platform::dataPath(QStringLiteral("Kalender"));
    const QString own = folder + QStringLiteral("/eigener.cvk");
    QDir().mkpath(folder);
    ASSERT_TRUE(QFile::copy(fixture(QStringLiteral("every-kind.cvk")), own));
    QFile::setPermissions(own, QFile::ReadOwner | QFile::WriteOwner);
    files.push_back(own);
    File_Open_Calendar_Click();
    EXPECT_EQ(records::CurrentCalendarFile, own);
    EXPECT_EQ(settings::SettingDefaultFilename, own);
    // A separate QSettings object reads the stored value itself. The variable above holds the full
    // path, while the store holds it with [DataFolder] in place of the folder, so <data
    // folder>/Kalender/eigener.cvk is kept as [DataFolder]/Kalender/eigener.cvk.
    EXPECT_EQ(QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("CorvessaZT"))
                  .value(QStringLiteral("DefaultFilename"))
                  .toString()
                  .toStdString(),
        "[DataFolder]/Kalender/eigener.cvk");

    // The one queued path is used up, so this dialog is cancelled; it is opened for the start
    // folder it asks for.
    File_Open_Calendar_Click(); // cancelled
    EXPECT_EQ(initialFolders.last(), folder);
    // Emptied first, so that the full path found after LoadSettings can only come from the stored
    // relative value being expanded again.
    settings::SettingDefaultFilename.clear();
    settings::LoadSettings();
    EXPECT_EQ(settings::SettingDefaultFilename, own);
    // The folder is removed next, so the current path must no longer name a file in it.
    records::CurrentCalendarFile.clear();
    QDir(folder).removeRecursively();
}

TEST_F(FileCommandsTest, OpenRefusesOtherKindsAndMissingFiles)
{
    const QString current = records::CurrentCalendarFile;
    // The test data is picked directly, without a copy, because both picks are to be refused. The
    // first exists but holds addresses, the second does not exist; the messages are expected in
    // this order.
    files.push_back(fixture(QStringLiteral("address.cva")));
    files.push_back(fixture(QStringLiteral("nicht-da.cvk")));
    File_Open_Calendar_Click();
    File_Open_Calendar_Click();
    ASSERT_EQ(dialogs.messages.size(), 2);
    EXPECT_EQ(dialogs.messages[0].text, QStringLiteral("Keine Corvessa Kalender-Datei"));
    EXPECT_TRUE(dialogs.messages[1].text.startsWith(QStringLiteral("Datei existiert nicht: ")));
    EXPECT_EQ(dialogs.messages[1].title, QStringLiteral("Datei öffnen"));
    EXPECT_EQ(records::CurrentCalendarFile, current);
    EXPECT_EQ(busyDepth, 0);
}

// The current path and the start file may change only after the new file has been written. Two
// failing saves, one for a bad folder and one for a failing write, are followed by one that works,
// all from the same open calendar.
TEST_F(FileCommandsTest, SaveAsThatFailsKeepsCurrentPathAndStartFile)
{
    const QString current = records::CurrentCalendarFile;
    settings::SettingChangeDefaultFilenameOnOpen = QStringLiteral("true");
    // Both settings are prepared so that a switch made too early would be seen: the start file
    // would then name the new path instead of the current one.
    settings::SettingDefaultFilename = current;
    // A folder that is a regular file cannot take the new file, even for root.
    const QString blocker
        = testsupport::freshFolder(QStringLiteral("blocked")) + QStringLiteral("/datei");
    // The blocker becomes a regular file, so blocked/datei/neu.cvk has a file where its folder
    // should be and cannot be created.
    testsupport::writeBytes(blocker, "x");
    files.push_back(blocker + QStringLiteral("/neu.cvk"));
    File_Saveas_Calendar_Click();
    EXPECT_EQ(records::CurrentCalendarFile, current);
    EXPECT_EQ(settings::SettingDefaultFilename, current);
    ASSERT_FALSE(dialogs.messages.isEmpty());

    // A full disk while writing: the same.
    dialogs.clear();
    const QString target
        = testsupport::freshFolder(QStringLiteral("full")) + QStringLiteral("/neu.cvk");
    files.push_back(target);
    // The switch is global. It is on for this one command and off again before the checks, because
    // the save below and later tests need writes that work.
    platform::setFailingWritesForTest(true);
    File_Saveas_Calendar_Click();
    platform::setFailingWritesForTest(false);
    EXPECT_EQ(records::CurrentCalendarFile, current);
    // A failed write must not leave a partial file under the chosen name.
    EXPECT_FALSE(QFile::exists(target));

    // A write that works switches to the new file and makes it the start file.
    files.push_back(target);
    // Same target as in the failed attempt, so this also shows that the failure left nothing
    // behind that blocks a later save.
    File_Saveas_Calendar_Click();
    EXPECT_EQ(records::CurrentCalendarFile, target);
    EXPECT_EQ(settings::SettingDefaultFilename, target);
}

// Protection belongs to the open file, not to the session. If the flag or password of the first
// calendar outlived the switch, the next save would encipher a file the user keeps in plain form.
TEST_F(FileCommandsTest, ProtectedCalendarThenUnprotectedOneIsNotEnciphered)
{
    files.push_back(copyOf(QStringLiteral("protected.cvk"), QStringLiteral("protected")));
    passwords.push_back(QStringLiteral("geheim"));
    File_Open_Calendar_Click();
    EXPECT_EQ(prompts, 1); // asked once, not again by the read
    // Confirms the starting point: without a protected calendar really open, the checks after the
    // switch would prove nothing.
    EXPECT_TRUE(records::CalendarEncrypted);
    EXPECT_EQ(texts().size(), 12);

    const QString plain = copyOf(QStringLiteral("every-kind.cvk"), QStringLiteral("plain"));
    files.push_back(plain);
    File_Open_Calendar_Click();
    EXPECT_EQ(records::CurrentCalendarFile, plain);
    EXPECT_FALSE(records::CalendarEncrypted);
    EXPECT_TRUE(records::CalendarPassword.isEmpty());
    // The last argument is the highest index in use, not the number of elements: 12 entries with
    // index 0 unused make a size of 13 and an argument of 12.
    ASSERT_TRUE(records::Write_XMLData(
        plain, records::CalendarRecords, qint32(records::CalendarRecords.size()) - 1));
    const QByteArray written = testsupport::readBytes(plain);
    // The bytes on disk decide. No password element and a readable <start> tag together show that
    // the entries were written in plain form.
    EXPECT_FALSE(written.contains("<password>"));
    EXPECT_TRUE(written.contains("<start>"));
}

// Loads through ReadCalendarFile instead of the open command, so the calendar stays current
// although its password was wrong. In that state it must not be writable, as a save would replace
// entries that were not read.
TEST_F(FileCommandsTest, MistypedCalendarPasswordIsAskedAgainAtTheNextLoad)
{
    const QString path = copyOf(QStringLiteral("protected.cvk"), QStringLiteral("mistyped"));
    records::CurrentCalendarFile = path;
    // If the first load asks again after the wrong password, the queue is empty by then and the
    // prompt counts as cancelled.
    passwords.push_back(QStringLiteral("falsch"));
    records::ReadCalendarFile(path);
    EXPECT_FALSE(records::calendarWritable(path));
    EXPECT_TRUE(calendarNotWritableText(path).contains(QStringLiteral("Speichern unter")));

    passwords.push_back(QStringLiteral("geheim"));
    records::ReadCalendarFile(path);
    // One answer for each of the two loads, "falsch" and then "geheim". A count of 1 would mean
    // that the second load had reused the outcome of the first and not asked.
    EXPECT_EQ(prompts, 2);
    EXPECT_TRUE(records::calendarWritable(path));
    EXPECT_EQ(texts().size(), 12);
}

// The chosen path already holds a calendar, so the command asks before it replaces it, and the Ok
// queued here is the answer to that question.
TEST_F(FileCommandsTest, NewCalendarOverExistingFileKeepsBakAndBecomesCurrent)
{
    const QString path = copyOf(QStringLiteral("every-kind.cvk"), QStringLiteral("new"));
    // Read before the command, which replaces the contents; the .bak file must match these bytes
    // exactly.
    const QByteArray old = testsupport::readBytes(path);
    files.push_back(path);
    dialogs.answers.push_back(ui::Answer::Ok);
    File_New_Calendar_Click();
    EXPECT_EQ(requests.value(0), QStringLiteral("Neue Kalenderatei"));
    EXPECT_EQ(dialogs.messages.value(0).title, QStringLiteral("Neue Datei"));
    EXPECT_EQ(testsupport::readBytes(path + QStringLiteral(".bak")), old);
    EXPECT_EQ(records::CurrentCalendarFile, path);
    // The new file is loaded as well as written: the 12 entries of the old calendar must be gone
    // from memory.
    EXPECT_TRUE(texts().isEmpty());
}

// The check for a loaded diary comes before the file dialog, so the user is not asked for a name
// that could not be used.
TEST_F(FileCommandsTest, SaveAsDiaryWithoutDiarySaysSo)
{
    const bool loaded = std::exchange(records::DiaryLoaded, false);
    File_Saveas_Diary_Click();
    // Put back before the assertions, because a failing ASSERT_EQ leaves the function at once and
    // the flag would stay changed for later tests.
    records::DiaryLoaded = loaded;
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_EQ(dialogs.messages[0].text, QStringLiteral("Kein Tagebuch geladen!"));
    EXPECT_TRUE(requests.isEmpty());
}

// Follows a second calendar from the dialog that collects the names, through applyAdditionalFiles
// that loads and stores them, to the list being emptied again.
TEST_F(FileCommandsTest, AdditionalFilesListedShownAndCurrentFileAsItsOwn)
{
    const QString current = records::CurrentCalendarFile;
    const QString other = copyOf(QStringLiteral("every-kind.cvk"), QStringLiteral("other"));
    EXPECT_TRUE(additionalFilesList().isEmpty());
    EXPECT_EQ(additionalFilesHeader(),
        QStringLiteral("Mit ") + current + QStringLiteral(" werden angezeigt:"));

    // The dialog: add the other file; the current one and a missing one are refused.
    AdditionalFilesForm form(additionalFilesList());
    // The dialog function is set for the class, not for this form, and captures the fixture by
    // reference. It therefore has to be reset before the test ends.
    AdditionalFilesForm::setOpenFileDialog([&](const platform::FileDialogRequest &request) {
        EXPECT_EQ(request.title, QStringLiteral("Datei hinzufügen"));
        return next();
    });
    // One pick for each of the three clicks: the other file is accepted, the current one is
    // refused, and the third path does not exist.
    files = { other, current, other + QStringLiteral(".fehlt") };
    form.ButtonAdd_Click();
    form.ButtonAdd_Click();
    form.ButtonAdd_Click();
    AdditionalFilesForm::setOpenFileDialog(nullptr);
    EXPECT_EQ(form.lines(), QStringList { other });
    // Two refusals give two messages, and the titles tell them apart: the current file is turned
    // down by the adding dialog, the missing one under the title used for opening.
    ASSERT_EQ(dialogs.messages.size(), 2);
    EXPECT_EQ(dialogs.messages[0].title, QStringLiteral("Datei hinzufügen"));
    EXPECT_EQ(dialogs.messages[1].title, QStringLiteral("Datei öffnen"));
    form.ButtonRemove_Click(); // nothing selected: nothing removed
    EXPECT_EQ(form.list()->count(), 1);

    // A list that names the current file, as older calendars may hold it, is kept as it is;
    // the file's own entries come once.
    applyAdditionalFiles({ other, current });
    EXPECT_EQ(additionalFilesList(), (QStringList { other, current }));
    // 12 own entries plus 12 from the other file. Had the current file also been loaded as an
    // additional one, there would be 36.
    EXPECT_EQ(texts().size(), 24);
    int fromOther = 0, fromCurrent = 0;
    for (const records::CalendarRecord &record : records::CalendarRecords) {
        // The comparison adds 1 for a match and 0 otherwise. Source names the additional file an
        // entry came from; the calendar's own entries do not carry its path.
        fromOther += record.Source == other;
        fromCurrent += record.Source == current;
    }
    EXPECT_EQ(fromOther, 12);
    // Anything above 0 would mean that the current file had been read a second time through its
    // own place in the list.
    EXPECT_EQ(fromCurrent, 0);
    // The file keeps the list and only its own records.
    const QByteArray written = testsupport::readBytes(current);
    // applyAdditionalFiles has already saved the calendar. Of the 24 entries in memory just the 12
    // own ones may be in the file, or the other calendar's would be copied into it and appear
    // twice at the next load.
    EXPECT_EQ(written.count("<record>"), 12);
    // Both names are stored, including the calendar's own, since the list is kept as it was given.
    EXPECT_EQ(written.count("<addfile>"), 2);

    // An empty list takes them away again.
    applyAdditionalFiles({});
    EXPECT_EQ(texts().size(), 12);
}

// The password is settled before anything is written or switched, so two entries that differ must
// leave no file, no new current diary and no changed password.
TEST_F(FileCommandsTest, NewDiaryWithDifferentPasswordsWritesNothing)
{
    const QString path
        = testsupport::freshFolder(QStringLiteral("newdiary")) + QStringLiteral("/t.cvt");
    const QString diaryBefore = records::CurrentDiaryFile;
    const QString passwordBefore = records::DiaryPassword;
    files.push_back(path);
    dialogs.answers.push_back(ui::Answer::Yes);
    // The first answer is the password, the second its repetition; they differ on purpose.
    passwords = { QStringLiteral("eins"), QStringLiteral("zwei") };
    File_New_Diary_Click();
    EXPECT_EQ(dialogs.texts(),
        (QStringList { QStringLiteral("Tagebuchdatei verschlüsseln?"),
            QStringLiteral("Passwörter stimmen nicht überein") }));
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_EQ(records::CurrentDiaryFile, diaryBefore);
    EXPECT_EQ(records::DiaryPassword, passwordBefore);

    // Unprotected: written, read and current.
    dialogs.clear();
    files.push_back(path);
    // Declining encryption means that no password is needed, so none is queued for this run.
    dialogs.answers.push_back(ui::Answer::No);
    File_New_Diary_Click();
    EXPECT_TRUE(QFile::exists(path));
    EXPECT_EQ(records::CurrentDiaryFile, path);
    EXPECT_FALSE(records::DiaryEncrypted);
    EXPECT_FALSE(testsupport::readBytes(path).contains("<password>"));
}

// A file refused by an open command, whatever its kind and protection, leaves every open file
// as it was: the calendar keeps its protection and password (and is written so afterwards),
// the diary keeps its own.
TEST_F(FileCommandsTest, RefusedFileLeavesEveryOpenFileAndItsProtection)
{
    // One attempt to open a file of the wrong kind: the command, the first message it must show,
    // the picked file relative to the test data, and the password to queue for it.
    struct Case
    {
        void (*command)();
        const char *message;
        const char *picked;
        const char *password; // the picked file's own, given right; nullptr: not protected
    };
    // The address, diary and notes commands each meet a plain and a protected calendar, since a
    // protected file asks for its password before its kind is known, and that password must not
    // end up with an open file. The last row queues none, so the calendar command has to refuse
    // the diary without it.
    const Case cases[] = {
        { File_Open_Address_Click, "Keine Corvessa Adressen-Datei", "calendar/every-kind.cvk",
            nullptr },
        { File_Open_Address_Click, "Keine Corvessa Adressen-Datei", "calendar/protected.cvk",
            "geheim" },
        { File_Open_Diary_Click, "Keine Corvessa Tagebuchdatei", "calendar/every-kind.cvk",
            nullptr },
        { File_Open_Diary_Click, "Keine Corvessa Tagebuchdatei", "calendar/protected.cvk",
            "geheim" },
        { File_Open_Notes_Click, "Keine Corvessa Notizdatei", "calendar/every-kind.cvk", nullptr },
        { File_Open_Notes_Click, "Keine Corvessa Notizdatei", "calendar/protected.cvk", "geheim" },
        { File_Open_Calendar_Click, "Keine Corvessa Kalender-Datei", "diary/protected.cvt",
            nullptr },
    };
    // The table runs twice, over a plain and over a protected open calendar, because a refused
    // file could either add protection to the first or take it from the second.
    for (const bool openProtected : { false, true }) {
        const QString current = copyOf(
            QLatin1String(openProtected ? "protected.cvk" : "every-kind.cvk"), "open-calendar");
        files.push_back(current);
        if (openProtected)
            passwords.push_back(QStringLiteral("geheim"));
        File_Open_Calendar_Click();
        // These two are assertions that stop the test: the rows below mean nothing if the calendar
        // did not open with the expected protection.
        ASSERT_EQ(records::CurrentCalendarFile, current);
        ASSERT_EQ(bool(records::CalendarEncrypted), openProtected);
        // Set by hand, without opening a diary. The values just have to be recognisable, so that a
        // command which clears or replaces them is noticed.
        records::DiaryEncrypted = records::True;
        records::DiaryPassword = QStringLiteral("Tagebuch");

        for (const Case &c : cases) {
            SCOPED_TRACE(QStringLiteral("%1 als %2, offener Kalender geschützt: %3")
                             .arg(QLatin1String(c.picked), QLatin1String(c.message))
                             .arg(openProtected)
                             .toStdString());
            // Taken anew for each row, so that a row is compared with the state right before its
            // own command.
            const QString address = records::CurrentAddressFile;
            const QString diary = records::CurrentDiaryFile;
            const QString notes = records::CurrentNotesFile;
            dialogs.clear();
            files.push_back(testsupport::dataPath(QLatin1String(c.picked)));
            if (c.password)
                passwords.push_back(QString::fromLatin1(c.password));
            c.command();
            // value(0) yields an empty string when no message was shown, so the check fails
            // cleanly instead of reading past the end of the list.
            EXPECT_EQ(dialogs.texts().value(0).toStdString(), c.message);
            EXPECT_EQ(records::CurrentCalendarFile.toStdString(), current.toStdString());
            EXPECT_EQ(records::CurrentAddressFile, address);
            EXPECT_EQ(records::CurrentDiaryFile, diary);
            EXPECT_EQ(records::CurrentNotesFile, notes);
            EXPECT_EQ(bool(records::CalendarEncrypted), openProtected);
            EXPECT_EQ(
                records::CalendarPassword, openProtected ? QStringLiteral("geheim") : QString());
            EXPECT_EQ(records::DiaryEncrypted, records::True);
            EXPECT_EQ(records::DiaryPassword, QStringLiteral("Tagebuch"));

            // The next change writes the calendar as it was: enciphered under its own
            // password, or plain.
            ASSERT_TRUE(records::Write_XMLData(
                current, records::CalendarRecords, qint32(records::CalendarRecords.size()) - 1));
            const QByteArray written = testsupport::readBytes(current);
            EXPECT_EQ(written.contains("<password>"), openProtected);
            // In a protected calendar the entry tags are enciphered too, so a readable <text> may
            // appear in the plain one only.
            EXPECT_EQ(written.contains("<text>"), !openProtected);
            // Reading back shows that the file just written can be opened. For the protected
            // calendar no password is queued here, so the read has to manage with the one still
            // held.
            records::ReadCalendarFile(current);
            EXPECT_EQ(texts().size(), 12);
        }
    }
    // 7 passwords were queued in total: three protected rows in each of two rounds, plus one for
    // opening the protected calendar. Any left over would mean that a command had refused its file
    // without asking.
    EXPECT_TRUE(passwords.empty());
    EXPECT_EQ(busyDepth, 0);
}

// A file the user may not read is said so, with the reason, by every open command and by
// "Hinzufügen" of the additional files: never "Keine Corvessa …-Datei", which is for a file
// read and found to be of another kind. The open files stay as they were.
TEST_F(FileCommandsTest, OpenCommandsSayThatAFileCannotBeReadAndWhy)
{
    const QString current = records::CurrentCalendarFile;
    const QStringList before = texts();
    const QString folder = testsupport::freshFolder(QStringLiteral("unreadable"));
    // One file of the right kind for each open command, so that the missing read right is the one
    // reason left for refusing it.
    const struct
    {
        const char *fixture;
        const char *name;
        void (*command)();
    } commands[] = {
        { "calendar/every-kind.cvk", "kalender.cvk", File_Open_Calendar_Click },
        { "calendar/address.cva", "adressen.cva", File_Open_Address_Click },
        { "diary/plain.cvt", "tagebuch.cvt", File_Open_Diary_Click },
        { "notes/notes.cvn", "notizen.cvn", File_Open_Notes_Click },
    };
    // The commands and the additional files dialog must use the same wording, so the expected text
    // is built in one place.
    const auto cannotBeRead = [](const QString &path) {
        return QStringLiteral("Die Datei ") + path
            + QStringLiteral(" konnte nicht gelesen werden: keine Berechtigung zum Lesen.");
    };
    for (const auto &c : commands) {
        SCOPED_TRACE(c.name);
        const QString path = folder + QLatin1Char('/') + QLatin1String(c.name);
        ASSERT_TRUE(QFile::copy(testsupport::dataPath(QLatin1String(c.fixture)), path));
        testsupport::UnreadableFile unreadable(path);
        // Checked before the command runs: if the file could still be read, the command would open
        // it and the checks below would fail for a misleading reason.
        ASSERT_TRUE(unreadable.holds());
        dialogs.clear();
        // Assigned instead of appended, so that a path left over from a failed row cannot shift
        // the picks of the next one.
        files = { path };
        c.command();
        // Compared as a whole list, so a second message after the right one, such as one about the
        // file's kind, fails too.
        EXPECT_EQ(dialogs.texts(), QStringList { cannotBeRead(path) });
        EXPECT_EQ(dialogs.messages.constFirst().icon, ui::Icon::Critical);
        EXPECT_EQ(busyDepth, 0);
    }
    EXPECT_EQ(records::CurrentCalendarFile, current);
    EXPECT_EQ(texts(), before);

    // "Zusätzliche Dateien", "Hinzufügen" clicked.
    const QString other = folder + QStringLiteral("/kalender.cvk");
    AdditionalFilesForm form(additionalFilesList());
    AdditionalFilesForm::setOpenFileDialog(
        [&](const platform::FileDialogRequest &) { return std::optional<QString>(other); });
    form.show();
    QPushButton *add = testsupport::buttonCaptioned(&form, QStringLiteral("Hinzufügen"));
    ASSERT_NE(add, nullptr);
    {
        // The guard lives in this inner block, so the file becomes readable at its end and the
        // same button can be tried again below.
        testsupport::UnreadableFile unreadable(other);
        ASSERT_TRUE(unreadable.holds());
        dialogs.clear();
        QTest::mouseClick(add, Qt::LeftButton);
        EXPECT_EQ(dialogs.texts(), QStringList { cannotBeRead(other) });
        EXPECT_TRUE(form.lines().isEmpty());
    }
    // The same file, readable, is added.
    dialogs.clear();
    QTest::mouseClick(add, Qt::LeftButton);
    // The function refers to a local variable of this test, so it is reset before that goes out of
    // scope.
    AdditionalFilesForm::setOpenFileDialog(nullptr);
    EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.texts().join(u'|').toStdString();
    EXPECT_EQ(form.lines(), QStringList { other });
    form.reject();
}

// A pipe or a folder picked in an open command is there, but is no file to read: it is said
// so, with the reason, as a file without read rights is, never "Datei existiert nicht". The
// open files stay. "Zusätzliche Dateien", "Hinzufügen" clicked, says it alike and lists nothing.
TEST_F(FileCommandsTest, OpenCommandsSayThatAPipeCannotBeRead)
{
    const QString current = records::CurrentCalendarFile;
    const QStringList before = texts();
    const QString folder = testsupport::freshFolder(QStringLiteral("pipes"));
    const struct
    {
        const char *name;
        void (*command)();
    } commands[] = {
        { "kalender.cvk", File_Open_Calendar_Click },
        { "adressen.cva", File_Open_Address_Click },
        { "tagebuch.cvt", File_Open_Diary_Click },
        { "notizen.cvn", File_Open_Notes_Click },
    };
    AdditionalFilesForm form(additionalFilesList());
    // Captured by reference in the dialog function: assigning a path here decides what the next
    // click on the button picks.
    QString picked;
    AdditionalFilesForm::setOpenFileDialog(
        [&](const platform::FileDialogRequest &) { return std::optional<QString>(picked); });
    form.show();
    QPushButton *add = testsupport::buttonCaptioned(&form, QStringLiteral("Hinzufügen"));
    ASSERT_NE(add, nullptr);
    // A folder of its own for each kind lets the same file names be used again, as in
    // <kind>/kalender.cvk, without meeting the object made for the kind before.
    for (const testsupport::NoFile kind : testsupport::EveryNoFile) {
        const QString place = folder + QLatin1Char('/') + QLatin1String(testsupport::nameOf(kind));
        ASSERT_TRUE(QDir().mkdir(place));
        for (const auto &c : commands) {
            SCOPED_TRACE(std::string(testsupport::nameOf(kind)) + ' ' + c.name);
            const QString path = place + QLatin1Char('/') + QLatin1String(c.name);
            ASSERT_TRUE(testsupport::makeNoFile(kind, path));
            dialogs.clear();
            files = { path };
            c.command();
            // Must hold before constFirst is called further down, which may not be used on an
            // empty list.
            ASSERT_FALSE(dialogs.messages.isEmpty());
            EXPECT_EQ(dialogs.texts(), QStringList { testsupport::cannotBeReadText(kind, path) });
            EXPECT_EQ(dialogs.messages.constFirst().icon, ui::Icon::Critical);
            EXPECT_EQ(busyDepth, 0);

            // The additional files are calendars, so the dialog is tried with the calendar name
            // alone, once for each kind.
            if (QLatin1String(c.name) != QLatin1String("kalender.cvk"))
                continue;
            dialogs.clear();
            picked = path;
            QTest::mouseClick(add, Qt::LeftButton);
            EXPECT_EQ(dialogs.texts(), QStringList { testsupport::cannotBeReadText(kind, path) });
            EXPECT_TRUE(form.lines().isEmpty());
        }
    }
    AdditionalFilesForm::setOpenFileDialog(nullptr);
    form.reject();
    EXPECT_EQ(records::CurrentCalendarFile, current);
    EXPECT_EQ(texts(), before);
}

// A calendar that was not read whole is saved under another name only after the user was told
// what the new file will not hold (each entry left out, with its number and reason) and that
// the old file, which stays as it is, still holds it; "Nein" writes nothing.
TEST_F(FileCommandsTest, SaveAsOfACalendarNotReadWholeSaysWhatItLeavesOut)
{
    // Each row names a calendar with one faulty entry, the line the question must show for it, and
    // the number of entries that can be read and must arrive in the new file.
    const struct
    {
        const char *file;
        QStringList leftOut;
        int records;
    } cases[] = {
        { "overflow.cvk",
            { QStringLiteral("Eintrag Nr. 6: Überlauf: die Zahl \"99999999999\" in <group> liegt "
                             "außerhalb des gültigen Bereichs. (Fehler 6)") },
            11 },
        { "unclosed.cvk", { QStringLiteral("Eintrag Nr. 3: nicht mit </record> abgeschlossen") },
            11 },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.file);
        const QString path = copyOf(QString::fromLatin1(c.file), QStringLiteral("notwhole"));
        records::CurrentCalendarFile = path;
        // Read directly, because File_Open_Calendar_Click would refuse a damaged file and go back
        // to the previous one; here it has to stay current.
        records::ReadCalendarFile(path);
        ASSERT_FALSE(records::calendarWritable(path));
        const QByteArray before = testsupport::readBytes(path);
        const QString target = testsupport::freshFolder(QStringLiteral("notwhole-saved"))
            + QStringLiteral("/neu.cvk");

        dialogs.clear();
        requests.clear();
        dialogs.answers.push_back(ui::Answer::No);
        File_Saveas_Calendar_Click();
        ASSERT_EQ(dialogs.messages.size(), 1);
        EXPECT_EQ(dialogs.messages.at(0).text,
            QStringLiteral("Der Kalender ") + path
                + QStringLiteral(" konnte nicht vollständig gelesen werden. Dies fehlt auch in der "
                                 "neuen Datei:\r\n")
                + c.leftOut.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n\r\nDie Datei ")
                + path
                + QStringLiteral(" bleibt unverändert und enthält es weiterhin. Den Kalender "
                                 "trotzdem unter einem anderen Namen speichern?"));
        EXPECT_EQ(dialogs.messages.at(0).title, QStringLiteral("Kalenderdatei speichern unter"));
        EXPECT_EQ(dialogs.messages.at(0).buttons, ui::Buttons::YesNo);
        // The question comes before the file dialog, so after "Nein" no name has been asked for.
        // The target path was not even queued.
        EXPECT_TRUE(requests.isEmpty());
        EXPECT_EQ(records::CurrentCalendarFile, path);
        EXPECT_FALSE(QFile::exists(target));

        dialogs.clear();
        dialogs.answers.push_back(ui::Answer::Yes);
        // Queued only for the second run, where the answer Yes lets the command go on to its file
        // dialog.
        files.push_back(target);
        File_Saveas_Calendar_Click();
        EXPECT_EQ(requests, QStringList { QStringLiteral("Kalenderdatei speichern unter") });
        EXPECT_EQ(records::CurrentCalendarFile, target);
        EXPECT_TRUE(records::calendarWritable(target));
        // The question promised that the old file stays unchanged, and it is the last place where
        // the entry left out still exists, so it is compared byte for byte.
        EXPECT_EQ(testsupport::readBytes(path), before);
        // Loaded again from the new file, so the count is that of the entries on disk and not of
        // those still in memory.
        records::ReadCalendarFile(target);
        EXPECT_EQ(texts().size(), c.records);
    }
}

// "Tagebuchdatei öffnen" of a protected diary whose password prompt is given up (after a
// wrong password) says so: the file is whole, only not opened. A damaged diary is still said
// to be read in part. Either way the diary open before stays open.
TEST_F(FileCommandsTest, CancelledDiaryPasswordIsSaidAsCancelled)
{
    const QString folder = testsupport::freshFolder(QStringLiteral("diary-cancelled"));
    // Puts the diaries side by side in one folder under their own names. copyOf does not fit, as
    // it takes its files from calendar/.
    const auto copyDiary = [&folder](const char *name) {
        const QString path = folder + u'/' + QLatin1String(name);
        QFile::copy(testsupport::dataPath(QStringLiteral("diary/") + QLatin1String(name)), path);
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
        return path;
    };
    const QString open = copyDiary("plain.cvt");
    const QString diaryBefore = std::exchange(records::CurrentDiaryFile, open);
    // Restores the previous path on whichever way the test ends, including the early return of a
    // failed ASSERT.
    const auto restore = qScopeGuard([&] { records::CurrentDiaryFile = diaryBefore; });
    // Removes a password left by an earlier test, so that the plain diary is loaded without one.
    records::DiaryPassword.clear();
    records::ReadDiaryFile(open);
    ASSERT_TRUE(records::DiaryLoaded);
    const int entries = records::upperBound(records::DiaryRecords);
    ASSERT_GT(entries, 0);

    const struct
    {
        const char *picked;
        // What the user enters at the prompts, in order. The protected diary gets a wrong password
        // and then a cancel; the damaged one is not protected and needs none.
        std::deque<std::optional<QString>> answers;
        QString said;
    } cases[] = {
        { "protected.cvt", { QStringLiteral("falsch"), std::nullopt },
            QStringLiteral(" wurde abgebrochen; die Datei wurde nicht geöffnet. Die bisherige "
                           "Datei bleibt geöffnet.") },
        { "truncated.cvt", {},
            QStringLiteral(" konnte nicht vollständig gelesen werden und wurde nicht geöffnet.") },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.picked);
        const QString picked = copyDiary(c.picked);
        dialogs.clear();
        files = { picked };
        passwords = c.answers;
        File_Open_Diary_Click();
        // Both answers must be used up: the wrong password has to lead to a second prompt within
        // the same command, and the cancel there ends it.
        EXPECT_TRUE(passwords.empty());
        ASSERT_FALSE(dialogs.messages.isEmpty());
        const QString last = dialogs.messages.last().text;
        // The expected words follow directly after the path, so this also checks that the message
        // names the picked file and not the one still open.
        EXPECT_TRUE(last.contains(picked + c.said)) << last.toStdString();
        // Applies to the cancelled case, which must not claim an incomplete read. For the damaged
        // diary that word is expected, and its empty list of answers skips the check.
        if (!c.answers.empty()) {
            EXPECT_FALSE(last.contains(QStringLiteral("vollständig"))) << last.toStdString();
        }
        EXPECT_EQ(records::CurrentDiaryFile, open);
        EXPECT_TRUE(records::DiaryLoaded);
        // The entries of the earlier diary must still be loaded too, not just its path: the same
        // upper bound as before the command.
        EXPECT_EQ(records::upperBound(records::DiaryRecords), entries);
    }
}
