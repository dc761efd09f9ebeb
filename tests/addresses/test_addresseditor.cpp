// The address editor's logic on a small book written to a file and read back: tabs, saving
// with the person-wide questions, copies, deletions and navigation, links.

#include "addresses/addressbook.h"
#include "addresses/addresseditor.h"
#include "addresstesting.h"
#include "editing/quickentry.h"
#include "platform/messages.h"
#include "platform/safefile.h"
#include "settings/languagetables.h"

#include <QSet>
#include <gtest/gtest.h>

using namespace addresstesting;
using addresses::AddressEditor;
using records::AddressRecord;
using records::AddressRecords;

namespace {

// Every address gets the same birthday, so equal names make one person. The street is what tells
// that person's addresses apart in the tests below.
AddressRecord address(
    const QString &first, const QString &last, const QString &category, const QString &street)
{
    AddressRecord a = person(first, last, day(1980, 4, 2), category);
    a.Street = street;
    return a;
}

// Opens the editor on a sorted book of six addresses and three people. Tests queue the replies in
// dialogs.answers before the step that asks, and read the shown questions from dialogs.texts().
// The order Lind, Olsen, Zorn, which the navigation tests depend on, comes from the sort at the
// end of SetUp.
class Editor : public testing::Test
{
protected:
    void SetUp() override
    {
        prepareFolder(QStringLiteral("editor"));
        settings::PhoneLabels = { "Privat", "Geschäft", "Handy", "E-mail", "Fax", "URL" };
        settings::SettingDefaultAddressCategory = QStringLiteral("Nicht abgelegt");
        // This flag is global, so a copy made in one test would otherwise still count as clipboard
        // content in the next.
        addresses::ClipboardFilled = false;
        // Anna Lind (three addresses), Karl Olsen (one), Eva Zorn (two).
        load({ address("Anna", "Lind", "Privat", "Ring 1"),
            address("Anna", "Lind", "Firma", "Weg 2"), address("Anna", "Lind", "Privat", "Platz 3"),
            address("Karl", "Olsen", "Familie", "K 1"), address("Eva", "Zorn", "Firma", "Z 1"),
            address("Eva", "Zorn", "Privat", "Z 2") });
        addresses::AddBirthdayEvents(); // sorts
    }
    // Runs even after a fatal assertion, so the switch for failing writes cannot leak into the
    // next test.
    void TearDown() override { platform::setFailingWritesForTest(false); }

    // Selects an address by first name and street, because its index depends on the sort order.
    // Without a match the previous CurrentAddressIndex stays in force, and open() starts from
    // that.
    void openOn(const QString &first, const QString &street)
    {
        for (int i = 1; i <= records::upperBound(AddressRecords); ++i) {
            if (AddressRecords[i].FirstName == first && AddressRecords[i].Street == street)
                addresses::CurrentAddressIndex = i;
        }
        editor.open();
    }
    // Reads the stored records behind the tabs and not the form, so an edit shows up here only
    // once the editor has stored it.
    QStringList streetsOfTabs() const
    {
        QStringList streets;
        for (const qint32 i : editor.tabRecords())
            streets << AddressRecords.at(i).Street;
        return streets;
    }
    // Replaces AddressRecords with the content of the file, so later checks in the same test see
    // what was written. Duplicate Uids collapse in the set, which makes its size a test for
    // uniqueness.
    static QSet<QString> uidsInFile()
    {
        records::ReadAddressFile(records::CurrentAddressFile);
        QSet<QString> uids;
        for (int i = 1; i <= records::upperBound(AddressRecords); ++i)
            uids.insert(AddressRecords[i].Uid);
        return uids;
    }

    ui::ScopedScriptedDialogs dialogs;
    AddressEditor editor;
};

} // namespace

