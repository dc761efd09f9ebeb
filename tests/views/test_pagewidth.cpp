// Every page fits the width of the page view as a new user first sees it: the window at its
// first-start size, the side column beside the page, on the diary and notes pages the tree
// too. Long words, long link texts, long names without blanks and many columns wrap or
// shrink instead of making the page scroll sideways, and the month calendar's weekday
// headers never break inside a word.

#include "../compute/textsupport.h"
#include "actions/editpages.h"
#include "addresses/addressbook.h"
#include "addresses/addresslist.h"
#include "astro/astrolist.h"
#include "astro/locations.h"
#include "compute/dateformats.h"
#include "compute/displaytexts.h"
#include "diary/diary.h"
#include "diary/globalsearch.h"
#include "diary/notes.h"
#include "mainwindow/history.h"
#include "mainwindow/layout.h"
#include "mainwindow/prompts.h"
#include "mainwindow/twips.h"
#include "mainwindow/viewdispatcher.h"
#include "memorystore.h"
#include "pagescript.h"
#include "platform/htmlview_ui.h"
#include "records/addressrecord.h"
#include "records/diaryfile.h"
#include "records/holidayrecord.h"
#include "records/notesfile.h"
#include "records/protection.h"
#include "settings/categories.h"
#include "settings/languagetables.h"
#include "settings/settings.h"
#include "settings/settingsstore.h"
#include "views/dayview.h"
#include "views/eventlist.h"
#include "views/listview.h"
#include "views/monthcalendar.h"
#include "views/monthlist.h"
#include "views/recordsearch.h"
#include "views/specialdaypages.h"
#include "views/standardview.h"
#include "views/stylesheets.h"
#include "views/todolist.h"
#include "views/weekview.h"
#include "views/yearview.h"
#include "viewsupport.h"

#include <QHash>
#include <QUrl>
#include <functional>
#include <gtest/gtest.h>
#include <optional>

using namespace textsupport;
using platform::HtmlView;
using testsupport::evaluate;

