#include "mainwindow/pendingservices.h"

namespace mainwindow {

void SetToolbarImages() { }
void Set_Toolbar_Texts() { }
void Set_Icons() { }
void ResetCountdownDisplay() { }
void LoadCities() { }
void ComputeTodayAstro() { }
void SetHelpFile() { }
void SetMoon() { }
void AutoBackup() { }
void LockDiaryIfForced() { }

void Timer2_Timer() { }
void Timer3_Timer() { }

namespace {

std::function<void()> &styleSheetBuilder()
{
    static std::function<void()> build;
    return build;
}

std::function<void()> &monthViewBoldMarker()
{
    static std::function<void()> mark;
    return mark;
}

} // namespace

void BuildStyleSheets()
{
    if (styleSheetBuilder())
        styleSheetBuilder()();
}

void SetMonthViewBold()
{
    if (monthViewBoldMarker())
        monthViewBoldMarker()();
}

void setPageServices(std::function<void()> buildStyleSheets, std::function<void()> setMonthViewBold)
{
    styleSheetBuilder() = std::move(buildStyleSheets);
    monthViewBoldMarker() = std::move(setMonthViewBold);
}

} // namespace mainwindow
