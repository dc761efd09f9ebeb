/*
 * Drives the calendar's import, export and print commands through their click handlers, with every
 * dialog replaced by a prepared answer. A test first stores the open calendar, then sets the file
 * and answers the user would give, runs the command, and compares the messages, the records in
 * memory and the bytes on disk. Open calendar, record list, settings and dialog hooks are globals,
 * so the fixtures set them before a test and take their hooks out after it. Refused or cancelled
 * commands are checked as closely as successful ones: they must leave these globals and the files
 * as they were.
 */
#include "exchange/birthdaycsv_ui.h"
#include "exchange/importcommands_ui.h"
#include "exchange/importwidgets_ui.h"
#include "importtesting.h"
#include "mainwindow/filecommands.h"
#include "modalanswers.h"
#include "platform/htmldocument.h"
#include "platform/htmlview_ui.h"
#include "platform/oledate.h"
#include "records/passwordprompt.h"

#include <QPrinter>
#include <QPushButton>
#include <QTest>

using namespace exchange;
using records::CalendarRecord;
using records::CalendarRecords;

namespace {

// Answers the file dialog from `chosen` and notes which dialogs were opened; the message box
// answers and the temporary folder come from the base fixture.
class ImportCommands : public importtesting::ImportFixture
{
protected:
    void SetUp() override
    {
        ImportFixture::SetUp();
        // The title is noted before the answer is given, so a cancelled dialog counts as asked
        // too. The lambda holds `this` and must be taken out before the fixture object goes away.
        setFileChooser([this](const FileRequest &request) -> std::optional<QString> {
            requests.append(request.title);
            // An empty path plays the user cancelling the dialog.
            if (chosen.isEmpty())
                return std::nullopt;
            return chosen;
        });
    }
    void TearDown() override
    {
        // Both hooks are global and may refer to this fixture or to a local of the test body, so
        // they are dropped before the next test can reach them.
        setFileChooser({});
        records::setPasswordPromptHandler(nullptr);
        ImportFixture::TearDown();
    }

    // A calendar file of the own format with records of these ids.
    QString calendarWithIds(const QString &name, std::initializer_list<qint32> ids)
    {
        // Record lists count from 1: entry 0 is a filler, and upperBound is the index of the last
        // record. Ids 1, 2, 3 give a list of size 4 with the records at 1 to 3.
        QList<CalendarRecord> list(1);
        for (const qint32 id : ids) {
            CalendarRecord r;
            r.Id = id;
            r.StartDate = platform::DateSerial(2026, 5, 1);
            r.RecurrenceKind = QStringLiteral("none");
            r.EndKind = QStringLiteral("none");
            // The text keeps the id the record had in its file, so a test can still recognise it
            // after the import has renumbered it.
            r.Text = QStringLiteral("Eintrag %1").arg(id);
            r.Category = QStringLiteral("Termin");
            r.Color = QStringLiteral("#000000");
            list.append(r);
        }
        const QString path = folder + QLatin1Char('/') + name;
        // EXPECT, because the ASSERT macros return without a value and so can't be used in a
        // function that returns one.
        EXPECT_TRUE(records::Write_XMLData(path, list, records::upperBound(list)));
        return path;
    }

    // Makes the open calendar a file with one record of this id and loads it into CalendarRecords,
    // replacing what earlier steps left there.
    void storeCalendarWithLargestId(qint32 largest)
    {
        const QString path = calendarWithIds(QStringLiteral("kalender.cvk"), { largest });
        // The file is written under a fixed name, so this holds only while the open calendar is
        // kalender.cvk in the test folder. A failure leaves this helper, not the test that called
        // it.
        ASSERT_EQ(path, records::CurrentCalendarFile);
        records::ReadCalendarFile(records::CurrentCalendarFile);
    }

    // Path the file dialog answers. It stays set between commands, so running a command twice
    // imports the same file twice.
    QString chosen;
    // Titles of the file dialogs in the order they were opened; empty means the command ended
    // before asking for a file.
    QStringList requests;
};

// Ids in list order, without the filler at index 0.
QList<qint32> idsOf(const QList<CalendarRecord> &list)
{
    QList<qint32> ids;
    for (int i = 1; i < int(list.size()); ++i)
        ids.append(list.at(i).Id);
    return ids;
}

} // namespace

