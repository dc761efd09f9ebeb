#include "mainwindow/backupcommands_ui.h"

#include "mainwindow/commands.h"
#include "mainwindow/pendingservices.h"
#include "platform/messages.h"
#include "records/appstate.h"
#include "settings/backup.h"
#include "settings/backup_ui.h"

#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace mainwindow {

namespace {

QStringList openDataFiles()
{
    return { records::CurrentAddressFile, records::CurrentCalendarFile, records::CurrentDiaryFile,
        records::CurrentNotesFile };
}

// Shown after the tick that found the failure has ended, so that the loop goes on meanwhile.
void reportLater(const QString &text)
{
    QTimer::singleShot(0, [text] { ui::MsgBox(text, ui::Buttons::Ok, ui::Icon::Exclamation); });
}

} // namespace

void registerBackup(QWidget *window)
{
    QPointer<QWidget> owner(window);
    registerCommand(QStringLiteral("File_Backup"), [owner] {
        settings::Directory_Select dialog(owner, &openDataFiles);
        dialog.exec();
    });
    serviceHooks().AutoBackup = [] { settings::runAutoBackup(openDataFiles(), &reportLater); };
}

} // namespace mainwindow
