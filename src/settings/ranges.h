#pragma once

// The ranges of the numbers a user types into a box and the settings keep. Each range is held
// here once and read in both places: where the number is typed (a number beyond it is refused
// with rangeMessage, and nothing changes) and where the setting is loaded (a stored number
// beyond it takes the nearest end, also one beyond what the setting's type holds), so that no
// stored setting can stop a page or a start.
// A range is what the pages and computations that run over the number can serve.

#include <QString>
#include <algorithm>
#include <optional>

namespace settings {

struct NumberRange
{
    double minimum;
    double maximum;

    constexpr bool contains(double value) const { return value >= minimum && value <= maximum; }
    // The number itself when it lies in the range, else the end it passed.
    constexpr double nearest(double value) const { return std::clamp(value, minimum, maximum); }
};

// The days the list page shows before and after today, each one a row that is drawn: ten
// years each way. Millions of days ran out of memory while the page was drawn.
inline constexpr NumberRange ListViewDays { 0, 3660 };
// The lead days of a record and of a birthday, and the presets of new ones: as many as their
// 16-bit settings and address fields hold.
inline constexpr NumberRange LeadDays { 0, 32767 };
// The lead days of the standard view for every record; -1 stands for each record's own.
inline constexpr NumberRange GlobalLeadDays { -1, 32767 };
// The interval of a recurrence rule: every 1 to 999 days, weeks, months or years, which is
// every interval a user means; more would only hide a slip such as "10000" for "1000".
inline constexpr NumberRange RecurrenceInterval { 1, 999 };
// The occurrences after which a series ends: a daily series of over 27 years, where a slip
// of a few digits more ended nowhere a user can see.
inline constexpr NumberRange RecurrenceCount { 1, 9999 };
// The minutes an alarm rings before its occurrence: over three weeks, as many as the 16-bit
// setting of the appointment entry's alarm holds.
inline constexpr NumberRange AlarmMinutes { 0, 32767 };
// The length of a new appointment in minutes: at most a day, as an appointment ends on the
// day it starts. Fewer than none would end it before it starts.
inline constexpr NumberRange AppointmentMinutes { 0, 1440 };
// The days between two automatic backups.
inline constexpr NumberRange BackupDays { 1, 32767 };
// The home location's hours ahead of universal time and its height above sea level in
// metres: what places on earth have.
inline constexpr NumberRange GMTDifferenceHours { -12, 14 };
inline constexpr NumberRange HeightMetres { -500, 9000 };

// The coordinates of a place: degrees of longitude and of latitude, and the minutes and
// seconds of either. Latitudes beyond 90 degrees do not exist and give meaningless times.
// Sixty minutes or seconds are the next degree or minute, so each box goes to 59.
inline constexpr NumberRange LongitudeDegrees { 0, 180 };
inline constexpr NumberRange LatitudeDegrees { 0, 90 };
inline constexpr NumberRange ArcMinutes { 0, 59 };

// The minutes after which an alarm rings again: up to a year.
inline constexpr NumberRange SnoozeMinutes { 1, 366 * 1440 };

// The font sizes in points that the pages take, and the navigation calendar's whole ones:
// up to the largest the font chooser offers; below a point no text can be read.
inline constexpr NumberRange PageFontPoints { 1, 512 };
inline constexpr NumberRange NavigationFontPoints { 8, 512 };

// The sizes in points that the size box of the diary and note editor gives the text: those
// its list offers, whole as the font chooser's sizes are (the pages show whole points). Text
// of 2000 points stood out of sight on the page.
inline constexpr NumberRange TextSizes { 6, 80 };

// The priority of a record, as the record editor and the to-do entry take it.
inline constexpr NumberRange Priorities { 0, 999 };

enum class Fractions { No, Yes };

// The one reading of a number typed into a box: a whole number, or one with a fraction after
// "," or "." where the box takes one ("2,5" and "2.5" alike), a sign and blanks around it
// allowed, inside the range. Nullopt for any other text ("abc", "2,5" where only whole
// numbers go, "12 pt", "99999999999" beyond the range, nothing at all), which is a slip to
// be said rather than read as another number.
std::optional<double> readNumber(
    const QString &text, const NumberRange &range, Fractions fractions = Fractions::No);

// "Bitte eine Zahl von 0 bis 3660 eingeben.": what a box says of a number beyond its range.
QString rangeMessage(const NumberRange &range);
// What a coordinate box says of a text that is no number in its range: "Falscher Längengrad"
// or "Falscher Breitengrad".
QString coordinateMessage(bool latitude);

// The parts of a coordinate whose boxes each hold a number of their range can still make an
// angle beyond the pole or the date line together: 90° 59' is nearly 91°. The part (0 the
// degrees, 1 the minutes, 2 the seconds) with which degrees, minutes and seconds added up pass
// 90 degrees of latitude or 180 of longitude; none while the whole is within them.
std::optional<int> coordinatePartBeyond(
    double degrees, double minutes, double seconds, bool latitude);

} // namespace settings
