#pragma once

// Steps of the start-up and of the main window whose subsystems are not built yet. Each is a
// named step that does nothing for now; the subsystem that brings it replaces the call.

#include <functional>

namespace mainwindow {

// Toolbar pictures, tooltips and button visibility.
void SetToolbarImages();
void Set_Toolbar_Texts();
void Set_Icons();
// The countdown's display of its start value (the countdown timer itself is stopped by the
// window).
void ResetCountdownDisplay();
// The cities of the locations file, and today's sun and moon at the home location.
void LoadCities();
void ComputeTodayAstro();
// The help pages.
void SetHelpFile();
// The moon picture of the side panel.
void SetMoon();
// The automatic backup of the four open files, when it is due.
void AutoBackup();
// The diary's lock in stand-by.
void LockDiaryIfForced();

// The timer handlers: analogue clock, countdown.
void Timer2_Timer();
void Timer3_Timer();

// Registered by the page writers at start (until then both do nothing): the generated style
// texts of the pages, and the bold days of the navigation calendar.
void BuildStyleSheets();
void SetMonthViewBold();
void setPageServices(
    std::function<void()> buildStyleSheets, std::function<void()> setMonthViewBold);

} // namespace mainwindow
