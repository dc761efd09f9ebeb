// Every kind of clickable thing on every page, clicked as a user clicks it: a real mouse press
// and release on the browser at the element's place, in the running program with the shipped
// sample files. What the click does is read from the page that is shown afterwards (the boxes
// ticked, the order changed, the new entry listed, the other view shown) or from the dialog
// that opened; the page's own text in the program's memory proves nothing here.

#include "programfixture.h"

#include "actions/clickdispatcher.h"
#include "actions/navigationactions.h"
#include "astro/astroform_ui.h"
#include "compute/elementids.h"
#include "mainwindow/prompts_ui.h"

#include <QComboBox>
#include <QDateEdit>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLineEdit>
#include <QPushButton>
#include <algorithm>
#include <cstring>
#include <list>
#include <set>

using namespace programtesting;

namespace {

// One click and what the user must see after it.
struct ClickCase
{
    // GoogleTest takes this as the last part of the test's name, so it must be unique in the table
    // and hold nothing but letters, digits and underscores; a bad or double name stops the test
    // program at its start. The table sets the fields with designated initializers, which C++
    // accepts just in the order of declaration: a field moved here must be moved in each case that
    // sets it.
    const char *name;
    // The menu command that shows the page.
    const char *page;
    // The element clicked: a CSS selector, its first match.
    const char *target;
    // Clicks made first, as the user makes them (a box ticked before "löschen").
    std::vector<const char *> first = {};
    // A script run before the clicks that sets a form's choice (a select box).
    const char *choose = nullptr;
    // The modal window that must open, by its class or its title.
    const char *dialog = nullptr;
    // A text that a message must hold.
    const char *message = nullptr;
    // The address a link must open.
    const char *opens = nullptr;
    // A script on the page shown after the click that must give true. `before` holds the
    // value of `remember`, read on the page before the click.
    const char *remember = nullptr;
    // Both scripts are expressions, not statements: `shown` is put behind a `return` in a function
    // whose one parameter is `before`. It has to yield true itself, so a count needs a comparison,
    // as in `boxes('check_').length == before - 1`. A case without `remember` gets null as
    // `before`.
    const char *shown = nullptr;
    // The click redraws the page: a new page must be shown.
    bool redraws = true;
    // Answers of the message boxes and input boxes the click asks.
    std::vector<ui::Answer> answers = {};
    // Answers and inputs are queued after the clicks of `first` and before the click on `target`,
    // so they are meant for what the target asks. The inputs are read as UTF-8.
    std::vector<const char *> inputs = {};
};

// GoogleTest finds this function by the type of its argument and calls it when it reports a
// parameter. Without it a failing case would be printed as the raw bytes of the struct.
void PrintTo(const ClickCase &c, std::ostream *os)
{
    *os << c.name;
}

// Helpers the scripts of the table use.
const char *const PageHelpers = R"(
    function boxes(prefix) {
        return Array.prototype.slice.call(document.querySelectorAll(
            'input[type=checkbox][id^="' + prefix + '"]'));
    }
    function ticked(prefix) { return boxes(prefix).filter(function (b) { return b.checked; }); }
    function shownRows(prefix) {
        return boxes(prefix).filter(function (b) { return b.offsetParent !== null; });
    }
    function text() { return document.body ? document.body.innerText : ''; }
    function has(selector) { return document.querySelector(selector) !== null; }
    function sortPicture(id) {
        var img = document.querySelector('img[id="' + id + '"]');
        return img ? img.getAttribute('src').replace(/.*\//, '') : '';
    }
)";

// The cases of an address list: the three lists share their links, each is clicked on each.
void addAddressListCases(std::vector<ClickCase> &cases, const char *list, const char *page)
{
    // A ClickCase keeps bare pointers, so the composed names need an owner that outlives the
    // table. The list is static and does not move its elements when it grows, so the pointers
    // handed out for the first address list still hold after the second and third have added
    // theirs.
    static std::list<QByteArray> names;
    // Puts the list's name before the case's, so that the cases shared by the three lists differ:
    // "TelephoneList" and "Tick" give "TelephoneListTick". Without the prefix the names would be
    // there three times, which GoogleTest refuses.
    const auto name = [&](const char *what) {
        names.push_back(QByteArray(list) + what);
        return names.back().constData();
    };
    // The number of tick boxes stands for the number of addresses listed. As `remember` it is read
    // before the click on the target: with 12 boxes before, DeleteTicked wants 11 afterwards, and
    // Category wants any number below 12.
    const char *const count = "boxes('checkAddress_').length";
    // "All" also asks for more than one box, since on a page without boxes 0 ticked of 0 would
    // pass as well. "None" ticks all first, so that there is something to take away. The script of
    // "Category" picks the second entry of the form's first field and ends in `true` to give the
    // evaluation a plain value.
    cases.insert(cases.end(),
        {
            { .name = name("Tick"),
                .page = page,
                .target = "#checkAddress_1",
                .shown = "document.getElementById('checkAddress_1').checked",
                .redraws = false },
            { .name = name("All"),
                .page = page,
                .target = "#select_all",
                .shown = "boxes('checkAddress_').length > 1 && ticked('checkAddress_').length == "
                         "boxes('checkAddress_').length" },
            { .name = name("None"),
                .page = page,
                .target = "#select_none",
                .first = { "#select_all" },
                .shown = "ticked('checkAddress_').length == 0" },
            { .name = name("Category"),
                .page = page,
                .target = "#show_category",
                .choose = "document.forms[0].elements[0].selectedIndex = 1; true",
                .remember = count,
                .shown = "boxes('checkAddress_').length < before" },
            { .name = name("DeleteTicked"),
                .page = page,
                .target = "#execute_action",
                .first = { "#checkAddress_1" },
                .message = "Ausgewählte Datensätze löschen?",
                .remember = count,
                .shown = "boxes('checkAddress_').length == before - 1",
                .answers = { ui::Answer::Ok } },
            { .name = name("Letter"),
                .page = page,
                .target = "[id^='addrnav']",
                .shown = "has('#select_all')" },
            { .name = name("Address"),
                .page = page,
                .target = "[id^='address']",
                .dialog = "Adress-Datensatz",
                .redraws = false },
        });
}

// A navigation shows another day, week, month or year: the page then opens with another text.
const char *const Opening = "text().slice(0, 80)";
// Goes together with `Opening` as `remember`: `before` is then the first 80 characters of the page
// as it was. A change further down the page does not count, so the pair fits just those pages
// whose beginning names the period shown.
const char *const OpenedOtherwise = "text().slice(0, 80) != before";

// Builds the table at the first call and hands out the same one afterwards. Both tests depend on
// that: PageClicks runs the cases, and PageKinds compares their pages and targets with what the
// pages really hold. As a static inside the function, the table is ready whenever the first caller
// comes, whatever the order in which the globals are set up.
const std::vector<ClickCase> &clickCases()
{
    using A = ui::Answer;
    // `redraws` is true unless a case says otherwise, so a click that merely opens an editor or
    // ticks a box needs `.redraws = false`. A selector such as `[id^='edit_']` takes the first
    // match in the order of the page. What `first` does is already part of `before`:
    // SpecialDaysDelete adds an entry and ticks one, then counts, so with 4 entries in the files
    // `before` is 5 and the deletion must leave 4.
    static std::vector<ClickCase> cases {
        // The event list.
        { .name = "EventListTick",
            .page = "Edit_List",
            .target = "#check_1",
            .shown = "document.getElementById('check_1').checked",
            .redraws = false },
        { .name = "EventListAll",
            .page = "Edit_List",
            .target = "#select_event_all",
            .shown = "boxes('check_').length > 1 && ticked('check_').length == "
                     "boxes('check_').length" },
        { .name = "EventListNone",
            .page = "Edit_List",
            .target = "#select_event_none",
            .first = { "#select_event_all" },
            .shown = "ticked('check_').length == 0" },
        { .name = "EventListExpired",
            .page = "Edit_List",
            .target = "#select_event_over",
            .first = { "#select_event_all" },
            .shown = "ticked('check_').length > 0 && ticked('check_').length < "
                     "boxes('check_').length" },
        { .name = "EventListShowTicked",
            .page = "Edit_List",
            .target = "#display_event_selected",
            .first = { "#check_2" },
            .shown = "shownRows('check_').length == 1 && shownRows('check_')[0].id == 'check_2'" },
        { .name = "EventListDeleteTicked",
            .page = "Edit_List",
            .target = "#delete_event_selected",
            .first = { "#check_2" },
            .message = "Ausgewählte Datensätze löschen?",
            .shown = "!has('#check_2') && boxes('check_').length > 1",
            .answers = { A::Ok } },
        { .name = "EventListSortSource",
            .page = "Edit_List",
            .target = "#sort_event_source",
            .shown = "sortPicture('sort_event_source') != 'sort.gif'" },
        { .name = "EventListSortCategory",
            .page = "Edit_List",
            .target = "#sort_event_category",
            .shown = "sortPicture('sort_event_category') != 'sort.gif'" },
        { .name = "EventListSortStart",
            .page = "Edit_List",
            .target = "#sort_event_start",
            .dialog = "mainwindow::Select_Date_Sort",
            .shown = "sortPicture('sort_event_start') != 'sort.gif'" },
        { .name = "EventListSortNext",
            .page = "Edit_List",
            .target = "#sort_event_next",
            .dialog = "mainwindow::Select_Date_Sort",
            .shown = "sortPicture('sort_event_next') != 'sort.gif'" },
        { .name = "EventListSortText",
            .page = "Edit_List",
            .target = "#sort_event_text",
            .shown = "sortPicture('sort_event_text') != 'sort.gif'" },
        // The rows of the calendar's records; which row comes first depends on whether the
        // reminders have sorted the calendar yet (a second after the start), and a birthday's
        // row opens its address.
        { .name = "EventListRecord",
            .page = "Edit_List",
            .target = "td span[id^='edit_']:not([id^='edit_0_'])",
            .dialog = "editing::Record_Details",
            .redraws = false },
        { .name = "EventListMore",
            .page = "Edit_List",
            .target = "a span[id^='edit_']:not([id^='edit_0_'])",
            .dialog = "editing::Record_Details",
            .redraws = false },
        { .name = "EventListBirthday",
            .page = "Edit_List",
            .target = "td span[id^='edit_0_']",
            .dialog = "Adress-Datensatz",
            .redraws = false },
        { .name = "EventListNew",
            .page = "Edit_List",
            .target = "#CreateNewEvent",
            .dialog = "editing::Record_Details",
            .redraws = false },
        { .name = "EventListBack",
            .page = "Edit_List",
            .target = "#back",
            .shown = "!has('#select_event_all') && has('[id^=new_]')" },

        // The to-do list.
        { .name = "TodoListTick",
            .page = "Edit_TodoList",
            .target = "input[id^='check_']",
            .shown = "ticked('check_').length == 1",
            .redraws = false },
        { .name = "TodoListAll",
            .page = "Edit_TodoList",
            .target = "#select_todo_all",
            .shown = "boxes('check_').length > 0 && ticked('check_').length == "
                     "boxes('check_').length" },
        { .name = "TodoListNone",
            .page = "Edit_TodoList",
            .target = "#select_todo_none",
            .first = { "#select_todo_all" },
            .shown = "ticked('check_').length == 0" },
        { .name = "TodoListOverdue",
            .page = "Edit_TodoList",
            .target = "#select_todo_over",
            .first = { "#select_todo_all" },
            .remember = "ticked('check_').length",
            .shown = "ticked('check_').length < before" },
        { .name = "TodoListDeleteTicked",
            .page = "Edit_TodoList",
            .target = "#delete_todo_selected",
            .first = { "#select_todo_all" },
            .message = "Ausgewählte Aufgaben löschen?",
            .shown = "boxes('check_').length == 0",
            .answers = { A::Ok } },
        { .name = "TodoListSortPriority",
            .page = "Edit_TodoList",
            .target = "#sort_todo_priority",
            .shown = "sortPicture('sort_todo_priority') != 'sort.gif'" },
        { .name = "TodoListSortFinished",
            .page = "Edit_TodoList",
            .target = "#sort_todo_finished",
            .shown = "sortPicture('sort_todo_finished') != 'sort.gif'" },
        { .name = "TodoListSortText",
            .page = "Edit_TodoList",
            .target = "#sort_todo_text",
            .shown = "sortPicture('sort_todo_text') != 'sort.gif'" },
        { .name = "TodoListRecord",
            .page = "Edit_TodoList",
            .target = "[id^='todo-ed_']",
            .dialog = "editing::Record_Details",
            .redraws = false },
        { .name = "TodoListNew",
            .page = "Edit_TodoList",
            .target = "#CreateNewTodo",
            .dialog = "editing::Record_Details",
            .redraws = false },
        { .name = "TodoListBack",
            .page = "Edit_TodoList",
            .target = "#back",
            .shown = "!has('#select_todo_all') && has('[id^=new_]')" },

        // The record search, for "e": a record of the calendar among the hits.
        { .name = "RecordSearchRecord",
            .page = "Edit_search",
            .target = "[id^='edit_']:not([id^='edit_0_'])",
            .dialog = "editing::Record_Details",
            .redraws = false },

        { .name = "AddressSearchAddress",
            .page = "Edit_Address_Search",
            .target = "[id^='address']",
            .dialog = "Adress-Datensatz",
            .redraws = false },

        // The diary and the notes.
        { .name = "DiaryNew",
            .page = "Diary_show",
            .target = "#diary_input",
            .dialog = "Tagebucheintrag für den 14.03.2026",
            .redraws = false },
        { .name = "DiarySearch",
            .page = "Diary_show",
            .target = "#diary_search",
            .dialog = "mainwindow::SearchForm",
            .shown = "has('[id^=diary_ed]')" },
        { .name = "DiaryEdit",
            .page = "Diary_show",
            .target = "[id^='diary_ed']",
            .dialog = "Tagebucheintrag für den",
            .redraws = false },
        { .name = "DiaryDelete",
            .page = "Diary_show",
            .target = "[id^='diary_del']",
            .message = "Eintrag wirklich löschen?",
            .remember = "text()",
            .shown = "text() != before",
            .answers = { A::Ok } },
        { .name = "DiarySearchEntry",
            .page = "Diary_search",
            .target = "[id^='diary_ed']",
            .dialog = "Tagebucheintrag für den",
            .redraws = false },
        { .name = "DiaryRangeEdit",
            .page = "Diary_show_from_to",
            .target = "[id^='diary_ed']",
            .dialog = "Tagebucheintrag für den",
            .redraws = false },
        { .name = "NotesNew",
            .page = "notes_display",
            .target = "#notes_input",
            .dialog = "Notiz am",
            .redraws = false },
        { .name = "NotesSearch",
            .page = "notes_display",
            .target = "[id^='notes_searc']",
            .dialog = "mainwindow::SearchForm",
            .shown = "has('[id^=notes_edit_]')" },
        { .name = "NotesEdit",
            .page = "notes_display",
            .target = "[id^='notes_edit_']",
            .dialog = "Notiz vom",
            .redraws = false },
        { .name = "NotesDelete",
            .page = "notes_display",
            .target = "[id^='notes_delete_']",
            .message = "Eintrag wirklich löschen?",
            .remember = "text()",
            .shown = "text() != before",
            .answers = { A::Ok } },
        { .name = "NotesRangeEdit",
            .page = "notes_from_to",
            .target = "[id^='notes_edit_']",
            .dialog = "Notiz vom",
            .redraws = false },
        { .name = "NotesSearchEntry",
            .page = "notes_search",
            .target = "[id^='notes_edit_']",
            .dialog = "Notiz vom",
            .redraws = false },

        // The global search, for "e": each kind of hit opens its editor. The calendar's hits
        // stand in the order the last marked month left, so an address's birthday (which opens
        // the address) may come first.
        { .name = "GlobalSearchRecord",
            .page = "tools_global_search",
            .target = "[id^='edit_']:not([id^='edit_0_'])",
            .dialog = "editing::Record_Details",
            .redraws = false },
        { .name = "GlobalSearchAddress",
            .page = "tools_global_search",
            .target = "[id^='address']",
            .dialog = "Adress-Datensatz",
            .redraws = false },
        { .name = "GlobalSearchDiary",
            .page = "tools_global_search",
            .target = "[id^='diary_ed']",
            .dialog = "Tagebucheintrag für den",
            .redraws = false },
        { .name = "GlobalSearchNote",
            .page = "tools_global_search",
            .target = "[id^='notes_edit_']",
            .dialog = "Notiz vom",
            .redraws = false },

        // The calendar views: their navigation, a new entry on a day, a record.
        { .name = "StandardNew",
            .page = "Display_Standard",
            .target = "[id^='new_']",
            .dialog = "editing::Select_new_record_type",
            .redraws = false },
        { .name = "ListViewNew",
            .page = "Display_List",
            .target = "[id^='new_']",
            .dialog = "editing::Select_new_record_type",
            .redraws = false },
        { .name = "ListViewRecord",
            .page = "Display_List",
            .target = "[id^='edit_']",
            .dialog = "editing::Record_Details",
            .redraws = false },
        { .name = "DayBack",
            .page = "Display_Day",
            .target = "#prevday",
            .remember = Opening,
            .shown = OpenedOtherwise },
        { .name = "DayOn",
            .page = "Display_Day",
            .target = "#nextday",
            .remember = Opening,
            .shown = OpenedOtherwise },
        { .name = "DayChoose",
            .page = "Display_Day",
            .target = "#selday",
            .dialog = "mainwindow::Date_input" },
        { .name = "DayNewAtATime",
            .page = "Display_Day",
            .target = "[id^='new_'][id$=':00']",
            .dialog = "editing::Select_new_record_type",
            .redraws = false },
        { .name = "DayRecord",
            .page = "Display_Day",
            .target = "[id^='edit_']",
            .dialog = "editing::Record_Details",
            .redraws = false },
        { .name = "WeekBack",
            .page = "Display_Week",
            .target = "#prevweek",
            .remember = Opening,
            .shown = OpenedOtherwise },
        { .name = "WeekOn",
            .page = "Display_Week",
            .target = "#nextweek",
            .remember = Opening,
            .shown = OpenedOtherwise },
        { .name = "WeekChoose",
            .page = "Display_Week",
            .target = "#selweek",
            .dialog = "mainwindow::Date_input" },
        { .name = "WeekNew",
            .page = "Display_Week",
            .target = "[id^='new_']",
            .dialog = "editing::Select_new_record_type",
            .redraws = false },
        { .name = "WeekRecord",
            .page = "Display_Week",
            .target = "[id^='edit_']",
            .dialog = "editing::Record_Details",
            .redraws = false },
        { .name = "MonthBack",
            .page = "Display_Month",
            .target = "#prevmonth",
            .remember = Opening,
            .shown = OpenedOtherwise },
        { .name = "MonthOn",
            .page = "Display_Month",
            .target = "#nextmonth",
            .remember = Opening,
            .shown = OpenedOtherwise },
        { .name = "MonthChoose",
            .page = "Display_Month",
            .target = "#selmonth",
            .dialog = "mainwindow::Date_input" },
        { .name = "MonthNew",
            .page = "Display_Month",
            .target = "[id^='new_']",
            .dialog = "editing::Select_new_record_type",
            .redraws = false },
        { .name = "MonthRecord",
            .page = "Display_Month",
            .target = "[id^='edit_']",
            .dialog = "editing::Record_Details",
            .redraws = false },
        { .name = "MonthCalendarBack",
            .page = "Display_Month_Calendar",
            .target = "#prevmonth",
            .remember = Opening,
            .shown = OpenedOtherwise },
        { .name = "MonthCalendarOn",
            .page = "Display_Month_Calendar",
            .target = "#nextmonth",
            .remember = Opening,
            .shown = OpenedOtherwise },
        { .name = "MonthCalendarChoose",
            .page = "Display_Month_Calendar",
            .target = "#selmonth",
            .dialog = "mainwindow::Date_input" },
        { .name = "MonthCalendarNew",
            .page = "Display_Month_Calendar",
            .target = "[id^='new_']",
            .dialog = "editing::Select_new_record_type",
            .redraws = false },
        { .name = "MonthCalendarRecord",
            .page = "Display_Month_Calendar",
            .target = "[id^='edit_']",
            .dialog = "editing::Record_Details",
            .redraws = false },
        { .name = "YearBack",
            .page = "Display_year",
            .target = "#prevyear",
            .remember = Opening,
            .shown = OpenedOtherwise },
        { .name = "YearOn",
            .page = "Display_year",
            .target = "#nextyear",
            .remember = Opening,
            .shown = OpenedOtherwise },
        { .name = "YearChoose",
            .page = "Display_year",
            .target = "#selyear",
            .dialog = "mainwindow::Year_Input",
            .shown = "has('#prevyear')" },
        { .name = "YearToMonth",
            .page = "Display_year",
            .target = "[id^='jump_to_month']",
            .shown = "has('#prevmonth')" },
        { .name = "YearToWeek",
            .page = "Display_year",
            .target = "[id^='jump_to_week']",
            .shown = "has('#prevweek')" },
        { .name = "YearToDay",
            .page = "Display_year",
            .target = "[id^='jump_to_day']",
            .shown = "has('#prevday')" },

        // The links of a record's text and the birthday's mail on the standard view.
        { .name = "LinkToTheDiary",
            .page = "Display_Standard",
            .target = "[id^='diary_jump_']",
            .shown = "has('[id^=diary_ed]')" },
        { .name = "LinkToADay",
            .page = "Display_Standard",
            .target = "[id^='date_jump_']",
            .shown = "has('#prevday')" },
        { .name = "LinkToTheNotes",
            .page = "Display_Standard",
            .target = "[id^='notes_jump_']",
            .shown = "has('[id^=notes_edit_]')" },
        { .name = "LinkToAFile",
            .page = "Display_Standard",
            .target = "[id^='file:']",
            .opens = "corvessa-link.txt" },
        // A file whose name holds what a link, a URL or a page could take for their own.
        { .name = "LinkToAFileOfAnyName",
            .page = "Display_Standard",
            .target = "[id^='file:'][id*='Konto']",
            .opens = "/Konto 'a' %22b%22 %3Cc%3E %7Cd%7C ]]e[[ &amp; %2541 %231.txt" },
        { .name = "LinkToAnAddress",
            .page = "Display_Standard",
            .target = "[id^='edit_0_']",
            .dialog = "Adress-Datensatz",
            .redraws = false },
        { .name = "WebLink",
            .page = "Display_Standard",
            .target = "[id^='http']",
            .opens = "https://example.org/" },
        { .name = "MailLink",
            .page = "Display_Standard",
            .target = "[id^='mailto:']",
            .opens = "mailto:info@example.org" },
        { .name = "BirthdayMail",
            .page = "Display_Week",
            .target = "[id^='mail_']",
            .opens = "mailto:hilde.sommer@example.org",
            .redraws = false },

        // The edit pages.
        { .name = "EventCategoryNew",
            .page = "Tool_edit_event_category",
            .target = "#category-new",
            .remember = "text()",
            .shown = "text().indexOf('Ausflug') >= 0 && before.indexOf('Ausflug') < 0",
            .inputs = { "Ausflug" } },
        { .name = "EventCategoryTick",
            .page = "Tool_edit_event_category",
            .target = "[id^='check-category_']",
            .shown = "ticked('check-category_').length == 1",
            .redraws = false },
        { .name = "EventCategoryDelete",
            .page = "Tool_edit_event_category",
            .target = "#category-execute-action",
            .first = { "[id^='check-category_']" },
            .remember = "boxes('check-category_').length",
            .shown = "boxes('check-category_').length == before - 1",
            .answers = { A::Yes } },
        { .name = "EventCategoryName",
            .page = "Tool_edit_event_category",
            .target = "[id='change-category-text_1']",
            .shown = "text().indexOf('Umbenannt') >= 0",
            .inputs = { "Umbenannt" } },
        { .name = "EventCategoryShown",
            .page = "Tool_edit_event_category",
            .target = "[id^='change-category-display_']",
            .remember = "document.querySelector('[id^=change-category-display_]').outerHTML",
            .shown = "document.querySelector('[id^=change-category-display_]').outerHTML != "
                     "before" },
        { .name = "EventCategoryAdded",
            .page = "Tool_edit_event_category",
            .target = "[id^='change-category-add_']",
            .remember = "document.querySelector('[id^=change-category-add_]').outerHTML",
            .shown = "document.querySelector('[id^=change-category-add_]').outerHTML != before" },
        { .name = "EventCategoryIcon",
            .page = "Tool_edit_event_category",
            .target = "[id^='change-category-icon_']",
            .dialog = "QFileDialog",
            .redraws = false },
        { .name = "EventCategoryColour",
            .page = "Tool_edit_event_category",
            .target = "[id^='change-category-color_']",
            .dialog = "QColorDialog",
            .redraws = false },
        { .name = "EventCategoryDown",
            .page = "Tool_edit_event_category",
            .target = "[id^='shift-down_']",
            .remember = "Array.prototype.map.call(document.querySelectorAll("
                        "'[id^=change-category-text_]'), function (e) { return e.textContent; })"
                        ".join('|')",
            .shown = "Array.prototype.map.call(document.querySelectorAll("
                     "'[id^=change-category-text_]'), function (e) { return e.textContent; })"
                     ".join('|') != before" },
        { .name = "EventCategoryUp",
            .page = "Tool_edit_event_category",
            .target = "[id^='shift-up_']",
            .remember = "Array.prototype.map.call(document.querySelectorAll("
                        "'[id^=change-category-text_]'), function (e) { return e.textContent; })"
                        ".join('|')",
            .shown = "Array.prototype.map.call(document.querySelectorAll("
                     "'[id^=change-category-text_]'), function (e) { return e.textContent; })"
                     ".join('|') != before" },
        { .name = "NoteCategoryNew",
            .page = "Tool_edit_note_category",
            .target = "#note-category-new",
            .shown = "text().indexOf('Garten') >= 0",
            .inputs = { "Garten" } },
        { .name = "NoteCategoryTick",
            .page = "Tool_edit_note_category",
            .target = "[id^='check-note-category_']",
            .shown = "ticked('check-note-category_').length == 1",
            .redraws = false },
        { .name = "NoteCategoryDelete",
            .page = "Tool_edit_note_category",
            .target = "#note-category-delete",
            .first = { "[id^='check-note-category_']" },
            .remember = "boxes('check-note-category_').length",
            .shown = "boxes('check-note-category_').length == before - 1",
            .answers = { A::Yes } },
        { .name = "NoteCategoryName",
            .page = "Tool_edit_note_category",
            .target = "[id='change-note-category-text_1']",
            .shown = "text().indexOf('Umbenannt') >= 0",
            .inputs = { "Umbenannt" } },
        { .name = "NoteCategoryDown",
            .page = "Tool_edit_note_category",
            .target = "[id^='shift-note-down_']",
            .remember = "text()",
            .shown = "text() != before" },
        { .name = "NoteCategoryUp",
            .page = "Tool_edit_note_category",
            .target = "[id^='shift-note-up_']",
            .remember = "text()",
            .shown = "text() != before" },
        { .name = "AddressColumnNew",
            .page = "Tool_edit_address_columns",
            .target = "#new-address-column",
            .dialog = "Spalten auswählen",
            .remember = "boxes('check-address-column_').length",
            .shown = "boxes('check-address-column_').length == before + 1" },
        { .name = "AddressColumnTick",
            .page = "Tool_edit_address_columns",
            .target = "[id^='check-address-column_']",
            .shown = "ticked('check-address-column_').length == 1",
            .redraws = false },
        { .name = "AddressColumnDelete",
            .page = "Tool_edit_address_columns",
            .target = "#delete-address-column",
            .first = { "[id^='check-address-column_']" },
            .remember = "boxes('check-address-column_').length",
            .shown = "boxes('check-address-column_').length == before - 1",
            .answers = { A::Yes } },
        { .name = "AddressColumnChoose",
            .page = "Tool_edit_address_columns",
            .target = "[id^='change-address-column_']",
            .dialog = "Spalten auswählen",
            .remember = "text()",
            .shown = "text() != before" },
        { .name = "AddressColumnDown",
            .page = "Tool_edit_address_columns",
            .target = "[id^='shift-column-down_']",
            .remember = "text()",
            .shown = "text() != before" },
        { .name = "AddressColumnUp",
            .page = "Tool_edit_address_columns",
            .target = "[id^='shift-column-up_']",
            .remember = "text()",
            .shown = "text() != before" },
        { .name = "SpecialDaysNew",
            .page = "Tool_edit_special_days",
            .target = "#SD-new-entry",
            .remember = "boxes('check-SD-category_').length",
            .shown = "boxes('check-SD-category_').length == before + 1" },
        { .name = "SpecialDaysTick",
            .page = "Tool_edit_special_days",
            .target = "[id^='check-SD-category_']",
            .shown = "ticked('check-SD-category_').length == 1",
            .redraws = false },
        { .name = "SpecialDaysDelete",
            .page = "Tool_edit_special_days",
            .target = "#SD-delete-entry",
            .first = { "#SD-new-entry", "[id^='check-SD-category_']" },
            .remember = "boxes('check-SD-category_').length",
            .shown = "boxes('check-SD-category_').length == before - 1",
            .answers = { A::Yes } },
        { .name = "SpecialDaysBackground",
            .page = "Tool_edit_special_days",
            .target = "[id^='SD-change-backgroundcolor_']",
            .dialog = "QColorDialog",
            .redraws = false },
        { .name = "SpecialDaysText",
            .page = "Tool_edit_special_days",
            .target = "[id^='SD-change-textcolor_']",
            .dialog = "QColorDialog",
            .redraws = false },
        { .name = "SpecialDaysDays",
            .page = "Tool_edit_special_days",
            .target = "[id^='SD-change-days_']",
            .dialog = "actions::Add_Delete_SpecialDays",
            .redraws = false },

        // The sun-and-moon page and the lists of holidays and Sundays have nothing to click: a
        // click changes nothing.
        { .name = "SunAndMoon", .page = "Tools_Astro", .target = "td", .redraws = false },
        { .name = "Holidays", .page = "Display_Holidays", .target = "td", .redraws = false },
        { .name = "Sundays", .page = "Display_Sundays", .target = "td", .redraws = false },
    };
    // The lambda runs once, together with the first call. The initialisation of a static serves as
    // the guard: later calls, of which PageKinds makes one for each page, would otherwise append
    // the address cases again and again. It needs no capture because `cases` is static too.
    static const bool lists = [] {
        addAddressListCases(cases, "AddressList", "AddressList");
        addAddressListCases(cases, "TelephoneList", "TelefonList");
        addAddressListCases(cases, "UserList", "ConfigurableAddressList");
        return true;
    }();
    // The value is of no interest, just the effect of its initialiser; this keeps the compiler
    // from warning of an unused variable.
    Q_UNUSED(lists);
    return cases;
}

// Each case runs in a program of its own, as after a fresh start: what a case leaves in the
// program (a category filter, a sort order, a deleted record) never reaches the next one.
bool inOwnProgram()
{
    // Tells the two runs of a case apart: the starting test program does not have the variable,
    // the one it starts does. Whether it is set is what counts, not its value. The name must be
    // the same as the one passed in ActsAndShowsItsResult, or the started program would take
    // itself for the starter.
    return qEnvironmentVariableIsSet("CORVESSA_CLICK_CASE");
}

// The program with the pages' data, its prompts answered and its links caught.
class ClickFixture : public ProgramFixture
{
protected:
    // The test only starts the program in a program of its own.
    virtual bool startsItsOwnProgram() const { return false; }