namespace {

// Upper limit in milliseconds handed to each wait for a page to load, so that a page that does not
// finish fails its test.
constexpr int TimeoutMs = 30000;

using viewsupport::pageViewWidth;

// Words and links as users type them: a compound noun, a name without blanks, a web address
// with a long path and query, a mail address.
const QString LongWord = QStringLiteral(
    "Donaudampfschifffahrtsgesellschaftskapitänsmützenabzeichenherstellungsbetriebsgenehmigung");
// The hyphens give a browser places to break this name, whereas LongWord offers none. The data
// therefore tests both kinds of wrapping.
const QString LongName = QStringLiteral("Maximilian-Alexander-Friedrich-Wilhelm");
const QString LongUrl = QStringLiteral(
    "https://www.beispiel-verein.de/veranstaltungen/2026/maerz/"
    "jahreshauptversammlung-der-mitglieder-im-gemeindehaus?ort=saal&uhrzeit=19-30&anmeldung=ja");
const QString LongMail
    = QStringLiteral("maximilian.alexander.friedrich.wilhelm@vereinsverwaltung-beispiel.de");

// Builds a calendar record on top of record(), setting the fields the pages here depend on. The
// end is the full hour after the start hour, with the minutes dropped: a start at 19:30 gives
// 20:00, one at 22:00 gives 23:00. Hour 23 would ask for hour 24, so start times here stay below
// it.
records::CalendarRecord entry(qint32 id, const QString &kind, platform::OleDate start,
    const QString &text, const QString &category = QStringLiteral("Termin"))
{
    records::CalendarRecord r = record(kind, start, text);
    r.Id = id;
    r.Category = category;
    // A task carries no time of day. The other kinds are marked as timed, even those whose start
    // is given as a bare date.
    r.AddTime = kind == QLatin1String("todo") ? records::False : records::True;
    r.EndTime = platform::TimeSerial(platform::Hour(start) + 1, 0, 0);
    return r;
}

// Puts the text between an RTF header and a closing paragraph without escaping it. That is what
// lets fillData pass control words such as \line through, but a stray brace or backslash in the
// text would be read as RTF too.
QString asRtf(const QString &text)
{
    return QStringLiteral("{\\rtf1\\ansi ") + text + QStringLiteral("\\par}");
}

// Shares one HTML view among the tests, while the records and settings, which are global, are
// filled again before each test. A test writes a page into the main document, loads that into the
// view at a chosen width and asks the laid-out page for its measurements by script.
class PageWidth : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_view = new HtmlView;
        // Only the height of 420 lasts, because showWrittenPage changes the width and keeps the
        // height.
        s_view->resize(pageViewWidth(1), 420);
        s_view->show();
        // The view has to finish its initial load first, otherwise the first test page could be
        // mistaken for it or be replaced by it.
        ASSERT_TRUE(s_view->waitForLoad(TimeoutMs));
    }
    static void TearDownTestSuite()
    {
        delete s_view;
        s_view = nullptr;
    }

    void SetUp() override
    {
        // The built-in settings and the shipped style sheets, as on a first start.
        m_look.emplace();
        mainwindow::clearHistory();
        // Must follow the look: the data changes categories, columns and colours on top of the
        // built-in settings, which would otherwise be laid over the test data.
        fillData();
    }

    void TearDown() override
    {
        // The record lists count from 1, so an empty list is one blank element at position 0 and
        // not a list of size 0. The same holds for the four lists below.
        records::CalendarRecords = QList<records::CalendarRecord>(1);
        records::AddressRecords = QList<records::AddressRecord>(1);
        records::DiaryRecords = QList<records::DiaryRecord>(1);
        records::NoteRecords = QList<records::NoteRecord>(1);
        records::HolidayRecords = QList<records::HolidayRecord>(1);
        records::HolidayFileTitle.clear();
        records::DiaryLoaded = false;
        mainwindow::SearchString.clear();
        addresses::AddressCategoryFilter.clear();
        // Ends the look only after the data is cleared, the reverse of the order in SetUp.
        m_look.reset();
    }

    // Fills the global records and settings with data centred on 14 March 2026, the day the tests
    // show. The long strings are spread over texts, titles, names, categories and notes so that
    // each kind of page has something that could push it wider than its view. Records refer to
    // categories by name, so a name changed here must be changed in the records as well.
    static void fillData()
    {
        using records::CalendarRecord;
        defaultCategories();
        // Needs the default list from the line before, since it overwrites an existing position.
        // Entry 3 below is filed under this name.
        settings::EventCategories[2].Name = QStringLiteral("Vereinsangelegenheiten");
        settings::CategoryEntry club;
        club.Name = LongWord;
        club.Icon = platform::programFolder() + QStringLiteral("/graphics/email.gif");
        settings::EventCategories.append(club);

        // A finished anchor whose visible text is the whole address, so the address itself has to
        // wrap.
        const QString link = QStringLiteral("<a href='") + LongUrl + QStringLiteral("'>") + LongUrl
            + QStringLiteral("</a>");
        QList<CalendarRecord> list;
        list << entry(1, QStringLiteral("none"), at(2026, 3, 14, 19, 30),
            QStringLiteral("Jahreshauptversammlung der ") + LongWord + QStringLiteral(" ") + link,
            LongWord);
        // 2 March 2026 is a Monday. This entry has short text and stands as an ordinary one among
        // the long ones.
        list << entry(2, QStringLiteral("weekly"), at(2026, 3, 2, 7, 0),
            QStringLiteral("Morgenspaziergang mit Bello"));
        list.last().Weekdays[1] = records::True;
        list.last().Weekdays[3] = records::True;
        // Carries its link in the [[address|text]] notation, where entry 1 has a finished anchor,
        // so the pages meet both forms.
        list << entry(3, QStringLiteral("none"), at(2026, 3, 16, 10, 0),
            QStringLiteral("Anmeldung: [[") + LongUrl
                + QStringLiteral("|Anmeldeformular der Jahreshauptversammlung]] und ") + LongName,
            QStringLiteral("Vereinsangelegenheiten"));
        list << entry(4, QStringLiteral("todo"), day(2026, 3, 10),
            QStringLiteral("Steuererklärung ") + LongWord + QStringLiteral(" ") + LongUrl,
            QStringLiteral("Sonstiges"));
        list << entry(5, QStringLiteral("always"), day(2026, 1, 1),
            QStringLiteral("Wasser trinken, Zeitschriftenabonnementverlängerungsformular"),
            QStringLiteral("Sonstiges"));
        // Falls on 17 March, the same day as the last holiday below, so two long names meet on one
        // day.
        list << entry(6, QStringLiteral("yearly_exact"), day(1980, 3, 17), LongName,
            QStringLiteral("Geburtstag"));
        list << entry(7, QStringLiteral("overnight"), at(2026, 3, 13, 22, 0), LongMail);
        // entry() sets only the end time, here 23:00, so the end date is added by hand. It makes
        // the entry reach from 13 March into the day the tests show.
        list.last().EndDate = day(2026, 3, 14);
        records::CalendarRecords = calendar(list);
        // Works on the global list, so it has to come after the assignment. The range 1 to 7
        // covers the seven entries and leaves out position 0.
        compute::BuildDisplayTexts(
            records::CalendarRecords, 1, list.size(), platform::Now(), false);

        records::HolidayRecords = QList<records::HolidayRecord>(1);
        // The tuples give the day before the month, the reverse of the order day() takes: 14, 3
        // becomes day(2026, 3, 14). The short first name is the plain case.
        // PeriodButtonsStayInPlaceWhateverTheTitle relies on the long names standing on 14 and 17
        // March.
        for (const auto &[text, d, m] : { std::tuple { QStringLiteral("Neujahr"), 1, 1 },
                 std::tuple {
                     QStringLiteral("Internationaler ") + LongWord + QStringLiteral("tag"), 14, 3 },
                 std::tuple { LongName + QStringLiteral("-Gedenktag"), 17, 3 } }) {
            records::HolidayRecord h;
            h.Text = text;
            h.Day = d;
            h.Month = m;
            h.HolidayDate = day(2026, m, d);
            records::HolidayRecords << h;
        }
        records::HolidayFileTitle = QStringLiteral("Feiertage ") + LongWord;
        // The same year as the holiday dates above.
        mainwindow::YearInputValue = 2026;

        records::AddressRecords = QList<records::AddressRecord>(1);
        // Each address is long in a different field: the first in the first name, the second in
        // the last name, the third in the company. A page that fails can thus be traced to one
        // column.
        for (int i = 1; i <= 3; ++i) {
            records::AddressRecord a;
            a.Id = i;
            a.FirstName = i == 1 ? LongName : QStringLiteral("Eva");
            a.LastName = i == 2 ? LongWord : QStringLiteral("Lindemann");
            a.Company = i == 3 ? LongWord + QStringLiteral(" GmbH") : QString();
            a.Street
                = QStringLiteral("Schifffahrtskapitän-") + LongName + QStringLiteral("-Straße 12");
            a.ZipCode = QStringLiteral("60311");
            a.City = QStringLiteral("Frankfurt am Main");
            a.Country = QStringLiteral("Deutschland");
            a.Note = QStringLiteral("Mitglied seit 2011<br/>") + LongWord + QStringLiteral(" ")
                + LongUrl;
            a.Custom[1] = LongWord;
            a.Custom[2] = LongMail;
            a.Category = i == 1 ? QStringLiteral("Familie") : QStringLiteral("Verein");
            // Gives 17, 18 and 19 March 1980 for the three addresses.
            a.Birthday = day(1980, 3, 16 + i);
            // Label and Number run in parallel, with position 0 left blank: the label at 3 belongs
            // to the mail address at 3, the one at 4 to the web address at 4.
            a.Label = { QString(), QStringLiteral("Telefon privat"),
                QStringLiteral("Mobiltelefon geschäftlich"), QStringLiteral("E-Mail"),
                QStringLiteral("URL"), QString() };
            a.Number = { QString(), QStringLiteral("+49 69 123456789"),
                QStringLiteral("+49 170 98765432"), LongMail, LongUrl, QString() };
            // Points to position 1 in Number, the private telephone.
            a.PrimaryPhoneIndex = 1;
            records::AddressRecords << a;
        }
        // Every column there is.
        settings::AddressColumns = { QString(), QStringLiteral("Name"), QStringLiteral("Adresse"),
            QStringLiteral("Bild"), QStringLiteral("Kategorie"), QStringLiteral("Notiz"),
            QStringLiteral("Geburtstag"), QStringLiteral("Typ"),
            QStringLiteral("Telefon/Email/Url"), QStringLiteral("Benutzerfeld 1"),
            QStringLiteral("Benutzerfeld 2"), QStringLiteral("Benutzerfeld 3"),
            QStringLiteral("Benutzerfeld 4"), QStringLiteral("Email"), QStringLiteral("URL"),
            QStringLiteral("Telefonnummern"), QStringLiteral("Nummerntyp") };
        settings::CustomLabels = { QStringLiteral("Mitgliedsnummer"),
            QStringLiteral("Vereinsadresse"), QStringLiteral("Frei 3"), QStringLiteral("Frei 4") };
        // None of the addresses above is filed under LongWord. It is listed because one page of
        // the first test uses it as the category filter.
        settings::AddressCategories = { QStringLiteral("Nicht abgelegt"), QStringLiteral("Familie"),
            QStringLiteral("Verein"), LongWord, QStringLiteral("Kategorien bearbeiten...") };
        addresses::AddressCategoryFilter.clear();

        // Marks the diary as already in memory, and the next two lines leave it without a password
        // and unlocked, so that the pages have the entries below to show.
        records::DiaryLoaded = true;
        records::DiaryPassword.clear();
        diary::DiaryLocked = false;
        records::DiaryRecords = QList<records::DiaryRecord>(1);
        // A picture as the entry editor inserts it, wider than the page.
        const QString picture = QUrl::fromLocalFile(
            platform::programFolder() + QStringLiteral("/graphics/Logo-CorvessaZT.png"))
                                    .toString();
        // Gives entries for 13 and 14 March, so the page of the day has one and the page of a
        // period has two.
        for (int i = 0; i < 2; ++i) {
            records::DiaryRecord d;
            d.EntryDate = day(2026, 3, 13 + i);
            d.Title = QStringLiteral("Ausflug zur ") + LongWord;
            d.RTFText = asRtf(QStringLiteral("Heute mit ") + LongName + QStringLiteral(" die ")
                + LongWord + QStringLiteral(" besucht, siehe ") + LongUrl
                + QStringLiteral(" und [[") + LongUrl + QStringLiteral("|die Seite des Vereins]].")
                + QStringLiteral("\\line <img src='") + picture
                + QStringLiteral("' width='800' height='200' alt='Vereinslogo'>"));
            records::DiaryRecords << d;
        }
        records::NoteRecords = QList<records::NoteRecord>(1);
        for (int i = 0; i < 2; ++i) {
            records::NoteRecord n;
            // The numbers are 4711 and 4712. The notes page in the first test opens 4711, so the
            // two places must agree.
            n.Id = 4711 + i;
            n.EntryDate = at(2026, 3, 13 + i, 8, 0);
            n.Title = LongWord;
            n.RTFText = asRtf(QStringLiteral("Einkaufsliste: ") + LongWord + QStringLiteral(", ")
                + LongUrl + QStringLiteral(", ") + LongMail + QStringLiteral("\\line <img src='")
                + picture + QStringLiteral("' width='800' height='200' alt='Vereinslogo'>"));
            // The second note belongs to the long category, which is also added to NoteCategories
            // below.
            n.Category = i == 0 ? QStringLiteral("Allgemein") : LongWord;
            records::NoteRecords << n;
        }
        settings::NoteCategories.clear();
        for (const QString &name : { QStringLiteral("Allgemein"), LongWord, LongName }) {
            settings::NoteCategoryEntry c;
            c.Name = name;
            settings::NoteCategories << c;
        }

        settings::SpecialDaysBackColors = { 0, 0x41F3C7, 0xC0C0FF, 0xA0FFA0 };
        settings::SpecialDaysTextColors = { 0, 0, 0x800000, 0 };
        // Positions 1 and 2 hold one date each, 18 and 19 March 2026, written as year, month and
        // day with a bar after it. Position 0 stays blank as in the other lists.
        settings::SpecialDaysStrings
            = { QString(), QStringLiteral("20260318|"), QStringLiteral("20260319|"), QString() };
        // Comes after the colours because the sheets are built from the settings as they stand at
        // the time of the call.
        views::BuildStyleSheets();

        // Starts from a blank record so that no field of an earlier location remains.
        astro::CurrentLocation = settings::LocationRecord();
        astro::CurrentLocation.LocationName = LongWord + QStringLiteral(" an der ") + LongName;
        astro::CurrentLocation.LatitudeDegrees = 50;
        astro::CurrentLocation.LatitudeMinutes = 7;
        astro::CurrentLocation.LatitudeDirection = QStringLiteral("N");
        astro::CurrentLocation.LongitudeDegrees = 8;
        astro::CurrentLocation.LongitudeMinutes = 41;
        astro::CurrentLocation.LongitudeDirection = QStringLiteral("O");
        astro::CurrentLocation.DifferenceToGMT = 1;
        astro::CurrentLocationFollowsZone = false;
        // The word occurs in an event category, in an address category and in the diary texts, so
        // the search pages have something to find.
        mainwindow::SearchString = QStringLiteral("Verein");
    }

    // Shows the page the writer left in the main document at the width of the page view.
    bool showWrittenPage(int width)
    {
        // Resizes only when the width really changes. The height stays the same, so results at
        // different widths differ by width alone.
        if (s_view->width() != width)
            s_view->resize(width, s_view->height());
        // Loads what the last writer left, so a writer must have run before. The text can be
        // loaded repeatedly at several widths without writing it again.
        return testsupport::showPage(*s_view, platform::mainDocument().text(), TimeoutMs);
    }

    // The document's width and the width of its view without a scroll bar, then a short
    // description of each element that reaches beyond the view.
    QStringList measure()
    {
        // Text has no box of its own and is measured through a range; an element is measured only
        // if it has no children, such as a picture, so that the culprit is named and not its
        // containers. Half a pixel is allowed for rounding. The list starts with two numbers and
        // stops at ten items, so it names at most eight culprits. With a view 600 wide, text in a
        // cell ending at 640.2 is reported as TD, its class, 640 and up to 30 characters of the
        // text.
        return evaluate(*s_view,
            QStringLiteral(
                "(function () { var d = document.documentElement;"
                " var out = [String(d.scrollWidth), String(d.clientWidth)];"
                " var w = document.createTreeWalker(document.body, NodeFilter.SHOW_ALL);"
                " for (var n = w.nextNode(); n && out.length < 10; n = w.nextNode()) {"
                "  var text = n.nodeType === Node.TEXT_NODE;"
                "  if (!text && n.childElementCount + n.childNodes.length > 0) continue;"
                "  var r;"
                "  if (text) { var g = document.createRange(); g.selectNodeContents(n);"
                "   r = g.getBoundingClientRect(); } else r = n.getBoundingClientRect();"
                "  if (r.right > d.clientWidth + 0.5)"
                "   out.push((text ? n.parentNode.tagName + '.' + n.parentNode.className"
                "    : n.tagName) + ' ' + Math.round(r.right) + ' '"
                "    + (n.textContent || '').replace(/\\s+/g, ' ').trim().substr(0, 30)); }"
                " return out; })()"))
            .toStringList();
    }

    // A failed ASSERT leaves only this helper, so the caller goes on to the next width and page.
    void checkFits(const char *name, int width)
    {
        SCOPED_TRACE(width);
        ASSERT_TRUE(showWrittenPage(width));
        const QStringList found = measure();
        // A script that yields nothing gives an empty list, and the accesses below would then be
        // out of range.
        ASSERT_GE(found.size(), 2) << "the page gave no answer";
        // The root's scroll width is never less than its client width, so a fitting page has both
        // equal: 600 and 600 pass, 640 and 600 fail.
        EXPECT_LE(found.at(0).toInt(), found.at(1).toInt())
            << name << " scrolls sideways at " << width
            << " px: " << found.mid(2).join(u'|').toStdString();
    }

    static HtmlView *s_view;
    viewsupport::ScopedRecordingWindow m_window;
    // Optional so that the look begins in SetUp and ends in TearDown instead of lasting as long as
    // the fixture object.
    std::optional<viewsupport::ScopedFirstStartLook> m_look;
};