TEST_F(ImportCommands, OwnFormatImportGivesNewIdsAboveEveryId)
{
    storeCalendarWithLargestId(10);
    chosen = calendarWithIds(QStringLiteral("drei.cvk"), { 1, 2, 3 });
    // Messages are compared as a whole list below, so the list must start empty. The import may
    // then show its count and nothing else, not even a question.
    dialogs.clear();
    ASSERT_TRUE(File_import_ZT_Click(nullptr));
    EXPECT_EQ(dialogs.texts(), QStringList({ "3 Datensätze importiert" }));
    // The open record keeps id 10, and file ids 1, 2, 3 become 11, 12, 13.
    EXPECT_EQ(idsOf(CalendarRecords), QList<qint32>({ 10, 11, 12, 13 }));
    // Index 1 is the record that was there before, so index 2 is the first imported one: file id
    // 1, now 11.
    EXPECT_EQ(CalendarRecords.at(2).Text, QStringLiteral("Eintrag 1"));
    EXPECT_EQ(birthdayRuns, 1);

    // Storing again drops the three records imported above, so this part starts from id 10 alone.
    storeCalendarWithLargestId(10);
    chosen = calendarWithIds(QStringLiteral("zwei.cvk"), { 100, 101 });
    ASSERT_TRUE(File_import_ZT_Click(nullptr));
    // The new ids don't simply go on from 10: file id 100 becomes 101 and 101 becomes 102, above
    // both the calendar's id and the id each had in the file.
    EXPECT_EQ(idsOf(CalendarRecords), QList<qint32>({ 10, 101, 102 }));
    // The same file again: its records are there twice, with other ids and uids.
    ASSERT_TRUE(File_import_ZT_Click(nullptr));
    EXPECT_EQ(idsOf(CalendarRecords), QList<qint32>({ 10, 101, 102, 103, 104 }));
    EXPECT_NE(CalendarRecords.at(1).Uid, CalendarRecords.at(3).Uid);
}

// Ids are read in the whole 32-bit range: beside the greatest id, in the calendar or in the
// file imported, the imported records get ids of their own that are at least 1.
TEST_F(ImportCommands, OwnFormatImportBesideTheGreatestIdGivesFreeIds)
{
    // The largest value of a signed 32-bit id; adding 1 to it would overflow.
    constexpr qint32 greatest = 2147483647;
    // In the first row nothing lies above the calendar's id, so the three records get 2, 3, 4. In
    // the second, file id 5 still becomes 11, above the calendar's 10, while the other two get the
    // unused ids 1 and 2. No id appears twice in either result.
    const struct
    {
        const char *name;
        qint32 largest; // of the calendar
        std::initializer_list<qint32> imported;
        QList<qint32> ids;
    } cases[] = {
        { "greatest in the calendar", greatest, { 1, 2, 3 }, { greatest, 2, 3, 4 } },
        { "greatest in the file", 10, { 5, greatest, 7 }, { 10, 11, 1, 2 } },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Each row writes its calendar anew, so no ids carry over from the row before.
        storeCalendarWithLargestId(c.largest);
        chosen = calendarWithIds(QStringLiteral("import.cvk"), c.imported);
        dialogs.clear();
        ASSERT_TRUE(File_import_ZT_Click(nullptr));
        EXPECT_EQ(idsOf(CalendarRecords), c.ids);
    }
}

