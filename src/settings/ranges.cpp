/*
 * Turns typed text into numbers within given limits and words the messages for input that fails,
 * while a separate check finds which part of a coordinate takes it past its limit.
 */
#include "settings/ranges.h"

#include <QRegularExpression>

namespace settings {

std::optional<double> readNumber(const QString &text, const NumberRange &range, Fractions fractions)
{
    static const QRegularExpression whole(QStringLiteral("^\\s*([-+]?\\d+)\\s*$"));
    // Accepts "5,", "5.25" and ",5", but not a lone separator or an exponent.
    static const QRegularExpression fraction(
        QStringLiteral("^\\s*([-+]?(?:\\d+(?:[.,]\\d*)?|[.,]\\d+))\\s*$"));
    const QRegularExpressionMatch match
        = (fractions == Fractions::Yes ? fraction : whole).match(text);
    if (!match.hasMatch())
        return std::nullopt;
    bool ok = false;
    const double number
        = match.captured(1).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
    if (!ok || !range.contains(number))
        return std::nullopt;
    return number;
}

QString rangeMessage(const NumberRange &range)
{
    // QString::number keeps six significant digits, so a limit of 1234567 would read 1.23457e+06.
    return QStringLiteral("Bitte eine Zahl von %1 bis %2 eingeben.")
        .arg(QString::number(range.minimum), QString::number(range.maximum));
}

QString coordinateMessage(bool latitude)
{
    return latitude ? QStringLiteral("Falscher Breitengrad")
                    : QStringLiteral("Falscher Längengrad");
}

std::optional<int> coordinatePartBeyond(
    double degrees, double minutes, double seconds, bool latitude)
{
    // In seconds of arc, which whole parts give exactly.
    const double largest = (latitude ? LatitudeDegrees : LongitudeDegrees).maximum * 3600;
    const double parts[] = { degrees * 3600, minutes * 60, seconds };
    double whole = 0;
    for (int part = 0; part < 3; ++part) {
        whole += parts[part];
        // Exactly the limit passes; with a maximum of 90, 90° 0' 1" gives 324001 > 324000 and
        // returns 2, the seconds.
        if (whole > largest)
            return part;
    }
    return std::nullopt;
}

} // namespace settings