    // The order matters: the base fixture makes the program first, since the link opener and the
    // connection below need its form and view, and the windows are watched last, when the answers
    // to them are in place.
    void SetUp() override
    {
        // The starter has no window, view or files of its own. TearDown asks the same question, so
        // what was not set up is not taken down either.
        if (startsItsOwnProgram())
            return;
        ProgramFixture::SetUp();
        // A fatal assertion in the base's SetUp leaves just that function, not this one. Without
        // the check the lines below would go on with a form or a view that may not have been made.
        if (HasFatalFailure())
            return;
        // Links open nothing outside the test; the address is what counts.
        actions::setLinkOpener([this](const QUrl &url) { openedLinks << url.toString(); });
        // The click's handler has run when the view's mouse-up has been handed to every
        // receiver: this one is connected after the program's.
        QObject::connect(&view(), &platform::HtmlView::mouseUp, form.get(),
            [this](const platform::PageEvent &event) {
                // The id is stored before the count goes up, so whoever sees the new count finds
                // the id that belongs to it. Qt calls the receivers of a signal in the order they
                // were connected, which is why this one has to be connected after the program's
                // own: the count then says that the handler is through, not merely that the mouse
                // was released.
                lastClicked = event.id;
                // click() compares this count with the one it noted before the press, and so needs
                // no reset between clicks.
                ++handled;
            });
        // Each entry pairs a window, named by its class or its title as in ClickCase::dialog, with
        // what a user would do in it. They serve the commands that show a page as well as the
        // clicks: a search or a range has to be filled in before its page exists.
        answers = {
            { QStringLiteral("mainwindow::SearchForm"),
                [](QWidget *w) {
                    // The cast is not checked at run time. It relies on the key of the entry, so
                    // key and cast must name the same class; the other entries that cast to a form
                    // of the program work in the same way.
                    auto *search = static_cast<mainwindow::SearchForm *>(w);
                    // One letter serves every search that uses this form, so it has to occur in
                    // the diary and the notes of the sample files. The cases that click a hit,
                    // such as DiarySearchEntry and NotesSearchEntry, find no target on a page
                    // without hits.
                    search->TextSearch->setText(QStringLiteral("e"));
                    // Pressing the form's own button sends the search through the program's
                    // handler, just as a user's press would.
                    search->buttonSearch->click();
                } },
            { QStringLiteral("mainwindow::Select_Date_Sort"),
                [](QWidget *w) {
                    // Accepts the form with the choice it opens with. The date and year forms
                    // below are answered likewise, so the period may stay what it was: that is why
                    // DayChoose, WeekChoose and MonthChoose ask for the window and a new page, but
                    // not for another text.
                    static_cast<mainwindow::Select_Date_Sort *>(w)->buttonOk->click();
                } },
            { QStringLiteral("mainwindow::Date_input"),
                [](QWidget *w) { static_cast<mainwindow::Date_input *>(w)->buttonOk->click(); } },
            { QStringLiteral("mainwindow::Year_Input"),
                [](QWidget *w) { static_cast<mainwindow::Year_Input *>(w)->buttonOk->click(); } },
            { QStringLiteral("astro::AstroForm"),
                [](QWidget *w) { static_cast<astro::AstroForm *>(w)->ButtonCalcList_Click(); } },
            // A range of the diary or the notes: from the start of 2025 on.
            { QStringLiteral("Bereich anzeigen"),
                [](QWidget *w) {
                    // The first date field found is taken as the start of the range; the end stays
                    // as the window set it. `first()` needs a non-empty list, so the window must
                    // have a date field. With 1 January 2025 as the start, the days that the links
                    // of prepareFiles name, 2025-01-01 and 2025-09-07, lie in the range.
                    w->findChildren<QDateEdit *>().first()->setDate(QDate(2025, 1, 1));
                    // Ends the dialog as accepted without looking for its button, as this window
                    // is known here by its title and not by a class with named members.
                    static_cast<QDialog *>(w)->accept();
                } },
            // The column chooser: the last column of its list.
            { QStringLiteral("Spalten auswählen"),
                [](QWidget *w) {
                    // The choice has to alter the page, because AddressColumnChoose compares its
                    // text before and after. The last entry must therefore differ from the column
                    // that the case changes. With 9 entries the index is 8; an empty box would
                    // give -1, which selects nothing.
                    auto *combo = w->findChild<QComboBox *>();
                    combo->setCurrentIndex(combo->count() - 1);
                    static_cast<QDialog *>(w)->accept();
                } },
        };
        // From here on a window that opens can be met by the answers above. It stands at the end
        // so that none comes up before they are filled in.
        watchDialogs();
    }

