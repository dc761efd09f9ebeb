#include "mainwindow/mainform.h"

#include "compute/alarmstate.h"
#include "compute/holidays.h"
#include "compute/occurrences.h"
#include "mainwindow/caption.h"
#include "mainwindow/missedrecords.h"
#include "mainwindow/pendingservices.h"
#include "mainwindow/reminderloop.h"
#include "mainwindow/viewdispatcher.h"
#include "platform/messages.h"
#include "records/addressfile.h"
#include "records/appstate.h"
#include "records/calendarfile.h"
#include "records/diaryfile.h"
#include "records/filekind.h"
#include "records/holidayrecord.h"
#include "records/hooks.h"
#include "records/notesfile.h"
#include "records/protection.h"
#include "records/scanner.h"
#include "records/startfiles.h"
#include "settings/languagetables.h"
#include "settings/settings.h"

#include <cmath>

namespace mainwindow {

qint16 ExitRequested = 0;
qint32 TaskbarCreatedMessage = 0;

namespace {

QString todayText()
{
    return platform::isoDate(platform::Date());
}

bool isToday(OleDate moment)
{
    return std::floor(moment) == std::floor(platform::Date());
}

void computeOccurrencesForNow()
{
    compute::ComputeNextOccurrences(records::CalendarRecords, 1,
        records::upperBound(records::CalendarRecords), platform::Now());
}

// True when the settings hold a size of the main window: from the second start on.
bool windowSizeStored()
{
    const auto stored = [](const char *name) {
        return settings::ReadSetting(QLatin1String(name), QVariant(), true).toDouble() > 0;
    };
    return stored("MainFormWidth") && stored("MainFormHeight");
}

void setWindowGeometry(MainFormHost &host, bool sizeStored)
{
    // Without a stored size the window takes what its toolbar and pages need on this screen;
    // the settings keep that size, which wins from then on.
    if (!sizeStored) {
        if (const std::optional<WindowGeometry> first = host.firstStartGeometry()) {
            settings::SettingMainFormHeight = first->height;
            settings::SettingMainFormWidth = first->width;
            settings::SettingMainFormLeft = first->left;
            settings::SettingMainFormTop = first->top;
        }
    }
    // Each part on its own: the window system refuses them while the window is maximised,
    // and the others still apply.
    host.setGeometryPart(GeometryPart::Height, settings::SettingMainFormHeight);
    host.setGeometryPart(GeometryPart::Width, settings::SettingMainFormWidth);
    host.setGeometryPart(GeometryPart::Left, settings::SettingMainFormLeft);
    host.setGeometryPart(GeometryPart::Top, settings::SettingMainFormTop);
}

void loadDataFiles()
{
    records::ReadAddressFile(records::CurrentAddressFile);
    records::ReadCalendarFile(records::CurrentCalendarFile);
    records::ReadDiaryFile(records::CurrentDiaryFile);
    // Said as it happened, as for the calendar: the diary stays as it is, unread.
    if (records::diaryPasswordRefused())
        ui::MsgBox(records::passwordCancelledText(records::CurrentDiaryFile), ui::Buttons::Ok,
            ui::Icon::Exclamation);
    records::ReadNotesFile(records::CurrentNotesFile, records::NoteRecords);
    records::runAddBirthdayEvents();
}

void readSpecialDays()
{
    const QString text = records::Get_XML_File(settings::SettingHolidayFilename);
    records::Get_Holiday_Data(text);
    compute::ComputeHolidayDates(platform::Year(platform::Date()));
}

} // namespace

void Form_Load(MainFormHost &host, const QString &commandLine)
{
    // The desktop's "panel restarted" message needs no hook here: the tray icon follows the
    // panel by itself. TaskbarCreatedMessage stays 0.
    host.bringHoverBoxToFront();
    if (ExitRequested == -1)
        return;

    // Alarms before this moment came while the program was not running: the report of missed
    // records lists today's; later ones ring.
    const OleDate watchingSince = platform::Now();
    compute::AlarmHorizon = watchingSince;

    records::DiaryPassword.clear();
    DisplayDate = platform::Now();
    host.showNavigationDate(DisplayDate);

    settings::LoadSettings();
    const bool sizeStored = windowSizeStored();
    SetToolbarImages();
    readSpecialDays();

    host.setTimerRunning(MainTimer::Timer3, false);
    ResetCountdownDisplay();

    host.setupNavigationCalendar(settings::SettingNavigationFontSize,
        settings::SettingShowWeekNumbers == 1,
        settings::SettingDisableTooltips
            ? QString()
            : QStringLiteral("Linksklick zur Datumsauswahl, Rechtsklick zum Eingeben "
                             "eines Ereignisses"),
        settings::SettingNavigationColor);
    host.loadClockFace(settings::SettingClockFilename);

    // Each role's start file, none in two roles and none it must not write over; what a crash
    // left while saving is removed, but never a file the user named.
    records::takeStartFiles();

    settings::ReadConfigFiles();
    BuildStyleSheets();

    if (settings::SettingNoSplashScreen == 0)
        host.showSplash();
    if (settings::SettingMainFormMaximized)
        host.setMaximized();
    setWindowGeometry(host, sizeStored);

    LoadCities();
    host.setUnloadCaption(
        settings::SettingEndCorvessa ? QStringLiteral("Beenden") : QStringLiteral("Stand By"));
    host.setCaption(captionText(records::CurrentCalendarFile, records::CurrentAddressFile,
        records::CurrentDiaryFile, records::CurrentNotesFile));
    host.setDayText(dayText(platform::Now()));
    SetHelpFile();
    Set_Toolbar_Texts();
    SetMoon();

    host.prepareBrowser();
    ComputeTodayAstro();

    loadDataFiles();
    if (settings::SettingShowOldEvents == 1)
        TestIfOldEvents();

    host.connectPageEvents();
    DisplayMode = settings::SettingSelectedDisplay;
    showView(DisplayMode);

    if (autoExitDue(commandLine)) {
        ExitProgram(host);
        return;
    }

    Set_Icons();
    Form_Resize(host);
    if (MinimizeOrNot(commandLine)) {
        GoStandby(host);
    } else {
        // Again now that the toolbar shows the buttons the settings ask for.
        setWindowGeometry(host, sizeStored);
        host.showWindow();
        Form_Resize(host);
        // Decided from occurrences for now, whichever page was drawn first.
        if (settings::SettingPlaySound == 1) {
            computeOccurrencesForNow();
            if (recordDueToday())
                host.playAlarmSound();
        }
    }

    settings::WriteSetting(QStringLiteral("LastLoadedDate"), todayText());
    writeAlarmCheck(watchingSince);
    resetReminderLoop(watchingSince);
    host.setTimerRunning(MainTimer::Timer1, true);
    host.setTimerRunning(MainTimer::Timer2, true);

    Form_Resize(host);
    SetMonthViewBold();
    host.focusBrowser();
}

bool MinimizeOrNot(const QString &commandLine)
{
    // Only the word in lower case counts, unlike "auto_exit".
    const bool minimize = commandLine.contains(QLatin1String("minimize"));
    if (settings::SettingStartMinimize == QLatin1String("true") && minimize
        && settings::SettingLastLoadedDate == todayText())
        return true;
    if (!(settings::SettingEventMinimize == QLatin1String("true") && minimize))
        return false;
    computeOccurrencesForNow();
    return !recordDueToday();
}

bool recordDueToday()
{
    const auto &records = records::CalendarRecords;
    for (int i = 1; i <= records::upperBound(records); ++i) {
        const records::CalendarRecord &record = records.at(i);
        if (isToday(record.NextOccurrence) && record.RecurrenceKind != QLatin1String("always"))
            return true;
    }
    return false;
}

bool autoExitDue(const QString &commandLine)
{
    if (records::upperBound(records::CalendarRecords) < 1
        || !commandLine.toLower().contains(QLatin1String("auto_exit")))
        return false;
    // Decided from every record, not from whichever happens to stand first: the system ends
    // only when nothing comes today. A record without a coming occurrence (an ended series)
    // does not count; with no coming occurrence at all the system starts normally. Records
    // of kind "always" and to-dos stand on every day and say nothing about today.
    computeOccurrencesForNow();
    const double today = std::floor(platform::Date());
    double earliest = -1;
    const auto &records = records::CalendarRecords;
    for (int i = 1; i <= records::upperBound(records); ++i) {
        const QString &kind = records.at(i).RecurrenceKind;
        if (kind == QLatin1String("always") || kind == QLatin1String("todo"))
            continue;
        const double day = std::floor(records.at(i).NextOccurrence);
        if (day >= today && (earliest < 0 || day < earliest))
            earliest = day;
    }
    return earliest > today;
}

QString dayText(OleDate date)
{
    using namespace platform;
    return QString::number(DatePart(DateInterval::DayOfYear, date)) + QStringLiteral(". Tag - ")
        + QString::number(DatePart(DateInterval::Quarter, date)) + QStringLiteral(". Quartal \r\n")
        + QString::number(DatePart(DateInterval::Week, date, vbMonday, vbFirstFourDays))
        + QStringLiteral(". Woche");
}

void SaveWindowPosition(MainFormHost &host)
{
    if (host.windowState() != WindowState::Normal)
        return;
    const WindowGeometry g = host.geometryTwips();
    settings::SettingMainFormHeight = g.height;
    settings::SettingMainFormWidth = g.width;
    settings::SettingMainFormLeft = g.left;
    settings::SettingMainFormTop = g.top;
}

void button_unload_Click(MainFormHost &host)
{
    SaveWindowPosition(host);
    if (settings::SettingEndCorvessa)
        File_Exit_Click(host);
    else
        GoStandby(host);
}

void File_StandBy_Click(MainFormHost &host)
{
    SaveWindowPosition(host);
    GoStandby(host);
}

void File_Exit_Click(MainFormHost &host)
{
    ExitRequested = -1;
    settings::WriteSetting(QStringLiteral("LastLoadedDate"), todayText());
    SaveWindowPosition(host);
    settings::SaveSettings();
    ExitProgram(host);
}

void ExitProgram(MainFormHost &host)
{
    // The countdown keeps running, so that the close request can still ask about it.
    host.setTimerRunning(MainTimer::Timer1, false);
    host.setTimerRunning(MainTimer::Timer2, false);
    host.setTimerRunning(MainTimer::TimerTaskbarIcon, false);
    host.closeOtherWindows();
    host.closeMainWindow();
}

void Form_QueryUnload(MainFormHost &host, qint16 &cancel, qint16 unloadMode)
{
    if (unloadMode == vbFormControlMenu && ExitRequested == 0
        && settings::SettingStandByOnSystemClose != 0) {
        cancel = 1;
        GoStandby(host);
        return;
    }
    cancel = 0;
    settings::WriteSetting(QStringLiteral("LastLoadedDate"), todayText());
    if (compute::AlarmHorizon > 0)
        writeAlarmCheck(compute::AlarmHorizon);
    settings::SaveSettings();
    // The end of the session (a logout, a shut-down, a termination signal) waits for no
    // answer: the question would be closed unanswered and keep the program running. The
    // countdown ends with the program, as for a user who says yes.
    if (unloadMode != vbAppWindows && host.timerRunning(MainTimer::Timer3)) {
        const ui::Answer answer = ui::MsgBox(
            QStringLiteral("Kurzzeitwecker läuft, trotzdem beenden?"), ui::Buttons::YesNo);
        if (answer == ui::Answer::No) {
            cancel = 1;
            host.setTimerRunning(MainTimer::Timer1, true);
            host.setTimerRunning(MainTimer::Timer2, true);
            return;
        }
    }
    host.removeTrayIcon();
}

void GoStandby(MainFormHost &host)
{
    DisplayMode = CalendarDisplayMode;
    settings::WriteSetting(QStringLiteral("LastLoadedDate"), todayText());
    DisplayDate = platform::Now();
    showView(DisplayMode);
    settings::SaveSettings();
    LockDiaryIfForced();
    host.enterStandby();
    host.setTimerRunning(MainTimer::Timer1, true);
}

void Form_Resize(MainFormHost &host)
{
    const WindowState state = host.windowState();
    if (state == WindowState::Minimized) {
        // A window that stand-by itself minimised (while there is no tray icon) is left
        // alone, or minimising would call stand-by again and again.
        if (settings::SettingStandByOnMinimize == 1 && !host.inStandby()) {
            host.setWindowStateNormal();
            GoStandby(host);
        }
        return;
    }
    settings::SettingMainFormMaximized = state == WindowState::Maximized;
    const Layout layout = computeLayout(host.layoutInput());
    host.applyLayout(layout);
    if (layout.complete)
        settings::SaveSettings();
}

void dividerleft_MouseUp(MainFormHost &host)
{
    settings::SettingTreeviewWidth = narrowedTreeWidth(settings::SettingTreeviewWidth);
    Form_Resize(host);
}

void dividerright_MouseUp(MainFormHost &host)
{
    settings::SettingTreeviewWidth = widenedTreeWidth(host.layoutInput());
    Form_Resize(host);
}

} // namespace mainwindow
