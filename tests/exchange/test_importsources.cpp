// What an import takes as its source, and what it writes when the source gives nothing.

#include "exchange/addressmerge_ui.h"
#include "exchange/birthdaycsv_ui.h"
#include "exchange/csvimport.h"
#include "exchange/csvimport_ui.h"
#include "exchange/importcommands_ui.h"
#include "exchange/importwidgets_ui.h"
#include "exchange/palmimport_ui.h"
#include "importtesting.h"
#include "platform/oledate.h"
#include "progresswatch.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace exchange;
using records::AddressRecords;
using records::CalendarRecords;

namespace {

// Starts each test with one address and one calendar record, both on disk and in memory, and with
// a file chooser that answers from a member. A test sets that member, runs an import and calls
// expectNothingWritten(), which compares files, backups and record counts with what SetUp() left.
class ImportSources : public importtesting::ImportFixture
{
protected:
    void SetUp() override
    {
        ImportFixture::SetUp();
        CsvFieldMap.fill(0);
        // The lambda reads the member when it is called, not now, so a test can name another file
        // before each import. An empty path counts as a cancelled choice.
        setFileChooser([this](const FileRequest &) -> std::optional<QString> {
            if (chosen.isEmpty())
                return std::nullopt;
            return chosen;
        });
        // The open book and calendar: one address, one record.
        records::AddressRecord anna;
        anna.FirstName = QStringLiteral("Anna");
        anna.LastName = QStringLiteral("Sommer");
        anna.Category = QStringLiteral("Privat");
        anna.Birthday = platform::NoDate;
        anna.Id = 1;
        storeAddresses({ anna });
        // Two elements for one record: the records count from 1 and element 0 stays unused, so the
        // upper bound written below is 1.
        QList<records::CalendarRecord> calendar(2);
        calendar[1].Id = 1;
        calendar[1].StartDate = platform::DateSerial(2026, 5, 1);
        calendar[1].RecurrenceKind = QStringLiteral("yearly_exact");
        calendar[1].YearlyExactInterval = 1;
        calendar[1].EndKind = QStringLiteral("none");
        calendar[1].Text = QStringLiteral("Geburtstag: Anna Sommer");
        calendar[1].Category = QStringLiteral("Geburtstag");
        calendar[1].Color = QStringLiteral("#000000");
        ASSERT_TRUE(records::Write_XMLData(
            records::CurrentCalendarFile, calendar, records::upperBound(calendar)));
        // Read back from the file, so that memory and disk hold the same calendar before an import
        // runs. The count of 1 is what expectNothingWritten() later asks for.
        records::ReadCalendarFile(records::CurrentCalendarFile);
        ASSERT_EQ(records::upperBound(CalendarRecords), 1);
        // Each file's copy is set apart, so a write of either shows in its ".bak".
        for (const QString &open : { records::CurrentAddressFile, records::CurrentCalendarFile })
            testsupport::writeBytes(open + QStringLiteral(".bak"), "vorher");
        // Taken after the set-up's own writes; taken earlier, the bytes would differ from the
        // files even if an import wrote nothing.
        addressBytes = testsupport::readBytes(records::CurrentAddressFile);
        calendarBytes = testsupport::readBytes(records::CurrentCalendarFile);
        // Set to zero last, so that only runs caused by the test itself are counted.
        birthdayRuns = 0;
    }
    void TearDown() override
    {
        // The chooser holds a pointer to this fixture and would outlive it, so it has to go before
        // the fixture does.
        setFileChooser({});
        ImportFixture::TearDown();
    }