TEST_F(ImportCommands, ProtectedFileIsAskedItsOwnPassword)
{
    // The command works on a copy in the test folder, so the shared test data stays out of its
    // reach.
    chosen = folder + QStringLiteral("/geschuetzt.cvk");
    ASSERT_TRUE(
        QFile::copy(testsupport::dataPath(QStringLiteral("calendar/protected.cvk")), chosen));
    // One answer for each prompt, wrong then right. The first command must give up after a single
    // wrong password: if it asked again it would get the right one and import. A third prompt
    // would find the queue empty, which front() doesn't allow.
    std::deque<std::optional<QString>> answers { QStringLiteral("falsch"),
        QStringLiteral("geheim") };
    records::setPasswordPromptHandler([&answers](const QString &) {
        std::optional<QString> a = answers.front();
        answers.pop_front();
        return a;
    });
    const QByteArray before = testsupport::readBytes(records::CurrentCalendarFile);
    dialogs.clear();
    EXPECT_FALSE(File_import_ZT_Click(nullptr));
    EXPECT_FALSE(dialogs.texts().join(u'|').contains(QStringLiteral("importiert")));
    EXPECT_EQ(testsupport::readBytes(records::CurrentCalendarFile), before);
    // No records: the calendar open at the start is empty, and the refused import added none.
    EXPECT_EQ(records::upperBound(CalendarRecords), 0);

    ASSERT_TRUE(File_import_ZT_Click(nullptr));
    // The messages weren't cleared between the two runs, so only the last one belongs to the
    // import that succeeded.
    EXPECT_EQ(dialogs.texts().constLast(), QStringLiteral("12 Datensätze importiert"));
    EXPECT_EQ(records::upperBound(CalendarRecords), 12);
    // The open calendar stays unprotected.
    EXPECT_FALSE(testsupport::readBytes(records::CurrentCalendarFile).contains("<password>"));
}

TEST_F(ImportCommands, RefusedFileGivesNoCountAndWritesNothing)
{
    chosen = folder + QStringLiteral("/adressen.cva");
    const QByteArray before = testsupport::readBytes(records::CurrentCalendarFile);
    dialogs.clear();
    EXPECT_FALSE(File_import_ZT_Click(nullptr));
    // A refusal has to be told to the user, but in words that can't be taken for a finished
    // import.
    EXPECT_FALSE(dialogs.texts().isEmpty());
    EXPECT_FALSE(dialogs.texts().join(u'|').contains(QStringLiteral("importiert")));
    EXPECT_EQ(testsupport::readBytes(records::CurrentCalendarFile), before);
    EXPECT_EQ(birthdayRuns, 0);

    // For a missing file the message names the full path, under the import command's own title.
    chosen = folder + QStringLiteral("/fehlt.cvk");
    EXPECT_FALSE(File_import_ZT_Click(nullptr));
    EXPECT_EQ(
        dialogs.messages.constLast().text, QStringLiteral("Datei existiert nicht: ") + chosen);
    EXPECT_EQ(dialogs.messages.constLast().title, QStringLiteral("Datei importieren"));
}

TEST_F(ImportCommands, OlderFormatImportIsAllOrNothing)
{
    // Two records of one text line each; the path is used again at the end for the import that
    // succeeds.
    chosen = file(QStringLiteral("alt.rmd"),
        "<record>\r\nJahrestag\r\n</record>\r\n<record>\r\nzwei\r\n</record>\r\n");
    const QByteArray before = testsupport::readBytes(records::CurrentCalendarFile);

    // "Abbrechen" at the question ends the command before its file dialog.
    dialogs.answers = { ui::Answer::Cancel };
    EXPECT_FALSE(File_Import_Rmd_Click(nullptr));
    EXPECT_TRUE(requests.isEmpty());

    // A failed write changes neither the file nor the records.
    dialogs.clear();
    // "No" to the question about a new file sends the records into the open calendar.
    dialogs.answers = { ui::Answer::No };
    // The switch is global, so it goes off right after the command, before the next file is
    // written. The check between is an EXPECT because a failed ASSERT would return with writes
    // still failing.
    platform::setFailingWritesForTest(true);
    EXPECT_FALSE(File_Import_Rmd_Click(nullptr));
    platform::setFailingWritesForTest(false);
    EXPECT_EQ(testsupport::readBytes(records::CurrentCalendarFile), before);
    EXPECT_EQ(records::upperBound(CalendarRecords), 0);
    // The question comes first in the list, so the error is looked for as the last message.
    EXPECT_EQ(dialogs.texts().constLast(), QStringLiteral("Fehler beim Import"));

    // A bad date in the second record: nothing of the first is imported either.
    const QString badDate = file(QStringLiteral("falsch.rmd"),
        "<record>\r\na\r\n</record>\r\n<record>\r\n<date=99.99.1999>\r\n</record>\r\n");
    chosen = badDate;
    dialogs.clear();
    dialogs.answers = { ui::Answer::No };
    EXPECT_FALSE(File_Import_Rmd_Click(nullptr));
    EXPECT_TRUE(dialogs.texts().constLast().contains(badDate));
    EXPECT_EQ(records::upperBound(CalendarRecords), 0);

    // Back to the first file, whose two records had been held back by the failed write alone.
    chosen = folder + QStringLiteral("/alt.rmd");
    dialogs.clear();
    dialogs.answers = { ui::Answer::No };
    ASSERT_TRUE(File_Import_Rmd_Click(nullptr));
    // This count begins with a space, unlike the one of the own format import.
    EXPECT_EQ(dialogs.texts().constLast(), QStringLiteral(" 2 Datensätze importiert"));
    ASSERT_EQ(records::upperBound(CalendarRecords), 2);
    EXPECT_EQ(CalendarRecords.at(1).Text, QStringLiteral("Jahrestag"));
    // Still one after four commands: the cancelled and the two failed ones added nothing.
    EXPECT_EQ(birthdayRuns, 1);
}

