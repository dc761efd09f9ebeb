// "Neu" and "Speichern unter" never replace a file the program has open in another role, and
// "Zusätzliche Dateien" takes only another calendar file.

#include "mainwindow/additionalfiles.h"
#include "mainwindow/additionalfiles_ui.h"
#include "mainwindow/commands.h"
#include "mainwindow/filecommands.h"
#include "mainwindow/filecommands_ui.h"
#include "mainwindow/mainform_ui.h"
#include "mainwindow/pagewriters.h"
#include "mainwindow/viewdispatcher.h"

#include "records/appstate.h"
#include "records/calendarfile.h"
#include "records/diaryfile.h"
#include "records/hooks.h"
#include "records/notesfile.h"
#include "records/openfilerefusal.h"
#include "records/openfiles.h"
#include "records/passwordprompt.h"
#include "records/protection.h"

#include "settings/options.h"
#include "settings/settings.h"
#include "settings/settingsstore.h"

#include "modalanswers.h"
#include "platform/messages.h"
#include "platform/safefile.h"
#include "testsupport.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QListWidget>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>
#include <deque>
#include <functional>
#include <gtest/gtest.h>

#include <unistd.h>

using namespace mainwindow;

namespace {

QString refusal(const QString &path, const QString &role)
{
    return QStringLiteral("Die Datei ") + path + QStringLiteral(" ist als ") + role
        + QStringLiteral(
            " geöffnet und kann hier nicht überschrieben werden.\r\nBitte wählen Sie eine andere "
            "Datei.");
}

// The refusal of a ".bak" that is the copy of no file there is.
QString anyBakRefusal(const QString &path)
{
    return QStringLiteral("Die Datei ") + path
        + QStringLiteral(" hat die Endung .bak der Sicherungskopien von Corvessa ZT und kann hier "
                         "nicht überschrieben werden.\r\nBitte wählen Sie eine andere Datei.");
}

// The refusal of a command that only reads the file: what it is, and that it is not opened.
QString notOpened(const QString &path, const QString &what)
{
    return QStringLiteral("Die Datei ") + path + u' ' + what
        + QStringLiteral(" und wird nicht geöffnet.\r\nBitte wählen Sie eine andere Datei.");
}

// A file picked in a command's dialog, and the refusal that the command says of it.
struct RefusedPick
{
    const char *name;
    std::function<void()> run;
    const char *title;
    QString path;
    QString refusal;
};

// The four data files open in a fresh folder, with one additional calendar file; file dialogs
// and the password prompt answer from scripts.
class FileTargets : public ::testing::Test
{
protected:
    void SetUp() override
    {
        pageWriters() = PageWriters();
        setRepaintHandler(nullptr);
        records::setReadAddressFileHook(nullptr);
        records::setAddBirthdayEventsHook(nullptr);
        FileCommandHost &host = fileCommandHost();
        host.openDialog = [this](const platform::FileDialogRequest &) { return next(); };
        host.saveDialog = host.openDialog;
        records::setPasswordPromptHandler([this](const QString &) {
            std::optional<QString> answer;
            if (!passwords.empty()) {
                answer = passwords.front();
                passwords.pop_front();
            }
            return answer;
        });
        settings::SettingChangeDefaultFilenameOnOpen = QStringLiteral("false");
        saved = { records::CurrentCalendarFile, records::CurrentAddressFile,
            records::CurrentDiaryFile, records::CurrentNotesFile };
        savedDiaryLoaded = records::DiaryLoaded;

        folder = testsupport::freshFolder(QStringLiteral("filetargets"));
        calendar = copy(QStringLiteral("calendar/every-kind.cvk"), QStringLiteral("kalender.cvk"));
        other = copy(QStringLiteral("calendar/every-kind.cvk"), QStringLiteral("anderer.cvk"));
        added = copy(QStringLiteral("calendar/every-kind.cvk"), QStringLiteral("zusatz.cvk"));
        addresses = copy(QStringLiteral("calendar/address.cva"), QStringLiteral("adressen.cva"));
        diary = copy(QStringLiteral("filekind/diary.cvt"), QStringLiteral("tagebuch.cvt"));
        notes = copy(QStringLiteral("notes/notes.cvn"), QStringLiteral("notizen.cvn"));
        records::clearCalendarProtection();
        records::calendarFileChosen();
        records::CurrentCalendarFile = calendar;
        records::CurrentAddressFile = addresses;
        records::CurrentDiaryFile = diary;
        records::CurrentNotesFile = notes;
        records::DiaryLoaded = true;
        listInCalendar({ added });
        ASSERT_EQ(records::AddFiles, (QStringList { QString(), added }));
        QFile::remove(calendar + QStringLiteral(".bak"));
    }
    void TearDown() override
    {
        fileCommandHost() = FileCommandHost();
        AdditionalFilesForm::setOpenFileDialog(nullptr);
        records::setPasswordPromptHandler(nullptr);
        records::clearCalendarProtection();
        records::calendarFileChosen();
        records::CurrentCalendarFile = saved.at(0);
        records::CurrentAddressFile = saved.at(1);
        records::CurrentDiaryFile = saved.at(2);
        records::CurrentNotesFile = saved.at(3);
        records::DiaryLoaded = savedDiaryLoaded;
        records::AddFiles = { QString() };
    }

    QString copy(const QString &fixture, const QString &name) const
    {
        const QString path = folder + QLatin1Char('/') + name;
        QFile::copy(testsupport::dataPath(fixture), path);
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
        return path;
    }

