/*
 * Stands in for the main window's host interface, so the start-up and shut-down logic can run
 * under a test with nothing on screen. Overrides that act append a text to one shared list, while
 * the const getters answer from public fields and leave no entry. A test presets those fields, and
 * some of the acting overrides change them, so later questions get matching answers. Closing calls
 * back into the program's own unload query, so whatever that records follows the close entry in
 * the list.
 */
#pragma once

// A main window without a window: records every call of the start-up and shut-down logic,
// in order, so tests read what happened when.

#include "mainwindow/mainform.h"

#include <QStringList>
#include <functional>
#include <map>
#include <ostream>

// Readable failures for texts.
inline void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace testsupport {

class FakeHost : public mainwindow::MainFormHost
{
public:
    QStringList calls;
    // Runs at every recorded call, to take a snapshot of the program's state at that moment.
    std::function<void(const QString &call)> onCall;

    mainwindow::WindowState state = mainwindow::WindowState::Normal;
    // Stays as the test set it: setGeometryPart records which part was set but does not write the
    // value back here.
    mainwindow::WindowGeometry geometry { 9000, 12000, 300, 450 };
    mainwindow::LayoutInput layout;
    bool standby = false;
    // A timer with no entry counts as stopped; the constructor enters just the taskbar icon timer,
    // as running.
    std::map<mainwindow::MainTimer, bool> timers;
    // What the close of the main window does: the close request with the program's mode.
    bool closed = false;

    FakeHost()
    {
        layout.SW = 12000;
        layout.SH = 8000;
        layout.TB = 400;
        layout.CW = 2800;
        layout.CH = 2400;
        layout.TW = 2100;
        layout.DW = 270;
        layout.DH = 270;
        timers[mainwindow::MainTimer::TimerTaskbarIcon] = true;
    }

    // The call is in the list before the callback runs, so a snapshot finds it as the last entry.
    // Whether the fake's own fields have already changed by then depends on the override.
    void record(const QString &call)
    {
        calls << call;
        if (onCall)
            onCall(call);
    }

    void bringHoverBoxToFront() override { record(QStringLiteral("bringHoverBoxToFront")); }
    void showNavigationDate(mainwindow::OleDate) override
    {
        record(QStringLiteral("showNavigationDate"));
    }
    void setupNavigationCalendar(int, bool, const QString &, qint32) override
    {
        record(QStringLiteral("setupNavigationCalendar"));
    }
    void loadClockFace(const QString &) override { record(QStringLiteral("loadClockFace")); }
    void showSplash() override { record(QStringLiteral("showSplash")); }
    // Recorded before the state changes, so onCall still sees the old window state here;
    // setTimerRunning and enterStandby change their field first.
    void setMaximized() override
    {
        record(QStringLiteral("setMaximized"));
        state = mainwindow::WindowState::Maximized;
    }
    void setGeometryPart(mainwindow::GeometryPart part, qint32) override
    {
        // Indexed by the enum's value, so the texts must stay in the order of GeometryPart; the
        // same holds for the timer names and MainTimer.
        static const char *const names[] = { "Height", "Width", "Left", "Top" };
        record(QStringLiteral("set") + QLatin1String(names[int(part)]));
    }
    void setUnloadCaption(const QString &caption) override
    {
        record(QStringLiteral("setUnloadCaption ") + caption);
    }
    void setCaption(const QString &) override { record(QStringLiteral("setCaption")); }
    void setDayText(const QString &) override { record(QStringLiteral("setDayText")); }
    void prepareBrowser() override { record(QStringLiteral("prepareBrowser")); }
    void connectPageEvents() override { record(QStringLiteral("connectPageEvents")); }
    void showWindow() override { record(QStringLiteral("showWindow")); }
    void focusBrowser() override { record(QStringLiteral("focusBrowser")); }
    void playAlarmSound() override { record(QStringLiteral("playAlarmSound")); }
    void setTimerRunning(mainwindow::MainTimer timer, bool running) override
    {
        static const char *const names[] = { "Timer1", "Timer2", "Timer3", "TimerTaskbarIcon" };
        timers[timer] = running;
        record(QLatin1String(names[int(timer)])
            + (running ? QStringLiteral(" on") : QStringLiteral(" off")));
    }
    bool timerRunning(mainwindow::MainTimer timer) const override
    {
        // Looks up with find because operator[] would insert an entry and cannot be used in a
        // const method.
        const auto it = timers.find(timer);
        return it != timers.end() && it->second;
    }
    mainwindow::WindowState windowState() const override { return state; }
    void setWindowStateNormal() override
    {
        record(QStringLiteral("setWindowStateNormal"));
        state = mainwindow::WindowState::Normal;
    }
    mainwindow::WindowGeometry geometryTwips() const override { return geometry; }
    mainwindow::LayoutInput layoutInput() const override { return layout; }
    void applyLayout(const mainwindow::Layout &) override { record(QStringLiteral("layout")); }
    void enterStandby() override
    {
        standby = true;
        record(QStringLiteral("enterStandby"));
    }
    bool inStandby() const override { return standby; }
    void closeOtherWindows() override { record(QStringLiteral("closeOtherWindows")); }
    void closeMainWindow() override
    {
        record(QStringLiteral("closeMainWindow"));
        // The query can veto the close by setting cancel through the reference; closed becomes
        // true only if it is still 0 afterwards.
        qint16 cancel = 0;
        mainwindow::Form_QueryUnload(*this, cancel, mainwindow::vbFormCode);
        closed = cancel == 0;
    }
    void removeTrayIcon() override { record(QStringLiteral("removeTrayIcon")); }
};

} // namespace testsupport
