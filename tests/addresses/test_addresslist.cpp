// The address list pages and their actions, and the address search, on a small book.

#include "addresses/addressbook.h"
#include "addresses/addresslist.h"
#include "addresstesting.h"
#include "compute/dateformats.h"
#include "mainwindow/prompts.h"
#include "mainwindow/viewdispatcher.h"
#include "platform/messages.h"
#include "platform/safefile.h"
#include "settings/languagetables.h"
#include "views/stylesheets.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace addresstesting;
using records::AddressRecord;
using records::AddressRecords;

namespace {

// Reads the one shared main document, so the result is whatever page was rendered last. A list or
// search has to be shown before anything that calls this, including eventOnPage, which finds its
// checkboxes in the same text.
QString page()
{
    return platform::mainDocument().text();
}

// The golden page of a list kind; CORVESSA_WRITE_GOLDEN=1 writes it anew for review.
void expectGolden(const QString &name)
{
    const QString path = testsupport::dataPath(QStringLiteral("addresses/") + name);
    // The write comes before the comparison, so with the variable set the page is compared with
    // what it has just written, and a changed layout shows up as a changed data file instead of a
    // failed test.
    if (qEnvironmentVariableIsSet("CORVESSA_WRITE_GOLDEN"))
        testsupport::writeBytes(path, page().toUtf8());
    EXPECT_EQ(page(), QString::fromUtf8(testsupport::readBytes(path))) << name.toStdString();
}

// The page's form elements as the bridge reports them: the action form, then one box per
// shown address (ticked when its address's last name is in `ticked`).
platform::PageEvent eventOnPage(int action, const QStringList &ticked, int category = 0)
{
    platform::PageEvent event;
    // The returned reference points into event.formElements and holds just until the next append
    // may move the list, so each caller below sets its one extra field in the same statement.
    auto add = [&event](int form, int index, const QString &id, const QString &name,
                   const QString &type) -> platform::FormElementState & {
        platform::FormElementState e;
        e.form = form;
        e.index = index;
        e.id = id;
        e.name = name;
        e.type = type;
        event.formElements.append(e);
        return event.formElements.last();
    };
    // Form 0 holds the two selects, known by name, and the two buttons, known by id. The indexes 0
    // to 3 are their positions within the form.
    add(0, 0, QString(), "select_category", "select-one").selectedIndex = category;
    add(0, 1, "show_category", QString(), "button");
    add(0, 2, QString(), "select_action", "select-one").selectedIndex = action;
    add(0, 3, "execute_action", QString(), "button");
    static const QRegularExpression box(QStringLiteral("id='checkAddress_(\\d+)'"));
    int index = 0;
    // The boxes are taken from the rendered page rather than from the book, so an address hidden
    // by the filter gets no box even when its last name is in `ticked`.
    for (auto it = box.globalMatch(page()); it.hasNext();) {
        const QString id = QStringLiteral("checkAddress_") + it.next().captured(1);
        // The prefix "checkAddress_" has 13 characters, so "checkAddress_3" gives record number 3.
        // That number comes from the id and is independent of `index`, which counts the boxes from
        // 0 in page order.
        const int a = id.mid(13).toInt();
        add(1, index++, id, QString(), "checkbox").checked
            = ticked.contains(AddressRecords.at(a).LastName);
    }
    return event;
}

// Gives "LastName:Category" for each record in book order, so one comparison covers order, names
// and categories. An address without a last name shows as ":Firma".
QStringList lastNames()
{
    QStringList names;
    // Addresses start at 1 and upperBound is the last valid index, hence `<=`. Element 0 is the
    // scratch record that dialogs fill in, and it is not part of the book.
    for (int i = 1; i <= records::upperBound(AddressRecords); ++i)
        names << AddressRecords[i].LastName + ':' + AddressRecords[i].Category;
    return names;
}

// Gives each test the same four addresses. After sorting, the firm without a person is 1, Bob
// Lange 2, Anna Lind 3 and Zoë Özdemir 4; the expected ids and orders in the tests rest on these
// numbers.
class AddressList : public testing::Test
{
protected:
    // The settings, the filter and the book are globals that outlive a test, so they are set again
    // here before each one. A new global that changes the page belongs here too, or the golden
    // pages depend on test order.
    void SetUp() override
    {
        prepareFolder(QStringLiteral("addresslist"));
        settings::SettingHTMLFontName = QStringLiteral("Verdana");
        settings::SettingHTMLFontSize = 10.5;
        settings::SettingUsePrimaryNumber = false;
        settings::CSSAddressText = QStringLiteral(" td.Name { width: 30%; } ");
        views::AddressStyleSheet = QStringLiteral("table { border-collapse: collapse; }");
        settings::CustomLabels = { "Abteilung", "Kunde", "Frei 3", "Frei 4" };
        settings::AddressColumns = { QString(), "Name", "Bild", "Notiz", "Geburtstag", "Email",
            "URL", "Benutzerfeld 2", "Kategorie" };
        compute::DateFormat = QStringLiteral("dd.MM.yyyy");
        compute::DayMonthFormat = QStringLiteral("dd.MM.");
        addresses::AddressCategoryFilter.clear();
        mainwindow::DisplayMode = 23;

        AddressRecord anna = person("Anna", "Lind", day(1980, 4, 2), "Familie");
        anna.Street = QStringLiteral("Ring 5");
        anna.ZipCode = QStringLiteral("1010");
        anna.City = QStringLiteral("Wien");
        anna.Country = QStringLiteral("Österreich");
        anna.Label[1] = QStringLiteral("Privat");
        anna.Number[1] = QStringLiteral("01 234");
        anna.Label[3] = QStringLiteral("E-mail");
        anna.Number[3] = QStringLiteral("anna@example.org");
        // Holds the three cases the pages treat differently: a tag-like word and an ampersand that
        // must appear as text, and a `<br/>` that must stay a line break.
        anna.Note = QStringLiteral("mag <Tulpen> & Rosen<br/>zweite Zeile");
        anna.Custom[2] = QStringLiteral("K-17");
        // Year 100 marks a birthday without a year; the search test expects it to appear as
        // "24.12." alone. The tag in the first name has to come out escaped on every page.
        AddressRecord bob = person("Bob <script>", "Lange", day(100, 12, 24), "Firma");
        bob.Company = QStringLiteral("Lange & Söhne");
        bob.Label[2] = QStringLiteral("URL");
        bob.Number[2] = QStringLiteral("www.lange.example");
        bob.Selected = -1;
        AddressRecord zoe = person("Zoë", "Özdemir", platform::NoDate, "Familie");
        // Has a company but no name, so it is filed under the company's first character. "1&1 Bau"
        // is what gives the list its row for "1".
        AddressRecord firm;
        firm.Company = QStringLiteral("1&1 Bau");
        firm.Category = QStringLiteral("Firma");
        load({ anna, bob, zoe, firm });
        addresses::SortAddresses();
        // Sorting settles the record numbers, so the record is looked up by name afterwards. The
        // tick set here is the stored one that the category test relies on.
        AddressRecords[indexOf("Bob <script>", "Lange")].Selected = -1;
    }
    // Answers the dialogs from a queue and records their texts, so an answer must be pushed before
    // the click that asks the question. It lives as long as the fixture, so each test starts with
    // an empty queue.
    ui::ScopedScriptedDialogs dialogs;
};

} // namespace