    // Neither open file was written, and their records are as they were.
    void expectNothingWritten()
    {
        EXPECT_EQ(testsupport::readBytes(records::CurrentAddressFile), addressBytes);
        EXPECT_EQ(testsupport::readBytes(records::CurrentCalendarFile), calendarBytes);
        // Comparing the bytes alone would miss a rewrite with the same contents. The marker text
        // put in by SetUp() is lost as soon as a write makes a new backup.
        EXPECT_EQ(testsupport::readBytes(records::CurrentAddressFile + QStringLiteral(".bak")),
            QByteArray("vorher"));
        EXPECT_EQ(testsupport::readBytes(records::CurrentCalendarFile + QStringLiteral(".bak")),
            QByteArray("vorher"));
        EXPECT_EQ(records::upperBound(AddressRecords), 1);
        EXPECT_EQ(records::upperBound(CalendarRecords), 1);
        EXPECT_EQ(birthdayRuns, 0);
    }

    // Gives a fixture's contents another name and returns the path of the copy. The ending can
    // thus disagree with the contents, as when a calendar is offered as "k.dat".
    QString copyOfFixture(const char *fixture, const QString &name) const
    {
        return file(name, testsupport::readBytes(testsupport::dataPath(fixture)));
    }

    // The path the file chooser answers with next; left empty, the choice is cancelled.
    QString chosen;
    QByteArray addressBytes;
    QByteArray calendarBytes;
};

} // namespace

// Imported into itself, the open calendar or address book would get every entry twice; it is
// refused under any of its names, before anything is read or asked.
TEST_F(ImportSources, OpenFileIsNoSourceOfItsOwnImport)
{
    // Links have paths of their own but lead to the open files, so comparing path texts would not
    // recognise them. Two of the cases below use a link and two the plain path.
    const QString calendarLink = folder + QStringLiteral("/verweis.cvk");
    const QString addressLink = folder + QStringLiteral("/verweis.cva");
    ASSERT_TRUE(QFile::link(records::CurrentCalendarFile, calendarLink));
    ASSERT_TRUE(QFile::link(records::CurrentAddressFile, addressLink));

    // Each case brings the import's name for the trace, the source, the word the message uses for
    // the open file, and the call that starts the import. The imports differ in how they get their
    // source: from the chooser, from setFileName() or as an argument of readFile().
    const struct
    {
        const char *import;
        QString source;
        const char *role;
        std::function<bool(const QString &)> run;
    } cases[] = {
        { "Corvessa ZT Ereignisse", calendarLink, "Kalenderdatei",
            [this](const QString &path) {
                chosen = path;
                return File_import_ZT_Click(nullptr);
            } },
        { "Corvessa Classic", records::CurrentCalendarFile, "Kalenderdatei",
            [this](const QString &path) {
                chosen = path;
                dialogs.answers = { ui::Answer::No };
                return File_Import_Rmd_Click(nullptr);
            } },
        { "Corvessa ZT Adressen", addressLink, "Adressendatei",
            [](const QString &path) {
                ImportZTAddresses dialog;
                dialog.setFileName(path);
                // With this policy a missed refusal would show in the record count, as the address
                // would be appended a second time.
                dialog.setPolicy(MergePolicy::Duplicates);
                return dialog.ButtonImport_Click();
            } },
        { "Adressen aus csv-Datei", records::CurrentAddressFile, "Adressendatei",
            [](const QString &path) {
                CSV_Import dialog;
                return dialog.readFile(path);
            } },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.import);
        // Cleared for each case, so that the last message below cannot be one left by the case
        // before.
        dialogs.clear();
        EXPECT_FALSE(c.run(c.source));
        ASSERT_FALSE(dialogs.messages.isEmpty());
        const ui::Message &told = dialogs.messages.constLast();
        // The message names the source as it was picked: for a link that is the link's path, not
        // the file it leads to.
        EXPECT_EQ(told.text,
            QStringLiteral("Die Datei ") + c.source + QStringLiteral(" ist die geöffnete ")
                + QLatin1String(c.role)
                + QStringLiteral(".\r\nEine Datei kann nicht in sich selbst importiert werden; es "
                                 "wurde nichts importiert."));
        EXPECT_EQ(told.icon, ui::Icon::Critical);
        expectNothingWritten();
    }
}