namespace {

// "Neue Datei anlegen?" answered Yes: the new calendar's file dialog answers newFile (nothing:
// cancelled); start files follow the open files.
class ImportIntoNewCalendar : public ImportCommands
{
protected:
    void SetUp() override
    {
        // The base comes first because the calendar stored next needs the test folder and the open
        // calendar's name.
        ImportCommands::SetUp();
        storeCalendarWithLargestId(10);
        openCalendar = records::CurrentCalendarFile;
        // Read after the calendar is stored, so these bytes hold the record with id 10 and serve
        // as the unchanged state.
        openBytes = testsupport::readBytes(openCalendar);
        // With this on, the start file follows the open file, so a command that wrongly switched
        // calendars would show in the start file as well.
        settings::SettingChangeDefaultFilenameOnOpen = QStringLiteral("true");
        settings::SettingDefaultFilename = openCalendar;
        newFile = folder + QStringLiteral("/neu-import.cvk");
        mainwindow::FileCommandHost &host = mainwindow::fileCommandHost();
        // Titles go into the same list as those of the import dialog, which lets a test see that
        // the new calendar's name is asked for first.
        host.saveDialog = [this](const platform::FileDialogRequest &request) {
            requests.append(request.title);
            return newFile.isEmpty() ? std::nullopt : std::optional<QString>(newFile);
        };
        host.setCaption = [this] { ++captions; };
    }
    void TearDown() override
    {
        // A fresh host drops the two lambdas that hold `this`.
        mainwindow::fileCommandHost() = mainwindow::FileCommandHost();
        settings::SettingChangeDefaultFilenameOnOpen = QStringLiteral("false");
        ImportCommands::TearDown();
    }

    // The birthday list command with its window answered: the file set as its "..." would
    // set it, then clicks on "Import" (none for an empty file) and, while it is still open,
    // on "Abbrechen".
    void importBirthdays(const QString &list)
    {
        // Has to be in place before the command runs, because the command doesn't return until its
        // modal window is closed.
        testsupport::ModalAnswers answer([list](QWidget *window) {
            auto *dialog = qobject_cast<Import_Birthday_csv *>(window);
            ASSERT_NE(dialog, nullptr);
            // Finds buttons by their visible text; if none matches, nothing is clicked and no
            // error is raised here.
            const auto click = [dialog](const QString &text) {
                for (QPushButton *button : dialog->findChildren<QPushButton *>()) {
                    if (button->text() == text)
                        QTest::mouseClick(button, Qt::LeftButton);
                }
            };
            if (!list.isEmpty()) {
                dialog->setFile(list);
                click(QStringLiteral("Import"));
            }
            // A successful import closes the window itself, while a refused file leaves it open
            // and it must be cancelled for the command to return.
            if (dialog->isVisible())
                click(QStringLiteral("Abbrechen"));
        });
        File_Import_Birhtday_Csv_Click(nullptr);
    }

