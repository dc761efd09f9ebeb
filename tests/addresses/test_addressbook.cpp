/*
 * Checks the address book's logic against its global state: person and sort keys, postal texts,
 * the birthday entries that addresses put into the calendar, category changes and the parsing of
 * option values. The lighter tests place records straight into AddressRecords, while the birthday
 * and category tests send them through a file in a fresh folder. Birthday entries are then built
 * by AddBirthdayEvents and traced back to their person through SourceIndex, an index into
 * AddressRecords. Settings, records and categories are globals shared by the tests, so a test has
 * to set what it relies on, and loading has to come before building.
 */
#include "addresses/addressbook.h"
#include "addresstesting.h"
#include "compute/displaytexts.h"
#include "compute/occurrences.h"
#include "platform/messages.h"
#include "records/addressname.h"
#include "records/scanner.h"
#include "settings/languagetables.h"

#include <gtest/gtest.h>

using namespace addresstesting;
using addresses::AddBirthdayEvents;
using records::AddressRecord;
using records::AddressRecords;

namespace {

// Fills the global book without a file. Slot 0 gets a default record because addresses are counted
// from 1, so the first of the given people has index 1.
void setBook(const QList<AddressRecord> &people)
{
    AddressRecords = QList<AddressRecord>(1);
    AddressRecords.append(people);
}

} // namespace

TEST(PersonModel, KeysFollowTheirFieldsFoldingAndSeparators)
{
    settings::SettingGroupByCompany = 0;
    AddressRecord muller = person(QStringLiteral(" Hans "), QStringLiteral("Müller"));
    AddressRecord mueller = person(QStringLiteral("hans"), QStringLiteral("muller"));
    AddressRecord noLast = person(QStringLiteral("Zoë"), QString(), day(1970, 2, 3));
    noLast.Company = QStringLiteral("Bau, GmbH");
    AddressRecord anna = person(QStringLiteral("Anna"), QStringLiteral("Berg"), day(100, 7, 9));
    // Ann and aBerg join to the same letters as Anna and Berg, and the dates agree, so these two
    // different names collide in the person key.
    AddressRecord ann = person(QStringLiteral("Ann"), QStringLiteral("aBerg"), day(100, 7, 9));
    AddressRecord quote = person(QStringLiteral("Ro'y"), QStringLiteral("Weiß"));
    setBook({ muller, mueller, noLast, anna, ann, quote });

    // Person keys: trimmed, case kept, no separators, no folding.
    EXPECT_EQ(addresses::PersonKey(1), QStringLiteral("HansMüller18991230"));
    EXPECT_EQ(addresses::PersonKey(4), addresses::PersonKey(5));
    // The date part pads the year to four digits, so year 100 gives 0100.
    EXPECT_EQ(addresses::PersonKey(4), QStringLiteral("AnnaBerg01000709"));
    // These two differ in case and umlaut, which PersonKey keeps. Neither has a birthday, and that
    // shows in the key as 18991230, day zero of OLE dates.
    EXPECT_NE(addresses::PersonKey(1), addresses::PersonKey(2));
    // The book has six addresses, so 7 and -1 lie outside it and give an empty key instead of an
    // error.
    EXPECT_EQ(addresses::PersonKey(7), QString());
    EXPECT_EQ(addresses::PersonKey(-1), QString());
    // The folded key ignores case and umlauts.
    EXPECT_EQ(addresses::FoldedPersonKey(AddressRecords[1]),
        addresses::FoldedPersonKey(AddressRecords[2]));
    // The folded key puts the last name first, turns ß into ss and drops the apostrophe: Weiß and
    // Ro'y become weissroy, followed by the date.
    EXPECT_EQ(addresses::FoldedPersonKey(AddressRecords[6]), QStringLiteral("weissroy18991230"));

    // Sorting fills in SortKey and reorders AddressRecords in place, so the indexes used above no
    // longer stand for the same people.
    addresses::SortAddresses();
    QStringList keys;
    for (int i = 1; i <= 6; ++i)
        keys << AddressRecords[i].SortKey.toString();
    // Sorted ascending; a record without last name sorts by its first name; the comma of a
    // company stays, blanks of empty fields stay inside.
    EXPECT_EQ(keys,
        (QStringList { QStringLiteral("aberg ann    01000709"),
            QStringLiteral("berg anna    01000709"), QStringLiteral("muller hans    18991230"),
            QStringLiteral("muller hans    18991230"), QStringLiteral("weiss roy    18991230"),
            QStringLiteral("zoë   bau, gmbh 19700203") }));
    // Zoë was given third and ends up last, since zoë sorts after weiss. Her ë stays in the key,
    // unlike ü and ß.
    EXPECT_EQ(AddressRecords[6].FirstName, QStringLiteral("Zoë"));

    // Grouped by company the company comes first.
    settings::SettingGroupByCompany = 1;
    addresses::SortAddresses();
    // An address without a company still starts its key with the last name, so aberg comes before
    // Zoë's company, bau, gmbh.
    EXPECT_EQ(AddressRecords[1].SortKey.toString(), QStringLiteral("aberg ann   01000709"));
    EXPECT_EQ(AddressRecords[1].Company, QString());
    settings::SettingGroupByCompany = 0;
}

