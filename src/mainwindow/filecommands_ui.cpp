/*
 * Connects the data file commands, the options dialog and the additional files dialog to the Qt
 * main window. registerFileCommands fills the shared FileCommandHost and the options effects with
 * lambdas and registers each command under its item name; later the commands call back through
 * these. Many of the lambdas hold the window by reference or pointer, so it has to outlive every
 * use of them. Until registration has run, the file commands find no dialog and end as if
 * cancelled.
 */
#include "mainwindow/filecommands_ui.h"

#include "mainwindow/additionalfiles.h"
#include "mainwindow/additionalfiles_ui.h"
#include "mainwindow/commands.h"
#include "mainwindow/filecommands.h"
#include "mainwindow/mainform.h"
#include "mainwindow/mainform_ui.h"
#include "mainwindow/pendingservices.h"
#include "mainwindow/soundoutput_ui.h"
#include "mainwindow/viewdispatcher.h"

#include "records/filekind.h"
#include "records/holidayrecord.h"
#include "records/openfilerefusal.h"
#include "records/scanner.h"

#include "compute/dateformats.h"

#include "settings/optionsform_ui.h"
#include "settings/settings.h"
#include "settings/settingsfile_ui.h"

#include "platform/htmlview_ui.h"
#include "platform/messages.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QDir>
#include <QFileDialog>
#include <QSoundEffect>
#include <QUrl>