// A calendar of this program picked in the import of the older text format would give records
// made of scraps of its markup; it is refused as a ZIP file is, and nothing is added.
TEST_F(ImportSources, OlderFormatImportRefusesACalendarOfThisProgram)
{
    // A separate file in the test's folder, not the open calendar, so the refusal of importing a
    // file into itself does not apply and the contents have to decide.
    chosen = copyOfFixture("calendar/every-kind.cvk", QStringLiteral("anderer.cvk"));
    dialogs.answers = { ui::Answer::No };
    EXPECT_FALSE(File_Import_Rmd_Click(nullptr));
    // With exactly two messages the refusal at index 1 is also the last thing said. Were the first
    // one missing, the next line would reach past the end, hence ASSERT.
    ASSERT_EQ(dialogs.messages.size(), 2);
    EXPECT_TRUE(dialogs.messages[1].text.startsWith(
        QStringLiteral("Die Datei kann nicht importiert werden: ") + chosen))
        << dialogs.messages[1].text.toStdString();
    EXPECT_FALSE(dialogs.texts().join(u'|').contains(QStringLiteral("Datensätze importiert")));
    expectNothingWritten();
}

// An import that takes nothing from its source leaves the open file as it is: no rewrite, no
// new ".bak", no reread; its count says 0.
TEST_F(ImportSources, NothingImportedWritesNothing)
{
    const QString calendar = copyOfFixture("calendar/every-kind.cvk", QStringLiteral("k.cvk"));
    // A valid calendar without records: it passes as a source, yet has nothing to give.
    const QString emptyCalendar = folder + QStringLiteral("/leer.cvk");
    ASSERT_TRUE(records::NewCalendarFile(emptyCalendar));
    const QString sameBook = folder + QStringLiteral("/gleich.cva");
    // The copy is a file of its own, so it is not refused as the open one. Its single address is
    // the same as the one in the book, so updating older entries finds nothing newer and nothing
    // to append: 1 in the file, 0 updated, 0 appended.
    ASSERT_TRUE(QFile::copy(records::CurrentAddressFile, sameBook));

    const struct
    {
        const char *import;
        std::function<bool()> run;
        const char *count;
    } cases[] = {
        { "Adressen aus csv-Datei, ein Kalender",
            [&] {
                // No column is assigned to a field here: SetUp() fills the map with zeros and this
                // case leaves it so. The lines of the calendar are read as text, but no record
                // comes of them.
                CSV_Import dialog;
                return dialog.readFile(calendar) && dialog.ButtonImport_Click();
            },
            " 0 Datensätze importiert" },
        { "Corvessa Classic, Text ohne Datensätze",
            [&] {
                // Two lines of plain text, neither of which makes a record. Unlike a calendar,
                // such a file is not refused; it is read and counted as 0.
                chosen = file(QStringLiteral("notiz.rmd"), "Einkaufen\r\nBrot\r\n");
                dialogs.answers = { ui::Answer::No };
                return File_Import_Rmd_Click(nullptr);
            },
            " 0 Datensätze importiert" },
        { "Corvessa ZT Ereignisse, leerer Kalender",
            [&] {
                chosen = emptyCalendar;
                return File_import_ZT_Click(nullptr);
            },
            "0 Datensätze importiert" },
        { "Corvessa ZT Adressen, nichts Neueres",
            [&] {
                ImportZTAddresses dialog;
                dialog.setFileName(sameBook);
                dialog.setPolicy(MergePolicy::UpdateOlder);
                return dialog.ButtonImport_Click();
            },
            " 1 Adressen in Import Datei\r\n 0 Adressen aktualisiert\r\n 0 Adressen angefügt" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.import);
        dialogs.clear();
        // Finding nothing to import is a success, so the call returns true, where the refusals in
        // the tests above return false.
        EXPECT_TRUE(c.run());
        ASSERT_FALSE(dialogs.messages.isEmpty());
        // The blank in front is part of the expected text: three of the counts begin with one,
        // that of the ZT events does not.
        EXPECT_TRUE(dialogs.messages.constLast().text.startsWith(QString::fromUtf8(c.count)))
            << dialogs.messages.constLast().text.toStdString();
        expectNothingWritten();
    }
}