TEST_F(AddressList, EachKindAsItsGoldenPage)
{
    addresses::Show_Configurable_Address_List(QStringLiteral("addresslist"));
    expectGolden(QStringLiteral("addresslist.html"));
    EXPECT_EQ(mainwindow::AddressListType, QStringLiteral("addresslist"));
    EXPECT_EQ(mainwindow::DisplayMode, 23);
    addresses::Show_Configurable_Address_List(QStringLiteral("telefonlist"));
    expectGolden(QStringLiteral("telefonlist.html"));
    addresses::Show_Configurable_Address_List(QStringLiteral("userlist"));
    expectGolden(QStringLiteral("userlist.html"));
    // Nothing from the data is markup on the page.
    EXPECT_FALSE(page().contains(QStringLiteral("<script>")));
    EXPECT_FALSE(page().contains(QStringLiteral("<Tulpen>")));
    // Letters: L and O (Özdemir files under O) are links, "1" gets a row of its own.
    EXPECT_TRUE(page().contains(QStringLiteral("<span id='addrnav_L'>L</span>")));
    EXPECT_TRUE(page().contains(QStringLiteral("<span id='addrnav_O'>O</span>")));
    EXPECT_TRUE(page().contains(QStringLiteral("id='position_1'>1</span>")));
    // Lange and Lind both file under L, yet the letter may head just one row, since its id is the
    // jump target.
    EXPECT_EQ(page().count(QStringLiteral("id='position_L'")), 1);

    // With a filter only that category's addresses are shown and their letters linked.
    addresses::AddressCategoryFilter = QStringLiteral("Firma");
    addresses::Show_Configurable_Address_List(QStringLiteral("addresslist"));
    // Bob and the firm are the two addresses in "Firma". Özdemir is in "Familie", so the letter O
    // loses its link below.
    EXPECT_EQ(page().count(QStringLiteral("type='checkbox'")), 2);
    EXPECT_FALSE(page().contains(QStringLiteral("addrnav_O")));
    EXPECT_TRUE(page().contains(QStringLiteral("<option selected>Firma</option>")));
}