TEST(PersonModel, PostalAddressTexts)
{
    AddressRecord empty;
    AddressRecord cityOnly;
    cityOnly.City = QStringLiteral("Köln");
    AddressRecord gap;
    gap.Street = QStringLiteral("Ring 5");
    gap.Country = QStringLiteral("AT");
    AddressRecord full;
    full.Street = QStringLiteral("<b>Ring</b> 5");
    full.ZipCode = QStringLiteral("1010");
    full.City = QStringLiteral("Wien & Umgebung");
    full.State = QStringLiteral("W");
    full.Country = QStringLiteral("Österreich");
    setBook({ empty, cityOnly, gap, full });

    EXPECT_EQ(addresses::FormatAddressHTML(1, false, true, true, false, true), "&#160;");
    EXPECT_EQ(
        addresses::FormatAddressHTML(2, false, true, true, false, true), QStringLiteral("Köln"));
    // Zip code and city are both missing between a street and a country, so the middle part stays
    // as one blank between its two separators. The city-only address above gets no separators at
    // all.
    EXPECT_EQ(addresses::FormatAddressHTML(3, false, true, true, false, true), "Ring 5,  , AT");
    EXPECT_EQ(addresses::FormatAddressHTML(4, false, true, true, false, true),
        QStringLiteral("&lt;b&gt;Ring&lt;/b&gt; 5, 1010 Wien &amp; Umgebung, Österreich"));
    // Compared with the call before, these flags switch from commas to line breaks, leave out the
    // zip code and the country and show the state. The fields are escaped in both forms, while the
    // added br stays markup.
    EXPECT_EQ(addresses::FormatAddressHTML(4, true, false, true, true, false),
        QStringLiteral("&lt;b&gt;Ring&lt;/b&gt; 5<br>Wien &amp; Umgebung<br>W"));
    // Index 9 is past the four addresses and gives the same placeholder as an empty address.
    EXPECT_EQ(addresses::FormatAddressHTML(9, false, true, true, false, true), "&#160;");
}

// Gives each birthday test an empty calendar, a single event category and a known set of birthday
// templates. The dialogs member records messages, which lets a test prove that nothing was shown.
class BirthdayEntries : public testing::Test
{
protected:
    void SetUp() override
    {
        prepareFolder(QStringLiteral("birthdays"));
        settings::EventCategories = { settings::CategoryEntry {} };
        settings::EventCategories[0].Name = QStringLiteral("Nicht abgelegt");
        // All template slots are emptied first, so that a number pointing to an unset slot reaches
        // the fallback text.
        settings::BirthdayShortTexts = {};
        settings::BirthdayTexts = {};
        settings::BirthdayShortTexts[1] = QStringLiteral("Geburtstag: %1");
        // The placeholder stands here twice, to show that each occurrence is replaced and not just
        // the first.
        settings::BirthdayTexts[2] = QStringLiteral("%1 feiert, %1!");
    }
    ui::ScopedScriptedDialogs dialogs;
};