// The source of an address import is only read: refused, it is not said to be overwritten
// (as the program's own address file is when it is opened), and it stays as it was.
TEST_F(ImportSources, RefusedAddressSourceIsNotSaidToBeOverwritten)
{
    // Three ways of not being an address file: a well-formed file of another kind, a file without
    // a single byte, and plain text. Each has the right ending, so only the contents can give it
    // away.
    const struct
    {
        const char *name;
        QByteArray bytes;
    } sources[] = {
        { "kalender.cva",
            testsupport::readBytes(testsupport::dataPath("calendar/every-kind.cvk")) },
        { "leer.cva", "" },
        { "text.cva", "Anna Sommer, Lindenallee 7, Köln\r\n" },
    };
    for (const auto &s : sources) {
        SCOPED_TRACE(s.name);
        const QString path = file(QLatin1String(s.name), s.bytes);
        ImportZTAddresses dialog;
        dialog.setFileName(path);
        dialogs.clear();
        EXPECT_FALSE(dialog.ButtonImport_Click());
        // The whole list is compared, so a second message, such as one about overwriting, would
        // fail the test as well as a wrong text.
        EXPECT_EQ(dialogs.texts(),
            QStringList { QStringLiteral("Keine gültige Corvessa ZT Adressen Datei: ") + path });
        // The import has to leave the refused source alone too; expectNothingWritten() looks only
        // at the open files.
        EXPECT_EQ(testsupport::readBytes(path), s.bytes);
        expectNothingWritten();
    }
}

// A refused file is told after the reading's progress window has gone: in front of the message
// box it would keep every key and the OK button from reaching the box.
TEST_F(ImportSources, NoProgressWindowStaysInFrontOfAMessage)
{
    // Takes the messages of this test in place of the fixture's dialogs and notes in withProgress
    // those that came up while a progress window was there. That is why the texts below are read
    // from here.
    testsupport::ProgressWatchingDialogs watch;
    const QString calendar = copyOfFixture("calendar/every-kind.cvk", QStringLiteral("k.dat"));
    // The quote before Anna is never closed, so the field runs to the end of the file and the
    // reading has to fail after it has begun.
    const QString openQuote = file(QStringLiteral("offen.csv"), "Name\r\n\"Anna\r\n");

    PalmImportForm palm;
    palm.show();
    chosen = calendar;
    QPushButton *select = nullptr;
    // The button has no name to search for, only its text. The loop runs on after a match, so the
    // last button with this text would be taken.
    for (QPushButton *button : palm.findChildren<QPushButton *>()) {
        if (button->text() == QLatin1String("..."))
            select = button;
    }
    ASSERT_NE(select, nullptr);
    QTest::mouseClick(select, Qt::LeftButton);
    // The click runs its handler before it returns, so the message is already there. ASSERT guards
    // the access to the first text.
    ASSERT_EQ(watch.texts().size(), 1);
    EXPECT_TRUE(watch.texts().constFirst().startsWith(
        QStringLiteral("Datenformat der Datei wird nicht unterstützt: ") + calendar));

    CSV_Import csv;
    csv.show();
    chosen = openQuote;
    for (QPushButton *button : csv.findChildren<QPushButton *>()) {
        // The text alone is not enough: a disabled button would swallow the click and no file
        // would be asked for.
        if (button->text() == QStringLiteral("Öffnen") && button->isEnabled()) {
            QTest::mouseClick(button, Qt::LeftButton);
            // One click only: another would read the file again and upset the count of messages
            // below.
            break;
        }
    }
    // The list was not cleared in between, so it holds the Palm message and the csv message.
    ASSERT_EQ(watch.texts().size(), 2);
    EXPECT_TRUE(watch.texts().constLast().contains(openQuote));

    EXPECT_TRUE(watch.withProgress.isEmpty()) << watch.withProgress.join(u'|').toStdString();
    expectNothingWritten();
}