TEST_F(AddressList, DeletingTickedAddressesDeletesExactlyThose)
{
    // The filter names a category that was deleted since: the page shows every address, and
    // each tick still belongs to the address in whose row it stands.
    addresses::AddressCategoryFilter = QStringLiteral("Gelöscht");
    addresses::Show_Configurable_Address_List(QStringLiteral("addresslist"));
    EXPECT_EQ(page().count(QStringLiteral("type='checkbox'")), 4);
    dialogs.answers.push_back(ui::Answer::Ok);
    // Action 0 deletes. The ticked rows are records 4 and 2, so removing one must not shift the
    // number by which the other is found.
    EXPECT_TRUE(addresses::executeActionClicked(eventOnPage(0, { "Özdemir", "Lange" })));
    EXPECT_EQ(dialogs.texts().first(), QStringLiteral("Ausgewählte Datensätze löschen?"));
    // Reading the book again from disk shows that the deletion reached the file and not just the
    // records in memory.
    records::ReadAddressFile(records::CurrentAddressFile);
    EXPECT_EQ(lastNames(), (QStringList { ":Firma", "Lind:Familie" }));

    // A cancelled question deletes nothing and lets the handler go on.
    addresses::Show_Configurable_Address_List(QStringLiteral("addresslist"));
    dialogs.answers.push_back(ui::Answer::Cancel);
    EXPECT_FALSE(addresses::executeActionClicked(eventOnPage(0, { "Lind" })));
    EXPECT_EQ(records::upperBound(AddressRecords), 2);
}

TEST_F(AddressList, CategoryAndBirthdayOptionsOfTickedRows)
{
    addresses::AddressCategoryFilter = QStringLiteral("Familie");
    addresses::Show_Configurable_Address_List(QStringLiteral("telefonlist"));
    // Stands in for the category chooser: the choice is handed back through the global
    // SelectedAddressCategory, not as a return value.
    addresses::addressListServices().Select_Category
        = [] { addresses::SelectedAddressCategory = QStringLiteral("Freunde"); };
    // Only the shown rows have boxes; Bob's stored tick is not on this page and stays his.
    EXPECT_TRUE(addresses::executeActionClicked(eventOnPage(1, { "Özdemir", "Lange" })));
    // The filtered page has boxes for Anna and Zoë alone, so "Lange" in the event matches none.
    // Bob still moves to "Freunde" because his stored Selected of -1 counts as a tick.
    EXPECT_EQ(lastNames(),
        (QStringList { ":Firma", "Lange:Freunde", "Lind:Familie", "Özdemir:Freunde" }));
    // Once the action has run, the ticks are used up, including Bob's, which was not on the page.
    // Otherwise the next action would apply to him again.
    for (int i = 1; i <= records::upperBound(AddressRecords); ++i)
        EXPECT_EQ(AddressRecords[i].Selected, 0);
    EXPECT_TRUE(QString::fromUtf8(testsupport::readBytes(records::CurrentAddressFile))
                    .contains(QStringLiteral("<category>Freunde</category>")));

    // The chooser returning the filter changes nothing.
    addresses::addressListServices().Select_Category = [] {};
    // The whole file is compared byte for byte, so even a rewrite that altered nothing but
    // formatting would be noticed. The click still returns true, as it was handled.
    const QByteArray before = testsupport::readBytes(records::CurrentAddressFile);
    addresses::AddressCategoryFilter = QStringLiteral("Freunde");
    addresses::Show_Configurable_Address_List(QStringLiteral("telefonlist"));
    EXPECT_TRUE(addresses::executeActionClicked(eventOnPage(1, { "Özdemir" })));
    EXPECT_EQ(testsupport::readBytes(records::CurrentAddressFile), before);

    // Birthday options from the scratch record go to the ticked rows.
    addresses::addressListServices().Birthday_Options = [] {
        AddressRecords[0].BirthdayColor = QStringLiteral("#00FF00");
        AddressRecords[0].BirthdayDaysBefore = 9;
        addresses::DialogCancelled = false;
    };
    // The page still shows the filter "Freunde", which by now holds both Bob and Zoë. Both have a
    // box, so Zoë keeping 0 days shows that an unticked row is left alone.
    EXPECT_TRUE(addresses::executeActionClicked(eventOnPage(2, { "Lange" })));
    EXPECT_EQ(AddressRecords[indexOf("Bob <script>", "Lange")].BirthdayDaysBefore, 9);
    EXPECT_EQ(AddressRecords[indexOf("Zoë", "Özdemir")].BirthdayDaysBefore, 0);
    // The services are global, so the stubs are removed here, or they would answer in later tests
    // as well.
    addresses::addressListServices() = {};

    // The filter from the page's list: "Alle", then the categories.
    platform::PageEvent filter = eventOnPage(0, {}, 1);
    addresses::showCategoryClicked(filter);
    EXPECT_EQ(addresses::AddressCategoryFilter, QStringLiteral("Nicht abgelegt"));
    addresses::showCategoryClicked(eventOnPage(0, {}, 0));
    EXPECT_EQ(addresses::AddressCategoryFilter, QString());
}