    // The calendar file written with these additional files, and read again.
    void listInCalendar(const QStringList &lines)
    {
        records::ReadCalendarFile(calendar);
        records::AddFiles = QStringList { QString() } + lines;
        ASSERT_TRUE(records::Write_XMLData(
            calendar, records::CalendarRecords, records::upperBound(records::CalendarRecords)));
        records::ReadCalendarFile(calendar);
    }

    std::optional<QString> next()
    {
        if (files.empty())
            return std::nullopt;
        const QString path = files.front();
        files.pop_front();
        return path;
    }

    // The command said its refusal alone (error icon, the command's title), and left every
    // watched file with the bytes it had before, and the open files open.
    void expectRefusedAlone(
        const QString &refusal, const char *title, const QHash<QString, QByteArray> &before)
    {
        ASSERT_EQ(dialogs.messages.size(), 1) << dialogs.texts().join(u'\n').toStdString();
        EXPECT_EQ(dialogs.messages[0].text, refusal);
        EXPECT_EQ(dialogs.messages[0].title, QString::fromUtf8(title));
        EXPECT_EQ(dialogs.messages[0].icon, ui::Icon::Critical);
        for (auto it = before.cbegin(); it != before.cend(); ++it)
            EXPECT_EQ(testsupport::readBytes(it.key()), it.value()) << it.key().toStdString();
        EXPECT_EQ(records::CurrentCalendarFile, calendar);
        EXPECT_EQ(records::CurrentAddressFile, addresses);
        EXPECT_EQ(records::CurrentDiaryFile, diary);
        EXPECT_EQ(records::CurrentNotesFile, notes);
    }

    QString folder, calendar, other, added, addresses, diary, notes;
    std::deque<QString> files;
    std::deque<std::optional<QString>> passwords;
    QStringList saved;
    bool savedDiaryLoaded = false;
    ui::ScopedScriptedDialogs dialogs;
};

} // namespace

TEST_F(FileTargets, NewAndSaveAsRefuseAFileOpenInAnotherRole)
{
    ASSERT_TRUE(QFile::link(addresses, folder + QStringLiteral("/verweis.cva")));
    const struct
    {
        const char *name;
        void (*run)();
        const char *title;
        QString own;
    } commands[] = {
        { "Neue Kalenderdatei", File_New_Calendar_Click, "Neue Datei", calendar },
        { "Neue Adressendatei", File_New_Address_Click, "Neue Datei", addresses },
        { "Neue Tagebuchdatei", File_New_Diary_Click, "Neue Datei", diary },
        { "Neue Notizdatei", File_New_Notes_Click, "Neue Datei", notes },
        { "Kalenderdatei speichern unter", File_Saveas_Calendar_Click, "Speichern unter",
            calendar },
        { "Adressendatei speichern unter", File_Saveas_Address_Click, "Speichern unter",
            addresses },
        { "Tagebuchdatei speichern unter", File_Saveas_Diary_Click, "Speichern unter", diary },
        { "Notizdatei speichern unter", File_Saveas_Notes_Click, "Speichern unter", notes },
    };
    const struct
    {
        QString path;
        QString role;
    } openFiles[] = {
        { calendar, QStringLiteral("Kalenderdatei") },
        { added, QStringLiteral("zusätzliche Kalenderdatei") },
        { addresses, QStringLiteral("Adressendatei") },
        { folder + QStringLiteral("/verweis.cva"), QStringLiteral("Adressendatei") },
        { diary, QStringLiteral("Tagebuchdatei") },
        { notes, QStringLiteral("Notizdatei") },
    };
    QHash<QString, QByteArray> before;
    for (const auto &open : openFiles)
        before[open.path] = testsupport::readBytes(open.path);

    for (const auto &command : commands) {
        for (const auto &open : openFiles) {
            // The command's own file is asked about as before (the next test).
            if (records::sameDataFile(open.path, command.own))
                continue;
            SCOPED_TRACE(std::string(command.name) + " on " + open.path.toStdString());
            dialogs.clear();
            // Were anything asked, "OK" and "Ja" would go on and replace the file.
            dialogs.defaultAnswer = ui::Answer::Ok;
            files = { open.path };
            command.run();
            ASSERT_EQ(dialogs.messages.size(), 1) << dialogs.texts().join(u'\n').toStdString();
            EXPECT_EQ(dialogs.messages[0].text, refusal(open.path, open.role));
            EXPECT_EQ(dialogs.messages[0].title, QLatin1String(command.title));
            EXPECT_EQ(dialogs.messages[0].icon, ui::Icon::Critical);
            for (const auto &file : openFiles)
                EXPECT_EQ(testsupport::readBytes(file.path), before.value(file.path))
                    << file.path.toStdString();
            EXPECT_EQ(records::CurrentCalendarFile, calendar);
            EXPECT_EQ(records::CurrentAddressFile, addresses);
            EXPECT_EQ(records::CurrentDiaryFile, diary);
            EXPECT_EQ(records::CurrentNotesFile, notes);
            EXPECT_FALSE(QFile::exists(open.path + QStringLiteral(".bak")));
        }
    }
}