    // GoogleTest calls this even when SetUp has failed, so it may meet a program that was set up
    // in part.
    void TearDown() override
    {
        if (startsItsOwnProgram())
            return;
        // The opener holds a pointer to this fixture, which is destroyed after the test. It is
        // taken back first, before the base takes the program down, so that no link can reach a
        // fixture that is gone.
        actions::setLinkOpener({});
        ProgramFixture::TearDown();
    }

    // The calendar gets a record whose text links to the diary, a day, the notes, a file, an
    // address, a web page and a mail address, and a to-do that is not due yet; an address
    // with a mail address has its birthday tomorrow.
    void prepareFiles() override
    {
        // The two files differ in their names; their content plays no part, since the cases look
        // at the address that was opened. This one has a plain name and goes into the record as it
        // is.
        const QString file = folder + QStringLiteral("/corvessa-link.txt");
        testsupport::writeBytes(file, "Verweis");
        // The name collects characters that have a meaning in the link's brackets, in HTML or in a
        // URL. LinkToAFileOfAnyName shows what must arrive: the `%41` comes back as `%2541`, or it
        // would be read as the letter A, and the `#` as `%23`, or the rest of the name would
        // become a fragment. A change here has to be made in that case too.
        const QString named
            = folder + QStringLiteral("/Konto 'a' \"b\" <c> |d| ]]e[[ &amp; %41 #1.txt");
        testsupport::writeBytes(named, "Verweis");
        const QString calendar = folder + QStringLiteral("/kalender-beispiel.cvk");
        QByteArray text = testsupport::readBytes(calendar);
        const QByteArray records = QStringLiteral(
            "  <record>\r\n    <id value=\"100\" />\r\n    <category>Termin</category>\r\n"
            "    <start><date year=\"2026\" month=\"3\" day=\"14\" /><time hour=\"10\" "
            "minute=\"0\" second=\"0\" /></start>\r\n    <end><date year=\"2026\" month=\"3\" "
            "day=\"14\" /><time hour=\"11\" minute=\"0\" second=\"0\" /><none /></end>\r\n"
            "    <recurrence><none /></recurrence>\r\n    <summary>Verweise</summary>\r\n"
            "    <text>Siehe [[2025-01-01|Tagebuch]] [[datum:2026-03-20|Tag]] "
            "[[notiz:2025-09-07 16:20|Notiz]] [[datei:%1|Datei]] [[datei:%2|Konto]] "
            "[[Hildegard Sommer|Hilde]] "
            "<a href=\"https://example.org/\">Web</a> <a "
            "href=\"mailto:info@example.org\">Post</a></text>\r\n  </record>\r\n\r\n"
            "  <record>\r\n    <id value=\"101\" />\r\n    <category>Aufgabe</category>\r\n"
            "    <start><date year=\"2026\" month=\"4\" day=\"1\" /><time hour=\"0\" "
            "minute=\"0\" second=\"0\" /></start>\r\n    <end><date year=\"2026\" month=\"4\" "
            "day=\"1\" /><time hour=\"0\" minute=\"0\" second=\"0\" /><none /></end>\r\n"
            "    <recurrence><todo /></recurrence>\r\n    <text>Steuererklärung</text>\r\n"
            "  </record>\r\n\r\n")
                                       .arg(file, compute::fileLinkTarget(named))
                                       .toLatin1();
        // Inserts before the last closing tag of the root element, so the new records stand inside
        // it, behind those of the sample file.
        text.insert(text.lastIndexOf("</corvessa>"), records);
        testsupport::writeBytes(calendar, text);
        const QString addresses = folder + QStringLiteral("/adressen-beispiel.cva");
        // The record above stands on Saturday, 14 March 2026, and the birthday moves to the 15th.
        // Both days lie in the week from Monday the 9th to Sunday the 15th, where BirthdayMail
        // looks for the mail link. The text replaced must stand in the sample file exactly like
        // this; otherwise the file is written back unaltered.
        testsupport::writeBytes(addresses,
            testsupport::readBytes(addresses).replace(
                "<birthday>1962-05-14</birthday>", "<birthday>1962-03-15</birthday>"));
    }