TEST_F(Editor, APersonWithThreeAddressesEditedAcrossTabsAndSaved)
{
    openOn("Anna", "Weg 2");
    EXPECT_EQ(streetsOfTabs(), (QStringList { "Ring 1", "Weg 2", "Platz 3" }));
    EXPECT_EQ(editor.tabCaptions(), (QStringList { "Privat", "Firma", "Privat" }));
    // Tabs are counted from 0; the editor opens on the chosen address, not on the person's first
    // one.
    EXPECT_EQ(editor.currentTab(), 1);
    EXPECT_EQ(editor.form.caption, QStringLiteral("Adress-Datensatz ändern"));

    editor.form.street = QStringLiteral("Weg 22");
    // The form counts numbers from 0 and the record from 1, so this one is found again as
    // Number[2].
    editor.form.numbers[1] = QStringLiteral("0221 42");
    // Changing the tab stores the form into its record before the next address is shown. The edits
    // of all three tabs therefore reach the file with a single save.
    ASSERT_TRUE(editor.selectTab(2));
    EXPECT_EQ(editor.form.street, QStringLiteral("Platz 3"));
    editor.form.city = QStringLiteral("Bonn");
    // The line break is stored as a br element and the trailing blank is dropped, as the lines
    // read back from the file show.
    editor.form.note = QStringLiteral("erste Zeile\nzweite Zeile ");
    ASSERT_TRUE(editor.selectTab(0));
    // A changed name asks; Cancel on a tab change stays on the tab, unstored.
    editor.form.lastName = QStringLiteral("Lindner ");
    dialogs.answers.push_back(ui::Answer::Cancel);
    EXPECT_FALSE(editor.selectTab(1));
    EXPECT_EQ(editor.currentTab(), 0);
    // The refused tab change left the new name in the form, so saving asks again. That makes two
    // questions in all.
    dialogs.answers.push_back(ui::Answer::Yes);
    ASSERT_EQ(editor.save(true), AddressEditor::SaveResult::Saved);
    EXPECT_FALSE(addresses::AddressInputCancelled);
    EXPECT_EQ(dialogs.texts().count(
                  "Name(n) geändert. Änderungen für alle Adressen dieser Person übernehmen?"),
        2);
    // Saving may move the address, and CurrentAddressIndex is expected to follow it.
    EXPECT_EQ(AddressRecords[addresses::CurrentAddressIndex].Street, QStringLiteral("Ring 1"));

    // Read back from the file: still one person with three addresses, every edit there.
    records::ReadAddressFile(records::CurrentAddressFile);
    QStringList lines;
    for (int i = 1; i <= records::upperBound(AddressRecords); ++i) {
        const AddressRecord &a = AddressRecords[i];
        if (a.FirstName == QLatin1String("Anna"))
            lines << a.LastName + '|' + a.Street + '|' + a.City + '|' + a.Number[2] + '|' + a.Note;
    }
    lines.sort();
    // Yes gave the new last name to all three addresses, also to the two whose tabs were not shown
    // at the time. Otherwise they would now belong to two people.
    EXPECT_EQ(lines,
        (QStringList { "Lindner|Platz 3|Bonn||erste Zeile<br/>zweite Zeile", "Lindner|Ring 1|||",
            "Lindner|Weg 22||0221 42|" }));
    addresses::CurrentAddressIndex = indexOf("Anna", "Lindner");
    AddressEditor again;
    again.open();
    // A new editor groups the addresses by the person again and finds all three.
    EXPECT_EQ(again.tabRecords().size(), 3);
}

TEST_F(Editor, CancelRestoresExactlyAndAFailedWriteKeepsTheEdits)
{
    // The copy is needed because both the tab change and the deletion work directly on
    // AddressRecords.
    const QList<AddressRecord> before = AddressRecords;
    openOn("Eva", "Z 1");
    editor.form.street = QStringLiteral("geändert");
    editor.selectTab(1);
    dialogs.answers.push_back(ui::Answer::Ok);
    editor.deleteAddress();
    // Has to undo two different changes: the street stored by the tab change and the removed
    // record.
    editor.cancel();
    ASSERT_EQ(AddressRecords.size(), before.size());
    // Starts at 1 because slot 0 holds no address.
    for (int i = 1; i < before.size(); ++i) {
        EXPECT_EQ(AddressRecords[i].Id, before[i].Id);
        EXPECT_EQ(AddressRecords[i].Street, before[i].Street);
    }

    // The file cannot be written: the edit stays in memory, nothing is read again.
    const QByteArray file = testsupport::readBytes(records::CurrentAddressFile);
    openOn("Karl", "K 1");
    editor.form.street = QStringLiteral("Neue Straße 9");
    platform::setFailingWritesForTest(true);
    EXPECT_EQ(editor.save(true), AddressEditor::SaveResult::Failed);
    platform::setFailingWritesForTest(false);
    // After a failed save the flag tells the caller that the input did not go through.
    EXPECT_TRUE(addresses::AddressInputCancelled);
    EXPECT_EQ(AddressRecords[indexOf("Karl", "Olsen")].Street, QStringLiteral("Neue Straße 9"));
    EXPECT_EQ(testsupport::readBytes(records::CurrentAddressFile), file);
    // The same editor can save again without being reopened, since the failure left its edits in
    // place.
    EXPECT_EQ(editor.save(true), AddressEditor::SaveResult::Saved);
}

