/*
 * Singles out 29 February by month and day alone and supplies the German text explaining why the
 * year is needed.
 */
#include "platform/birthdayyear.h"

namespace platform {

bool isYearlessLeapDay(int month, int day)
{
    return month == 2 && day == 29;
}

QString yearlessLeapDayMessage()
{
    return QStringLiteral(
        "Ein Geburtstag ohne Jahr kann nicht am 29. Februar liegen: Geburtstage ohne Jahr werden "
        "im Jahr 100 gespeichert, und das ist kein Schaltjahr. Bitte das Geburtsjahr angeben.");
}

} // namespace platform