TEST_F(AddressList, SearchEscapesAndHighlightsWithoutBreakingEntities)
{
    // The lower-case term has to find "<Tulpen>", so case is ignored. The heading repeats the term
    // as typed, while the hit keeps the spelling of the note.
    mainwindow::SearchString = QStringLiteral("<tulpen>");
    addresses::SearchAddress();
    EXPECT_TRUE(
        page().contains(QStringLiteral("<h1>Suchergebnis für '&lt;tulpen&gt;' in Adressen</h1>")));
    // The page's style sheet makes the hits' class black on yellow; a hit names its address,
    // so that a click on it opens the address.
    EXPECT_TRUE(page().contains(QStringLiteral("mag <span class=\"hit\" id='address_3' "
                                               ">&lt;Tulpen&gt;</span> &amp; Rosen<br>zweite Zeile")))
        << page().toStdString();
    EXPECT_TRUE(
        page().contains(QStringLiteral("span.hit { color:black; background-color:yellow; }")));
    EXPECT_TRUE(page().contains(QStringLiteral("<h1>1 Datensätze gefunden</h1>")));

    // A hit that would fall inside a character reference is no hit there.
    mainwindow::SearchString = QStringLiteral("amp;");
    addresses::SearchAddress();
    EXPECT_TRUE(page().contains(QStringLiteral("<h1>0 Datensätze gefunden</h1>")));
    // The term occurs inside a character reference and inside a tag's attribute. Marking either
    // would break the markup, so the text comes back unchanged.
    EXPECT_EQ(addresses::highlightEscaped(QStringLiteral("A &amp; B <b class='amp'>x</b>"), "amp"),
        QStringLiteral("A &amp; B <b class='amp'>x</b>"));
    // The term is matched in its escaped form, so "&" covers the whole "&amp;" and the span
    // encloses the reference instead of splitting it.
    EXPECT_EQ(addresses::highlightEscaped(QStringLiteral("1&amp;1"), "&"),
        QStringLiteral("1<span style=\"color:black; background-color:yellow;\">&amp;</span>1"));

    // Names, numbers and notes are searched; the year-less birthday shows as day and month.
    mainwindow::SearchString = QStringLiteral("lange");
    addresses::SearchAddress();
    EXPECT_TRUE(page().contains(QStringLiteral("<br>Geburtstag: 24.12.")));
    EXPECT_TRUE(page().contains(QStringLiteral("<h1>1 Datensätze gefunden</h1>")));
    EXPECT_FALSE(page().contains(QStringLiteral("<script>")));
    mainwindow::SearchString = QStringLiteral("E-mail anna@");
    addresses::SearchAddress();
    EXPECT_TRUE(
        page().contains(QStringLiteral("<span id='address_%1'>").arg(indexOf("Anna", "Lind"))));
    EXPECT_EQ(mainwindow::DisplayMode, 99);
}

