/*
 * Reads the numbers typed into small input boxes and supplies their messages and the list of times
 * to choose from. Values too large for 32 bits are capped, while a priority out of range is
 * refused.
 */
#include "editing/fieldinput.h"

#include "editing/recurrencerules.h"
#include "platform/vbnum.h"

#include <QStringList>
#include <cmath>

namespace editing {

using namespace platform;

QString refusedTimeMessage(bool start, const TimeReading &reading)
{
    return (start ? QStringLiteral("Falsche Startzeit") : QStringLiteral("Falsche Endzeit"))
        + QStringLiteral("\r\n") + reading.message;
}

qint32 alarmMinutesOf(const QString &text)
{
    const qint64 whole = wholePart(text);
    // The absolute value is taken in 64 bits, before the cap, so the narrowing cannot overflow.
    return qint32(std::min<qint64>(std::llabs(whole), std::numeric_limits<qint32>::max()));
}

qint32 daysBeforeOf(const QString &text)
{
    if (Val(text) <= 0)
        return 0;
    return qint32(std::min<qint64>(wholePart(text), std::numeric_limits<qint32>::max()));
}

std::optional<qint32> priorityOf(const QString &text)
{
    const double value = Val(text);
    // The range is tested before rounding down: 999.5 and -0.5 are refused, 12.7 gives 12.
    if (value > 999 || value < 0)
        return std::nullopt;
    return qint32(std::floor(value));
}

QString priorityRangeMessage()
{
    return QStringLiteral("Prioritität ausserhalb des gültigen Bereichs! (0-999)");
}

QStringList quarterHours()
{
    QStringList times;
    for (int minutes = 0; minutes < 24 * 60; minutes += 15)
        times << QStringLiteral("%1:%2")
                     .arg(minutes / 60, 2, 10, QLatin1Char('0'))
                     .arg(minutes % 60, 2, 10, QLatin1Char('0'));
    return times;
}

} // namespace editing