TEST_F(BirthdayEntries, OnePerPersonRightDayAndPointingAtItsPerson)
{
    AddressRecord anna = person(QStringLiteral("Anna"), QStringLiteral("Lind"), day(1990, 5, 14));
    anna.Number[2] = QStringLiteral("0221 1");
    anna.Number[3] = QStringLiteral("anna@example.org");
    // A second mail address after the one in Number[3]: the entry is expected to carry the first
    // one, and not the phone number in front of it.
    anna.Number[5] = QStringLiteral("lind@example.org");
    anna.BirthdayDaysBefore = 4;
    anna.BirthdayShort = 1;
    anna.BirthdayLong = 2;
    anna.BirthdayColor = QStringLiteral("#FF0000");
    AddressRecord annaWork = anna;
    // With grouping by company this address sorts under zebra and the private one under lind. The
    // private one therefore comes first and supplies the entry, including the mail address that is
    // missing here.
    annaWork.Company = QStringLiteral("Zebra AG");
    annaWork.Number = {};
    // Year 100 stands for a birthday whose year is not known.
    AddressRecord zorn = person(QStringLiteral("Eva"), QStringLiteral("Zorn"), day(100, 12, 24));
    zorn.Company = QStringLiteral("Acme");
    zorn.BirthdayShort = -1;
    zorn.BirthdayLong = 7; // an empty template
    AddressRecord hidden = person(QStringLiteral("Karl"), QStringLiteral("Olsen"), day(1980, 1, 2));
    hidden.ShowBirthday = 0;
    AddressRecord karlShown = hidden;
    karlShown.ShowBirthday = -1;
    karlShown.Company = QStringLiteral("zzz"); // sorts after the hidden one
    AddressRecord noDate = person(QStringLiteral("Ohne"), QStringLiteral("Datum"));
    AddressRecord markup = person(QStringLiteral("<i>Bo</i>"), QString(), day(2000, 2, 29));
    AddressRecord umlaut
        = person(QStringLiteral("Jörg"), QStringLiteral("Müller"), day(1975, 6, 1));
    // Folds to the same key as Jörg Müller, jorg and muller with the same date, so the two count
    // as one person.
    AddressRecord folded
        = person(QStringLiteral("jorg"), QStringLiteral("muller"), day(1975, 6, 1));
    AddressRecord nameless;
    nameless.Company = QStringLiteral("Nur Firma");
    nameless.Birthday = day(1999, 9, 9);
    nameless.ShowBirthday = -1;
    // Grouped by company, Anna's two addresses sort apart; she still gets one entry.
    settings::SettingGroupByCompany = 1;
    load({ zorn, annaWork, hidden, noDate, anna, karlShown, markup, umlaut, folded, nameless });
    AddBirthdayEvents();

    const QList<records::CalendarRecord> entries = birthdayEntries();
    QStringList names;
    for (const records::CalendarRecord &e : entries)
        names << records::AddressRecords.at(e.SourceIndex).FirstName;
    names.sort();
    // Anna once (her addresses lie apart), Jörg once (the other spelling is the same person
    // to the calendar), the company-only address, Bo and Eva; neither Karl nor the dateless.
    ASSERT_EQ(names.size(), 5) << names.join('|').toStdString();
    // The company-only address has an empty first name and sorts to the front; the angle bracket
    // of Bo's name sorts before the letters.
    EXPECT_EQ(names.mid(0, 4), (QStringList { "", "<i>Bo</i>", "Anna", "Eva" }));
    // Both spellings sort alike, so either address may be the one that the entry points at.
    EXPECT_TRUE(names[4] == QStringLiteral("Jörg") || names[4] == QStringLiteral("jorg"));
    // CalendarRecordCount leaves out the generated entries, which lie behind the calendar's own
    // records. The ranges further down rely on this.
    EXPECT_EQ(records::CalendarRecordCount, records::upperBound(records::CalendarRecords) - 5);
    // The birthday category was added silently.
    EXPECT_EQ(settings::EventCategories.last().Name, QStringLiteral("Geburtstag (Adresse)"));
    EXPECT_TRUE(dialogs.messages.isEmpty());

    for (const records::CalendarRecord &e : entries) {
        const AddressRecord &a = records::AddressRecords.at(e.SourceIndex);
        EXPECT_EQ(e.Uid, a.Uid);
        EXPECT_EQ(e.StartDate, a.Birthday);
        EXPECT_EQ(e.RecurrenceKind, QStringLiteral("yearly_exact"));
        EXPECT_EQ(e.YearlyExactInterval, 1);
        EXPECT_EQ(e.Group, 1);
        EXPECT_EQ(e.Id, 0);
        EXPECT_EQ(e.EndKind, QStringLiteral("none"));
        const QString name = records::FormatNameHTML(e.SourceIndex, true, true, true, false, false);
        if (a.FirstName == QLatin1String("Anna")) {
            EXPECT_EQ(e.MailAddress, QStringLiteral("anna@example.org"));
            EXPECT_EQ(e.Summary, QStringLiteral("Geburtstag: Anna Lind"));
            EXPECT_EQ(e.Text, QStringLiteral("Anna Lind feiert, Anna Lind!"));
            EXPECT_EQ(e.DaysBefore, 4);
            EXPECT_EQ(e.Color, QStringLiteral("#FF0000"));
        } else if (a.FirstName == QLatin1String("Eva")) {
            // Eva's short text number is -1 and her long one points to an empty slot, so the
            // summary is the bare name and the text is the built-in one.
            EXPECT_EQ(e.Summary, name);
            EXPECT_EQ(e.Text, addresses::builtInBirthdayText(name));
            EXPECT_EQ(e.MailAddress, QString());
            EXPECT_EQ(e.Color, QStringLiteral("#000000"));
        } else if (a.FirstName.contains(QLatin1String("Bo"))) {
            // Names are escaped; markup never reaches the page as markup.
            EXPECT_EQ(e.Summary, QStringLiteral("&lt;i&gt;Bo&lt;/i&gt;"));
        }
    }
    // Karl's first address in sorted order hides his birthday: no entry for him.
    for (const records::CalendarRecord &e : entries)
        EXPECT_NE(records::AddressRecords.at(e.SourceIndex).LastName, QStringLiteral("Olsen"));

    // The next occurrence and the age: Eva has no year (no age), Anna turns 36.
    auto &calendar = records::CalendarRecords;
    // The generated entries take up the indexes from CalendarRecordCount + 1 to the upper bound.
    const qint32 first = records::CalendarRecordCount + 1;
    const qint32 last = records::upperBound(calendar);
    compute::ComputeNextOccurrences(calendar, first, last, platform::Now());
    compute::BuildDisplayTexts(calendar, first, last, platform::Now(), false);
    for (qint32 i = first; i <= last; ++i) {
        const AddressRecord &a = records::AddressRecords.at(calendar[i].SourceIndex);
        if (a.FirstName == QLatin1String("Anna")) {
            // The expected dates need a platform::Now() for which the next 14 May and 24 December
            // fall in 2026.
            EXPECT_EQ(platform::DatePartOnly(calendar[i].NextOccurrence), day(2026, 5, 14));
        } else if (a.FirstName == QLatin1String("Eva")) {
            EXPECT_EQ(platform::DatePartOnly(calendar[i].NextOccurrence), day(2026, 12, 24));
            EXPECT_TRUE(calendar[i].DisplayText.contains(QStringLiteral("24. Dezember")))
                << calendar[i].DisplayText.toStdString();
        } else if (a.FirstName == QLatin1String("Jörg")) {
            // 2026 - 1975 = 51. The check runs only if the entry points at the spelling with the
            // umlaut.
            EXPECT_TRUE(calendar[i].DisplayText.contains(QStringLiteral("51. Geburtstag")))
                << calendar[i].DisplayText.toStdString();
        }
    }
    settings::SettingGroupByCompany = 0;
}