HtmlView *PageWidth::s_view = nullptr;

// One row of the table below: a name for the failure messages and a function that writes the page
// into the main document.
struct Page
{
    const char *name;
    std::function<void()> write;
};

// Writes each page of the table once and measures it at two widths.
TEST_F(PageWidth, EveryPageFitsItsViewAtTheFirstStartSizeAndWider)
{
    const platform::OleDate today = day(2026, 3, 14);
    // A writer of the page of a day, given today.
    const auto ofToday = [today](void (*show)(platform::OleDate &)) {
        // The writer takes its date by non-const reference, so each call gets a fresh copy and
        // today stays as it is for the other pages.
        return [today, show] {
            platform::OleDate d = today;
            show(d);
        };
    };
    // The same for writers of a period. Thirty days before 14 March is 12 February 2026, so both
    // diary entries and both notes lie within it.
    const auto ofLastMonth = [today](void (*show)(platform::OleDate &, platform::OleDate &)) {
        return [today, show] {
            platform::OleDate from = today - 30;
            platform::OleDate to = today;
            show(from, to);
        };
    };
    const Page pages[] = {
        { "Standardansicht", [] { views::Show_Classic(); } },
        { "Tag", ofToday(views::Show_Day) },
        { "Woche", ofToday(views::Show_Week) },
        { "Monatsliste",
            [today] {
                platform::OleDate d = today;
                bool print = false;
                views::show_Month(d, print);
            } },
        { "Monatskalender", ofToday(views::Show_Month_Calendar) },
        { "Jahr", ofToday(views::Show_Year) },
        { "Liste", ofToday(views::Show_List) },
        { "Ereignisliste",
            [] {
                qint16 all = 0;
                views::Show_Event_List(all);
            } },
        { "Aufgabenliste", [] { views::Show_Todo_List(); } },
        { "Feiertage", [] { views::Show_Holidays(); } },
        { "Kirchliche Sonntage", [] { views::Show_Sundays(); } },
        { "Suche im Kalender", [] { views::SearchText(); } },
        { "Adressliste",
            [] { addresses::Show_Configurable_Address_List(QStringLiteral("addresslist")); } },
        { "Telefonliste",
            [] { addresses::Show_Configurable_Address_List(QStringLiteral("telefonlist")); } },
        { "eigene Adressliste",
            [] { addresses::Show_Configurable_Address_List(QStringLiteral("userlist")); } },
        { "Adressliste einer langen Kategorie",
            [] {
                addresses::AddressCategoryFilter = LongWord;
                addresses::Show_Configurable_Address_List(QStringLiteral("addresslist"));
                // The page is already written at this point, so the filter can go before the page
                // is measured. Left in place, it would narrow the address pages that follow.
                addresses::AddressCategoryFilter.clear();
            } },
        { "Adresssuche", [] { addresses::SearchAddress(); } },
        { "Tagebuch", ofToday(diary::Show_Diary) },
        { "Tagebuch Zeitraum", ofLastMonth(diary::Show_Diary_From_To) },
        { "Tagebuchsuche", [] { diary::SearchDiary(); } },
        { "Notizen",
            [] {
                qint32 id = 4711;
                diary::Show_Notes(id);
            } },
        { "Notizen Zeitraum", ofLastMonth(diary::Show_Notes_From_To) },
        { "Notizsuche", [] { diary::SearchNotes(); } },
        { "globale Suche", [] { diary::SearchGlobal(); } },
        { "globale Suche nach einem langen Wort",
            [] {
                // Stays set for the rest of this test, which runs no further search page. fillData
                // puts the usual word back for the next test.
                mainwindow::SearchString = LongWord;
                diary::SearchGlobal();
            } },
        { "Sonne und Mond", ofToday(astro::ShowAstroList) },
        // The sun and moon page keeps the layout of the page it was opened on.
        { "Sonne und Mond neben dem Tagebuch",
            [showAstroList = ofToday(astro::ShowAstroList)] {
                mainwindow::DisplayMode = 15;
                showAstroList();
            } },
        { "Kategorien", [] { actions::Show_Edit_Event_Category(); } },
        { "Notizkategorien", [] { actions::Show_Edit_Note_Category(); } },
        { "Adressspalten", [] { actions::Show_Edit_Address_Columns(); } },
        { "Farben spezieller Tage", [] { actions::Show_Edit_SpecialDays(); } },
    };
    for (const Page &page : pages) {
        // The writer sets the display mode, by which the window lays out the page view: at
        // the first-start size, and in a window as wide as a small screen.
        SCOPED_TRACE(page.name);
        // Has to run before the widths are worked out, because pageViewWidth is given the display
        // mode that the writer sets.
        page.write();
        checkFits(page.name, pageViewWidth(mainwindow::DisplayMode));
        // Loads the same written page again, only at another width.
        checkFits(page.name, pageViewWidth(mainwindow::DisplayMode, 1280));
    }
}

