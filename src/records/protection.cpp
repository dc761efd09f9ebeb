/*
 * Defines the shared protection globals, unprotected at start; the clearing function resets the
 * calendar's flag and password together.
 */
#include "records/protection.h"

namespace records {

Flag CalendarEncrypted = False;
QString CalendarPassword;
Flag DiaryEncrypted = False;
QString DiaryPassword;

void clearCalendarProtection()
{
    CalendarEncrypted = False;
    CalendarPassword.clear();
}

} // namespace records
