#pragma once

// The click dispatcher of the main window's pages. Nothing on a page is a real link or form:
// every element that does something carries an id that names its action and target, and a
// mouse-up anywhere in the page comes here. The id is tested against one ordered table of
// tokens; the first token the id begins with selects the action, whose numbers, dates and
// texts are read from the id and checked against the data before the action runs (an id
// that names no record, address, entry or row does nothing).
//
// Each action is a slot of ClickActions. The subsystem that owns an action fills its slot at
// start (clickActions().edit = ...); a slot left empty does nothing, and the dispatcher goes
// on as the table says.

#include "platform/htmldocument.h"
#include "platform/oledate.h"

#include <QString>
#include <functional>
#include <span>

namespace actions {

using platform::OleDate;

// What the dispatcher read from the clicked element's id. Each slot below says which fields
// it gets; the others keep their defaults.
struct ClickEvent
{
    const platform::PageEvent *event = nullptr; // the page event, with its form snapshot
    QString id; // the clicked element's id
    qint32 record = 0; // a calendar record's Id
    qint32 source = 0; // the record's SourceIndex
    qint32 number = 0; // an address index, diary entry index, note id or page row
    OleDate day = 0; // a date read from the id
    bool hasDay = false;
    OleDate time = 0; // a time of day read from the id
    bool hasTime = false;
    QString text; // a link target, path, mail address or letter
};

// A slot whose action ends or continues the handler by what the user did: true ends it.
using Action = std::function<void(const ClickEvent &click)>;
using DecidingAction = std::function<bool(const ClickEvent &click)>;

struct ClickActions
{
    // Special-day colour page. Rows: number.
    Action SD_new_entry;
    Action SD_delete_entry;
    Action SD_change_textcolor;
    Action SD_change_backgroundcolor;
    Action SD_change_days;

    // Address column page. Rows: number.
    Action shift_column_up;
    Action shift_column_down;
    Action change_address_column;
    Action check_address_column;
    Action delete_address_column;
    Action new_address_column;

    // Web and mail links of texts: text is the whole id ("http:", "https:" or "mailto:").
    Action openWebLink;
    Action openMailLink;

    // Note category page. Rows: number.
    Action shift_note_up;
    Action shift_note_down;
    Action change_note_category_text;
    Action check_note_category;
    Action note_category_delete;
    Action note_category_new;

    // Notes page. notes_delete, notes_edit: number is the note id (a note that exists).
    Action notes_search;
    Action notes_input;
    Action notes_delete;
    Action notes_edit;

    // Event category page. Rows: number.
    Action shift_up;
    Action shift_down;
    Action change_category_display;
    Action change_category_add;
    Action change_category_icon;
    Action change_category_text;
    Action change_category_color;
    Action check_category;
    Action category_execute_action;
    Action category_new;

    // Birthday e-mail: number is the address index, text the mail address (record 0 only).
    Action birthdayMail;

    // Diary page. diary_del, diary_ed, diary_day/month/year: number is the entry index.
    Action diary_search;
    Action diary_input;
    Action diary_del;
    Action diary_ed;
    Action diary_day;
    Action diary_month;
    Action diary_year;

    // Links of texts. date_jump and diary_jump get a valid day. notes_jump gets day and time
    // (the note's moment is day + time) and answers whether it found the note. file_link gets
    // the path in text.
    Action date_jump;
    Action diary_jump;
    DecidingAction notes_jump;
    Action file_link;

    // To-do list.
    Action select_todo_over;
    Action select_todo_all;
    Action select_todo_none;
    Action delete_todo_selected;
    Action sort_todo_text;
    Action sort_todo_finished;
    Action sort_todo_priority;
    Action CreateNewTodo;

    // Event list.
    Action select_event_over;
    Action select_event_all;
    Action select_event_none;
    Action display_event_selected;
    Action delete_event_selected;

    // Records. todo_ed: record and source of a record that exists (Id > 0), day when the id
    // carries one. edit: record > 0 of a record that exists, with the day when the id carries
    // one; record < 0 for a record of an additional file (AddFiles element -record exists);
    // record 0 with number the index of an existing address. list: as edit, without a day.
    Action todo_ed;
    Action edit;
    Action list;
    // A new entry: day (with the time of day when hasTime) from the id. Answers false when
    // the user cancelled the choice of kind, which ends the handler.
    DecidingAction new_entry;

    // Event list sorts and new record.
    Action sort_event_category;
    Action sort_event_source;
    Action sort_event_start;
    Action sort_event_next;
    Action sort_event_text;
    Action CreateNewEvent;

    // Address lists. address: number is the index of an existing address. addrnav, telnav:
    // text is the letter (telnav: number is 1 when addresses are grouped by company).
    // execute_action answers false when the user cancelled, which lets the handler go on.
    Action address;
    Action addrnav;
    Action telnav;
    Action select_all;
    Action select_none;
    DecidingAction execute_action;
    Action show_category;

    // Period buttons and the year view's cells. jump_to_*: day is the cell's date.
    Action back;
    Action prevday;
    Action nextday;
    Action selday;
    Action prevweek;
    Action nextweek;
    Action selweek;
    Action prevmonth;
    Action nextmonth;
    Action selmonth;
    Action prevyear;
    Action nextyear;
    Action selyear;
    Action jump_to_day;
    Action jump_to_week;
    Action jump_to_month;
};

// The one table of actions; subsystems fill their slots at start.
ClickActions &clickActions();

// One row of the token table, in the order the rows are tested.
struct ClickToken
{
    const char *token;
    // The handler ends after the action (else it goes on with the later rows). Rows whose
    // ending depends on the action say so through a DecidingAction or a failed check.
    bool ends;
};
// The 91 tokens in the order they are tested.
std::span<const ClickToken> clickTokens();
// The first row (0-based) from `from` on whose token the id begins with; -1 when none does.
// "https:" counts as the web-link token "http:".
int matchToken(const QString &id, int from = 0);

// The handlers of the page events (registered with the main window by registerActions()).
// Mouse-up: hides the day pop-up, then runs the action of the clicked element's id.
void mWbrDoc_onmouseup(const platform::PageEvent &event);
// Key-down: Enter or Space on the address list's "select_all" link ticks like its click.
void mWbrDoc_onkeydown(const platform::PageEvent &event);

// Reading an id (positions count from 1, as the page ids are specified).
// The number that the leading characters of the text from position pos form (a sign, digits,
// a decimal point); 0 when they form none.
double numberAt(const QString &id, int pos);
// A "yyyy-mm-dd" date of ten characters at position pos; false when they are no valid date.
bool dateAt(const QString &id, int pos, OleDate *day);

} // namespace actions