TEST_F(Editor, CopiesAndPastesGetFreshIdentities)
{
    openOn("Anna", "Ring 1");
    const QString clip = editor.copyAddress().value_or(QString());
    // The line after the street holds only the blank that separates the empty zip code from the
    // empty city. Lines end with CR and LF.
    EXPECT_EQ(clip, QStringLiteral("Anna Lind\r\nRing 1\r\n \r\n"));
    // Moves on by person and not by address: Anna's other two addresses are skipped.
    editor.nextPerson(); // Karl
    EXPECT_EQ(editor.form.firstName, QStringLiteral("Karl"));
    editor.pasteAddress();
    // The pasted address joins the person being shown, taking Karl's name and keeping its own
    // street.
    EXPECT_EQ(streetsOfTabs(), (QStringList { "K 1", "Ring 1" }));
    EXPECT_EQ(editor.form.firstName, QStringLiteral("Karl"));
    EXPECT_EQ(editor.currentTab(), 1);
    const qint32 pasted = editor.currentIndex();
    // The paste must not reuse the Id of the address it was copied from, so its Id has to be above
    // those before it.
    for (int i = 1; i < pasted; ++i)
        EXPECT_LT(AddressRecords[i].Id, AddressRecords[pasted].Id);
    // The Uid stays empty for now; the address has one once it has been saved, as the check on the
    // file shows.
    EXPECT_TRUE(AddressRecords[pasted].Uid.isEmpty());

    editor.pastePerson();
    // Index 0 means that the new person is only in the form and has no record in the book yet.
    EXPECT_EQ(editor.currentIndex(), 0);
    // The prefix gives the copy another name than the original, so the two remain separate people.
    EXPECT_EQ(editor.form.firstName, QStringLiteral("Kopie von Anna"));
    EXPECT_EQ(editor.form.lastName, QStringLiteral("Lind"));
    EXPECT_EQ(editor.tabCaptions(), QStringList { "Privat" });
    ASSERT_EQ(editor.save(true), AddressEditor::SaveResult::Saved);

    const QSet<QString> uids = uidsInFile();
    // Six addresses at the start, one pasted address and one pasted person.
    EXPECT_EQ(records::upperBound(AddressRecords), 8);
    EXPECT_EQ(uids.size(), 8);
    EXPECT_FALSE(uids.contains(QString()));
    // Karl's two addresses have the same name and birthday, so either may come first, and indexOf
    // returns the first one.
    EXPECT_EQ(AddressRecords[indexOf("Karl", "Olsen")].Street == QStringLiteral("K 1")
            || AddressRecords[indexOf("Karl", "Olsen")].Street == QStringLiteral("Ring 1"),
        true);
    EXPECT_GT(indexOf("Kopie von Anna", "Lind"), 0);
}

