#pragma once

// The page writers the main window draws through. Each page writer lives with the records it
// shows (calendar pages, address lists, diary and notes, edit pages, sun and moon) and is
// registered here at start, so that the view dispatcher and the navigation history redraw a
// page without knowing its writer. A slot left empty draws nothing: the page shown stays.

#include "platform/htmldocument.h"
#include "platform/oledate.h"

#include <QString>
#include <functional>

namespace mainwindow {

using platform::OleDate;

struct PageWriters
{
    // Calendar pages; each takes its date argument as the new DisplayDate.
    std::function<void()> Show_Classic;
    std::function<void(OleDate &date)> Show_Week;
    std::function<void(OleDate &date, bool &printForm)> show_Month;
    std::function<void(OleDate &date)> Show_List; // 0: no row scrolled into view
    std::function<void(OleDate &date)> Show_Year;
    std::function<void(OleDate &date)> Show_Day;
    std::function<void(OleDate &date)> Show_Month_Calendar;

    // Lists and searches (the searches read SearchString).
    std::function<void(qint16 &onlyTicked)> Show_Event_List;
    std::function<void()> Show_Todo_List;
    std::function<void()> SearchText;
    std::function<void()> SearchAddress;
    std::function<void()> SearchDiary;
    std::function<void()> SearchGlobal;
    std::function<void()> SearchNotes;
    std::function<void()> Show_Holidays; // of YearInputValue
    std::function<void()> Show_Sundays; // of YearInputValue

    // Address lists: "addresslist", "telefonlist" or "userlist".
    std::function<void(QString &listKind)> Show_Configurable_Address_List;

    // Diary and notes.
    std::function<void(OleDate &date)> Show_Diary;
    std::function<void(OleDate &from, OleDate &to)> Show_Diary_From_To;
    std::function<void(qint32 &noteId)> Show_Notes;
    std::function<void(OleDate &from, OleDate &to)> Show_Notes_From_To;

    // Edit pages.
    std::function<void()> Show_Edit_Event_Category;
    std::function<void()> Show_Edit_Note_Category;
    std::function<void()> Show_Edit_SpecialDays;
    std::function<void()> Show_Edit_Address_Columns;

    // Sun and moon of every day of a month.
    std::function<void(OleDate &date)> ShowAstroList;

    // The menu commands the dispatcher goes through where a command does more than draw
    // (the standard view, the event, address, to-do, telephone and configurable lists).
    std::function<void()> Display_Standard_Click;
    std::function<void()> Edit_List_Click;
    std::function<void()> AddressList_Click;
    std::function<void()> Edit_TodoList_Click;
    std::function<void()> TelefonList_Click;
    std::function<void()> ConfigurableAddressList_Click;
};

// The one table; later subsystems fill their slots at start.
PageWriters &pageWriters();

// The handlers of the shown page's mouse-up, mouse-over and key-down events, registered by
// the page actions at start; the main window passes every event of its browser to them.
struct PageEventHandlers
{
    std::function<void(const platform::PageEvent &event)> mWbrDoc_onmouseup;
    std::function<void(const platform::PageEvent &event)> mWbrDoc_onmouseover;
    std::function<void(const platform::PageEvent &event)> mWbrDoc_onkeydown;
};
PageEventHandlers &pageEventHandlers();

} // namespace mainwindow
