#pragma once

// The program's tables that registerDiary fills, kept while a test registers the diary in a
// window and put back afterwards, so that the other tests find them as they were.

#include "actions/clickdispatcher.h"
#include "diary/diary.h"
#include "editing/newentry.h"
#include "mainwindow/pagewriters.h"
#include "mainwindow/pendingservices.h"
#include "mainwindow/tray.h"

struct SavedDiaryTables
{
    SavedDiaryTables() {}
    SavedDiaryTables(const SavedDiaryTables &) = delete;
    SavedDiaryTables &operator=(const SavedDiaryTables &) = delete;
    ~SavedDiaryTables()
    {
        diary::diaryDialogs() = {};
        mainwindow::pageWriters() = writers;
        actions::clickActions() = clicks;
        mainwindow::serviceHooks() = hooks;
        editing::newEntryOpeners() = openers;
        mainwindow::trayCommands() = tray;
    }

    const mainwindow::PageWriters writers = mainwindow::pageWriters();
    const actions::ClickActions clicks = actions::clickActions();
    const mainwindow::ServiceHooks hooks = mainwindow::serviceHooks();
    const editing::NewEntryOpeners openers = editing::newEntryOpeners();
    const mainwindow::TrayCommands tray = mainwindow::trayCommands();
};