    QString openCalendar;
    QByteArray openBytes;
    // Answer of the new calendar's file dialog; empty cancels it.
    QString newFile;
    int captions = 0;
};

} // namespace

// A new calendar is made for the import only once its source was read whole: a source that
// is refused or given up leaves the open calendar, its start file and the file chosen for the
// new one (even one the user agreed to overwrite) as they were.
TEST_F(ImportIntoNewCalendar, RefusedOrCancelledSourceMakesNoNewCalendar)
{
    // QByteArrayLiteral keeps the zero bytes inside the literal, whereas a plain C string would
    // end at the first one.
    const QString picture = file(
        QStringLiteral("bild.png"), QByteArrayLiteral("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\0\x10"));
    // A valid calendar for the own format import, but not a source the older format command
    // accepts.
    const QString calendar = calendarWithIds(QStringLiteral("anderer.cvk"), { 1, 2 });
    const QString older = file(QStringLiteral("alt.rmd"), "<record>\r\nJahrestag\r\n</record>\r\n");
    const struct
    {
        const char *name;
        std::function<void()> run;
        const char *told; // the start of the last message; empty: none after the question
    } cases[] = {
        { "Corvessa Classic, ein Bild",
            [&] {
                chosen = picture;
                EXPECT_FALSE(File_Import_Rmd_Click(nullptr));
            },
            "Die Datei kann nicht importiert werden: " },
        { "Corvessa Classic, ein Kalender",
            [&] {
                chosen = calendar;
                EXPECT_FALSE(File_Import_Rmd_Click(nullptr));
            },
            "Die Datei kann nicht importiert werden: " },
        { "Corvessa Classic, Dateiauswahl abgebrochen",
            [&] {
                chosen.clear();
                EXPECT_FALSE(File_Import_Rmd_Click(nullptr));
            },
            "" },
        // Read whole, but the new file cannot be written: said, and nothing else changes.
        { "Corvessa Classic, neue Datei nicht schreibbar",
            [&] {
                chosen = older;
                platform::setFailingWritesForTest(true);
                EXPECT_FALSE(File_Import_Rmd_Click(nullptr));
                platform::setFailingWritesForTest(false);
            },
            "Fehler beim Import" },
        { "Geburtstagsliste, ein Bild, dann Abbrechen", [&] { importBirthdays(picture); },
            "Die Datei kann nicht importiert werden: " },
        { "Geburtstagsliste, gleich Abbrechen", [&] { importBirthdays(QString()); }, "" },
    };
    for (const auto &c : cases) {
        // Each case runs with a free target name and with a file already there, since an overwrite
        // the user agreed to must not happen either when the import fails.
        for (const bool exists : { false, true }) {
            SCOPED_TRACE(std::string(c.name) + (exists ? ", über eine Datei" : ", neue Datei"));
            QFile::remove(newFile);
            if (exists)
                testsupport::writeBytes(newFile, "bisher");
            dialogs.clear();
            requests.clear();
            captions = 0;
            // "Yes" makes a new file and "Ok" agrees to overwrite it; the second answer is used
            // only when the target exists.
            dialogs.answers = { ui::Answer::Yes, ui::Answer::Ok };
            c.run();
            ASSERT_FALSE(dialogs.messages.isEmpty());
            EXPECT_EQ(dialogs.messages.constFirst().text, QStringLiteral("Neue Datei anlegen?"));
            EXPECT_EQ(requests.constFirst(), QStringLiteral("Neue Kalenderatei"));
            const QString told = QString::fromUtf8(c.told);
            if (told.isEmpty()) {
                // Only questions may have been shown: the one about a new file, plus the overwrite
                // question when the target exists.
                EXPECT_EQ(dialogs.texts().size(), exists ? 2 : 1)
                    << dialogs.texts().join(u'|').toStdString();
            } else {
                EXPECT_TRUE(dialogs.texts().constLast().startsWith(told))
                    << dialogs.texts().constLast().toStdString();
            }
            const QString all = dialogs.texts().join(u'|');
            EXPECT_FALSE(all.contains(QStringLiteral("Datensätze importiert"))
                || all.contains(QStringLiteral("Geburtstage importiert")));
            EXPECT_EQ(records::CurrentCalendarFile, openCalendar);
            EXPECT_EQ(settings::SettingDefaultFilename, openCalendar);
            EXPECT_EQ(captions, 0);
            // The list in memory must still be the open calendar's, not an emptied one prepared
            // for the new file.
            EXPECT_EQ(idsOf(CalendarRecords), QList<qint32>({ 10 }));
            EXPECT_EQ(testsupport::readBytes(openCalendar), openBytes);
            // A target that was free is still free, and one that existed is still there with its
            // old bytes.
            EXPECT_EQ(QFile::exists(newFile), exists);
            if (exists) {
                EXPECT_EQ(testsupport::readBytes(newFile), QByteArray("bisher"));
            }
            EXPECT_FALSE(QFile::exists(newFile + QStringLiteral(".bak")));
            EXPECT_EQ(birthdayRuns, 0);
        }
    }
}