// The names the program keeps for itself beside the open files are refused as the open files
// are, before anything is asked: the notes file's ".bak" copy picked as the calendar's new
// name (the next notes save would replace the calendar with the notes' previous version), the
// calendar's ".bak" picked for new notes, the settings store's lock, a save's temporary name,
// and any other ".bak".
TEST_F(FileTargets, NewAndSaveAsRefuseTheNamesKeptBesideTheOpenFiles)
{
    records::ReadNotesFile(notes, records::NoteRecords);
    ASSERT_TRUE(records::Write_notesXMLData(notes, records::NoteRecords));
    const QString notesBak = notes + QStringLiteral(".bak");
    const QString calendarBak = calendar + QStringLiteral(".bak");
    ASSERT_TRUE(QFile::exists(notesBak));
    const QString settingsLock = settings::userSettingsFileName() + QStringLiteral(".lock");
    const QString temporary = folder + QLatin1Char('/')
        + platform::temporaryFileNameFor(QStringLiteral("adressen.cva")) + QStringLiteral("Abc123");
    const QString otherBak
        = copy(QStringLiteral("calendar/every-kind.cvk"), QStringLiteral("anderer.cvk.bak"));
    const QString alone = folder + QStringLiteral("/notizen-alt.bak");
    const RefusedPick cases[] = {
        { "Kalenderdatei speichern unter", File_Saveas_Calendar_Click, "Speichern unter", notesBak,
            records::backupCopyRefusalText(notesBak, notes) },
        { "Neue Notizdatei", File_New_Notes_Click, "Neue Datei", calendarBak,
            records::backupCopyRefusalText(calendarBak, calendar) },
        { "Neue Kalenderdatei", File_New_Calendar_Click, "Neue Datei", calendarBak,
            records::backupCopyRefusalText(calendarBak, calendar) },
        { "Neue Tagebuchdatei", File_New_Diary_Click, "Neue Datei", settingsLock,
            platform::keptFileRefusalText(settingsLock) },
        { "Adressendatei speichern unter", File_Saveas_Address_Click, "Speichern unter", temporary,
            platform::keptFileRefusalText(temporary) },
        // A ".bak" of a file that is not open, and one beside no file of its name: the next
        // save of that file, or of one made there, replaces it.
        { "Kalenderdatei speichern unter", File_Saveas_Calendar_Click, "Speichern unter", otherBak,
            records::backupCopyRefusalText(otherBak, other) },
        { "Neue Notizdatei", File_New_Notes_Click, "Neue Datei", alone, anyBakRefusal(alone) },
    };
    const QStringList watched { calendar, added, addresses, diary, notes, notesBak, otherBak };
    QHash<QString, QByteArray> before;
    for (const QString &file : watched)
        before[file] = testsupport::readBytes(file);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        dialogs.clear();
        // Were anything asked, "OK" and "Ja" would go on and write the file.
        dialogs.defaultAnswer = ui::Answer::Ok;
        files = { c.path };
        c.run();
        expectRefusedAlone(c.refusal, c.title, before);
        EXPECT_FALSE(QFile::exists(calendarBak));
        EXPECT_FALSE(QFile::exists(temporary));
        EXPECT_FALSE(QFile::exists(alone));
    }
}

// "Öffnen" of each role and "Hinzufügen" of the calendar's list refuse the settings file and
// the names the program keeps for itself, in the words of a command that only reads: the
// file is not opened. Refused are the ".bak" copy of an open file (its entries would show
// twice, and the calendar's saves would make no copy), the copy of any other file, which the
// next save of that file replaces, and a save's temporary name. Nothing is asked and nothing
// written; the open files stay.
TEST_F(FileTargets, OpenAndTheListRefuseTheSettingsFileAndTheNamesKeptBesideTheOpenFiles)
{
    registerCommand(QStringLiteral("AddressList"), [] {});
    const auto noList
        = qScopeGuard([] { registerCommand(QStringLiteral("AddressList"), nullptr); });
    records::ReadNotesFile(notes, records::NoteRecords);
    ASSERT_TRUE(records::Write_notesXMLData(notes, records::NoteRecords));
    ASSERT_TRUE(records::Write_XMLData(
        calendar, records::CalendarRecords, records::upperBound(records::CalendarRecords)));
    const QString notesBak = notes + QStringLiteral(".bak");
    const QString calendarBak = calendar + QStringLiteral(".bak");
    ASSERT_TRUE(QFile::exists(notesBak));
    ASSERT_TRUE(QFile::exists(calendarBak));
    // A calendar of the user's under a name of the pattern of a save's temporary file.
    const QString temporary = copy(QStringLiteral("calendar/every-kind.cvk"),
        QStringLiteral(".meinkalender.corvessa-tmp-Kal001"));
    const QString otherBak
        = copy(QStringLiteral("calendar/protected.cvk"), QStringLiteral("anderer.cvk.bak"));
    const QString capitals
        = copy(QStringLiteral("filekind/diary.cvt"), QStringLiteral("tagebuch.cvt.BAK"));
    settings::SaveSettings();
    const QString settingsFile = settings::userSettingsFileName();
    ASSERT_TRUE(QFile::exists(settingsFile));
    const QString settingsRefusal
        = notOpened(settingsFile, QStringLiteral("ist die Einstellungsdatei von Corvessa ZT"));
    const auto copyOf = [](const QString &copy, const QString &file) {
        return notOpened(copy, QStringLiteral("ist die Sicherungskopie von ") + file);
    };
    const QString kept = QStringLiteral("ist Corvessa ZT selbst vorbehalten");

    AdditionalFilesForm form(additionalFilesList());
    form.show();
    QPushButton *add = testsupport::buttonCaptioned(&form, QStringLiteral("Hinzufügen"));
    ASSERT_NE(add, nullptr);
    AdditionalFilesForm::setOpenFileDialog(
        [this](const platform::FileDialogRequest &) { return next(); });
    const std::function<void()> addToList = [add] { QTest::mouseClick(add, Qt::LeftButton); };

    const RefusedPick cases[] = {
        { "Notizdatei öffnen", File_Open_Notes_Click, "Datei öffnen", notesBak,
            copyOf(notesBak, notes) },
        { "Kalenderdatei öffnen", File_Open_Calendar_Click, "Datei öffnen", calendarBak,
            copyOf(calendarBak, calendar) },
        { "Kalenderdatei öffnen", File_Open_Calendar_Click, "Datei öffnen", temporary,
            notOpened(temporary, kept) },
        { "Adressendatei öffnen", File_Open_Address_Click, "Datei öffnen", settingsFile,
            settingsRefusal },
        { "Tagebuchdatei öffnen", File_Open_Diary_Click, "Datei öffnen", settingsFile,
            settingsRefusal },
        { "Hinzufügen", addToList, "Datei hinzufügen", calendarBak, copyOf(calendarBak, calendar) },
        { "Hinzufügen", addToList, "Datei hinzufügen", temporary, notOpened(temporary, kept) },
        // The copy of a protected calendar that is not open: refused before its password is
        // asked. A copy under the ending in capitals, which a file system that does not tell
        // cases apart takes for its ".bak".
        { "Kalenderdatei öffnen", File_Open_Calendar_Click, "Datei öffnen", otherBak,
            copyOf(otherBak, other) },
        { "Hinzufügen", addToList, "Datei hinzufügen", otherBak, copyOf(otherBak, other) },
        { "Tagebuchdatei öffnen", File_Open_Diary_Click, "Datei öffnen", capitals,
            notOpened(capitals,
                QStringLiteral("hat die Endung .bak der Sicherungskopien von Corvessa ZT")) },
    };
    const QStringList watched { calendar, added, addresses, diary, notes, notesBak, calendarBak,
        temporary, settingsFile, otherBak, capitals };
    QHash<QString, QByteArray> before;
    for (const QString &file : watched)
        before[file] = testsupport::readBytes(file);
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + c.path.toStdString());
        dialogs.clear();
        files = { c.path };
        passwords = { QStringLiteral("geheim") };
        c.run();
        expectRefusedAlone(c.refusal, c.title, before);
        EXPECT_EQ(passwords.size(), 1u);
        EXPECT_EQ(form.lines(), QStringList { added });
    }
}