TEST_F(BirthdayEntries, SurviveSortsAndReloads)
{
    AddressRecord a = person(QStringLiteral("Anna"), QStringLiteral("Lind"), day(1990, 5, 14));
    AddressRecord b = person(QStringLiteral("Bert"), QStringLiteral("Alt"), day(1985, 1, 1));
    b.Company = QStringLiteral("Zeta");
    AddressRecord c = person(QStringLiteral("Cora"), QStringLiteral("Zorn"), day(1970, 7, 7));
    c.Company = QStringLiteral("Alpha");
    load({ a, b, c });
    AddBirthdayEvents();
    // Joins the name found through SourceIndex with the date stored in the entry itself. An index
    // left stale by a sort would pair a name with another person's date.
    auto whoIs = [] {
        QStringList names;
        for (const records::CalendarRecord &e : birthdayEntries())
            names << records::AddressRecords.at(e.SourceIndex).FirstName + '@'
                    + platform::Format(e.StartDate, "yyyy-mm-dd");
        names.sort();
        return names;
    };
    const QStringList expected { "Anna@1990-05-14", "Bert@1985-01-01", "Cora@1970-07-07" };
    EXPECT_EQ(whoIs(), expected);

    // Another sort order (company first) moves the addresses; the entries follow them.
    settings::SettingGroupByCompany = 1;
    addresses::SortAddresses();
    // Company first gives the order alpha, lind, zeta: Cora, then Anna under her last name, then
    // Bert.
    EXPECT_EQ(AddressRecords[1].FirstName, QStringLiteral("Cora"));
    EXPECT_EQ(AddressRecords[2].FirstName, QStringLiteral("Anna"));
    EXPECT_EQ(whoIs(), expected);
    settings::SettingGroupByCompany = 0;

    // A reload of both files and a rebuild: once per person again.
    records::ReadAddressFile(records::CurrentAddressFile);
    // Reading the calendar drops the generated entries, so the next build starts from none.
    records::ReadCalendarFile(records::CurrentCalendarFile);
    AddBirthdayEvents();
    EXPECT_EQ(whoIs(), expected);
    AddBirthdayEvents(); // without a reload the entries would double; the contract is a reload
    records::ReadCalendarFile(records::CurrentCalendarFile);
    AddBirthdayEvents();
    EXPECT_EQ(birthdayEntries().size(), 3);
}