// A source read whole goes into the new calendar, which is then the open one and the start
// file, with its records numbered from its own; the calendar open before is not touched. The
// new file's dialog cancelled, the records go into the open calendar.
TEST_F(ImportIntoNewCalendar, SourceReadWholeGoesIntoTheNewCalendar)
{
    const QString older = file(QStringLiteral("alt.rmd"),
        "<record>\r\nJahrestag\r\n</record>\r\n<record>\r\nzwei\r\n</record>\r\n");
    const QString list = file(QStringLiteral("geburtstage.csv"), "Anna,24.12.1970\r\n");
    const struct
    {
        const char *name;
        std::function<void()> run;
        const char *count;
        // Texts of the imported records in order. The birthday row expects the first birthday text
        // with %1 replaced by the name from the list.
        QStringList texts;
    } cases[] = {
        { "Corvessa Classic",
            [&] {
                chosen = older;
                EXPECT_TRUE(File_Import_Rmd_Click(nullptr));
            },
            " 2 Datensätze importiert", { "Jahrestag", "zwei" } },
        { "Geburtstagsliste", [&] { importBirthdays(list); }, " 1 Geburtstage importiert",
            { QString(settings::BirthdayTexts[0])
                    .replace(QStringLiteral("%1"), QStringLiteral("Anna")) } },
    };
    for (const auto &c : cases) {
        for (const bool cancelled : { false, true }) {
            SCOPED_TRACE(std::string(c.name) + (cancelled ? ", neue Datei abgebrochen" : ""));
            // The run before may have left the new calendar open. The path must be set back first,
            // because storeCalendarWithLargestId requires it to be the file it writes.
            records::CurrentCalendarFile = openCalendar;
            storeCalendarWithLargestId(10);
            settings::SettingDefaultFilename = openCalendar;
            const QString target = folder + QStringLiteral("/neu-import.cvk");
            QFile::remove(target);
            newFile = cancelled ? QString() : target;
            dialogs.clear();
            // One answer is enough: the target was just removed, so there is nothing to overwrite.
            dialogs.answers = { ui::Answer::Yes };
            c.run();
            EXPECT_TRUE(dialogs.texts().constLast().startsWith(QString::fromUtf8(c.count)))
                << dialogs.texts().constLast().toStdString();
            QStringList texts;
            for (int i = 1; i <= records::upperBound(CalendarRecords); ++i)
                texts.append(CalendarRecords.at(i).Text);
            if (cancelled) {
                EXPECT_EQ(records::CurrentCalendarFile, openCalendar);
                // With the new file cancelled, the imported records are added behind the one
                // already in the open calendar.
                EXPECT_EQ(texts, QStringList({ QStringLiteral("Eintrag 10") }) + c.texts);
                continue;
            }
            EXPECT_EQ(records::CurrentCalendarFile, newFile);
            EXPECT_EQ(settings::SettingDefaultFilename, newFile);
            EXPECT_EQ(texts, c.texts);
            // In a new calendar the ids run from 1, so two records get 1 and 2 rather than 11 and
            // 12 above the old calendar's 10.
            QList<qint32> numbered;
            for (int i = 1; i <= int(c.texts.size()); ++i)
                numbered.append(i);
            EXPECT_EQ(idsOf(CalendarRecords), numbered);
            EXPECT_EQ(testsupport::readBytes(openCalendar), openBytes);
            // Reads the new file back from disk, since the list in memory alone wouldn't show that
            // the records were saved.
            records::ReadCalendarFile(newFile);
            EXPECT_EQ(records::upperBound(CalendarRecords), c.texts.size());
        }
    }
}

