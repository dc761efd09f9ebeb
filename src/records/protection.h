#pragma once

// The protection state of the open calendar and the open diary. Each describes the file
// that is open: it is set when a file is opened or created, never left over from another.

#include "records/calendarrecord.h"

#include <QString>

namespace records {

// The open calendar file is protected; its records are written enciphered.
extern Flag CalendarEncrypted;
// The accepted password of the open calendar ("" when none); key material and source of
// the check value written back. Lives in memory only.
extern QString CalendarPassword;

// The same for the open diary.
extern Flag DiaryEncrypted;
extern QString DiaryPassword;

// The open calendar is not protected.
void clearCalendarProtection();

} // namespace records