// Accepts either form of the weekday names in a header, long or short, provided it stands on one
// line and has room in its cell.
TEST_F(PageWidth, MonthCalendarWeekdaysNeverBreakInsideTheName)
{
    // Both lists begin with Monday, in the order of the calendar's columns, because a header is
    // compared by its position.
    const QStringList longNames { "Montag", "Dienstag", "Mittwoch", "Donnerstag", "Freitag",
        "Samstag", "Sonntag" };
    const QStringList shortNames { "Mo", "Di", "Mi", "Do", "Fr", "Sa", "So" };
    // Per header: its shown texts, each with the number of lines it takes and whether its
    // cell leaves it room.
    const QString headers = QStringLiteral(
        "(function () { var out = [];"
        " document.querySelectorAll('td.weekdaynames, td.weekenddaynames')"
        "  .forEach(function (td) {"
        "  var cs = getComputedStyle(td);"
        "  var room = td.clientWidth - parseFloat(cs.paddingLeft) - parseFloat(cs.paddingRight);"
        "  var w = document.createTreeWalker(td, NodeFilter.SHOW_TEXT); var shown = [];"
        "  for (var n = w.nextNode(); n; n = w.nextNode()) {"
        "   var g = document.createRange(); g.selectNodeContents(n);"
        "   var rects = g.getClientRects(); if (!rects.length) continue;"
        "   shown.push(n.textContent + ' ' + rects.length + ' '"
        "    + (g.getBoundingClientRect().width <= room + 0.5 ? 'fits' : 'cut')); }"
        "  out.push(shown.join('|')); });"
        " return out; })()");
    // Four font sizes at nine widths make 36 layouts. The sheets must be rebuilt after the size is
    // set and before the page is written, otherwise the page would keep the previous size.
    for (const double size : { 8.0, 10.0, 13.5, 18.0 }) {
        settings::SettingHTMLFontSize = size;
        views::BuildStyleSheets();
        platform::OleDate d = day(2026, 3, 14);
        views::Show_Month_Calendar(d);
        // The first-start width, widths around the change to the long names, wide windows.
        for (const int width : { pageViewWidth(24), 640, 700, 740, 780, 820, 900, 1200, 1600 }) {
            SCOPED_TRACE(QStringLiteral("%1 pt, %2 px").arg(size).arg(width).toStdString());
            ASSERT_TRUE(showWrittenPage(width));
            const QStringList found = evaluate(*s_view, headers).toStringList();
            // Guards the accesses by position below and makes sure that the script found one
            // header for each weekday.
            ASSERT_EQ(found.size(), 7);
            for (int c = 0; c < 7; ++c) {
                // A good header reads "Donnerstag 1 fits", a broken one "Donnerstag 2 cut". Hidden
                // text takes no lines and is left out by the script, so a header showing both
                // forms gives two parts joined by a bar and matches neither name.
                const bool wide = found.at(c) == longNames.at(c) + QStringLiteral(" 1 fits");
                EXPECT_TRUE(wide || found.at(c) == shortNames.at(c) + QStringLiteral(" 1 fits"))
                    << found.at(c).toStdString();
                // Applies to sizes 8 and 10 at widths 1200 and 1600. With larger type the short
                // names are accepted at these widths too.
                if (width >= 1200 && size <= 10) {
                    EXPECT_TRUE(wide)
                        << "a wide window shows the long names: " << found.at(c).toStdString();
                }
            }
        }
    }
}