// The copy kept of a file that "Neu" or "Speichern unter" replaces never writes through a
// symbolic link at its name: a link to the open diary is left as it is (the copy is refused,
// and "Neu" stops with the reason), a link to any other file is replaced by the copy.
TEST_F(FileTargets, TheCopyKeptOfAReplacedFileNeverWritesThroughALink)
{
    records::guardOpenFilesFromUserWrites();
    const auto noGate = qScopeGuard([] { platform::setWriteGate({}); });
    QDir(folder).mkpath(QStringLiteral("fremd"));
    const QString victim
        = copy(QStringLiteral("notes/notes.cvn"), QStringLiteral("fremd/victim.cvn"));
    const QString victimBak = victim + QStringLiteral(".bak");
    const QString letter = folder + QStringLiteral("/fremd/brief.txt");
    testsupport::writeBytes(letter, "Lieber Max");
    const QByteArray diaryBefore = testsupport::readBytes(diary);
    const QByteArray victimBefore = testsupport::readBytes(victim);

    // "Neu" over a file whose copy's name is a link to the open diary.
    ASSERT_TRUE(QFile::link(diary, victimBak));
    dialogs.clear();
    dialogs.defaultAnswer = ui::Answer::Ok;
    files = { victim };
    File_New_Notes_Click();
    EXPECT_EQ(testsupport::readBytes(diary), diaryBefore);
    EXPECT_TRUE(testsupport::isSymbolicLink(victimBak));
    EXPECT_EQ(testsupport::readBytes(victim), victimBefore);
    EXPECT_EQ(records::CurrentNotesFile, notes);
    EXPECT_EQ(dialogs.texts(),
        (QStringList { QStringLiteral("Datei bereits vorhanden, Überschreiben? ") + victim,
            platform::saveFailedText(
                victimBak, QStringLiteral("Unter diesem Namen ist die Tagebuchdatei geöffnet")) }));

    // "Speichern unter" keeps a copy of the file open now: its name links to the diary.
    const QString notesBak = notes + QStringLiteral(".bak");
    QFile::remove(notesBak);
    ASSERT_TRUE(QFile::link(diary, notesBak));
    dialogs.clear();
    files = { victim };
    File_Saveas_Notes_Click();
    EXPECT_EQ(testsupport::readBytes(diary), diaryBefore);
    EXPECT_TRUE(testsupport::isSymbolicLink(notesBak));
    EXPECT_EQ(records::CurrentNotesFile, victim);

    // A link to a file the program does not keep is replaced by the copy; the file stays.
    QFile::remove(victimBak);
    ASSERT_TRUE(QFile::link(letter, victimBak));
    records::CurrentNotesFile = notes;
    dialogs.clear();
    files = { victim };
    const QByteArray replaced = testsupport::readBytes(victim);
    File_New_Notes_Click();
    EXPECT_EQ(testsupport::readBytes(letter), QByteArray("Lieber Max"));
    EXPECT_FALSE(testsupport::isSymbolicLink(victimBak));
    EXPECT_EQ(testsupport::readBytes(victimBak), replaced);
    EXPECT_EQ(records::CurrentNotesFile, victim);
    EXPECT_EQ(testsupport::readBytes(diary), diaryBefore);
}