    // The helpers go in front of each script because a page drawn anew starts with an empty window
    // and would not know them. The last expression of the script is what comes back, so a script
    // that merely does something ends in `true`.
    QVariant run(const QString &script) { return evaluate(PageHelpers + script); }

    // Where a user clicks the element: the middle of its first line, scrolled into view, once
    // its place has stayed the same over a few frames of the page. Until then the page may still
    // lay out its rows (a long list's chunks, the view placed among them), and a place read
    // then may lie over another row when the press comes. Empty when the element is missing or
    // something else lies over that point.
    std::optional<QPoint> placeOf(const QString &selector, QString *why, QString *id = nullptr)
    {
        // The page reads the element's place in each frame and counts the frames it has kept
        // it; a page shown anew starts again.
        const QString watch = QStringLiteral(R"((function (selector) {
            var watched = window.testPlace;
            if (!watched || watched.selector !== selector) {
                watched = window.testPlace = { selector: selector, key: null, frames: 0,
                    scrolled: false, answer: null };
                var frame = function () {
                    if (window.testPlace !== watched)
                        return;
                    var e = document.querySelector(selector);
                    if (!e) {
                        watched.answer = ['missing'];
                        return;
                    }
                    if (!watched.scrolled) {
                        e.scrollIntoView({block: 'center', inline: 'nearest'});
                        watched.scrolled = true;
                    }
                    var r = e.getClientRects()[0] || e.getBoundingClientRect();
                    var x = r.left + Math.min(r.width / 2, 8), y = r.top + r.height / 2;
                    var key = [x, y, window.innerWidth, window.innerHeight, window.scrollX,
                        window.scrollY].join(',');
                    watched.frames = key === watched.key ? watched.frames + 1 : 0;
                    watched.key = key;
                    var top = document.elementFromPoint(x, y);
                    watched.answer = [watched.frames, x, y, top === e || e.contains(top) ? '' :
                        (top ? top.tagName + '#' + top.id : 'nothing'), e.id];
                    if (watched.frames < 5)
                        requestAnimationFrame(frame);
                };
                requestAnimationFrame(frame);
            }
            return watched.answer;
        })(%1))")
                                  .arg(literal(selector));
        // The page's answer in one of three forms: empty while no frame has been drawn, one entry
        // when the element is missing, or five: the number of frames the place has been kept, x,
        // y, what covers the point (empty if nothing does), and the element's id.
        QVariantList box;
        // Each round sends the same script, yet just the first one starts the frame loop: the
        // state sits in `window.testPlace`, and later rounds with the same selector merely read
        // the answer. If the page is replaced meanwhile, the state goes with it, and the next
        // round begins again on the new page, scrolling included.
        const bool settled = testsupport::waitUntil(
            [&] {
                box = run(watch).toList();
                // The first frame sets the key and counts 0, so a count of 5 means six equal
                // readings in a row; a shift at the fourth frame sets it back to 0. The key holds
                // the window's size and scroll position too, so a resize also starts the count
                // again. A missing element ends the wait at once instead of using up the time.
                return (box.size() == 1) || (box.size() == 5 && box[0].toInt() >= 5);
            },
            TimeoutMs);
        if (box.size() == 1) {
            *why = selector + QStringLiteral(" is not on the page");
            return std::nullopt;
        }
        // The second condition covers a page that drew no frame in time and so left the list
        // empty; the entries below are read by index and need all five.
        if (!settled || box.size() != 5) {
            *why = QStringLiteral("the place of ") + selector
                + QStringLiteral(" did not settle on the page");
            return std::nullopt;
        }
        // Read anew at the next click.
        run(QStringLiteral("window.testPlace = null; true"));
        // The point counts as free when the topmost element there is the target itself or
        // something inside it, such as an image in a link. Otherwise the page names the tag and id
        // of what lies there, or "nothing" when the point is outside the visible part of the page.
        if (!box[3].toString().isEmpty()) {
            *why = selector + QStringLiteral(" is covered by ") + box[3].toString();
            return std::nullopt;
        }
        // Handed out so that click() can compare it with the id the program reports. It is written
        // just when a place is returned.
        if (id)
            *id = box[4].toString();
        return QPoint(qFloor(box[1].toDouble()), qFloor(box[2].toDouble()));
    }

    static QString literal(const QString &text)
    {
        // Turns a text into a string literal for a script, with quotes and backslashes escaped by
        // the JSON writer. The text is wrapped in an array because a QJsonDocument holds an array
        // or an object, not a bare string.
        const QByteArray json = QJsonDocument(QJsonArray { text }).toJson(QJsonDocument::Compact);
        // Cuts off the brackets of the array: `["#back"]` has 9 characters, and the 7 from the
        // second on are `"#back"` with its quotes.
        return QString::fromUtf8(json.mid(1, json.size() - 2));
    }

    // Presses and releases the left button on the element and waits until its handler has
    // run and the page it drew, if any, has loaded. False (with the reason) when it could not.
    bool click(const QString &selector, QString *why)
    {
        // Stays empty for a target without an id, such as the `td` of the pages with nothing to
        // click. The comparison after the click is then left out, since there is nothing to
        // compare.
        QString id;
        const std::optional<QPoint> point = placeOf(selector, why, &id);
        if (!point)
            return false;
        // Noted before the events are sent. Taken later, it could already include this click, and
        // the loop below would wait for one that does not come.
        const int before = handled;
        // The events go to the widget that takes the view's input, not to the view around it. The
        // place read from the page is used in this widget's coordinates, also for the global
        // position, so its origin has to be that of the page.
        QWidget *target = view().focusProxy();
        // The move comes first, as with a real mouse, so the page knows the pointer is over the
        // element before the button goes down.
        for (const QEvent::Type type :
            { QEvent::MouseMove, QEvent::MouseButtonPress, QEvent::MouseButtonRelease }) {
            // Qt's rule for mouse events: a move names no button as its cause, while press and
            // release name the one that changed.
            const Qt::MouseButton button
                = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
            // The buttons held after the event, not before it: the left one at the press, none at
            // the release. With the button still held at the release, the event would describe a
            // drag that goes on.
            const Qt::MouseButtons held
                = type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton;
            QMouseEvent event(
                type, *point, target->mapToGlobal(*point), button, held, Qt::NoModifier);
            // `sendEvent` delivers at once and does not take the event over, so it may live on the
            // stack. That the widget has received it does not yet mean the page has reported it;
            // hence the wait below.
            QApplication::sendEvent(target, &event);
        }
        QElapsedTimer clock;
        clock.start();
        // Lets the program work until the count moves or the time is up. A modal window opened by
        // the handler runs inside `processEvents`, so the loop goes on, and the clock is asked
        // again, after that window has been answered and closed.
        while (handled == before && clock.elapsed() < TimeoutMs)
            QApplication::processEvents(QEventLoop::AllEvents, 20);
        if (handled == before) {
            *why = QStringLiteral("the click on ") + selector + QStringLiteral(" never arrived");
            return false;
        }
        // The element under the point when the button came: another one means the rows moved
        // after the place was read.
        if (!id.isEmpty() && !lastClicked.isEmpty() && lastClicked != id) {
            *why = QStringLiteral("the click on ") + selector + QStringLiteral(" (") + id
                + QStringLiteral(") landed on ") + lastClicked;
            return false;
        }
        // The handler may have drawn a new page, and the next script must not run on the old one
        // or on one half loaded. Where the click drew nothing, the page already shown is the one
        // asked about.
        if (!view().waitForLoad(TimeoutMs)) {
            *why = QStringLiteral("the page after the click did not load");
            return false;
        }
        // A page that a refused navigation cancelled is loaded again: a few frames of the page
        // shown let such a navigation start (a page shown anew meanwhile counts none).
        testsupport::waitForFrames(view(), 3, TimeoutMs);
        // Waits a second time, for a load that began during the frames above. Without it the
        // checks could read a page that is about to be replaced.
        return view().waitForLoad(TimeoutMs);
    }

    // Shows the page of a menu command.
    bool showPage(const char *command)
    {
        // Runs the command by its name, the `page` of a case. A command that asks something first,
        // such as Diary_search or notes_from_to, gets its answer from the list filled in SetUp, so
        // those windows count as opened too until the test clears the record.
        mainwindow::runCommand(QLatin1String(command));
        return view().waitForLoad(TimeoutMs);
    }

    // How many releases of the mouse the program has dealt with. It counts up for the whole test;
    // click() looks at the difference.
    int handled = 0;
    QString lastClicked; // the id of the element the last click was reported on
    // The addresses as `QUrl::toString` writes them, in the order of the clicks. It starts empty
    // with each test, as GoogleTest makes a new fixture for each one.
    QStringList openedLinks;
};