// The buttons "<<", "... wählen" and ">>" of the day, week, month and year pages stand on one
// line at the same place whatever the title beside them: a long date, a holiday's name under
// it or a long word that wraps does not move them. A user who clicks ">>" twice hits ">>"
// again, not the button that a wrapped line brought under the pointer.
TEST_F(PageWidth, PeriodButtonsStayInPlaceWhateverTheTitle)
{
    // One kind of page: the ids of its three buttons from left to right, its writer, and the dates
    // whose titles are compared with each other.
    struct Heading
    {
        const char *name;
        const char *buttons[3];
        // Takes the date by value, so the function has its own copy to hand to writers that want a
        // reference.
        std::function<void(platform::OleDate)> write;
        QList<platform::OleDate> days; // titles short and long
    };
    // The dates are chosen for their titles: the weeks of 1 January and 31 December reach into a
    // neighbouring year, and the year page sets the three digits of 101 against the four of 2026.
    const Heading headings[] = {
        { "Tag", { "prevday", "selday", "nextday" },
            [](platform::OleDate d) { views::Show_Day(d); },
            { day(2026, 5, 4), day(2026, 9, 30), day(2026, 12, 17),
                // the long holiday names of the test data under the date
                day(2026, 3, 14), day(2026, 3, 17) } },
        { "Woche", { "prevweek", "selweek", "nextweek" },
            [](platform::OleDate d) { views::Show_Week(d); },
            { day(2026, 1, 1), day(2026, 3, 14), day(2026, 12, 31) } },
        { "Monatsliste", { "prevmonth", "selmonth", "nextmonth" },
            [](platform::OleDate d) {
                bool print = false;
                views::show_Month(d, print);
            },
            { day(2026, 5, 4), day(2026, 9, 30) } },
        { "Monatskalender", { "prevmonth", "selmonth", "nextmonth" },
            [](platform::OleDate d) { views::Show_Month_Calendar(d); },
            { day(2026, 5, 4), day(2026, 9, 30) } },
        { "Jahr", { "prevyear", "selyear", "nextyear" },
            [](platform::OleDate d) { views::Show_Year(d); },
            { day(101, 6, 1), day(2026, 3, 14) } },
    };
    // Each button's place on the page: its left and right edges counted from the right edge
    // of the view, its top, and the room between it and the page's right edge. A scroll bar
    // that a longer page brings moves nothing either.
    const auto places = [](const char *const ids[3]) {
        // Gives one string of four numbers per button, or "none" if the button is missing. In a
        // window 800 wide without a scroll bar, a button from 700 to 760 with its top at 40 gives
        // "100 40 40 40". The scroll offsets are taken into account so that the place is one on
        // the page and not in the visible part.
        return QStringLiteral(
            "['%1', '%2', '%3'].map(function (id) {"
            " var b = document.querySelector('button#' + id); if (!b) return 'none';"
            " var r = b.getBoundingClientRect(); var w = window.innerWidth;"
            " return [Math.round(w - r.left - window.scrollX),"
            "  Math.round(w - r.right - window.scrollX), Math.round(r.top + window.scrollY),"
            "  Math.round(document.documentElement.clientWidth - r.right - window.scrollX)]"
            "  .join(' '); })")
            .arg(QLatin1String(ids[0]), QLatin1String(ids[1]), QLatin1String(ids[2]));
    };
    for (const Heading &heading : headings) {
        SCOPED_TRACE(heading.name);
        // Written once in advance only so that the display mode is set, from which the widths
        // below are worked out.
        heading.write(heading.days.first());
        const qint16 mode = mainwindow::DisplayMode;
        // The first-start size, the page view at 200 % on a screen 1600 pixels wide and a
        // narrower one, a wide window.
        for (const int width : { pageViewWidth(mode), 470, 400, pageViewWidth(mode, 1280) }) {
            SCOPED_TRACE(width);
            // Starts afresh for each width, since buttons are compared between titles and not
            // between widths.
            QStringList first;
            for (const platform::OleDate d : heading.days) {
                SCOPED_TRACE(platform::isoDate(d).toStdString());
                heading.write(d);
                ASSERT_TRUE(showWrittenPage(width));
                const QStringList found = evaluate(*s_view, places(heading.buttons)).toStringList();
                ASSERT_EQ(found.size(), 3);
                // Missing parts read as empty text, and as 0 when turned into a number. A button
                // reported as "none" therefore does not crash the test but fails the comparisons
                // below.
                const auto at = [&](int i, int k) { return found.at(i).split(u' ').value(k); };
                // One line, in their order, within the view.
                EXPECT_EQ(at(0, 2), at(1, 2)) << found.join(u'|').toStdString();
                EXPECT_EQ(at(1, 2), at(2, 2)) << found.join(u'|').toStdString();
                // The distances count from the right edge, so the larger number stands further
                // left: the back button must exceed the middle one, and that one the forward
                // button.
                EXPECT_GT(at(0, 0).toInt(), at(1, 0).toInt());
                EXPECT_GT(at(1, 0).toInt(), at(2, 0).toInt());
                // Negative means beyond the edge, so -5 is a button reaching 5 pixels out of the
                // page. Checking the last button is enough because the order above makes it the
                // rightmost.
                EXPECT_GE(at(2, 3).toInt(), 0) << "\">>\" outside the page";
                // The first date sets the measure for the dates after it, and its own comparison
                // below passes trivially.
                if (first.isEmpty())
                    first = found;
                // Compares all four numbers of all three buttons at once, so a shift of a single
                // pixel after rounding fails. The conversion lets a failure print both places as
                // readable text.
                EXPECT_EQ(found.join(u'|').toStdString(), first.join(u'|').toStdString())
                    << "the buttons moved with the title";
            }
        }
    }
}

} // namespace