TEST_F(FileTargets, NewAndSaveAsOverTheirOwnOpenFileStillAsk)
{
    const struct
    {
        void (*run)();
        QString path;
        const char *title;
    } cases[] = {
        { File_New_Calendar_Click, calendar, "Neue Datei" },
        { File_New_Notes_Click, notes, "Neue Datei" },
        { File_Saveas_Calendar_Click, calendar, "Speichern unter" },
        { File_Saveas_Address_Click, addresses, "Speichern unter" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        const QByteArray before = testsupport::readBytes(c.path);
        dialogs.clear();
        dialogs.answers = { ui::Answer::Cancel };
        files = { c.path };
        c.run();
        ASSERT_EQ(dialogs.messages.size(), 1);
        EXPECT_EQ(dialogs.messages[0].text,
            QStringLiteral("Datei bereits vorhanden, Überschreiben? ") + c.path);
        EXPECT_EQ(dialogs.messages[0].title, QLatin1String(c.title));
        EXPECT_EQ(testsupport::readBytes(c.path), before);
    }
}

// "Hinzufügen" clicked: a file that is no calendar of the program, the open calendar itself
// and a file listed already are refused before anything is written; another calendar is
// taken.
TEST_F(FileTargets, AddTakesOnlyAnotherCalendarFile)
{
    const QString empty = folder + QStringLiteral("/leer.cvk");
    testsupport::writeBytes(empty, QByteArray());
    const QString picture = folder + QStringLiteral("/bild.png");
    QFile::copy(QStringLiteral(CORVESSA_PROGRAM_DIR "/graphics/Logo-CorvessaZT.png"), picture);
    ASSERT_TRUE(QFile::exists(picture));
    const QString link = folder + QStringLiteral("/verweis.cvk");
    ASSERT_TRUE(QFile::link(calendar, link));
    const QString locked = copy(QStringLiteral("calendar/protected.cvk"), QStringLiteral("p.cvk"));
    const QByteArray calendarBefore = testsupport::readBytes(calendar);

    AdditionalFilesForm form(additionalFilesList());
    form.show();
    QPushButton *add = testsupport::buttonCaptioned(&form, QStringLiteral("Hinzufügen"));
    ASSERT_NE(add, nullptr);
    AdditionalFilesForm::setOpenFileDialog(
        [this](const platform::FileDialogRequest &) { return next(); });

    const QString noCalendar = QStringLiteral("Keine Corvessa Kalender-Datei");
    const QString openCalendar = QStringLiteral(" ist die geöffnete Kalenderdatei. Ihre Einträge "
                                                "werden schon angezeigt.");
    const struct
    {
        QString path;
        QString message;
        std::optional<QString> password;
    } refused[] = {
        { addresses, noCalendar, std::nullopt },
        { diary, noCalendar, std::nullopt },
        { notes, noCalendar, std::nullopt },
        { empty, noCalendar, std::nullopt },
        { picture, noCalendar, std::nullopt },
        { testsupport::dataPath(QStringLiteral("calendar/foreign.txt")), noCalendar, std::nullopt },
        { calendar, QStringLiteral("Die Datei ") + calendar + openCalendar, std::nullopt },
        { link, QStringLiteral("Die Datei ") + link + openCalendar, std::nullopt },
        { added,
            QStringLiteral("Die Datei ") + added + QStringLiteral(" steht bereits in der Liste."),
            std::nullopt },
        { locked, QStringLiteral("Falsches Passwort"), QStringLiteral("falsch") },
    };
    for (const auto &pick : refused) {
        SCOPED_TRACE(pick.path.toStdString());
        dialogs.clear();
        files = { pick.path };
        if (pick.password)
            passwords = { *pick.password };
        QTest::mouseClick(add, Qt::LeftButton);
        EXPECT_EQ(dialogs.texts(), QStringList { pick.message });
        EXPECT_EQ(form.lines(), QStringList { added });
    }

    dialogs.clear();
    files = { other };
    QTest::mouseClick(add, Qt::LeftButton);
    passwords = { QStringLiteral("geheim") };
    files = { locked };
    QTest::mouseClick(add, Qt::LeftButton);
    EXPECT_TRUE(dialogs.texts().isEmpty()) << dialogs.texts().join(u'\n').toStdString();
    EXPECT_EQ(form.lines(), (QStringList { added, other, locked }));
    EXPECT_EQ(testsupport::readBytes(calendar), calendarBefore);
}

// "Hinzufügen" with a protected calendar asks for its password once: the password given there
// opens the file when OK reads the calendar again. A file protected with another password by
// then is asked again, and a wrong password there is refused.
TEST_F(FileTargets, AddedProtectedCalendarIsAskedItsPasswordOnce)
{
    MainForm window;
    registerFileCommands(window);
    const struct
    {
        const char *name;
        bool otherPasswordBeforeOk;
        QStringList answers;
        int records;
        QStringList messages;
    } cases[] = {
        { "asked at the add only", false, { QStringLiteral("geheim") }, 12, {} },
        { "another password by OK", true, { QStringLiteral("geheim"), QStringLiteral("anders") }, 2,
            {} },
        { "a wrong password at OK", true, { QStringLiteral("geheim"), QStringLiteral("geheim") }, 0,
            { QStringLiteral("Falsches Passwort") } },
    };
    int number = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts as a new session of the calendar: no password known.
        records::calendarFileChosen();
        listInCalendar({ added });
        const QString locked = copy(QStringLiteral("calendar/protected.cvk"),
            QStringLiteral("geschuetzt%1.cvk").arg(++number));
        QStringList answers = c.answers;
        int asked = 0;
        records::setPasswordPromptHandler([&](const QString &) -> std::optional<QString> {
            ++asked;
            if (answers.isEmpty())
                return std::nullopt;
            return answers.takeFirst();
        });
        // The answers live as long as this case: the next case reads its calendar, with this
        // case's file listed, before it sets its own.
        const auto forgetAnswers = qScopeGuard([] { records::setPasswordPromptHandler(nullptr); });
        dialogs.clear();
        {
            const testsupport::ModalAnswers modal([&](QWidget *window) {
                // The file is typed into the file dialog of "Hinzufügen".
                if (qobject_cast<QFileDialog *>(window)) {
                    testsupport::enterIntoFileDialog(window, locked);
                    return;
                }
                auto *form = qobject_cast<AdditionalFilesForm *>(window);
                ASSERT_NE(form, nullptr);
                QPushButton *add = nullptr;
                QPushButton *ok = nullptr;
                for (QPushButton *button : form->findChildren<QPushButton *>()) {
                    if (button->text() == QStringLiteral("Hinzufügen"))
                        add = button;
                    else if (button->text() == QStringLiteral("OK"))
                        ok = button;
                }
                ASSERT_TRUE(add && ok);
                QTest::mouseClick(add, Qt::LeftButton);
                EXPECT_EQ(form->lines(), (QStringList { added, locked }));
                if (c.otherPasswordBeforeOk) {
                    QFile::remove(locked);
                    QFile::copy(testsupport::dataPath(QStringLiteral("calendar/add-protected.cvk")),
                        locked);
                }
                QTest::mouseClick(ok, Qt::LeftButton);
            });
            runCommand(QStringLiteral("File_Additional"));
        }
        EXPECT_EQ(asked, c.answers.size());
        EXPECT_EQ(records::AddFiles, (QStringList { QString(), added, locked }));
        int fromLocked = 0;
        for (const records::CalendarRecord &record : records::CalendarRecords)
            fromLocked += record.Source == locked;
        EXPECT_EQ(fromLocked, c.records);
        EXPECT_EQ(dialogs.texts(), c.messages);
    }
    records::setPasswordPromptHandler(nullptr);
    setAdditionalFilesDialog(nullptr);
    settings::optionsEffects() = settings::OptionsEffects();
}

