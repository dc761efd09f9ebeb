#include "settings/ranges.h"

#include <cmath>
#include <limits>

namespace settings {

std::optional<double> typedWholeNumber(const QString &text)
{
    const QString typed = text.trimmed();
    if (typed.isEmpty())
        return std::nullopt;
    for (const QChar c : typed) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
    }
    // Digits beyond what a double holds are still a number, larger than any range.
    bool ok = false;
    const double number = typed.toDouble(&ok);
    return ok && std::isfinite(number) ? number : std::numeric_limits<double>::infinity();
}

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
