/*
 * Lets callers use services by plain function names while the work is done by hooks registered
 * elsewhere. Each named function looks up its slot in the one shared table at the moment of the
 * call, so a hook set or replaced later takes effect from the next call on.
 */
#include "mainwindow/pendingservices.h"

namespace mainwindow {

ServiceHooks &serviceHooks()
{
    static ServiceHooks hooks;
    return hooks;
}

namespace {

// Calling an empty std::function throws, so a slot not filled yet is passed over silently.
void run(const std::function<void()> &hook)
{
    if (hook)
        hook();
}

} // namespace

void SetToolbarImages()
{
    run(serviceHooks().SetToolbarImages);
}
void Set_Toolbar_Texts()
{
    run(serviceHooks().Set_Toolbar_Texts);
}
void Set_Icons()
{
    run(serviceHooks().Set_Icons);
}
void ResetCountdownDisplay()
{
    run(serviceHooks().ResetCountdownDisplay);
}
void LoadCities()
{
    run(serviceHooks().LoadCities);
}
void ComputeTodayAstro()
{
    run(serviceHooks().ComputeTodayAstro);
}
void SetHelpFile()
{
    run(serviceHooks().SetHelpFile);
}
void SetMoon()
{
    run(serviceHooks().SetMoon);
}
void AutoBackup()
{
    run(serviceHooks().AutoBackup);
}
void LockDiaryIfForced()
{
    run(serviceHooks().LockDiaryIfForced);
}
void Timer2_Timer()
{
    run(serviceHooks().Timer2_Timer);
}
void Timer3_Timer()
{
    run(serviceHooks().Timer3_Timer);
}
void BuildStyleSheets()
{
    run(serviceHooks().BuildStyleSheets);
}
void SetMonthViewBold()
{
    run(serviceHooks().SetMonthViewBold);
}

// Replaces both slots at once; an empty argument turns its service off.
void setPageServices(std::function<void()> buildStyleSheets, std::function<void()> setMonthViewBold)
{
    serviceHooks().BuildStyleSheets = std::move(buildStyleSheets);
    serviceHooks().SetMonthViewBold = std::move(setMonthViewBold);
}

} // namespace mainwindow