// The same test runs twice for a case: in the starting program, where it has no page and merely
// starts the other, and in the started one, where it does the work. Which of the two it is,
// inOwnProgram() tells.
class PageClicks : public ClickFixture, public ::testing::WithParamInterface<ClickCase>
{
protected:
    bool startsItsOwnProgram() const override { return !inOwnProgram(); }
};

// The steps keep a strict order: show the page, set the form's choice, make the first clicks, read
// `remember`, queue the answers, clear the records of windows and messages, click the target, and
// compare. Whatever is checked at the end must stem from the target's click alone, so the noting
// and clearing stand right before it.
TEST_P(PageClicks, ActsAndShowsItsResult)
{
    if (!inOwnProgram()) {
        runCurrentTestInItsOwnProgram("CORVESSA_CLICK_CASE", QStringLiteral("1"), 120000);
        // Nothing may follow in the starter: SetUp made no program here, and a call of view() or
        // run() would have no page to work on.
        return;
    }
    const ClickCase &c = GetParam();
    ASSERT_TRUE(showPage(c.page));
    // Set once the page has loaded and before any click, because the button clicked later sends
    // the form as it stands then. The choice belongs to the page now shown, so it goes with a
    // target on that same page.
    if (c.choose)
        run(QLatin1String(c.choose));
    QString why;
    // Each of these goes through click() and so waits for the page it draws; the next selector is
    // looked up on the new page. EventListNone, for one, ticks all entries on a first page and
    // clicks the target on the second. A failure here ends the case, as the target would meet a
    // page in the wrong state.
    for (const char *selector : c.first) {
        ASSERT_TRUE(click(QLatin1String(selector), &why)) << why.toStdString();
    }
    const QVariant remembered = c.remember ? run(QLatin1String(c.remember)) : QVariant();
    for (ui::Answer answer : c.answers)
        dialogs.answers.push_back(answer);
    for (const char *input : c.inputs)
        dialogs.inputs << QString::fromUtf8(input);
    // Showing the page may have opened windows by itself, such as the search form for
    // Diary_search. Left in the list, they would fail a case that expects none, or pass one that
    // expects a window of the same kind.
    opened.clear();
    dialogs.messages.clear();
    // The number of the page shown just before the click. Pages drawn by the command or by the
    // first clicks are thereby left out of the comparison below.
    const quint64 serial = view().document().serial();

    // Fatal, since the checks below would otherwise judge a page on which nothing was clicked.
    ASSERT_TRUE(click(QLatin1String(c.target), &why)) << why.toStdString();

    if (c.dialog) {
        // A part of the class or title is enough: "Notiz vom" fits whatever date follows, while
        // DiaryNew gives the whole title with its day. The line breaks between the windows keep
        // the end of one name and the start of the next from forming a match.
        EXPECT_TRUE(opened.join(u'\n').contains(QString::fromUtf8(c.dialog)))
            << "opened: " << opened.join(u',').toStdString()
            << "\nmessages: " << dialogs.texts().join(u'|').toStdString();
    } else {
        // A case that names no window asserts that none was opened. A message box is looked up
        // among the messages instead, and a case that queues an answer without naming a message
        // leaves its text unchecked.
        EXPECT_TRUE(opened.isEmpty()) << opened.join(u',').toStdString();
    }
    if (c.message) {
        EXPECT_TRUE(dialogs.texts().join(u'|').contains(QString::fromUtf8(c.message)))
            << dialogs.texts().join(u'|').toStdString();
    }
    if (c.opens) {
        // A part of the address is enough here as well, because a file's address begins with the
        // test's folder, which differs from run to run.
        EXPECT_TRUE(openedLinks.join(u' ').contains(QString::fromUtf8(c.opens)))
            << openedLinks.join(u' ').toStdString();
    }
    // With `redraws` false the question is left open; it does not assert that the page stayed.
    // WebLink and LinkToAFile keep the default: although the address is opened elsewhere, the view
    // must show its page anew, while BirthdayMail does not ask for that.
    if (c.redraws) {
        EXPECT_GT(view().document().serial(), serial) << "the click drew no page";
    }
    if (c.shown) {
        // Carries the remembered value back into the page as JSON, so a text arrives with its
        // quotes and line breaks escaped and a number stays a number: 5 becomes `[5]`. The array
        // is there because a JSON document needs one at the top; the script takes its first
        // element. An invalid value becomes `[null]`.
        const QString before
            = QString::fromUtf8(QJsonDocument(QJsonArray { QJsonValue::fromVariant(remembered) })
                                    .toJson(QJsonDocument::Compact));
        // For EventCategoryDelete with 5 boxes before, the script ends in `return
        // boxes('check-category_').length == before - 1; })([5][0])`. Both parts go in with one
        // call of `arg`, since the remembered text of a whole page may itself hold a percent sign
        // and a digit, which a second call would take for a marker.
        const QVariant result = run(QStringLiteral("(function (before) { return %1; })(%2[0])")
                                        .arg(QString::fromUtf8(c.shown), before));
        // A script that fails gives no true and so fails the case as well. The start of the page
        // and the remembered value are printed with it, because the started program's page is gone
        // once the test ends.
        EXPECT_EQ(result, QVariant(true))
            << "shown: " << c.shown
            << "\npage: " << run(QStringLiteral("text().slice(0, 600)")).toString().toStdString()
            << "\nbefore: " << before.toStdString();
    }
}

