/*
 * Hands the settings and records code two callbacks, which do nothing until that code calls them.
 */
#include "mainwindow/services.h"

#include "compute/dateformats.h"
#include "records/addressfile.h"
#include "records/appstate.h"
#include "records/calendarfile.h"
#include "records/hooks.h"
#include "settings/languagetables.h"

namespace mainwindow {

void registerServices()
{
    settings::setDateFormatsCallback([] {
        compute::SetDateFormat();
        compute::SetDayMonthFormat();
    });
    // CurrentCalendarFile is looked up at each call, so the file current at that moment is read.
    records::setAddressChainCalendarReload([] {
        records::ReadCalendarFile(records::CurrentCalendarFile);
        records::runAddBirthdayEvents();
    });
}

} // namespace mainwindow
