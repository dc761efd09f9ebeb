/*
 * Registers the import, export and print commands on a real main window, checks that each listed
 * menu name has its command, then triggers two of the menu actions and compares the titles of the
 * file requests they make. The file chooser is shared by the exchange code, so the test puts in
 * its own before any command runs and takes it out at the end.
 */
#include "exchange/imports_ui.h"
#include "exchange/importwidgets_ui.h"
#include "mainwindow/commands.h"
#include "mainwindow/mainform_ui.h"
#include "platform/messages.h"

#include <QAction>
#include <gtest/gtest.h>

TEST(RegisterImports, MenuItemsRunTheirCommands)
{
    ui::ScopedScriptedDialogs dialogs;
    QStringList asked;
    // Every request is answered with no file, so a command ends right after asking.
    exchange::setFileChooser([&asked](const exchange::FileRequest &request) {
        asked.append(request.title);
        return std::optional<QString>();
    });
    mainwindow::MainForm window;
    exchange::registerImports(window);
    const char *const items[]
        = { "File_import_ZT_addresses", "File_import_csv_addresses", "File_Import_Palm_Addresses",
              "File_import_ZT", "File_Import_Rmd", "File_Import_Birhtday_Csv", "File_Export_HTML",
              "File_Print_display", "File_print_preview" };
    for (const char *item : items)
        EXPECT_TRUE(mainwindow::hasCommand(QLatin1String(item))) << item;

    // The menu entries reach the commands: each asks for its file, cancelled here.
    for (const char *item : { "File_import_ZT", "File_Export_HTML" }) {
        QAction *action = window.findChild<QAction *>(QLatin1String(item));
        ASSERT_NE(action, nullptr) << item;
        action->trigger();
    }
    EXPECT_EQ(asked, QStringList({ "Datei importieren", "Exportieren nach HTML" }));
    EXPECT_FALSE(dialogs.texts().contains(mainwindow::notAvailableText()));
    exchange::setFileChooser({});
}