// A calendar that lists itself, or a file that is no calendar, from before: it opens as
// before, its entries once (listed, they showed and rang twice), the file that is none passed
// over with the reader's message. The list stays as the file has it.
TEST_F(FileTargets, CalendarThatListsItselfOrAnotherKindStillOpens)
{
    listInCalendar({ calendar, addresses });
    EXPECT_EQ(records::AddFiles, (QStringList { QString(), calendar, addresses }));
    int own = 0, listed = 0;
    for (const records::CalendarRecord &record : records::CalendarRecords) {
        own += record.Source.isEmpty() && record.Id > 0;
        listed += record.Source == calendar;
    }
    EXPECT_EQ(own, 12);
    EXPECT_EQ(listed, 0);
    EXPECT_TRUE(records::calendarWritable(calendar));
    EXPECT_TRUE(dialogs.texts().join(u'\n').contains(addresses));
}

// A calendar whose list names its own ".bak" copy, or a save's temporary name (made so by an
// earlier version, or by hand): neither is read, so no entry shows twice, and neither is an
// open file, so every save of the calendar makes its ".bak" copy again.
TEST_F(FileTargets, AListedNameKeptByTheProgramIsNeitherReadNorOpen)
{
    const QString calendarBak = calendar + QStringLiteral(".bak");
    const QString temporary = copy(QStringLiteral("calendar/every-kind.cvk"),
        QStringLiteral(".zusatz.cvk.corvessa-tmp-Abc123"));
    listInCalendar({ calendarBak, temporary, added });
    ASSERT_TRUE(QFile::exists(calendarBak));
    EXPECT_EQ(records::AddFiles, (QStringList { QString(), calendarBak, temporary, added }));
    int own = 0, fromAdded = 0, others = 0;
    for (const records::CalendarRecord &record : records::CalendarRecords) {
        own += record.Source.isEmpty() && record.Id > 0;
        fromAdded += record.Source == added;
        others += !record.Source.isEmpty() && record.Source != added;
    }
    EXPECT_EQ(own, 12);
    EXPECT_EQ(fromAdded, 12);
    EXPECT_EQ(others, 0);
    EXPECT_EQ(records::openDataFile(calendarBak), records::OpenDataFile::None);
    EXPECT_EQ(records::openDataFile(temporary), records::OpenDataFile::None);
    EXPECT_EQ(records::openDataFile(added), records::OpenDataFile::AdditionalCalendar);

    // The next save keeps the calendar as it was in its ".bak" copy.
    QFile::remove(calendarBak);
    const QByteArray calendarBefore = testsupport::readBytes(calendar);
    dialogs.clear();
    ASSERT_TRUE(records::Write_XMLData(
        calendar, records::CalendarRecords, records::upperBound(records::CalendarRecords)));
    EXPECT_TRUE(dialogs.texts().isEmpty()) << dialogs.texts().join(u'\n').toStdString();
    EXPECT_EQ(testsupport::readBytes(calendarBak), calendarBefore);
}