// A pipe or a folder picked or typed as the source of an import is there, but is no file to
// read: every import says so, with the reason, never "Datei existiert nicht", and reads and
// writes nothing.
TEST_F(ImportSources, APipeOrAFolderAsTheSourceIsSaidWithTheReason)
{
    // Clicks the first enabled button with the given text. The result tells a button that was not
    // found from an import that stayed silent, which would otherwise look alike.
    const auto click = [](QWidget *dialog, const QString &text) {
        for (QPushButton *button : dialog->findChildren<QPushButton *>()) {
            if (button->text() == text && button->isEnabled()) {
                QTest::mouseClick(button, Qt::LeftButton);
                return true;
            }
        }
        return false;
    };
    // The calls return nothing, unlike in the tests above: ASSERT_NE can be used only where the
    // function returns void. If it fails, only that lambda is left and the loop goes on.
    const struct
    {
        const char *import;
        const char *name;
        std::function<void(const QString &)> run;
    } cases[] = {
        { "Corvessa ZT Ereignisse", "ereignisse.cvk",
            [this](const QString &path) {
                chosen = path;
                EXPECT_FALSE(File_import_ZT_Click(nullptr));
            } },
        { "Corvessa Classic", "alt.rmd",
            [this](const QString &path) {
                chosen = path;
                dialogs.answers = { ui::Answer::No };
                EXPECT_FALSE(File_Import_Rmd_Click(nullptr));
            } },
        { "Adressen Import, getippt", "adressen.cva",
            [&click](const QString &path) {
                ImportZTAddresses dialog;
                dialog.show();
                auto *box = dialog.findChild<QLineEdit *>();
                ASSERT_NE(box, nullptr);
                box->setFocus();
                // The path goes in through the keyboard and the chooser is not involved, so this
                // case covers a source no file dialog has looked at before.
                QTest::keyClicks(box, path);
                EXPECT_TRUE(click(&dialog, QStringLiteral("Importieren")));
            } },
        { "Adressen aus csv-Datei", "adressen.csv",
            [this, &click](const QString &path) {
                CSV_Import dialog;
                dialog.show();
                chosen = path;
                EXPECT_TRUE(click(&dialog, QStringLiteral("Öffnen")));
            } },
        { "Geburtstage aus csv-Datei", "geburtstage.csv",
            [this, &click](const QString &path) {
                Import_Birthday_csv dialog;
                dialog.show();
                chosen = path;
                EXPECT_TRUE(click(&dialog, QStringLiteral("...")));
            } },
    };
    // Every kind of source is tried with every import, all within one fixture, so each round has
    // to leave the open files and records as it found them.
    for (const testsupport::NoFile kind : testsupport::EveryNoFile) {
        for (const auto &c : cases) {
            SCOPED_TRACE(std::string(testsupport::nameOf(kind)) + ", " + c.import);
            // The kind is part of the name, so each round gets a path of its own and cannot run
            // into what an earlier one created there.
            const QString path = folder + QLatin1Char('/')
                + QLatin1String(testsupport::nameOf(kind)) + QLatin1Char('-')
                + QLatin1String(c.name);
            ASSERT_TRUE(testsupport::makeNoFile(kind, path));
            dialogs.clear();
            c.run(path);
            ASSERT_FALSE(dialogs.messages.isEmpty());
            const ui::Message &told = dialogs.messages.constLast();
            // Compared as std::string, so that a failed comparison prints readable text.
            EXPECT_EQ(
                told.text.toStdString(), testsupport::cannotBeReadText(kind, path).toStdString());
            EXPECT_EQ(told.icon, ui::Icon::Critical);
            expectNothingWritten();
        }
    }
}