TEST_F(BirthdayEntries, NothingForAnEmptyBook)
{
    load({});
    const auto before = settings::EventCategories.size();
    AddBirthdayEvents();
    EXPECT_TRUE(birthdayEntries().isEmpty());
    // The birthday category is added only along with entries, so an empty book leaves the list as
    // it was.
    EXPECT_EQ(settings::EventCategories.size(), before);
}

TEST(AddressCategories, AddAndDeleteWithAnOpenEditor)
{
    prepareFolder(QStringLiteral("categories"));
    ui::ScopedScriptedDialogs dialogs;
    QStringList working = settings::AddressCategories;
    using addresses::AddCategoryResult;
    EXPECT_EQ(
        addresses::addCategory(working, QStringLiteral("  Familie ")), AddCategoryResult::Exists);
    // The comparison trims blanks but respects case, so familie is a new category beside Familie.
    EXPECT_EQ(addresses::addCategory(working, QStringLiteral("familie")), AddCategoryResult::Added);
    EXPECT_EQ(addresses::addCategory(working, QStringLiteral("Nicht abgelegt")),
        AddCategoryResult::Added);
    // An empty name adds nothing and only sorts. The first and last lines keep their places; the
    // lines between them are ordered.
    EXPECT_EQ(addresses::addCategory(working, QString()), AddCategoryResult::Sorted);
    EXPECT_EQ(working,
        (QStringList { "Nicht abgelegt", "Familie", "familie", "Firma", "Nicht abgelegt",
            "Kategorien bearbeiten..." }));

    AddressRecord f
        = person(QStringLiteral("Fe"), QStringLiteral("Fam"), platform::NoDate, "Familie");
    AddressRecord g
        = person(QStringLiteral("Gi"), QStringLiteral("Fam"), platform::NoDate, "FAMILIE");
    AddressRecord h
        = person(QStringLiteral("Hu"), QStringLiteral("Firm"), platform::NoDate, "Firma");
    load({ f, g, h });
    // The editor is open and has an unsaved edit of the first address.
    QList<AddressRecord> saved = AddressRecords;
    addresses::setEditorSavedRecords(&saved);
    const int fe = indexOf("Fe", "Fam");
    AddressRecords[fe].LastName = QStringLiteral("Ungespeichert");

    // Delete "Familie" (line 0) and "Firma" (line 2).
    EXPECT_TRUE(addresses::deleteCategories(working, { 0, 2 }));
    // The address book holds a pointer to the local list, so it has to be cleared before the list
    // goes out of scope. The line numbers passed to the deletion skip the fixed first entry: 0 is
    // working[1] and 2 is working[3].
    addresses::setEditorSavedRecords(nullptr);
    EXPECT_EQ(working,
        (QStringList {
            "Nicht abgelegt", "familie", "Nicht abgelegt", "Kategorien bearbeiten..." }));
    EXPECT_EQ(AddressRecords[fe].Category, QStringLiteral("Nicht abgelegt"));
    EXPECT_EQ(AddressRecords[fe].LastName, QStringLiteral("Ungespeichert"));
    EXPECT_EQ(AddressRecords[indexOf("Gi", "Fam")].Category, QStringLiteral("FAMILIE"));
    // The saved copy is reassigned too; otherwise restoring it would bring the deleted category
    // back.
    EXPECT_EQ(saved[fe].Category, QStringLiteral("Nicht abgelegt"));

    // The file has the reassignment but not the unsaved edit.
    const QString file = QString::fromLatin1(testsupport::readBytes(records::CurrentAddressFile));
    EXPECT_FALSE(file.contains(QStringLiteral("Ungespeichert")));
    // Two addresses were moved, Fe from Familie and Hu from Firma. Gi's FAMILIE differs in case
    // and stays.
    EXPECT_EQ(file.count(QStringLiteral("<category>Nicht abgelegt</category>")), 2);
    EXPECT_TRUE(file.contains(QStringLiteral("<category>FAMILIE</category>")));
}

TEST(BirthdayOptionValues, ColoursAndDaysBefore)
{
    // Red goes into the lowest byte and blue into the highest: 255 + 32768 + 65536 = 98559.
    EXPECT_EQ(addresses::colorFromHtml("#FF8001"), 0xFF + 256 * 0x80 + 65536 * 0x01);
    EXPECT_EQ(addresses::colorFromHtml(""), 0);
    // A pair that is not hexadecimal counts as 0, and the pairs after it are still read.
    EXPECT_EQ(addresses::colorFromHtml("#zz0010"), 65536 * 0x10);
    // Only the leading whole number counts: fractions are cut off and not rounded, text behind the
    // number is ignored, a sign is kept, and text without a number gives 0.
    EXPECT_EQ(addresses::daysBeforeFromText("3.9"), 3);
    EXPECT_EQ(addresses::daysBeforeFromText("4,5"), 4);
    EXPECT_EQ(addresses::daysBeforeFromText("-1"), -1);
    EXPECT_EQ(addresses::daysBeforeFromText("abc"), 0);
    EXPECT_EQ(addresses::daysBeforeFromText("  12 Tage"), 12);
}
