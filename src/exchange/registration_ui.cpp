/*
 * Ties command names to the export dialogs and the Outlook transfers. registerExchange stores one
 * lambda per command; no dialog opens until a command runs, which then builds its dialog on the
 * stack and blocks in exec() until it is closed. Plain dialogs go through showModal, Outlook
 * transfers through showOutlook together with the function that does the work.
 */
#include "exchange/registration_ui.h"

#include "exchange/exportdialogs_ui.h"
#include "exchange/outlook.h"
#include "mainwindow/commands.h"
#include "mainwindow/mainform_ui.h"
#include "mainwindow/pagewriters.h"
#include "mainwindow/reminderloop.h"

namespace exchange {

namespace {

// Extra arguments go to the constructor ahead of parent, so Dialog must take its parent last. The
// guard is declared first and so destroyed last, which makes it cover the dialog's whole life.
template <typename Dialog, typename... Args> void showModal(QWidget *parent, Args &&...args)
{
    const mainwindow::ModalDialogGuard guard;
    Dialog dialog(std::forward<Args>(args)..., parent);
    if (parent)
        dialog.setWindowIcon(parent->windowIcon());
    dialog.exec();
}

// The Outlook windows say at once when there is no Outlook; they open all the same.
void showOutlook(QWidget *parent, const QString &caption, const OutlookDialog::Run &run)
{
    const mainwindow::ModalDialogGuard guard;
    OutlookDialog dialog(caption, run, parent);
    // Shown before the check, so the window is already up while checkOutlookAvailable runs; exec()
    // then continues with the same window.
    dialog.show();
    checkOutlookAvailable();
    dialog.exec();
}

} // namespace

void registerExchange(mainwindow::MainForm &window)
{
    // The lambdas keep this plain pointer, so the window must live as long as the commands can
    // run.
    QWidget *parent = &window;
    mainwindow::registerCommand(
        QStringLiteral("File_Export_ics"), [parent] { showModal<IcalExportDialog>(parent); });
    mainwindow::registerCommand(QStringLiteral("File_Export_Address_csv"),
        [parent] { showModal<CsvExportDialog>(parent); });
    mainwindow::registerCommand(QStringLiteral("File_Import_Outlook_Addresses"), [parent] {
        showOutlook(parent, QStringLiteral("Adressen aus Outlook importieren"),
            [](const OutlookProgress &progress) { return ImportAddressesFromOutlook(progress); });
        // The address list follows, whatever the window did.
        if (mainwindow::pageWriters().AddressList_Click)
            mainwindow::pageWriters().AddressList_Click();
    });
    mainwindow::registerCommand(QStringLiteral("File_Export_Outlook"), [parent] {
        showOutlook(parent, QStringLiteral("Adressen nach Outlook exportieren"),
            [](const OutlookProgress &progress) { return ExportAddressesToOutlook(progress); });
    });
    mainwindow::registerCommand(QStringLiteral("File_import_outlook"), [parent] {
        showOutlook(parent, QStringLiteral("Adressen aus Outlook importieren"),
            [](const OutlookProgress &progress) { return ImportFromOutlook(progress); });
    });
}

} // namespace exchange
