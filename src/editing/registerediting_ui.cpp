#include "editing/registerediting_ui.h"

#include "editing/newentry.h"
#include "editing/newentrychooser_ui.h"
#include "editing/recordactions.h"
#include "editing/recorddetails_ui.h"
#include "mainwindow/neweventrecord.h"

#include <QApplication>

namespace editing {

void registerEditing()
{
    mainwindow::setRecordDetailsHook([] {
        Record_Details dialog(QApplication::activeWindow());
        dialog.exec();
    });
    newEntryOpeners().Select_new_record_type = [] {
        Select_new_record_type dialog(QApplication::activeWindow());
        dialog.exec();
    };
    registerRecordActions();
}

} // namespace editing
