#include "exchange/imports_ui.h"

#include "exchange/addressmerge_ui.h"
#include "exchange/csvimport_ui.h"
#include "exchange/importcommands_ui.h"
#include "exchange/palmimport_ui.h"
#include "mainwindow/commands.h"
#include "mainwindow/mainform_ui.h"
#include "mainwindow/pagewriters.h"
#include "platform/htmlview_ui.h"

#include <QPointer>

namespace exchange {

namespace {

// After an address import dialog, whatever it did: the list with the user's columns.
void showUserList()
{
    auto &writer = mainwindow::pageWriters().Show_Configurable_Address_List;
    if (!writer)
        return;
    QString kind = QStringLiteral("userlist");
    writer(kind);
}

template <typename Dialog> void showModal(QWidget *parent)
{
    Dialog dialog(parent);
    dialog.exec();
}

} // namespace

void registerImports(mainwindow::MainForm &window)
{
    using mainwindow::registerCommand;
    // The commands do nothing once the window is gone.
    QPointer<mainwindow::MainForm> w(&window);
    registerCommand(QStringLiteral("File_import_ZT_addresses"), [w] {
        if (!w)
            return;
        showModal<ImportZTAddresses>(w);
        showUserList();
    });
    registerCommand(QStringLiteral("File_import_csv_addresses"), [w] {
        if (!w)
            return;
        showModal<CSV_Import>(w);
        showUserList();
    });
    registerCommand(QStringLiteral("File_Import_Palm_Addresses"), [w] {
        if (!w)
            return;
        showModal<PalmImportForm>(w);
        showUserList();
    });
    registerCommand(QStringLiteral("File_import_ZT"), [w] {
        if (w)
            File_import_ZT_Click(w);
    });
    registerCommand(QStringLiteral("File_Import_Rmd"), [w] {
        if (w)
            File_Import_Rmd_Click(w);
    });
    registerCommand(QStringLiteral("File_Import_Birhtday_Csv"), [w] {
        if (w)
            File_Import_Birhtday_Csv_Click(w);
    });
    registerCommand(QStringLiteral("File_Export_HTML"), [w] {
        if (w && w->htmlDisplay())
            File_Export_HTML_Click(w, w->htmlDisplay()->document());
    });
    // A range of the diary as HTML: the range page is drawn, then exported as the shown page.
    registerCommand(QStringLiteral("File_Print_display"), [w] {
        if (w)
            File_Print_display_Click(w->htmlDisplay());
    });
    registerCommand(QStringLiteral("File_print_preview"), [w] {
        if (w)
            File_print_preview_Click(w->htmlDisplay());
    });
}

} // namespace exchange