// "Einstellungen exportieren" into the open calendar file, typed into its file dialog: refused
// as the exports refuse it; so is the program's own settings file, where the export asked
// "Überschreiben?" and then wrote a section of exported settings into the settings store
// itself. A new file takes the settings.
TEST_F(FileTargets, SettingsExportRefusesTheOpenDataFilesAndTheSettingsFile)
{
    MainForm window;
    registerFileCommands(window);
    const QByteArray before = testsupport::readBytes(calendar);
    QString target = calendar;
    {
        const testsupport::ModalAnswers answers(
            [&target](QWidget *dialog) { testsupport::enterIntoFileDialog(dialog, target); });
        runCommand(QStringLiteral("Tools_Options_Export"));
        ASSERT_EQ(dialogs.messages.size(), 1) << dialogs.texts().join(u'\n').toStdString();
        EXPECT_EQ(dialogs.messages[0].text, refusal(calendar, QStringLiteral("Kalenderdatei")));
        EXPECT_EQ(dialogs.messages[0].title, QStringLiteral("Speichern unter"));
        EXPECT_EQ(testsupport::readBytes(calendar), before);

        settings::SaveSettings();
        const QString settingsFile = settings::userSettingsFileName();
        const QByteArray settingsBefore = testsupport::readBytes(settingsFile);
        ASSERT_FALSE(settingsBefore.isEmpty());
        dialogs.clear();
        // Were the overwrite question asked, OK would write into the file.
        dialogs.defaultAnswer = ui::Answer::Ok;
        target = settingsFile;
        runCommand(QStringLiteral("Tools_Options_Export"));
        ASSERT_EQ(dialogs.messages.size(), 1) << dialogs.texts().join(u'\n').toStdString();
        EXPECT_EQ(dialogs.messages[0].text,
            QStringLiteral("Die Datei ") + settingsFile
                + QStringLiteral(" ist die Einstellungsdatei von Corvessa ZT und kann hier nicht "
                                 "überschrieben werden.\r\nBitte wählen Sie eine andere Datei."));
        EXPECT_EQ(dialogs.messages[0].title, QStringLiteral("Speichern unter"));
        EXPECT_EQ(dialogs.messages[0].icon, ui::Icon::Critical);
        EXPECT_EQ(testsupport::readBytes(settingsFile), settingsBefore);

        dialogs.clear();
        target = folder + QStringLiteral("/einstellungen.ini");
        runCommand(QStringLiteral("Tools_Options_Export"));
        EXPECT_EQ(dialogs.texts(),
            QStringList { QStringLiteral("Einstellungen erfolgreich nach ") + target
                + QStringLiteral(" exportiert") });
        EXPECT_TRUE(QFile::exists(target));
    }
    setAdditionalFilesDialog(nullptr);
    settings::optionsEffects() = settings::OptionsEffects();
}

// "Öffnen" of each role refuses a file open in another role, in the gate's words and before
// its kind or password is asked, under any name of it: a symbolic or a hard link, another
// spelling. A calendar opened from the calendar's own list is taken: its list goes with it.
// "Neu" and "Speichern unter" refuse a hard link of another role's file as they refuse the
// file.
TEST_F(FileTargets, EveryCommandRefusesAnotherRolesFileUnderAnyName)
{
    const QString symbolic = folder + QStringLiteral("/verweis.cvk");
    ASSERT_TRUE(QFile::link(calendar, symbolic));
    const QString hard = folder + QStringLiteral("/zweitname.cvt");
    ASSERT_EQ(::link(QFile::encodeName(notes).constData(), QFile::encodeName(hard).constData()), 0);
    // The address list that "Adressdatei öffnen" shows at its end is not part of this test.
    registerCommand(QStringLiteral("AddressList"), [] {});
    const auto noList
        = qScopeGuard([] { registerCommand(QStringLiteral("AddressList"), nullptr); });
    const struct
    {
        const char *name;
        void (*run)();
        const char *title;
        records::OpenDataFile role;
    } commands[] = {
        { "Kalenderdatei öffnen", File_Open_Calendar_Click, "Datei öffnen",
            records::OpenDataFile::Calendar },
        { "Adressendatei öffnen", File_Open_Address_Click, "Datei öffnen",
            records::OpenDataFile::Addresses },
        { "Tagebuchdatei öffnen", File_Open_Diary_Click, "Datei öffnen",
            records::OpenDataFile::Diary },
        { "Notizdatei öffnen", File_Open_Notes_Click, "Datei öffnen",
            records::OpenDataFile::Notes },
        { "Neue Notizdatei", File_New_Notes_Click, "Neue Datei", records::OpenDataFile::Notes },
        { "Kalenderdatei speichern unter", File_Saveas_Calendar_Click, "Speichern unter",
            records::OpenDataFile::Calendar },
    };
    const struct
    {
        QString path;
        records::OpenDataFile role;
    } names[] = {
        { calendar, records::OpenDataFile::Calendar },
        { symbolic, records::OpenDataFile::Calendar },
        { added, records::OpenDataFile::AdditionalCalendar },
        { folder + QStringLiteral("/./adressen.cva"), records::OpenDataFile::Addresses },
        { diary, records::OpenDataFile::Diary },
        { hard, records::OpenDataFile::Notes },
    };
    const QStringList watched { calendar, added, addresses, diary, notes };
    QHash<QString, QByteArray> before;
    for (const QString &file : watched)
        before[file] = testsupport::readBytes(file);
    for (const auto &command : commands) {
        for (const auto &name : names) {
            const bool open = QString::fromUtf8(command.title) == QStringLiteral("Datei öffnen");
            // The command's own file, and the calendar's list for the calendar's "Öffnen".
            if (name.role == command.role
                || (open && command.role == records::OpenDataFile::Calendar
                    && name.role == records::OpenDataFile::AdditionalCalendar)
                || (!open && name.path != hard))
                continue;
            SCOPED_TRACE(std::string(command.name) + " on " + name.path.toStdString());
            dialogs.clear();
            dialogs.defaultAnswer = ui::Answer::Ok;
            passwords = { QStringLiteral("geheim") };
            files = { name.path };
            command.run();
            ASSERT_EQ(dialogs.messages.size(), 1) << dialogs.texts().join(u'\n').toStdString();
            EXPECT_EQ(dialogs.messages[0].text,
                refusal(QDir::cleanPath(name.path), records::openDataFileName(name.role)));
            EXPECT_EQ(dialogs.messages[0].title, QString::fromUtf8(command.title));
            EXPECT_EQ(dialogs.messages[0].icon, ui::Icon::Critical);
            EXPECT_EQ(passwords.size(), 1u);
            for (const QString &file : watched)
                EXPECT_EQ(testsupport::readBytes(file), before.value(file)) << file.toStdString();
            EXPECT_EQ(records::CurrentCalendarFile, calendar);
            EXPECT_EQ(records::CurrentAddressFile, addresses);
            EXPECT_EQ(records::CurrentDiaryFile, diary);
            EXPECT_EQ(records::CurrentNotesFile, notes);
        }
    }

    dialogs.clear();
    files = { added };
    File_Open_Calendar_Click();
    EXPECT_TRUE(dialogs.texts().isEmpty()) << dialogs.texts().join(u'\n').toStdString();
    EXPECT_EQ(records::CurrentCalendarFile, added);
    EXPECT_EQ(records::AddFiles, QStringList { QString() });
}

