#include "settings/ranges.h"

namespace settings {

QString rangeMessage(const NumberRange &range)
{
    return QStringLiteral("Bitte eine Zahl von %1 bis %2 eingeben.")
        .arg(QString::number(range.minimum), QString::number(range.maximum));
}

QString coordinateMessage(bool latitude)
{
    return latitude ? QStringLiteral("Falscher Breitengrad")
                    : QStringLiteral("Falscher Längengrad");
}

} // namespace settings
