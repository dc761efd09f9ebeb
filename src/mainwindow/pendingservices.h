#pragma once

// Steps of the start-up and of the main window that other subsystems bring. Each is a named
// step; the subsystem that builds it fills its slot in serviceHooks() at start. A slot left
// empty does nothing, so the window runs before every subsystem is there.

#include <functional>

namespace mainwindow {

struct ServiceHooks
{
    // Toolbar pictures, tooltips and button visibility.
    std::function<void()> SetToolbarImages;
    std::function<void()> Set_Toolbar_Texts;
    std::function<void()> Set_Icons;
    // The countdown's display of its start value.
    std::function<void()> ResetCountdownDisplay;
    // The cities of the locations file, and today's sun and moon at the home location.
    std::function<void()> LoadCities;
    std::function<void()> ComputeTodayAstro;
    // The help pages.
    std::function<void()> SetHelpFile;
    // The moon picture of the side panel.
    std::function<void()> SetMoon;
    // The automatic backup of the four open files, when it is due.
    std::function<void()> AutoBackup;
    // The diary's lock in stand-by.
    std::function<void()> LockDiaryIfForced;
    // The timer handlers: analogue clock, countdown.
    std::function<void()> Timer2_Timer;
    std::function<void()> Timer3_Timer;
    // The generated style texts of the pages, and the bold days of the navigation calendar.
    std::function<void()> BuildStyleSheets;
    std::function<void()> SetMonthViewBold;
};

// The one table; subsystems fill their slots at start.
ServiceHooks &serviceHooks();

void SetToolbarImages();
void Set_Toolbar_Texts();
void Set_Icons();
void ResetCountdownDisplay();
void LoadCities();
void ComputeTodayAstro();
void SetHelpFile();
void SetMoon();
void AutoBackup();
void LockDiaryIfForced();
void Timer2_Timer();
void Timer3_Timer();
void BuildStyleSheets();
void SetMonthViewBold();

// Kept for the page writers' registration.
void setPageServices(
    std::function<void()> buildStyleSheets, std::function<void()> setMonthViewBold);

} // namespace mainwindow