namespace mainwindow {

namespace {

// Builds the function that the host keeps, with the mode fixed at this point. The parent is
// captured as a plain pointer, while the request is passed anew for each dialog.
platform::OpenFileDialog fileDialog(QWidget *parent, bool save)
{
    return [parent, save](const platform::FileDialogRequest &request) -> std::optional<QString> {
        const QString start = request.fileName.isEmpty()
            ? request.initialFolder
            : QDir(request.initialFolder).filePath(request.fileName);
        const QString filter = settings::qtFileFilter(request.filter);
        // The commands ask their own overwrite question.
        const QString path = save
            ? QFileDialog::getSaveFileName(
                parent, request.title, start, filter, nullptr, QFileDialog::DontConfirmOverwrite)
            : QFileDialog::getOpenFileName(parent, request.title, start, filter);
        // Qt reports a cancelled dialog as an empty string, which becomes nullopt here as the host
        // expects.
        return path.isEmpty() ? std::nullopt : std::optional<QString>(path);
    };
}

// The window takes font size, week numbers, tooltip and colour in one call, so a change to one has
// to pass the others too. The tooltip is read back from the calendar so that it is kept.
void applyNavigationCalendar(MainForm &window)
{
    window.setupNavigationCalendar(settings::SettingNavigationFontSize,
        settings::SettingShowWeekNumbers != 0, window.monthView()->toolTip(),
        settings::SettingNavigationColor);
}

void registerOptionsEffects(MainForm &window)
{
    settings::OptionsEffects &fx = settings::optionsEffects();
    // The three calendar effects ignore their argument and read the settings, so a new value shows
    // only if it was stored before the effect is called.
    fx.setNavigationFontSize = [&window](int) { applyNavigationCalendar(window); };
    fx.setNavigationColor = [&window](qint32) { applyNavigationCalendar(window); };
    fx.setNavigationWeekNumbers = [&window](bool) { applyNavigationCalendar(window); };
    fx.loadClockFace = [&window](const QString &path) { window.loadClockFace(path); };
    fx.setUnloadCaption = [&window](const QString &caption) { window.setUnloadCaption(caption); };
    fx.clearBrowserTooltip = [&window] {
        if (window.htmlDisplay())
            window.htmlDisplay()->setToolTip(QString());
    };
    fx.reloadHolidays = [] {
        records::Get_Holiday_Data(records::Get_XML_File(settings::SettingHolidayFilename));
    };
    fx.setToolbarImages = [] { SetToolbarImages(); };
    fx.setDateFormats = [] {
        compute::SetDateFormat();
        compute::SetDayMonthFormat();
    };
    fx.buildStyleSheets = [] { BuildStyleSheets(); };
    // The address book brings its category dialog; until then the button says so.
    if (!fx.editAddressCategories)
        fx.editAddressCategories = [] { ui::MsgBox(notAvailableText()); };
    // Tells the kind without touching the protection of the open files.
    fx.fileKind = [](const QString &path) { return records::checkFileKind(path).kind; };
    fx.startFileRefusal = [](int box, const QStringList &startFiles) {
        using records::OpenDataFile;
        // Must follow the order of the start file list, because each entry is paired with a role
        // by its position, and box indexes the same order.
        const OpenDataFile roles[] = { OpenDataFile::Calendar, OpenDataFile::Addresses,
            OpenDataFile::Diary, OpenDataFile::Notes };
        QList<records::RoleFile> files;
        for (int i = 0; i < startFiles.size() && i < int(std::size(roles)); ++i)
            files.append({ roles[i], startFiles.at(i) });
        // An empty text means no refusal. It is also the answer for a box beyond the list: with
        // two start files, box 3 has nothing to check.
        return box < files.size() ? records::startFileRefusalText(files, box) : QString();
    };

    settings::OptionsForm::setSoundPlayer([&window](const QString &path) {
        // The test is asked for: without an audio output it says why it stays silent.
        if (!soundOutputAvailable()) {
            ui::MsgBox(noSoundText(), ui::Buttons::Ok, ui::Icon::Exclamation);
            return;
        }
        // One player is created at the first test and reused afterwards. The window is its parent
        // and deletes it.
        static QSoundEffect *effect = nullptr;
        if (!effect)
            effect = new QSoundEffect(&window);
        // Ends a sound that is still playing, so a second press starts the new file from the
        // beginning and does not overlap with it.
        effect->stop();
        effect->setSource(QUrl::fromLocalFile(path));
        effect->setLoopCount(1);
        effect->play();
    });
}

void Tools_options_Click(MainForm &window)
{
    settings::showOptionsForm(&window);
    // Confirmed or not, the toolbar, the layout and the page follow the settings.
    Set_Icons();
    Form_Resize(window);
    showView(DisplayMode, 0);
}

} // namespace

// Expected to run before the user can start a command. It replaces the host's functions, so the
// window passed last is the one the commands use.
void registerFileCommands(MainForm &window)
{
    FileCommandHost &host = fileCommandHost();
    host.openDialog = fileDialog(&window, false);
    host.saveDialog = fileDialog(&window, true);
    // Qt keeps override cursors on a stack, so every set needs exactly one restore. BusyPointer
    // provides that pairing through its constructor and destructor.
    host.setBusy = [](bool busy) {
        if (busy)
            QApplication::setOverrideCursor(Qt::WaitCursor);
        else
            QApplication::restoreOverrideCursor();
    };
    host.setCaption = [&window] { window.SetCaption(); };
    // No file the user names for an export or a print replaces one the program has open.
    records::guardOpenFilesFromUserWrites();

    setAdditionalFilesDialog([&window](const QStringList &lines) -> std::optional<QStringList> {
        // The form lives only for this call, so its lines are copied out before it is destroyed.
        // nullopt tells the command that the user did not accept.
        AdditionalFilesForm form(lines, &window);
        if (form.exec() != QDialog::Accepted)
            return std::nullopt;
        return form.lines();
    });
    registerOptionsEffects(window);

    // Holds the commands that need no window and therefore fit a plain function pointer. Those
    // that need it are registered as lambdas after the loop.
    const struct
    {
        const char *item;
        void (*command)();
    } commands[] = {
        { "File_New_Calendar", File_New_Calendar_Click },
        { "File_New_Address", File_New_Address_Click },
        { "File_New_Diary", File_New_Diary_Click },
        { "File_New_Notes", File_New_Notes_Click },
        { "File_Open_Calendar", File_Open_Calendar_Click },
        { "File_Open_Address", File_Open_Address_Click },
        { "File_Open_Diary", File_Open_Diary_Click },
        { "File_Open_Notes", File_Open_Notes_Click },
        { "File_Saveas_Calendar", File_Saveas_Calendar_Click },
        { "File_Saveas_Address", File_Saveas_Address_Click },
        { "File_Saveas_Diary", File_Saveas_Diary_Click },
        { "File_Saveas_Notes", File_Saveas_Notes_Click },
        { "File_Additional", File_Additional_Click },
    };
    // The item text is the key under which a command is found again, so changing one here would
    // cut the link to whatever runs it by name.
    for (const auto &entry : commands)
        registerCommand(QString::fromLatin1(entry.item), entry.command);

    registerCommand(QStringLiteral("Tools_options"), [&window] { Tools_options_Click(window); });
    registerCommand(QStringLiteral("Tools_Options_Export"), [&window] {
        // The check is handed in as a function, so the export can refuse a path before it writes.
        // No role is passed, unlike in Save as for data files, because the settings belong to none
        // of the four kinds.
        settings::Tools_Options_Export_Click(&window, [](const QString &path) {
            return records::refuseOpenDataFile(path, QStringLiteral("Speichern unter"));
        });
    });
    registerCommand(QStringLiteral("Tools_options_import"),
        [&window] { settings::Tools_options_import_Click(&window); });
}

} // namespace mainwindow
