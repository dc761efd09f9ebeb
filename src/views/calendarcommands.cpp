/*
 * Binds the menu item names of the calendar pages, the lists and the search to the functions that
 * open them, through mainwindow::registerCommand. The day, week, month and year commands read the
 * navigation calendar's date when they run, not when they are registered. The holiday and Sunday
 * lists ask for a year first and go on only if that prompt was not cancelled.
 */
#include "views/calendarcommands.h"

#include "mainwindow/commands.h"
#include "mainwindow/prompts.h"
#include "views/dayview.h"
#include "views/eventlist.h"
#include "views/listview.h"
#include "views/monthcalendar.h"
#include "views/monthlist.h"
#include "views/pageframe.h"
#include "views/recordsearch.h"
#include "views/specialdaypages.h"
#include "views/standardview.h"
#include "views/todolist.h"
#include "views/weekview.h"
#include "views/yearview.h"

namespace views {

namespace {

using mainwindow::registerCommand;

// The date chosen in the navigation calendar.
platform::OleDate calendarDate()
{
    return pageWindow().navigationDate();
}

} // namespace

void registerCalendarCommands()
{
    registerCommand(QStringLiteral("Display_Standard"), Display_Standard_Click);
    registerCommand(QStringLiteral("Display_List"), [] {
        platform::OleDate none = 0;
        Show_List(none);
    });
    registerCommand(QStringLiteral("Display_Day"), [] {
        // Show_Day takes its date by non-const reference, so the value returned by calendarDate()
        // needs a variable.
        platform::OleDate date = calendarDate();
        Show_Day(date);
    });
    registerCommand(QStringLiteral("Display_Week"), [] {
        platform::OleDate date = calendarDate();
        Show_Week(date);
    });
    registerCommand(QStringLiteral("Display_Month"), [] {
        PageWindow &window = pageWindow();
        // The pointer is set back after show_Month; a return between the two calls would leave it
        // busy.
        window.setBusyPointer(true);
        platform::OleDate date = calendarDate();
        bool printForm = false;
        show_Month(date, printForm);
        window.setBusyPointer(false);
    });
    registerCommand(QStringLiteral("Display_Month_Calendar"), [] {
        platform::OleDate date = calendarDate();
        Show_Month_Calendar(date);
    });
    registerCommand(QStringLiteral("Display_year"), [] {
        platform::OleDate date = calendarDate();
        Show_Year(date);
    });
    // A year prompt closed without "OK" (its close box, Escape) shows no list.
    registerCommand(QStringLiteral("Display_Holidays"), [] {
        // The flag is read only after the prompt returns, since it tells how this prompt ended.
        mainwindow::showYear_Input();
        if (!mainwindow::YearInputCancelled)
            Show_Holidays();
    });
    registerCommand(QStringLiteral("Display_Sundays"), [] {
        mainwindow::showYear_Input();
        if (!mainwindow::YearInputCancelled)
            Show_Sundays();
    });
}

void registerListCommands()
{
    registerCommand(QStringLiteral("Edit_List"), Edit_List_Click);
    registerCommand(QStringLiteral("Edit_TodoList"), Edit_TodoList_Click);
    registerCommand(QStringLiteral("Edit_search"), Edit_search_Click);
}

} // namespace views
