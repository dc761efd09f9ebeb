/*
 * Turns the id of a clicked page element into a call of the matching action. The mouse-up handler
 * looks for a row of a fixed table whose token begins the id; the runner of that row reads
 * numbers, dates or text out of the id, checks them against the loaded lists and calls a slot of
 * the shared ClickActions object. An empty slot is passed over. The runner's result then ends the
 * click or lets the search go on behind that row. Text positions handed to the parsing helpers
 * count from 1, while QString's own calls count from 0.
 */
#include "actions/clickdispatcher.h"

#include "platform/vbnum.h"
#include "records/addressrecord.h"
#include "records/calendarrecord.h"
#include "records/diaryfile.h"
#include "records/notesfile.h"
#include "settings/categories.h"
#include "settings/settings.h"
#include "views/pageframe.h"

#include <array>
#include <cmath>
#include <limits>

namespace actions {

namespace {

// End stops the handling of the click; Continue resumes the search at the next table row, with a
// fresh ClickEvent.
enum class After { End, Continue };

using Runner = After (*)(ClickEvent &click);

// Pairs the beginning of an id with the function that handles such ids.
struct Row
{
    ClickToken token;
    Runner run;
};

// --- Reading and checking ---------------------------------------------------------------

// The whole part of a number as a 32-bit value; false when it does not fit.
bool wholeNumber(double value, qint32 *out)
{
    // Cuts towards zero, so -3.7 becomes -3. The range is tested before the cast, because
    // converting a double that does not fit is undefined; the negated form also rejects NaN. On
    // failure *out keeps its old value.
    const double whole = std::trunc(value);
    if (!(whole >= double(std::numeric_limits<qint32>::min())
            && whole <= double(std::numeric_limits<qint32>::max())))
        return false;
    *out = qint32(whole);
    return true;
}

// Fails only on a number too large for 32 bits. Missing digits read as 0 and count as success, so
// callers must check that 0 is acceptable.
bool numberFrom(const QString &id, int pos, qint32 *out)
{
    return wholeNumber(numberAt(id, pos), out);
}

// The value of the text after the first "_": the row of an edit page.
bool rowOf(const QString &id, qint32 *row)
{
    // The + 2 steps over the underscore and changes from 0-based to 1-based: in "shift-up_3" the
    // underscore has index 8 and the digit position 10.
    const int underscore = id.indexOf(QLatin1Char('_'));
    return underscore >= 0 && numberFrom(id, underscore + 2, row);
}

// Searches by the Id field, since ids need not equal list positions. Takes time proportional to
// the list, and passes over element 0, which is no record.
bool recordExists(qint32 recordId)
{
    const auto &records = records::CalendarRecords;
    for (int i = 1; i <= records::upperBound(records); ++i) {
        if (records.at(i).Id == recordId)
            return true;
    }
    return false;
}

// Here the number in the page id is the list position itself, not an Id field, so a range check is
// enough. Position 0 is not an address.
bool addressExists(qint32 index)
{
    return index >= 1 && index <= records::upperBound(records::AddressRecords);
}

// Like addresses, diary entries are named by their position from 1 upwards.
bool diaryEntryExists(qint32 index)
{
    return index >= 1 && index <= records::upperBound(records::DiaryRecords);
}

// Notes are named by their Id field, so the list has to be searched.
bool noteExists(qint32 noteId)
{
    const auto &notes = records::NoteRecords;
    for (int i = 1; i <= records::upperBound(notes); ++i) {
        if (notes.at(i).Id == noteId)
            return true;
    }
    return false;
}

// Runs a slot when it is filled.
void run(const Action &action, const ClickEvent &click)
{
    if (action)
        action(click);
}

// The first valid row differs between lists: 1 where element 0 is not a row, 0 where it is.
template <typename List> bool rowInList(qint32 row, const List &list, int first)
{
    return row >= first && row < list.size();
}

// A row action of an edit page whose list has the rows first..upper bound.
template <typename List>
After rowAction(ClickEvent &click, Action ClickActions::*slot, const List &list, int first)
{
    // The row is checked against the list as it is at the time of the click, so an id left on a
    // page after rows were removed calls nothing.
    if (rowOf(click.id, &click.number) && rowInList(click.number, list, first))
        run(clickActions().*slot, click);
    return After::End;
}

// For ids that carry no value the action needs: the slot runs without any check, and the table row
// chooses whether the click ends.
After plain(const ClickEvent &click, Action ClickActions::*slot, After after)
{
    run(clickActions().*slot, click);
    return after;
}

// The record id of "edit_", "list_" and "todo-ed_" ids at pos, and the source behind it.
bool readRecord(ClickEvent &click, int pos)
{
    if (!numberFrom(click.id, pos, &click.record))
        return false;
    // The 1-based pos, used here as an index, is the character after the number's first one, so
    // the search finds the underscore behind it. "edit_12_3" with pos 6 gives record 12 and source
    // 3; without a second underscore the source is left alone.
    const int underscore = click.id.indexOf(QLatin1Char('_'), pos);
    if (underscore >= 0)
        numberFrom(click.id, underscore + 2, &click.source);
    return true;
}

// A record id names something: a record of the calendar file (> 0), an additional file's
// record (< 0, the file exists), or for 0 the address behind "edit_0_" / "list_0_".
bool recordTargetExists(ClickEvent &click, int addressPos)
{
    if (click.record > 0)
        return recordExists(click.record);
    // Record -2 needs at least two additional files as well as a record with the Id -2. Widening
    // to 64 bits before negating keeps the smallest 32-bit value from overflowing.
    if (click.record < 0)
        return -qint64(click.record) <= records::upperBound(records::AddFiles)
            && recordExists(click.record);
    // The number behind "edit_0_" is the address, not a source.
    click.source = 0;
    // In "edit_0_7" position 8 holds the 7. A missing number reads as 0, which no address has, so
    // it is rejected.
    return numberFrom(click.id, addressPos, &click.number) && addressExists(click.number);
}

// --- The rows ---------------------------------------------------------------------------

#define ROW_ACTION(slot, list, first)                                                              \
    [](ClickEvent &c) { return rowAction(c, &ClickActions::slot, list, first); }
// Both macros make lambdas without captures, which convert to the plain function pointer in Row.
// The list argument of ROW_ACTION is evaluated at each click, not when the table is built.
#define PLAIN(slot, after) [](ClickEvent &c) { return plain(c, &ClickActions::slot, after); }

// Passes the whole id on as the address, scheme included. It also serves "https:" ids, which
// matchToken assigns to the same row.
After webLink(ClickEvent &c)
{
    c.text = c.id;
    run(clickActions().openWebLink, c);
    return After::End;
}

// The text keeps its "mailto:" prefix, unlike that of fileLink, which drops the scheme.
After mailLink(ClickEvent &c)
{
    c.text = c.id;
    run(clickActions().openMailLink, c);
    return After::End;
}

// Ends the click even if the note no longer exists; the slot then simply does not run.
After noteById(ClickEvent &c, int pos, Action ClickActions::*slot)
{
    if (numberFrom(c.id, pos, &c.number) && noteExists(c.number))
        run(clickActions().*slot, c);
    return After::End;
}

// Leaves the entry's position in number, and goes on with the search whether or not the entry
// exists.
After diaryByIndex(ClickEvent &c, int pos, Action ClickActions::*slot)
{
    if (numberFrom(c.id, pos, &c.number) && diaryEntryExists(c.number))
        run(clickActions().*slot, c);
    return After::Continue;
}

After birthdayMail(ClickEvent &c)
{
    // The fields stand behind the first, second and third "_".
    const int p1 = c.id.indexOf(QLatin1Char('_')) + 1;
    // indexOf gives -1 for a missing underscore, which the + 1 turns into 0, the mark for a
    // missing field. For "mail_0_5_x" the starts are 5, 7 and 9.
    const int p2 = c.id.indexOf(QLatin1Char('_'), p1) + 1;
    const int p3 = p2 > 0 ? c.id.indexOf(QLatin1Char('_'), p2) + 1 : 0;
    if (p1 <= 0 || p2 <= 0 || p3 <= 0)
        return After::Continue;
    // Only record 0 is accepted here, the value that stands for an address rather than a calendar
    // record.
    if (!numberFrom(c.id, p1 + 1, &c.record) || c.record != 0)
        return After::Continue;
    if (!numberFrom(c.id, p2 + 1, &c.number) || !addressExists(c.number))
        return After::Continue;
    // Takes everything behind the third underscore, further underscores included.
    c.text = c.id.mid(p3);
    run(clickActions().birthdayMail, c);
    return After::Continue;
}

// A valid date ends the click even when the slot is empty; an invalid one calls nothing and lets
// the search go on.
After dateJump(ClickEvent &c, int pos, Action ClickActions::*slot)
{
    if (!dateAt(c.id, pos, &c.day))
        return After::Continue;
    c.hasDay = true;
    run(clickActions().*slot, c);
    return After::End;
}

After notesJump(ClickEvent &c)
{
    if (!dateAt(c.id, 12, &c.day))
        return After::Continue;
    c.hasDay = true;
    qint32 hour = 0, minute = 0;
    // In "notes_jump_2026-03-14_09:30" the hour starts at index 22 and the minute at 25; mid
    // counts from 0, whereas the 12 given to dateAt counts from 1. A value that does not fit 32
    // bits leaves its 0.
    wholeNumber(platform::Val(c.id.mid(22, 2)), &hour);
    wholeNumber(platform::Val(c.id.mid(25, 2)), &minute);
    c.time = platform::TimeSerial(hour, minute, 0);
    c.hasTime = true;
    const DecidingAction &action = clickActions().notes_jump;
    // A true result ends the click; false or an empty slot lets it go on.
    return action && action(c) ? After::End : After::Continue;
}

// Cuts off the five characters of "file:" only, so slashes behind the colon stay in the text.
After fileLink(ClickEvent &c)
{
    c.text = c.id.mid(5);
    run(clickActions().file_link, c);
    return After::End;
}

After todoEdit(ClickEvent &c)
{
    if (readRecord(c, 9) && c.record > 0 && recordExists(c.record)) {
        c.hasDay = dateAt(c.id, c.id.size() - 9, &c.day);
        run(clickActions().todo_ed, c);
    }
    return After::Continue;
}

After edit(ClickEvent &c)
{
    if (readRecord(c, 6) && recordTargetExists(c, 8)) {
        // Only the ids of the calendar file's records carry the occurrence they show.
        if (c.record > 0 && c.id.contains(QLatin1Char('-')))
            c.hasDay = dateAt(c.id, c.id.size() - 9, &c.day);
        // For record 0 the handler finds the address in number; for other records it uses record
        // and source.
        run(clickActions().edit, c);
    }
    return After::Continue;
}

// Accepts the same targets as edit, but never reads a day from the id.
After list(ClickEvent &c)
{
    if (readRecord(c, 6) && recordTargetExists(c, 8))
        run(clickActions().list, c);
    return After::Continue;
}

After newEntry(ClickEvent &c)
{
    if (!dateAt(c.id, 5, &c.day))
        return After::Continue;
    c.hasDay = true;
    // "new_2026-03-14" has 14 characters and asks for no time. Anything longer than 16 has a
    // separator and at least two characters of time from index 15, as in "new_2026-03-14_09:30".
    if (c.id.size() > 16) {
        OleDate moment = 0;
        // Parsing date and time together checks the time too; if it is malformed, no entry is
        // started.
        if (!platform::parseIsoDate(c.id.mid(4, 10) + QLatin1Char(' ') + c.id.mid(15), &moment))
            return After::Continue;
        c.time = platform::TimePartOnly(moment);
        c.hasTime = true;
    }
    const DecidingAction &action = clickActions().new_entry;
    // The result is read the other way round from notesJump: false ends the click, while true or
    // an empty slot continues.
    return !action || action(c) ? After::Continue : After::End;
}

After address(ClickEvent &c)
{
    // The whole rest is the index; anything else is no address.
    bool ok = false;
    // Stricter than numberAt, which stops at the first foreign character: "address_12" gives 12,
    // but "address_12x" and "address_" clear ok.
    c.number = c.id.mid(8).toInt(&ok);
    if (ok && addressExists(c.number))
        run(clickActions().address, c);
    return After::End;
}

After addressLetter(ClickEvent &c, Action ClickActions::*slot)
{
    // The letter is the last character of the id; number tells the handler whether the grouping by
    // company is on (1) or not (0).
    c.text = c.id.right(1);
    c.number = settings::SettingGroupByCompany == 1 ? 1 : 0;
    run(clickActions().*slot, c);
    return After::End;
}

After executeAction(ClickEvent &c)
{
    const DecidingAction &action = clickActions().execute_action;
    // Here true or an empty slot ends the click, and false continues, so the three deciding
    // actions must not be given one common rule.
    return !action || action(c) ? After::End : After::Continue;
}

// Takes the same date as dateJump but continues in either case. The pos in the table is the
// token's length plus 2, for the underscore and the count from 1.
After yearCell(ClickEvent &c, int pos, Action ClickActions::*slot)
{
    if (dateAt(c.id, pos, &c.day)) {
        c.hasDay = true;
        run(clickActions().*slot, c);
    }
    return After::Continue;
}

const auto &rows()
{
    using settings::AddressColumns;
    using settings::EventCategories;
    using settings::NoteCategories;
    using settings::SpecialDaysBackColors;
    constexpr After E = After::End;
    constexpr After C = After::Continue;
    // None of these tokens begins with another, so an id meets at most one row. A shorter token
    // placed before a longer one that starts with it would catch the longer one's ids first. The
    // size 91 is repeated in tokenTable and must change there too; a size larger than the number
    // of rows would leave rows with a null runner.
    static const std::array<Row, 91> table { {
        { { "SD-new-entry", true }, PLAIN(SD_new_entry, E) },
        { { "SD-delete-entry", true }, PLAIN(SD_delete_entry, E) },
        { { "SD-change-textcolor_", true },
            ROW_ACTION(SD_change_textcolor, SpecialDaysBackColors, 1) },
        { { "SD-change-backgroundcolor_", true },
            ROW_ACTION(SD_change_backgroundcolor, SpecialDaysBackColors, 1) },
        { { "SD-change-days_", true }, ROW_ACTION(SD_change_days, SpecialDaysBackColors, 1) },
        { { "shift-column-up_", true }, ROW_ACTION(shift_column_up, AddressColumns, 1) },
        { { "shift-column-down_", true }, ROW_ACTION(shift_column_down, AddressColumns, 1) },
        { { "change-address-column_", true },
            ROW_ACTION(change_address_column, AddressColumns, 1) },
        { { "check-address-column_", true }, ROW_ACTION(check_address_column, AddressColumns, 1) },
        { { "delete-address-column", true }, PLAIN(delete_address_column, E) },
        { { "new-address-column", true }, PLAIN(new_address_column, E) },
        { { "http:", true }, webLink },
        { { "mailto:", true }, mailLink },
        { { "shift-note-up_", true }, ROW_ACTION(shift_note_up, NoteCategories, 0) },
        { { "shift-note-down_", true }, ROW_ACTION(shift_note_down, NoteCategories, 0) },
        { { "change-note-category-text_", true },
            ROW_ACTION(change_note_category_text, NoteCategories, 0) },
        { { "check-note-category_", true }, ROW_ACTION(check_note_category, NoteCategories, 0) },
        { { "note-category-delete", true }, PLAIN(note_category_delete, E) },
        { { "note-category-new", true }, PLAIN(note_category_new, E) },
        { { "notes_searc", true }, PLAIN(notes_search, E) },
        { { "notes_input", true }, PLAIN(notes_input, E) },
        { { "notes_delete_", true },
            [](ClickEvent &c) { return noteById(c, 14, &ClickActions::notes_delete); } },
        { { "notes_edit_", true },
            [](ClickEvent &c) { return noteById(c, 12, &ClickActions::notes_edit); } },
        { { "shift-up_", true }, ROW_ACTION(shift_up, EventCategories, 0) },
        { { "shift-down_", true }, ROW_ACTION(shift_down, EventCategories, 0) },
        { { "change-category-display_", true },
            ROW_ACTION(change_category_display, EventCategories, 0) },
        { { "change-category-add_", true }, ROW_ACTION(change_category_add, EventCategories, 0) },
        { { "change-category-icon_", true }, ROW_ACTION(change_category_icon, EventCategories, 0) },
        { { "change-category-text_", true }, ROW_ACTION(change_category_text, EventCategories, 0) },
        { { "change-category-color_", true },
            ROW_ACTION(change_category_color, EventCategories, 0) },
        { { "check-category_", true }, ROW_ACTION(check_category, EventCategories, 0) },
        { { "category-execute-action", true }, PLAIN(category_execute_action, E) },
        { { "category-new", true }, PLAIN(category_new, E) },
        { { "mail_", false }, birthdayMail },
        { { "diary_search", false }, PLAIN(diary_search, C) },
        { { "diary_input", false }, PLAIN(diary_input, C) },
        { { "diary_del", false },
            [](ClickEvent &c) { return diaryByIndex(c, 11, &ClickActions::diary_del); } },
        { { "diary_ed", false },
            [](ClickEvent &c) { return diaryByIndex(c, 10, &ClickActions::diary_ed); } },
        { { "diary_day", false },
            [](ClickEvent &c) { return diaryByIndex(c, 11, &ClickActions::diary_day); } },
        { { "diary_month", false },
            [](ClickEvent &c) { return diaryByIndex(c, 13, &ClickActions::diary_month); } },
        { { "diary_year", false },
            [](ClickEvent &c) { return diaryByIndex(c, 12, &ClickActions::diary_year); } },
        { { "date_jump", true },
            [](ClickEvent &c) { return dateJump(c, 11, &ClickActions::date_jump); } },
        { { "diary_jump", true },
            [](ClickEvent &c) { return dateJump(c, 12, &ClickActions::diary_jump); } },
        { { "notes_jump", true }, notesJump },
        { { "file:", true }, fileLink },
        { { "select_todo_over", false }, PLAIN(select_todo_over, C) },
        { { "select_todo_all", false }, PLAIN(select_todo_all, C) },
        { { "select_todo_none", false }, PLAIN(select_todo_none, C) },
        { { "delete_todo_selected", false }, PLAIN(delete_todo_selected, C) },
        { { "sort_todo_text", false }, PLAIN(sort_todo_text, C) },
        { { "sort_todo_finished", false }, PLAIN(sort_todo_finished, C) },
        { { "sort_todo_priority", false }, PLAIN(sort_todo_priority, C) },
        { { "CreateNewTodo", false }, PLAIN(CreateNewTodo, C) },
        { { "select_event_over", false }, PLAIN(select_event_over, C) },
        { { "select_event_all", false }, PLAIN(select_event_all, C) },
        { { "select_event_none", false }, PLAIN(select_event_none, C) },
        { { "display_event_selected", false }, PLAIN(display_event_selected, C) },
        { { "delete_event_selected", false }, PLAIN(delete_event_selected, C) },
        { { "todo-ed", false }, todoEdit },
        { { "edit", false }, edit },
        { { "list", false }, list },
        { { "new_", false }, newEntry },
        { { "sort_event_category", false }, PLAIN(sort_event_category, C) },
        { { "sort_event_source", false }, PLAIN(sort_event_source, C) },
        { { "sort_event_start", false }, PLAIN(sort_event_start, C) },
        { { "sort_event_next", false }, PLAIN(sort_event_next, C) },
        { { "sort_event_text", false }, PLAIN(sort_event_text, C) },
        { { "CreateNewEvent", false }, PLAIN(CreateNewEvent, C) },
        { { "address", true }, address },
        { { "addrnav", true },
            [](ClickEvent &c) { return addressLetter(c, &ClickActions::addrnav); } },
        { { "telnav", true },
            [](ClickEvent &c) { return addressLetter(c, &ClickActions::telnav); } },
        { { "select_all", true }, PLAIN(select_all, E) },
        { { "select_none", true }, PLAIN(select_none, E) },
        { { "execute_action", true }, executeAction },
        { { "show_category", true }, PLAIN(show_category, E) },
        { { "back", false }, PLAIN(back, C) },
        { { "prevday", false }, PLAIN(prevday, C) },
        { { "nextday", false }, PLAIN(nextday, C) },
        { { "selday", false }, PLAIN(selday, C) },
        { { "prevweek", false }, PLAIN(prevweek, C) },
        { { "nextweek", false }, PLAIN(nextweek, C) },
        { { "selweek", false }, PLAIN(selweek, C) },
        { { "prevmonth", false }, PLAIN(prevmonth, C) },
        { { "nextmonth", false }, PLAIN(nextmonth, C) },
        { { "selmonth", false }, PLAIN(selmonth, C) },
        { { "prevyear", false }, PLAIN(prevyear, C) },
        { { "nextyear", false }, PLAIN(nextyear, C) },
        { { "selyear", false }, PLAIN(selyear, C) },
        { { "jump_to_day", false },
            [](ClickEvent &c) { return yearCell(c, 13, &ClickActions::jump_to_day); } },
        { { "jump_to_week", false },
            [](ClickEvent &c) { return yearCell(c, 14, &ClickActions::jump_to_week); } },
        { { "jump_to_month", false },
            [](ClickEvent &c) { return yearCell(c, 15, &ClickActions::jump_to_month); } },
    } };
    return table;
}

#undef ROW_ACTION
#undef PLAIN

// Copies the tokens out of rows() once, on first use, in the same order, so that an index found
// here is also the index of the runner.
const std::array<ClickToken, 91> &tokenTable()
{
    static const std::array<ClickToken, 91> tokens = [] {
        std::array<ClickToken, 91> t {};
        for (std::size_t i = 0; i < t.size(); ++i)
            t[i] = rows()[i].token;
        return t;
    }();
    return tokens;
}

// The comparison is case-sensitive, so tokens must be spelled exactly as the pages write their
// ids.
bool beginsWith(const QString &id, const char *token)
{
    return id.startsWith(QLatin1String(token));
}

} // namespace

// One object for the whole program, created on first use. Runners look up their slot at the moment
// of the click, so a slot filled or replaced later takes effect at once.
ClickActions &clickActions()
{
    static ClickActions actions;
    return actions;
}

// The span points into a static array and stays valid after the call; its positions are those
// matchToken returns.
std::span<const ClickToken> clickTokens()
{
    return tokenTable();
}

// Returns the first matching row at or after from, or -1. A negative from starts at the top.
int matchToken(const QString &id, int from)
{
    const auto &table = tokenTable();
    // The 11 below is the position of the "http:" row. Adding or removing a row above that one
    // means changing the number, or "https:" ids would reach another runner.
    for (int i = std::max(from, 0); i < int(table.size()); ++i) {
        if (beginsWith(id, table[i].token))
            return i;
        // Secure web addresses are web links too.
        if (i == 11 && beginsWith(id, "https:"))
            return i;
    }
    return -1;
}

void mWbrDoc_onmouseup(const platform::PageEvent &event)
{
    // Every click closes the day pop-up, whatever it hits.
    views::pageWindow().hideDayPopup();
    const QString id = event.id;
    // Searching from row + 1 guarantees progress, since a row is tried once at most. An id without
    // a match, such as an empty one, leaves the loop unentered.
    for (int row = matchToken(id); row >= 0; row = matchToken(id, row + 1)) {
        ClickEvent click;
        // Only a pointer to the caller's event is stored, so handlers must not keep it beyond the
        // call.
        click.event = &event;
        click.id = id;
        if (rows()[row].run(click) == After::End)
            return;
    }
}

// Gives the keyboard access to the select_all slot without going through the table. The id is
// tested by its beginning only, and key codes other than 13 and 32 are ignored.
void mWbrDoc_onkeydown(const platform::PageEvent &event)
{
    if (!event.id.startsWith(QLatin1String("select_all")))
        return;
    if (event.keyCode != 13 && event.keyCode != 32)
        return;
    ClickEvent click;
    click.event = &event;
    click.id = event.id;
    run(clickActions().select_all, click);
}

// Reads an optional sign, digits and at most one decimal point from the 1-based pos and stops at
// the first other character: "12_3" gives 12, "2026-03" gives 2026. A position outside the id
// gives 0, the same as a real zero.
double numberAt(const QString &id, int pos)
{
    int i = pos - 1;
    if (i < 0 || i >= id.size())
        return 0;
    QString digits;
    if (id.at(i) == QLatin1Char('-') || id.at(i) == QLatin1Char('+'))
        digits += id.at(i++);
    bool point = false;
    bool any = false;
    for (; i < id.size(); ++i) {
        const QChar ch = id.at(i);
        if (ch >= QLatin1Char('0') && ch <= QLatin1Char('9')) {
            any = true;
        } else if (ch == QLatin1Char('.') && !point) {
            point = true;
        } else {
            break;
        }
        digits += ch;
    }
    // A lone sign or point has no digit and gives 0.
    return any ? digits.toDouble() : 0;
}

bool dateAt(const QString &id, int pos, OleDate *day)
{
    // Ten characters from pos must fit: "date_jump_2026-03-14" has 20, and 11 + 9 is just within
    // them. Text behind the date is allowed and ignored.
    if (pos < 1 || pos + 9 > id.size())
        return false;
    const QString text = id.mid(pos - 1, 10);
    // Exactly "yyyy-mm-dd": parseIsoDate alone would also take a date with a time.
    if (text.size() != 10 || text.at(4) != QLatin1Char('-') || text.at(7) != QLatin1Char('-'))
        return false;
    return platform::parseIsoDate(text, day);
}

} // namespace actions
