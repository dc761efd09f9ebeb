#pragma once

// The table of places. Element 0 is the home location, kept with the settings; elements 1
// to CityCount are the cities of the locations file.

#include <QDateTime>
#include <QList>
#include <QString>

namespace settings {

struct LocationRecord
{
    qint16 LongitudeDegrees = 0;
    qint16 LongitudeMinutes = 0;
    qint16 LongitudeSeconds = 0;
    QString LongitudeDirection; // "O" east, "W" west
    qint16 LatitudeDegrees = 0;
    qint16 LatitudeMinutes = 0;
    qint16 LatitudeSeconds = 0;
    QString LatitudeDirection; // "N" north, "S" south
    float DifferenceToGMT = 0; // hours local standard time is ahead of universal time
    float HeightAboutSeaLevel = 0;
    QString LocationName;
    qint16 SummerTime = 0; // -1 while daylight saving time is in force; never stored
};

extern QList<LocationRecord> Locations;
extern qint32 CityCount;

// True when daylight saving time is in force at that moment in the system's time zone.
// Computations ask for the moment they compute, not once at start.
bool summerTimeAt(const QDateTime &moment);

} // namespace settings