TEST_F(Editor, NavigationAndDeletions)
{
    openOn("Karl", "K 1");
    editor.previousPerson();
    EXPECT_EQ(editor.form.firstName, QStringLiteral("Anna"));
    EXPECT_EQ(streetsOfTabs(), (QStringList { "Ring 1", "Weg 2", "Platz 3" }));
    // Going back a person lands on the first tab, not on the last.
    EXPECT_EQ(editor.currentTab(), 0);
    editor.previousPerson();
    EXPECT_EQ(dialogs.texts().last(), QStringLiteral("Erste Person erreicht"));

    // The second of three tabs goes; the first tab's address is shown.
    editor.selectTab(1);
    dialogs.answers.push_back(ui::Answer::Ok);
    editor.deleteAddress();
    EXPECT_EQ(streetsOfTabs(), (QStringList { "Ring 1", "Platz 3" }));
    EXPECT_EQ(editor.currentTab(), 0);
    EXPECT_EQ(editor.form.street, QStringLiteral("Ring 1"));
    EXPECT_EQ(records::upperBound(AddressRecords), 5);

    // Karl alone: deleting his address deletes the person after the question.
    editor.nextPerson();
    EXPECT_EQ(editor.form.firstName, QStringLiteral("Karl"));
    dialogs.answers.push_back(ui::Answer::Cancel);
    editor.deleteAddress();
    // Cancel leaves the five addresses that remained after the first deletion.
    EXPECT_EQ(records::upperBound(AddressRecords), 5);
    dialogs.answers.push_back(ui::Answer::Ok);
    editor.deleteAddress();
    EXPECT_EQ(dialogs.texts().last(), QStringLiteral("Person komplett löschen?"));
    EXPECT_FALSE(addresses::AddressInputCancelled);
    // After a person is deleted, the next one is shown.
    EXPECT_EQ(editor.form.firstName, QStringLiteral("Eva"));
    EXPECT_EQ(streetsOfTabs(), (QStringList { "Z 1", "Z 2" }));
    editor.nextPerson();
    EXPECT_EQ(dialogs.texts().last(), QStringLiteral("Letzte Person erreicht"));
    editor.previousPerson();
    // With Karl gone, the person before Eva is Anna.
    EXPECT_EQ(editor.form.firstName, QStringLiteral("Anna"));

    // The letter index keeps the edits of the shown address.
    editor.form.city = QStringLiteral("Graz");
    // Letters are counted from 1: 26 is Z, and in the list below 12 is L and 15 is O.
    editor.jumpToLetter(26);
    EXPECT_EQ(editor.form.firstName, QStringLiteral("Eva"));
    EXPECT_EQ(AddressRecords[indexOf("Anna", "Lind")].City, QStringLiteral("Graz"));
    const auto letters = editor.presentLetters();
    EXPECT_TRUE(letters[12]); // L
    EXPECT_FALSE(letters[15]); // O: Karl is gone
}

TEST_F(Editor, ANewPersonAndTheBirthdayPresets)
{
    // The first word becomes the first name and all the rest the last name. Year 100 marks a
    // birthday without a year, which ticks yearless in the form.
    addresses::presetFromSummary(QStringLiteral("Max von Muster"), day(100, 2, 29 - 1));
    EXPECT_EQ(addresses::NewAddressFirstName, QStringLiteral("Max"));
    EXPECT_EQ(addresses::NewAddressLastName, QStringLiteral("von Muster"));
    // An index of -1 makes open() start a new person from the presets and not look for a record.
    EXPECT_EQ(addresses::CurrentAddressIndex, -1);
    editor.open();
    EXPECT_EQ(editor.form.caption, QStringLiteral("Adress-Datensatz eingeben"));
    EXPECT_TRUE(editor.form.birthdayTicked && editor.form.yearless && editor.form.showBirthday);
    EXPECT_EQ(editor.tabCaptions(), QStringList { "Nicht abgelegt" });
    EXPECT_EQ(editor.form.labels[0], QStringLiteral("Privat"));
    // Saving with false reports success in a message; saving with true, as the other tests do,
    // shows none.
    ASSERT_EQ(editor.save(false), AddressEditor::SaveResult::Saved);
    EXPECT_EQ(dialogs.texts().last(), QStringLiteral("Änderungen gespeichert"));
    // A reference into AddressRecords holds only while the list stays unchanged, so it is not used
    // after the cancel below.
    const AddressRecord &saved = AddressRecords[addresses::CurrentAddressIndex];
    EXPECT_EQ(saved.FirstName, QStringLiteral("Max"));
    EXPECT_EQ(platform::Year(saved.Birthday), 100);
    EXPECT_EQ(platform::Day(saved.Birthday), 28);
    EXPECT_FALSE(saved.Uid.isEmpty());
    // "Abbrechen" after "Übernehmen" keeps the saved person.
    editor.cancel();
    EXPECT_GT(indexOf("Max", "von Muster"), 0);

    addresses::presetFromSummary(QStringLiteral("Oma"), day(1940, 1, 1));
    EXPECT_EQ(addresses::NewAddressFirstName, QStringLiteral("Oma"));
    EXPECT_EQ(addresses::NewAddressLastName, QString());
}