// The last argument names each test after its case, so DayBack runs as
// EveryKind/PageClicks.ActsAndShowsItsResult/DayBack and can be picked alone with GoogleTest's
// filter. The cases are copied into the suite, but their texts are not: the copies point to the
// same characters, which is why the table's names must live as long as the program.
INSTANTIATE_TEST_SUITE_P(EveryKind, PageClicks, ::testing::ValuesIn(clickCases()),
    [](const ::testing::TestParamInfo<ClickCase> &info) { return std::string(info.param.name); });

// The table misses no kind: every clickable thing on each of its pages (by the word its id
// begins with, and every tick box) is the target of a case of that page.
class PageKinds : public ClickFixture
{
};

// Shows the pages one after another in a single program; it clicks nothing, so no page is altered
// for the next. For each page it gathers the kinds that are there and the kinds that the table's
// targets hit, and reports those without a target. A new click word that turns up on one of these
// pages thus asks for a new case.
TEST_F(PageKinds, EveryKindOfEveryPageIsClickedInTheTable)
{
    std::vector<const char *> pages;
    for (const ClickCase &c : clickCases()) {
        // Compares the text and not the pointers, as two equal literals need not share an address.
        // The pages keep the order in which the table first names them.
        if (std::find_if(pages.begin(), pages.end(),
                [&](const char *p) { return std::strcmp(p, c.page) == 0; })
            == pages.end())
            pages.push_back(c.page);
    }
    // Every page of the menus that lists or links anything is in the table.
    for (const char *page : { "Edit_List", "Edit_TodoList", "Edit_search", "AddressList",
             "TelefonList", "ConfigurableAddressList", "Edit_Address_Search", "Diary_show",
             "Diary_show_from_to", "Diary_search", "notes_display", "notes_from_to", "notes_search",
             "Display_Standard", "Display_List", "Display_Day", "Display_Week", "Display_Month",
             "Display_Month_Calendar", "Display_year", "Display_Holidays", "Display_Sundays",
             "Tools_Astro", "tools_global_search", "Tool_edit_event_category",
             "Tool_edit_note_category", "Tool_edit_address_columns", "Tool_edit_special_days" }) {
        // The loop below goes through the pages of the table, so a page whose cases were all
        // removed would drop out unseen. This list, written out by hand, notices it. The check is
        // not fatal, so one run names each page that is absent.
        EXPECT_TRUE(std::find_if(pages.begin(), pages.end(),
                        [&](const char *p) { return std::strcmp(p, page) == 0; })
            != pages.end())
            << page;
    }
    // The kind of an element by its id: its click word, a tick box, or nothing to click.
    const auto kindOf = [](const QString &id, const QString &tag, const QString &type) {
        // Asked before the click words, so that tick boxes form one kind whatever their ids begin
        // with. The page's cases must then hit one box, not one for each prefix. HTML pages give
        // tag names in capitals, hence INPUT.
        if (tag == QLatin1String("INPUT") && type == QLatin1String("checkbox"))
            return QStringLiteral("tick box");
        // The program's own matching decides, the same table of words that its clicks are looked
        // up in, so the test keeps no second list. A negative row means that the id begins with no
        // such word; the empty kind stands for that.
        const int row = actions::matchToken(id);
        return row < 0 ? QString() : QString::fromLatin1(actions::clickTokens()[size_t(row)].token);
    };
    // Gives one entry of id, tag and type for each element of whatever list replaces `%1`. An
    // element without a type has no such property, and the `String` call turns its absence into an
    // empty text, so the three values can be read without further checks.
    const QString describe = QStringLiteral("Array.prototype.map.call(%1, function (e) {"
                                            " return [e.id, e.tagName, String(e.type || '')]; })");
    // The links that a record's text brings (and a birthday's mail) act alike on every page
    // that shows the text: each is clicked on one page.
    const std::set<QString> textLinks { QStringLiteral("diary_jump"), QStringLiteral("date_jump"),
        QStringLiteral("notes_jump"), QStringLiteral("file:"), QStringLiteral("http:"),
        QStringLiteral("mailto:"), QStringLiteral("mail_") };
    for (const char *page : pages) {
        // Adds the page's name to each failure reported in this round, since the checks below do
        // not mention it.
        SCOPED_TRACE(page);
        ASSERT_TRUE(showPage(page));
        std::set<QString> onPage;
        for (const QVariant &item :
            run(describe.arg(QStringLiteral("document.querySelectorAll('[id]')"))).toList()) {
            const QVariantList e = item.toList();
            const QString kind = kindOf(e[0].toString(), e[1].toString(), e[2].toString());
            // Most of what carries an id may be nothing to click, such as a form or a table; the
            // empty kind is dropped here so that it does not count as missing later.
            if (!kind.isEmpty())
                onPage.insert(kind);
        }
        std::set<QString> clicked;
        for (const ClickCase &c : clickCases()) {
            if (std::strcmp(c.page, page) != 0)
                continue;
            // Looks the target up on the page as the command shows it, without the case's first
            // clicks. A target that is not there gives null, which `filter(Boolean)` removes: the
            // list is then empty, where reading the id of null would end the script with an error.
            const QVariantList e
                = run(describe.arg(QStringLiteral("[document.querySelector(%1)].filter(Boolean)")
                                       .arg(literal(QLatin1String(c.target)))))
                      .toList();
            if (!e.isEmpty()) {
                const QVariantList first = e.first().toList();
                // The kind of the element really hit is entered, not the word in the selector, so
                // a selector that catches something else does not cover the kind it was written
                // for. The `td` of the pages with nothing to click may enter an empty kind; that
                // does no harm, as `onPage` holds none.
                clicked.insert(
                    kindOf(first[0].toString(), first[1].toString(), first[2].toString()));
            }
        }
        QStringList missing;
        // Asked in one direction: each kind on the page needs a target, while a target whose kind
        // is not there is no failure here. On Display_Day, for instance, the arrows, the day's
        // choice, new entries and records are covered by its cases, and the links within a
        // record's text by `textLinks`.
        for (const QString &kind : onPage) {
            if (!clicked.count(kind) && !textLinks.count(kind))
                missing << kind;
        }
        // Names all the kinds missing from the page at once and goes on with the next page.
        EXPECT_TRUE(missing.isEmpty()) << missing.join(u", ").toStdString();
    }
}

} // namespace