TEST_F(ImportCommands, ShownPageExportedAsHtml)
{
    platform::HtmlDocument document;
    document.open();
    document.writeln(u"<!DOCTYPE html>");
    document.writeln(u"<html><head><title>Woche</title></head>");
    document.writeln(u"<body><p>Grüße &amp; \u0142</p></body></html>");
    document.close();
    chosen = folder + QStringLiteral("/seite.html");
    // The target exists, so the export must ask before it replaces it.
    testsupport::writeBytes(chosen, "alt");

    dialogs.answers = { ui::Answer::Cancel };
    EXPECT_FALSE(File_Export_HTML_Click(nullptr, document));
    EXPECT_EQ(testsupport::readBytes(chosen), QByteArray("alt"));
    EXPECT_EQ(dialogs.messages.constLast().text,
        QStringLiteral("Datei bereits vorhanden, Überschreiben? ") + chosen);

    dialogs.answers = { ui::Answer::Ok };
    ASSERT_TRUE(File_Export_HTML_Click(nullptr, document));
    const QByteArray written = testsupport::readBytes(chosen);
    // The export starts at the head element and declares windows-1252; the doctype and the html
    // tags around the page are left out.
    EXPECT_TRUE(written.startsWith("<head><meta charset=\"windows-1252\">")) << written.constData();
    // The page above has no such rule, so the export adds it: a content security policy that keeps
    // a browser from running scripts in the saved page.
    EXPECT_TRUE(written.contains("script-src 'none'"));
    // ü and ß are the single bytes FC and DF in windows-1252, but U+0142 has no place there and
    // becomes its decimal reference, 322. The literal is split because "e" is a hex digit and
    // would otherwise be read as part of \xDF.
    EXPECT_TRUE(written.contains("Gr\xFC\xDF"
                                 "e &amp; &#322;</p></body>"));
    EXPECT_FALSE(written.contains("<html"));
    EXPECT_FALSE(written.contains("</html>"));
    EXPECT_FALSE(written.contains("DOCTYPE"));
    EXPECT_FALSE(QFile::exists(chosen + QStringLiteral(".bak")));
}

// Runs without a fixture, so it has to take its print dialog hook out itself.
TEST(PrintCommand, PrintsTheShownPageThroughAPdfFile)
{
    if (!platform::HtmlView::printingAvailable())
        GTEST_SKIP() << "built without Qt PDF";
    const QString folder = testsupport::freshFolder(QStringLiteral("print"));
    const QString pdf = folder + QStringLiteral("/seite.pdf");
    platform::HtmlView view;
    view.resize(800, 600);
    view.document().open();
    view.document().writeln(u"<html><body><h1>Druckprobe</h1></body></html>");
    view.document().close();
    // Printing needs the finished page, so the test waits for the load first.
    ASSERT_TRUE(view.waitForLoad(30000));

    // False plays the dialog being cancelled, which the command passes on as its own result.
    setPrintDialog([](QPrinter *) { return false; });
    EXPECT_FALSE(File_Print_display_Click(&view));
    setPrintDialog([&pdf](QPrinter *printer) {
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(pdf);
        return true;
    });
    // The result is kept so that the hook, which refers to the local path, is removed before the
    // ASSERT can leave the test.
    const bool printed = File_Print_display_Click(&view);
    setPrintDialog({});
    ASSERT_TRUE(printed);
    const QByteArray bytes = testsupport::readBytes(pdf);
    EXPECT_TRUE(bytes.startsWith("%PDF-"));
    // A size beyond the bare file header, as a sign that more than an opening line was written.
    EXPECT_GT(bytes.size(), 500);
}
