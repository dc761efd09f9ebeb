#pragma once

// The places the sun-and-moon dialog offers: the home location (element 0 of Locations, kept
// with the settings) and the cities of the shipped locations file "cities.dat", read once at
// start. A file that is missing or damaged leaves the home location alone.

#include "platform/oledate.h"
#include "settings/location.h"

#include <QByteArray>
#include <QString>
#include <QTimeZone>
#include <optional>

namespace astro {

using settings::LocationRecord;

// Reads "cities.dat" from the program folder into Locations 1 to CityCount. Any failure
// (no file, a count below 0 or above 32767, fewer cities than announced) leaves CityCount 0
// and Locations with the home location only; nothing is shown.
void LoadCities();
// The same from a file's bytes (Windows-1252, items separated by commas or line ends).
bool readCities(const QByteArray &bytes, QList<LocationRecord> *cities);

// The place the dialog last took over; the monthly page shows it. Directions are always
// "o" or "w" and "n" or "s".
extern LocationRecord CurrentLocation;
// True while CurrentLocation is the home location with summer time left to the calendar:
// every moment then gets the summer time the system's time zone has at that moment.
extern bool CurrentLocationFollowsZone;

// The time zone whose summer time the home location follows: the system's, unless a test
// sets another (an invalid zone restores the system's).
QTimeZone summerTimeZone();
void setSummerTimeZone(const QTimeZone &zone);

// The number a typed text begins with, with "," or "." as decimal point ("5,5" and "5.5"
// are 5.5); nullopt for a text that begins with none ("", "abc"). One reader for every box of
// the dialog, so what is shown, computed and stored agree.
std::optional<double> boxNumber(const QString &text);
// The same, with 0 for a text that begins with no number.
double leadingNumber(const QString &text);
// A number as the dialog shows it: "," as decimal point, no trailing zeros ("5,5", "1").
QString numberForBox(double value);

// Today's sun and moon at the home location into TodayAstro, and the moon part alone for
// the present moment.
void ComputeTodayAstro();
void ComputeTodayMoon();
// The same for the day of a moment (the day view shows the values of the day it shows).
void ComputeAstroFor(platform::OleDate moment);

// The number (1 to 41) of the moon picture for an age in days, and its file in the program
// folder for the picture set.
int moonPictureNumber(double moonAge);
QString moonPicturePath(double moonAge, int pictureSet);

} // namespace astro
