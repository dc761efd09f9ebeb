#include "editing/recordactions.h"

#include "editing/newentry.h"
#include "editing/recordsave.h"
#include "mainwindow/neweventrecord.h"
#include "mainwindow/viewdispatcher.h"
#include "platform/messages.h"
#include "records/appstate.h"
#include "records/calendarfile.h"
#include "records/hooks.h"

#include <utility>

namespace editing {

using namespace platform;
using namespace ui;
using records::CalendarRecords;

namespace {

std::function<void(qint32)> &openAddressHook()
{
    static std::function<void(qint32)> hook;
    return hook;
}

void reloadCalendar()
{
    records::ReadCalendarFile(records::CurrentCalendarFile);
    records::runAddBirthdayEvents();
}

void redraw()
{
    mainwindow::showView(mainwindow::DisplayMode, 0);
}

void openAddress(qint32 addressIndex)
{
    if (openAddressHook())
        openAddressHook()(addressIndex);
}

} // namespace

void setOpenAddressHook(std::function<void(qint32 addressIndex)> hook)
{
    openAddressHook() = std::move(hook);
}

qint32 recordIndexOfId(qint32 id)
{
    qint32 found = 0;
    for (int i = 1; i <= records::upperBound(CalendarRecords); ++i) {
        if (CalendarRecords.at(i).Id == id)
            found = i;
    }
    return found;
}

void editAction(const actions::ClickEvent &click)
{
    if (click.record > 0) {
        const qint32 index = recordIndexOfId(click.record);
        if (index == 0)
            return;
        mainwindow::showRecordDetails(index, click.hasDay ? click.day : NoDate, false);
        // The editor wrote every save and deletion itself, so "Abbrechen" leaves the file as
        // it is. A discarded record ("Neu" then "Abbrechen") is dropped by reading the file
        // again, so that the records in memory equal the file.
        if (mainwindow::DiscardNewEvent)
            reloadCalendar();
        redraw();
    } else if (click.record < 0) {
        const int file = -click.record;
        const QString path
            = file < records::AddFiles.size() ? records::AddFiles.at(file) : QString();
        MsgBox(QStringLiteral("Ereignis wurde aus einer zusätzlichen Datei geladen\r\n"
                              "und kann nicht bearbeitet werden\r\n"
                              "Zum Bearbeiten '")
                + path + QStringLiteral("' öffnen"),
            Buttons::Ok, Icon::Information);
    } else {
        openAddress(click.number);
        redraw();
    }
}

void todoEditAction(const actions::ClickEvent &click)
{
    const qint32 index = click.record > 0 ? recordIndexOfId(click.record) : 0;
    if (index == 0)
        return;
    // An unfinished to-do opens with the day it would be done on as its end date; only the
    // editor's copy of this to-do takes it, so that a cancel leaves the stored to-do as it was.
    const records::CalendarRecord &todo = CalendarRecords.at(index);
    if (todo.EndKind == QLatin1String("none"))
        OpeningEndDate = { todo.Uid,
            mainwindow::DisplayMode == 6 ? DatePartOnly(mainwindow::DisplayDate) : Now() };
    mainwindow::showRecordDetails(index, NoDate, false);
    OpeningEndDate = {};
    if (mainwindow::DiscardNewEvent)
        reloadCalendar();
    redraw();
}

void listAction(const actions::ClickEvent &click)
{
    if (click.record > 0) {
        const qint32 index = recordIndexOfId(click.record);
        if (index == 0)
            return;
        mainwindow::showRecordDetails(index, NoDate, false);
    } else if (click.record == 0) {
        openAddress(click.number);
    } else {
        editAction(click);
        return;
    }
    records::runReadAddressFile(records::CurrentAddressFile);
    reloadCalendar();
    redraw();
}

bool newEntryAction(const actions::ClickEvent &click)
{
    if (!click.hasDay)
        return false;
    mainwindow::NewEntryDate = DatePartOnly(click.day) + (click.hasTime ? click.time : 0);
    mainwindow::NewEntryTime = click.hasTime ? click.time : mainwindow::presentQuarterHour();
    return chooseNewEntry();
}

void registerRecordActions()
{
    actions::ClickActions &table = actions::clickActions();
    table.edit = editAction;
    table.todo_ed = todoEditAction;
    table.list = listAction;
    table.new_entry = newEntryAction;
}

} // namespace editing