// The words that the program's own birthday texts put around a name are no part of the
// name; a name written without them stays whole.
TEST(BirthdayPresets, TheProgramsWordsAroundTheNameAreLeftOut)
{
    // This test has no fixture, so it keeps the global templates and presets itself and puts them
    // back at the end. The checks in between are of the kind that carries on after a failure; a
    // fatal one would skip the restoring.
    const std::array<QString, 21> longTexts = settings::BirthdayTexts;
    const std::array<QString, 21> shortTexts = settings::BirthdayShortTexts;
    const qint32 index = addresses::CurrentAddressIndex;
    const QString first = addresses::NewAddressFirstName;
    const QString last = addresses::NewAddressLastName;
    const platform::OleDate birthday = addresses::NewAddressBirthday;
    settings::BirthdayTexts = {};
    settings::BirthdayShortTexts = {};
    // Forms of the shipped language file, and one that a user wrote into his own.
    settings::BirthdayTexts[0] = QStringLiteral("%1 hat <before_next_occurrence format=\"days\" "
                                                "text=\"lcase\"> Geburtstag (wird <after_start "
                                                "format=\"years\">)");
    // A summary in this form also fits the shorter Geburtstag %1 below, which would leave von in
    // the name. The more exact template has to win.
    settings::BirthdayTexts[1]
        = QStringLiteral("Geburtstag von %1 (<after_start format=\"years\">. Geburtstag)");
    settings::BirthdayTexts[5] = QStringLiteral("Geburtstag: %1");
    // A bare placeholder fits every summary and takes nothing off, so it must not end the search
    // for a better template.
    settings::BirthdayShortTexts[1] = QStringLiteral("%1");
    settings::BirthdayShortTexts[2] = QStringLiteral("Geburtstag %1");
    settings::BirthdayShortTexts[3] = QStringLiteral("%1 wird <after_start format=\"years\">");
    settings::BirthdayShortTexts[4] = QStringLiteral("Alles Gute, %1!");

    const QString anna = QStringLiteral("Anna Sommer");
    struct Case
    {
        QString summary;
        const char *first;
        const char *last;
    };
    // The words before and after the placeholder must both match for the name to be cut out. Alles
    // Gute, Anna lacks the closing exclamation mark and Geburtstag:Anna lacks the blank, so both
    // stay whole and are split at the first blank, if there is one.
    const Case cases[] = {
        { QStringLiteral("Geburtstag: Anna Sommer"), "Anna", "Sommer" },
        { QStringLiteral("  Geburtstag:  Anna Maria Sommer "), "Anna", "Maria Sommer" },
        { QStringLiteral("Geburtstag Anna Sommer"), "Anna", "Sommer" },
        { QStringLiteral("Geburtstag von Anna Sommer (<after_start format=\"years\">. Geburtstag)"),
            "Anna", "Sommer" },
        { QStringLiteral("Anna Sommer wird <after_start format=\"years\">"), "Anna", "Sommer" },
        { QStringLiteral("Alles Gute, Anna Sommer!"), "Anna", "Sommer" },
        { addresses::builtInBirthdayText(anna), "Anna", "Sommer" },
        { editing::birthdaySummary(anna, true, false), "Anna", "Sommer" },
        { editing::birthdaySummary(anna, false, true), "Anna", "Sommer" },
        { editing::birthdaySummary(anna, true, true), "Anna", "Sommer" },
        // Written by the user: whole.
        { QStringLiteral("Anna Sommer"), "Anna", "Sommer" },
        { QStringLiteral("Geburtstagskind Anna"), "Geburtstagskind", "Anna" },
        { QStringLiteral("Geburtstag:Anna"), "Geburtstag:Anna", "" },
        { QStringLiteral("Geburtstag:"), "Geburtstag:", "" },
        { QStringLiteral("Alles Gute, Anna"), "Alles", "Gute, Anna" },
        { QStringLiteral("Max von Muster"), "Max", "von Muster" },
    };
    for (const Case &c : cases) {
        // Overwrites the global presets on every pass, so the results are checked before the next
        // case runs.
        addresses::presetFromSummary(c.summary, day(1990, 4, 12));
        EXPECT_EQ(addresses::NewAddressFirstName, QString::fromUtf8(c.first))
            << c.summary.toStdString();
        EXPECT_EQ(addresses::NewAddressLastName, QString::fromUtf8(c.last))
            << c.summary.toStdString();
    }
    settings::BirthdayTexts = longTexts;
    settings::BirthdayShortTexts = shortTexts;
    addresses::CurrentAddressIndex = index;
    addresses::NewAddressFirstName = first;
    addresses::NewAddressLastName = last;
    addresses::NewAddressBirthday = birthday;
}

