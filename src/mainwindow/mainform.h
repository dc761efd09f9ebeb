#pragma once

// Start-up and shut-down of the main window, its layout run and its stand-by, apart from the
// window: the logic works on a MainFormHost, which the window implements and tests fake, so
// the order of the start-up and every way of closing run without a display.

#include "mainwindow/layout.h"
#include "platform/oledate.h"

#include <QString>
#include <optional>

namespace mainwindow {

using platform::OleDate;

// The user asked to end the system; the next close ends it instead of going to stand-by.
// Never cleared.
extern qint16 ExitRequested;
// The message the desktop sends when its panel restarts. The tray icon re-creates itself on
// this desktop, so no message is registered and it stays 0.
extern qint32 TaskbarCreatedMessage;

enum class MainTimer { Timer1, Timer2, Timer3, TimerTaskbarIcon };
enum class WindowState { Normal, Minimized, Maximized };
enum class GeometryPart { Height, Width, Left, Top };

// Window geometry in twips.
struct WindowGeometry
{
    qint32 height = 0, width = 0, left = 0, top = 0;
};

// What the logic asks of the main window.
class MainFormHost
{
public:
    virtual ~MainFormHost() = default;

    // Start-up.
    virtual void bringHoverBoxToFront() = 0;
    virtual void showNavigationDate(OleDate date) = 0;
    virtual void setupNavigationCalendar(
        int fontSize, bool weekNumbers, const QString &tooltip, qint32 color)
        = 0;
    virtual void loadClockFace(const QString &path) = 0;
    // Shows the splash window modally; returns when it has closed.
    virtual void showSplash() = 0;
    virtual void setMaximized() = 0;
    virtual void setGeometryPart(GeometryPart part, qint32 twips) = 0;
    // The geometry for a start without a stored size: what the window's toolbar and pages
    // need on the screen it shows on. None keeps the built-in size.
    virtual std::optional<WindowGeometry> firstStartGeometry() const { return std::nullopt; }
    virtual void setUnloadCaption(const QString &caption) = 0;
    virtual void setCaption(const QString &caption) = 0;
    virtual void setDayText(const QString &text) = 0;
    // Readies the browser for the first page (an empty page, loaded).
    virtual void prepareBrowser() = 0;
    virtual void connectPageEvents() = 0;
    virtual void showWindow() = 0;
    virtual void focusBrowser() = 0;
    virtual void playAlarmSound() = 0;

    // Timers.
    virtual void setTimerRunning(MainTimer timer, bool running) = 0;
    virtual bool timerRunning(MainTimer timer) const = 0;

    // State, geometry and layout.
    virtual WindowState windowState() const = 0;
    virtual void setWindowStateNormal() = 0;
    virtual WindowGeometry geometryTwips() const = 0;
    virtual LayoutInput layoutInput() const = 0;
    virtual void applyLayout(const Layout &layout) = 0;

    // Stand-by: hides the window (until the tray icon exists, minimises it); and whether the
    // window is in stand-by now.
    virtual void enterStandby() = 0;
    virtual bool inStandby() const = 0;

    // Shut-down: closes every other window of the program; closes the main window as the
    // program (its close request then runs with a non-zero unload mode); removes the tray
    // icon.
    virtual void closeOtherWindows() = 0;
    virtual void closeMainWindow() = 0;
    virtual void removeTrayIcon() = 0;
};

// The unload modes of a close request: the close box or system menu, the program, the
// desktop (log-off, shut-down).
enum UnloadMode : qint16 { vbFormControlMenu = 0, vbFormCode = 1, vbAppWindows = 2 };

// The start-up. commandLine holds the program's arguments joined by blanks.
void Form_Load(MainFormHost &host, const QString &commandLine);

// True when the start goes to stand-by instead of showing the window.
bool MinimizeOrNot(const QString &commandLine);
// True when "auto_exit" (any letter case) is on the command line, the calendar is not empty,
// and the earliest coming occurrence of all its records lies after today.
bool autoExitDue(const QString &commandLine);
// True when a record other than those of kind "always" occurs today (the start-up sound).
bool recordDueToday();

// The side panel's day text: day of the year and quarter, then the ISO week.
QString dayText(OleDate date);

// Takes the window geometry into the settings (in memory), in the normal window state only.
void SaveWindowPosition(MainFormHost &host);

void button_unload_Click(MainFormHost &host);
void File_StandBy_Click(MainFormHost &host);
void File_Exit_Click(MainFormHost &host);
void ExitProgram(MainFormHost &host);
// The close request; cancel set to 1 keeps the window. A running countdown is asked about,
// except when the session ends (vbAppWindows), which always ends the program.
void Form_QueryUnload(MainFormHost &host, qint16 &cancel, qint16 unloadMode);

// Stand-by: the last calendar view redrawn for today and the settings saved, then the window
// hidden.
void GoStandby(MainFormHost &host);

// Lays the window out and saves the settings.
void Form_Resize(MainFormHost &host);
void dividerleft_MouseUp(MainFormHost &host);
void dividerright_MouseUp(MainFormHost &host);

} // namespace mainwindow
