#include "mainwindow/viewdispatcher.h"

#include "mainwindow/history.h"
#include "mainwindow/pagewriters.h"
#include "mainwindow/prompts.h"
#include "records/appstate.h"

namespace mainwindow {

qint16 DisplayMode = 0;
qint16 CalendarDisplayMode = 0;
OleDate LastDisplayTime = 0;
OleDate DisplayDate = 0;
OleDate DiaryDate = 0;
OleDate DateRangeFrom = 0;
OleDate DateRangeTo = 0;
QString AddressListType;

namespace {

std::function<void()> &repaintHandler()
{
    static std::function<void()> handler;
    return handler;
}

template <typename F, typename... Args> void call(const F &writer, Args &...args)
{
    if (writer)
        writer(args...);
}

// The standard view goes through its menu command, which does more than draw; until that
// command exists the page writer alone draws it.
void drawStandardView()
{
    PageWriters &w = pageWriters();
    if (w.Display_Standard_Click)
        w.Display_Standard_Click();
    else
        call(w.Show_Classic);
}

// A calendar page whose writer is not there draws the standard view instead, so that the
// window never stays on an empty or stale page when a calendar page is asked for.
template <typename F, typename... Args> void callCalendarPage(const F &writer, Args &...args)
{
    if (writer)
        writer(args...);
    else
        drawStandardView();
}

} // namespace

PageWriters &pageWriters()
{
    static PageWriters writers;
    return writers;
}

PageEventHandlers &pageEventHandlers()
{
    static PageEventHandlers handlers;
    return handlers;
}

void setRepaintHandler(std::function<void()> handler)
{
    repaintHandler() = std::move(handler);
}

namespace {

// ShowView; asShown draws the to-do list in the order chosen on it rather than through its
// menu command, which starts from the default order.
void drawPage(qint16 &mode, OleDate &date, bool asShown)
{
    if (repaintHandler())
        repaintHandler()();
    LastDisplayTime = platform::Now();

    PageWriters &w = pageWriters();
    switch (mode) {
    case 2:
        callCalendarPage(w.Show_Week, DisplayDate);
        break;
    case 3: {
        bool printForm = false;
        callCalendarPage(w.show_Month, DisplayDate, printForm);
        break;
    }
    case 4:
        callCalendarPage(w.Show_List, date);
        break;
    case 5:
        callCalendarPage(w.Show_Year, DisplayDate);
        break;
    case 6:
        callCalendarPage(w.Show_Day, DisplayDate);
        break;
    case 10:
        call(w.SearchText);
        break;
    case 11:
        if (w.Edit_List_Click) {
            w.Edit_List_Click();
        } else {
            qint16 all = 0;
            call(w.Show_Event_List, all);
        }
        break;
    case 12:
        call(w.AddressList_Click);
        break;
    case 13:
        if (asShown && w.Show_Todo_List)
            w.Show_Todo_List();
        else if (w.Edit_TodoList_Click)
            w.Edit_TodoList_Click();
        else
            call(w.Show_Todo_List);
        break;
    case 14:
        call(w.SearchAddress);
        break;
    case 15:
        call(w.Show_Diary, DiaryDate);
        break;
    case 16:
        call(w.SearchDiary);
        break;
    case 17:
        call(w.TelefonList_Click);
        break;
    case 18:
        call(w.Show_Diary_From_To, DateRangeFrom, DateRangeTo);
        break;
    case 19:
        call(w.SearchGlobal);
        break;
    case 20:
        call(w.Show_Notes, records::CurrentNoteId);
        break;
    case 21:
    case 22:
        // The notes search and range pages stay as they are.
        break;
    case 23:
        call(w.Show_Configurable_Address_List, AddressListType);
        break;
    case 24:
        callCalendarPage(w.Show_Month_Calendar, DisplayDate);
        break;
    default:
        drawStandardView();
        break;
    }
}

} // namespace

void ShowView(qint16 &mode, OleDate &date)
{
    drawPage(mode, date, false);
}

void showView(qint16 mode, OleDate date)
{
    ShowView(mode, date);
}

bool isCalendarPage(qint16 mode)
{
    return (mode >= 1 && mode <= 6) || mode == 24;
}

void redrawShownPage()
{
    qint16 mode = DisplayMode;
    if ((mode >= 1 && mode <= 6) || (mode >= 10 && mode <= 20) || mode == 23 || mode == 24) {
        OleDate noDate = 0;
        drawPage(mode, noDate, true);
        return;
    }
    // A page that only its own writer draws is the history's current entry; drawn again, it
    // is not recorded again.
    const qint16 navigating = HistoryNavigating;
    HistoryNavigating = -1;
    HistoryJump();
    HistoryNavigating = navigating;
}

void SearchDate()
{
    if (DateInputValue == 0)
        DateInputValue = platform::Now();
    showDate_input();
    if (DateInputCancelled)
        return;
    DisplayDate = DateInputValue;
    DiaryDate = DateInputValue;
    switch (DisplayMode) {
    case 2:
    case 3:
    case 5:
    case 15:
    case 24:
        showView(DisplayMode);
        break;
    default:
        showView(6);
        break;
    }
}

} // namespace mainwindow