// "Optionen" refuses a start file changed to the file that another start file names, under
// any name: the next start would open it in two roles. A box left as it was passes.
TEST_F(FileTargets, OptionsRefuseOneFileAsTheStartFileOfTwoRoles)
{
    MainForm window;
    registerFileCommands(window);
    const auto noEffects = qScopeGuard([] {
        setAdditionalFilesDialog(nullptr);
        settings::optionsEffects() = settings::OptionsEffects();
    });
    const QStringList savedSettings { settings::SettingDefaultFilename,
        settings::SettingDefaultAddressFilename, settings::SettingDefaultDiaryFilename,
        settings::SettingDefaultNotesFilename };
    const auto restore = qScopeGuard([&savedSettings] {
        settings::SettingDefaultFilename = savedSettings.at(0);
        settings::SettingDefaultAddressFilename = savedSettings.at(1);
        settings::SettingDefaultDiaryFilename = savedSettings.at(2);
        settings::SettingDefaultNotesFilename = savedSettings.at(3);
    });
    settings::SettingDefaultFilename = calendar;
    settings::SettingDefaultAddressFilename = addresses;
    settings::SettingDefaultDiaryFilename = diary;
    settings::SettingDefaultNotesFilename = notes;
    const QString symbolic = folder + QStringLiteral("/verweis.cvn");
    ASSERT_TRUE(QFile::link(calendar, symbolic));

    settings::OptionsValues values = settings::loadOptionsValues();
    ASSERT_FALSE(settings::checkOptionsValues(values));
    values.TextNotesFilename = symbolic;
    std::optional<settings::OptionsRefusal> refused = settings::checkOptionsValues(values);
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->box, QStringLiteral("TextNotesFilename"));
    EXPECT_EQ(refused->message,
        QStringLiteral("Die Datei ") + symbolic
            + QStringLiteral(" ist als Kalenderdatei eingestellt und kann nicht zugleich "
                             "Notizdatei sein.\r\nBitte wählen Sie eine andere Datei."));

    values = settings::loadOptionsValues();
    values.TextDefaultFilename = diary;
    refused = settings::checkOptionsValues(values);
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->box, QStringLiteral("TextDefaultFilename"));
    EXPECT_TRUE(refused->message.contains(QStringLiteral(" ist als Tagebuchdatei eingestellt")));

    // Another file of its own passes.
    values = settings::loadOptionsValues();
    values.TextNotesFilename = other;
    EXPECT_FALSE(settings::checkOptionsValues(values));
}

// "..." beside "Kalenderdatei:" in the options, and OK with the name typed into the box,
// refuse the calendar's own ".bak" copy as the calendar's start file, as the start refuses
// it: the calendar's next save would replace it. The box keeps what it held.
TEST_F(FileTargets, OptionsRefuseTheCalendarsOwnBackupCopyAsItsStartFile)
{
    MainForm window;
    registerFileCommands(window);
    const auto noEffects = qScopeGuard([] {
        setAdditionalFilesDialog(nullptr);
        settings::optionsEffects() = settings::OptionsEffects();
    });
    const QString savedStart = settings::SettingDefaultFilename;
    const auto restore
        = qScopeGuard([&savedStart] { settings::SettingDefaultFilename = savedStart; });
    settings::SettingDefaultFilename = calendar;
    const QString calendarBak
        = copy(QStringLiteral("calendar/every-kind.cvk"), QStringLiteral("kalender.cvk.bak"));

    settings::OptionsValues values = settings::loadOptionsValues();
    settings::OptionsChooserState state;
    files = { calendarBak };
    EXPECT_FALSE(settings::runOptionsFileChooser(settings::OptionsFileChooser::StartupFile, values,
        state, [this](const platform::FileDialogRequest &) { return next(); }));
    EXPECT_EQ(values.TextDefaultFilename, calendar);
    EXPECT_EQ(
        dialogs.texts(), QStringList { records::backupCopyRefusalText(calendarBak, calendar) });

    values.TextDefaultFilename = calendarBak;
    const std::optional<settings::OptionsRefusal> refused = settings::checkOptionsValues(values);
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->box, QStringLiteral("TextDefaultFilename"));
    EXPECT_EQ(refused->message, records::backupCopyRefusalText(calendarBak, calendar));
}