TEST(NumberLinks, KindsAndWhatADoubleClickOpens)
{
    using addresses::NumberKind;
    struct Case
    {
        const char *label;
        const char *number;
        NumberKind kind;
        QStringList urls;
    };
    // The number can outweigh the label: an at sign makes a mail address of an entry labelled
    // Telefon, and a leading www makes a web address of one labelled Fax. Kind and links are
    // separate results, so an entry can be of kind Web and still open nothing, as with the
    // javascript and file schemes. The last case offers both a mail and a web link.
    const Case cases[] = {
        { "E-Mail", "anna", NumberKind::Mail, { "mailto:anna" } },
        { "Telefon", "a@b.de", NumberKind::Mail, { "mailto:a@b.de" } },
        { "Homepage", "beispiel.de", NumberKind::Web, { "http://beispiel.de" } },
        { "Fax", "WWW.Beispiel.de", NumberKind::Web, { "http://www.beispiel.de" } },
        { "Email ", "0221 1", NumberKind::Plain, {} },
        { "web", "https://x.de/a?b=1", NumberKind::Web, { "https://x.de/a?b=1" } },
        { "url", "javascript:alert(1)", NumberKind::Web, {} },
        { "url", "file:///etc/passwd", NumberKind::Web, {} },
        { "E-mail", "a@b.de?body=x", NumberKind::Mail, {} },
        { "Privat", "www@x.de", NumberKind::Mail, { "mailto:www@x.de", "http://www@x.de" } },
    };
    for (const Case &c : cases) {
        EXPECT_EQ(addresses::numberKind(c.label, c.number), c.kind) << c.number;
        QStringList urls;
        for (const QUrl &url : addresses::numberUrls(c.label, c.number))
            urls << url.toString();
        EXPECT_EQ(urls, c.urls) << c.number;
    }
    EXPECT_FALSE(addresses::isOpenableImage(QString()));
    EXPECT_FALSE(addresses::isOpenableImage(QStringLiteral("/etc/passwd")));
}

TEST_F(Editor, LettersOutsideTheCodePageAreShownAndKept)
{
    // Replaces the book from SetUp with one person who has two addresses. Index 1 is therefore
    // valid without sorting.
    load({ address("Łucja", "Nowak", "Privat", "A 1"), address("Łucja", "Nowak", "Firma", "B 2") });
    addresses::CurrentAddressIndex = 1;
    editor.open();
    EXPECT_EQ(editor.form.firstName, QStringLiteral("Łucja"));
    EXPECT_EQ(editor.tabRecords().size(), 2);
    editor.form.city = QStringLiteral("Łódź");
    ASSERT_TRUE(editor.selectTab(1));
    ASSERT_EQ(editor.save(true), AddressEditor::SaveResult::Saved);
    // No question about a changed name may appear, although the file holds the name with a
    // character reference and the form shows the letter itself.
    EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.texts().join('|').toStdString();
    const QString file = QString::fromUtf8(testsupport::readBytes(records::CurrentAddressFile));
    // Ł is U+0141, which is 321 in decimal. A reference whose ampersand had been escaped again
    // would not match.
    EXPECT_EQ(file.count(QStringLiteral("<firstname>&#321;ucja</firstname>")), 2);
    records::ReadAddressFile(records::CurrentAddressFile);
    QStringList cities;
    // Records read from the file can hold character references, so the city is decoded before it
    // is compared.
    for (int i = 1; i <= records::upperBound(AddressRecords); ++i)
        cities << addresses::decodeCharacterReferences(AddressRecords[i].City);
    EXPECT_TRUE(cities.contains(QStringLiteral("Łódź"))) << cities.join('|').toStdString();
    addresses::CurrentAddressIndex = 1;
    AddressEditor again;
    again.open();
    EXPECT_EQ(again.tabRecords().size(), 2);
}