TEST_F(AddressList, PictureCellsKeepTheirProportions)
{
    // Supplies sizes without real picture files: 3 by 2 for a .gif, and an invalid QSize for
    // anything else, as for a picture that can't be read.
    addresses::addressListServices().pictureSize = [](const QString &path) {
        return path.endsWith(QLatin1String(".gif")) ? QSize(3, 2) : QSize();
    };
    const int anna = indexOf("Anna", "Lind");
    AddressRecords[anna].ImagePath = QStringLiteral("/bilder/o'neil <1>.gif");
    // The width is fixed at 100 and the height follows the proportions: 100 * 2 / 3 = 66.7,
    // rounded to 67. The apostrophe must be escaped because the attribute itself is in single
    // quotes.
    EXPECT_EQ(addresses::FillAddressListColumn(QStringLiteral("Bild"), anna),
        QStringLiteral(
            "<img src='file:///bilder/o&#39;neil%20%3C1%3E.gif' width='100' height='67'>"));
    AddressRecords[anna].ImagePath = QStringLiteral("/bilder/fehlt.jpg");
    EXPECT_EQ(addresses::FillAddressListColumn(QStringLiteral("Bild"), anna), "&#160;");
    addresses::addressListServices() = {};
    settings::SettingUsePrimaryNumber = true;
    // Anna's entry 2 is empty, so the type cell is left with its bare colon. Entry 3 holds her
    // e-mail address, which the number cell then shows.
    AddressRecords[anna].PrimaryPhoneIndex = 2;
    EXPECT_EQ(addresses::FillAddressListColumn(QStringLiteral("Typ"), anna), QStringLiteral(":"));
    AddressRecords[anna].PrimaryPhoneIndex = 3;
    EXPECT_EQ(addresses::FillAddressListColumn(QStringLiteral("Telefon/Email/Url"), anna),
        QStringLiteral("anna@example.org"));
    settings::SettingUsePrimaryNumber = false;
}

TEST_F(AddressList, AFailedWriteChangesNothing)
{
    addresses::Show_Configurable_Address_List(QStringLiteral("addresslist"));
    addresses::addressListServices().Select_Category
        = [] { addresses::SelectedAddressCategory = QStringLiteral("Freunde"); };
    // Both the records in memory and the file's bytes are kept, because a failed write must leave
    // the two unchanged and in agreement.
    const QStringList before = lastNames();
    const QByteArray file = testsupport::readBytes(records::CurrentAddressFile);
    platform::setFailingWritesForTest(true);
    EXPECT_TRUE(addresses::executeActionClicked(eventOnPage(1, { "Lind" })));
    QStringList working = settings::AddressCategories;
    // deleteCategories works on the list it is given, so a copy is passed. When the write fails it
    // must return false and leave that copy equal to the stored categories.
    EXPECT_FALSE(addresses::deleteCategories(working, { 0 }));
    // The switch is global and would make later tests fail to write. The checks above are EXPECTs,
    // which let the test run on to this line.
    platform::setFailingWritesForTest(false);
    addresses::addressListServices() = {};
    EXPECT_EQ(lastNames(), before);
    EXPECT_EQ(working, settings::AddressCategories);
    EXPECT_EQ(testsupport::readBytes(records::CurrentAddressFile), file);
    EXPECT_FALSE(dialogs.messages.isEmpty()); // the writer said why
}

TEST_F(AddressList, MarkupQuotesAndForeignLettersRoundTripAndShowEscaped)
{
    const QString name = QStringLiteral("<b>\"Łucja\" & 'Ola'</b>");
    const QString category = QStringLiteral("Fö<r>derverein \"Ł\"");
    load({ person(name, QStringLiteral("Kowalska"), day(1990, 1, 2), category) });
    // An ASSERT, since the lines below index record 1 and must not run if the book failed to load.
    ASSERT_EQ(records::upperBound(AddressRecords), 1);
    // Read back from the file, the texts are as they were written.
    EXPECT_EQ(AddressRecords[1].FirstName, name);
    EXPECT_EQ(AddressRecords[1].Category, category);
    addresses::Show_Configurable_Address_List(QStringLiteral("userlist"));
    // The page shows the letter itself and every piece of markup as text.
    EXPECT_TRUE(page().contains(
        QStringLiteral("Kowalska, &lt;b&gt;&quot;Łucja&quot; &amp; 'Ola'&lt;/b&gt;")))
        << page().toStdString();
    EXPECT_TRUE(
        page().contains(QStringLiteral("<option>Fö&lt;r&gt;derverein &quot;Ł&quot;</option>")));
    EXPECT_FALSE(page().contains(QStringLiteral("<b>\"")));
    // The lower-case "ł" must find "Łucja", so ignoring case has to work beyond ASCII. The quotes
    // around the name are escaped and stay outside the highlighted span.
    mainwindow::SearchString = QStringLiteral("łucja");
    addresses::SearchAddress();
    EXPECT_TRUE(page().contains(QStringLiteral("<h1>1 Datensätze gefunden</h1>")));
    EXPECT_TRUE(page().contains(QStringLiteral("<span class=\"hit\" id='address_1' >Łucja</span>")))
        << page().toStdString();
}
